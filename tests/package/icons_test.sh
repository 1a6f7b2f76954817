#!/usr/bin/env bash
# The committed icons are what scripts/make-icons.sh makes of the SVG now:
# a changed SVG without newly made icons fails here.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
fresh=$(mktemp -d)
trap 'rm -rf "$fresh"' EXIT
"$top/scripts/make-icons.sh" "$fresh" >/dev/null
status=0
for f in "$fresh"/*; do
  name=$(basename "$f")
  if ! cmp -s "$f" "$top/packaging/icons/$name"; then
    echo "icons: packaging/icons/$name differs from what scripts/make-icons.sh makes of packaging/kibra.svg; run the script and commit its files" >&2
    status=1
  fi
done
committed=$(ls "$top/packaging/icons" | wc -l)
made=$(ls "$fresh" | wc -l)
if [[ $committed -ne $made ]]; then
  echo "icons: packaging/icons holds $committed files, the script makes $made" >&2
  status=1
fi
[[ $status -eq 0 ]] && echo "icons: all $made committed icons match the SVG"
exit $status
