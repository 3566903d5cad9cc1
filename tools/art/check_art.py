#!/usr/bin/env python3
"""Check rasterised art.

usage: check_art.py LOSSLESS_OUT_DIR [BUDGET_KB COMPRESSED_OUT_DIR]

Verifies that every asset the game names exists, that each shark part PNG has a fully
transparent one-pixel border (so no part is cut off by its box in shark_parts.json), that every
pivot lies inside its box, and, given a compressed output, that its PNGs stay within the budget.
Exits 1 and lists the problems on failure.
"""

import json
import os
import struct
import sys
import zlib

BACKGROUNDS = ["Default", "Dawn", "UpsideDown", "BloodMoon"]
CARDS = ["BetterGlockCard", "ClickHitboxCard", "ComboCard", "DrunkCard", "ExperienceCard",
         "MissileCard", "MoreCameraCard", "SlowerSharksCard", "UnlockPumpCard"]
OTHERS = ["fx/missile", "fx/explosion_1", "fx/explosion_2", "fx/explosion_3", "fx/explosion_4",
          "fx/tap_burst", "fx/kill_burst", "ui/gun", "ui/button_flash", "ui/button_gun", "ui/logo",
          "ui/button_play", "ui/button", "ui/panel", "ui/revive", "ui/level_badge", "ui/lock",
          "ui/marker", "ui/advert", "ui/field", "ui/button_settings", "ui/switch_on", "ui/switch_off"]


def read_rgba(path):
    """Decodes an 8-bit RGBA, non-interlaced PNG (what rsvg-convert writes)."""
    with open(path, "rb") as handle:
        data = handle.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, idat, width, height = 8, b"", 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour != 6 or interlace != 0:
                raise ValueError("expected 8-bit RGBA without interlacing")
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * 4
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            left = line[x - 4] if x >= 4 else 0
            up = previous[x]
            corner = previous[x - 4] if x >= 4 else 0
            if kind == 1:
                line[x] = (line[x] + left) & 255
            elif kind == 2:
                line[x] = (line[x] + up) & 255
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 255
            elif kind == 4:
                estimate = left + up - corner
                pa, pb, pc = abs(estimate - left), abs(estimate - up), abs(estimate - corner)
                best = left if pa <= pb and pa <= pc else (up if pb <= pc else corner)
                line[x] = (line[x] + best) & 255
        rows.append(bytes(line))
        previous = line
    return width, height, rows


def border_opaque_pixels(path):
    width, height, rows = read_rgba(path)
    alpha = lambda x, y: rows[y][x * 4 + 3]
    edge = [(x, 0) for x in range(width)] + [(x, height - 1) for x in range(width)]
    edge += [(0, y) for y in range(height)] + [(width - 1, y) for y in range(height)]
    return sum(1 for x, y in edge if alpha(x, y) != 0)


def main(argv):
    if len(argv) not in (2, 4):
        sys.exit(__doc__)
    out = argv[1]
    problems = []
    manifest = json.load(open(os.path.join(out, "shark", "shark_parts.json")))
    expected = ["backgrounds/" + name for name in BACKGROUNDS] + ["cards/" + name for name in CARDS] + OTHERS
    for skin in manifest["variants"]:
        expected.append("shark/" + skin)
        for part in manifest["parts"]:
            expected.append("shark/%s/%s" % (skin, part["name"]))
            x, y, w, h = part["box"]
            px, py = part["pivot"]
            if not (x <= px <= x + w and y <= py <= y + h):
                problems.append("pivot of %s lies outside its box" % part["name"])
    for name in expected:
        path = os.path.join(out, name + ".png")
        if not os.path.isfile(path):
            problems.append("missing " + path)
        elif name.startswith("shark/") and name.count("/") == 2:
            touching = border_opaque_pixels(path)
            if touching:
                problems.append("%s: %d border pixels are not transparent (box too small)" % (name, touching))
    if len(argv) == 4:
        budget = int(argv[2]) * 1024
        total = 0
        for folder, _, files in os.walk(argv[3]):
            total += sum(os.path.getsize(os.path.join(folder, f)) for f in files if f.endswith(".png"))
        print("compressed PNG total: %d KB (budget %d KB)" % (total // 1024, budget // 1024))
        if total > budget:
            problems.append("compressed PNGs take %d KB, over the budget" % (total // 1024))
    for problem in sorted(set(problems)):
        print("FAIL:", problem)
    print("checked %d assets: %s" % (len(expected), "ok" if not problems else "%d problems" % len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
