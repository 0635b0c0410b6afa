// brindavel-lines read as scripts use it: metadata rows, then energy and
// counts per channel, the same in every locale; exit codes.
#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "tool_run.h"

#include <unistd.h>

namespace {

const std::string spectra = BRINDAVEL_SPECTRA;

ToolRun run(const std::string &arguments, const std::string &environment = "") {
  return runTool(BRINDAVEL_LINES_TOOL, arguments, environment);
}

// One table a call, so that pandas.read_csv(sep="\t") takes it as it is:
// the channels by default, the keys on request, unknown values empty.
TEST(LinesRead, K412ChannelsAndKeysEachOneTable) {
  const std::string file = spectra + "/sem-K412-20kV.msa";
  const ToolRun r = run("read " + file);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::vector<std::string> rows = lines(r.out);
  ASSERT_EQ(rows.size(), 1u + 4096u);
  EXPECT_EQ(rows[0], "energy_keV\tcounts");
  // E = 1.63032 eV + 9.99856 eV x i, counts as the file gives them.
  EXPECT_EQ(rows[1], "0.001630\t4");
  EXPECT_EQ(rows[101], "1.001486\t4308");
  for (const std::string &row : rows)
    ASSERT_EQ(cells(row).size(), 2u) << row;

  const ToolRun keys = run("read " + file + " --table keys");
  ASSERT_EQ(keys.exitCode, 0) << keys.err;
  EXPECT_TRUE(keys.out.starts_with("key\tvalue\n")) << keys.out;
  for (const char *row : {"\nlive_time_s\t235.48403\n", "\nbeam_kV\t20\n", "\ntake_off_deg\t35\n",
                          "\nfwhm_mn_ka_eV\t\n", "\n#TALWIND\t0.003\n"})
    EXPECT_NE(keys.out.find(row), std::string::npos) << row;
  for (const std::string &row : lines(keys.out))
    ASSERT_EQ(cells(row).size(), 2u) << row;
  // A layer's row says its value once, whether the reason begins with it or not.
  for (const char *row : {"\nlayer\tTDEADLYR = 0: a detector is never without its Si dead layer",
                          "\nlayer\tTACTLYR = 0.045: 450 µm of Si active layer read in cm"})
    EXPECT_NE(keys.out.find(row), std::string::npos) << row << "\n" << keys.out.substr(0, 2000);
}

// "-" and /dev/stdin read standard input, a pipe included, with the same answer.
TEST(LinesRead, StandardInputReadsAsTheFile) {
  const std::string file = spectra + "/sem-albite-20kV.spx";
  const ToolRun direct = run("read " + file + " --table keys");
  ASSERT_EQ(direct.exitCode, 0) << direct.err;
  for (const std::string &input : {std::string("-"), std::string("/dev/stdin")}) {
    const ToolRun piped = run("read " + input + " --table keys < " + file);
    ASSERT_EQ(piped.exitCode, 0) << input << ": " << piped.err;
    const std::string named = direct.out.substr(direct.out.find("\nformat\t"));
    EXPECT_EQ(piped.out.substr(piped.out.find("\nformat\t")), named) << input;
    const ToolRun throughPipe =
        runTool("cat " + file + " | " + std::string(BRINDAVEL_LINES_TOOL), "read " + input);
    EXPECT_EQ(throughPipe.exitCode, 0) << input << ": " << throughPipe.err;
    EXPECT_EQ(throughPipe.out, run("read " + file).out) << input;
  }
  const ToolRun identified = run("identify - < " + spectra + "/sem-K412-20kV.msa");
  EXPECT_EQ(identified.exitCode, 0) << identified.err;
  EXPECT_NE(identified.out.find("\nelement\tSi\t"), std::string::npos) << identified.out;
  // The other commands that read a measured spectrum: the unknown of quant,
  // a standard of it (named "-" in its column) and the spectrum a model is
  // drawn like.
  const std::string k412 = spectra + "/sem-K412-20kV.msa", fe = spectra + "/sem-Fe-std-20kV.msa";
  const std::string standards = " --standard " + spectra + "/sem-SiO2-std-20kV.msa --standard " +
                                spectra + "/sem-MgO-std-20kV.msa --standard " + spectra +
                                "/sem-Al2O3-std-20kV.msa --standard " + spectra +
                                "/sem-CaF2-std-20kV.msa --coat C:20";
  const struct {
    std::string named, piped, asNamed, asPiped;
  } elsewhere[] = {{"quant " + k412 + " --standard " + fe + standards,
                    "quant - --standard " + fe + standards + " < " + k412, "", ""},
                   {"quant " + k412 + " --standard " + fe + standards,
                    "quant " + k412 + " --standard - " + standards + " < " + fe,
                    "\tsem-Fe-std-20kV.msa\t", "\t-\t"},
                   {"spectrum Fe Si --like " + k412, "spectrum Fe Si --like - < " + k412, "", ""}};
  for (const auto &c : elsewhere) {
    const ToolRun fromFile = run(c.named), fromInput = run(c.piped);
    EXPECT_EQ(fromFile.exitCode, 0) << c.named << ": " << fromFile.err;
    EXPECT_EQ(fromInput.exitCode, 0) << c.piped << ": " << fromInput.err;
    std::string expected = fromFile.out;
    if (const auto at = expected.find(c.asNamed); !c.asNamed.empty() && at != std::string::npos)
      expected.replace(at, c.asNamed.size(), c.asPiped);
    EXPECT_FALSE(expected.empty()) << c.named;
    EXPECT_EQ(fromInput.out, expected) << c.piped;
  }
  // A detector window's table from standard input, as from its file.
  const std::string table =
      (std::filesystem::temp_directory_path() / ("brindavel-window-" + std::to_string(getpid())))
          .string();
  {
    std::ofstream f(table);
    f << "0.1 0.05\n1 0.5\n2 0.9\n10 1\n";
  }
  const ToolRun fromFile = run("overlaps S Mo --window-table " + table);
  const ToolRun fromInput = run("overlaps S Mo --window-table - < " + table);
  EXPECT_EQ(fromFile.exitCode, 0) << fromFile.err;
  EXPECT_EQ(fromInput.exitCode, 0) << fromInput.err;
  EXPECT_EQ(fromInput.out, fromFile.out);
  std::filesystem::remove(table);
  const ToolRun empty = run("read - < /dev/null");
  EXPECT_EQ(empty.exitCode, 1);
  EXPECT_EQ(empty.err, "brindavel-lines: (standard input): is empty\n");
}

TEST(LinesRead, NumbersKeepTheirPeriodInAGermanLocale) {
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
    GTEST_SKIP() << "no de_DE.UTF-8 locale on this machine";
  std::setlocale(LC_ALL, "C");
  const std::string arguments = "read " + spectra + "/sem-albite-20kV.spx --table keys";
  const ToolRun c = run(arguments, "LC_ALL=C");
  const ToolRun de = run(arguments, "LC_ALL=de_DE.UTF-8");
  EXPECT_EQ(de.exitCode, 0);
  EXPECT_EQ(de.out, c.out);
  EXPECT_NE(c.out.find("\nfwhm_mn_ka_eV\t125.2\n"), std::string::npos);
}

TEST(LinesRead, ExitCodesAndMessages) {
  struct Case {
    std::string arguments;
    int exitCode;
    std::string message;
  };
  const Case cases[] = {
      {"read", 64, "brindavel-lines: read needs one spectrum file\n"},
      {"read a b", 64, "brindavel-lines: read needs one spectrum file\n"},
      {"read a --table both", 64, "brindavel-lines: --table needs channels or keys\n"},
      {"read /nonexistent.msa", 1,
       "brindavel-lines: /nonexistent.msa: cannot be opened (No such file or directory)\n"},
      {"read " + spectra + "/PROVENANCE.md", 1,
       "brindavel-lines: " + spectra +
           "/PROVENANCE.md: it holds fewer than two lines of energy "
           "and counts\n"},
  };
  for (const Case &c : cases) {
    const ToolRun r = run(c.arguments);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.arguments;
    EXPECT_EQ(withoutUsageLine(r.err), c.message) << c.arguments;
    EXPECT_EQ(r.out, "") << c.arguments;
  }
}

} // namespace
