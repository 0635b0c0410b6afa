// brindavel-lines identify as scripts see it: the columns, element rows
// before peak rows, artefacts named in the line column, and exit 1 and 64.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "tool_run.h"

namespace {

const std::string kSpectra = BRINDAVEL_SPECTRA;

ToolRun run(const std::string &arguments) {
  return runTool(BRINDAVEL_LINES_TOOL, arguments, "LC_ALL=de_DE.UTF-8");
}

} // namespace

TEST(LinesIdentify, K412RowsAndColumns) {
  const ToolRun r = run("identify " + kSpectra + "/sem-K412-20kV.msa");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::vector<std::string> rows = lines(r.out);
  ASSERT_GT(rows.size(), 8u);
  EXPECT_EQ(rows[0], "kind\telement\tline\tenergy_keV\tsigma\tnote\tiupac");
  std::set<std::string> elements;
  bool peaksBegun = false, sumSeen = false, calibration = false;
  for (std::size_t i = 1; i < rows.size(); ++i) {
    const auto c = cells(rows[i]);
    ASSERT_EQ(c.size(), 7u) << rows[i];
    if (c[0] == "calibration") {
      calibration = true;
      EXPECT_EQ(i, 1u) << "the calibration first";
      continue;
    }
    if (c[0] == "element" || c[0] == "line") {
      EXPECT_FALSE(peaksBegun) << "element row after peak rows: " << rows[i];
      if (c[0] == "element") {
        elements.insert(c[1]);
        // The test that accepted it.
        EXPECT_TRUE(c[5].starts_with("Δχ² ")) << rows[i];
      } else {
        EXPECT_TRUE(elements.contains(c[1])) << "a line row follows its element: " << rows[i];
        EXPECT_NE(c[5].find("fitted "), std::string::npos) << rows[i];
      }
      continue;
    }
    ASSERT_EQ(c[0], "peak");
    peaksBegun = true;
    // A period before the decimals whatever the locale.
    EXPECT_NE(c[3].find('.'), std::string::npos) << rows[i];
    if (c[2] == "Ca Kα1 + Si Kα1") {
      EXPECT_EQ(c[1], "");
      EXPECT_EQ(c[3].substr(0, 4), "5.42");
      EXPECT_EQ(c[5], "sum");
      EXPECT_EQ(c[6], "Ca K-L3 + Si K-L3");
      sumSeen = true;
    }
    if (c[5] == "unexplained") {
      EXPECT_EQ(c[1], "") << rows[i];
    }
  }
  EXPECT_EQ(elements, (std::set<std::string>{"Si", "O", "Ca", "Mg", "Al", "Fe", "C"}));
  EXPECT_TRUE(sumSeen);
  EXPECT_TRUE(calibration);
  EXPECT_NE(r.err.find("qualitative"), std::string::npos);
}

// The JSON says what the answer rests on, as numbers where they are numbers.
TEST(LinesIdentify, JsonSourceCarriesTheConditions) {
  const ToolRun r = run("--format json identify " + kSpectra + "/sem-K412-20kV.msa --sigma 8");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string source = r.out.substr(0, r.out.find("\n \"columns\""));
  for (const char *member :
       {"\"e0_keV\": 20.000", "\"e0_from\": \"file\"", "\"excitation\": \"electron\"",
        "\"detector\": \"Si\"", "\"fwhm_mn_ka_eV\": 130.0", "\"fwhm_from\": \"estimated from",
        "\"calibration\": {\"file_offset_keV\": 0.00163032, \"file_gain_keV\": 0.00999856, "
        "\"applied\": false",
        "\"offset_shift_eV\": ",
        "\"thresholds\": {\"sigma\": 8.00, \"delta_chi2\": 64.00, \"sums\": true}"})
    EXPECT_NE(source.find(member), std::string::npos) << member << "\n" << source;
}

TEST(LinesIdentify, SteelWithTheTubeTypedAndWithout) {
  // With the tube typed its lines are scattered and Rh is no element;
  // without it they are peaks like any other.
  for (const bool typed : {true, false}) {
    const ToolRun r =
        run("identify " + kSpectra + "/xrf-steel-Rh-50kV.msa" + (typed ? " --tube Rh" : ""));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    bool rhElement = false, rayleigh = false;
    for (const std::string &row : lines(r.out)) {
      const auto c = cells(row);
      rhElement = rhElement || (c[0] == "element" && c[1] == "Rh");
      if (c[0] == "peak" && c[1] == "Rh" && c[2] == "Kα1")
        rayleigh = c[5].starts_with("tube line, scattered (Rayleigh)");
    }
    EXPECT_EQ(rayleigh, typed);
    if (typed) {
      EXPECT_FALSE(rhElement);
    }
    if (!typed) {
      EXPECT_NE(r.err.find("photons (no beam kV in the file)"), std::string::npos) << r.err;
    }
  }
  const ToolRun help = run("--help");
  ASSERT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("qualitative identification, not a quantification"), std::string::npos);
}

