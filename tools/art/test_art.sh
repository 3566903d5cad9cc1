#!/usr/bin/env bash
# Tests of the art pipeline: rasterising twice gives identical bytes, every named asset exists,
# no shark part is cut by its box, and the compressed art stays within its download budget.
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
echo "art tests passed"
