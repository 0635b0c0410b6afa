#!/usr/bin/env python3
"""The documentation agrees with the programs.

docs_test.py SOURCE BUILD

- each manual page names exactly the long options its program's --help
  names;
- every line of each manual page's EXAMPLES, and every command line of the
  README's sh blocks that runs one of the programs, runs as written in a
  scratch folder without Data against the build installed under a scratch
  prefix (the manual's /usr/share/brindavel is that prefix's);
- the README's apt-get install line names the package of every file the
  configure step requires;
- each manual page's EXIT STATUS lists the statuses its program's --help
  names, brindavel-lines(1) names every column each command prints and says
  which commands read standard input, and no page says what the programs no
  longer do (read as TSV only, the finder nearest first, "---" for unknown),
  nor does any command's --help.
"""
import os
import re
import shlex
import subprocess
import sys
import tempfile

SOURCE, BUILD = sys.argv[1], sys.argv[2]
PROGRAMS = ["brindavel", "brindavel-lines", "brindavel-cells"]
OPTION = re.compile(r"(?<![\w-])--[a-z][a-z0-9-]*")
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def man_text(program):
    with open(os.path.join(SOURCE, "packaging", "man", program + ".1"), encoding="utf-8") as f:
        return f.read()


def unescape(roff):
    return roff.replace("\\-", "-").replace("\\(dq", '"')


work = tempfile.mkdtemp(prefix="brindavel-docs-")
prefix = os.path.join(work, "prefix")
subprocess.run(["cmake", "--install", BUILD, "--prefix", prefix], check=True,
               stdout=subprocess.DEVNULL)
env = dict(os.environ, PATH=os.path.join(prefix, "bin") + ":/usr/bin:/bin",
           QT_QPA_PLATFORM="offscreen", LC_ALL="C.UTF-8")

# --- The options of each manual page and of --help.
for program in PROGRAMS:
    helped = subprocess.run([program, "--help"], capture_output=True, text=True, env=env)
    check(helped.returncode == 0, program + " --help: exit %d" % helped.returncode)
    in_help = set(OPTION.findall(helped.stdout))
    in_man = set(OPTION.findall(unescape(man_text(program))))
    check(in_help - in_man == set(),
          "%s(1) lacks options %s" % (program, sorted(in_help - in_man)))
    check(in_man - in_help == set(),
          "%s(1) names options --help lacks: %s" % (program, sorted(in_man - in_help)))


# --- What each command prints and returns, named in the manual.
EXIT = re.compile(r"Exit status:(.*?)\.\n", re.S)
for program in PROGRAMS:
    helped = subprocess.run([program, "--help"], capture_output=True, text=True, env=env).stdout
    said = EXIT.search(helped)
    in_help = set(re.findall(r"\b(\d+) ", said.group(1))) if said else {"0", "64"}
    section = man_text(program).split(".SH EXIT STATUS", 1)
    check(len(section) == 2, "%s(1) has no EXIT STATUS" % program)
    if len(section) == 2:
        listed = set(re.findall(r"^\.B (\d+)$", section[1].split("\n.SH", 1)[0], re.M))
        check(listed == in_help, "%s(1) EXIT STATUS lists %s, --help %s" %
              (program, sorted(listed), sorted(in_help)))

SPECTRA = os.path.join(SOURCE, "tests", "fixtures", "spectra")
K412 = os.path.join(SPECTRA, "sem-K412-20kV.msa")
COMMANDS = [["find", "6.4"], ["element", "Fe"], ["overlaps", "S", "Mo"],
            ["overlaps", "S", "Mo", "--table", "free"], ["spectrum", "Fe", "--to", "1"],
            ["spectrum", "Fe", "--to", "1", "--source", "electron", "--live-time", "1"],
            ["absorb", "SiO2", "--energy", "1"], ["edges", "7.1"], ["kbeta-filter", "Mo"],
            ["identify", K412], ["read", K412], ["read", K412, "--table", "keys"]]
