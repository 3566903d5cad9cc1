#!/usr/bin/env python3
"""Fails when a shipped build links or carries something whose notice is missing.

usage: notices_cover_builds.py native NOTICES [--program BINARY ...] [--assets DIR] [--prints BINARY]
       notices_cover_builds.py web WEB_BUILD_DIR

native: every shared library each program loads (ldd), traced to its Debian package, and every
font in the assets folder, must have a notice in NOTICES (THIRD-PARTY-NOTICES); `BINARY
--licences` must print the file as it is.
web: every font in the page's data bundle (the file list in chompstop.js) and the runtime of the
compiler that built the program must have a notice in licences.html; the published build must
carry the same page and its service worker must keep it for offline play.

The libraries and fonts are found here afresh, not read from the tool that wrote the notices, so
a program or a font that the tool was not told about shows up as missing.
"""

import html
import json
import os
import re
import subprocess
import sys

FONT = re.compile(r"\.(otf|ttf|ttc|woff2?)$", re.IGNORECASE)


def packages_of(paths):
    """{path: the Debian packages that installed it}, trying its real path and its /usr-merged twin."""
    forms = {}
    for path in paths:
        its = {path, os.path.realpath(path)}
        forms[path] = its | {form[4:] if form.startswith("/usr/") else "/usr" + form for form in its}
    owned = {}
    wanted = sorted(set().union(*forms.values())) if forms else []
    if wanted:
        result = subprocess.run(["dpkg-query", "-S", *wanted], capture_output=True, text=True)
        for line in result.stdout.splitlines():
            names, separator, path = line.partition(": ")
            if separator and not line.startswith("diversion by"):
                owned.setdefault(path, set()).update(name.strip().split(":")[0] for name in names.split(","))
    return {path: set().union(*(owned.get(form, set()) for form in its)) for path, its in forms.items()}


def text_notices(path):
    """The packages and shipped files THIRD-PARTY-NOTICES has notices for."""
    packages, files = set(), set()
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith("Debian packages: "):
                packages |= set(line.split(":", 1)[1].split())
            elif line.startswith("Shipped files: "):
                files |= set(line.split(":", 1)[1].split())
    return packages, files


def page_notices(path):
    packages, files = set(), set()
    with open(path, encoding="utf-8") as f:
        page = f.read()
    for tag in re.findall(r"<section [^>]*>", page):
        attributes = dict(re.findall(r'(data-[a-z]+)="([^"]*)"', tag))
        packages |= set(html.unescape(attributes.get("data-packages", "")).split())
        files |= set(html.unescape(attributes.get("data-files", "")).split())
    return packages, files


def check_native(arguments, problems):
    notices = arguments.pop(0)
    if not os.path.isfile(notices):
        problems.append("no %s: the build did not write it" % notices)
        return
    packages, files = text_notices(notices)
    while arguments:
        option, value = arguments.pop(0), arguments.pop(0)
        if option == "--program":
            result = subprocess.run(["ldd", value], capture_output=True, text=True, check=True)
            problems.extend("%s: %s" % (value, line.strip()) for line in result.stdout.splitlines() if "not found" in line)
            libraries = re.findall(r"(/\S+) \(0x", result.stdout)
            if not libraries:
                problems.append("ldd found no libraries in %s" % value)
            found = packages_of(libraries)
            for library in libraries:
                owners = found[library]
                if not owners:
                    problems.append("%s loads %s, which no Debian package installed" % (value, library))
                elif not owners & packages:
                    problems.append("%s loads %s (%s), which has no notice" % (
                        os.path.basename(value), library, ", ".join(sorted(owners))))
        elif option == "--assets":
            fonts = [os.path.relpath(os.path.join(folder, name), value)
                     for folder, _, names in os.walk(value) for name in names if FONT.search(name)]
            if not fonts:
                problems.append("no fonts in %s" % value)
            problems.extend("the font %s has no notice" % font for font in sorted(fonts) if font not in files)
        elif option == "--prints":
            result = subprocess.run([value, "--licences"], capture_output=True, check=False)
            with open(notices, "rb") as f:
                if result.returncode != 0 or result.stdout != f.read():
                    problems.append("%s --licences did not print %s (exit %d): %s" % (
                        value, notices, result.returncode, result.stderr.decode(errors="replace").strip()))
        else:
            sys.exit(__doc__)


def check_web(build, problems):
    site, dist = os.path.join(build, "site"), os.path.join(build, "dist")
    page = os.path.join(site, "licences.html")
    if not os.path.isfile(page):
        problems.append("no %s: the build did not write it" % page)
        return
    packages, files = page_notices(page)
    with open(os.path.join(site, "chompstop.js"), encoding="utf-8") as f:
        program = f.read()
    bundled = sorted(set(re.findall(r'filename:\s*"/assets/([^"]+)"', program)) |
                     set(re.findall(r'"filename":\s*"/assets/([^"]+)"', program)))
    if not bundled:
        problems.append("found no file list of the data bundle in chompstop.js")
    fonts = [name for name in bundled if FONT.search(name)]
    if bundled and not fonts:
        problems.append("the data bundle holds no fonts: has its file list changed form?")
    problems.extend("the bundled font %s has no notice" % font for font in fonts if font not in files)

    # The program carries the runtime and system libraries of the compiler that built it.
    compiler = None
    with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8") as f:
        for line in f:
            if line.startswith("CMAKE_CXX_COMPILER:"):
                compiler = line.split("=", 1)[1].strip()
    owners = packages_of([os.path.realpath(compiler)])[os.path.realpath(compiler)] if compiler else set()
    if not owners:
        problems.append("the compiler %s is in no Debian package" % compiler)
    elif not owners & packages:
        problems.append("the runtime of %s (%s) has no notice" % (compiler, ", ".join(sorted(owners))))

    published = os.path.join(dist, "licences.html")
    with open(page, "rb") as built:
        if not os.path.isfile(published) or open(published, "rb").read() != built.read():
            problems.append("%s is not the page as built" % published)
    with open(os.path.join(dist, "sw.js"), encoding="utf-8") as f:
        worker = f.read()
    kept = re.search(r"const build = (\{.*?\});", worker)
    if not kept or "licences.html" not in json.loads(kept.group(1))["files"]:
        problems.append("the service worker does not keep licences.html for offline play")


def main(argv):
    if len(argv) < 3 or argv[1] not in ("native", "web"):
        sys.exit(__doc__)
    problems = []
    if argv[1] == "native":
        check_native(argv[2:], problems)
    else:
        check_web(argv[2], problems)
    for problem in problems:
        print("missing notice: " + problem)
    if problems:
        sys.exit(1)
    print("every library and font shipped has its notice")


if __name__ == "__main__":
    main(sys.argv)
