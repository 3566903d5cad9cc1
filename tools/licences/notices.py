#!/usr/bin/env python3
"""Write the notices of the other projects that a build contains, found from what it contains.

usage: notices.py --format text|html --output FILE --licence LICENSE --title TITLE
                  --source-dir DIR --build-dir DIR
                  [--program NAME=BINARY ...] [--objects NAME=LIST ...] [--runtime NAME=COMPILER ...]
                  [--bundle DIR] [--font SHIPPED=SOURCE ...]

  --program NAME=BINARY   a native program: every shared library it loads (ldd)
  --objects NAME=LIST     LIST names the program's object files, one a line: every header they
                          were compiled from (the compiler's dependency files, OBJECT.d)
  --runtime NAME=COMPILER the program carries the run-time code and system libraries of the
                          compiler that built it (Emscripten's runtime, libc, libc++)
  --bundle DIR            a folder shipped with the programs: every font in it
  --font SHIPPED=SOURCE   the font at SHIPPED (relative to the bundle) was cut from SOURCE
  --licence FILE          the game's own licence, which comes first

Every file found is traced to the Debian package that installed it (dpkg-query -S) and every
package to the copyright file Debian ships with it (/usr/share/doc/PACKAGE/copyright). Packages
whose copyright files are the same appear once, together. A file below the source or the build
folder is the project's own. Any other file that no package installed stops the build: its
notice could not be found, and a build without it must not ship.

Each notice names its packages and shipped files in a form the test reads back: in the text
form the header lines "Debian packages: A B" and "Shipped files: F G" (the copyright files have
"Files:" lines of their own), in the page data-packages and data-files.
"""

import argparse
import hashlib
import html
import os
import re
import subprocess
import sys

FONT_EXTENSIONS = (".otf", ".ttf", ".ttc", ".woff", ".woff2")
# The names under which projects put their licence texts in their sources.
LICENCE_FILE = re.compile(r"^(LICENSE|LICENCE|COPYRIGHT|COPYING|NOTICE)(\.(TXT|MD|RST))?$", re.IGNORECASE)
RULE = "=" * 78


class NoticeError(Exception):
    pass


def parse_depfile(text):
    """The prerequisites of a make-style dependency file (its targets, ending in ':', left out)."""
    text = text.replace("\\\r\n", " ").replace("\\\n", " ")
    paths = []
    for token in re.findall(r"(?:\\.|[^\s\\])+", text):
        if token.endswith(":"):
            continue
        paths.append(re.sub(r"\\(.)", r"\1", token).replace("$$", "$"))
    return paths


def headers_of(list_file):
    """Every file the objects named in list_file were compiled from, as absolute real paths."""
    with open(list_file, encoding="utf-8") as f:
        objects = [line.strip() for line in f if line.strip()]
    if not objects:
        raise NoticeError("%s names no object files" % list_file)
    # The same headers come back in every object: each path is resolved once.
    joined = set()
    for obj in objects:
        depfile = obj + ".d"
        if not os.path.isfile(depfile):
            raise NoticeError("no dependency file %s: the notices are read from the compiler's .o.d files, "
                              "which CMake's Makefile generator keeps" % depfile)
        # The compiler ran in the folder of the target's CMakeLists, above CMakeFiles/.
        directory, marker, _ = obj.rpartition("/CMakeFiles/")
        if not marker:
            raise NoticeError("%s is not below a CMakeFiles folder" % obj)
        with open(depfile, encoding="utf-8", errors="surrogateescape") as f:
            joined.update(os.path.join(directory, path) for path in parse_depfile(f.read()))
    return {os.path.realpath(path) for path in joined}


def linked_libraries(binary):
    """The shared libraries the binary loads, as ldd finds them: {path: soname}."""
    result = subprocess.run(["ldd", binary], capture_output=True, text=True)
    if result.returncode != 0:
        raise NoticeError("ldd %s failed: %s" % (binary, result.stderr.strip() or result.stdout.strip()))
    libraries = {}
    for line in result.stdout.splitlines():
        line = line.strip()
        name, arrow, rest = line.partition(" => ")
        if arrow:
            if rest.startswith("not found"):
                raise NoticeError("%s links %s, which is not installed" % (binary, name))
            path = rest.split(" (")[0].strip()
            if path:
                libraries[path] = name
        elif line.startswith("/"):
            path = line.split(" (")[0].strip()
            libraries[path] = os.path.basename(path)
        # linux-vdso.so.1 and the like are the kernel's, with no file.
    return libraries


