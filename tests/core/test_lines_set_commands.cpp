// brindavel-lines overlaps and spectrum as scripts see them: the columns,
// the rows of S + Mo + Pb, escape and sum columns only when asked, and bad
// input refused with exit 64 and nothing on stdout.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "tool_run.h"

#include <unistd.h>

namespace {

// A locale that writes a comma before decimals must not change the output.
ToolRun run(const std::string &arguments) {
  return runTool(BRINDAVEL_LINES_TOOL, arguments, "LC_ALL=de_DE.UTF-8");
}

} // namespace

TEST(LinesOverlaps, SulfurMolybdenumLeadAt130Ev) {
  const ToolRun r = run("overlaps S Mo Pb");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::vector<std::string> rows = lines(r.out);
  ASSERT_GE(rows.size(), 4u);
  EXPECT_EQ(rows[0], "kind\telement_a\tline_a\tenergy_a_keV\telement_b\tline_b\tenergy_b_keV\t"
                     "delta_eV\tfwhm_eV\tshare_a_pct\tshare_b_pct\tiupac_a\tiupac_b");
  std::size_t pairs = 0;
  bool sulfurMolybdenum = false;
  for (std::size_t i = 1; i < rows.size() && rows[i].starts_with("pair\t"); ++i, ++pairs) {
    const std::vector<std::string> row = cells(rows[i]);
    ASSERT_EQ(row.size(), 13u) << rows[i];
    // S Kα1,2 at their weighted mean 2.3074 keV, Mo Lα1,2 at 2.2929 keV.
    if (row[1] == "S" && row[2] == "Kα1,2" && row[4] == "Mo" && row[5] == "Lα1,2") {
      sulfurMolybdenum = true;
      EXPECT_EQ(row[7], "-14.5");
      EXPECT_EQ(row[8], "90.2");
    }
  }
  EXPECT_TRUE(sulfurMolybdenum) << r.out;
  // The pairs alone: one row shape.
  EXPECT_EQ(rows.size(), 1 + pairs) << r.out;
  const ToolRun f = run("overlaps S Mo Pb --table free");
  ASSERT_EQ(f.exitCode, 0) << f.err;
  const std::vector<std::string> all = lines(f.out);
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[0], "kind\telement\tline\tenergy_keV\tnote\tiupac");
  const std::vector<std::string> free(all.begin() + 1, all.end());
  EXPECT_TRUE(free[0].starts_with("free\tS\t\t\tS Kα1,2 overlaps Mo Lα1,2")) << free[0];
  EXPECT_TRUE(free[1].starts_with("free\tMo\tKα1,2\t17.4432\tothers give 0.0 %")) << free[1];
  EXPECT_TRUE(free[2].starts_with("free\tPb\tLα1,2\t10.5408")) << free[2];
}

TEST(LinesOverlaps, WeightsExcitationAndDetectorChangeTheAnswer) {
  // Co at 1 % in Fe: Fe Kβ hides Co Kα; at 50 % Co Kα is free.
  EXPECT_EQ(cells(lines(run("overlaps Fe Co --weights 99 1 --table free").out).back())[2], "Kβ1,3");
  EXPECT_EQ(cells(lines(run("overlaps Fe Co --weights 50 50 --table free").out).back())[2],
            "Kα1,2");
  EXPECT_EQ(run("overlaps Fe Co --weights 1").exitCode, 64);
  // Just below the Mo K edge Mo has only L lines, all under Pb M.
  const std::vector<std::string> below =
      lines(run("overlaps S Mo Pb --excitation 19.99 --table free").out);
  ASSERT_GE(below.size(), 3u);
  EXPECT_TRUE(below[below.size() - 2].starts_with("free\tMo\t\t\tMo Lα1,2 overlaps Pb"))
      << below[below.size() - 2];
  // A tube at 8 kV, below the Ni K edge (8.33 keV), leaves Ni its L lines.
  EXPECT_TRUE(lines(run("overlaps Fe Ni --source tube --anode Rh --kv 8 --table free").out)
                  .back()
                  .starts_with("free\tNi\tLα1,2"));
  EXPECT_TRUE(lines(run("overlaps Fe Ni --source tube --anode Rh --kv 50 --table free").out)
                  .back()
                  .starts_with("free\tNi\tKα1,2"));
  // A Ge detector at 115 eV resolves more than Si at 160.
  const std::vector<std::string> wide = lines(run("overlaps S Mo Pb --fwhm 160").out);
  const std::vector<std::string> narrow =
      lines(run("overlaps S Mo Pb --detector ge --fwhm 115").out);
  EXPECT_GT(wide.size(), narrow.size());
}

