"""What a screen reader finds in the windows through AT-SPI: the periodic
table's 92 cells named by their elements and numbers, the measured spectrum's plot as a
named chart, and its tables and list by their names. Run by atspi_test.sh on
an X desktop with an accessibility bus; the program's path and a spectrum
are the arguments."""
import subprocess
import sys
import time

import pyatspi

def walk(node, found):
    found.append(node)
    for i in range(min(node.childCount, 500)):
        child = node.getChildAtIndex(i)
        if child is not None:
            walk(child, found)
    return found


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and (app.name or "").lower().startswith("brindavel"):
            return app
    return None


def window(name, timeout=30.0):
    """The program's top-level window of that name, once it is there."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        app = application()
        if app is not None:
            for i in range(app.childCount):
                w = app.getChildAtIndex(i)
                if w is not None and (w.name or "") == name:
                    return w
        time.sleep(0.25)
    raise SystemExit(f"no window named {name!r} reached the accessibility bus")


def named(nodes, role, name):
    return [n for n in nodes if n.getRoleName() == role and (n.name or "") == name]


def main():
    program, spectrum = sys.argv[1], sys.argv[2]
    app = subprocess.Popen([program, spectrum])
    failures = []
    try:
        top = window("Measured spectrum")
        if top.getRoleName() != "frame":
            failures.append(f"the measured-spectrum window is a {top.getRoleName()!r}, not a frame")
        measured = walk(top, [])
        charts = [n for n in measured if n.getRoleName() == "chart"]
        if len(charts) != 1 or not charts[0].name:
            failures.append(f"the measured plot: {[(c.getRoleName(), c.name) for c in charts]}")
        for role, name in (("table", "What the file says"), ("list", "Spectra opened")):
            if not named(measured, role, name):
                failures.append(f"no {role} named {name!r} in the measured-spectrum window")
        tables = [n for n in measured if n.getRoleName() == "table"]
        failures += [f"a table without a name ({len(tables)} tables)" for t in tables if not t.name]
        button = named(measured, "push button", "Periodic table")
        if not button:
            raise SystemExit("the measured-spectrum window has no Periodic table button")
        button[0].queryAction().doAction(0)

        table = named(walk(window("Periodic table"), []), "table", "Periodic table")
        if not table:
            failures.append("no table named 'Periodic table'")
        else:
            cells = [table[0].getChildAtIndex(i) for i in range(table[0].childCount)]
            cells = [c for c in cells if c is not None and c.getRoleName() == "table cell"]
            names = [c.name or "" for c in cells]
            if len(cells) != 92:
                failures.append(f"{len(cells)} periodic-table cells, not 92")
            # Each by its element's name and atomic number ("Hydrogen, 1").
            numbers = sorted(int(n.rsplit(",", 1)[-1]) for n in names
                             if "," in n and n.rsplit(",", 1)[-1].strip().isdigit()
                             and n.rsplit(",", 1)[0].strip().isalpha())
            if numbers != list(range(1, 93)):
                failures.append(f"cells not named by element and number: {names[:5]}")
    finally:
        app.terminate()
        app.wait(timeout=10)
    for failure in failures:
        print("FAIL:", failure)
    print("checked: measured-spectrum window and periodic table")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
