#!/usr/bin/env bash
# Rasterise the game art.
#
# usage: tools/art/rasterize.sh SRC_DIR OUT_DIR [SCALE]
#
# SRC_DIR is assets/art. Every SVG below it becomes OUT_DIR/<same path>.png at SCALE times the
# size its width and height attributes give (default 1). The shark is special: its template and
# skin files are first merged and cut into one SVG per part per skin (build_sharks.py), which
# become OUT_DIR/shark/<Skin>/<part>.png, and shark_parts.json is copied next to them with the
# scale written in. With pngquant on the path the PNGs are reduced to palettes (the flat art
# loses nothing visible); set ART_LOSSLESS=1 to keep full RGBA. The output depends only on the
# sources, the scale and the tool versions: running it twice gives identical bytes.
set -euo pipefail

if [[ $# -lt 2 || $# -gt 3 ]]; then
    echo "usage: $0 SRC_DIR OUT_DIR [SCALE]" >&2
    exit 2
fi
src=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
scale=${3:-1}
here=$(cd "$(dirname "$0")" && pwd)

command -v rsvg-convert >/dev/null || { echo "rsvg-convert missing (apt-get install librsvg2-bin)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Text in the sources (the logo) uses only the fonts shipped in assets/fonts, whatever the
# machine has installed, so that every machine renders the same letters.
fonts=$(cd "$src/../fonts" && pwd)
printf '<?xml version="1.0"?>\n<fontconfig><dir>%s</dir><cachedir>%s</cachedir></fontconfig>\n' \
    "$fonts" "$work/fontcache" > "$work/fonts.conf"
export FONTCONFIG_FILE="$work/fonts.conf"

python3 "$here/build_sharks.py" "$src/shark" "$src/shark_parts.json" "$work/shark"

render() {  # render SVG PNG
    mkdir -p "$(dirname "$2")"
    rsvg-convert --zoom "$scale" --format png --output "$2" "$1"
}

count=0
# Plain sources: everything but the shark template and skins, which only feed build_sharks.py,
# and common/ folders, which hold pieces that the sources next to them include (librsvg only
# reads included files from the including file's folder or below).
while IFS= read -r -d '' file; do
    rel=${file#"$src"/}
    render "$file" "$out/${rel%.svg}.png"
    count=$((count + 1))
done < <(find "$src" -name '*.svg' -not -path "$src/shark/*" -not -path "$src/app/*" -not -path "*/common/*" -print0 | LC_ALL=C sort -z)

while IFS= read -r -d '' file; do
    rel=${file#"$work"/}
    render "$file" "$out/${rel%.svg}.png"
    count=$((count + 1))
done < <(find "$work/shark" -name '*.svg' -print0 | LC_ALL=C sort -z)

python3 - "$src/shark_parts.json" "$out/shark/shark_parts.json" "$scale" <<'EOF'
import json, sys
manifest = json.load(open(sys.argv[1]))
manifest["scale"] = float(sys.argv[3])
with open(sys.argv[2], "w") as out:
    json.dump(manifest, out, indent=1, sort_keys=True)
    out.write("\n")
EOF

if [[ "${ART_LOSSLESS:-0}" != 1 ]] && command -v pngquant >/dev/null; then
    # --speed 1 and no dithering randomness: pngquant is deterministic for a given input.
    find "$out" -name '*.png' -print0 | LC_ALL=C sort -z |
        xargs -0 -n 16 pngquant --force --skip-if-larger --speed 1 --strip --quality 80-100 --ext .png 2>/dev/null || true
fi

total=$(find "$out" -name '*.png' -print0 | xargs -0 cat | wc -c)
echo "rasterised $count SVGs at scale $scale into $out ($((total / 1024)) KB of PNG)"