TEST(LinesSpectrum, ColumnsAndThePeakOfOneElement) {
  const ToolRun r = run("spectrum Fe --from 6 --to 7 --step 0.01");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::vector<std::string> rows = lines(r.out);
  ASSERT_EQ(rows.size(), 1u + 101u);
  EXPECT_EQ(rows[0], "energy_keV\ttotal_cm2_g_keV\tFe_cm2_g_keV");
  EXPECT_EQ(cells(rows[1])[0], "6.0000");
  EXPECT_EQ(cells(rows[101])[0], "7.0000");
  std::string highest;
  double top = -1.0;
  for (std::size_t i = 1; i < rows.size(); ++i) {
    const std::vector<std::string> c = cells(rows[i]);
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[1], c[2]); // one element: the total is its column
    if (std::stod(c[1]) > top) {
      top = std::stod(c[1]);
      highest = c[0];
    }
  }
  EXPECT_EQ(highest, "6.4000"); // Fe Kα1 6.4039, Kα2 6.3908 keV
}

// An Rh tube at 50 kV on thick Fe, the beam normal to it and the detector at
// 45°: the columns in the tube's unit, the scatter column's highest channel
// where Rh Kα1 (20.216 keV) and Kα2 (20.074 keV, half as strong) blend in
// a 190 eV FWHM, 20.18 keV, and below 19.5 keV where their Compton lines
// through 135° (18.937, 18.812 keV) blend, 18.91 keV.
TEST(LinesSpectrum, TubeOnAThickSampleScattersItsLines) {
  const ToolRun r = run("spectrum Fe --source tube --anode Rh --kv 50 --thick --scatter "
                        "--incidence 90 --takeoff 45 --from 18 --to 21 --step 0.01");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::vector<std::string> rows = lines(r.out);
  ASSERT_EQ(rows.size(), 1u + 301u);
  EXPECT_EQ(rows[0], "energy_keV\ttotal_per_s_sr_ma_keV\tFe_per_s_sr_ma_keV\t"
                     "scatter_per_s_sr_ma_keV");
  const auto highest = [&](double fromKeV, double toKeV) {
    std::string at;
    double top = -1.0;
    for (std::size_t i = 1; i < rows.size(); ++i) {
      const std::vector<std::string> c = cells(rows[i]);
      const double e = std::stod(c[0]);
      if (e >= fromKeV && e <= toKeV && std::stod(c[3]) > top) {
        top = std::stod(c[3]);
        at = c[0];
      }
    }
    return at;
  };
  EXPECT_EQ(highest(19.5, 21.0), "20.1800");
  EXPECT_EQ(highest(18.0, 19.5), "18.9100");
}

