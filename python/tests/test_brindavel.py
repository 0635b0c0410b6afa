"""The Python module against the program it wraps: the same rows under the
same column names, the same messages as exceptions, the spectrum's arrays
as read reads them, the EMSA/MAS files it writes read back here and by
HyperSpy, and the README's example run as written."""
import json
import os
import pathlib
import re
import subprocess
import sys
import tempfile
import unittest
import warnings

import numpy as np

import brindavel

TOOL = os.environ["BRINDAVEL_LINES"]
DATA = os.environ["BRINDAVEL_DATA"]
SPECTRA = os.environ["BRINDAVEL_SPECTRA"]
K412 = os.path.join(SPECTRA, "sem-K412-20kV.msa")
STANDARDS = [os.path.join(SPECTRA, "sem-%s-std-20kV.msa" % n)
             for n in ("Al2O3", "CaF2", "Fe", "MgO", "SiO2")]
README = os.path.join(os.path.dirname(__file__), "..", "..", "README.md")


def cli(*arguments):
    p = subprocess.run([TOOL, "--data", DATA,
                        *(a if isinstance(a, (bytes, os.PathLike)) else str(a) for a in arguments)],
                       capture_output=True)
    return p.returncode, p.stdout.decode("utf-8"), p.stderr.decode("utf-8")


def cli_json(*arguments):
    code, out, err = cli("--format", "json", *arguments)
    assert code == 0, err
    return json.loads(out)


def without_changing(document, keys=("data",)):
    return {k: v for k, v in document["source"].items() if k not in keys}


class AsTheCommandLine(unittest.TestCase):
    def setUp(self):
        brindavel.data_folder = DATA

    def test_rows_and_columns_are_the_programs(self):
        cases = [
            (lambda: brindavel.identify(K412), ["identify", K412]),
            (lambda: brindavel.identify(brindavel.read(K412), sigma=8), ["identify", K412, "--sigma", 8]),
            (lambda: brindavel.element("Fe"), ["element", "Fe"]),
            (lambda: brindavel.element(82, line="Lb1"), ["element", 82, "--line", "Lb1"]),
            (lambda: brindavel.find(2.3078, width=0.05, sums="Fe O"),
             ["find", 2.3078, "--width", 0.05, "--sums", "Fe O"]),
            (lambda: brindavel.overlaps(["S", "Mo", "Pb"]), ["overlaps", "S", "Mo", "Pb"]),
            (lambda: brindavel.overlaps("S Mo Pb", table="free"),
             ["overlaps", "S", "Mo", "Pb", "--table", "free"]),
            (lambda: brindavel.edges(7.112, count=3), ["edges", 7.112, "--count", 3]),
            (lambda: brindavel.quant(brindavel.read(K412), standards=STANDARDS, coat="C:20"),
             ["quant", K412] + [a for s in STANDARDS for a in ("--standard", s)] +
             ["--coat", "C:20"]),
            (lambda: brindavel.absorb("SiO2", 1.74, density=2.65, thickness=10),
             ["absorb", "SiO2", "--energy", 1.74, "--density", 2.65, "--thickness", 10]),
        ]
        for call, arguments in cases:
            with self.subTest(arguments=arguments):
                table = call()
                expected = cli_json(*arguments)
                self.assertEqual(table.columns, expected["columns"])
                self.assertEqual(list(table), expected["rows"])
                self.assertEqual(without_changing(table.document), without_changing(expected))
                self.assertTrue(all(set(row) == set(table.columns) for row in table))

    def test_identify_names_its_conditions(self):
        table = brindavel.identify(K412)
        self.assertEqual(table.columns[:3], ["kind", "element", "line"])
        self.assertEqual([r["element"] for r in table if r["kind"] == "element"][:3],
                         ["Si", "O", "Ca"])
        self.assertEqual(table.source["e0_keV"], 20.0)
        self.assertEqual(table.source["excitation"], "electron")
        self.assertIn("calibration", table.source)

    def test_errors_carry_the_programs_messages(self):
        cases = [
            (lambda: brindavel.read("/nonexistent.msa"), brindavel.DataError,
             ["read", "/nonexistent.msa"]),
            (lambda: brindavel.identify("/nonexistent.msa"), brindavel.DataError,
             ["identify", "/nonexistent.msa"]),
            (lambda: brindavel.find(-3), brindavel.UsageError, ["find", -3]),
            (lambda: brindavel.element("Xx"), brindavel.UsageError, ["element", "Xx"]),
            (lambda: brindavel.spectrum("Fe", live_time=10), brindavel.UsageError,
             ["spectrum", "Fe", "--live-time", 10]),
            (lambda: brindavel.absorb("Qq9", 1.0), brindavel.UsageError,
             ["absorb", "Qq9", "--energy", 1.0]),
        ]
        for call, kind, arguments in cases:
            with self.subTest(arguments=arguments):
                code, _, err = cli(*arguments)
                self.assertEqual(code, 64 if kind is brindavel.UsageError else 1)
                message = err.splitlines()[0][len("brindavel-lines: "):]
                with self.assertRaises(kind) as raised:
                    call()
                self.assertEqual(str(raised.exception).splitlines()[0], message)

    def test_a_wide_width_warns(self):
        with warnings.catch_warnings(record=True) as caught:
            warnings.simplefilter("always")
            brindavel.find(6.4, width=50)
        self.assertTrue(any("eV" in str(w.message) for w in caught))


