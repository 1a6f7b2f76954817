#!/usr/bin/env bash
# scripts/package-windows.sh run twice, into two build folders, from the
# sources of one commit: both runs make the same bytes of kibra.exe, the
# zip and the installer. The downloads hold what the README promises: the
# zip kibra.exe, LICENSE.txt and README.txt in that order, the text files
# with CRLF line ends, and SHA256SUMS that checks both files; the folder
# holds nothing else. The first run's downloads are left in
# OUT_DIR/a/downloads for the installer test.
#
# Usage: package_test.sh SOURCE_DIR OUT_DIR
set -euo pipefail
source_dir=$1
out=$2
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
rm -rf "$out"
mkdir -p "$out"
for run in a b; do
  echo "--- build $run"
  "$source_dir/scripts/package-windows.sh" "$out/$run" | tee "$out/$run.paths"
done
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$out/a/CMakeCache.txt")
zip_name=kibra-$version-windows-x64.zip
setup_name=kibra-$version-setup.exe
[[ "$(sed -n 's/^zip: //p' "$out/a.paths")" == "$out/a/downloads/$zip_name" ]] || fail "the zip's path is not printed"
[[ "$(sed -n 's/^installer: //p' "$out/a.paths")" == "$out/a/downloads/$setup_name" ]] || fail "the installer's path is not printed"
held=$(ls -A "$out/a/downloads" | LC_ALL=C sort | tr '\n' ' ')
[[ "$held" == "SHA256SUMS $setup_name $zip_name " ]] || fail "the downloads folder holds $held"

echo "--- the two builds"
for file in app/kibra.exe "downloads/$zip_name" "downloads/$setup_name"; do
  cmp "$out/a/$file" "$out/b/$file" || fail "two builds of one commit differ in $file"
  echo "same bytes: $file ($(stat -c %s "$out/a/$file") bytes, sha256 $(sha256sum <"$out/a/$file" | cut -c1-16)...)"
done

echo "--- SHA256SUMS"
cat "$out/a/downloads/SHA256SUMS"
(cd "$out/a/downloads" && sha256sum -c SHA256SUMS) || fail "SHA256SUMS does not check"
[[ $(wc -l <"$out/a/downloads/SHA256SUMS") == 2 ]] || fail "SHA256SUMS holds more than the two downloads"

echo "--- the zip"
unzip -Z1 "$out/a/downloads/$zip_name" >"$out/names"
[[ "$(tr '\n' ' ' <"$out/names")" == "kibra.exe LICENSE.txt README.txt " ]] ||
  fail "the zip holds $(tr '\n' ' ' <"$out/names")"
mkdir "$out/unzipped"
unzip -q "$out/a/downloads/$zip_name" -d "$out/unzipped"
cmp "$out/unzipped/kibra.exe" "$out/a/app/kibra.exe" || fail "the zip's kibra.exe is not the build's"
for text in LICENSE.txt README.txt; do
  lines=$(wc -l <"$out/unzipped/$text")
  crlf=$(grep -c $'\r$' "$out/unzipped/$text" || true)
  ((lines > 0 && crlf == lines)) || fail "$text: $crlf of $lines lines end in CRLF"
done
grep -q "kibra $version for Windows" "$out/unzipped/README.txt" || fail "README.txt does not name the version"
grep -q "not signed" "$out/unzipped/README.txt" || fail "README.txt does not say that the program is unsigned"
echo "zip: kibra.exe, LICENSE.txt, README.txt; the text files in CRLF"
echo "PASS"
