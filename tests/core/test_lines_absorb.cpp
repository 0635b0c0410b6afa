// brindavel-lines absorb and edges as scripts see them.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "tool_run.h"

namespace {

// A locale that writes a comma before decimals must not change the output.
ToolRun run(const std::string &arguments) {
  return runTool(BRINDAVEL_LINES_TOOL, arguments, "LC_ALL=de_DE.UTF-8");
}

const char *const kAbsorbHeader = "absorber\tenergy_keV\tmu_rho_cm2_g\tphoto_cm2_g\tdensity_g_cm3\t"
                                  "absorption_length_um\tthickness_um\ttransmission";

} // namespace

TEST(LinesAbsorb, FormulasElementsAndCompounds) {
  struct Case {
    const char *arguments;
    const char *row;
  };
  const Case cases[] = {
      // A formula has no density of its own: length and transmission need one.
      {"SiO2 --energy 1.74", "SiO2\t1.74\t715.053\t713.304\t\t\t\t"},
      // 1 / (715.053 · 2.2 · 1e-4) = 6.3568 µm; exp(−10 / 6.3568) = 0.207398.
      {"SiO2 --energy 1,74 --density 2.2 --thickness 10",
       "SiO2\t1.74\t715.053\t713.304\t2.2\t6.3568\t10\t0.207398"},
      // Be 8 µm at O Kα: 0.309 %.
      {"Be --energy 0.525 --thickness 8",
       "Be\t0.525\t3909.62\t3908.95\t1.848\t1.38409\t8\t0.00308876"},
      {"'water, liquid' --energy 8 --thickness 1000",
       "Water, Liquid\t8\t10.3731\t9.9189\t1\t964.035\t1000\t0.354408"},
  };
  for (const Case &c : cases) {
    const ToolRun r = run(std::string("absorb ") + c.arguments);
    ASSERT_EQ(r.exitCode, 0) << c.arguments << r.err;
    const std::vector<std::string> rows = lines(r.out);
    ASSERT_EQ(rows.size(), 2u) << c.arguments;
    EXPECT_EQ(rows[0], kAbsorbHeader);
    EXPECT_EQ(rows[1], c.row) << c.arguments;
  }
}

TEST(LinesEdges, NearestFirst) {
  ToolRun r = run("edges 7.112 --count 2");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "element\tedge\tenergy_keV\tdelta_eV\tjump_ratio\n"
                   "Fe\tK\t7.1120\t0.0\t7.893\n"
                   "Nd\tL1\t7.1260\t14.0\t1.152\n");
  r = run("edges 2.470 --count 1");
  EXPECT_EQ(lines(r.out).at(1), "S\tK\t2.4720\t2.0\t9.613");
  r = run("edges 2.470 --count 1 --shells K,L,M");
  EXPECT_EQ(lines(r.out).at(1).substr(0, 6), "Ta\tM2\t");
  EXPECT_EQ(lines(run("edges 7.1").out).size(), 11u);
}

TEST(LinesKBetaFilter, CandidatesZMinusOneFirst) {
  ToolRun r = run("kbeta-filter Cu");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "element\tkalpha1_keV\tkbeta1_keV\tfilter\tk_edge_keV\tthickness_um\t"
                   "kalpha_transmission\tkbeta_transmission\tchoice\tnote\n"
                   "Cu\t8.0478\t8.9053\tNi\t8.3328\t22.4179\t0.37822\t0.0037822\trecommended\t"
                   "Z−1 rule\n");
  // Zr by convention passes a little more Kα than Nb at the same 100-fold cut.
  r = run("kbeta-filter Mo");
  const std::vector<std::string> rows = lines(r.out);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_TRUE(rows[1].starts_with("Mo\t17.4793\t19.6072\tNb\t18.9856\t")) << rows[1];
  EXPECT_NE(rows[2].find("\tZr\t"), std::string::npos);
  EXPECT_NE(rows[2].find("\trecommended\t"), std::string::npos);
  // No filter at all: the header alone and the reason on stderr.
  r = run("kbeta-filter Ti");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(lines(r.out).size(), 1u);
  EXPECT_EQ(r.err, "brindavel-lines: kbeta-filter: no element's K edge lies between Kα1 and "
                   "Kβ1: Sc's (4.493 keV) is below Kα1 (4.511 keV)\n");
}

