#!/usr/bin/env python3
"""The notices tool (tools/licences/notices.py) on small builds made up here: it finds the packages
from the dependency files and the fonts, and refuses to write notices it cannot complete.

usage: notices_test.py SOURCE_DIR
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE = os.path.abspath(sys.argv.pop(1)) if len(sys.argv) > 1 else None
TOOL = os.path.join(SOURCE or ".", "tools", "licences", "notices.py")
sys.path.insert(0, os.path.dirname(TOOL))
import notices  # noqa: E402

# A header and a font that Debian packages install on every machine the game builds on.
HEADER = "/usr/include/stdio.h"
FONT = "/usr/share/fonts/opentype/dosis/Dosis-ExtraBold.otf"


class DependencyFiles(unittest.TestCase):
    def test_prerequisites_without_targets_escapes_or_line_breaks(self):
        cases = [
            ("a.o: a.cpp /usr/include/stdio.h\n", ["a.cpp", "/usr/include/stdio.h"]),
            ("a.o: a.cpp \\\n  ../x/b.h \\\n  /usr/c.h\n", ["a.cpp", "../x/b.h", "/usr/c.h"]),
            ("a.o: /opt/my\\ dir/d.h\n", ["/opt/my dir/d.h"]),
            # -MP adds an empty rule for every header.
            ("a.o: a.cpp b.h\nb.h:\n", ["a.cpp", "b.h"]),
            ("a.o: cost$$.h\n", ["cost$.h"]),
        ]
        for text, paths in cases:
            self.assertEqual(notices.parse_depfile(text), paths, text)


class ShippedPart(unittest.TestCase):
    COPYRIGHT = """Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: example

Files: *
Copyright: the authors
License: Expat

Files: tests/third_party/zlib/*
Copyright: others
License: Zlib

Files: tools/ports/*
 docs/*
Copyright: others
License: CC-BY-SA-3.0

Files: system/lib/libc/*
Copyright: musl
License: MIT or Expat

License: Expat
 the Expat text

License: Zlib
 the zlib text

License: CC-BY-SA-3.0
 the long text

License: MIT
 the MIT text
"""

    def test_only_what_a_build_can_carry_and_the_licences_it_names(self):
        cases = [  # (runtime, licences kept, licences gone)
            (False, ["Expat", "CC-BY-SA-3.0", "MIT"], ["Zlib"]),
            (True, ["Expat", "MIT"], ["Zlib", "CC-BY-SA-3.0"]),
        ]
        for runtime, kept, gone in cases:
            text = notices.shipped_part(self.COPYRIGHT, runtime=runtime)
            self.assertTrue(text.startswith("Format:"))
            for licence in kept:
                self.assertIn("License: %s\n " % licence, text, (runtime, licence))
            for licence in gone:
                self.assertNotIn("License: %s\n " % licence, text, (runtime, licence))
            self.assertNotIn("tests/third_party", text)

    def test_a_copyright_file_in_no_known_format_is_kept_whole(self):
        plain = "Copyright 2020 somebody\n\nSome terms.\n"
        self.assertEqual(notices.shipped_part(plain, runtime=True), plain)


class Tool(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="notices-test-")
        self.build = os.path.join(self.folder, "build")
        self.objects = os.path.join(self.build, "CMakeFiles", "program.dir")
        os.makedirs(self.objects)
        self.list_file = os.path.join(self.build, "program.objects")

    def tearDown(self):
        shutil.rmtree(self.folder)

    def object_including(self, *headers):
        obj = os.path.join(self.objects, "main.cpp.o")
        with open(obj + ".d", "w") as f:
            f.write("CMakeFiles/program.dir/main.cpp.o: ../main.cpp %s\n" % " ".join(headers))
        with open(self.list_file, "w") as f:
            f.write(obj + "\n")

    def run_tool(self, *arguments):
        output = os.path.join(self.build, "NOTICES")
        result = subprocess.run([sys.executable, TOOL, "--format", "text", "--output", output,
                                 "--licence", os.path.join(SOURCE, "LICENSE"), "--title", "Notices",
                                 "--source-dir", self.folder, "--build-dir", self.build, *arguments],
                                capture_output=True, text=True)
        text = open(output).read() if os.path.exists(output) else None
        return result, text

    def test_the_package_of_a_header_and_of_a_font_copied_under_another_name(self):
        self.object_including(HEADER, "../own.h")
        bundle = os.path.join(self.build, "assets", "fonts")
        os.makedirs(bundle)
        shutil.copy(FONT, os.path.join(bundle, "display.otf"))
        result, text = self.run_tool("--objects", "program=" + self.list_file, "--bundle", os.path.dirname(bundle))
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("Debian packages: libc6-dev", text)
        self.assertIn("Debian packages: fonts-dosis\n", text)
        self.assertIn("Shipped files: fonts/display.otf\n", text)
        self.assertIn(open("/usr/share/doc/fonts-dosis/copyright").read().strip(), text)
        self.assertIn("Permission is hereby granted", text, "the game's own licence comes first")

    def test_what_no_package_installed_stops_the_notices(self):
        # Outside the source and build folders, so not the project's own either.
        elsewhere = tempfile.mkdtemp(prefix="notices-test-elsewhere-")
        self.addCleanup(shutil.rmtree, elsewhere)
        stray = os.path.join(elsewhere, "vendored.h")
        open(stray, "w").close()
        self.object_including(HEADER, stray)
        result, text = self.run_tool("--objects", "program=" + self.list_file)
        self.assertNotEqual(result.returncode, 0)
        self.assertIn(stray, result.stderr)
        self.assertIsNone(text, "no notices are written without it")

        bundle = os.path.join(self.build, "assets")
        os.makedirs(bundle)
        with open(os.path.join(bundle, "made_up.otf"), "wb") as f:
            f.write(b"OTTO not a font any package has")
        result, text = self.run_tool("--bundle", bundle)
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("made_up.otf", result.stderr)

    def test_an_object_without_its_dependency_file(self):
        with open(self.list_file, "w") as f:
            f.write(os.path.join(self.objects, "gone.cpp.o") + "\n")
        result, _ = self.run_tool("--objects", "program=" + self.list_file)
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("gone.cpp.o.d", result.stderr)


if __name__ == "__main__":
    unittest.main()
