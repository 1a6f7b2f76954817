#!/usr/bin/env bash
# kibra's installer as a user runs it, silently (/S), in a fresh Wine prefix
# of its own: kibra.exe, LICENSE.txt, README.txt and the uninstaller land in
# the user's programs folder (no administrator rights asked), the Start menu
# gets its entry and Apps & features its uninstall entry, with the folder's
# size; the installed kibra.exe starts in Wine's desktop and its
# generations count up.
# While it runs, the uninstaller changes nothing: run silently beside it
# it cancels (status 2), and where it cannot see kibra's window (another
# desktop) it finds kibra.exe held and stops before removing anything
# (status 3). Run as a user runs it, it asks, and Retry closes kibra
# (status 0) and removes everything. The installer run as a user runs it,
# page by page, ends on a page that starts kibra; closed, kibra exits with
# status 0; the uninstaller (/S) then removes every file, the folder, the
# Start-menu entry and the uninstall entry.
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
# Apps & features shows the size in KiB: the folder's files, counted as
# the installer counts them (each file's bytes, the sum in whole KiB).
bytes=$(cat "$folder"/* | wc -c)
estimated=$(value EstimatedSize)
echo "uninstall entry: EstimatedSize=$estimated; the folder holds $bytes bytes"
[[ "$estimated" == 0x* ]] && ((estimated == bytes / 1024)) ||
  fail "the uninstall entry's EstimatedSize is '$estimated', the folder's files take $((bytes / 1024)) KiB"

# Everything the installer made, listed, so that a partial removal shows.
installed_state() {
  (cd "$folder" 2>/dev/null && ls | sort | tr '\n' ' ')
  [[ -f "$entry" ]] && echo -n "kibra.lnk "
  "$wine_exec" reg.exe query "$key" >/dev/null 2>&1 && echo -n "uninstall-entry"
  echo
}
before=$(installed_state)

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

echo "--- uninstall while kibra runs"
# _?= runs the uninstaller where it is and waits for it, so its status is
# its own.
in_place="_?=$(windows_path "$folder")"
# Silently, on kibra's desktop: it sees the window and cancels.
status=0
"$wine_exec" "$watch" kibra run 60 "$(windows_path "$folder/uninstall.exe")" /S "$in_place" \
  >"$work/running-silent.out" 2>"$work/running-silent.err" || status=$?
after=$(installed_state)
echo "silently, beside kibra: status $status; left: $after"
((status == 2)) || fail "the silent uninstaller beside the running kibra ended with status $status, not 2 (cancelled)"
[[ "$after" == "$before" ]] || fail "the cancelled uninstaller changed what is installed: $before -> $after"
# On another desktop, where kibra's window cannot be seen: kibra.exe is
# held, and nothing is removed.
status=0
"$wine_exec" "$(windows_path "$folder/uninstall.exe")" /S "$in_place" \
  >"$work/running-elsewhere.out" 2>"$work/running-elsewhere.err" || status=$?
after=$(installed_state)
echo "silently, kibra's window out of sight: status $status; left: $after"
((status == 3)) || fail "the uninstaller with kibra.exe held ended with status $status, not 3 (nothing removed)"
[[ "$after" == "$before" ]] || fail "the uninstaller with kibra.exe held changed what is installed: $before -> $after"
"$wine_exec" "$watch" kibra wait 5 >/dev/null 2>&1 || fail "kibra.exe stopped while the uninstallers ran"

echo "--- uninstall as a user, who chooses Retry"
"$wine_exec" "$watch" kibra run 120 "$(windows_path "$folder/uninstall.exe")" \
  >"$work/interactive.out" 2>"$work/interactive.err" &
uninstaller=$!
for button in Retry Uninstall Close; do
  "$wine_exec" "$watch" kibra click "$button" 60 2>>"$work/clicks.err" ||
    fail "the uninstaller showed no $button button"
  echo "clicked $button"
  if [[ $button == Retry ]]; then
    closed=""
    for _ in $(seq 100); do
      "$wine_exec" "$watch" kibra wait 0 >/dev/null 2>&1 || { closed=1; break; }
      sleep 0.1
    done
    [[ -n "$closed" ]] || fail "Retry did not close kibra"
    echo "kibra's window closed"
  fi
done
# Its first process hands over to a copy of itself, which removes it.
wait "$uninstaller" || fail "the uninstaller ended with status $?"
# kibra's desktop ends with its last window, with kibra's status.
for _ in $(seq 100); do kill -0 "$desktop" 2>/dev/null || break; sleep 0.1; done
wait "$desktop" || fail "kibra.exe, closed by the uninstaller, ended with status $?"
desktop=""
echo "kibra ended with status 0"
for _ in $(seq 300); do [[ -e "$folder" ]] || break; sleep 0.1; done
after=$(installed_state)
[[ "$after" == "" ]] || fail "left after the uninstaller asked and went on: $after"
echo "removed: everything"

echo "--- install as a user, page by page"
"$wine_exec" explorer.exe /desktop=kibra,1024x768 "$(windows_path "$setup")" \
  >"$work/setup-pages.out" 2>"$work/setup-pages.err" &
desktop=$!
for button in Install Finish; do
  "$wine_exec" "$watch" kibra click "$button" 60 2>>"$work/clicks.err" ||
    fail "the installer showed no $button button"
  echo "clicked $button"
done
[[ "$(installed_state)" == "$before" ]] || fail "installed page by page: $(installed_state)"
"$wine_exec" "$watch" kibra wait 60 >"$work/started.out" 2>"$work/started.err" ||
  fail "the installer's last page did not start kibra"
echo "the last page started kibra: $(cut -d' ' -f6- "$work/started.out")"
"$wine_exec" "$watch" kibra close >/dev/null 2>"$work/close.err" || fail "could not close the window"
for _ in $(seq 100); do kill -0 "$desktop" 2>/dev/null || break; sleep 0.1; done
wait "$desktop" || true
desktop=""
for _ in $(seq 50); do "$wine_exec" "$watch" kibra wait 0 >/dev/null 2>&1 || break; sleep 0.1; done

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