def path_forms(path):
    """The path, its real path, and their twins across the /usr merge (/lib is /usr/lib)."""
    forms = {path, os.path.realpath(path)}
    for form in list(forms):
        forms.add(form[len("/usr"):] if form.startswith("/usr/") else "/usr" + form)
    return forms


def owners(paths):
    """{path: set of packages} for every path some installed package owns."""
    forms = {path: path_forms(path) for path in paths}
    wanted = sorted(set().union(*forms.values())) if forms else []
    owned = {}
    for start in range(0, len(wanted), 1000):
        result = subprocess.run(["dpkg-query", "-S", *wanted[start:start + 1000]], capture_output=True, text=True)
        for line in result.stdout.splitlines():
            if line.startswith("diversion by"):
                continue
            packages, separator, path = line.partition(": ")
            if separator:
                owned.setdefault(path, set()).update(name.strip().split(":")[0] for name in packages.split(","))
    found = {}
    for path, its_forms in forms.items():
        packages = set().union(*(owned.get(form, set()) for form in its_forms))
        if packages:
            found[path] = packages
    return found


def package_files(package):
    result = subprocess.run(["dpkg-query", "-L", package], capture_output=True, text=True)
    if result.returncode != 0:
        raise NoticeError("dpkg-query -L %s failed: %s" % (package, result.stderr.strip()))
    return [line for line in result.stdout.splitlines() if line.startswith("/")]


