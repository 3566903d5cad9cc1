#!/usr/bin/env python3
"""Draw the app's icons from the game's art.

usage: make_icons.py ART_DIR OUT_DIR

ART_DIR is assets/art. The icon is app/icon.svg with the whole OGShark (shark/template.svg and its
skin, merged by tools/art/build_sharks.py) put into the frame's box "shark". OUT_DIR gets:
  icon-192.png, icon-512.png                    the icon, for the home screen and the splash screen
  icon-maskable-192.png, icon-maskable-512.png  the same with the shark shrunk into the circle of
                                                radius 40 % that every mask shape keeps
  apple-touch-icon.png                          180 px, the size iOS asks for
The output depends only on the sources and the tool versions.
"""

import copy
import json
import math
import os
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

SVG = "http://www.w3.org/2000/svg"
XLINK = "http://www.w3.org/1999/xlink"
ET.register_namespace("", SVG)
ET.register_namespace("xlink", XLINK)
HERE = os.path.dirname(os.path.abspath(__file__))
SKIN = "OGShark"
# The share of the icon's half-width that the maskable icon's content must stay inside.
SAFE_RADIUS = 0.40


def shark_extent(manifest):
    """The box on the shark's canvas that its parts cover, as (left, top, right, bottom)."""
    boxes = [part["box"] for part in manifest["parts"]]
    return (min(b[0] for b in boxes), min(b[1] for b in boxes),
            max(b[0] + b[2] for b in boxes), max(b[1] + b[3] for b in boxes))


def icon_svg(frame_path, shark_path, extent, maskable):
    frame = ET.parse(frame_path).getroot()
    shark = ET.parse(shark_path).getroot()
    size = float(frame.get("width"))
    canvas_width, canvas_height = (float(v) for v in shark.get("viewBox").split()[2:])
    placeholder = next(e for e in frame.iter() if e.get("id") == "shark")
    x, y = float(placeholder.get("x")), float(placeholder.get("y"))
    width, height = float(placeholder.get("width")), float(placeholder.get("height"))
    if maskable:
        # Shrink the box about the centre until every corner of the shark's extent lies inside the
        # safe circle.
        scale_x, scale_y = width / canvas_width, height / canvas_height
        corners = [(x + cx * scale_x, y + cy * scale_y) for cx in extent[0::2] for cy in extent[1::2]]
        farthest = max(math.hypot(px - size / 2, py - size / 2) for px, py in corners)
        factor = min(1.0, SAFE_RADIUS * size / farthest)
        x, y = size / 2 + (x - size / 2) * factor, size / 2 + (y - size / 2) * factor
        width, height = width * factor, height * factor
    nested = ET.Element("{%s}svg" % SVG, {"x": "%.2f" % x, "y": "%.2f" % y, "width": "%.2f" % width,
                                          "height": "%.2f" % height, "viewBox": shark.get("viewBox")})
    for child in shark:
        nested.append(copy.deepcopy(child))
    parent = next(p for p in frame.iter() if placeholder in list(p))
    parent.insert(list(parent).index(placeholder), nested)
    parent.remove(placeholder)
    return ET.tostring(frame, encoding="unicode")


def main(argv):
    if len(argv) != 3:
        sys.exit(__doc__)
    art, out = argv[1], argv[2]
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(art, "shark_parts.json")) as manifest_file:
        extent = shark_extent(json.load(manifest_file))
    with tempfile.TemporaryDirectory() as work:
        subprocess.run([sys.executable, os.path.join(HERE, "../art/build_sharks.py"), os.path.join(art, "shark"),
                        os.path.join(art, "shark_parts.json"), os.path.join(work, "shark")],
                       check=True, stdout=subprocess.DEVNULL)
        shark = os.path.join(work, "shark", SKIN + ".svg")
        frame = os.path.join(art, "app", "icon.svg")
        outputs = {"icon": [("icon-192.png", 192), ("icon-512.png", 512), ("apple-touch-icon.png", 180)],
                   "icon-maskable": [("icon-maskable-192.png", 192), ("icon-maskable-512.png", 512)]}
        for variant, sizes in outputs.items():
            svg = os.path.join(work, variant + ".svg")
            with open(svg, "w") as svg_file:
                svg_file.write(icon_svg(frame, shark, extent, variant == "icon-maskable"))
            for name, pixels in sizes:
                target = os.path.join(out, name)
                subprocess.run(["rsvg-convert", "--width", str(pixels), "--height", str(pixels), "--format", "png",
                                "--output", target, svg], check=True)
                # The flat art loses nothing visible in a palette of 32 colours, and the icon is
                # part of the first visit's download (the browser reads it to offer the install).
                if shutil.which("pngquant"):
                    subprocess.run(["pngquant", "--force", "--strip", "--speed", "1", "--output", target, "32", "--",
                                    target], check=True)


if __name__ == "__main__":
    main(sys.argv)
