#!/usr/bin/python3
"""Draws the window icon, the small dog picture and the atom diagram into assets/.

    tools/make_pictures.py [icon|dog|atom ...]

With no argument every picture is redrawn. The icon and the dog need only the
standard library (PNGs are written with zlib); the atom diagram's labels are
drawn from Liberation Serif's outlines, so "atom" also needs python3-fonttools
and fonts-liberation. The program itself ships the finished SVG.
"""

import math
import os
import struct
import sys
import zlib

try:
    from fontTools.pens.basePen import BasePen
    from fontTools.pens.transformPen import TransformPen
    from fontTools.ttLib import TTFont
except ImportError:  # only the atom diagram needs fontTools; label_font says so
    BasePen, TTFont = object, None

ASSETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")


# --- PNG ---------------------------------------------------------------------


def write_palette_png(path, rows, palette, bit_depth, alphas=None):
    """rows: list of lists of palette indices. alphas: tRNS entries or None."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    height, width = len(rows), len(rows[0])
    per_byte = 8 // bit_depth
    raw = bytearray()
    for row in rows:
        raw.append(0)  # filter: none
        for i in range(0, width, per_byte):
            byte = 0
            for j, index in enumerate(row[i:i + per_byte]):
                byte |= index << (8 - bit_depth * (j + 1))
            raw.append(byte)
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, bit_depth, 3, 0, 0, 0))
    png += chunk(b"PLTE", b"".join(bytes(c) for c in palette))
    if alphas is not None:
        png += chunk(b"tRNS", bytes(alphas))
    # 96 dpi, so that 32 px read as 480 twips.
    png += chunk(b"pHYs", struct.pack(">IIB", 3780, 3780, 1))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def hex_rgb(text):
    return tuple(int(text[i:i + 2], 16) for i in (1, 3, 5))


# --- Window icon -------------------------------------------------------------

ICON_SIZE = 32
ICON_BLUE = "#0000FF"
ICON_RED = "#FF0000"
ICON_WHITE = "#FFFFFF"
ICON_BAR = 3.5  # width of each stroke of the X, px

# The 16-colour system palette, so the icon is a true 4-bit picture.
SYSTEM_16 = ["#000000", "#800000", "#008000", "#808000", "#000080", "#800080",
             "#008080", "#C0C0C0", "#808080", "#FF0000", "#00FF00", "#FFFF00",
             "#0000FF", "#FF00FF", "#00FFFF", "#FFFFFF"]


def icon_colour_at(x, y):
    c = ICON_SIZE / 2
    r = ICON_SIZE / 2
    dx, dy = x - c, y - c
    if dx * dx + dy * dy > r * r:
        return ICON_BLUE
    # Distance to the two diagonals through the centre.
    if min(abs(dx - dy), abs(dx + dy)) / math.sqrt(2) <= ICON_BAR / 2:
        return ICON_RED
    return ICON_WHITE


def make_icon_png(path):
    samples = 4  # per pixel side; the majority colour wins, no blending
    rows = []
    for py in range(ICON_SIZE):
        row = []
        for px in range(ICON_SIZE):
            votes = {}
            for sy in range(samples):
                for sx in range(samples):
                    colour = icon_colour_at(px + (sx + 0.5) / samples, py + (sy + 0.5) / samples)
                    votes[colour] = votes.get(colour, 0) + 1
            row.append(SYSTEM_16.index(max(votes, key=votes.get)))
        rows.append(row)
    write_palette_png(path, rows, [hex_rgb(c) for c in SYSTEM_16], 4)


def make_icon_svg(path):
    c = r = ICON_SIZE / 2
    d = ICON_BAR / 2
    t = math.sqrt(r * r - d * d)  # half length of a bar edge that ends on the rim
    bars = []
    for ux, uy in ((1, 1), (1, -1)):
        ux, uy = ux / math.sqrt(2), uy / math.sqrt(2)
        nx, ny = -uy, ux
        corners = [(c + s * t * ux + e * d * nx, c + s * t * uy + e * d * ny)
                   for s, e in ((-1, -1), (1, -1), (1, 1), (-1, 1))]
        pts = " ".join(f"{x:.3f},{y:.3f}" for x, y in corners)
        bars.append(f'  <polygon points="{pts}" fill="{ICON_RED}"/>')
    svg = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        f'<svg xmlns="http://www.w3.org/2000/svg" version="1.2" baseProfile="tiny" '
        f'width="{ICON_SIZE}" height="{ICON_SIZE}" viewBox="0 0 {ICON_SIZE} {ICON_SIZE}">',
        "  <title>Brindavel</title>",
        f'  <rect x="0" y="0" width="{ICON_SIZE}" height="{ICON_SIZE}" fill="{ICON_BLUE}"/>',
        f'  <circle cx="{c:g}" cy="{c:g}" r="{r:g}" fill="{ICON_WHITE}"/>',
        *bars,
        "</svg>",
        "",
    ]
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(svg))


# --- Small dog picture -------------------------------------------------------

DOG_COLOURS = {
    ".": None,        # transparent
    "K": "#2E1B0C",   # outline
    "B": "#A8642C",   # brown coat
    "b": "#C98A4B",   # lit brown
    "d": "#7A4520",   # brown on the far side
    "D": "#5E3414",   # ear
    "W": "#FFFFFF",   # white coat
    "w": "#CFCFCF",   # white in shade
    "E": "#000000",   # eye, nose
    "P": "#F07890",   # tongue
    "R": "#D42020",   # collar
    "Y": "#F2C230",   # tag
}

# Facing right, standing; far-side legs are darker and a row shorter.
DOG = """
................................
................................
................................
....................KKKKK.......
..................KKKBBBBKK.....
.................KDDKBbbBBBK....
................KDDDDKBbBBBBK...
................KDDDDKBBBBBBBK..
..KK............KDDDDKBBKEBBBK..
.KWWK...........KDDDDKBBEEBBWKKK
.KWBK...........KDDDDKBBBBBWWEEK
.KBBK............KDDDKBBBWWWWEEK
..KBK............KDDDKBBWWWWWWWK
..KBBK............KDKBBBWWWWWWK.
...KBK.KKKKKKKKKKKKRRRYRWKPKKK..
...KBBKBBBbbbbbbbBBRRRRRWWKK....
....KBBBBBBBBBBBBBBBBWWWWWK.....
....KBBBBBBBBBBBBBBBBWWWWWK.....
....KBBBBBBBBBBBBBBBBBWWWWK.....
....KBBBBBBBBBBBBBBBBBWWWK......
....KBBBBBWWWWWWWBBBBBBWWK......
....KBBBKKWWWWWWKKKBBBBBK.......
....KBBBKddK....KddKBBBK........
....KBBBKddK....KddKBBBK........
....KBBBKddK....KddKBBBK........
....KBBBKddK....KddKBBBK........
....KWWWKwwK....KwwKWWWK........
....KWWWWKK.....KKKWWWWK........
.....KKKK..........KKKK.........
................................
................................
................................
"""


def make_dog_png(path):
    keys = list(DOG_COLOURS)
    rows = [[keys.index(ch) for ch in line] for line in DOG.strip().splitlines()]
    assert len(rows) == 32 and all(len(r) == 32 for r in rows), "the dog grid must be 32 x 32"
    palette = [hex_rgb(c) if c else (0, 0, 0) for c in DOG_COLOURS.values()]
    alphas = [0 if c is None else 255 for c in DOG_COLOURS.values()]
    # A full 256-entry palette: the picture is an 8-bit, 256-colour bitmap.
    palette += [(0, 0, 0)] * (256 - len(palette))
    alphas += [255] * (256 - len(alphas))
    write_palette_png(path, rows, palette, 8, alphas)


# --- Atom diagram ------------------------------------------------------------
#
# Coordinates in twips, y downwards; angles in degrees, counter-clockwise from
# the +x axis as on paper. The main window shows only the upper-left
# 2775 x 2295 twips, so the centre sits just right of that crop: the crop
# holds the upper-left arcs, the electrons on them, the tips of the three
# inward arrows and the left part of the nucleus.

ATOM_W, ATOM_H = 5771, 4843
TWIPS_PER_PX = 15
CENTRE = (2900, 2050)
NUCLEUS_D = 744
NUCLEUS_OUTLINE = 32
SHELLS = {"K": 1416, "L": 2078, "M": 2821, "N": 3494}  # diameters
ELECTRON_D = 67
THIN = 15          # shells, arrows, waves: one pixel
HATCH = 12
HATCH_STEP = 72
RED = "#FF0000"
BLACK = "#000000"
# Labels are stored as outlines of the face "Times New Roman" resolves to, so
# drawing the diagram needs no font engines or text layout at start-up.
FONT_DIR = "/usr/share/fonts/truetype/liberation"
FONT_FILES = {False: "LiberationSerif-Regular.ttf", True: "LiberationSerif-Italic.ttf"}
LABEL_SIZE = 260     # 13 pt
NUCLEUS_SIZE = 220   # 11 pt
HEAD_LEN, HEAD_HALF = 130, 42
WAVE_AMP, WAVE_LEN = 50, 160

# Liberation Serif per 1000 em, kerned: advance, ink left, ink right, ink top
# (negative is above the baseline). Kept as measured so the layout does not move;
# the advances are checked against the font when the outlines are made.
TEXT_METRICS = {
    ("Nucleus", False): (3277, 28, 3242, -694),
    ("K", False): (722, 28, 712, -655),
    ("L", False): (611, 28, 551, -655),
    ("M", False): (889, 28, 860, -655),
    ("N", False): (722, 28, 700, -655),
    ("Characteristic", True): (5777, 55, 5768, -694),
    ("X-ray", True): (2277, -34, 2278, -655),
    ("Auger", True): (2444, -55, 2448, -661),
    ("electron", True): (3239, 30, 3199, -694),
    ("Photoelectron", True): (5628, -6, 5587, -694),
    ("h\u03bd", True): (944, 36, 967, -694),
}

# The red electrons by shell, as angles. The arrows start from the named ones.
K_STRUCK = 225                     # black: hit by the photon, lower left
L_FALLS, M_FALLS, N_FALLS = 102, 122, 142
N_AUGER = 7
ELECTRONS = {
    "K": [45],
    "L": [L_FALLS, 172, 238, 314, 30],
    "M": [M_FALLS, 174, 228, 282, 318, 10, 70],
    "N": [N_FALLS, 186, 232, 284, 322, N_AUGER, 60, 97],
}
FALL_TARGETS = {"L": 106, "M": 122, "N": 138}  # where each lands on K
LETTER_RAY = -26                   # the row of shell letters, below right


def shell_r(name):
    return SHELLS[name] / 2


def polar(r, angle):
    a = math.radians(angle)
    return (CENTRE[0] + r * math.cos(a), CENTRE[1] - r * math.sin(a))


def fmt(v):
    return f"{v:.1f}".rstrip("0").rstrip(".")


class Svg:
    def __init__(self):
        self.items = []

    def add(self, text):
        self.items.append("  " + text)

    def circle(self, c, r, fill="none", stroke=None, width=THIN, id=None):
        s = f' stroke="{stroke}" stroke-width="{fmt(width)}"' if stroke else ""
        i = f'id="{id}" ' if id else ""
        self.add(f'<circle {i}cx="{fmt(c[0])}" cy="{fmt(c[1])}" r="{fmt(r)}" fill="{fill}"{s}/>')

    def line(self, a, b, colour=BLACK, width=THIN):
        self.add(f'<line x1="{fmt(a[0])}" y1="{fmt(a[1])}" x2="{fmt(b[0])}" y2="{fmt(b[1])}" '
                 f'stroke="{colour}" stroke-width="{fmt(width)}"/>')

    def polyline(self, pts, colour=BLACK, width=THIN):
        p = " ".join(f"{fmt(x)},{fmt(y)}" for x, y in pts)
        self.add(f'<polyline points="{p}" fill="none" stroke="{colour}" '
                 f'stroke-width="{fmt(width)}" stroke-linejoin="round"/>')

    def polygon(self, pts, colour=BLACK):
        p = " ".join(f"{fmt(x)},{fmt(y)}" for x, y in pts)
        self.add(f'<polygon points="{p}" fill="{colour}"/>')

    def text(self, x, y, s, size, italic):
        """s as one filled outline, its baseline starting at x, y."""
        name = "label-" + s.replace("\u03bd", "nu")
        self.add(f'<g id="{name}"><path d="{text_outline(x, y, s, size, italic)}" '
                 f'fill="{BLACK}"/></g>')


_fonts = {}


def label_font(italic):
    if italic not in _fonts:
        if TTFont is None:
            sys.exit("make_pictures.py: the atom diagram needs fontTools "
                     "(Debian package python3-fonttools)")
        path = os.path.join(FONT_DIR, FONT_FILES[italic])
        if not os.path.isfile(path):
            sys.exit(f"make_pictures.py: {path} not found; the atom diagram's labels are "
                     "made from its outlines (Debian package fonts-liberation)")
        _fonts[italic] = TTFont(path)
    return _fonts[italic]


def pair_kerning(font, first, second):
    """The GPOS 'kern' adjustment between two glyphs, in font units.

    Only pair adjustments of the advance, which is all this face has; the
    text renderer (HarfBuzz) applies them the same way."""
    gpos = font["GPOS"].table
    lookups = sorted({i for rec in gpos.FeatureList.FeatureRecord if rec.FeatureTag == "kern"
                      for i in rec.Feature.LookupListIndex})
    total = 0
    for index in lookups:
        lookup = gpos.LookupList.Lookup[index]
        for sub in lookup.SubTable:
            if lookup.LookupType == 9:
                sub = sub.ExtSubTable
            if sub.LookupType != 2 or first not in sub.Coverage.glyphs:
                continue
            if sub.Format == 1:
                pairs = sub.PairSet[sub.Coverage.glyphs.index(first)].PairValueRecord
                value = next((p.Value1 for p in pairs if p.SecondGlyph == second), None)
                if value is None:
                    continue  # not this pair: the next subtable may have it
            else:
                c1 = sub.ClassDef1.classDefs.get(first, 0)
                c2 = sub.ClassDef2.classDefs.get(second, 0)
                value = sub.Class1Record[c1].Class2Record[c2].Value1
            total += getattr(value, "XAdvance", None) or 0
            break  # the first subtable that applies ends the lookup
    return total


def text_glyphs(s, italic):
    """(glyph name, pen x in font units) for each character, and the kerned advance."""
    font = label_font(italic)
    cmap, metrics = font.getBestCmap(), font["hmtx"]
    names = [cmap[ord(ch)] for ch in s]
    placed, pen = [], 0
    for i, name in enumerate(names):
        placed.append((name, pen))
        pen += metrics[name][0]
        if i + 1 < len(names):
            pen += pair_kerning(font, name, names[i + 1])
    return placed, pen


def text_outline(x, y, s, size, italic):
    font = label_font(italic)
    per_unit = size / font["head"].unitsPerEm
    placed, pen_end = text_glyphs(s, italic)
    # The layout above centres on the measured advance; the outlines must agree.
    measured = advance(s, italic, size)
    if abs(pen_end * per_unit - measured) > size / 1000:
        sys.exit(f"make_pictures.py: {s!r} is {pen_end * per_unit:.1f} twips wide in "
                 f"{FONT_FILES[italic]}, TEXT_METRICS says {measured:.1f}")
    glyphs = font.getGlyphSet()
    out = RelativePathPen(glyphs)
    for name, pen_x in placed:
        glyphs[name].draw(TransformPen(out, (per_unit, 0, 0, -per_unit,
                                             x + pen_x * per_unit, y)))
    return out.data()


def tenths(n):
    """n tenths of a twip as the shortest decimal."""
    whole, tenth = divmod(abs(n), 10)
    return ("-" if n < 0 else "") + str(whole) + (f".{tenth}" if tenth else "")


class RelativePathPen(BasePen):
    """SVG path data in relative steps between points rounded to 0.1 twip.

    Relative steps take about half the characters of absolute coordinates, and
    the parser's time goes with the characters; stepping between rounded
    points keeps the rounding from adding up along a contour."""

    def __init__(self, glyph_set):
        super().__init__(glyph_set)
        self.parts = []
        self.at = self.start = (0, 0)  # in tenths of a twip
        self.last = None

    def step(self, command, points):
        rounded = [(round(px * 10), round(py * 10)) for px, py in points]
        deltas = [(px - self.at[0], py - self.at[1]) for px, py in rounded]
        if command == "l":
            dx, dy = deltas[0]
            if (dx, dy) == (0, 0):
                return
            if dx == 0:
                command, numbers = "v", [dy]
            elif dy == 0:
                command, numbers = "h", [dx]
            else:
                numbers = [dx, dy]
        else:
            numbers = [n for d in deltas for n in d]
        text = ""
        for n in numbers:
            item = tenths(n)
            # A minus sign separates numbers by itself.
            text += item if not text or item.startswith("-") else " " + item
        # A repeated command may be left out, except after a move (which would repeat as l).
        if command != self.last or command == "m":
            text = command + text
        elif not text.startswith("-"):
            text = " " + text
        self.parts.append(text)
        self.last = command
        self.at = rounded[-1]

    def _moveTo(self, pt):
        self.step("m", [pt])
        self.start = self.at

    def _lineTo(self, pt):
        self.step("l", [pt])

    def _qCurveToOne(self, pt1, pt2):
        self.step("q", [pt1, pt2])

    def _curveToOne(self, pt1, pt2, pt3):
        self.step("c", [pt1, pt2, pt3])

    def _closePath(self):
        self.parts.append("z")
        self.last = "z"
        self.at = self.start

    def data(self):
        return "".join(self.parts)


def ink_box(s, italic, size, x, y):
    """The ink rectangle (left, top, right, bottom) of s set at baseline x, y."""
    _, left, right, top = TEXT_METRICS[(s, italic)]
    k = size / 1000
    return (x + left * k, y + top * k, x + right * k, y)


def advance(s, italic, size):
    return TEXT_METRICS[(s, italic)][0] * size / 1000


def unit(a, b):
    dx, dy = b[0] - a[0], b[1] - a[1]
    n = math.hypot(dx, dy)
    return dx / n, dy / n


def arrowhead(svg, tip, direction):
    ux, uy = direction
    base = (tip[0] - ux * HEAD_LEN, tip[1] - uy * HEAD_LEN)
    svg.polygon([tip, (base[0] - uy * HEAD_HALF, base[1] + ux * HEAD_HALF),
                 (base[0] + uy * HEAD_HALF, base[1] - ux * HEAD_HALF)])


def straight_arrow(svg, start, tip):
    u = unit(start, tip)
    # The shaft stops inside the head so its square end does not poke out.
    end = (tip[0] - u[0] * HEAD_LEN * 0.6, tip[1] - u[1] * HEAD_LEN * 0.6)
    svg.line(start, end)
    arrowhead(svg, tip, u)
    return [start, tip]


def wavy_arrow(svg, start, tip):
    """A sine wave from start that runs straight for its last stretch into the head."""
    u = unit(start, tip)
    n = (-u[1], u[0])
    length = math.hypot(tip[0] - start[0], tip[1] - start[1])
    wave_end = length - HEAD_LEN - WAVE_LEN / 2
    waves = max(1, round(wave_end / WAVE_LEN))
    step = wave_end / waves  # whole waves, so the wave meets the axis at both ends
    pts = []
    samples = waves * 16
    for i in range(samples + 1):
        t = i * wave_end / samples
        off = WAVE_AMP * math.sin(2 * math.pi * t / step)
        pts.append((start[0] + u[0] * t + n[0] * off, start[1] + u[1] * t + n[1] * off))
    shaft_end = length - HEAD_LEN * 0.6
    pts.append((start[0] + u[0] * shaft_end, start[1] + u[1] * shaft_end))
    svg.polyline(pts)
    arrowhead(svg, tip, u)
    return pts + [tip]


def hatch_segments(c, r, step):
    """Diagonal hatching (rising to the right) clipped to a circle by computation."""
    segs = []
    # Each line lies at distance d from the centre along the normal (1, 1);
    # its chord half length follows from d.
    h = math.sqrt(0.5)
    n = int(r // step)
    for i in range(-n, n + 1):
        d = i * step
        half = math.sqrt(r * r - d * d)
        if half < HATCH:
            continue
        fx, fy = c[0] + d * h, c[1] + d * h
        segs.append(((fx - h * half, fy + h * half), (fx + h * half, fy - h * half)))
    return segs


def cut_band(a, b, band):
    """The parts of segment a-b outside the horizontal band (top, bottom)."""
    top, bottom = band
    (x1, y1), (x2, y2) = sorted((a, b), key=lambda p: p[1])
    def at(y):
        t = (y - y1) / (y2 - y1)
        return (x1 + t * (x2 - x1), y)
    parts = []
    if y1 < top:
        parts.append(((x1, y1), at(min(top, y2))))
    if y2 > bottom:
        parts.append((at(max(bottom, y1)), (x2, y2)))
    return [p for p in parts if math.hypot(p[1][0] - p[0][0], p[1][1] - p[0][1]) > HATCH]


def letter_position(name):
    """Baseline start of a shell letter on LETTER_RAY, its ink just inside its circle."""
    r_out = shell_r(name)
    ux, uy = math.cos(math.radians(LETTER_RAY)), -math.sin(math.radians(LETTER_RAY))
    box = ink_box(name, False, LABEL_SIZE, 0, 0)
    w, h = box[2] - box[0], box[3] - box[1]
    lo, hi = 0.0, r_out
    for _ in range(60):  # the farthest ink corner 45 twips inside the circle
        rho = (lo + hi) / 2
        cx, cy = CENTRE[0] + rho * ux, CENTRE[1] + rho * uy
        far = max(math.hypot(cx + sx * w / 2 - CENTRE[0], cy + sy * h / 2 - CENTRE[1])
                  for sx in (-1, 1) for sy in (-1, 1))
        lo, hi = (rho, hi) if far < r_out - 45 else (lo, rho)
    cx, cy = CENTRE[0] + lo * ux, CENTRE[1] + lo * uy
    return cx - w / 2 - box[0], cy + h / 2


def make_atom_svg(path):
    svg = Svg()
    svg.add(f'<rect x="0" y="0" width="{ATOM_W}" height="{ATOM_H}" fill="#FFFFFF"/>')

    # Nucleus: hatching inside the outline, then the outline over its ends.
    outline_r = (NUCLEUS_D - NUCLEUS_OUTLINE) / 2  # middle of the outline's stroke
    # The hatching leaves a band for the label, which would not read on it.
    nx = CENTRE[0] - advance("Nucleus", False, NUCLEUS_SIZE) / 2
    ny = CENTRE[1] + 0.694 * NUCLEUS_SIZE / 2
    band = (ny - 0.694 * NUCLEUS_SIZE - 28, ny + 28)
    for a, b in hatch_segments(CENTRE, outline_r, HATCH_STEP):
        for part in cut_band(a, b, band):
            svg.line(*part, RED, HATCH)
    svg.circle(CENTRE, outline_r, stroke=RED, width=NUCLEUS_OUTLINE, id="nucleus")

    for name in SHELLS:
        svg.circle(CENTRE, shell_r(name), stroke=BLACK)

    svg.text(nx, ny, "Nucleus", NUCLEUS_SIZE, False)

    labels = []  # ink boxes, to keep electrons clear of text

    for name in SHELLS:
        x, y = letter_position(name)
        svg.text(x, y, name, LABEL_SIZE, False)
        labels.append(ink_box(name, False, LABEL_SIZE, x, y))

    paths = []  # every arrow as a polyline, for the clearance check

    er = ELECTRON_D / 2
    gap = er + 25  # arrows stop short of the dots they leave or reach

    # Photon hv from the left edge to the struck K electron.
    struck = polar(shell_r("K"), K_STRUCK)
    paths.append(wavy_arrow(svg, (0, struck[1]), (struck[0] - gap, struck[1])))
    # Below the wave: above it the label would show, cut, in the main window.
    hx, hy = 260, struck[1] + WAVE_AMP + 260
    svg.text(hx, hy, "h\u03bd", LABEL_SIZE, True)
    labels.append(ink_box("h\u03bd", True, LABEL_SIZE, hx, hy))

    # Photoelectron, driven out down and to the right, far enough for the
    # title window's "Brindavel" (its ink from y = 4575 here) to lie over it
    # and its label, well below the nucleus and the shell letters.
    photo = (3150, 4640)
    u = unit(struck, photo)
    paths.append(straight_arrow(svg, (struck[0] + u[0] * gap, struck[1] + u[1] * gap),
                                (photo[0] - u[0] * gap, photo[1] - u[1] * gap)))
    px, py = photo[0] + 110, photo[1] + 85
    svg.text(px, py, "Photoelectron", LABEL_SIZE, True)
    labels.append(ink_box("Photoelectron", True, LABEL_SIZE, px, py))

    # Outer electrons falling into the K vacancy.
    for name, angle in (("L", L_FALLS), ("M", M_FALLS), ("N", N_FALLS)):
        src = polar(shell_r(name), angle)
        dst = polar(shell_r("K") + THIN, FALL_TARGETS[name])
        u = unit(src, dst)
        paths.append(straight_arrow(svg, (src[0] + u[0] * gap, src[1] + u[1] * gap), dst))

    # Characteristic X-ray: from over the upper shells out to the right.
    xray_start, xray_tip = (3300, 950), (5600, 950)
    paths.append(wavy_arrow(svg, xray_start, xray_tip))
    mid = 4890
    for s, y in (("Characteristic", 560), ("X-ray", 830)):
        x = mid - advance(s, True, LABEL_SIZE) / 2
        svg.text(x, y, s, LABEL_SIZE, True)
        labels.append(ink_box(s, True, LABEL_SIZE, x, y))

    # Auger electron from an outer shell.
    auger_src, auger = polar(shell_r("N"), N_AUGER), (5290, 1990)
    u = unit(auger_src, auger)
    paths.append(straight_arrow(svg, (auger_src[0] + u[0] * gap, auger_src[1] + u[1] * gap),
                                (auger[0] - u[0] * gap, auger[1] - u[1] * gap)))
    for s, y in (("Auger", 2320), ("electron", 2590)):
        x = auger[0] - 40 - advance(s, True, LABEL_SIZE) / 2
        svg.text(x, y, s, LABEL_SIZE, True)
        labels.append(ink_box(s, True, LABEL_SIZE, x, y))

    # Electrons last, over the lines that cross them.
    dots = []
    for name, angles in ELECTRONS.items():
        for angle in angles:
            dots.append(polar(shell_r(name), angle))
            svg.circle(dots[-1], er, fill=RED)
    svg.circle(struck, er, fill=BLACK)
    svg.circle(photo, er, fill=RED, id="photoelectron")
    svg.circle(auger, er, fill=RED)

    check_atom_clearances(dots, paths, labels)

    head = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        f'<svg xmlns="http://www.w3.org/2000/svg" version="1.2" baseProfile="tiny" '
        f'width="{ATOM_W / TWIPS_PER_PX:.3f}px" height="{ATOM_H / TWIPS_PER_PX:.3f}px" '
        f'viewBox="0 0 {ATOM_W} {ATOM_H}">',
        "  <title>Atom: photoelectric absorption, characteristic X-ray and Auger electron</title>",
    ]
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(head + svg.items + ["</svg>", ""]))


def check_atom_clearances(dots, paths, labels):
    """Refuses a layout in which an electron sits on an arrow or a label."""
    def seg_dist(p, a, b):
        dx, dy = b[0] - a[0], b[1] - a[1]
        t = max(0, min(1, ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / (dx * dx + dy * dy)))
        return math.hypot(p[0] - a[0] - t * dx, p[1] - a[1] - t * dy)

    for d in dots:
        for path in paths:
            near = min(seg_dist(d, a, b) for a, b in zip(path, path[1:]))
            if near < 120 and not any(math.hypot(d[0] - p[0], d[1] - p[1]) < 100
                                      for p in (path[0], path[-1])):
                sys.exit(f"electron at {d[0]:.0f},{d[1]:.0f} lies {near:.0f} from an arrow")
        for l, t, r, b in labels:
            dx = max(l - d[0], 0, d[0] - r)
            dy = max(t - d[1], 0, d[1] - b)
            if math.hypot(dx, dy) < 90:
                sys.exit(f"electron at {d[0]:.0f},{d[1]:.0f} crowds a label")


# --- Main --------------------------------------------------------------------


def main(argv):
    wanted = set(argv) or {"icon", "dog", "atom"}
    if "icon" in wanted:
        make_icon_png(os.path.join(ASSETS, "icon.png"))
        make_icon_svg(os.path.join(ASSETS, "icon.svg"))
    if "dog" in wanted:
        make_dog_png(os.path.join(ASSETS, "dog.png"))
    if "atom" in wanted:
        make_atom_svg(os.path.join(ASSETS, "atom.svg"))


if __name__ == "__main__":
    main(sys.argv[1:])
