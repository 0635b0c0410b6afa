"""Brindavel from Python: characteristic X-ray lines, measured and modelled
EDS spectra, identification and absorption, over the same core as the
brindavel-lines program. Every function answers what the command of its
name prints with --format json: rows as dicts under the command's own
column names, numbers as numbers, None where a value is unknown.

    import brindavel
    s = brindavel.read("sem-K412-20kV.msa")      # s.energies, s.counts: numpy
    for row in brindavel.identify(s):
        print(row["kind"], row["element"], row["line"], row["sigma"])

Errors are exceptions with the program's own message: UsageError (its exit
status 64), DataError (1: a file or the data cannot be read), Error (any
other failure).
"""
import json
import os
import warnings

import numpy as np

from . import _brindavel

__version__ = _brindavel.version
__all__ = ["Error", "UsageError", "DataError", "Table", "Spectrum", "ModelSpectrum", "read",
           "identify", "quant", "element", "edges", "find", "overlaps", "spectrum", "absorb",
           "data_folder"]

# The element files' folder, as brindavel-lines --data takes it; None: Data in
# the working directory, else the installed ones.
data_folder = None

_PREFIX = "brindavel-lines: "
# In a build tree the build's copy of the element files lies two folders up,
# as the program's lies beside its bin/; installed, there is none there and
# the program's own search finds /usr/share/brindavel/Data.
_BUILD_DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "Data")


class Error(Exception):
    """A failure, with brindavel-lines' message (without its name)."""


class UsageError(Error, ValueError):
    """An argument the command refuses (exit status 64)."""


class DataError(Error):
    """A file, the element data or the library that cannot be read (exit status 1)."""


class Table(list):
    """The rows of a command, dicts keyed by .columns; .source says what
    produced them (program, version, data folder, the conditions)."""

    def __init__(self, document):
        super().__init__(document["rows"])
        self.columns = document["columns"]
        self.source = document["source"]
        self.document = document


def _message(err):
    lines = [line[len(_PREFIX):] if line.startswith(_PREFIX) else line
             for line in err.splitlines() if not line.startswith("usage: ")]
    return "\n".join(lines)


def _argument(value):
    """An argument as the bytes the program takes: a path (str, bytes or
    os.PathLike) as os.fsencode gives it, so that a name that is not UTF-8,
    decoded by os.fsdecode or os.listdir, reaches the file it names."""
    if isinstance(value, (str, bytes, os.PathLike)):
        return os.fsencode(value)
    return str(value).encode("utf-8")


def _run(arguments):
    prefix = ["--format", "json"]
    if data_folder is not None:
        prefix += ["--data", data_folder]
    elif not os.path.isdir("Data") and os.path.isdir(_BUILD_DATA):
        prefix += ["--data", os.path.normpath(_BUILD_DATA)]
    code, out, err = _brindavel.run([_argument(a) for a in prefix + list(arguments)])
    err = err.decode("utf-8", "backslashreplace")
    if code == 64:
        raise UsageError(_message(err))
    if code == 1:
        raise DataError(_message(err))
    if code != 0:
        raise Error(_message(err) or "exit status %d" % code)
    for line in err.splitlines():
        if line.startswith(_PREFIX + "warning: "):
            warnings.warn(line[len(_PREFIX + "warning: "):], stacklevel=3)
    return json.loads(out.decode("utf-8"))


def _options(options):
    arguments = []
    for name, value in options.items():
        if value is None or value is False:
            continue
        # from_= for --from, a word Python keeps for itself.
        flag = "--" + name.rstrip("_").replace("_", "-")
        if value is True:
            arguments.append(flag)
        elif isinstance(value, (list, tuple)):
            arguments += [flag] + list(value)
        else:
            arguments += [flag, value]
    return arguments


def _symbols(elements):
    return elements.split() if isinstance(elements, str) else [str(e) for e in elements]


