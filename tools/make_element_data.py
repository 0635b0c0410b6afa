#!/usr/bin/python3
"""Writes the 92 element data files (01-H.dat ... 92-U.dat) from xraylib.

Each file holds the 34 fields the program reads, on one line:
comma-separated, field 2 (the Japanese element name) in double quotes,
numbers with a period, CR LF at the end, encoded in CP932.  data/README.md
says what every field is and where its numbers come from.

Run with Debian's interpreter, which is where python3-xraylib installs:

    /usr/bin/python3 tools/make_element_data.py            # writes data/
    /usr/bin/python3 tools/make_element_data.py --out DIR  # writes DIR/

The output is byte-for-byte reproducible: every number goes through
Decimal(repr(x)) (Python's shortest round-trip text of the double, the same
on every platform) and is rounded half-up to a fixed number of decimals or
significant digits; trailing zeros after the point are dropped.
"""

import argparse
import sys
from decimal import ROUND_HALF_UP, Decimal
from pathlib import Path

import xraylib as xrl

EXPECTED_XRAYLIB = "4.0.0"
Z_MAX = 92

# Excitation energy of fields 18-32, as a multiple of the K-edge energy.
K_EXCITATION = 1.01
# Energy "just above the L1 edge" at which the L-subshell photoionisation
# fractions of field 34 are taken, as a multiple of the L1-edge energy.
L1_EXCITATION = 1.01

# Modern standard Japanese element names, Z = 1 ... 92.
NAMES_JA = (
    "水素", "ヘリウム", "リチウム", "ベリリウム", "ホウ素",
    "炭素", "窒素", "酸素", "フッ素", "ネオン",
    "ナトリウム", "マグネシウム", "アルミニウム", "ケイ素", "リン",
    "硫黄", "塩素", "アルゴン", "カリウム", "カルシウム",
    "スカンジウム", "チタン", "バナジウム", "クロム", "マンガン",
    "鉄", "コバルト", "ニッケル", "銅", "亜鉛",
    "ガリウム", "ゲルマニウム", "ヒ素", "セレン", "臭素",
    "クリプトン", "ルビジウム", "ストロンチウム", "イットリウム", "ジルコニウム",
    "ニオブ", "モリブデン", "テクネチウム", "ルテニウム", "ロジウム",
    "パラジウム", "銀", "カドミウム", "インジウム", "スズ",
    "アンチモン", "テルル", "ヨウ素", "キセノン", "セシウム",
    "バリウム", "ランタン", "セリウム", "プラセオジム", "ネオジム",
    "プロメチウム", "サマリウム", "ユウロピウム", "ガドリニウム", "テルビウム",
    "ジスプロシウム", "ホルミウム", "エルビウム", "ツリウム", "イッテルビウム",
    "ルテチウム", "ハフニウム", "タンタル", "タングステン", "レニウム",
    "オスミウム", "イリジウム", "白金", "金", "水銀",
    "タリウム", "鉛", "ビスマス", "ポロニウム", "アスタチン",
    "ラドン", "フランシウム", "ラジウム", "アクチニウム", "トリウム",
    "プロトアクチニウム", "ウラン",
)
assert len(NAMES_JA) == Z_MAX

# Lines shown by the program (fields 7-30), in field order, with the xraylib
# line each stands for.  Kβ2 is K-N2 plus K-N3 and is handled on its own.
K_LINES = (  # (name, xraylib line or None for Kβ2)
    ("Ka1", xrl.KL3_LINE),
    ("Ka2", xrl.KL2_LINE),
    ("Kb1", xrl.KM3_LINE),
    ("Kb2", None),
    ("Kb3", xrl.KM2_LINE),
)
L_LINES = (
    ("La1", xrl.L3M5_LINE),
    ("La2", xrl.L3M4_LINE),
    ("Lb1", xrl.L2M4_LINE),
    ("Lb2", xrl.L3N5_LINE),
    ("Lb3", xrl.L1M3_LINE),
    ("Lb4", xrl.L1M2_LINE),
    ("Lg1", xrl.L2N4_LINE),
)


def value(function, *args):
    """The xraylib value, or None where xraylib has none (it raises
    ValueError) or gives a value that is not positive."""
    try:
        result = function(*args)
    except ValueError:
        return None
    return result if result > 0 else None


# ---------------------------------------------------------------- numbers