class ReadSpectra(unittest.TestCase):
    def test_arrays_calibration_and_keys_as_read(self):
        for name in ("sem-K412-20kV.msa", "sem-albite-20kV.spx"):
            with self.subTest(name=name):
                path = os.path.join(SPECTRA, name)
                s = brindavel.read(path)
                channels = cli_json("read", path)
                self.assertIsInstance(s.energies, np.ndarray)
                self.assertIsInstance(s.counts, np.ndarray)
                self.assertEqual(len(s.counts), len(channels["rows"]))
                np.testing.assert_allclose(
                    s.energies, [r["energy_keV"] for r in channels["rows"]], atol=5e-7)
                np.testing.assert_array_equal(s.counts, [r["counts"] for r in channels["rows"]])
                self.assertEqual(s.keys, channels["keys"])
                self.assertEqual(s.metadata, channels["metadata"])
                self.assertAlmostEqual(s.calibration["gain_keV"],
                                       channels["metadata"]["gain_keV"], places=12)
        self.assertEqual(brindavel.read(K412).keys["#BEAMKV"], "20")

    def test_every_layer_of_a_file_is_kept(self):
        # K412's header names three layers (dead layer, active layer, window).
        layers = brindavel.read(K412).metadata["layer"]
        self.assertIsInstance(layers, list)
        self.assertEqual(len(layers), 3, layers)
        self.assertEqual(len(set(layers)), 3, layers)

    def test_a_name_that_is_not_utf8_reads_by_every_kind_of_path(self):
        with tempfile.TemporaryDirectory() as folder:
            raw = os.path.join(os.fsencode(folder), b"bad\xff\xfename.msa")
            with open(K412, "rb") as source, open(raw, "wb") as copy:
                copy.write(source.read())
            expected = brindavel.read(K412)
            listed = os.path.join(folder, os.listdir(folder)[0])
            cases = [("bytes", raw), ("os.fsdecode", os.fsdecode(raw)), ("os.listdir", listed),
                     ("pathlib", pathlib.Path(os.fsdecode(raw)))]
            for kind, path in cases:
                with self.subTest(kind=kind):
                    s = brindavel.read(path)
                    np.testing.assert_array_equal(s.counts, expected.counts)
                    self.assertEqual(os.fsencode(s.path), raw)
                    self.assertEqual(list(brindavel.identify(s)), list(brindavel.identify(K412)))
                    self.assertEqual(list(brindavel.identify(path)), list(brindavel.identify(K412)))
            # A missing file of such a name: the program's own message.
            missing = raw[:-4] + b".spx"
            with self.assertRaises(brindavel.DataError) as refused:
                brindavel.read(missing)
            code, _, err = cli("read", missing)
            self.assertEqual(code, 1)
            self.assertIn(str(refused.exception), err)