class Spectrum:
    """A measured spectrum: energies (keV) and counts as numpy arrays, one a
    channel; keys, the file's own header keys as written ({"#BEAMKV -kV":
    "20"}); metadata, what the program reads in them ({"live_time_s": ...});
    the calibration applied (offset_keV, gain_keV)."""

    def __init__(self, path, d):
        self.path = path
        self.energies = d["energies"]
        self.counts = d["counts"]
        self.offset_keV = d["offset_keV"]
        self.gain_keV = d["gain_keV"]
        self.calibration = {"offset_keV": self.offset_keV, "gain_keV": self.gain_keV}
        self.title = d["title"]
        # As read's JSON: a name given more than once (and every layer and
        # warning) holds a list, in the file's order.
        document = json.loads(d["json"].decode("utf-8"))
        self.keys = document["keys"]
        self.metadata = document["metadata"]

    def __repr__(self):
        return "<brindavel.Spectrum %r, %d channels>" % (self.path, len(self.counts))


def read(path):
    """The spectrum file at path (EMSA/MAS, Bruker spx, Amptek mca, two
    columns), as brindavel-lines read reads it."""
    path = os.fspath(path)
    d = _brindavel.read(os.fsencode(path))
    if isinstance(d, str):
        raise DataError(d)
    return Spectrum(path, d)


def _path(spectrum):
    return spectrum.path if isinstance(spectrum, Spectrum) else spectrum


def identify(spectrum, **options):
    """The elements and peaks of a spectrum (a Spectrum or a path): the rows
    of brindavel-lines identify (kind, element, line, energy_keV, sigma,
    note, iupac); options as its own (sigma=8, fwhm=130, tube="Rh", ...).
    .source holds E0, excitation, FWHM, calibration and thresholds."""
    return Table(_run(["identify", _path(spectrum)] + _options(options)))


def quant(spectrum, standards=(), valences=(), **options):
    """How much of each element a spectrum (a Spectrum or a path) holds: the
    rows of brindavel-lines quant (kind, element, line, standard, k_ratio,
    ..., mass_pct, atomic_pct, note), against standards (Spectra, paths, or
    "EL=path" and "path=FORMULA" texts as --standard takes them), or
    standardless=True; valences=["Fe=3", ...] with oxygen="stoichiometry"."""
    arguments = ["quant", _path(spectrum)]
    for standard in standards:
        arguments += ["--standard", _path(standard)]
    for valence in valences:
        arguments += ["--valence", str(valence)]
    return Table(_run(arguments + _options(options)))


def element(z_or_symbol, line=None):
    """Every line and edge of one element (kind, name, iupac, energy_keV,
    relative, source); line= only the lines it names (Ka1, Kα1, K-L3, Ma)."""
    return Table(_run(["element", z_or_symbol] + _options({"line": line})))


def edges(energy, **options):
    """The absorption edges nearest an energy (keV): brindavel-lines edges."""
    return Table(_run(["edges", energy] + _options(options)))


def find(energy, **options):
    """The peaks near an energy (keV), most likely first: brindavel-lines
    find, options as its own (width=0.05, detector="ge", escapes=True)."""
    return Table(_run(["find", energy] + _options(options)))


def overlaps(elements, table="pairs", **options):
    """The overlapping pairs of a set ("S Mo Pb" or a list), or with
    table="free" each element's free line."""
    return Table(_run(["overlaps"] + _symbols(elements) + ["--table", table] +
                      _options(options)))


class ModelSpectrum:
    """A modelled spectrum: energies (keV) and total as numpy arrays,
    columns {name: array} for each element and artefact, the unit they are
    in, and the source of the answer."""

    def __init__(self, document):
        names = document["columns"]
        values = np.array([[row[n] if row[n] is not None else np.nan for n in names]
                           for row in document["rows"]], dtype=float).reshape(-1, len(names))
        self.source = document["source"]
        self.unit = self.source.get("intensity_unit")
        self.energies = values[:, 0]
        self.total = values[:, 1]
        self.columns = {n: values[:, i] for i, n in enumerate(names) if i > 0}


def spectrum(elements, **options):
    """The modelled spectrum of a set of elements, as brindavel-lines
    spectrum: source="electron", excitation=20, weights=[...], from_=0.1,
    to=20, step=0.005; live_time=60, current=1, noise=SEED give counts."""
    return ModelSpectrum(_run(["spectrum"] + _symbols(elements) + _options(options)))


def absorb(absorber, energy, **options):
    """Mass attenuation of an element, formula or compound at energy (keV):
    the row of brindavel-lines absorb (density=, thickness= in µm)."""
    return Table(_run(["absorb", absorber, "--energy", energy] + _options(options)))
