#!/usr/bin/env bash
# Tests of the art pipeline: rasterising twice gives identical bytes, every named asset exists,
# no shark part is cut by its box, and the compressed art stays within its download budget; the
# web build's whole SVG files (vector_art.py) come out the same twice, stand alone (no text, no
# other file used) and are the same pictures at the same sizes as the PNGs.
# usage: tools/art/test_art.sh [BUDGET_KB]   (default 600)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
art="$here/../../assets/art"
budget=${1:-600}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$here/rasterize.sh" "$art" "$work/first" >/dev/null
"$here/rasterize.sh" "$art" "$work/second" >/dev/null
if ! diff -r "$work/first" "$work/second" >/dev/null; then
    echo "FAIL: two rasterisations differ" >&2
    exit 1
fi
ART_LOSSLESS=1 "$here/rasterize.sh" "$art" "$work/lossless" >/dev/null
python3 "$here/check_art.py" "$work/lossless" "$budget" "$work/first"
python3 "$here/vector_art.py" "$art" "$work/vector" >/dev/null
python3 "$here/vector_art.py" "$art" "$work/vector_again" >/dev/null
if ! diff -r "$work/vector" "$work/vector_again" >/dev/null; then
    echo "FAIL: two runs of vector_art.py differ" >&2
    exit 1
fi
python3 - "$work/first" "$work/vector" <<'EOF'
import os, struct, sys
import xml.etree.ElementTree as ET
pngs, svgs = sys.argv[1], sys.argv[2]
def names(root, ext):
    return {os.path.relpath(os.path.join(d, f), root)[:-len(ext)]
            for d, _, files in os.walk(root) for f in files if f.endswith(ext)}
failures = []
if names(pngs, ".png") != names(svgs, ".svg"):
    failures.append("different pictures: %s" % sorted(names(pngs, ".png") ^ names(svgs, ".svg")))
for name in sorted(names(pngs, ".png") & names(svgs, ".svg")):
    with open(os.path.join(pngs, name + ".png"), "rb") as png:
        size = struct.unpack(">II", png.read(24)[16:24])
    root = ET.parse(os.path.join(svgs, name + ".svg")).getroot()
    if (int(root.get("width")), int(root.get("height"))) != size:
        failures.append("%s: SVG %sx%s, PNG %dx%d" % (name, root.get("width"), root.get("height"), *size))
    for element in root.iter():
        href = element.get("href") or element.get("{http://www.w3.org/1999/xlink}href") or ""
        if element.tag.endswith("}text") or (href and not href.startswith("#")):
            failures.append("%s does not stand alone (%s)" % (name, element.tag))
for failure in failures:
    print("FAIL:", failure, file=sys.stderr)
sys.exit(1 if failures else 0)
EOF
echo "art tests passed"