TEST(LinesSpectrum, EscapeAndSumColumnsOnlyWhenAsked) {
  struct Case {
    const char *options;
    const char *header;
  };
  const Case cases[] = {
      {"", "energy_keV\ttotal_cm2_g_keV\tS_cm2_g_keV\tMo_cm2_g_keV"},
      {"--escapes", "energy_keV\ttotal_cm2_g_keV\tS_cm2_g_keV\tMo_cm2_g_keV\tescape_cm2_g_keV"},
      {"--sums", "energy_keV\ttotal_cm2_g_keV\tS_cm2_g_keV\tMo_cm2_g_keV\tsum_cm2_g_keV"},
      {"--sums --escapes --detector cdte",
       "energy_keV\ttotal_cm2_g_keV\tS_cm2_g_keV\tMo_cm2_g_keV\tescape_cm2_g_keV\tsum_cm2_g_keV"},
      {"--weights 2 0.5", "energy_keV\ttotal_cm2_g_keV\tS_cm2_g_keV\tMo_cm2_g_keV"},
      {"--source electron --continuum",
       "energy_keV\ttotal_per_e_sr_keV\tS_per_e_sr_keV\tMo_per_e_sr_keV\tcontinuum_per_e_sr_keV"},
      {"--scatter --excitation 17.48",
       "energy_keV\ttotal_cm2_g_keV\tS_cm2_g_keV\tMo_cm2_g_keV\tscatter_cm2_g_keV"},
      {"--thick", "energy_keV\ttotal_per_photon_keV\tS_per_photon_keV\tMo_per_photon_keV"},
      {"--source electron --live-time 10", "energy_keV\ttotal_counts\tS_counts\tMo_counts"},
      {"--source electron --continuum --escapes --sums",
       "energy_keV\ttotal_per_e_sr_keV\tS_per_e_sr_keV\tMo_per_e_sr_keV\tescape_per_e_sr_keV\tsum_"
       "per_e_sr_keV\tcontinuum_per_e_sr_keV"},
  };
  for (const Case &c : cases) {
    const ToolRun r = run(std::string("spectrum S Mo --to 1 ") + c.options);
    EXPECT_EQ(r.exitCode, 0) << c.options << r.err;
    EXPECT_EQ(lines(r.out).front(), c.header) << c.options;
  }
}

