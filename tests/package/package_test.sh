#!/usr/bin/env bash
# package.deb: build the .deb, unpack it with dpkg -x, check what it holds and
# that the installed program opens its window with the desktop entry's class.
set -euo pipefail
build=$1

work=$(mktemp -d)
xvfb=""
kibra=""
source "$(dirname "$0")/../../scripts/virtual_display.sh"
cleanup() {
  # The program first, while its display is still there to close on.
  [[ -n "$kibra" ]] && stop_process "$kibra"
  [[ -n "$xvfb" ]] && stop_process "$xvfb"
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack"; }
deb=$(find "$work/out" -maxdepth 1 -name '*.deb' | head -n 1)
[[ -n "$deb" ]] || fail "no .deb was made"
echo "package: $(basename "$deb")"

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
[[ "$depends" == *libsdl2* ]] || fail "the dependencies were not read off the binary"

root="$work/root"
dpkg -x "$deb" "$root"
for f in usr/bin/kibra \
         usr/share/applications/kibra.desktop \
         usr/share/metainfo/io.github.kibra.metainfo.xml \
         usr/share/icons/hicolor/scalable/apps/kibra.svg; do
  [[ -f "$root/$f" ]] || fail "missing $f"
done
[[ -x "$root/usr/bin/kibra" ]] || fail "usr/bin/kibra is not executable"
desktop-file-validate "$root/usr/share/applications/kibra.desktop" || fail "desktop entry"
appstreamcli validate --no-net "$root/usr/share/metainfo/io.github.kibra.metainfo.xml" ||
  fail "metainfo"
wmclass=$(sed -n 's/^StartupWMClass=//p' "$root/usr/share/applications/kibra.desktop")

command -v Xvfb >/dev/null || { echo "SKIP: Xvfb is not installed; the start check did not run"; exit 0; }
start_virtual_display 140 180 || fail "Xvfb did not start"

DISPLAY=$display "$root/usr/bin/kibra" >"$work/kibra.log" 2>&1 &
kibra=$!
window=""
for _ in $(seq 100); do
  window=$(DISPLAY=$display xdotool search --classname "^${wmclass}\$" 2>/dev/null | head -n 1 || true)
  [[ -n "$window" ]] && break
  kill -0 "$kibra" 2>/dev/null || { cat "$work/kibra.log"; fail "the installed program exited"; }
  sleep 0.1
done
[[ -n "$window" ]] || { cat "$work/kibra.log"; fail "no window with class $wmclass appeared"; }
class=$(DISPLAY=$display xprop -id "$window" WM_CLASS)
echo "window $window: $class"
[[ "$class" == *"\"$wmclass\""* ]] || fail "WM_CLASS does not match the desktop entry"
echo "package.deb: ok"
