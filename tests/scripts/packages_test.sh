#!/usr/bin/env bash
# The list of Debian packages, scripts/packages.txt: every package is named
# once, every role on a line is one the list's header describes, and every
# call of install-packages.sh in the tree asks only for such roles.
#
# Usage: packages_test.sh SOURCE_DIR
set -euo pipefail
top=$1
list=$top/scripts/packages.txt
failures=0
fail() { echo "packages: $*" >&2; failures=$((failures + 1)); }

# The roles the header describes: "#   role   what needs it".
mapfile -t roles < <(sed -n 's/^#   \([a-z-]\+\) .*/\1/p' "$list")
((${#roles[@]} > 0)) || fail "the header of $list describes no role"
known() { local r; for r in "${roles[@]}"; do [[ $r == "$1" ]] && return 0; done; return 1; }

declare -A seen
while read -r package rest; do
  [[ -z $package || $package == \#* ]] && continue
  [[ -n ${seen[$package]:-} ]] && fail "$package is named twice"
  seen[$package]=1
  [[ -n $rest ]] || fail "$package has no role"
  for role in $rest; do known "$role" || fail "$package: unknown role $role"; done
done <"$list"

# Every call names known roles: install-packages.sh followed by its words,
# up to the end of the command.
while IFS= read -r call; do
  for role in $call; do
    [[ $role =~ ^[a-z-]+$ ]] || break
    known "$role" || fail "a script asks for the unknown role $role: install-packages.sh $call"
  done
done < <(grep -rhE --exclude-dir=build --exclude-dir=.git 'install-packages\.sh"? [a-z]' "$top" \
           | grep -vE '^[[:space:]]*#' | grep -oE 'install-packages\.sh"? [a-z -]+' \
           | sed -E 's/^install-packages\.sh"? //')

((failures == 0)) || exit 1
echo "packages: ${#seen[@]} packages, each named once, in the roles ${roles[*]}"
