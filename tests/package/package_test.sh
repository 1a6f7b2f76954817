#!/usr/bin/env bash
# package.deb: build the .deb, unpack it with dpkg -x, check what it holds,
# that lintian finds nothing to warn of (where lintian is installed), and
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
[[ "$depends" == *libxcb-shm0* ]] || fail "the dependencies were not read off the binary"
[[ "$depends" != *libsdl* ]] || fail "the package still depends on SDL"
[[ "$(dpkg-deb -f "$deb" Section)" == games ]] || fail "the section is not games"
# The error box's Japanese text needs a Japanese font.
recommends=$(dpkg-deb -f "$deb" Recommends)
echo "Recommends: $recommends"
[[ "$recommends" == "fonts-ipafont-gothic | fonts-japanese-gothic" ]] ||
  fail "the package does not recommend a Japanese font"

root="$work/root"
dpkg -x "$deb" "$root"
program=usr/games/kibra
for f in "$program" \
         usr/share/applications/kibra.desktop \
         usr/share/metainfo/io.github.kibra.metainfo.xml \
         usr/share/icons/hicolor/scalable/apps/kibra.svg \
         usr/share/man/man6/kibra.6.gz \
         usr/share/doc/kibra/copyright \
         usr/share/doc/kibra/changelog.Debian.gz \
         usr/share/lintian/overrides/kibra; do
  [[ -f "$root/$f" ]] || fail "missing $f"
done
[[ -x "$root/$program" ]] || fail "$program is not executable"

# The changelog's newest entry is this package's version.
version=$(dpkg-deb -f "$deb" Version)
newest=$(zcat "$root/usr/share/doc/kibra/changelog.Debian.gz" | head -n 1)
[[ "$newest" == "kibra ($version) "* ]] ||
  fail "the changelog's newest entry is \"$newest\", the package's version $version"

# An install of one's own, as the README gives it, holds the program and its
# desktop files but not the package's own files (the Debian changelog,
# lintian's overrides); removing what its manifest lists leaves no file.
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; fail "cmake --install"; }
for f in games/kibra share/applications/kibra.desktop share/man/man6/kibra.6.gz \
         share/metainfo/io.github.kibra.metainfo.xml share/doc/kibra/copyright; do
  [[ -f "$prefix/$f" ]] || fail "cmake --install did not install $f"
done
for f in share/doc/kibra/changelog.Debian.gz share/lintian; do
  [[ ! -e "$prefix/$f" ]] || fail "cmake --install put the package's own $f in place"
done
xargs rm -f <"$build/install_manifest.txt"
left=$(find "$prefix" -type f)
[[ -z "$left" ]] || fail "files left after removing those of install_manifest.txt: $left"
echo "cmake --install: the program and its desktop files, none of the package's own; all removed by its manifest"

desktop=$root/usr/share/applications/kibra.desktop
desktop-file-validate "$desktop" || fail "desktop entry"
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
[[ "$exec_line" == "/$program" ]] || fail "the desktop entry runs \"$exec_line\", not /$program"
# Pedantic, but offline: the home page and the screenshot are not fetched.
appstreamcli validate --pedantic --no-net "$root/usr/share/metainfo/io.github.kibra.metainfo.xml" ||
  fail "metainfo"
wmclass=$(sed -n 's/^StartupWMClass=//p' "$desktop")

if command -v lintian >/dev/null; then
  # Every tag is printed, information included; errors and warnings fail.
  # Status 1 is lintian's own failure, 2 the tags asked for.
  status=0
  lintian --display-info --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 || status=$?
  cat "$work/lintian.log"
  ((status != 1)) || fail "lintian itself failed"
  if ((status == 2)) || grep -qE '^[EW]: ' "$work/lintian.log"; then
    fail "lintian reported errors or warnings"
  fi
  # The package's overrides, shown so that none goes unseen (lintian counts
  # them as failures when it shows them, hence the second run).
  lintian --show-overrides --fail-on none "$deb" 2>/dev/null | grep '^O: ' || true
  echo "lintian: no errors or warnings"
else
  echo "SKIP: lintian is not installed; the package was not linted"
fi

command -v Xvfb >/dev/null || { echo "SKIP: Xvfb is not installed; the start check did not run"; exit 0; }
start_virtual_display || fail "Xvfb did not start"

DISPLAY=$display "$root/$program" >"$work/kibra.log" 2>&1 &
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
