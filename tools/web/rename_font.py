#!/usr/bin/env python3
"""Give a cut-down font a name of its own.

usage: rename_font.py FONT.otf FAMILY

The web build ships the game's fonts cut down to the letters it draws. Their licence reserves
the original family name for the font as its makers made it, so a cut-down copy carries another
one: FAMILY in the name table and in the CFF table's names. The copyright, licence and version
entries stay as they are.
"""

import sys

from fontTools.ttLib import TTFont


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__.strip().splitlines()[2])
    path, family = sys.argv[1], sys.argv[2]
    font = TTFont(path)
    postscript = family.replace(" ", "")
    names = font["name"]
    names.names = [record for record in names.names if record.nameID not in (1, 3, 4, 6, 16, 17)]
    for name_id, text in ((1, family), (3, postscript), (4, family), (6, postscript)):
        names.setName(text, name_id, 3, 1, 0x409)
    if "CFF " in font:
        cff = font["CFF "].cff
        top = cff[cff.fontNames[0]]
        cff.fontNames = [postscript]
        top.rawDict["FullName"] = top.FullName = family
        top.rawDict["FamilyName"] = top.FamilyName = family
    font.save(path)


if __name__ == "__main__":
    main()
