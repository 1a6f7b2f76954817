# Sourced by the Windows tests that show kibra.exe: a private X server and
# the Wine session on it.
#   start_display [WxH]      Xvfb on a display of its own (-displayfd), DISPLAY
#                            set; its screen 1024x768 unless given
#   restart_wineserver       ends the prefix's wineserver, so that the next
#                            program's desktop opens on that display
#   stop_display             at the end: Wine first, then the X server, each
#                            by its own process id or through its prefix
# The caller sets `work` (a scratch folder, removed by the caller) and
# WINEPREFIX; `fail` may be defined before. Wine's errors are on
# (err+all), so a failed start of Wine itself shows in the logs.
export WINEDEBUG=-all,err+all LC_ALL=C.UTF-8
wine_exec=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/wine-exec.sh
xvfb=""
had_server=""
if ! declare -F fail >/dev/null; then
  fail() {
    echo "FAIL: $*" >&2
    exit 1
  }
fi

# Stops a process and waits for it, for at most five seconds before SIGKILL.
stop_process() {
  local pid=$1
  [[ -n "$pid" ]] || return 0
  kill "$pid" 2>/dev/null || return 0
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

start_display() {
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 "${1:-1024x768}x24" -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb=$!
  exec 3>&-
  for _ in $(seq 100); do [[ -s "$work/display" ]] && break; sleep 0.1; done
  [[ -s "$work/display" ]] || fail "Xvfb did not start (not kibra.exe's fault)"
  export DISPLAY=":$(cat "$work/display")"
}

restart_wineserver() {
  if wineserver -k >/dev/null 2>&1; then had_server=1; fi
  wineserver -w >/dev/null 2>&1 || true
  mkdir -p "$WINEPREFIX"
  # Started apart, with its output in files: a wineserver that a program
  # starts keeps that program's output open.
  wineserver -p >/dev/null 2>&1 </dev/null
}

stop_display() {
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w >/dev/null 2>&1 || true
  stop_process "$xvfb"
  xvfb=""
  if [[ -n "$had_server" ]]; then wineserver -p >/dev/null 2>&1 </dev/null || true; fi
}

# Prints the logs in the scratch folder, for a failure.
print_logs() {
  for log in "$work"/*.out "$work"/*.err "$work"/*.log; do
    [[ -s "$log" ]] && { echo "--- $(basename "$log"):"; tr -d '\r' <"$log"; } >&2
  done
  return 0
}
