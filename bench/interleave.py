#!/usr/bin/env python3
"""Runs programs round by round, each round in a new order, so that the
machine's load drifts into every program alike; prints each program's median
and, against the first program, the median of the per-round ratios and their
spread (25th to 75th percentile).

  interleave.py [--rounds N] [--warmup N] [--rss] NAME=COMMAND ...

Wall-clock milliseconds from start to exit, or with --rss the KiB each
program prints, one or more numbers (the benchmarks print their peak
resident memory, then their private (USS) and proportional (PSS) memory):
the first as NAME, the others as NAME:1, NAME:2, ...
"""
import argparse
import os
import random
import shlex
import statistics
import subprocess
import time


def quantile(values, q):
    values = sorted(values)
    pos = (len(values) - 1) * q
    low = int(pos)
    high = min(low + 1, len(values) - 1)
    return values[low] + (values[high] - values[low]) * (pos - low)


DEVNULL = os.open(os.devnull, os.O_WRONLY)
QUIET = [(os.POSIX_SPAWN_DUP2, DEVNULL, 1), (os.POSIX_SPAWN_DUP2, DEVNULL, 2)]


def measure(command, rss):
    if rss:
        out = subprocess.run(command, check=True, capture_output=True, text=True).stdout
        return [float(v) for v in out.split()]
    # posix_spawn rather than subprocess.run: Python's own fork and pipe
    # handling cost a few tenths of a millisecond a run, which would
    # squeeze the ratios of programs that take one or two.
    start = time.perf_counter_ns()
    pid = os.posix_spawnp(command[0], command, os.environ, file_actions=QUIET)
    _, status = os.waitpid(pid, 0)
    elapsed = (time.perf_counter_ns() - start) / 1e6
    if os.waitstatus_to_exitcode(status) != 0:
        raise subprocess.CalledProcessError(os.waitstatus_to_exitcode(status), command)
    return [elapsed]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--rounds", type=int, default=40)
    parser.add_argument("--warmup", type=int, default=5)
    parser.add_argument("--rss", action="store_true")
    parser.add_argument("programs", nargs="+")
    args = parser.parse_args()
    programs = [p.split("=", 1) for p in args.programs]
    commands = {name: shlex.split(cmd) + (["--rss"] if args.rss else []) for name, cmd in programs}
    names = [name for name, _ in programs]
    order = random.Random(1)
    results = {name: [] for name in names}
    for round_ in range(args.warmup + args.rounds):
        this_round = names[:]
        order.shuffle(this_round)
        for name in this_round:
            values = measure(commands[name], args.rss)
            if round_ >= args.warmup:
                for column, value in enumerate(values):
                    key = name if column == 0 else f"{name}:{column}"
                    results.setdefault(key, []).append(value)
    columns = [k for k in results if ":" not in k or k.split(":")[0] in names]
    for column in sorted({0} | {int(k.split(":")[1]) for k in columns if ":" in k}):
        key = (lambda n: n) if column == 0 else (lambda n, c=column: f"{n}:{c}")
        first = key(names[0])
        for name in names:
            values = results.get(key(name))
            if not values:
                continue
            line = f"{key(name)} {statistics.median(values):.2f}"
            if name != names[0] and results.get(first):
                ratios = [a / b for a, b in zip(results[first], values)]
                line += (f" {statistics.median(ratios):.3f}"
                         f" {quantile(ratios, 0.25):.3f} {quantile(ratios, 0.75):.3f}")
            print(line)


main()
