#!/usr/bin/env python3
"""brindavel-lines --format csv and json read back by Python's csv and json
modules: the same header and rows as the TSV, one row shape per table, the
unknown as empty (CSV) or null (JSON), numbers as numbers.

formats_test.py TOOL DATA SPECTRA
"""
import csv
import io
import json
import os
import shutil
import subprocess
import sys
import tempfile

TOOL, DATA, SPECTRA = sys.argv[1], sys.argv[2], sys.argv[3]
K412 = SPECTRA + "/sem-K412-20kV.msa"

# Each command's table, and the columns that must read as numbers.
TABLES = [
    (["find", "2.3078", "--width", "0.05", "--sums", "Fe O"],
     {"energy_keV", "relative", "delta_eV", "fwhm_eV", "score"}),
    (["element", "La"], {"energy_keV", "relative"}),
    (["overlaps", "S", "Mo", "Pb", "--table", "pairs"],
     {"energy_a_keV", "energy_b_keV", "delta_eV", "fwhm_eV", "share_a_pct", "share_b_pct"}),
    (["overlaps", "S", "Mo", "Pb", "--table", "free"], {"energy_keV"}),
    (["spectrum", "Fe", "Cu", "--from", "6", "--to", "9", "--step", "0.05", "--escapes"],
     {"energy_keV", "total_cm2_g_keV", "Fe_cm2_g_keV", "Cu_cm2_g_keV", "escape_cm2_g_keV"}),
    (["spectrum", "Fe", "--source", "electron", "--from", "6", "--to", "7", "--step", "0.05",
      "--live-time", "10", "--current", "0.5", "--noise", "3"],
     {"energy_keV", "total_counts", "Fe_counts"}),
    (["read", K412], {"energy_keV", "counts"}),
    (["read", K412, "--table", "keys"], set()),
    (["edges", "7.112", "--count", "3"], {"energy_keV", "delta_eV", "jump_ratio"}),
    (["absorb", "SiO2", "--energy", "1.74", "--density", "2.65", "--thickness", "10"],
     {"energy_keV", "mu_rho_cm2_g", "photo_cm2_g", "density_g_cm3", "absorption_length_um",
      "thickness_um", "transmission"}),
]

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def run(arguments):
    p = subprocess.run([TOOL, "--data", DATA] + arguments, capture_output=True,
                       env={"LC_ALL": "de_DE.UTF-8", "PATH": "/usr/bin:/bin"})
    check(p.returncode == 0, "%s: exit %d: %s" % (arguments, p.returncode, p.stderr[-300:]))
    return p.stdout.decode("utf-8")


# One token for an unknown value a format: TSV and CSV empty, JSON null.
OTHER_TOKENS = ("---", "none", "not stated")


for arguments, numbers in TABLES:
    name = " ".join(arguments)
    tsv = [line.split("\t") for line in run(arguments).split("\n")[:-1]]
    if not tsv:
        check(False, name + ": no output")
        continue
    header, rows = tsv[0], tsv[1:]
    check(rows, name + ": no rows")
    check(all(len(row) == len(header) for row in rows), name + ": TSV rows of another width")
    check(not any(field in OTHER_TOKENS for row in rows for field in row),
          name + ": TSV writes an unknown value otherwise than empty")

    text = run(arguments + ["--format", "csv"])
    check(text.endswith("\r\n"), name + ": CSV lines end in CRLF (RFC 4180)")
    table = list(csv.reader(io.StringIO(text, newline="")))
    check(table[0] == header, name + ": CSV header %s" % table[0])
    for tsv_row, csv_row in zip(rows, table[1:]):
        check(csv_row == tsv_row, name + ": CSV row %s, TSV %s" % (csv_row, tsv_row))
    check(len(table) == len(tsv), name + ": CSV has %d rows, TSV %d" % (len(table), len(tsv)))

    document = json.loads(run(arguments + ["--format", "json"]))
    source = document["source"]
    check(source["program"] == "brindavel-lines" and source["command"] == arguments[0],
          name + ": JSON source %s" % source)
    check(source["xraylib"] == "4.0.0" and source["data"] == DATA and source["version"],
          name + ": JSON source %s" % source)
    check(document["columns"] == header, name + ": JSON columns")
    check(len(document["rows"]) == len(rows), name + ": JSON row count")
    for tsv_row, row in zip(rows, document["rows"]):
        check(list(row) == header, name + ": JSON keys %s" % list(row))
        for column, field in zip(header, tsv_row):
            value = row[column]
            if field == "":
                check(value is None, "%s: %s %r should be null" % (name, column, value))
            elif column in numbers:
                check(isinstance(value, (int, float)) and not isinstance(value, bool),
                      "%s: %s %r is no number" % (name, column, value))
                check(value == float(field), "%s: %s %r, TSV %s" % (name, column, value, field))
            else:
                check(value == field, "%s: %s %r, TSV %r" % (name, column, value, field))

