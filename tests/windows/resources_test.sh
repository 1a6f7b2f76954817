#!/usr/bin/env bash
# kibra.exe's resources read back from the built file with icoutils'
# wrestool, as Explorer and the Properties dialog read them: the icon group
# with every size of packaging/icons/kibra.ico and the same images, the
# version block's fixed and text fields, and the application manifest.
#
# Usage: resources_test.sh KIBRA_EXE ICON_FILE VERSION LICENSE
# The copyright is LICENSE's line that starts with "Copyright ".
set -euo pipefail
exe=$1
icon=$2
version=$3
copyright=$(grep -m 1 '^Copyright ' "$4")
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
for tool in wrestool python3; do
  command -v "$tool" >/dev/null || fail "$tool is not installed"
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "--- wrestool -l"
wrestool -l "$exe" | tee "$work/list"

# The icon group rebuilt as an icon file holds the committed file's images.
wrestool -x --type=14 --name=1 "$exe" >"$work/group.ico" || fail "no icon group 1"
# Both read as pictures with our own reader (scripts/ico_file.py), not as
# a tool's listing or its files' bytes.
PYTHONPATH=$(dirname "$0")/../../scripts python3 - "$work/group.ico" "$icon" <<'PY' || fail "the exe's icon group is not the committed icon"
import sys
from ico_file import read_ico
built, committed = (read_ico(open(path, "rb").read()) for path in sys.argv[1:3])
sizes = lambda pictures: sorted((w, h) for w, h, _ in pictures)
print("icon sizes:", " ".join(f"{w}x{h}" for w, h in sizes(built)))
if sizes(built) != [(s, s) for s in (16, 20, 24, 32, 40, 48, 64, 256)] or \
        sizes(built) != sizes(committed):
    sys.exit(f"FAIL: the icon group's sizes are {sizes(built)}, the committed file's {sizes(committed)}")
for picture in committed:
    if picture not in built:
        sys.exit(f"FAIL: the exe's {picture[0]} px image is not the committed one")
PY

wrestool -x --raw --type=16 --name=1 "$exe" >"$work/version.bin" || fail "no version block"
wrestool -x --raw --type=24 --name=1 "$exe" >"$work/manifest.xml" || fail "no manifest"

python3 - "$work/version.bin" "$work/manifest.xml" "$version" "$copyright" <<'PY'
import struct, sys
import xml.etree.ElementTree as ET

blob = open(sys.argv[1], "rb").read()
version, copyright = sys.argv[3], sys.argv[4]
failures = []

def node(at):
    """One node of the version tree: (key, value bytes, is text, children, end)."""
    length, value_length, kind = struct.unpack_from("<HHH", blob, at)
    end = at + length
    key_end = at + 6
    while blob[key_end:key_end + 2] != b"\0\0":
        key_end += 2
    key = blob[at + 6:key_end].decode("utf-16-le")
    pos = (key_end + 2 + 3) & ~3
    size = value_length * 2 if kind == 1 else value_length
    value = blob[pos:pos + size]
    pos = (pos + size + 3) & ~3
    children = []
    while pos < end:
        child = node(pos)
        children.append(child)
        pos = (child[4] + 3) & ~3
    return key, value, kind == 1, children, end

root = node(0)
if root[0] != "VS_VERSION_INFO":
    sys.exit("FAIL: the version block is " + repr(root[0]))
fixed = struct.unpack_from("<13I", root[1])
if fixed[0] != 0xFEEF04BD:
    failures.append("no fixed file information")
parts = [int(p) for p in version.split(".")] + [0]
packed = ((parts[0] << 16) | parts[1], (parts[2] << 16) | parts[3])
for name, at in (("file", 2), ("product", 4)):
    got = (fixed[at], fixed[at + 1])
    print(f"fixed {name} version: {got[0] >> 16}.{got[0] & 0xFFFF}.{got[1] >> 16}.{got[1] & 0xFFFF}")
    if got != packed:
        failures.append(f"the fixed {name} version is not {version}.0")
if fixed[9] != 1:  # VFT_APP
    failures.append("the file type is not an application")

strings = {}
for block in root[3]:
    if block[0] == "StringFileInfo":
        for table in block[3]:
            for entry in table[3]:
                strings[entry[0]] = entry[1].decode("utf-16-le").rstrip("\0")
for key, value in sorted(strings.items()):
    print(f"{key}: {value}")
expected = {
    "ProductName": "kibra",
    "FileVersion": version,
    "ProductVersion": version,
    "LegalCopyright": copyright,
    "OriginalFilename": "kibra.exe",
}
for key, value in expected.items():
    if strings.get(key) != value:
        failures.append(f"{key} is {strings.get(key)!r}, not {value!r}")
if not strings.get("FileDescription"):
    failures.append("no FileDescription")

ns = {
    "v1": "urn:schemas-microsoft-com:asm.v1",
    "v3": "urn:schemas-microsoft-com:asm.v3",
    "c": "urn:schemas-microsoft-com:compatibility.v1",
}
manifest = ET.parse(sys.argv[2]).getroot()
controls = manifest.findall("v1:dependency/v1:dependentAssembly/v1:assemblyIdentity", ns)
if not any(c.get("name") == "Microsoft.Windows.Common-Controls" and c.get("version") == "6.0.0.0"
           for c in controls):
    failures.append("the manifest asks for no common controls 6.0.0.0")
levels = [e.get("level") for e in manifest.iter("{%s}requestedExecutionLevel" % ns["v3"])]
print("execution level:", levels)
if levels != ["asInvoker"]:
    failures.append(f"the execution level is {levels}, not asInvoker")
supported = {e.get("Id").lower() for e in manifest.findall("c:compatibility/c:application/c:supportedOS", ns)}
windows_7_to_11 = {
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}", "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}", "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",
}
print("supported systems:", len(supported))
if supported != windows_7_to_11:
    failures.append(f"the supported systems are {sorted(supported)}, not Windows 7 to 11")
settings = manifest.findall("v3:application/v3:windowsSettings", ns)
def setting(namespace, name):
    return [e.text.strip() for w in settings for e in w.findall(f"{{{namespace}}}{name}")]
awareness = setting("http://schemas.microsoft.com/SMI/2016/WindowsSettings", "dpiAwareness")
aware = setting("http://schemas.microsoft.com/SMI/2005/WindowsSettings", "dpiAware")
print("DPI awareness:", awareness, "fallback:", aware)
if awareness != ["PerMonitorV2"]:
    failures.append(f"the DPI awareness is {awareness}, not PerMonitorV2")
if aware != ["true/pm"]:
    failures.append(f"the DPI awareness for older Windows is {aware}, not true/pm")
if list(manifest.iter("{http://schemas.microsoft.com/SMI/2019/WindowsSettings}activeCodePage")):
    failures.append("the manifest sets an active code page")
for f in failures:
    print("FAIL:", f)
sys.exit(1 if failures else 0)
PY
echo "PASS"
