#!/usr/bin/env python3
"""The electron model against NIST's SEM spectra at 20 kV (tests/fixtures/spectra).

Lines: each standard's net area within ±1.2 FWHM of its Kα per nA·s of beam
(#PROBECUR × #LIVETIME), over pure iron's Fe Kα, model against measurement
(the method of tests/core/test_electron_measured.cpp). Continuum: counts in
bins clear of peaks over the model's total there, the model scaled by the
file's main cation Kα area. Sums (when the model draws them, as under
--like): each pile-up peak's net area over the model's sum column there, on
the same scale; SiO2 and CaF2 calibrate the SDD's pile-up inspector, the
other files are held out of it.

    tools/validate_sem.py [--tool build/bin/brindavel-lines] -- OPTIONS…

OPTIONS go to `brindavel-lines spectrum`; FILE in them is each spectrum's path
(e.g. `-- --like FILE --coat C:10`).
"""
import argparse
import math
import os
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
SPECTRA = os.path.join(HERE, "..", "tests", "fixtures", "spectra")

# Kα energy and the background windows either side (keV), as the test takes them.
PEAKS = {
    "O": (0.525, (0.40, 0.44), (0.80, 0.85)), "F": (0.677, (0.45, 0.50), (0.85, 0.90)),
    "Mg": (1.254, (1.08, 1.12), (1.94, 2.00)), "Al": (1.487, (1.08, 1.12), (1.94, 2.00)),
    "Si": (1.740, (1.08, 1.12), (1.94, 2.00)), "Ca": (3.692, (3.30, 3.50), (4.25, 4.45)),
    "Fe": (6.400, (5.70, 6.00), (7.40, 7.70)),
    # The coat's own line; CaF2's window above holds Ca Ll and Lα.
    "C": (0.277, (0.19, 0.21), (0.36, 0.40)),
}
# file, symbols, mass %, the cation that scales the continuum, continuum bins (keV)
FILES = [
    ("sem-SiO2-std-20kV.msa", "O Si", "53.2565 46.7435", "Si",
     [(0.9, 1.5), (2.2, 2.6), (2.6, 3.0), (3, 4), (4, 5), (5, 6), (6, 8), (8, 10), (10, 12)]),
    ("sem-MgO-std-20kV.msa", "O Mg", "39.6964 60.3036", "Mg",
     [(0.8, 1.1), (1.6, 2.0), (2.0, 2.4), (2.7, 3.0), (3, 4), (4, 5), (5, 6), (6, 8), (8, 10),
      (10, 12)]),
    ("sem-Al2O3-std-20kV.msa", "O Al", "47.0749 52.9251", "Al",
     [(0.8, 1.3), (1.8, 2.2), (2.2, 2.6), (3.3, 4), (4, 5), (5, 6), (6, 8), (8, 10), (10, 12)]),
    ("sem-CaF2-std-20kV.msa", "F Ca", "48.6667 51.3333", "Ca",
     [(1.0, 1.5), (1.5, 2.0), (2.0, 2.5), (2.5, 3.2), (4.3, 5), (5, 6), (6, 8), (8, 10), (10, 12)]),
    ("sem-K412-20kV.msa", "O Mg Al Si Ca Fe", "42.758 11.6567 4.9061 21.1982 10.899 7.7742", "Si",
     [(0.9, 1.1), (2.2, 2.6), (2.6, 3.0), (3.0, 3.5), (4.2, 4.5), (4.8, 5.3), (5.5, 6), (7.3, 8.5),
      (8.5, 10), (10, 12)]),
]
IRON = ("sem-Fe-std-20kV.msa", "Fe", "100")
# Pile-up sums: label, energy (keV), and background windows where the rule
# of sum_windows would fall on a line's side (CaF2's Ca Kβ at 4.01 keV).
SUMS = {
    "sem-SiO2-std-20kV.msa": [("Si+O", 2.265, None), ("Si+Si", 3.480, None)],
    "sem-CaF2-std-20kV.msa": [("Ca+F", 4.369, ((4.20, 4.24), None)), ("Ca+Ca", 7.383, None)],
    "sem-MgO-std-20kV.msa": [("Mg+O", 1.779, None), ("Mg+Mg", 2.507, None)],
    "sem-Al2O3-std-20kV.msa": [("Al+O", 2.012, None), ("Al+Al", 2.973, None)],
    "sem-Fe-std-20kV.msa": [("Fe+Fe", 12.80, None)],
}


def read(name):
    header, counts, data = {}, [], False
    with open(os.path.join(SPECTRA, name), errors="replace") as f:
        for line in f:
            line = line.strip()
            if line.startswith("#SPECTRUM"):
                data = True
            elif line.startswith("#ENDOFDATA"):
                break
            elif data:
                counts += [float(x) for x in line.replace(",", " ").split()]
            elif line.startswith("#"):
                key, _, value = line.partition(":")
                header[key.strip("#").split()[0].upper()] = value.strip()
    return header, counts, float(header["OFFSET"]) / 1000, float(header["XPERCHAN"]) / 1000


def half_window(e):  # 1.2 × the 130 eV detector's FWHM at e keV
    return 1.2e-3 * math.sqrt(130 ** 2 + 2.3548 ** 2 * 3.85 * 0.114 * (e * 1e3 - 5898.7))