TEST(LinesAbsorb, BadInputIsRefusedWithUsage) {
  struct Case {
    const char *arguments;
    const char *message;
  };
  const Case cases[] = {
      {"absorb --energy 1", "absorb: needs a formula (SiO2) or a NIST compound's name"},
      {"absorb SiO2", "absorb: needs --energy KEV"},
      {"absorb SiO2 --energy 0", "absorb: --energy needs an energy in keV above 0"},
      {"absorb SiO2 --energy x", "absorb: --energy needs an energy in keV above 0"},
      {"absorb Be --energy 1 --thickness 0", "absorb: --thickness needs a thickness in µm above 0"},
      {"absorb Be --energy 1 --thickness -5",
       "absorb: --thickness needs a thickness in µm above 0"},
      {"absorb Be --energy 1 --density 0", "absorb: --density needs a density in g/cm³ above 0"},
      {"absorb Xq --energy 1", "absorb: an unknown element symbol at character 1 of \"Xq\", and "
                               "no NIST compound of the data library has that name"},
      {"absorb Si O2 --energy 1", "absorb: one formula or compound only (O2); quote a "
                                  "compound's name"},
      {"absorb SiO2 --energy 1.74 --thickness 10",
       "absorb: the data library knows no density of the formula SiO2: give --density"},
      {"absorb Si --energy 5000", "absorb: the data library has no μ/ρ of Si at 5000 keV"},
      {"absorb Si --energy 1 --bogus", "absorb: unknown option --bogus"},
      {"edges", "edges: needs an energy in keV"},
      {"edges -1", "edges: \"-1\" is no energy above 0 keV"},
      {"edges 1e308", "edges: \"1e308\" keV lies past every edge: give at most 150 keV"},
      {"edges 7 8", "edges: one energy only (8)"},
      {"edges 7 --count 0", "edges: --count needs a whole number above 0"},
      {"edges 7 --shells K,X", "edges: --shells needs K, L, M and N separated by commas, e.g. K,L"},
      {"kbeta-filter", "kbeta-filter: needs one element symbol (Cu)"},
      {"kbeta-filter Xx", "kbeta-filter: unknown element symbol: Xx"},
      {"kbeta-filter O", "kbeta-filter: O has no Kα1 and Kβ1 in the data library"},
  };
  for (const Case &c : cases) {
    const ToolRun r = run(c.arguments);
    EXPECT_EQ(r.exitCode, 64) << c.arguments;
    EXPECT_EQ(r.out, "") << c.arguments;
    EXPECT_EQ(withoutUsageLine(r.err), std::string("brindavel-lines: ") + c.message + "\n")
        << c.arguments;
  }
}

namespace {

double peakOf(const ToolRun &r) {
  double top = 0.0;
  const std::vector<std::string> rows = lines(r.out);
  for (std::size_t i = 1; i < rows.size(); ++i)
    top = std::max(top, std::stod(rows[i].substr(rows[i].find('\t') + 1)));
  return top;
}

} // namespace

// The detector's layers reach the spectrum: O Kα behind 8 µm of Be on a
// Si(Li) keeps 0.18 % of its height, behind the polymer on an SDD 47 %.
TEST(LinesSpectrum, DetectorLayersScaleEachPeakByTheEfficiency) {
  const std::string oxygen = "spectrum O --from 0.45 --to 0.6 --step 0.005";
  const double ideal = peakOf(run(oxygen));
  ASSERT_GT(ideal, 0.0);
  const ToolRun siLi = run(oxygen + " --window be8 --crystal sili");
  ASSERT_EQ(siLi.exitCode, 0) << siLi.err;
  EXPECT_NEAR(peakOf(siLi) / ideal, 0.0018, 0.0001);
  EXPECT_NEAR(peakOf(run(oxygen + " --window polymer --crystal sdd")) / ideal, 0.4733, 0.002);
  // A user's table: flat 0.25 at every energy.
  const std::string table = testing::TempDir() + "/flat-window.txt";
  std::ofstream(table) << "# energy_keV transmission\n0.1 0.25\n30 0.25\n";
  EXPECT_NEAR(peakOf(run(oxygen + " --window-table " + table)) / ideal, 0.25, 1e-4);
  // The overlap check sees the same detector: it still runs with one.
  EXPECT_EQ(run("overlaps S Mo --window be25 --crystal-mm 0.3").exitCode, 0);
}

TEST(LinesSetCommands, BadDetectorLayersAreRefused) {
  const std::string missing = testing::TempDir() + "/no-such-table.txt";
  const std::string bad = testing::TempDir() + "/bad-table.txt";
  std::ofstream(bad) << "0.5 0.2\n0.4 0.3\n";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"spectrum O --window be",
       "spectrum: --window needs none, be8, be12, be25, polymer or si3n4"},
      {"spectrum O --crystal ge", "spectrum: --crystal needs sdd, sili or cdte"},
      {"spectrum O --crystal-mm 0",
       "spectrum: --crystal-mm needs a thickness above 0 and at most 20 mm"},
      {"overlaps O --crystal-mm 25",
       "overlaps: --crystal-mm needs a thickness above 0 and at most 20 mm"},
      {"spectrum O --window-table " + bad,
       "spectrum: --window-table: " + bad + ": point 2: the energies must rise"},
      {"spectrum O --coat Fe:10",
       "spectrum: --coat: the coat \"Fe\" is none of C, Au, Au-Pd and Cr"},
      {"spectrum O --coat", "spectrum: --coat needs a value (MAT:NM)"},
      {"spectrum O --dead-layer 3", "spectrum: --dead-layer needs a thickness from 0 to 2 µm"},
      {"spectrum O --shelf 1", "spectrum: --shelf needs a share from 0 below 1 with the tail's"},
      {"spectrum O --tail 0.1", "spectrum: --tail needs SHARE:SLOPE_EV, a share from 0 below 1 "
                                "with the shelf's and a slope above 0 eV, such as 0.03:30"},
      {"spectrum O --shelf 0.5 --tail 0.5:30",
       "spectrum: --tail needs SHARE:SLOPE_EV, a share from 0 below 1 with the shelf's and a "
       "slope above 0 eV, such as 0.03:30"},
      {"spectrum O --like", "spectrum: --like needs a value (FILE)"},
  };
  for (const auto &[arguments, message] : cases) {
    const ToolRun r = run(arguments);
    EXPECT_EQ(r.exitCode, 64) << arguments;
    EXPECT_EQ(r.out, "") << arguments;
    EXPECT_EQ(withoutUsageLine(r.err), "brindavel-lines: " + message + "\n") << arguments;
  }
  // The reason is the system's, in the environment's language.
  const ToolRun r = run("spectrum O --window-table " + missing);
  EXPECT_EQ(r.exitCode, 64);
  EXPECT_TRUE(r.err.starts_with("brindavel-lines: spectrum: --window-table: " + missing +
                                ": cannot be opened ("))
      << r.err;
}

