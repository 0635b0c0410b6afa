#!/usr/bin/env python3
"""The tube model against the shared micro-XRF spectra (Rh tube, 50 kV).

Net areas are taken the same way from measurement and model: a least squares
fit, in a window around the peaks, of Gaussians at the lines' energies and a
straight background; the model is simulated on the file's channels and fitted
alike. The Gaussians' widths are the detector's FWHM (the file's ##MNFWHM,
Fano-widened, fwhm()) times one factor for all Kα and one for all Kβ, each
fitted too: the measured Kβ of these metals is 3-9 % wider than the
detector's resolution (its natural width and the Kβ' satellite, Hölzer et al.,
Phys. Rev. A 56 (1997) 4554), and an area under a Gaussian held at the
detector's width misses that part. --fixed-width holds both factors at 1.
Peak positions (Rayleigh, Compton) are centroids of the net counts over a
fixed window, less a straight background between two windows beside it,
in both.

usage: xrf_tube_check.py BRINDAVEL_LINES SPECTRA_DIR [--incidence D] [--takeoff D]
       [--optic-kev KEV] [--mono KEV] [--fixed-width] [--thin]

--thin models a thin sample (no absorption of beam or lines) to show what
the thick sample's absorption adds; its Kα per s mean nothing.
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


def fit_areas(measured, counts, centres, lo, hi, scales=None, residual=False, weighted=False):
    """Areas (counts) of Gaussians at centres over [lo, hi] keV, linear
    background; each Gaussian's FWHM is fwhm() times its scale (1 unless
    given). With residual, also the sum of squared residuals."""
    off, g = measured["offset"], measured["gain"]
    scales = scales or [1.0] * len(centres)
    rows, ys = [], []
    for ch in range(int((lo - off) / g), int((hi - off) / g) + 1):
        e = off + g * ch
        row = [1.0, e - lo]
        for c, k in zip(centres, scales):
            s = k * fwhm(measured, c) / 2.3548
            row.append(g * math.exp(-0.5 * ((e - c) / s) ** 2) / (s * math.sqrt(2 * math.pi)))
        rows.append(row)
        ys.append(counts[ch])
    n = len(rows[0])
    # Weighted by the counts' Poisson variance (Neyman's χ²); the model's
    # channels alike, its scale dropping out of the minimum.
    w = [1.0 / max(y, 1.0) if weighted else 1.0 for y in ys]
    ata = [[sum(wk * r[i] * r[j] for wk, r in zip(w, rows)) for j in range(n)] for i in range(n)]
    aty = [sum(wk * r[i] * y for wk, r, y in zip(w, rows, ys)) for i in range(n)]
    a = solve(ata, aty)
    if not residual:
        return a[2:]
    chi2 = sum(wk * (y - sum(ai * ri for ai, ri in zip(a, r))) ** 2
               for wk, r, y in zip(w, rows, ys))
    return a[2:], chi2


def fit_areas_free_width(measured, counts, centres, lo, hi):
    """fit_areas with one width factor for the Kα (even places in centres)
    and one for the Kβ (odd places), each the least-χ² one within 0.85-1.30
    (golden sections, by turns); also how many times lower χ² is than with
    both held at 1."""
    factors = [1.0, 1.0]
    scales = lambda f: [f[i % 2] for i in range(len(centres))]
    chi2 = lambda f: fit_areas(measured, counts, centres, lo, hi, scales(f), True, True)[1]
    golden = (math.sqrt(5) - 1) / 2
    for _ in range(3):
        for family in (0, 1):
            a, b = 0.85, 1.30
            while b - a > 1e-4:
                x1, x2 = b - golden * (b - a), a + golden * (b - a)
                f1, f2 = factors[:], factors[:]
                f1[family], f2[family] = x1, x2
                if chi2(f1) < chi2(f2):
                    b = x2
                else:
                    a = x1
            factors[family] = (a + b) / 2
    gain = chi2([1.0, 1.0]) / chi2(factors)
    return (fit_areas(measured, counts, centres, lo, hi, scales(factors), weighted=True), factors,
            gain)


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


def model(tool, measured, symbols, weights, incidence, takeoff, n, optic, mono, thin=False):
    off, g = measured["offset"], measured["gain"]
    start = off + g * math.ceil((0.2 - off) / g)
    source = (["--source", "photon", "--excitation", str(mono)] if mono else
              ["--source", "tube", "--anode", "Rh", "--kv", "50", "--continuum"])
    args = [tool, "spectrum", *symbols, "--weights", *map(str, weights), *source,
            *([] if thin else ["--thick"]), "--scatter",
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
    fixed = "--fixed-width" in sys.argv
    rows, widths = [], []
    for name, (symbols, weights) in samples.items():
        measured = read_msa(f"{folder}/xrf-{name}-Rh-50kV.msa")
        sim = model(tool, measured, symbols, weights, incidence, takeoff, len(measured["counts"]),
                    optic, mono, "--thin" in sys.argv)
        # All K lines of the sample in one window: in the steel Cr Kβ lies
        # under Mn Kα, Mn Kβ under Fe Kα and Fe Kβ beside Ni Kα.
        fitted = [s for s in symbols if s in LINES]
        centres = [e for s in fitted for e in LINES[s]]
        lo, hi = min(centres) - 0.45, max(centres) + 0.45
        if fixed:
            m, s = (fit_areas(measured, c, centres, lo, hi) for c in (measured["counts"], sim))
        else:
            (m, wm, gm), (s, ws, _) = (fit_areas_free_width(measured, c, centres, lo, hi)
                                       for c in (measured["counts"], sim))
            widths.append(f"{name}\twidth factors Ka Kb\tmeasured {wm[0]:.3f} {wm[1]:.3f}"
                          f"\tmodel {ws[0]:.3f} {ws[1]:.3f}"
                          f"\tmeasured chi2 held/fitted {gm:.1f}")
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
    for w in widths:
        print(w)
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