def sum_windows(e, given):
    """Background windows 40–120 eV beyond the ±1.2 FWHM window, or those given."""
    h = half_window(e)
    rule = ((e - h - 0.12, e - h - 0.04), (e + h + 0.04, e + h + 0.12))
    given = given or (None, None)
    return tuple(g or r for g, r in zip(given, rule))


def net_area(name, symbol, peak=None):
    header, c, off, gain = read(name)
    e, below, above = peak or PEAKS[symbol]
    ch = lambda x: int(round((x - off) / gain))
    mean = lambda w: sum(c[ch(w[0]):ch(w[1]) + 1]) / (ch(w[1]) - ch(w[0]) + 1)
    e1, b1, e2, b2 = sum(below) / 2, mean(below), sum(above) / 2, mean(above)
    h = half_window(e)
    area = sum(c[i] - (b1 + (b2 - b1) * (off + gain * i - e1) / (e2 - e1))
               for i in range(ch(e - h), ch(e + h) + 1))
    return area, float(header["PROBECUR"]) * float(header["LIVETIME"])


def model(tool, name, symbols, weights, options, grid):
    args = [tool, "spectrum"] + symbols.split() + ["--weights"] + weights.split()
    args += [o.replace("FILE", os.path.join(SPECTRA, name)) for o in options] + grid
    out = subprocess.run(args, capture_output=True, text=True, check=True).stdout.split("\n")
    names = out[0].split("\t")
    return names, [[float(x) for x in r.split("\t")] for r in out[1:] if r]


def column(names, name):
    """The column of a symbol or "total", with or without the unit the tool appends."""
    for i, n in enumerate(names):
        if n == name or n.startswith(name + "_per_") or n.startswith(name + "_cm2_") \
                or n == name + "_counts":
            return i
    raise KeyError(name)


def area_near(names, rows, symbol):
    e = PEAKS[symbol.removesuffix("_coat")][0]
    j, step = column(names, symbol), rows[1][0] - rows[0][0]
    return sum(r[j] * step for r in rows if abs(r[0] - e) <= half_window(e))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--tool", default=os.path.join(HERE, "..", "build", "bin", "brindavel-lines"))
    parser.add_argument("--digits", type=int, default=2, help="decimals of the continuum ratios")
    parser.add_argument("options", nargs="*")
    a = parser.parse_args()
    lines_grid = ["--from", "0.1", "--to", "8", "--step", "0.005"]
    names, rows = model(a.tool, IRON[0], IRON[1], IRON[2], a.options, lines_grid)
    iron_model = area_near(names, rows, "Fe")
    area, dose = net_area(IRON[0], "Fe")
    iron_measured = area / dose
    print("file\tline\tmodel/measured")
    for name, symbols, weights, _, _ in FILES:
        names, rows = model(a.tool, name, symbols, weights, a.options, lines_grid)
        for symbol in symbols.split():
            area, dose = net_area(name, symbol)
            ratio = (area_near(names, rows, symbol) / iron_model) / (area / dose / iron_measured)
            print(f"{name}\t{symbol} Kα\t{ratio:.3f}")
        try:
            coat = area_near(names, rows, "C_coat") if column(names, "C_coat") else 0.0
        except KeyError:
            continue
        area, dose = net_area(name, "C")
        print(f"{name}\tC Kα (coat)\t{(coat / iron_model) / (area / dose / iron_measured):.3f}")
    print("\nfile\tcontinuum bins (keV): measured / model")
    sums = {}
    for name, symbols, weights, cation, bins in FILES + [(IRON[0], "Fe", "100", "Fe",
                                                          [(1, 1.5), (1.5, 2), (2, 2.5), (2.5, 3),
                                                           (3, 4), (4, 5), (5, 5.8), (7.5, 8.5),
                                                           (8.5, 10), (10, 12)])]:
        names, rows = model(a.tool, name, symbols, weights, a.options + ["--continuum"], [])
        scale = net_area(name, cation)[0] / area_near(names, rows, cation)
        _, c, off, gain = read(name)
        ch = lambda x: int(round((x - off) / gain))
        step, j = rows[1][0] - rows[0][0], column(names, "total")
        cells = []
        for lo, hi in bins:
            measured = sum(c[ch(lo):ch(hi)])
            modelled = scale * sum(r[j] * step for r in rows if lo <= r[0] < hi)
            cells.append(f"{lo:g}–{hi:g} {measured / modelled:.{a.digits}f}")
        print(f"{name}\t" + ", ".join(cells))
        if any(n == "sum" or n.startswith("sum_") for n in names):
            sums[name] = [(label, e, given, scale, names, rows) for label, e, given in
                          SUMS.get(name, [])]
    if sums:
        print("\nfile\tpile-up sum\tmeasured / model")
    for name, cases in sums.items():
        for label, e, given, scale, names, rows in cases:
            measured = net_area(name, None, (e,) + sum_windows(e, given))[0]
            j, step = column(names, "sum"), rows[1][0] - rows[0][0]
            modelled = scale * sum(r[j] * step for r in rows if abs(r[0] - e) <= half_window(e))
            ratio = f"{measured / modelled:.2f}" if modelled > 0 else "no sum drawn"
            print(f"{name}\t{label} {e:g} keV\t{ratio}")


if __name__ == "__main__":
    main()
