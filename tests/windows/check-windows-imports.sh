#!/usr/bin/env bash
# Fails unless the Windows program given imports only DLLs that every
# Windows has, so that it starts on its own wherever it is copied.
set -euo pipefail
exe=$1
imports=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p')
[[ -n "$imports" ]] || { echo "$exe: no imports found" >&2; exit 1; }
status=0
while read -r dll; do
  case "${dll,,}" in
    kernel32.dll | user32.dll | gdi32.dll | msvcrt.dll | advapi32.dll) ;;
    *) echo "$exe needs $dll, which Windows does not have" >&2; status=1 ;;
  esac
done <<<"$imports"
exit "$status"
