#!/usr/bin/env bash
# kibra's installer as a user runs it, silently (/S), in a fresh Wine prefix
# of its own: kibra.exe, LICENSE.txt, README.txt and the uninstaller land in
# the user's programs folder (no administrator rights asked), the Start menu
# gets its entry and Apps & features its uninstall entry; the installed
# kibra.exe starts in Wine's desktop and its generations count up; closed,
# it exits with status 0; the uninstaller (/S) then removes every file, the
# folder, the Start-menu entry and the uninstall entry.
#
# Usage: installer_test.sh SETUP_EXE WINDOW_WATCH_EXE VERSION
set -euo pipefail
setup=$1
watch=$2
version=$3
work=$(mktemp -d)
source "$(dirname "$0")/wine_display.sh"
for tool in wine wineserver Xvfb; do
  command -v "$tool" >/dev/null || fail "$tool is not installed"
done
[[ -f "$setup" ]] || fail "no installer at $setup"
export WINEPREFIX=$work/prefix
desktop=""
cleanup() {
  local status=$1
  stop_display
  stop_process "$desktop"
  ((status == 0)) || print_logs
  rm -rf "$work"
}
trap 'cleanup $?' EXIT
windows_path() { echo "Z:$(realpath "$1" | tr / '\\')"; }

start_display
restart_wineserver
"$wine_exec" wineboot.exe -i >"$work/wineboot.log" 2>&1 || fail "Wine could not make a prefix (not the installer's fault)"
profile=$(echo "$WINEPREFIX"/drive_c/users/*/AppData)
[[ -d "$profile" ]] || fail "the new prefix has no user profile"
folder=$profile/Local/Programs/kibra
entry="$profile/Roaming/Microsoft/Windows/Start Menu/Programs/kibra.lnk"
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\kibra'

echo "--- install"
"$wine_exec" "$(windows_path "$setup")" /S >"$work/setup.out" 2>"$work/setup.err" ||
  fail "the installer failed with status $? (see wine-exec's lines for a Wine that did not start)"
installed=$(cd "$folder" 2>/dev/null && ls | sort | tr '\n' ' ') || fail "nothing in $folder"
echo "installed in Local/Programs/kibra: $installed"
[[ "$installed" == "LICENSE.txt README.txt kibra.exe uninstall.exe " ]] || fail "installed: $installed"
[[ -f "$entry" ]] || fail "no Start-menu entry kibra.lnk"
echo "Start-menu entry: Programs/kibra.lnk"
"$wine_exec" reg.exe query "$key" >"$work/reg.out" 2>"$work/reg.err" || fail "no uninstall entry $key"
value() { sed -n "s/^ *$1 *REG_[A-Z]* *//p" "$work/reg.out"; }
echo "uninstall entry: DisplayName=$(value DisplayName) DisplayVersion=$(value DisplayVersion) UninstallString=$(value UninstallString)"
[[ "$(value DisplayName)" == kibra ]] || fail "the uninstall entry's name is $(value DisplayName)"
[[ "$(value DisplayVersion)" == "$version" ]] || fail "the uninstall entry's version is $(value DisplayVersion)"
[[ "$(value UninstallString)" == *'\Programs\kibra\uninstall.exe"' ]] || fail "the uninstall command is $(value UninstallString)"

echo "--- the installed program"
"$wine_exec" explorer.exe /desktop=kibra,1024x768 "$(windows_path "$folder/kibra.exe")" \
  >"$work/desktop.out" 2>"$work/desktop.err" &
desktop=$!
"$wine_exec" "$watch" kibra wait 60 >"$work/first.out" 2>"$work/first.err" ||
  fail "the installed kibra.exe showed no window (see wine-exec's lines for a Wine that did not start)"
"$wine_exec" "$watch" kibra sample 1000 >"$work/ticks.out" 2>"$work/ticks.err"
generations=$(sed -n 's/^.*プレイ時間：\([0-9]*\):.*$/\1/p' "$work/ticks.out" | sort -n | uniq | tr '\n' ' ')
echo "generations seen in a second: $generations"
(($(wc -w <<<"$generations") >= 5)) || fail "the installed kibra.exe does not tick: $generations"
"$wine_exec" "$watch" kibra close >/dev/null 2>"$work/close.err" || fail "could not close the window"
for _ in $(seq 100); do kill -0 "$desktop" 2>/dev/null || break; sleep 0.1; done
wait "$desktop" || fail "kibra.exe in its desktop ended with status $?"
desktop=""

echo "--- uninstall"
# The uninstaller copies itself away and runs from there, so that it can
# remove itself: its first process ends at once.
"$wine_exec" "$(windows_path "$folder/uninstall.exe")" /S >"$work/uninstall.out" 2>"$work/uninstall.err" ||
  fail "the uninstaller failed with status $?"
for _ in $(seq 300); do [[ -e "$folder" ]] || break; sleep 0.1; done
[[ ! -e "$folder" ]] || fail "left in the programs folder: $(ls "$folder" | tr '\n' ' ')"
[[ ! -e "$entry" ]] || fail "the Start-menu entry is still there"
if "$wine_exec" reg.exe query "$key" >"$work/reg-after.out" 2>&1; then
  fail "the uninstall entry is still there"
fi
echo "removed: the folder, the Start-menu entry, the uninstall entry"
echo "PASS"
