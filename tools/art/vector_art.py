#!/usr/bin/env python3
"""Make the art as SVG files that a browser draws as they are, for the web build.

usage: vector_art.py SRC_DIR OUT_DIR

SRC_DIR is assets/art. OUT_DIR gets the same pictures that rasterize.sh makes PNGs of, under the
same names with ".svg": every SVG below SRC_DIR but the shark template, the skins and common/
folders, and the shark cut into one SVG per part per skin (build_sharks.py), with
shark/shark_parts.json beside them at scale 1.

A browser draws an SVG picture without fetching anything else, so each file is made whole:
- a <use> of an element in another file takes a copy of that element (and of that file's
  <defs>) into its own <defs>, its ids prefixed so that they cannot clash;
- text becomes the outlines librsvg draws for it with the shipped fonts (rsvg-convert's SVG
  output), so the letters match the rasterised art and no font is needed.
Comments and the whitespace between elements go. The output depends only on the inputs and the
tool versions.
"""

import copy
import json
import os
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

SVG = "http://www.w3.org/2000/svg"
XLINK = "http://www.w3.org/1999/xlink"
ET.register_namespace("", SVG)
ET.register_namespace("xlink", XLINK)
HREF = "{%s}href" % XLINK
HERE = os.path.dirname(os.path.abspath(__file__))


def q(tag):
    return "{%s}%s" % (SVG, tag)


def href_of(element):
    return element.get(HREF) or element.get("href")


def set_href(element, value):
    if element.get(HREF) is not None:
        element.set(HREF, value)
    else:
        element.set("href", value)


def prefix_ids(root, prefix):
    """Prefixes every id below root and every local reference to one (href, url(#...))."""
    ids = {e.get("id") for e in root.iter() if e.get("id")}
    for element in root.iter():
        if element.get("id"):
            element.set("id", prefix + element.get("id"))
        for name, value in list(element.attrib.items()):
            if name in (HREF, "href") and value.startswith("#") and value[1:] in ids:
                element.set(name, "#" + prefix + value[1:])
            elif "url(#" in value:
                element.set(name, re.sub(r"url\(#([^)]+)\)",
                                         lambda m: "url(#%s%s)" % (prefix if m.group(1) in ids else "", m.group(1)),
                                         value))


def find_by_id(root, ident):
    for element in root.iter():
        if element.get("id") == ident:
            return element
    return None


def defs_of(root):
    defs = root.find(q("defs"))
    if defs is None:
        defs = ET.Element(q("defs"))
        root.insert(0, defs)
    return defs


def inline_external_uses(root, folder, counter):
    for use in list(root.iter(q("use"))):
        target = href_of(use) or ""
        if target.startswith("#") or "#" not in target:
            continue
        path, ident = target.split("#", 1)
        other = ET.parse(os.path.join(folder, path)).getroot()
        if other.find(q("style")) is not None:
            sys.exit("%s has a <style>: its rules would reach the file that uses it" % path)
        # The other file may itself use a third one.
        inline_external_uses(other, os.path.dirname(os.path.join(folder, path)), counter)
        counter[0] += 1
        prefix = "x%d-" % counter[0]
        prefix_ids(other, prefix)
        element = find_by_id(other, prefix + ident)
        if element is None:
            sys.exit("%s has no element %s" % (path, ident))
        defs = defs_of(root)
        other_defs = other.find(q("defs"))
        if other_defs is not None:
            for child in other_defs:
                defs.append(child)
        if element is not other_defs and element not in list(other_defs if other_defs is not None else []):
            defs.append(element)
        set_href(use, "#" + element.get("id"))


def parents_of(root):
    return {child: parent for parent in root.iter() for child in parent}


