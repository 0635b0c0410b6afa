// brindavel-lines quant as scripts see it: the columns, element rows then
// the total, each element's default standard, JSON's source, exit 1 and 64.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tool_run.h"

namespace {

const std::string kSpectra = BRINDAVEL_SPECTRA;
const std::string kHeader = "kind\telement\tline\tstandard\tk_ratio\tk_sigma\tmass_pct\tmass_"
                            "sigma\tnormalized_pct\tatomic_pct\tnote";

ToolRun run(const std::string &arguments) {
  return runTool(BRINDAVEL_LINES_TOOL, arguments, "LC_ALL=de_DE.UTF-8");
}

std::string standards() {
  std::string out;
  for (const char *n : {"Al2O3", "CaF2", "Fe", "MgO", "SiO2"})
    out += " --standard " + kSpectra + "/sem-" + n + "-std-20kV.msa";
  return out;
}

} // namespace

TEST(LinesQuant, K412RowsColumnsAndDefaultStandards) {
  const ToolRun r = run("quant " + kSpectra + "/sem-K412-20kV.msa" + standards() + " --coat C:20");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::vector<std::string> rows = lines(r.out);
  ASSERT_EQ(rows.size(), 8u) << r.out;
  EXPECT_EQ(rows[0], kHeader);
  std::vector<std::pair<std::string, std::string>> standardOf;
  for (std::size_t i = 1; i + 1 < rows.size(); ++i) {
    const auto c = cells(rows[i]);
    ASSERT_EQ(c.size(), 11u) << rows[i];
    EXPECT_EQ(c[0], "element");
    EXPECT_EQ(c[2], "K");
    EXPECT_NE(c[6].find('.'), std::string::npos) << rows[i]; // a period in any locale
    standardOf.emplace_back(c[1], c[3]);
  }
  // The file holding most of each: O from SiO2 (53 %), not Al2O3 or MgO.
  const std::vector<std::pair<std::string, std::string>> expected{
      {"Si", "sem-SiO2-std-20kV.msa"},  {"O", "sem-SiO2-std-20kV.msa"},
      {"Ca", "sem-CaF2-std-20kV.msa"},  {"Mg", "sem-MgO-std-20kV.msa"},
      {"Al", "sem-Al2O3-std-20kV.msa"}, {"Fe", "sem-Fe-std-20kV.msa"}};
  EXPECT_EQ(standardOf, expected);
  const auto total = cells(rows.back());
  EXPECT_EQ(total[0], "total");
  EXPECT_EQ(total[8], "100.00");
  EXPECT_NE(r.err.find("XPP"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("C identified, taken as the coat's"), std::string::npos) << r.err;
}

TEST(LinesQuant, OxygenByStoichiometryGivesOxides) {
  const ToolRun r = run("quant " + kSpectra + "/sem-K412-20kV.msa" + standards() +
                        " --elements Mg,Al,Si,Ca,Fe --oxygen stoichiometry --valence Fe=3");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  bool fe2o3 = false, oxygen = false;
  for (const std::string &row : lines(r.out)) {
    const auto c = cells(row);
    fe2o3 |= c[1] == "Fe" && c[10].find("Fe2O3 ") != std::string::npos;
    oxygen |= c[1] == "O" && c[2] == "stoichiometry" && c[10] == "by stoichiometry";
  }
  EXPECT_TRUE(fe2o3) << r.out;
  EXPECT_TRUE(oxygen) << r.out;
}

TEST(LinesQuant, AStandardNamedForAnElementServesIt) {
  const ToolRun r =
      run("quant " + kSpectra + "/sem-K412-20kV.msa" + standards() +
          " --elements O,Mg,Al,Si,Ca,Fe --standard O=" + kSpectra + "/sem-MgO-std-20kV.msa");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  bool seen = false;
  for (const std::string &row : lines(r.out)) {
    const auto c = cells(row);
    if (c.size() > 3 && c[1] == "O") {
      EXPECT_EQ(c[3], "sem-MgO-std-20kV.msa");
      seen = true;
    }
  }
  EXPECT_TRUE(seen) << r.out;
}

TEST(LinesQuant, JsonSourceHoldsConditionsMethodAndDoses) {
  const ToolRun r = run("--format json quant " + kSpectra + "/sem-SiO2-std-20kV.msa --standard " +
                        kSpectra + "/sem-SiO2-std-20kV.msa --elements O,Si");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  for (const char *key : {"\"beam_kV\": 20.00", "\"takeoff_deg\": 35.00",
                          "\"method\": \"SNIP background off, Schamber", "\"unknown\": 1302.08",
                          "\"unit\": \"nA s\"", "\"k_ratio\": 1.00000"})
    EXPECT_NE(r.out.find(key), std::string::npos) << key << "\n" << r.out;
}

TEST(LinesQuant, RefusedAndWrongUsageExitCodes) {
  const struct {
    std::string arguments;
    int exit;
    std::string said;
  } cases[] = {
      {"quant " + kSpectra + "/sem-K412-20kV.msa" + standards(), 1, "no standard holds C"},
      {"quant " + kSpectra + "/sem-K412-20kV.msa --standard " + kSpectra +
           "/sem-SiO2-std-20kV.msa=TiO2 --elements Ti",
       1, "sem-SiO2-std-20kV.msa: does not show Ti K"},
      {"quant " + kSpectra + "/no-such.msa" + standards(), 1, "no-such.msa"},
      {"quant " + kSpectra + "/sem-K412-20kV.msa", 64, "give at least one --standard"},
      {"quant " + kSpectra + "/sem-K412-20kV.msa --standardless --balance O", 64,
       "--balance and --standardless"},
      {"quant " + kSpectra + "/sem-K412-20kV.msa" + standards() + " --oxygen guessed", 64,
       "--oxygen needs measured or stoichiometry"},
      {"quant " + kSpectra + "/sem-K412-20kV.msa" + standards() + " --coat C", 64,
       "--coat: a coat is MATERIAL:NM"},
      {"quant " + kSpectra + "/sem-K412-20kV.msa" + standards() + " --valence Fe=2.5", 64,
       "--valence needs EL=N"},
      {"quant " + kSpectra + "/sem-K412-20kV.msa --standardless --incomplete 20", 64,
       "--incomplete needs a depth from 0 to 10"},
      {"quant " + kSpectra + "/sem-K412-20kV.msa --standardless --dose-ratio 1e308", 64,
       "--dose-ratio needs a number above 0 and at most 1e6"},
      {"quant - --standard -", 64, "standard input (-) is read once"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.arguments);
    const ToolRun r = run(c.arguments);
    EXPECT_EQ(r.exitCode, c.exit) << r.err;
    EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
}