# One row shape a table in every format: no mixed table.
for format in ("tsv", "json"):
    p = subprocess.run([TOOL, "overlaps", "S", "Mo", "--table", "both", "--format", format],
                       capture_output=True)
    check(p.returncode == 64, "overlaps --table both --format %s: exit %d" % (format, p.returncode))

# The JSON of a set's answer says its conditions, numbers as numbers.
for arguments, expected in [
        (["overlaps", "S", "Mo", "--source", "electron", "--fwhm", "125"],
         {"e0_keV": 20, "excitation": "electron", "sample": "bulk", "detector": "Si",
          "fwhm_mn_ka_eV": 125, "fwhm_from": "typed", "takeoff_deg": 35}),
        (["overlaps", "Fe", "--source", "tube", "--anode", "Mo", "--kv", "30", "--filter", "Al:100"],
         {"e0_keV": 30, "excitation": "tube", "sample": "thin",
          "tube": {"anode": "Mo", "window_be_um": 125, "filters": [{"material": "Al", "um": 100}],
                   "optic_cutoff_keV": None}}),
        (["spectrum", "Fe", "--to", "1", "--excitation", "15", "--detector", "ge"],
         {"e0_keV": 15, "excitation": "photon", "sample": "thin", "detector": "Ge",
          "fwhm_from": "the detector's default", "takeoff_deg": 45})]:
    source = json.loads(run(arguments + ["--format", "json"]))["source"]
    for key, value in expected.items():
        check(source.get(key) == value, "%s: source %s = %r, not %r" %
              (" ".join(arguments), key, source.get(key), value))

# read's JSON: the channels as rows, the file's header keys as objects of their own.
document = json.loads(run(["read", K412, "--format", "json"]))
check(document["metadata"]["live_time_s"] == 235.48403 and
      document["metadata"]["fwhm_mn_ka_eV"] is None, "read JSON metadata %s" % document["metadata"])
check(document["keys"]["#BEAMKV"] == "20" and document["keys"]["#XUNITS"] == "eV",
      "read JSON keys %s" % document["keys"])
check(isinstance(document["metadata"]["layer"], list), "read JSON layer is no array")

# A data folder named in Latin-1: no format writes its byte raw; JSON's
# source names it with the byte as \xe4.
with tempfile.TemporaryDirectory() as home:
    folder = os.path.join(os.fsencode(home), b"D\xe4ta")
    os.mkdir(folder)
    shutil.copy(K412, os.path.join(folder, b"k412.msa"))
    for format in ("json", "tsv", "csv"):
        p = subprocess.run([os.fsencode(TOOL), b"--data", folder, b"--format", format.encode(),
                            b"read", os.path.join(folder, b"k412.msa"), b"--table", b"keys"],
                           capture_output=True)
        try:
            text = p.stdout.decode("utf-8")
        except UnicodeDecodeError:
            check(False, "%s with a Latin-1 folder: output is no UTF-8" % format)
            continue
        if format == "json":
            document = json.loads(text)
            check(document["source"]["data"].endswith("D\\xe4ta"),
                  "JSON source data %r" % document["source"]["data"])

for failure in failures:
    print("FAIL:", failure)
print("%d tables, %d failures" % (len(TABLES), len(failures)))
sys.exit(1 if failures else 0)
