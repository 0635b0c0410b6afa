#!/usr/bin/env python3
"""Random argument lists for brindavel-lines, as a careless script would type them.

fuzz/lines_args.py TOOL DATA SECONDS [WORKERS]

Runs TOOL (best an ASan+UBSan build, the `asan` preset) with argument lists
drawn from the commands, options and extreme values it must take or refuse,
stdout to a pipe, /dev/full or closed. A run fails when it exits with a code
outside the documented ones, a sanitizer speaks, it runs past the time
limit, or it writes a NUL or rows of unequal width. Prints the figures and
the failing argument lists; exits 1 when any failed.
"""
import collections
import csv
import io
import json
import os
import random
import shlex
import subprocess
import sys
import threading
import time

DOCUMENTED_EXITS = {0, 1, 64, 70, 71, 74}
TIME_LIMIT_S = 120
MAX_KEEP_BYTES = 1 << 20

COMMANDS = ["find", "element", "overlaps", "spectrum", "absorb", "edges", "kbeta-filter",
            "identify", "read", "frobnicate", ""]
HERE = os.path.dirname(os.path.abspath(__file__))
SPECTRA = [os.path.join(HERE, "..", "tests", "fixtures", "spectra", name)
           for name in sorted(os.listdir(os.path.join(HERE, "..", "tests", "fixtures", "spectra")))
           ] + ["/dev/null", "/dev/zero", "/nonexistent", HERE]
OPTIONS = ["--width", "--fwhm", "--detector", "--escapes", "--sums", "--families",
           "--min-relative", "--excitation", "--weights", "--from", "--to", "--step",
           "--data", "--help", "-h", "--bogus", "--", "-", "--energy", "--density",
           "--thickness", "--count", "--shells", "--window", "--window-table", "--crystal",
           "--crystal-mm", "--format", "--table", "--order", "--source", "--thick",
           "--takeoff", "--incidence", "--continuum", "--scatter", "--version", "--verbose",
           "--sigma", "--tube", "--expect", "--exclude", "--no-calibration",
           "--no-sums"]
NUMBERS = ["0", "-0", "1", "6.4", "6,4", "2.3078", "+1e3", "1e-3", "150", "150.0001", "1000",
           "1001", "1e308", "-1e308", "1e309", "1e-320", "5e-324", "nan", "inf", "-inf",
           "infinity", "0x10", "1e", "1.2.3", ",", ".", "", " ", "1" + "0" * 70,
           "1" + "0" * 301, "0." + "0" * 400 + "1", "9.999999", "0.000001", "0.0000009",
           "0.000002", "20", "300", "-1", "1e-64", "1e-62", "1e60", "6.4 ", "٦.٤"]
SYMBOLS = ["Fe", "fe", "FE", "S", "Mo", "Pb", "U", "H", "Xx", "Fe,O", "Fe O", "S Mo Pb",
           "26", "92", "93", "0", "Fe Fe", "Uuo", "Ｆｅ", "Fe;Cu", "K,L,M", "K,Q", "k", "m"]
DETECTORS = ["si", "SI", "Si", "ge", "GE", "cdte", "CdTe", "CDTE", "nai", "İ", ""]
DATA = ["Data", "/nonexistent", "/dev/null", "/", "/proc/self", ""]
TARGETS = ["pipe"] * 6 + ["full", "closed"]


def value(rng, option):
    if option == "--detector":
        return rng.choice(DETECTORS)
    if option in ("--sums", "--families"):
        return rng.choice(SYMBOLS)
    if option == "--format":
        return rng.choice(["tsv", "csv", "json", "JSON", "xml", ""])
    if option == "--table":
        return rng.choice(["pairs", "free", "both", "x"])
    if option == "--source":
        return rng.choice(["photon", "electron", "x"])
    if option == "--order":
        return rng.choice(["likely", "nearest", "x"])
    if option == "--window":
        return rng.choice(["none", "be8", "be12", "be25", "polymer", "si3n4", "x", ""])
    if option == "--crystal":
        return rng.choice(["sdd", "sili", "cdte", "x", ""])
    if option == "--shells":
        return rng.choice(["K", "K,L,M,N", "L", "Q", ""])
    if option == "--window-table":
        return rng.choice(["/dev/null", "/nonexistent", "/etc/passwd", "/dev/zero", DATA_DIR])
    if option == "--data":
        return rng.choice(DATA + [DATA_DIR] * 4)
    return rng.choice(NUMBERS)