def _text(number: Decimal) -> str:
    """Plain decimal text of a Decimal: no exponent, trailing zeros after
    the point and a bare point dropped; 0 for zero."""
    text = format(number, "f")
    if "." in text:
        text = text.rstrip("0").rstrip(".")
    return "0" if text in ("", "-0") else text


def fixed(x, decimals: int) -> str:
    """x rounded half-up to `decimals` decimals; None gives 0."""
    if x is None:
        return "0"
    quantum = Decimal(1).scaleb(-decimals)
    return _text(Decimal(repr(x)).quantize(quantum, rounding=ROUND_HALF_UP))


def significant(x, digits: int) -> str:
    """x rounded half-up to `digits` significant digits; None gives 0."""
    if x is None:
        return "0"
    d = Decimal(repr(x))
    quantum = Decimal(1).scaleb(d.adjusted() - digits + 1)
    return _text(d.quantize(quantum, rounding=ROUND_HALF_UP))


def energy(x) -> str:  # keV, 0.1 eV
    return fixed(x, 4)


def relative(x) -> str:  # relative emission probability, 3 significant
    return significant(x, 3)


def probability(x) -> str:  # production probabilities and yields
    return fixed(x, 4)


# ---------------------------------------------------------------- physics


def edges(z):
    return tuple(
        value(xrl.EdgeEnergy, z, shell)
        for shell in (xrl.K_SHELL, xrl.L1_SHELL, xrl.L2_SHELL, xrl.L3_SHELL)
    )


def k_beta2(z):
    """(energy, rate) of Kβ2 = K-N2 + K-N3: rate-weighted mean energy and
    summed rate.  Without any rate the energy is the plain mean of the
    energies there are (the two are equal where this happens, Z = 31)."""
    parts = []
    for line in (xrl.KN2_LINE, xrl.KN3_LINE):
        e = value(xrl.LineEnergy, z, line)
        if e is not None:
            parts.append((e, value(xrl.RadRate, z, line)))
    if not parts:
        return None, None
    rates = [r for _, r in parts if r is not None]
    if not rates:
        return sum(e for e, _ in parts) / len(parts), None
    total = sum(rates)
    mean = sum(e * r for e, r in parts if r is not None) / total
    return mean, total


def k_lines(z):
    """[(energy, relative)] for Kα1, Kα2, Kβ1, Kβ2, Kβ3."""
    reference = value(xrl.RadRate, z, xrl.KL3_LINE)
    out = []
    for _, line in K_LINES:
        if line is None:
            e, rate = k_beta2(z)
        else:
            e = value(xrl.LineEnergy, z, line)
            rate = value(xrl.RadRate, z, line) if e is not None else None
        rel = None
        if rate is not None and reference is not None:
            rel = 100.0 * rate / reference
        out.append((e, rel))
    return out


def l_lines(z, e_exc):
    """[(energy, relative)] for Lα1 ... Lγ1; relatives are the cascade
    fluorescence cross sections at e_exc relative to Lα1's."""
    energies = [value(xrl.LineEnergy, z, line) for _, line in L_LINES]
    reference = value(xrl.CS_FluorLine_Kissel_Cascade, z, xrl.L3M5_LINE, e_exc)
    out = []
    for (_, line), e in zip(L_LINES, energies):
        rel = None
        if e is not None and reference is not None:
            cs = value(xrl.CS_FluorLine_Kissel_Cascade, z, line, e_exc)
            if cs is not None:
                rel = 100.0 * cs / reference
        out.append((e, rel))
    return out


def l_vacancies(z, e_exc):
    """Kissel L1, L2, L3 vacancy cross sections with the full cascade
    (K->L transfer and Coster-Kronig), cm2/g, at e_exc (0 where absent)."""
    pk = value(xrl.CS_Photo_Partial, z, xrl.K_SHELL, e_exc) or 0.0
    pl1 = value(xrl.PL1_full_cascade_kissel, z, e_exc, pk) or 0.0
    pl2 = value(xrl.PL2_full_cascade_kissel, z, e_exc, pk, pl1) or 0.0
    pl3 = value(xrl.PL3_full_cascade_kissel, z, e_exc, pk, pl1, pl2) or 0.0
    return pl1, pl2, pl3


def l_yields(z):
    return tuple(
        value(xrl.FluorYield, z, shell) or 0.0
        for shell in (xrl.L1_SHELL, xrl.L2_SHELL, xrl.L3_SHELL)
    )