def sha256(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def font_package(source):
    """The installed package with a file identical to the font at source: one of the same name
    first, then any font file of the same size (a copy shipped under a name of the game's)."""
    wanted_size = os.path.getsize(source)
    wanted = sha256(source)
    extension = os.path.splitext(source)[1]
    for pattern in (os.path.basename(source), "*" + extension):
        result = subprocess.run(["dpkg-query", "-S", pattern], capture_output=True, text=True)
        for line in result.stdout.splitlines():
            packages, separator, path = line.partition(": ")
            if (separator and path.endswith(extension) and os.path.isfile(path) and
                    os.path.getsize(path) == wanted_size and sha256(path) == wanted):
                return packages.split(",")[0].strip().split(":")[0]
    return None


class Notices:
    def __init__(self, own_tree):
        self.own_tree = own_tree
        # package -> {how it is used -> programs}, and the shipped files that come from it
        self.uses = {}
        self.files = {}
        self.runtimes = set()

    def use(self, package, how, program):
        self.uses.setdefault(package, {}).setdefault(how, set()).add(program)

    def add_program(self, name, binary):
        libraries = linked_libraries(binary)
        found = owners(libraries)
        missing = sorted(path for path in libraries if path not in found)
        if missing:
            raise NoticeError("%s links files that no Debian package installed, so their notices cannot be "
                              "found: %s" % (name, ", ".join(missing)))
        for path, packages in found.items():
            for package in packages:
                self.use(package, "links " + libraries[path], name)

    def add_objects(self, name, list_file):
        headers = [path for path in headers_of(list_file) if not self.is_own(path)]
        found = owners(headers)
        missing = sorted(path for path in headers if path not in found)
        if missing:
            raise NoticeError("%s is compiled from files that no Debian package installed, so their notices "
                              "cannot be found: %s%s" % (name, ", ".join(missing[:10]),
                                                         " and %d more" % (len(missing) - 10) if len(missing) > 10 else ""))
        for packages in found.values():
            for package in packages:
                self.use(package, "compiled in from its headers", name)

    def add_runtime(self, name, compiler):
        compiler = os.path.realpath(compiler)
        found = owners([compiler])
        if compiler not in found:
            raise NoticeError("the compiler %s is in no Debian package, so its runtime's notice cannot be found" % compiler)
        for package in found[compiler]:
            self.use(package, "its runtime and system libraries, built in", name)
            self.runtimes.add(package)

    def add_bundle(self, bundle, fonts):
        for folder, _, names in sorted(os.walk(bundle)):
            for file_name in sorted(names):
                if not file_name.lower().endswith(FONT_EXTENSIONS):
                    continue
                shipped = os.path.relpath(os.path.join(folder, file_name), bundle)
                source = fonts.get(shipped, os.path.join(folder, file_name))
                package = font_package(source)
                if not package:
                    raise NoticeError("the font %s (from %s) is identical to no font an installed Debian package has, "
                                      "so its licence cannot be found: install the package it came from "
                                      "(tools/packages)" % (shipped, source))
                self.use(package, "font " + shipped, "assets")
                self.files.setdefault(package, set()).add(shipped)

    def is_own(self, path):
        return any(path == root or path.startswith(root + os.sep) for root in self.own_tree)

    def groups(self):
        """The notices: packages with the same licence texts together, sorted by their names."""
        versions = package_versions(sorted(self.uses))
        by_text = {}
        for package in sorted(self.uses):
            texts = [copyright_file(package)]
            if package in self.runtimes:
                texts += sorted(path for path in package_files(package) if LICENCE_FILE.match(os.path.basename(path))
                                and os.path.isfile(path) and "/test" not in path)
            contents = []
            for path in texts:
                with open(path, encoding="utf-8", errors="replace") as f:
                    contents.append((path, shipped_part(f.read(), runtime=package in self.runtimes)))
            key = tuple(text for _, text in contents)
            group = by_text.setdefault(key, {"packages": [], "texts": contents, "uses": {}, "files": set()})
            group["packages"].append(package)
            for how, programs in self.uses[package].items():
                group["uses"].setdefault(how, set()).update(programs)
            group["files"].update(self.files.get(package, set()))
        groups = sorted(by_text.values(), key=lambda group: group["packages"])
        for group in groups:
            group["versions"] = ["%s %s" % (package, versions.get(package, "?")) for package in group["packages"]]
        return groups


def package_versions(packages):
    if not packages:
        return {}
    result = subprocess.run(["dpkg-query", "-W", "-f=${Package}\\t${Version}\\n", *packages], capture_output=True, text=True)
    versions = {}
    for line in result.stdout.splitlines():
        name, _, version = line.partition("\t")
        versions[name] = version
    return versions


def copyright_file(package):
    path = "/usr/share/doc/%s/copyright" % package
    if not os.path.isfile(path):
        raise NoticeError("the package %s has no %s" % (package, path))
    return path


MACHINE_READABLE = "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/"


# What of a compiler's package a program carries as its runtime: Emscripten's JavaScript library
# (src/) and its system libraries and headers (system/); the rest is the compiler itself, its
# tools, ports and documentation, none of which a build ships.
RUNTIME_PARTS = ("src/", "system/")


def shipped_part(text, runtime=False):
    """A machine-readable copyright file without what covers only what a build never carries.

    A build never carries a package's test suite, and some packages' copyright files are mostly
    about theirs (Emscripten's: the third-party projects its tests compile). Stanzas whose files all
    lie under tests/ go (for a runtime, every stanza that names nothing of the runtime's parts), and
    with them the licence texts that no remaining stanza names. Any other copyright file is kept
    whole.
    """
    if not text.startswith(MACHINE_READABLE):
        return text
    paragraphs = re.split(r"\n[ \t]*\n", text.strip("\n"))

    def field(paragraph, name):
        match = re.search(r"^%s:(.*(?:\n[ \t].*)*)" % name, paragraph, re.M)
        return match.group(1) if match else None

    kept, named = [], set()
    for paragraph in paragraphs:
        files = field(paragraph, "Files")
        if files is not None:
            patterns = files.split()
            if patterns and all(pattern.startswith("tests/") for pattern in patterns):
                continue
            if runtime and not any(pattern == "*" or pattern.startswith(RUNTIME_PARTS) for pattern in patterns):
                continue
            licence = (field(paragraph, "License") or "").split("\n")[0]
            named.update(name.strip() for name in re.split(r"\s+(?:or|and)\s+|,", licence) if name.strip())
        kept.append(paragraph)
    result = []
    for paragraph in kept:
        if field(paragraph, "Files") is None and field(paragraph, "License") is not None and \
                not paragraph.startswith("Format:"):
            name = field(paragraph, "License").split("\n")[0].strip()
            if name not in named:
                continue
        result.append(paragraph)
    return "\n\n".join(result) + "\n"


def describe_uses(uses):
    return "; ".join("%s (%s)" % (how, ", ".join(sorted(programs))) for how, programs in sorted(uses.items()))


def write_text(groups, title, licence, out):
    out.write("%s\n%s\n\n" % (title, "=" * len(title)))
    out.write("These programs contain or load the work of the projects below, each under its own terms. This\n"
              "file is written when they are built, from the Debian packages they were built with and load:\n"
              "each package's copyright file, as Debian ships it.\n\n")
    out.write("The game's own licence\n%s\n\n%s\n" % ("-" * 22, licence.rstrip("\n")))
    for group in groups:
        out.write("\n\n%s\n%s\n%s\n" % (RULE, ", ".join(group["packages"]), RULE))
        out.write("Debian packages: %s\n" % " ".join(group["packages"]))
        out.write("Versions: %s\n" % ", ".join(group["versions"]))
        if group["files"]:
            out.write("Shipped files: %s\n" % " ".join(sorted(group["files"])))
        out.write("Used: %s\n" % describe_uses(group["uses"]))
        for path, text in group["texts"]:
            out.write("\n--- %s\n\n%s\n" % (path, text.rstrip("\n")))


PAGE_STYLE = """
body { margin: 0; padding: 16px; background: #0b3d5c; color: #fdf3dc; font: 16px/1.45 system-ui, sans-serif; }
main { max-width: 56em; margin: 0 auto; }
a { color: #ffd166; }
h1 { font-size: 1.6em; margin: 0.4em 0; }
h2 { font-size: 1.15em; margin: 1.6em 0 0.3em; }
p { margin: 0.3em 0; }
pre { white-space: pre-wrap; overflow-wrap: anywhere; background: #06283d; padding: 12px; border-radius: 8px;
      font-size: 12px; line-height: 1.35; }
nav ul { padding-left: 1.2em; }
"""


def write_html(groups, title, licence, out):
    escape = html.escape
    out.write("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
              "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n")
    out.write("<title>%s</title>\n<style>%s</style>\n</head>\n<body>\n<main>\n" % (escape(title), PAGE_STYLE))
    out.write("<p><a href=\"./\">Back to the game</a></p>\n<h1>%s</h1>\n" % escape(title))
    out.write("<p>The game contains the work of the projects below, each under its own terms. This page is "
              "written when the game is built, from the Debian packages it was built with: each package's "
              "copyright file, as Debian ships it.</p>\n<nav><ul>\n<li><a href=\"#own\">The game's own licence</a></li>\n")
    for index, group in enumerate(groups):
        out.write("<li><a href=\"#notice-%d\">%s</a></li>\n" % (index, escape(", ".join(group["packages"]))))
    out.write("</ul></nav>\n<section id=\"own\">\n<h2>The game's own licence</h2>\n<pre>%s</pre>\n</section>\n"
              % escape(licence.rstrip("\n")))
    for index, group in enumerate(groups):
        out.write("<section id=\"notice-%d\" class=\"notice\" data-packages=\"%s\" data-files=\"%s\">\n"
                  % (index, escape(" ".join(group["packages"])), escape(" ".join(sorted(group["files"])))))
        out.write("<h2>%s</h2>\n<p>%s</p>\n" % (escape(", ".join(group["packages"])), escape(", ".join(group["versions"]))))
        if group["files"]:
            out.write("<p>Files: %s</p>\n" % escape(", ".join(sorted(group["files"]))))
        out.write("<p>Used: %s</p>\n" % escape(describe_uses(group["uses"])))
        for path, text in group["texts"]:
            out.write("<p>%s</p>\n<pre>%s</pre>\n" % (escape(path), escape(text.rstrip("\n"))))
        out.write("</section>\n")
    out.write("</main>\n</body>\n</html>\n")


def pairs(values, option):
    found = {}
    for value in values or []:
        name, separator, path = value.partition("=")
        if not separator or not name or not path:
            raise NoticeError("%s wants NAME=PATH, not %r" % (option, value))
        found.setdefault(name, []).append(path)
    return found


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--format", choices=("text", "html"), required=True)
    parser.add_argument("--output", required=True)
    parser.add_argument("--licence", required=True)
    parser.add_argument("--title", required=True)
    parser.add_argument("--source-dir", required=True)
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("--program", action="append")
    parser.add_argument("--objects", action="append")
    parser.add_argument("--runtime", action="append")
    parser.add_argument("--bundle")
    parser.add_argument("--font", action="append")
    arguments = parser.parse_args(argv[1:])
    try:
        notices = Notices([os.path.realpath(arguments.source_dir), os.path.realpath(arguments.build_dir)])
        for name, binaries in pairs(arguments.program, "--program").items():
            for binary in binaries:
                notices.add_program(name, binary)
        for name, lists in pairs(arguments.objects, "--objects").items():
            for list_file in lists:
                notices.add_objects(name, list_file)
        for name, compilers in pairs(arguments.runtime, "--runtime").items():
            for compiler in compilers:
                notices.add_runtime(name, compiler)
        if arguments.bundle:
            fonts = {shipped: sources[0] for shipped, sources in pairs(arguments.font, "--font").items()}
            notices.add_bundle(arguments.bundle, fonts)
        groups = notices.groups()
        with open(arguments.licence, encoding="utf-8") as f:
            licence = f.read()
    except (NoticeError, OSError) as error:
        sys.exit("notices.py: %s" % error)
    # Written whole or not at all: a build stopped halfway leaves no half a file to ship.
    partial = arguments.output + ".partial"
    with open(partial, "w", encoding="utf-8") as out:
        (write_text if arguments.format == "text" else write_html)(groups, arguments.title, licence, out)
    os.replace(partial, arguments.output)


if __name__ == "__main__":
    main(sys.argv)
