#!/usr/bin/env python3
"""Build a contact sheet of the rasterised art, for looking at it.

usage: contact_sheet.py OUT_DIR SHEET.png

Each skin is put together from its part PNGs at their boxes and pivots from shark_parts.json, in
three poses (shut and calm, bite with the mouth open and the angry eye, and turned towards the
viewer), over a water colour, so that a wrong box, pivot or z order shows at once. The
backgrounds, cards, interface and effect sprites follow.
"""

import json
import os
import subprocess
import sys

WATER = "#2f86c8"


def shark_pose(root, manifest, skin, x, y, pose, zoom):
    scale = manifest.get("scale", 1.0)
    parts = sorted(manifest["parts"], key=lambda p: p["z"])
    # SVG angles: positive turns clockwise on screen, which lifts the front of a left-facing part.
    angle = {"jaw_lower": -28, "jaw_upper": 8, "tail": -10, "fin_side": 12}
    pieces = []
    for part in parts:
        name = part["name"]
        if name == ("eye" if pose == "bite" else "eye_angry"):
            continue
        bx, by, bw, bh = part["box"]
        px, py = part["pivot"]
        href = os.path.join(root, "shark", skin, name + ".png")
        turn = ""
        if pose == "bite" and name in angle:
            turn = ' transform="rotate(%g %g %g)"' % (angle[name], px, py)
        if pose == "bite" and name == "eye_angry":
            # the eye rides on the snout
            turn = ' transform="rotate(8 166 150)"'
        pieces.append('<image href="%s" x="%g" y="%g" width="%g" height="%g"%s/>'
                      % (href, bx, by, bw, bh, turn))
    squash = "scale(0.6 1) translate(160 0)" if pose == "turn" else ""
    grow = 1.08 if pose == "bite" else 1.0
    return ('<g transform="translate(%g %g) scale(%g) %s"><g transform="scale(%g)">%s</g></g>'
            % (x, y, zoom * grow, squash, 1 / max(scale, 1e-6) * scale, "".join(pieces)))


def pictures(root, folder):
    path = os.path.join(root, folder)
    if not os.path.isdir(path):
        return []
    return sorted(os.path.join(path, f) for f in os.listdir(path) if f.endswith(".png"))


def png_size(path):
    with open(path, "rb") as handle:
        head = handle.read(24)
    return int.from_bytes(head[16:20], "big"), int.from_bytes(head[20:24], "big")


def main(argv):
    if len(argv) != 3:
        sys.exit(__doc__)
    root, sheet = os.path.abspath(argv[1]), argv[2]
    manifest = json.load(open(os.path.join(root, "shark", "shark_parts.json")))
    body = []
    y = 10
    for skin in manifest["variants"]:
        for column, pose in enumerate(["calm", "bite", "turn"]):
            body.append(shark_pose(root, manifest, skin, 10 + column * 330, y, pose, 0.6))
        body.append('<text x="1000" y="%d" font-family="Dosis" font-weight="800" font-size="26" '
                    'fill="#fff">%s</text>' % (y + 80, skin))
        y += 165
    row_height = 0
    x = 10
    for folder in ["backgrounds", "cards", "ui", "fx"]:
        for path in pictures(root, folder):
            w, h = png_size(path)
            shown = min(1.0, 300.0 / h)
            if x + w * shown > 1200:
                x, y, row_height = 10, y + row_height + 10, 0
            body.append('<image href="%s" x="%d" y="%d" width="%g" height="%g"/>'
                        % (path, x, y, w * shown, h * shown))
            x += int(w * shown) + 10
            row_height = max(row_height, int(h * shown))
        x, y, row_height = 10, y + row_height + 20, 0
    svg = ('<svg xmlns="http://www.w3.org/2000/svg" width="1200" height="%d">'
           '<rect width="100%%" height="100%%" fill="%s"/>%s</svg>' % (y, WATER, "".join(body)))
    with open(sheet + ".svg", "w") as out:
        out.write(svg)
    subprocess.run(["rsvg-convert", "--output", sheet, sheet + ".svg"], check=True)


if __name__ == "__main__":
    main(sys.argv)