def text_as_outlines(root, work, counter):
    """Replaces each <text> by the paths rsvg-convert draws for it."""
    parents = parents_of(root)
    style = root.find(q("style"))
    for text in list(root.iter(q("text"))):
        chain = []
        parent = parents[text]
        while parent is not root:
            if parent.get("transform"):
                sys.exit("text under a transformed group is not supported")
            chain.append(parent)
            parent = parents[parent]
        alone = ET.Element(q("svg"), {k: v for k, v in root.attrib.items() if k in ("width", "height", "viewBox")})
        if style is not None:
            alone.append(copy.deepcopy(style))
        holder = alone
        for group in reversed(chain):
            wrapper = ET.SubElement(holder, q("g"), {k: v for k, v in group.attrib.items() if k != "id"})
            holder = wrapper
        lone = copy.deepcopy(text)
        clip = lone.attrib.pop("clip-path", None)
        mask = lone.attrib.pop("mask", None)
        lone.attrib.pop("id", None)
        holder.append(lone)
        source = os.path.join(work, "text.svg")
        ET.ElementTree(alone).write(source, encoding="unicode")
        drawn = subprocess.run(["rsvg-convert", "--format", "svg", source], check=True, capture_output=True).stdout
        outlines = ET.fromstring(drawn)
        counter[0] += 1
        prefix_ids(outlines, "t%d-" % counter[0])
        group = ET.Element(q("g"))
        if clip:
            group.set("clip-path", clip)
        if mask:
            group.set("mask", mask)
        # rsvg-convert draws in pixels of the width and height; the paths go back into user units.
        width, height = float(root.get("width")), float(root.get("height"))
        box = [float(v) for v in re.split(r"[ ,]+", root.get("viewBox", "0 0 %g %g" % (width, height)).strip())]
        if box != [0, 0, width, height]:
            group.set("transform", "translate(%g %g) scale(%g %g)" % (box[0], box[1], box[2] / width, box[3] / height))
        for child in outlines:
            group.append(child)
        place = parents[text]
        place.insert(list(place).index(text), group)
        place.remove(text)


def strip(root):
    for element in root.iter():
        if element.tail is not None and not element.tail.strip():
            element.tail = None
        if element.tag == q("style"):
            element.text = re.sub(r"\s+", " ", element.text or "").strip()
        elif element.text is not None and not element.text.strip():
            element.text = None


def make_whole(source, destination, work):
    root = ET.parse(source).getroot()
    counter = [0]
    inline_external_uses(root, os.path.dirname(source), counter)
    text_as_outlines(root, work, counter)
    strip(root)
    os.makedirs(os.path.dirname(destination), exist_ok=True)
    with open(destination, "w", encoding="utf-8") as out:
        # ElementTree drops comments when it parses.
        out.write(ET.tostring(root, encoding="unicode") + "\n")


def main(argv):
    if len(argv) != 3:
        sys.exit(__doc__)
    src, out = os.path.abspath(argv[1]), os.path.abspath(argv[2])
    with tempfile.TemporaryDirectory() as work:
        # The text uses only the fonts shipped in assets/fonts, as in rasterize.sh.
        fonts = os.path.abspath(os.path.join(src, "..", "fonts"))
        with open(os.path.join(work, "fonts.conf"), "w") as conf:
            conf.write('<?xml version="1.0"?>\n<fontconfig><dir>%s</dir><cachedir>%s</cachedir></fontconfig>\n'
                       % (fonts, os.path.join(work, "fontcache")))
        os.environ["FONTCONFIG_FILE"] = os.path.join(work, "fonts.conf")
        sharks = os.path.join(work, "shark")
        subprocess.run([sys.executable, os.path.join(HERE, "build_sharks.py"), os.path.join(src, "shark"),
                        os.path.join(src, "shark_parts.json"), sharks], check=True)
        count = 0
        for folder, dirs, files in os.walk(src):
            dirs.sort()
            rel = os.path.relpath(folder, src)
            if rel.split(os.sep)[0] in ("shark", "app") or "common" in rel.split(os.sep):
                continue
            for name in sorted(files):
                if name.endswith(".svg"):
                    make_whole(os.path.join(folder, name), os.path.normpath(os.path.join(out, rel, name)), work)
                    count += 1
        for folder, dirs, files in os.walk(sharks):
            dirs.sort()
            rel = os.path.relpath(folder, sharks)
            for name in sorted(files):
                make_whole(os.path.join(folder, name), os.path.normpath(os.path.join(out, "shark", rel, name)), work)
                count += 1
        with open(os.path.join(src, "shark_parts.json"), encoding="utf-8") as handle:
            manifest = json.load(handle)
        manifest["scale"] = 1.0
        with open(os.path.join(out, "shark", "shark_parts.json"), "w", encoding="utf-8") as handle:
            json.dump(manifest, handle, indent=1, sort_keys=True)
            handle.write("\n")
    print("made %d whole SVGs in %s" % (count, out))


if __name__ == "__main__":
    main(sys.argv)
