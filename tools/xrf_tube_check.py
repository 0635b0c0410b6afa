#!/usr/bin/env python3
"""The tube model against the shared micro-XRF spectra (Rh tube, 50 kV).

Net areas are taken the same way from measurement and model: a linear least
squares fit, in a window around the peaks, of Gaussians fixed at the lines'
energies with the detector's FWHM (the file's ##MNFWHM, widened as
Fano-widened, fwhm()) and a straight
background; the model is simulated on the file's channels and fitted alike.
Peak positions (Rayleigh, Compton) are centroids of the net counts over a
fixed window, less a straight background between two windows beside it,
in both.

usage: xrf_tube_check.py BRINDAVEL_LINES SPECTRA_DIR [--incidence D] [--takeoff D]
       [--optic-kev KEV] [--mono KEV]
"""
import math
import re
import subprocess
import sys

FANO = 0.114
PAIR_EV = 3.85

# Kα (Kα1/Kα2 weighted) and Kβ1,3 energies, keV (xraylib LineEnergy).
LINES = {"Ti": (4.5086, 4.9318), "Cr": (5.4110, 5.9467), "Fe": (6.4000, 7.0580),
         "Mn": (5.8951, 6.4904), "Ni": (7.4724, 8.2647)}


def read_msa(path):
    text = open(path, encoding="latin-1").read()
    key = lambda k: float(re.search(r"#" + k + r"[^:]*:\s*(\S+)", text).group(1))
    data = text.split("#SPECTRUM")[1].split("\n", 1)[1].split("#ENDOFDATA")[0]
    counts = [float(x) for x in re.findall(r"[-+\d.eE]+", data)]
    return {"offset": key("OFFSET"), "gain": key("XPERCHAN"), "live": key("LIVETIME"),
            "fwhm": key("#MNFWHM") * 1000.0, "counts": counts}


def fwhm(measured, e_kev):
    # Fano broadening from the file's FWHM at Mn Kα (5.899 keV).
    noise2 = measured["fwhm"] ** 2 - 2.3548 ** 2 * FANO * PAIR_EV * 5899.0
    return math.sqrt(max(noise2, 0.0) + 2.3548 ** 2 * FANO * PAIR_EV * e_kev * 1000.0) / 1000.0


def solve(a, b):
    n = len(b)
    m = [row[:] + [b[i]] for i, row in enumerate(a)]
    for c in range(n):
        p = max(range(c, n), key=lambda r: abs(m[r][c]))
        m[c], m[p] = m[p], m[c]
        for r in range(n):
            if r != c and m[c][c] != 0:
                f = m[r][c] / m[c][c]
                m[r] = [x - f * y for x, y in zip(m[r], m[c])]
    return [m[i][n] / m[i][i] for i in range(n)]


def fit_areas(measured, counts, centres, lo, hi):
    """Areas (counts) of Gaussians at centres over [lo, hi] keV, linear background."""
    off, g = measured["offset"], measured["gain"]
    rows, ys = [], []
    for ch in range(int((lo - off) / g), int((hi - off) / g) + 1):
        e = off + g * ch
        row = [1.0, e - lo]
        for c in centres:
            s = fwhm(measured, c) / 2.3548
            row.append(g * math.exp(-0.5 * ((e - c) / s) ** 2) / (s * math.sqrt(2 * math.pi)))
        rows.append(row)
        ys.append(counts[ch])
    n = len(rows[0])
    ata = [[sum(r[i] * r[j] for r in rows) for j in range(n)] for i in range(n)]
    aty = [sum(r[i] * y for r, y in zip(rows, ys)) for i in range(n)]
    return solve(ata, aty)[2:]


def centroid(measured, counts, lo, hi, below, above):
    """Centroid over [lo, hi] keV of the counts less a straight background
    through the means of the windows below and above."""
    off, g = measured["offset"], measured["gain"]
    ch = lambda e: int(round((e - off) / g))
    mean = lambda w: sum(counts[ch(w[0]):ch(w[1]) + 1]) / (ch(w[1]) - ch(w[0]) + 1)
    b1, b2 = mean(below), mean(above)
    e1, e2 = sum(below) / 2, sum(above) / 2
    num = den = 0.0
    for c in range(ch(lo), ch(hi) + 1):
        e = off + g * c
        y = counts[c] - (b1 + (b2 - b1) * (e - e1) / (e2 - e1))
        num += e * y
        den += y
    return num / den


