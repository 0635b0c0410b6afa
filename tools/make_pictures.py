#!/usr/bin/python3
"""Draws the window icon, the small dog picture and the atom diagram into assets/.

    tools/make_pictures.py [icon|dog|atom ...]

With no argument every picture is redrawn. Standard library only, so the
pictures can be remade on a bare Debian system; PNGs are written with zlib.
"""

import math
import os
import struct
import sys
import zlib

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


# --- Main --------------------------------------------------------------------


def main(argv):
    wanted = set(argv) or {"icon", "dog", "atom"}
    if "icon" in wanted:
        make_icon_png(os.path.join(ASSETS, "icon.png"))
        make_icon_svg(os.path.join(ASSETS, "icon.svg"))
    if "dog" in wanted:
        make_dog_png(os.path.join(ASSETS, "dog.png"))
    if "atom" in wanted and "make_atom_svg" in globals():
        make_atom_svg(os.path.join(ASSETS, "atom.svg"))


if __name__ == "__main__":
    main(sys.argv[1:])
