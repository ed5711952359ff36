#!/usr/bin/env python3
"""The include check finds what it is for, in small trees of its own."""

import tempfile
import unittest
from pathlib import Path

import check_includes


def tree(files):
    """A runtime's sources and public headers: {path: included paths}."""
    top = Path(tempfile.mkdtemp())
    for name, included in files.items():
        path = top / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text("".join(f'#include "{i}"\n' for i in included) + "#include <cstdint>\n")
    return top / "src", top / "include"


CASES = [
    # name, files, what the check reports (empty: nothing)
    ("RoomsOneAboveAnother",
     {"src/a/a.hpp": ["b/b.hpp"], "src/b/b.hpp": [], "src/top.cpp": ["a/a.hpp", "b/b.hpp"]}, []),
    ("TwoRoomsIncludeEachOther",
     {"src/a/a.hpp": [], "src/a/a.cpp": ["b/b.hpp"], "src/b/b.hpp": ["a/a.hpp"]},
     ["folders that include each other: a/, b/"]),
    ("ThreeRoomsInARing",
     {"src/a/a.hpp": ["b/b.hpp"], "src/b/b.hpp": ["c/c.hpp"], "src/c/c.hpp": ["a/a.hpp"]},
     ["folders that include each other: a/, b/, c/", "files that include each other: a/a.hpp, b/b.hpp, c/c.hpp"]),
    ("AnOsRoomBelowItsSharedFiles",
     {"src/p/door.hpp": [], "src/p/posix/posix.cpp": ["p/door.hpp"]}, []),
    ("SharedFilesIncludingTheirOsRoom",
     {"src/p/door.hpp": ["p/wasi/stack.hpp"], "src/p/wasi/stack.hpp": [], "src/p/wasi/wasi.cpp": ["p/door.hpp"]},
     ["folders that include each other: p/, p/wasi/"]),
    ("FilesInOneFolderIncludingEachOther",
     {"src/a/one.hpp": ["a/two.hpp"], "src/a/two.hpp": ["a/one.hpp"]},
     ["files that include each other: a/one.hpp, a/two.hpp"]),
    ("AFileIncludingItselfBesideIt",
     {"src/a/one.hpp": ["one.hpp"]}, ["files that include each other: a/one.hpp"]),
    ("ThroughAPublicHeader",
     {"src/top.hpp": ["console_runtime.hpp"], "include/console_runtime.hpp": ["../src/top.hpp"]},
     ["files that include each other: <public>/console_runtime.hpp, top.hpp"]),
]


class IncludeCheck(unittest.TestCase):
    def test_cases(self):
        for name, files, expected in CASES:
            with self.subTest(name):
                self.assertEqual(check_includes.problems(*tree(files)), expected)


if __name__ == "__main__":
    unittest.main()
