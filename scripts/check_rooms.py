#!/usr/bin/env python3
"""Checks that no file of core/ or ui/ includes one of a higher room.

core/ and ui/ are built in rooms, each using only the rooms below it; ui/
stands on all of core/, and core/ on nothing of ui/. A file may include one
of its own room, but a window not another window. A file in a folder below
a room (none today) counts as lying in no room, so a new folder is named
here before it is used.

python3 scripts/check_rooms.py [SOURCE]; exit 1 with the faults on stderr.
"""
import pathlib
import re
import sys

# Lowest first; "core" alone is the floor of files directly in core/
# (expected.h), below every room.
ROOMS = [
    "core", "core/platform", "core/element", "core/spectrum", "core/physics", "core/analysis",
    "core/output", "core/cli",
    "ui/style", "ui/widgets", "ui/plot", "ui/navigation", "ui/windows", "ui/app",
]
INCLUDE = re.compile(r'^\s*#\s*include\s+"((?:core|ui)/[^"]+)"', re.MULTILINE)


def room_of(path):
    """The room a path lies in, or None for a file outside every room."""
    folder = path.rsplit("/", 1)[0] if "/" in path else ""
    return ROOMS.index(folder) if folder in ROOMS else None


def another_window(name, target):
    """A window's file including another window's header: the windows talk
    through the navigator, so that none needs another's class (a window's
    own panels, not named ...window, are its to include)."""
    if not (name.startswith("ui/windows/") and target.startswith("ui/windows/")):
        return False
    own = pathlib.PurePosixPath(name).stem
    other = pathlib.PurePosixPath(target).stem
    return other != own and other.endswith("window")


def faults(root):
    found = []
    for top in ("core", "ui"):
        for source in sorted((root / top).rglob("*")):
            if source.suffix not in (".h", ".cpp"):
                continue
            name = source.relative_to(root).as_posix()
            own = room_of(name)
            text = source.read_text(encoding="utf-8")
            for match in INCLUDE.finditer(text):
                target = match.group(1)
                rank = room_of(target)
                line = text.count("\n", 0, match.start()) + 1
                if own is None and top == "ui":
                    found.append(f"{name}:{line}: file outside every room of ui/")
                elif rank is None:
                    found.append(f"{name}:{line}: {target} lies in no room")
                elif own is not None and rank > own:
                    found.append(f"{name}:{line}: {ROOMS[own]} includes {target}, "
                                 f"of the higher room {ROOMS[rank]}")
                elif another_window(name, target):
                    found.append(f"{name}:{line}: a window includes another window, "
                                 f"{target}; ask it through the navigator")
    return found


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parents[1])
    found = faults(root.resolve())
    for fault in found:
        print(fault, file=sys.stderr)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