def model(tool, measured, symbols, weights, incidence, takeoff, n, optic, mono):
    off, g = measured["offset"], measured["gain"]
    start = off + g * math.ceil((0.2 - off) / g)
    source = (["--source", "photon", "--excitation", str(mono)] if mono else
              ["--source", "tube", "--anode", "Rh", "--kv", "50", "--continuum"])
    args = [tool, "spectrum", *symbols, "--weights", *map(str, weights), *source,
            "--thick", "--scatter",
            "--incidence", str(incidence), "--takeoff", str(takeoff),
            "--fwhm", str(measured["fwhm"]), "--from", f"{start:.7f}", "--to", "30",
            "--step", str(g)] + (["--optic-kev", str(optic)] if optic else [])
    out = subprocess.run(args, check=True, capture_output=True, text=True).stdout.splitlines()
    counts = [0.0] * n
    first = round((start - off) / g)
    for i, line in enumerate(out[1:]):
        counts[first + i] = float(line.split("\t")[1])
    return counts


def main():
    tool, folder = sys.argv[1], sys.argv[2]
    incidence = float(sys.argv[sys.argv.index("--incidence") + 1]) if "--incidence" in sys.argv else 90
    takeoff = float(sys.argv[sys.argv.index("--takeoff") + 1]) if "--takeoff" in sys.argv else 45
    # --mono KEV: the single-energy photon model instead of the tube.
    mono = float(sys.argv[sys.argv.index("--mono") + 1]) if "--mono" in sys.argv else 0
    optic = float(sys.argv[sys.argv.index("--optic-kev") + 1]) if "--optic-kev" in sys.argv else 0
    samples = {"Ti": (["Ti"], [1]), "Cr": (["Cr"], [1]), "Fe": (["Fe"], [1]), "Ni": (["Ni"], [1]),
               # An assumed AISI 316 (the file names no composition).
               "steel": (["Fe", "Cr", "Ni", "Mo", "Mn", "Si"],
                         [0.6575, 0.17, 0.12, 0.025, 0.02, 0.0075])}
    rows = []
    for name, (symbols, weights) in samples.items():
        measured = read_msa(f"{folder}/xrf-{name}-Rh-50kV.msa")
        sim = model(tool, measured, symbols, weights, incidence, takeoff, len(measured["counts"]), optic, mono)
        # All K lines of the sample in one window: in the steel Cr Kβ lies
        # under Mn Kα, Mn Kβ under Fe Kα and Fe Kβ beside Ni Kα.
        fitted = [s for s in symbols if s in LINES]
        centres = [e for s in fitted for e in LINES[s]]
        lo, hi = min(centres) - 0.45, max(centres) + 0.45
        m = fit_areas(measured, measured["counts"], centres, lo, hi)
        s = fit_areas(measured, sim, centres, lo, hi)
        for i, el in enumerate(fitted):
            if el == "Mn":
                continue
            rows.append((name, el, m[2 * i] / measured["live"], s[2 * i], m[2 * i + 1] / m[2 * i],
                         s[2 * i + 1] / s[2 * i]))
        # Rh Kα Rayleigh (20.07–20.22 keV) and Compton; in the steel Mo Kβ
        # (19.6 keV) lies in the background windows.
        rw = (19.9, 20.45, (19.60, 19.75), (20.50, 20.60))
        cw = (18.5, 19.3, (18.20, 18.40), (19.35, 19.45))
        ray = (centroid(measured, measured["counts"], *rw), centroid(measured, sim, *rw))
        comp = (centroid(measured, measured["counts"], *cw), centroid(measured, sim, *cw))
        print(f"{name}\tRayleigh_keV\t{ray[0]:.3f}\t{ray[1]:.3f}\tCompton_keV\t{comp[0]:.3f}\t{comp[1]:.3f}")
    print("sample\tline\tmeasured_Ka_per_s\tmodel_Ka\tmeasured_KbKa\tmodel_KbKa\tKbKa_ratio")
    for r in rows:
        print(f"{r[0]}\t{r[1]}\t{r[2]:.1f}\t{r[3]:.4g}\t{r[4]:.4f}\t{r[5]:.4f}\t{r[5] / r[4]:.3f}")
    # One scale (a calibration): the mean of the two tuning metals, Fe and Ni.
    pure = {r[1]: r for r in rows if r[0] == r[1]}
    scale = sum(pure[e][2] / pure[e][3] for e in ("Fe", "Ni")) / 2
    print(f"scale (counts per s per model unit, from Fe and Ni) {scale:.4g}")
    for r in rows:
        print(f"{r[0]}\t{r[1]}\tmodel/measured Ka per s\t{scale * r[3] / r[2]:.3f}")


if __name__ == "__main__":
    main()