TEST(LinesSetCommands, BadInputIsRefusedWithUsage) {
  struct Case {
    const char *arguments;
    const char *message;
  };
  const Case cases[] = {
      {"overlaps", "overlaps: name at least one element"},
      {"overlaps S Xx", "overlaps: unknown element symbol: Xx"},
      {"overlaps S Mo S", "overlaps: given twice: S"},
      {"overlaps S --detector nai", "overlaps: --detector needs si, ge or cdte"},
      {"overlaps S --fwhm abc", "overlaps: --fwhm: \"abc\" is not a number"},
      {"overlaps S --min-relative -1",
       "overlaps: --min-relative: the minimum relative must be from 0 to 100 per cent"},
      {"overlaps S --min-relative 1e308",
       "overlaps: --min-relative: the minimum relative must be from 0 to 100 per cent"},
      {"overlaps S --min-relative nan", "overlaps: --min-relative needs a number of per cent"},
      {"overlaps S --min-relative inf", "overlaps: --min-relative needs a number of per cent"},
      {"overlaps S --fwhm 1001", "overlaps: --fwhm: the FWHM must be above 0 and at most 1000 eV"},
      {"overlaps S --excitation 0",
       "overlaps: --excitation: the excitation energy must be above 0 and at most 150 keV"},
      {"overlaps S --bogus", "overlaps: unknown option --bogus"},
      {"spectrum Fe --source tube --anode Fe", "spectrum: --anode needs Cr, Cu, Mo, Rh, Ag or W"},
      {"spectrum Fe --source tube --tube-window al10",
       "spectrum: --tube-window needs be and µm of Be from 0 to 5000 (be125)"},
      {"spectrum Fe --source tube --filter Al",
       "spectrum: --filter: a filter is MATERIAL:MICRONS, e.g. Al:100"},
      {"spectrum Fe --source tube --filter Al:-5",
       "spectrum: --filter: \"-5\" is no thickness in µm above 0 and at most 5000"},
      {"spectrum Fe --source tube --filter SiO2:10",
       "spectrum: --filter: no density is known for SiO2: give an element or a NIST compound"},
      // --kv is refused as itself, with the tube's bounds, whatever the number.
      {"spectrum Fe --source tube --kv 150",
       "spectrum: --kv needs the tube's voltage from 1 to 100 kV"},
      {"spectrum Fe --source tube --kv 0",
       "spectrum: --kv needs the tube's voltage from 1 to 100 kV"},
      {"spectrum Fe --source tube --kv 1e308",
       "spectrum: --kv needs the tube's voltage from 1 to 100 kV"},
      // Two voltages for one beam, in either order.
      {"spectrum Fe --kv 50 --excitation 30",
       "spectrum: --excitation and --kv both give the beam's energy: give one"},
      {"spectrum Fe --excitation 30 --source tube --kv 50",
       "spectrum: --kv and --excitation both give the beam's energy: give one"},
      // The tube's voltage through --excitation still meets the tube's bounds.
      {"spectrum Fe --source tube --excitation 120",
       "spectrum: --source tube: the tube voltage must be from 1 to 100 kV"},
      // A lens cutting off far below any tube voltage is refused as the lens.
      {"spectrum Fe --source tube --optic-kev 1e-300",
       "spectrum: --optic-kev needs the lens's cut-off energy from 1 to 150 keV"},
      {"spectrum Fe --source electron --anode Rh",
       "spectrum: --source electron takes no tube options"},
      // find and overlaps read the tube through the same options.
      {"overlaps Fe --source tube --anode Fe", "overlaps: --anode needs Cr, Cu, Mo, Rh, Ag or W"},
      {"overlaps Fe --source tube --kv 0.5",
       "overlaps: --kv needs the tube's voltage from 1 to 100 kV"},
      {"overlaps Fe --source tube --filter Al:0",
       "overlaps: --filter: \"0\" is no thickness in µm above 0 and at most 5000"},
      {"overlaps Fe --source tube --optic-kev 0",
       "overlaps: --optic-kev needs the lens's cut-off energy from 1 to 150 keV"},
      {"overlaps Fe --source electron --tube-window be25",
       "overlaps: --source electron takes no tube options"},
      {"find 6.4 --source tube --tube-window be-1",
       "find: --tube-window needs be and µm of Be from 0 to 5000 (be125)"},
      {"find 6.4 --source tube --kv 101", "find: --kv needs the tube's voltage from 1 to 100 kV"},
      {"find 6.4 --filter Xx:10",
       "find: --filter: an unknown element symbol at character 1 of \"Xx\", and no NIST "
       "compound of the data library has that name"},
      {"find 6.4 --optic-kev 151",
       "find: --optic-kev needs the lens's cut-off energy from 1 to 150 keV"},
      // A folder threw from the reading and ended the program; /dev/zero never ended.
      {"overlaps S --window-table /",
       "overlaps: --window-table: /: is not a regular file (a folder, a device or a pipe)"},
      {"spectrum S --window-table /dev/zero",
       "spectrum: --window-table: /dev/zero: is not a regular file (a folder, a device or a "
       "pipe)"},
      {"spectrum S --excitation 150.5",
       "spectrum: --excitation: the excitation energy must be above 0 and at most 150 keV"},
      {"spectrum S Mo --weights 1", "spectrum: --weights: give one weight per element"},
      {"spectrum S --weights -1",
       "spectrum: --weights: a weight must be a number, 0 or above and at most 1e6"},
      {"spectrum S --weights 1e308",
       "spectrum: --weights: a weight must be a number, 0 or above and at most 1e6"},
      {"spectrum S --weights 1e400", "spectrum: --weights: \"1e400\" is not a number"},
      {"spectrum S --weights x", "spectrum: --weights: \"x\" is not a number"},
      {"spectrum S --from 5 --to 5", "spectrum: the energy range needs from < to"},
      {"spectrum S --from 6 --to 5", "spectrum: the energy range needs from < to"},
      {"spectrum S --step 0", "spectrum: the step must be at least 0.000001 keV"},
      // Its channel energies asked for 64 decimals and printed stack bytes.
      {"spectrum Fe --from 0 --to 1e-62 --step 1e-64",
       "spectrum: the step must be at least 0.000001 keV"},
      {"spectrum Fe --from 1e60 --to 1e61", "spectrum: the spectrum ends at 150 keV at most"},
      {"spectrum Fe --from 0 --to 150.001", "spectrum: the spectrum ends at 150 keV at most"},
      // 10,000,001 channels, one past the bound, however the division rounds.
      {"spectrum Fe --from 0 --to 10 --step 0.000001",
       "spectrum: the range and step give more than 10 million channels"},
      {"spectrum Fe Cu Zn --from 0 --to 9.999999 --step 0.000001",
       "spectrum: 10000000 channels × 4 columns (with the total) need 305 MiB, above 256 MiB: "
       "at most 8388608 channels for these columns (a larger step, a narrower range or fewer "
       "elements)"},
      {"spectrum S --step 0.000001",
       "spectrum: the range and step give more than 10 million channels"},
      // The beam and its geometry.
      {"spectrum S --source ion", "spectrum: --source needs photon, electron or tube"},
      {"spectrum S --source electron --takeoff 0",
       "spectrum: --takeoff: the take-off angle must be above 0 and at most 90 degrees"},
      {"overlaps S --source electron --takeoff 90.5",
       "overlaps: --takeoff: the take-off angle must be above 0 and at most 90 degrees"},
      {"spectrum S --takeoff -10",
       "spectrum: --takeoff: the take-off angle must be above 0 and at most 90 degrees"},
      {"spectrum S --thick --incidence 0",
       "spectrum: --incidence: the incidence angle must be above 0 and at most 90 degrees"},
      {"spectrum S --takeoff steep", "spectrum: --takeoff needs an angle in degrees"},
      {"spectrum S Fe --source electron --excitation 0.15",
       "spectrum: --excitation: the beam energy lies below every edge of the set: no line is "
       "excited"},
      {"overlaps Fe --excitation 0.05",
       "overlaps: --excitation: the beam energy lies below every edge of the set: no line is "
       "excited"},
      {"spectrum S --continuum", "spectrum: --continuum needs --source electron or tube"},
      {"spectrum S Fe --source electron --weights 0 0",
       "spectrum: --weights: electrons need a sample: at least one weight above 0"},
      {"spectrum S --source electron --scatter", "spectrum: --scatter is for photon excitation"},
      {"spectrum S --source electron --thick",
       "spectrum: --thick is for photons: an electron beam always meets a bulk sample"},
      {"spectrum S --crystal sdd --crystal-mm 0",
       "spectrum: --crystal-mm needs a thickness above 0 and at most 20 mm"},
  };
  for (const Case &c : cases) {
    const ToolRun r = run(c.arguments);
    EXPECT_EQ(r.exitCode, 64) << c.arguments;
    EXPECT_EQ(r.out, "") << c.arguments;
    EXPECT_EQ(withoutUsageLine(r.err), std::string("brindavel-lines: ") + c.message + "\n")
        << c.arguments;
  }
}