// --like takes a measured file's conditions: its channels, E0 and take-off,
// its FWHM and layer keys each with its reason, the escapes and sums every
// measured spectrum holds; options typed with it win.
TEST(LinesSpectrum, LikeAMeasuredSpectrum) {
  const std::string k412 = BRINDAVEL_SPECTRA "/sem-K412-20kV.msa";
  const ToolRun r = run("spectrum O Si --weights 53 47 --like " + k412 + " --coat C:10");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::vector<std::string> rows = lines(r.out);
  ASSERT_EQ(rows[0],
            "energy_keV\ttotal_per_e_sr_keV\tO_per_e_sr_keV\tSi_per_e_sr_keV\tC_coat_per_e_"
            "sr_keV\tescape_per_e_sr_keV\tsum_per_e_sr_keV");
  const ToolRun bare =
      run("spectrum O Si --weights 53 47 --like " + k412 + " --coat C:10 --no-escapes --no-sums");
  ASSERT_EQ(bare.exitCode, 0) << bare.err;
  EXPECT_EQ(lines(bare.out)[0],
            "energy_keV\ttotal_per_e_sr_keV\tO_per_e_sr_keV\tSi_per_e_sr_keV\tC_coat_per_e_sr_keV");
  // 4096 channels of 9.99856 eV from 1.63 eV: all of them, none below 0.
  EXPECT_EQ(rows.size(), 4097u);
  EXPECT_TRUE(rows[1].starts_with("0.0016\t")) << rows[1];
  EXPECT_TRUE(rows[2].starts_with("0.0116\t")) << rows[2];
  EXPECT_NE(r.err.find("electron E0 20 keV, take-off 35°, FWHM 130 eV (assumed)"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("TALWIND 30 µm of Al read in cm (the format's unit)"), std::string::npos);
  EXPECT_NE(r.err.find("TACTLYR 450 µm of Si active layer"), std::string::npos);
  // Typed options win wherever they stand.
  const ToolRun typed =
      run("spectrum O --takeoff 40 --to 1 --like " + k412 + " --source photon --excitation 10");
  ASSERT_EQ(typed.exitCode, 0) << typed.err;
  EXPECT_EQ(lines(typed.out).size(), 101u);
  const ToolRun missing = run("spectrum O --like " + testing::TempDir() + "/none.msa");
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_TRUE(missing.err.starts_with("brindavel-lines: spectrum: --like: ")) << missing.err;
}

// The detector's dead layer and the lines' shelf reach the spectrum: the
// dead layer takes its transmission from O Kα, the shelf its share from
// the peak to the flat below it.
TEST(LinesSpectrum, DeadLayerAndShelf) {
  const std::string oxygen = "spectrum O --from 0.45 --to 0.6 --step 0.005";
  const double bare = peakOf(run(oxygen));
  // 0.1 µm of Si at 0.525 keV: exp(−7546 cm²/g · 2.33 g/cm³ · 10⁻⁵ cm).
  EXPECT_NEAR(peakOf(run(oxygen + " --dead-layer 0.1")) / bare, std::exp(-7545.59 * 2.33e-5), 2e-3);
  // Si K (Kα 1.74, Kβ 1.84 keV) with 2 % on the shelf: below the lines a
  // flat 0.02 · area / E per keV, the lines' own Gaussians there nothing.
  double area = 0.0;
  const auto plain = lines(run("spectrum Si --from 1.5 --to 2.1 --step 0.001").out);
  for (std::size_t i = 1; i < plain.size(); ++i)
    area += std::stod(plain[i].substr(plain[i].find('\t') + 1)) * 0.001;
  const ToolRun shelf = run("spectrum Si --shelf 0.02 --from 0.6 --to 0.61 --step 0.01");
  ASSERT_EQ(shelf.exitCode, 0) << shelf.err;
  const std::string row = lines(shelf.out).at(1);
  EXPECT_NEAR(std::stod(row.substr(row.find('\t') + 1)), 0.02 * area / 1.75, 0.02 * 0.02 * area);
  EXPECT_EQ(peakOf(run("spectrum Si --from 0.6 --to 0.61 --step 0.01")), 0.0);
}