def argument_list(rng):
    args = []
    if rng.random() < 0.7:
        args += ["--data", DATA_DIR]
    command = rng.choice(COMMANDS)
    if command:
        args.append(command)
    if command == "find" and rng.random() < 0.9:
        args.append(rng.choice(NUMBERS))
    if command == "element":
        args.append(rng.choice(SYMBOLS))
    if command in ("identify", "read"):
        args.append(rng.choice(SPECTRA))
    if command == "kbeta-filter":
        args.append(rng.choice(SYMBOLS))
    if command == "edges":
        args.append(rng.choice(NUMBERS))
    if command == "absorb":
        args.append(rng.choice(SYMBOLS + ["SiO2", "Ca3(PO4)2", "Water, Liquid", "H2O)", "C1e9"]))
    if command in ("overlaps", "spectrum"):
        args += rng.sample(SYMBOLS, rng.randint(0, 4))
    for _ in range(rng.randint(0, 3)):
        option = rng.choice(OPTIONS)
        args.append(option)
        if option == "--weights":
            args += [rng.choice(NUMBERS) for _ in range(rng.randint(0, 4))]
        elif option not in ("--escapes", "--help", "-h", "--bogus", "--", "-", "--thick",
                            "--continuum", "--scatter", "--version", "--verbose",
                            "--no-sums") \
                and rng.random() < 0.9:
            args.append(value(rng, option))
        if rng.random() < 0.1:
            args.append(rng.choice(NUMBERS + SYMBOLS))
    if rng.random() < 0.05:
        args.append(bytes(rng.randrange(1, 256) for _ in range(rng.randint(1, 8))).decode(
            "latin-1"))
    return args


def check_rows(out):
    if b"\0" in out:
        return "a NUL in the output"
    if out.startswith(b'{"source"'):
        try:
            doc = json.loads(out)
        except ValueError as error:
            return "JSON that does not parse: %s" % error
        width = len(doc["columns"])
        if any(len(row) != width for row in doc["rows"]):
            return "a JSON row of another width"
        return None
    if b"," in out.split(b"\n", 1)[0] and b"\t" not in out.split(b"\n", 1)[0]:
        rows = list(csv.reader(io.StringIO(out.decode("utf-8"), newline="")))
        if any(len(row) != len(rows[0]) for row in rows):
            return "a CSV row of another width"
        return None
    lines = out.split(b"\n")
    if lines and lines[-1] == b"":
        lines.pop()
    elif lines:
        return "output not ending in a newline"
    # read's "# key<TAB>value" rows come before its table.
    lines = [line for line in lines if not line.startswith(b"# ")]
    if not lines or b"\t" not in lines[0]:
        return None  # help text
    width = lines[0].count(b"\t")
    for line in lines[1:]:
        # The overlap check's default TSV holds free rows under the pairs' header.
        if line.count(b"\t") != width and not line.startswith(b"free\t"):
            return "a row of another width: " + line[:80].decode("utf-8", "replace")
    return None


def run_one(tool, args, target):
    env = dict(os.environ, LC_ALL=random.choice(["C", "de_DE.UTF-8", "tr_TR.UTF-8"]),
               ASAN_OPTIONS="detect_leaks=1:abort_on_error=0",
               UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1")
    stdout = {"pipe": subprocess.PIPE, "full": open("/dev/full", "wb"), "closed": None}[target]
    start = time.monotonic()
    extra = {}
    if target == "closed":
        extra["preexec_fn"] = lambda: os.close(1)
        stdout = subprocess.DEVNULL
    try:
        p = subprocess.run([tool] + args, stdout=stdout, stderr=subprocess.PIPE, env=env,
                           timeout=TIME_LIMIT_S, **extra)
    except subprocess.TimeoutExpired:
        return "timeout", time.monotonic() - start, "ran past %d s" % TIME_LIMIT_S
    finally:
        if target == "full":
            stdout.close()
    elapsed = time.monotonic() - start
    err = p.stderr.decode("utf-8", "replace")
    if "Sanitizer" in err or "runtime error:" in err:
        return "sanitizer", elapsed, err[-2000:]
    if p.returncode not in DOCUMENTED_EXITS:
        return "exit %d" % p.returncode, elapsed, err[-500:]
    if target == "pipe" and p.returncode == 0:
        problem = check_rows(p.stdout)
        if problem:
            return "output", elapsed, problem
    if target != "pipe" and p.returncode == 0:
        return "write error unreported", elapsed, err[-300:]
    if p.returncode != 0 and not err:
        return "silent failure", elapsed, ""
    return "ok %d" % p.returncode, elapsed, ""


def main():
    global DATA_DIR
    tool, DATA_DIR, seconds = sys.argv[1], sys.argv[2], float(sys.argv[3])
    workers = int(sys.argv[4]) if len(sys.argv) > 4 else 3
    deadline = time.monotonic() + seconds
    counts = collections.Counter()
    failures = []
    slowest = [0.0, None]
    lock = threading.Lock()

    def worker(seed):
        rng = random.Random(seed)
        while time.monotonic() < deadline:
            args = argument_list(rng)
            target = rng.choice(TARGETS)
            outcome, elapsed, detail = run_one(tool, args, target)
            with lock:
                counts[outcome] += 1
                counts["runs"] += 1
                if elapsed > slowest[0]:
                    slowest[:] = [elapsed, shlex.join(args)]
                if not outcome.startswith("ok"):
                    failures.append((outcome, target, shlex.join(args), detail))

    threads = [threading.Thread(target=worker, args=(s,)) for s in range(workers)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    print("runs: %d" % counts.pop("runs", 0))
    for outcome, n in sorted(counts.items()):
        print("  %-24s %d" % (outcome, n))
    print("slowest: %.1f s: %s" % (slowest[0], slowest[1]))
    for outcome, target, args, detail in failures[:40]:
        print("FAIL %s (stdout %s): %s\n    %s" % (outcome, target, args, detail.strip()[:600]))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
