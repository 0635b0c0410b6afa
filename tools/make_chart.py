#!/usr/bin/python3
"""Makes the fluorescence-yield table and draws the chart from it.

    tools/make_chart.py             table from the anchor rows below, then the chart
    tools/make_chart.py --chart     the chart only, from tools/fluorescence_yields.csv

The anchor rows are the yields the chart must pass through. Between them the
table uses a monotone piecewise cubic (PCHIP, Fritsch-Carlson derivatives),
so neither curve overshoots or dips between anchors, as a plain spline would
around the steep K rise. To change a curve, edit the anchors and rerun; to
hand-tune single rows, edit the CSV and rerun with --chart.

Standard library only.
"""

import csv
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
CSV_PATH = os.path.join(HERE, "fluorescence_yields.csv")
SVG_PATH = os.path.join(HERE, "..", "assets", "chart.svg")

Z_MAX = 92

# Z: (K-shell yield, L-shell yield)
ANCHORS = {
    1: (0.0, 0.0), 2: (0.0, 0.0), 3: (0.0, 0.0), 4: (0.0, 0.0), 5: (0.0, 0.0),
    6: (0.001, 0.0),
    10: (0.008, 0.0),
    12: (0.028, 0.0),
    20: (0.170, 0.0),
    30: (0.438, 0.006),
    40: (0.737, 0.020),
    50: (0.855, 0.065),
    60: (0.902, 0.140),
    70: (0.938, 0.245),
    80: (0.961, 0.350),
    90: (0.963, 0.475),
    92: (0.963, 0.500),
}


# --- Table -------------------------------------------------------------------


def pchip_slopes(xs, ys):
    """Fritsch-Carlson derivatives at the knots; the same rules as SciPy's PchipInterpolator."""
    n = len(xs)
    h = [xs[i + 1] - xs[i] for i in range(n - 1)]
    delta = [(ys[i + 1] - ys[i]) / h[i] for i in range(n - 1)]
    d = [0.0] * n
    for k in range(1, n - 1):
        if delta[k - 1] * delta[k] <= 0:
            d[k] = 0.0  # a flat run or a turn: the curve must not overshoot it
        else:
            w1, w2 = 2 * h[k] + h[k - 1], h[k] + 2 * h[k - 1]
            d[k] = (w1 + w2) / (w1 / delta[k - 1] + w2 / delta[k])

    def end(h0, h1, m0, m1):
        s = ((2 * h0 + h1) * m0 - h0 * m1) / (h0 + h1)
        if s * m0 <= 0:
            return 0.0
        if m0 * m1 <= 0 and abs(s) > abs(3 * m0):
            return 3 * m0
        return s

    d[0] = end(h[0], h[1], delta[0], delta[1])
    d[-1] = end(h[-1], h[-2], delta[-1], delta[-2])
    return d


def pchip(xs, ys, x):
    d = pchip_slopes(xs, ys)
    for i in range(len(xs) - 1):
        if xs[i] <= x <= xs[i + 1]:
            h = xs[i + 1] - xs[i]
            t = (x - xs[i]) / h
            h00 = (1 + 2 * t) * (1 - t) ** 2
            h10 = t * (1 - t) ** 2
            h01 = t * t * (3 - 2 * t)
            h11 = t * t * (t - 1)
            return h00 * ys[i] + h10 * h * d[i] + h01 * ys[i + 1] + h11 * h * d[i + 1]
    raise ValueError(f"Z = {x} lies outside the anchors")


def make_table():
    zs = sorted(ANCHORS)
    rows = []
    for z in range(1, Z_MAX + 1):
        k = pchip(zs, [ANCHORS[a][0] for a in zs], z)
        l = pchip(zs, [ANCHORS[a][1] for a in zs], z)
        rows.append((z, round(k, 3) + 0.0, round(l, 3) + 0.0))
    for z, k, l in rows:
        if z in ANCHORS:
            assert (k, l) == ANCHORS[z], f"Z = {z} misses its anchor"
    for a, b in zip(rows, rows[1:]):
        assert b[1] >= a[1] and b[2] >= a[2], f"a curve falls at Z = {b[0]}"
    return rows


def write_table(rows):
    anchors = ", ".join(str(z) for z in sorted(ANCHORS))
    with open(CSV_PATH, "w", encoding="utf-8", newline="") as f:
        f.write("# K-shell and L-shell fluorescence yields by atomic number, as drawn in assets/chart.svg.\n")
        f.write(f"# Rows at Z = {anchors} are the chart's anchor values;\n")
        f.write("# the rows between them are monotone cubic (PCHIP, Fritsch-Carlson) interpolation,\n")
        f.write("# rounded to three decimals. Made by tools/make_chart.py; edit there, not here.\n")
        f.write("Z,K,L\n")
        for z, k, l in rows:
            f.write(f"{z},{k:.3f},{l:.3f}\n")


def read_table():
    with open(CSV_PATH, encoding="utf-8") as f:
        lines = [line for line in f if not line.startswith("#")]
    return [(int(r["Z"]), float(r["K"]), float(r["L"])) for r in csv.DictReader(lines)]


# --- Chart -------------------------------------------------------------------
#
# Twips, y downwards. The chart window shows the upper-left 8295 x 8295, so
# the right-hand frame line and the end of "100" fall outside it.

