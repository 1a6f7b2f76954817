# Sourced by the scripts that run kibra on a private virtual display.
#   start_virtual_display [WxH]
#                           starts a private Xvfb, its screen 1024x768 unless
#                           given, which picks a free display number itself
#                           and tells it (-displayfd); sets display (":N")
#                           and xvfb (its pid); fails, with the server's own
#                           words, when it does not start
#   stop_process PID        stops a process and waits for it, at most five
#                           seconds before SIGKILL
# Only the server started here is ever talked to: its number comes from the
# server, not from a guess at which numbers are free.

stop_process() {
  local pid=$1
  kill "$pid" 2>/dev/null || return 0
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

start_virtual_display() {
  local number_file log number=""
  display=""
  xvfb=""
  number_file=$(mktemp)
  log=$(mktemp)
  # -noreset: without it the server resets whenever its last client leaves,
  # and the pointer jumps back to the screen's centre.
  Xvfb -displayfd 3 -screen 0 "${1:-1024x768}x24" -noreset -nolisten tcp 3>"$number_file" >"$log" 2>&1 &
  xvfb=$!
  # The server writes the number and a newline once it accepts clients;
  # read succeeds only on a whole line.
  for _ in $(seq 100); do
    if read -r number <"$number_file" && [[ $number =~ ^[0-9]+$ ]]; then break; fi
    number=""
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.1
  done
  rm -f "$number_file"
  if [[ -z "$number" ]]; then
    echo "Xvfb did not start: $(tr '\n' ' ' <"$log")" >&2
    rm -f "$log"
    stop_process "$xvfb"
    xvfb=""
    return 1
  fi
  rm -f "$log"
  display=":$number"
}
