#!/usr/bin/env bash
# install-packages.sh ROLE...: installs the Debian packages of those roles
# (scripts/packages.txt) that are missing, through apt-get (with sudo when
# not root), and skips the install when every one of them is already there.
# Exits with status 1, saying why, when they are missing and cannot be
# installed, or when a role has no package. With KIBRA_INSTALL_LOG set,
# apt-get's own output is appended to that file instead of the terminal, and
# named when the install fails.
#   install-packages.sh --list ROLE...   prints the packages of those roles,
#                                        one a line, and installs nothing
set -euo pipefail
list=$(dirname "$0")/packages.txt
log=${KIBRA_INSTALL_LOG:-}
list_only=false
if [[ ${1:-} == --list ]]; then list_only=true; shift; fi
who="packages for $*"
(($# > 0)) || { echo "usage: $0 [--list] ROLE..." >&2; exit 2; }

for role in "$@"; do
  found=$(awk -v role="$role" '!/^[[:space:]]*(#|$)/ { for (i = 2; i <= NF; ++i) if ($i == role) { print $1; next } }' "$list")
  [[ -n "$found" ]] || { echo "$who: no package has the role $role in $list" >&2; exit 1; }
done
# The packages of the roles, each once, in the list's order.
mapfile -t packages < <(awk -v roles=" $* " '
  !/^[[:space:]]*(#|$)/ { for (i = 2; i <= NF; ++i) if (index(roles, " " $i " ")) { print $1; next } }' "$list")
if $list_only; then printf '%s\n' "${packages[@]}"; exit 0; fi

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=()
if [[ $(id -u) -ne 0 ]]; then
  if ! command -v sudo >/dev/null; then
    echo "$who: need root or sudo to install: ${missing[*]}" >&2
    exit 1
  fi
  sudo=(sudo)
fi
echo "$who: installing ${missing[*]}"
if [[ -n "$log" ]]; then exec 3>>"$log"; else exec 3>&1; fi
if ! { "${sudo[@]}" apt-get update -qq &&
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
    "${missing[@]}"; } >&3 2>&3; then
  where=""
  [[ -n "$log" ]] && where=" (the output of apt-get is in $log)"
  echo "$who: could not install: ${missing[*]}$where" >&2
  exit 1
fi
