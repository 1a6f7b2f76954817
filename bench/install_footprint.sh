#!/usr/bin/env bash
# install_footprint.sh ROLE...: what installing the packages of those roles
# (scripts/packages.txt) takes on a minimal Debian system: how many packages
# apt-get would install, their download and their installed size. Nothing is
# installed: apt-get only simulates, against a made-up package status that
# holds the required packages and what they depend on, the start of a
# minimal system. Reads this machine's package lists, so run it where
# `apt-get update` has been run against the release to measure.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
(($# > 0)) || { echo "usage: $0 ROLE..." >&2; exit 2; }
# Fails, saying why, when a role has no package.
listed=$("$here/../scripts/install-packages.sh" --list "$@")
mapfile -t packages <<<"$listed"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
apt-cache dumpavail >"$work/avail"

# apt-get reading a status file of ours, never this machine's, and taking no
# lock: it only plans.
simulate() {
  apt-get -s -o Debug::NoLocking=1 -o Dir::State::status="$1" \
    -o APT::Install-Recommends=0 install "${@:2}" 2>/dev/null | awk '/^Inst /{print $2}'
}

# The minimal system: the required packages and their dependencies, planned
# from nothing installed.
: >"$work/empty"
mapfile -t required < <(awk '/^Package:/{p=$2} /^Priority: required$/{print p}' "$work/avail" | sort -u)
simulate "$work/empty" "${required[@]}" | sort -u >"$work/base"
awk 'NR == FNR { base[$1] = 1; next }
  /^Package:/ { keep = ($2 in base) && !($2 in done); if (keep) done[$2] = 1 }
  keep && /^$/ { print "Status: install ok installed\n"; keep = 0; next }
  keep' "$work/base" "$work/avail" >"$work/status"

simulate "$work/status" "${packages[@]}" | sort -u >"$work/installs"
[[ -s "$work/installs" ]] || { echo "$0: apt-get planned no install; are the package lists there?" >&2; exit 1; }

# Sizes of the candidate version of each planned package: Size in bytes,
# Installed-Size in KiB.
awk 'NR == FNR { want[$1] = 1; next }
  /^Package:/ { p = $2; take = (p in want) && !(p in seen); if (take) seen[p] = 1 }
  take && /^Size:/ { download += $2 }
  take && /^Installed-Size:/ { installed += $2 }
  END { printf "%d packages: %.0f MB to download, %.0f MiB installed (on a base of ", length(seen), download / 1e6, installed / 1024 }' \
  "$work/installs" "$work/avail"
echo "$(wc -l <"$work/base") packages)"