CHART_W, CHART_H = 8821, 8357
TWIPS_PER_PX = 15
LEFT, RIGHT, TOP, BOTTOM = 1464, 8464, 309, 7309
PER_Z = 70
PER_YIELD = 7000
# The grid (#808080, 8 twips, every 10 in Z and 0.1 in yield) is not in the
# drawing: the chart window draws it in whole device pixels under the
# drawing, which leaves its plot transparent for it (ui/windows/chartwindow.cpp).
FRAME = 32
TICK_LONG, TICK_SHORT = 160, 80
CURVE_WIDTH = 48
K_COLOUR, L_COLOUR = "#FF0000", "#0000FF"
FONT = "Times New Roman"
TICK_SIZE = 420    # 21 pt
TITLE_SIZE = 480   # 24 pt
CURVE_LABEL_SIZE = 540  # 27 pt
CAP = 0.666        # height of the digits per em (Liberation Serif)
TICK_LABEL_GAP = 100


def x_of(z):
    return LEFT + PER_Z * z


def y_of(yield_):
    return BOTTOM - PER_YIELD * yield_


def fmt(v):
    return f"{v:.1f}".rstrip("0").rstrip(".")


def text(x, y, s, size, fill="#000000", anchor=None, italic=False, transform=None):
    attrs = [f'x="{fmt(x)}"', f'y="{fmt(y)}"', f'font-family="{FONT}"', f'font-size="{size}"']
    if italic:
        attrs.append('font-style="italic"')
    if anchor:
        attrs.append(f'text-anchor="{anchor}"')
    attrs.append(f'fill="{fill}"')
    if transform:
        attrs.append(f'transform="{transform}"')
    return f'  <text {" ".join(attrs)}>{s}</text>'


def line(x1, y1, x2, y2, colour, width):
    return (f'  <line x1="{fmt(x1)}" y1="{fmt(y1)}" x2="{fmt(x2)}" y2="{fmt(y2)}" '
            f'stroke="{colour}" stroke-width="{width}"/>')


def make_chart(rows):
    out = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        f'<svg xmlns="http://www.w3.org/2000/svg" version="1.2" baseProfile="tiny" '
        f'width="{CHART_W / TWIPS_PER_PX:.3f}px" height="{CHART_H / TWIPS_PER_PX:.3f}px" '
        f'viewBox="0 0 {CHART_W} {CHART_H}">',
        "  <title>K-shell and L-shell fluorescence yields against atomic number</title>",
    ]

    out.append(f'  <rect x="{LEFT}" y="{TOP}" width="{RIGHT - LEFT}" height="{BOTTOM - TOP}" '
               f'fill="none" stroke="#000000" stroke-width="{FRAME}"/>')
    for i in range(1, 10):
        n = TICK_LONG if i % 2 == 0 else TICK_SHORT
        x, y = x_of(10 * i), y_of(i / 10)
        out.append(line(x, BOTTOM, x, BOTTOM - n, "#000000", FRAME))
        out.append(line(x, TOP, x, TOP + n, "#000000", FRAME))
        out.append(line(LEFT, y, LEFT + n, y, "#000000", FRAME))
        out.append(line(RIGHT, y, RIGHT - n, y, "#000000", FRAME))

    # Curves over the frame: the L curve runs along the bottom edge up to Z = 20.
    for name, column, colour in (("K-shell", 1, K_COLOUR), ("L-shell", 2, L_COLOUR)):
        pts = " ".join(f"{fmt(x_of(r[0]))},{fmt(y_of(r[column]))}" for r in rows)
        out.append(f'  <polyline id="{name}" points="{pts}" fill="none" stroke="{colour}" '
                   f'stroke-width="{CURVE_WIDTH}" stroke-linejoin="round"/>')

    label_base = BOTTOM + FRAME / 2 + TICK_LABEL_GAP + CAP * TICK_SIZE
    for z in (20, 40, 60, 80, 100):
        out.append(text(x_of(z), label_base, str(z), TICK_SIZE, anchor="middle"))
    for i in (2, 4, 6, 8, 10):
        y = y_of(i / 10) + CAP * TICK_SIZE / 2
        out.append(text(LEFT - FRAME / 2 - TICK_LABEL_GAP, y, f"{i / 10:.1f}", TICK_SIZE,
                        anchor="end"))
    out.append(text(LEFT - FRAME / 2 - TICK_LABEL_GAP / 2, label_base, "0", TICK_SIZE,
                    anchor="end"))

    out.append(text(3965, 8196, "Atomic number, Z", TITLE_SIZE))
    out.append(text(0, 0, "Fluorescence yield", TITLE_SIZE, italic=True,
                    transform="translate(494 4853) rotate(-90)"))

    out.append(text(x_of(46), y_of(0.72), "K-shell", CURVE_LABEL_SIZE, fill=K_COLOUR))
    out.append(text(x_of(51), y_of(0.32), "L-shell", CURVE_LABEL_SIZE, fill=L_COLOUR))

    out += ["</svg>", ""]
    with open(SVG_PATH, "w", encoding="utf-8") as f:
        f.write("\n".join(out))


def main(argv):
    if "--chart" not in argv:
        write_table(make_table())
    make_chart(read_table())


if __name__ == "__main__":
    main(sys.argv[1:])
