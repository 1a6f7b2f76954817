#!/usr/bin/env bash
# Builds the web version and serves its folder on this machine
# (python3 -m http.server on 127.0.0.1), printing the address. With a
# display, opens it in the desktop's browser and serves until interrupted;
# without a browser or display, takes a screenshot of the page in headless
# Chromium, prints where it is, and stops.
#
# Usage: scripts/run-web.sh   (KIBRA_WEB_PORT picks the port; by default the
# first free one from 8080 on)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build-web.sh
folder=build/web-release/site
# The first free port from 8080 on, unless one is given.
port=${KIBRA_WEB_PORT:-$(python3 -c '
import socket
for port in range(8080, 8180):
    with socket.socket() as s:
        try:
            s.bind(("127.0.0.1", port))
        except OSError:
            continue
        print(port)
        break
')}
address="http://127.0.0.1:$port/kibra.html"

python3 -m http.server "$port" --bind 127.0.0.1 --directory "$folder" >/dev/null 2>&1 &
server=$!
stop_server() { kill "$server" 2>/dev/null && wait "$server" 2>/dev/null || true; }
trap stop_server EXIT
# Until the page answers; python3, which serves it, asks too.
answers() {
  python3 -c 'import sys, urllib.request; urllib.request.urlopen(sys.argv[1], timeout=2).read()' \
    "$1" 2>/dev/null
}
for _ in $(seq 50); do
  answers "$address" && break
  kill -0 "$server" 2>/dev/null || { echo "run-web: the server could not start on port $port" >&2; exit 1; }
  sleep 0.1
done
echo "kibra is served at $address"

if [[ -n "${DISPLAY:-${WAYLAND_DISPLAY:-}}" ]] && command -v xdg-open >/dev/null; then
  xdg-open "$address" >/dev/null 2>&1 || true
  echo "Press Ctrl+C to stop serving."
  wait "$server"
  exit 0
fi

echo "No browser or display: taking a screenshot in headless Chromium."
scripts/install-packages.sh page
shots=${KIBRA_SCREENSHOT_DIR:-screenshots}
mkdir -p "$shots"
shot="$shots/kibra-web.png"
node scripts/web-screenshot.mjs "$address" "$shot"
echo "Screenshot saved to $shot"
