#!/usr/bin/env python3
"""Fe Kα of NIST K412 glass relative to the pure Fe standard, measured and
modelled, and the 3d L lines against Kα, on the shared SEM spectra (20 kV,
take-off 35°, SDD).

Net areas the same way from measurement and model: a linear least squares
fit of Gaussians fixed at the lines' energies (FWHM 130 eV at Mn Kα, Fano
broadened; the same in both) and a straight background over a window; the
model is the spectrum command's total on the file's channels. Measured areas
are per unit of dose (#PROBECUR nA × #LIVETIME s).

usage: sem_fluorescence_check.py BRINDAVEL_LINES SPECTRA_DIR [SPECTRUM_OPTION...]
(the README's rows add --window polymer --crystal sdd: the files' SDUTW
detector as the polymer preset)
"""
import math
import re
import subprocess
import sys

import xrf_tube_check as fit

K412 = (["O", "Mg", "Al", "Si", "Ca", "Fe"], [0.4276, 0.1166, 0.0491, 0.2120, 0.1090, 0.0777])


def read(path):
    text = open(path, encoding="latin-1").read()
    key = lambda k: float(re.search(r"#" + k + r"\s*:\s*(\S+)", text).group(1))
    data = text.split("#SPECTRUM")[1].split("\n", 1)[1].split("#ENDOFDATA")[0]
    return {"offset": key("OFFSET") / 1000.0, "gain": key("XPERCHAN") / 1000.0, "fwhm": 130.0,
            "dose": key("PROBECUR") * key("LIVETIME"),
            "counts": [float(x) for x in re.findall(r"[-+\d.eE]+", data)]}


def model(tool, measured, symbols, weights, extra):
    off, g = measured["offset"], measured["gain"]
    start = off + g * math.ceil((0.1 - off) / g)
    args = [tool, "spectrum", *symbols, "--weights", *map(str, weights), "--source", "electron",
            "--excitation", "20", "--takeoff", "35", "--fwhm", "130", "--from", f"{start:.7f}",
            "--to", "10", "--step", str(g), *extra]
    out = subprocess.run(args, check=True, capture_output=True, text=True).stdout.splitlines()
    counts = [0.0] * len(measured["counts"])
    first = round((start - off) / g)
    for i, line in enumerate(out[1:]):
        counts[first + i] = float(line.split("\t")[1])
    return counts


def main():
    tool, folder, extra = sys.argv[1], sys.argv[2], sys.argv[3:]
    fe = read(f"{folder}/sem-Fe-std-20kV.msa")
    glass = read(f"{folder}/sem-K412-20kV.msa")
    fe_model = model(tool, fe, ["Fe"], [1], extra)
    glass_model = model(tool, glass, *K412, extra)
    ka = lambda s, c: fit.fit_areas(s, c, [6.400, 7.058], 5.95, 7.5)[0]
    # Fe Lα,β (0.705, 0.718 keV as one, at 0.708) beside O Kα (0.525) and
    # Fe Ll (0.615): one window 0.40–0.95 keV.
    lwin = lambda s, c: fit.fit_areas(s, c, [0.525, 0.615, 0.708], 0.40, 0.95)[2]
    k_measured = (ka(glass, glass["counts"]) / glass["dose"]) / (ka(fe, fe["counts"]) / fe["dose"])
    k_model = ka(glass, glass_model) / ka(fe, fe_model)
    print("quantity\tmeasured\tmodel\tmodel/measured")
    print(f"K412 Fe Ka / Fe std Fe Ka (per dose)\t{k_measured:.4f}\t{k_model:.4f}\t"
          f"{k_model / k_measured:.3f}")
    for name, measured, sim in (("Fe std", fe, fe_model), ("K412", glass, glass_model)):
        m = lwin(measured, measured["counts"]) / ka(measured, measured["counts"])
        s = lwin(measured, sim) / ka(measured, sim)
        print(f"{name} Fe La,b / Fe Ka\t{m:.4f}\t{s:.4f}\t{s / m:.3f}")


if __name__ == "__main__":
    main()
