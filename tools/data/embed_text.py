#!/usr/bin/env python3
"""Write a header that carries data files as string constants, in a compact form.

usage: embed_text.py TEMPLATE OUTPUT NAME=FILE...

Each @NAME@ in TEMPLATE is replaced by the contents of FILE, made smaller first without changing
what the game reads from it:
  *.json  the top level's "comment" key is dropped and the rest is written without indentation or
          spaces (the same values, in the same order);
  *.conf  comment lines (starting with #) are emptied, the others are kept as they are, so that
          every setting stays on the line it has in the file and an error the game reports names
          the file's line. The build checks these files with the game's own reader first
          (settings_check.cpp); this only shortens them.
The constants are raw string literals, so a file must not hold the literal's closing delimiter,
which is the text after the "( in front of @NAME@ in the template.
"""

import json
import re
import sys


def compact_json(text, path):
    try:
        value = json.loads(text)
    except ValueError as error:
        sys.exit(f"{path}: not valid JSON: {error}")
    if isinstance(value, dict):
        value.pop("comment", None)
    return json.dumps(value, ensure_ascii=False, separators=(",", ":"), allow_nan=False)


def compact_settings(text):
    kept = ["" if line.lstrip(" \t").startswith("#") else line for line in text.splitlines()]
    return "".join(line + "\n" for line in kept)


def main(arguments):
    if len(arguments) < 3:
        sys.exit(__doc__.strip())
    template_path, output_path, pairs = arguments[0], arguments[1], arguments[2:]
    with open(template_path, encoding="utf-8") as template_file:
        header = template_file.read()
    for pair in pairs:
        name, separator, path = pair.partition("=")
        if not separator or not name:
            sys.exit(f"not NAME=FILE: {pair}")
        placeholder = f"@{name}@"
        at = header.find(placeholder)
        if at < 0:
            sys.exit(f"{template_path}: no {placeholder}")
        with open(path, encoding="utf-8") as data_file:
            text = data_file.read()
        if path.endswith(".json"):
            text = compact_json(text, path)
        elif path.endswith(".conf"):
            text = compact_settings(text)
        else:
            sys.exit(f"{path}: neither .json nor .conf")
        # The raw literal ends at ")<delimiter>"; the file must not end it early.
        opening = re.search(r'R"([^()\\ ]*)\($', header[:at])
        if not opening:
            sys.exit(f"{template_path}: {placeholder} is not inside a raw string literal")
        if ")" + opening.group(1) + '"' in text:
            sys.exit(f"{path}: holds the raw string's end {')' + opening.group(1) + chr(34)}")
        header = header[:at] + text + header[at + len(placeholder):]
    leftover = re.search(r"@[A-Z_]+@", header)
    if leftover:
        sys.exit(f"{template_path}: nothing given for {leftover.group(0)}")
    with open(output_path, "w", encoding="utf-8") as output:
        output.write(header)


if __name__ == "__main__":
    main(sys.argv[1:])
