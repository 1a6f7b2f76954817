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
# The private X server, and stop_process.
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/virtual_display.sh"
xvfb=""
had_server=""
if ! declare -F fail >/dev/null; then
  fail() {
    echo "FAIL: $*" >&2
    exit 1
  }
fi

start_display() {
  start_virtual_display "$@" || fail "Xvfb did not start (not kibra.exe's fault)"
  export DISPLAY=$display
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
