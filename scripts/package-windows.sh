#!/usr/bin/env bash
# Makes kibra's downloads for Windows from the release build
# (scripts/build-windows.sh) and prints their paths:
#   kibra-VERSION-windows-x64.zip  kibra.exe, LICENSE.txt and README.txt
#   kibra-VERSION-setup.exe        the per-user installer (NSIS)
#   SHA256SUMS                     the checksums of both
# Two runs on one commit make the same bytes: the exe has no time stamp,
# every file in the archives takes the time of the last commit
# (SOURCE_DATE_EPOCH, when set, instead), and the zip holds them in a fixed
# order without extra fields.
#
# Usage: scripts/package-windows.sh [BUILD_DIR]   (default build/windows-release)
# The downloads go into BUILD_DIR/downloads.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath -m "${1:-build/windows-release}")
scripts/deps-windows.sh
scripts/build-windows.sh "$build" >/dev/null
exe=$build/app/kibra.exe
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[[ -n "$version" ]] || { echo "package-windows: no project version in $build" >&2; exit 1; }
epoch=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || true)}
[[ -n "$epoch" ]] || { echo "package-windows: set SOURCE_DATE_EPOCH outside a git checkout" >&2; exit 1; }

# The downloads folder holds the downloads alone; the files they are made
# of, and makensis's output, are kept beside it.
out=$build/downloads
stage=$build/package-stage
log=$build/makensis.log
rm -rf "$out" "$stage"
mkdir -p "$out" "$stage"
cp "$exe" "$stage/kibra.exe"
# Windows' own editors expect CRLF line ends.
sed 's/$/\r/' LICENSE >"$stage/LICENSE.txt"
sed -e "s/@VERSION@/$version/g" -e 's/$/\r/' packaging/windows/README.txt >"$stage/README.txt"
TZ=UTC touch -d "@$epoch" "$stage"/*

zip_name=kibra-$version-windows-x64.zip
setup_name=kibra-$version-setup.exe
# -X: no extra fields (uid, gid, times beyond the DOS one); -D: no folder
# entries; the files in the order named.
(cd "$stage" && TZ=UTC zip -q -X -D "$out/$zip_name" kibra.exe LICENSE.txt README.txt)

makensis -V2 -INPUTCHARSET UTF8 \
  "-DVERSION=$version" "-DSTAGE=$stage" "-DICON=$PWD/packaging/icons/kibra.ico" \
  "-DCOPYRIGHT=$(grep -m 1 '^Copyright ' LICENSE)" "-DOUTFILE=$out/$setup_name" \
  packaging/windows/kibra.nsi >"$log" ||
  { cat "$log" >&2; echo "package-windows: makensis failed" >&2; exit 1; }
(cd "$out" && sha256sum "$zip_name" "$setup_name" >SHA256SUMS)

echo "zip: $out/$zip_name"
echo "installer: $out/$setup_name"
echo "checksums: $out/SHA256SUMS"