TEST(LinesSetCommands, HelpNamesBothCommands) {
  const ToolRun r = run("--help");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(r.out.find("brindavel-lines [--data DIR] [--format F] overlaps SYM..."),
            std::string::npos);
  EXPECT_NE(r.out.find("brindavel-lines [--data DIR] [--format F] spectrum SYM...\n"
                       "       [--weights W...]"),
            std::string::npos);
}

// The likely order weighs the relatives by the line model when a beam or
// detector option is given: below the Cu K edge (8.98 keV) Cu Kα is no
// longer the likely answer at 8.04 keV.
TEST(LinesFind, LikelyOrderFollowsTheBeam) {
  const auto firstGroup = [](const std::string &arguments) {
    const ToolRun r = run(std::string("--data ") + BRINDAVEL_DATA_DIR + " find 8.04 " + arguments);
    EXPECT_EQ(r.exitCode, 0) << arguments << r.err;
    const std::vector<std::string> rows = lines(r.out);
    return rows.size() > 1 ? cells(rows[1])[9] : std::string();
  };
  EXPECT_EQ(firstGroup(""), "Cu K");
  EXPECT_EQ(firstGroup("--source electron --excitation 20 --window be8"), "Cu K");
  EXPECT_NE(firstGroup("--excitation 8.5"), "Cu K");
  EXPECT_NE(firstGroup("--source electron --excitation 8.5"), "Cu K");
  // The same for a tube: its voltage bounds the lines it excites.
  EXPECT_EQ(firstGroup("--source tube --anode Rh --kv 50 --filter Al:100"), "Cu K");
  EXPECT_NE(firstGroup("--source tube --anode Rh --kv 8.5"), "Cu K");
  const ToolRun bad = run(std::string("--data ") + BRINDAVEL_DATA_DIR +
                          " find 8.04 --source electron --takeoff 100");
  EXPECT_EQ(bad.exitCode, 64);
  EXPECT_NE(bad.err.find("--takeoff: the take-off angle must be above 0 and at most 90 degrees"),
            std::string::npos);
}

