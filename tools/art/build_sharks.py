#!/usr/bin/env python3
"""Merge each shark skin into the shark template and cut one SVG per part.

usage: build_sharks.py SHARK_DIR MANIFEST OUT_DIR

SHARK_DIR holds template.svg and skins/<Skin>.svg. A skin file supplies a <style> that overrides
the template's colour classes, optional <defs>, and groups named pattern-<slot> whose children are
copied into the template's slot-<slot> groups (slot-jaw_upper takes pattern-body, so that the
pattern runs on across the snout). For every skin the tool writes
OUT_DIR/<Skin>.svg (the whole shark, for previews) and OUT_DIR/<Skin>/<part>.svg, each cropped to
the part's box from the manifest. The output depends only on the inputs, so rasterising it is
deterministic.
"""

import copy
import json
import os
import sys
import xml.etree.ElementTree as ET

SVG = "http://www.w3.org/2000/svg"
XLINK = "http://www.w3.org/1999/xlink"
ET.register_namespace("", SVG)
ET.register_namespace("xlink", XLINK)

# Slots whose pattern comes from another slot's group.
SLOT_SOURCE = {"jaw_upper": "body"}


def q(tag):
    return "{%s}%s" % (SVG, tag)


def find_by_id(root, ident):
    for element in root.iter():
        if element.get("id") == ident:
            return element
    return None


def strip_ids(element):
    # Pattern groups are copied into several slots; ids inside them would clash.
    for sub in element.iter():
        sub.attrib.pop("id", None)


def merge_skin(template_root, skin_root, skin_name):
    merged = copy.deepcopy(template_root)
    style = merged.find(q("style"))
    skin_style = skin_root.find(q("style"))
    if skin_style is None:
        sys.exit("skin %s has no <style>" % skin_name)
    style.text = (style.text or "") + "\n    /* skin " + skin_name + " */" + (skin_style.text or "")

    defs = merged.find(q("defs"))
    skin_defs = skin_root.find(q("defs"))
    if skin_defs is not None:
        for child in skin_defs:
            defs.append(copy.deepcopy(child))

    for slot in list(merged.iter(q("g"))):
        ident = slot.get("id", "")
        if not ident.startswith("slot-"):
            continue
        name = ident[len("slot-"):]
        source = find_by_id(skin_root, "pattern-" + SLOT_SOURCE.get(name, name))
        if source is None:
            continue
        for child in source:
            piece = copy.deepcopy(child)
            strip_ids(piece)
            slot.append(piece)
    return merged


def part_groups(root):
    return [g for g in root if g.tag == q("g") and g.get("id")]


def write(tree_root, path):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    data = ET.tostring(tree_root, encoding="unicode")
    with open(path, "w", encoding="utf-8") as out:
        out.write('<?xml version="1.0" encoding="UTF-8"?>\n' + data + "\n")


def whole_shark(merged):
    whole = copy.deepcopy(merged)
    for group in part_groups(whole):
        if group.get("id") == "eye_angry":
            whole.remove(group)
    return whole


def cut_part(merged, part):
    x, y, w, h = part["box"]
    piece = copy.deepcopy(merged)
    for group in part_groups(piece):
        if group.get("id") != part["name"]:
            piece.remove(group)
    piece.set("viewBox", "%g %g %g %g" % (x, y, w, h))
    piece.set("width", str(w))
    piece.set("height", str(h))
    return piece


def main(argv):
    if len(argv) != 4:
        sys.exit(__doc__)
    shark_dir, manifest_path, out_dir = argv[1:]
    with open(manifest_path, encoding="utf-8") as handle:
        manifest = json.load(handle)
    template = ET.parse(os.path.join(shark_dir, "template.svg")).getroot()
    names = {g.get("id") for g in part_groups(template)}
    for part in manifest["parts"]:
        if part["name"] not in names:
            sys.exit("template has no group for part " + part["name"])

    for skin in manifest["variants"]:
        skin_path = os.path.join(shark_dir, "skins", skin + ".svg")
        merged = merge_skin(template, ET.parse(skin_path).getroot(), skin)
        write(whole_shark(merged), os.path.join(out_dir, skin + ".svg"))
        for part in manifest["parts"]:
            write(cut_part(merged, part), os.path.join(out_dir, skin, part["name"] + ".svg"))


if __name__ == "__main__":
    main(sys.argv)