def k_production(z, e_exc):
    """ω_K σ_K / τ at e_exc."""
    w_k = value(xrl.FluorYield, z, xrl.K_SHELL)
    s_k = value(xrl.CS_Photo_Partial, z, xrl.K_SHELL, e_exc)
    tau = value(xrl.CS_Photo_Total, z, e_exc)
    if w_k is None or s_k is None or tau is None:
        return None
    return w_k * s_k / tau


def l_production(z, e_exc):
    """Σ ω_Li P_Li / τ at e_exc, P_Li the full-cascade vacancy cross
    sections."""
    tau = value(xrl.CS_Photo_Total, z, e_exc)
    if tau is None:
        return None
    total = sum(w * p for w, p in zip(l_yields(z), l_vacancies(z, e_exc)))
    return total / tau if total > 0 else None


def mean_l_yield(z, e_l1):
    """Krause's mean L-shell yield ω̄_L = Σ N_i ν_i, with
    ν1 = ω1 + f12 ω2 + (f13 + f'13 + f12 f23) ω3, ν2 = ω2 + f23 ω3, ν3 = ω3
    and N_i the L-subshell photoionisation fractions at L1_EXCITATION × the
    L1 edge.  Coster-Kronig probabilities xraylib lacks count as 0."""
    if e_l1 is None:
        return None
    w1, w2, w3 = l_yields(z)
    if w1 == w2 == w3 == 0.0:
        return None

    def ck(transition):
        return value(xrl.CosKronTransProb, z, transition) or 0.0

    f12, f13, fp13, f23 = (ck(t) for t in (
        xrl.FL12_TRANS, xrl.FL13_TRANS, xrl.FLP13_TRANS, xrl.FL23_TRANS))
    nu = (
        w1 + f12 * w2 + (f13 + fp13 + f12 * f23) * w3,
        w2 + f23 * w3,
        w3,
    )
    e = L1_EXCITATION * e_l1
    sigma = [value(xrl.CS_Photo_Partial, z, shell, e) or 0.0
             for shell in (xrl.L1_SHELL, xrl.L2_SHELL, xrl.L3_SHELL)]
    total = sum(sigma)
    if total <= 0:
        return None
    return sum(s / total * n for s, n in zip(sigma, nu))


# ---------------------------------------------------------------- files


def symbol(z):
    return xrl.AtomicNumberToSymbol(z)


def file_name(z):
    return f"{z:02d}-{symbol(z)}.dat"


def fields(z):
    """The 34 field texts of element z."""
    e_k, e_l1, e_l2, e_l3 = edges(z)
    if e_k is None:
        raise SystemExit(f"xraylib has no K edge for Z = {z}")
    e_exc = K_EXCITATION * e_k

    out = [str(z), '"' + NAMES_JA[z - 1] + '"']
    out += [energy(e) for e in (e_k, e_l1, e_l2, e_l3)]
    for e, rel in k_lines(z):
        out += [energy(e), relative(rel)]
    for e, rel in l_lines(z, e_exc):
        out += [energy(e), relative(rel)]
    out += [
        probability(k_production(z, e_exc)),
        probability(l_production(z, e_exc)),
        probability(value(xrl.FluorYield, z, xrl.K_SHELL)),
        probability(mean_l_yield(z, e_l1)),
    ]
    assert len(out) == 34, (z, len(out))
    return out


def record_bytes(z):
    return (",".join(fields(z)) + "\r\n").encode("cp932")


def main(argv=None):
    default_out = Path(__file__).resolve().parent.parent / "data"
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--out", type=Path, default=default_out,
                        help="folder to write into (default: the repo's data/)")
    parser.add_argument("--any-xraylib", action="store_true",
                        help=f"run with an xraylib other than {EXPECTED_XRAYLIB}"
                             " (the output will then differ from data/)")
    args = parser.parse_args(argv)

    version = getattr(xrl, "__version__", "unknown")
    if version != EXPECTED_XRAYLIB and not args.any_xraylib:
        sys.exit(f"make_element_data: xraylib {version} found, the committed "
                 f"files come from {EXPECTED_XRAYLIB} (use --any-xraylib)")

    args.out.mkdir(parents=True, exist_ok=True)
    for z in range(1, Z_MAX + 1):
        (args.out / file_name(z)).write_bytes(record_bytes(z))
    return 0


if __name__ == "__main__":
    sys.exit(main())
