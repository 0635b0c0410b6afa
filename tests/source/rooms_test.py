#!/usr/bin/env python3
"""No file of core/ or ui/ includes one of a higher room.

rooms_test.py SOURCE: the tree itself must pass scripts/check_rooms.py, and
the check must catch a reach upwards in a small tree made for it.
"""
import importlib.util
import pathlib
import sys
import tempfile
import unittest

SOURCE = pathlib.Path(sys.argv.pop(1)).resolve()
_spec = importlib.util.spec_from_file_location("check_rooms",
                                               SOURCE / "scripts" / "check_rooms.py")
check_rooms = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(check_rooms)


def tree(files):
    """A scratch tree holding these files, path to text."""
    root = tempfile.TemporaryDirectory()
    for path, text in files.items():
        target = pathlib.Path(root.name) / path
        target.parent.mkdir(parents=True, exist_ok=True)
        target.write_text(text, encoding="utf-8")
    return root


class Rooms(unittest.TestCase):
    def test_the_source_tree_keeps_to_its_rooms(self):
        self.assertEqual(check_rooms.faults(SOURCE), [])

    def test_includes_are_judged_by_room(self):
        # (including file, included file, fault expected)
        cases = [
            ("core/physics/a.h", "core/element/b.h", False),  # downwards
            ("core/physics/a.cpp", "core/physics/b.h", False),  # its own room
            ("core/element/a.h", "core/expected.h", False),  # the floor
            ("core/element/a.h", "core/physics/b.h", True),  # upwards
            ("core/spectrum/a.cpp", "core/cli/b.h", True),  # a source file too
            ("core/cli/a.cpp", "ui/style/b.h", True),  # core never uses ui
            ("ui/windows/a.h", "core/cli/b.h", False),  # ui stands on all of core
            ("ui/style/a.h", "ui/widgets/b.h", True),
            ("ui/windows/a.cpp", "ui/app/b.h", True),
            ("ui/app/a.cpp", "ui/windows/b.h", False),
            ("ui/plot/a.h", "ui/graphs/b.h", True),  # a folder that is no room
            ("ui/loose.cpp", "ui/style/b.h", True),  # a ui file outside the rooms
            ("ui/windows/awindow.cpp", "ui/windows/bwindow.h", True),  # another window
            ("ui/windows/awindow.cpp", "ui/windows/awindow.h", False),  # its own header
            ("ui/windows/awindow.cpp", "ui/windows/apanel.h", False),  # a panel
        ]
        for including, included, fault in cases:
            with self.subTest(including=including, included=included):
                with tree({including: f'#include "{included}"\n', included: ""}) as root:
                    found = check_rooms.faults(pathlib.Path(root))
                self.assertEqual(bool(found), fault, found)
                if fault:
                    self.assertTrue(found[0].startswith(including + ":1:"), found)


if __name__ == "__main__":
    unittest.main()
