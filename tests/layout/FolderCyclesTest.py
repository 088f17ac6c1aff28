#!/usr/bin/env python3
"""The folder-cycle check on small trees: what it must find and what it must let pass.

FolderCyclesTest.py PATH_TO_check_folder_cycles.py
"""

import os
import subprocess
import sys
import tempfile
import unittest

CHECK = None


def run_check(files):
    """Writes {relative path: text} under a fresh folder and runs the check on it."""
    with tempfile.TemporaryDirectory() as root:
        for rel, text in files.items():
            path = os.path.join(root, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
        done = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
        return done.returncode, done.stdout


class FolderCyclesTest(unittest.TestCase):
    def test_cycles_are_found_with_the_lines_that_make_them(self):
        cases = [
            (
                "two folders",
                {"a/A.cpp": '#include "b/B.h"\n', "b/B.h": '#pragma once\n#include "a/A.h"\n', "a/A.h": ""},
                ["folder cycle: a -> b -> a", 'a/A.cpp:1: #include "b/B.h"', 'b/B.h:2: #include "a/A.h"'],
            ),
            (
                "through a third folder",
                {"a/A.h": '#include "b/B.h"\n', "b/B.h": '#include "c/C.h"\n', "c/C.h": '#include "a/A.h"\n'},
                ["folder cycle: a -> b -> c -> a", 'c/C.h:1: #include "a/A.h"'],
            ),
            (
                "from a subfolder, spaced and in angle brackets",
                {"a/sub/A.h": '  #  include <b/B.h>\n', "b/B.h": '#include "a/sub/A.h"\n'},
                ["folder cycle: a -> b -> a"],
            ),
            (
                "an include beside the file",
                {"a/A.h": '#include "B.h"\n', "a/B.h": '#include "../b/C.h"\n', "b/C.h": '#include "a/A.h"\n'},
                ["folder cycle: a -> b -> a", 'a/B.h:1: #include "../b/C.h"'],
            ),
        ]
        for name, files, expected in cases:
            with self.subTest(name):
                code, out = run_check(files)
                self.assertEqual(code, 1, out)
                for line in expected:
                    self.assertIn(line, out)

    def test_layered_trees_pass(self):
        cases = [
            ("one way only", {"a/A.h": '#include "b/B.h"\n', "b/B.h": '#include "c/C.h"\n', "c/C.h": ""}),
            ("subfolders of one folder", {"a/A.h": '#include "a/sub/S.h"\n', "a/sub/S.h": '#include "a/A.h"\n'}),
            (
                "headers outside the tree",
                {"a/A.h": '#include "com/ComPtr.h"\n#include <vector>\n', "b/B.h": '#include "a/A.h"\n'},
            ),
            ("commented out", {"a/A.h": '// #include "b/B.h"\n', "b/B.h": '#include "a/A.h"\n'}),
        ]
        for name, files in cases:
            with self.subTest(name):
                code, out = run_check(files)
                self.assertEqual(code, 0, out)
                self.assertNotIn("folder cycle:", out)


if __name__ == "__main__":
    CHECK = sys.argv.pop(1)
    unittest.main()