TEST(LinesIdentify, ExpectAndExclude) {
  const ToolRun r = run("identify " + kSpectra + "/sem-K412-20kV.msa --exclude Ca --expect Pm");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out.find("element\tCa\t"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("expected\tPm\t"), std::string::npos) << r.out;
}

TEST(LinesIdentify, EscapeIsNamedByItsParent) {
  const ToolRun r = run("identify " + kSpectra + "/sem-Fe-std-20kV.msa");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("peak\tFe\tKα1 − Si Kα\t4.6"), std::string::npos) << r.out;
}

TEST(LinesIdentify, RefusesWithExitCodes) {
  struct Case {
    const char *arguments;
    int exitCode;
    const char *message;
  };
  const Case cases[] = {
      {"identify", 64, "name a spectrum file"},
      {"identify /nonexistent/x.msa", 1, "/nonexistent/x.msa"},
      {"identify FILE --sigma 0", 64, "--sigma"},
      {"identify FILE --sigma", 64, "--sigma"},
      {"identify FILE --fwhm abc", 64, "--fwhm"},
      {"identify FILE --detector nai", 64, "--detector"},
      {"identify FILE --excitation 500", 64, "--excitation"},
      {"identify FILE --tube Xx", 64, "--tube"},
      {"identify FILE --source neutron", 64, "--source"},
      {"identify FILE --expect Xx", 64, "--expect"},
      {"identify FILE --exclude", 64, "--exclude"},
      {"identify FILE FILE", 64, "unknown argument"},
  };
  for (const Case &c : cases) {
    std::string arguments = c.arguments;
    if (const auto at = arguments.find("FILE"); at != std::string::npos)
      arguments.replace(at, 4, kSpectra + "/sem-K412-20kV.msa");
    if (const auto at = arguments.find("FILE"); at != std::string::npos)
      arguments.replace(at, 4, kSpectra + "/sem-K412-20kV.msa");
    const ToolRun r = run(arguments);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.arguments;
    EXPECT_TRUE(r.out.empty()) << c.arguments;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.arguments << ": " << r.err;
  }
}

// K412 with one stated value changed: what no option accepts is set aside
// and said, and a beam below every peak is a failure, not an answer.
TEST(LinesIdentify, StatedValuesPassTheOptionsBounds) {
  struct Case {
    const char *name;
    const char *keyLine; // replaces the file's #BEAMKV line
    int exitCode;
    const char *message;
  };
  const Case cases[] = {
      {"fwhm-1e12", "#BEAMKV      : 20\n##MNFWHM : 1e12", 0,
       "FWHM at Mn Kα 1e+12 eV is not used: the FWHM must be above 0 and at most 1000 eV"},
      {"fwhm-1e300", "#BEAMKV      : 20\n##MNFWHM : 1e300", 0, "FWHM at Mn Kα 1e+300 eV"},
      {"beam-1e308", "#BEAMKV : 1e308", 0,
       "1e+308 keV is not used: the excitation energy must be above 0 and at most 150 keV"},
      {"beam-0.001", "#BEAMKV : 0.001", 1, "E0 0.001 keV (file) lies below every peak found"},
  };
  std::string k412;
  {
    std::ifstream in(kSpectra + "/sem-K412-20kV.msa", std::ios::binary);
    k412.assign(std::istreambuf_iterator<char>(in), {});
  }
  const std::string beam = "#BEAMKV      : 20";
  ASSERT_NE(k412.find(beam), std::string::npos);
  const auto dir =
      std::filesystem::temp_directory_path() / ("brindavel-stated-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  for (const Case &c : cases) {
    std::string text = k412;
    text.replace(text.find(beam), beam.size(), c.keyLine);
    const auto path = dir / (std::string(c.name) + ".msa");
    std::ofstream(path, std::ios::binary) << text;
    const ToolRun r = run("identify " + path.string());
    EXPECT_EQ(r.exitCode, c.exitCode) << c.name << ": " << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.name << ": " << r.err;
    if (c.exitCode == 0) {
      EXPECT_NE(r.out.find("element\tSi\t"), std::string::npos) << c.name;
    }
  }
  std::filesystem::remove_all(dir);
}
