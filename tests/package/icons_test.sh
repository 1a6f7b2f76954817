#!/usr/bin/env bash
# The committed icons show what scripts/make-icons.sh draws of the SVG now:
# a changed SVG without newly made icons fails here. The pictures are
# compared, not the files' bytes: every size of the icon file and every raw
# file, pixel by pixel, in premultiplied R, G, B and in A, each within
# TOLERANCE of the committed value. rsvg's antialiasing may move an edge
# pixel by a unit or so from one version to the next; 2 of 255 allows that
# and nothing a change to the drawing makes. Premultiplied, because a
# pixel almost transparent may change its colour a lot for a unit of alpha
# and still look the same. The icon file's container is checked as read:
# the sizes in order, each picture the size its entry says.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
fresh=$(mktemp -d)
trap 'rm -rf "$fresh"' EXIT
"$top/scripts/make-icons.sh" "$fresh" >/dev/null
PYTHONPATH=$top/scripts python3 - "$fresh" "$top/packaging/icons" <<'PY'
import pathlib
import sys

from ico_file import read_ico

TOLERANCE = 2
fresh, committed = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])


def differences(made, kept):
    """The pixels of two RGBA pictures of one size that differ by more than TOLERANCE."""
    worse = []
    for i in range(0, len(made), 4):
        a, b = made[i:i + 4], kept[i:i + 4]
        channels = [abs(a[c] * a[3] - b[c] * b[3]) / 255 for c in range(3)] + [abs(a[3] - b[3])]
        if max(channels) > TOLERANCE:
            worse.append(i // 4)
    return worse


failures = []
names = sorted(p.name for p in fresh.iterdir())
if names != sorted(p.name for p in committed.iterdir()):
    failures.append(f"packaging/icons holds {sorted(p.name for p in committed.iterdir())}, "
                    f"the script makes {names}")
for name in names:
    if not (committed / name).exists():
        continue
    made_file, kept_file = (fresh / name).read_bytes(), (committed / name).read_bytes()
    if name.endswith(".ico"):
        try:
            made, kept = read_ico(made_file), read_ico(kept_file)
        except ValueError as error:
            failures.append(f"{name}: {error}")
            continue
        pairs = [(f"{name} at {m[0]} px", m, k) for m, k in zip(made, kept)]
        if [m[:2] for m in made] != [k[:2] for k in kept]:
            failures.append(f"{name}: sizes {[k[0] for k in kept]}, the script makes "
                            f"{[m[0] for m in made]}")
            continue
    else:
        side = int(name.split("-")[1].split(".")[0])
        pairs = [(name, (side, side, made_file), (side, side, kept_file))]
    for label, made, kept in pairs:
        if len(made[2]) != len(kept[2]):
            failures.append(f"{label}: {len(kept[2])} bytes of pixels, the script makes {len(made[2])}")
            continue
        worse = differences(made[2], kept[2])
        if worse:
            x, y = worse[0] % made[0], worse[0] // made[0]
            failures.append(f"{label}: {len(worse)} pixels differ by more than {TOLERANCE}, "
                            f"the first at ({x}, {y})")
for failure in failures:
    print(f"icons: {failure}", file=sys.stderr)
if failures:
    print("icons: packaging/icons does not show what scripts/make-icons.sh draws of "
          "packaging/kibra.svg; run the script and commit its files", file=sys.stderr)
    sys.exit(1)
print(f"icons: all {len(names)} committed icon files show the SVG, every size within "
      f"{TOLERANCE} of 255")
PY