UNIT = re.compile(r"_(cm2_g_keV|per_photon_keV|per_e_sr_keV|counts)$")
lines_man = unescape(man_text("brindavel-lines")).replace("\\f[BIR]", "")
for arguments in COMMANDS:
    p = subprocess.run(["brindavel-lines", "--format", "json"] + arguments, capture_output=True,
                       text=True, env=env, cwd=work)
    check(p.returncode == 0, "brindavel-lines %s: exit %d" % (" ".join(arguments), p.returncode))
    if p.returncode != 0:
        continue
    for column in __import__("json").loads(p.stdout)["columns"]:
        named = UNIT.sub("", column)
        if named in ("Fe", "Mo", "S"):  # a symbol's own column
            continue
        check(re.search(r"(?<![\w])%s(?![\w])" % re.escape(named), lines_man),
              "brindavel-lines(1) does not name %s's column %s" % (arguments[0], named))
for program in PROGRAMS:
    text = unescape(man_text(program))
    for stale in ("TSV only", "near a typed energy, nearest first", "none none"):
        check(stale not in text, "%s(1) still says %r" % (program, stale))
check("standard input" in lines_man, "brindavel-lines(1) does not say - reads standard input")
# Each command's own help says no "---" for unknown either: every format
# writes the unknown empty (JSON null).
for command in [c[0] for c in COMMANDS] + ["quant"]:
    helped = subprocess.run(["brindavel-lines", command, "--help"], capture_output=True,
                            text=True, env=env).stdout
    check("---" not in helped, "brindavel-lines %s --help still says ---" % command)


def run_line(line, where, folder):
    p = subprocess.run(line, shell=True, cwd=folder, env=env, capture_output=True, text=True,
                       timeout=120)
    check(p.returncode == 0 and p.stdout,
          "%s: `%s` exit %d, %d bytes out: %s" % (where, line, p.returncode, len(p.stdout),
                                                   p.stderr[-300:]))
    return p.returncode == 0


ran = 0
# --- The manual pages' EXAMPLES.
for program in PROGRAMS:
    text = man_text(program)
    section = text.split(".SH EXAMPLES", 1)
    if len(section) < 2:
        continue
    body = section[1].split(".SH", 1)[0]
    for line in body.splitlines():
        if line.startswith(".") or not line.strip():
            continue
        line = unescape(line).replace("/usr/share/brindavel", prefix + "/share/brindavel")
        folder = tempfile.mkdtemp(dir=work)
        run_line(line, program + "(1) EXAMPLES", folder)
        ran += 1

# --- The README's commands of the programs, in a scratch folder whose build/
# data/ and tests/ are the build's and the checkout's.
with open(os.path.join(SOURCE, "README.md"), encoding="utf-8") as f:
    readme = f.read()
blocks = re.findall(r"```sh\n(.*?)```", readme, re.S)
runs_program = re.compile(r"^(build/bin/|~/\.local/bin/)?(%s)\b" % "|".join(PROGRAMS[1:]))
for block in blocks:
    for line in block.splitlines():
        line = line.split("  #", 1)[0].strip()
        if not runs_program.match(line):
            continue
        folder = tempfile.mkdtemp(dir=work)
        os.symlink(os.path.abspath(BUILD), os.path.join(folder, "build"))
        for name in ("data", "tests"):
            os.symlink(os.path.join(SOURCE, name), os.path.join(folder, name))
        run_line(line, "README", folder)
        ran += 1
check(ran >= 10, "only %d documented commands found to run" % ran)

# --- The install line: the package of every file configuring requires.
required = ["xraylib/xraylib.h", "pkgconfig/libxrl.pc", "pkgconfig/xcb.pc",
            "cmake/Qt6Widgets/Qt6WidgetsConfig.cmake", "cmake/Qt6Svg/Qt6SvgConfig.cmake",
            "cmake/Qt6LinguistTools/Qt6LinguistToolsConfig.cmake", "qt6/bin/lrelease"]
install = [line for block in blocks for line in block.splitlines()
           if re.match(r"^(sudo )?apt-get install .*cmake", line)]
check(install, "README: no apt-get install line of the build's packages")
for line in install:
    named = set(shlex.split(line))
    for path in required:
        owner = subprocess.run(["dpkg", "-S", path], capture_output=True, text=True)
        if owner.returncode != 0:
            print("skipped %s: no installed package holds it here" % path)
            continue
        package = owner.stdout.split(":", 1)[0].strip()
        check(package in named, "README: `%s` lacks %s (for %s)" % (line, package, path))

for failure in failures:
    print("FAIL:", failure)
print("%d documented commands run, %d failures" % (ran, len(failures)))
subprocess.run(["rm", "-rf", work])
sys.exit(1 if failures else 0)