class EmsaRoundTrip(unittest.TestCase):
    """A modelled spectrum written as EMSA/MAS and read back: by the module
    with the grid and keys asked for, and by HyperSpy where it is installed."""

    def setUp(self):
        brindavel.data_folder = DATA
        self.folder = tempfile.TemporaryDirectory()
        self.path = os.path.join(self.folder.name, "model.msa")
        code, out, err = cli("--format", "emsa", "spectrum", "Fe", "Ni", "--source", "electron",
                             "--from", "0.2", "--to", "12", "--step", "0.01", "--live-time", "60",
                             "--current", "2", "--noise", "5")
        self.assertEqual(code, 0, err)
        with open(self.path, "w", newline="") as f:
            f.write(out)
        self.expected = brindavel.spectrum("Fe Ni", source="electron", from_=0.2, to=12,
                                           step=0.01, live_time=60, current=2)

    def tearDown(self):
        self.folder.cleanup()

    def test_read_back_here(self):
        s = brindavel.read(self.path)
        self.assertAlmostEqual(s.calibration["offset_keV"], 0.2)
        self.assertAlmostEqual(s.calibration["gain_keV"], 0.01)
        np.testing.assert_allclose(s.energies, self.expected.energies, atol=1e-9)
        self.assertEqual(s.keys["#LIVETIME -s"], "60")
        self.assertEqual(s.keys["#PROBECUR -nA"], "2")
        total = self.expected.total.sum()
        self.assertLess(abs(s.counts.sum() - total), 5 * np.sqrt(total))
        self.assertTrue(np.all(s.counts == np.round(s.counts)))

    def test_read_back_by_hyperspy(self):
        try:
            with warnings.catch_warnings():
                warnings.simplefilter("ignore")
                import hyperspy.api as hs
        except ImportError:
            self.skipTest("HyperSpy is not installed (python3-hyperspy)")
        with warnings.catch_warnings():
            warnings.simplefilter("ignore")
            signal = hs.load(self.path, signal_type="EDS_SEM")
        axis = signal.axes_manager[0]
        self.assertEqual(axis.units, "eV")
        self.assertAlmostEqual(axis.offset, 200.0)
        self.assertAlmostEqual(axis.scale, 10.0)
        np.testing.assert_array_equal(signal.data, brindavel.read(self.path).counts)
        sem = signal.metadata.Acquisition_instrument.SEM
        self.assertEqual(sem.beam_energy, 20.0)
        self.assertEqual(sem.beam_current, 2.0)
        self.assertEqual(sem.Detector.EDS.live_time, 60.0)
        self.assertEqual(sem.Detector.EDS.elevation_angle, 35.0)
        self.assertEqual(sem.Detector.EDS.energy_resolution_MnKa, 130.0)
        self.assertEqual(signal.metadata.General.title, "Model of Fe Ni at 20 kV")


class ReadmeExample(unittest.TestCase):
    """The README's Python example, run as written in the fixtures' folder."""

    def test_it_runs(self):
        try:
            import matplotlib  # noqa: F401
        except ImportError:
            self.skipTest("matplotlib is not installed (python3-matplotlib)")
        with open(README, encoding="utf-8") as f:
            readme = f.read()
        blocks = re.findall(r"```python\n(.*?)```", readme, re.S)
        self.assertTrue(blocks, "the README has no Python example")
        # What the README says the example prints, it prints.
        said = re.findall(r"it prints `(found: [^`]*)`", readme)
        with tempfile.TemporaryDirectory() as folder:
            for name in ("sem-K412-20kV.msa",):
                with open(os.path.join(SPECTRA, name), "rb") as src, \
                        open(os.path.join(folder, name), "wb") as dst:
                    dst.write(src.read())
            for block in blocks:
                p = subprocess.run([sys.executable, "-c", block], cwd=folder, capture_output=True,
                                   env=dict(os.environ, MPLBACKEND="Agg"))
                self.assertEqual(p.returncode, 0, p.stderr.decode())
                printed = [line for line in p.stdout.decode().splitlines()
                           if line.startswith("found:")]
                self.assertEqual(printed, said)
            self.assertTrue(os.path.getsize(os.path.join(folder, "k412-model.png")) > 10000)


if __name__ == "__main__":
    unittest.main()
