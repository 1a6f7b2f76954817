# Sourced by the Wayland benchmarks: a private headless sway, started by
# kibra_wayland_session with the Wayland tests' own harness (run as nobody
# under root, in a runtime folder of its own), and ended by its process id.
#   start_wayland_session SESSION_TOOL [SCALE]
#                           starts it, its output at SCALE (1 unless given); sets session (the tool's pid) and
#                           wayland_env (XDG_RUNTIME_DIR=..., WAYLAND_DISPLAY=...,
#                           for env), and swaysock (its IPC socket); fails,
#                           with the tool's own words, when sway does not start
#   stop_process PID        (scripts/virtual_display.sh) ends the session, and
#                           with it sway and its folder
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/virtual_display.sh"

start_wayland_session() {
  local out
  session="" wayland_env=() swaysock=""
  out=$(mktemp)
  "$1" "${2:-1}" >"$out" 2>&1 &
  session=$!
  for _ in $(seq 150); do
    grep -qx ready "$out" && break
    kill -0 "$session" 2>/dev/null || break
    sleep 0.1
  done
  if ! grep -qx ready "$out"; then
    echo "sway did not start: $(tr '\n' ' ' <"$out")" >&2
    rm -f "$out"
    stop_process "$session"
    session=""
    return 1
  fi
  mapfile -t wayland_env < <(grep -E '^(XDG_RUNTIME_DIR|WAYLAND_DISPLAY)=' "$out")
  swaysock=$(sed -n 's/^SWAYSOCK=//p' "$out")
  rm -f "$out"
}
