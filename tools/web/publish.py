#!/usr/bin/env python3
"""Give the web build's files content-hashed names, for caching them for good.

usage: publish.py BUILD_DIR DIST_DIR

BUILD_DIR holds the page as built (index.html, manifest.webmanifest, sw.js, licences.html, page.js,
page.css, offline.js, chompstop.js/.wasm/.data, the icons). DIST_DIR is made afresh with the files
that the fixed ones name, the files those name, and so on. Every file but index.html,
manifest.webmanifest, sw.js and licences.html is renamed <name>.<hash>.<extension>, the hash being
the first 16 hex digits of the SHA-256 of the file as written, and every mention of an old name in
the text files is rewritten to the new one. A file is named after the files it mentions, so a
change anywhere gives new names all the way up to the page. The files that keep their names are
the ones asked for by a fixed address (licences.html by the game, from inside its program, where
no name can be rewritten); the service revalidates them on each use.

The page's own style sheet and its first script (page.css, page.js) are small and needed before
anything is drawn, so they go into index.html itself rather than being fetched: a style sheet or
a script the page links to holds its first paint until it has arrived.

The build's version, the hash of all that and of the three fixed files, goes into index.html
(<meta name="chompstop-build">) and, with the list of the files to keep (all but the home-screen
icons; licences.html too, so that it opens offline), into sw.js, whose cache belongs to that version. The page's own scripts ship without
their whole-line comments.
"""

import hashlib
import json
import os
import re
import shutil
import sys

FIXED = ("index.html", "manifest.webmanifest", "sw.js", "licences.html")
# The scripts written for the page (web/*.js); the program's own script is left as it is.
OWN_SCRIPTS = ("page.js", "offline.js", "sw.js", "sound-maker.js")
TEXT = (".html", ".js", ".css", ".webmanifest", ".json")
SW_BUILD = "const build = { version: '', files: [] };"
NOT_KEPT = ("icon-512", "icon-maskable", "apple-touch-icon")
INDEX_BUILD = '<meta name="chompstop-build" content="">'
# What index.html links to and gets in its place.
INLINED = (('<link rel="stylesheet" href="page.css">', "page.css", "<style>\n%s</style>"),
           ('<script src="page.js"></script>', "page.js", "<script>\n%s</script>"))


def mention(name):
    return re.compile(r"(?<![\w.-])" + re.escape(name) + r"(?![\w.-])")


def rewrite(text, names):
    for old, new in names.items():
        text = mention(old).sub(new, text)
    return text


def without_comment_lines(text):
    """The page's own scripts without their whole-line comments, which only their readers need."""
    return "".join(line for line in text.splitlines(True) if not line.lstrip().startswith("//"))


def without_style_comments(text):
    """A style sheet without its comments and blank lines."""
    text = re.sub(r"/\*.*?\*/\n?", "", text, flags=re.S)
    return "".join(line for line in text.splitlines(True) if line.strip())


def inlined(index, content):
    """index.html with the files of INLINED written into it; the files themselves are then no
    longer reached from the page and are not published."""
    for link, name, element in INLINED:
        if index.count(link) != 1:
            sys.exit("publish.py: index.html needs one %s" % link)
        if name not in content:
            sys.exit("publish.py: %s, which index.html links to, is missing" % name)
        text = content[name].decode("utf-8")
        if name.endswith(".css"):
            text = without_style_comments(text)
        # A closing tag inside would end the element early.
        if "</" in text:
            sys.exit("publish.py: %s cannot be written into index.html: it holds '</'" % name)
        index = index.replace(link, element % text)
    return index


def hashed_name(name, content):
    stem, extension = os.path.splitext(name)
    return "%s.%s%s" % (stem, hashlib.sha256(content).hexdigest()[:16], extension)


def main(argv):
    if len(argv) != 3:
        sys.exit(__doc__)
    source, dist = argv[1], argv[2]
    files = sorted(f for f in os.listdir(source) if os.path.isfile(os.path.join(source, f)))
    for fixed in FIXED:
        if fixed not in files:
            sys.exit("publish.py: %s is missing from %s" % (fixed, source))
    content = {}
    for name in files:
        with open(os.path.join(source, name), "rb") as f:
            content[name] = f.read()
    is_text = {name: name.endswith(TEXT) for name in files}
    for name in files:
        if name in OWN_SCRIPTS:
            content[name] = without_comment_lines(content[name].decode("utf-8")).encode("utf-8")
    content["index.html"] = inlined(content["index.html"].decode("utf-8"), content).encode("utf-8")
    mentions = {name: {other for other in files if other != name and is_text[name] and
                       mention(other).search(content[name].decode("utf-8"))} for name in files}

    # Only what the page reaches, from its fixed names on: a file left in BUILD_DIR by an older
    # build is not published.
    reached = set(FIXED)
    frontier = list(FIXED)
    while frontier:
        for other in mentions[frontier.pop()]:
            if other not in reached:
                reached.add(other)
                frontier.append(other)
    files = [name for name in files if name in reached]

    renamed = {}
    pending = [name for name in files if name not in FIXED]
    while pending:
        ready = [name for name in pending if all(other in renamed for other in mentions[name] if other not in FIXED)]
        if not ready:
            sys.exit("publish.py: these files mention each other in a circle: %s" % ", ".join(pending))
        for name in ready:
            if is_text[name]:
                content[name] = rewrite(content[name].decode("utf-8"), renamed).encode("utf-8")
            renamed[name] = hashed_name(name, content[name])
            pending.remove(name)
    for name in FIXED:
        content[name] = rewrite(content[name].decode("utf-8"), renamed).encode("utf-8")

    digest = hashlib.sha256()
    for name in sorted(renamed.values()):
        digest.update(name.encode("utf-8") + b"\n")
    for name in FIXED:
        digest.update(content[name])
    version = digest.hexdigest()[:16]

    index = content["index.html"].decode("utf-8")
    if index.count(INDEX_BUILD) != 1:
        sys.exit("publish.py: index.html needs one %s" % INDEX_BUILD)
    content["index.html"] = index.replace(INDEX_BUILD, INDEX_BUILD.replace('""', '"%s"' % version)).encode("utf-8")
    worker = content["sw.js"].decode("utf-8")
    if worker.count(SW_BUILD) != 1:
        sys.exit("publish.py: sw.js needs one %s" % SW_BUILD)
    # The home-screen icons are read once, when the game is installed; the worker need not keep
    # them (icon-192 is also the tab's icon, so it is kept).
    kept = ["index.html", "manifest.webmanifest", "licences.html"] + sorted(
        new for old, new in renamed.items() if not old.startswith(NOT_KEPT))
    content["sw.js"] = worker.replace(SW_BUILD, "const build = %s;" % json.dumps(
        {"version": version, "files": kept}, separators=(", ", ": "))).encode("utf-8")

    published = {renamed.get(name, name): content[name] for name in files}
    # Every address the page names must be one of the files.
    for attribute in re.findall(r'(?:src|href)="([^"#?:]+)"', content["index.html"].decode("utf-8")):
        if attribute not in published:
            sys.exit("publish.py: index.html names %s, which the build does not have" % attribute)
    if os.path.isdir(dist):
        shutil.rmtree(dist)
    os.makedirs(dist)
    for name, data in published.items():
        with open(os.path.join(dist, name), "wb") as f:
            f.write(data)
    print("published build %s: %d files" % (version, len(published)))


if __name__ == "__main__":
    main(sys.argv)