// --format emsa: an EMSA/MAS file of counts for the stated dose, which the
// program reads back with the grid it was asked for and the dose's keys;
// twice the live time, twice the counts; photons refused (no flux modelled).
TEST(LinesSpectrum, EmsaFileOfCountsReadsBack) {
  const std::string file = (std::filesystem::temp_directory_path() /
                            ("brindavel-model-" + std::to_string(getpid()) + ".msa"))
                               .string();
  const std::string model = "spectrum Fe Ni --source electron --from 0.5 --to 10 --step 0.02 ";
  const ToolRun written =
      run("--format emsa " + model + "--live-time 60 --current 2 --noise 11 > " + file);
  ASSERT_EQ(written.exitCode, 0) << written.err;
  const ToolRun keys = run("read " + file + " --table keys");
  ASSERT_EQ(keys.exitCode, 0) << keys.err;
  for (const char *row :
       {"\nformat\tEMSA/MAS\n", "\nchannels\t476\n", "\noffset_keV\t0.5\n", "\ngain_keV\t0.02\n",
        "\nbeam_kV\t20\n", "\nlive_time_s\t60\n", "\n#PROBECUR -nA\t2\n", "\n#SOLIDANGLE\t0.01\n",
        "\n##NOISE\tPoisson, seed 11\n", "\nfwhm_mn_ka_eV\t130.0\n"})
    EXPECT_NE(keys.out.find(row), std::string::npos) << row << keys.out;
  EXPECT_EQ(keys.out.find("warning"), std::string::npos) << keys.out;

  const auto totalCounts = [&](const std::string &arguments) {
    double sum = 0.0;
    const auto rows = lines(run(arguments).out);
    for (std::size_t i = 1; i < rows.size(); ++i)
      sum += std::stod(cells(rows[i]).at(1));
    return sum;
  };
  const double noisy = totalCounts("read " + file);
  const double expected = totalCounts(model + "--live-time 60 --current 2");
  EXPECT_NEAR(noisy, expected, 5.0 * std::sqrt(expected));
  // The table prints 6 significant digits a channel: each sum is good to
  // some 5·10⁻⁶ of itself, not to 10⁻⁶.
  EXPECT_NEAR(totalCounts(model + "--live-time 120 --current 2"), 2.0 * expected, 1e-5 * expected);
  std::filesystem::remove(file);

  for (const char *refused :
       {"--format emsa spectrum Fe", "spectrum Fe --live-time 10",
        "spectrum Fe --source electron --noise -1", "spectrum Fe --source electron --current 0",
        "--format emsa find 6.4"}) {
    const ToolRun r = run(refused);
    EXPECT_EQ(r.exitCode, 64) << refused;
    EXPECT_EQ(r.out, "") << refused;
  }
}
