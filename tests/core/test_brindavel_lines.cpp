// brindavel-lines as scripts use it: columns, numbers with a period in any
// locale, exit codes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tool_run.h"

#include "core/citations.h"

namespace {

const std::string data = BRINDAVEL_DATA_DIR;

ToolRun run(const std::string &arguments, const std::string &environment = "") {
  return runTool(BRINDAVEL_LINES_TOOL, arguments, environment);
}

// The row's first columns as many as `line` gives (find's rows go on with
// score, group and note).
std::string leading(const std::string &row, const std::string &line) {
  const auto tabs = std::count(line.begin(), line.end(), '\t');
  std::size_t end = 0;
  for (long i = 0; i <= tabs && end != std::string::npos; ++i)
    end = row.find('\t', end + (i > 0));
  return row.substr(0, end);
}

bool hasLine(const std::string &text, const std::string &line) {
  for (const std::string &l : lines(text))
    if (leading(l, line) == line)
      return true;
  return false;
}

std::vector<std::string> column(const std::string &text, std::size_t index) {
  std::vector<std::string> out;
  for (const std::string &row : lines(text)) {
    std::size_t begin = 0;
    for (std::size_t i = 0; i < index && begin != std::string::npos; ++i)
      begin = row.find('\t', begin) + 1;
    out.push_back(row.substr(begin, row.find('\t', begin) - begin));
  }
  return out;
}

} // namespace

TEST(BrindavelLines, FindPrintsTheFindersRows) {
  const ToolRun r = run("--data " + data + " find 2.3078 --width 0.050 --order nearest");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  const auto rows = lines(r.out);
  ASSERT_GE(rows.size(), 4u);
  EXPECT_EQ(rows[0], "kind\telement\tline\tenergy_keV\trelative\tdelta_eV\tfwhm_eV\tunresolved\t"
                     "score\tgroup\tnote\tiupac");
  EXPECT_EQ(rows[1], "line\tS\tKα1\t2.3078\t100\t0.0\t90.3\tyes\t100\tS K\t\tK-L3");
  EXPECT_EQ(rows[2], "line\tS\tKα2\t2.3066\t50.5\t-1.2\t90.3\tyes\t50.5\tS K\t\tK-L2");
  // 39.9 eV at σ = 90.9/2.3548: 100 · exp(−39.9²/(4σ²)) = 76.5.
  EXPECT_TRUE(hasLine(r.out, "line\tPb\tMα1\t2.3477\t100\t39.9\t90.9\tyes\t76.5\tPb M"));
  EXPECT_TRUE(hasLine(r.out, "line\tMo\tLα1\t2.2932\t100\t-14.6\t90.1\tyes\t96.4\tMo L"));
  EXPECT_TRUE(hasLine(r.out, "line\tAc\tMζ2\t2.2580\t9.43\t-49.8\t89.7\tno"));
  EXPECT_TRUE(hasLine(r.out, "line\tPt\tM2-N1\t2.3030\t1.06\t-4.8\t90.3\tyes\t1.06\tPt M\t"
                             "doubtful yield"));
  for (const std::string &row : rows)
    EXPECT_EQ(std::count(row.begin(), row.end(), '\t'), 11) << row;
}

// At the S Kα energy the likely order puts S, Mo L and Pb M ahead of the weak
// lines nearer to it (Po, Pt, W M lines of 1–3 %), each group together.
TEST(BrindavelLines, FindsTheLikelyLinesFirst) {
  const ToolRun r = run("--data " + data + " find 2.3078");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  std::vector<std::string> groups;
  for (const std::string &group : column(r.out, 9))
    if (group != "group" && (groups.empty() || groups.back() != group))
      groups.push_back(group);
  ASSERT_GE(groups.size(), 5u);
  EXPECT_EQ(groups[0], "S K");
  const auto rank = [&](const std::string &g) {
    return std::find(groups.begin(), groups.end(), g) - groups.begin();
  };
  EXPECT_LT(rank("Mo L"), 5);
  EXPECT_LT(rank("Pb M"), 5);
  // Each group appears once: its rows stand together.
  std::vector<std::string> sorted = groups;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
  const auto scores = column(r.out, 8);
  EXPECT_EQ(scores[1], "100");

  const ToolRun nearest = run("--data " + data + " find 2.3078 --order nearest");
  const auto deltas = column(nearest.out, 5);
  for (std::size_t i = 2; i < deltas.size(); ++i)
    EXPECT_LE(std::fabs(std::stod(deltas[i - 1])), std::fabs(std::stod(deltas[i])) + 1e-9);
  EXPECT_EQ(run("--data " + data + " find 2.3078 --order far").exitCode, 64);
}

TEST(BrindavelLines, EscapeSumAndUnknownRows) {
  ToolRun r = run("--data " + data + " find 2.7386 --width 0.005 --detector ge --escapes");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(hasLine(r.out, "escape\tPb\tLβ1 − Ge Kα\t2.7386\t12\t0.0\t105.8\tyes")) << r.out;

  r = run("--data " + data + " find 6.9288 --width 0.002 --sums \"Fe O\"");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(hasLine(r.out, "sum\tFe+O\tKα1 + Kα\t6.9288\t\t0.0\t139.3\tyes")) << r.out;

  r = run("--data " + data + " find 0.8832 --width 0.001 --families M --order nearest");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // Mα1 and Mα2 at one energy (the source does not resolve N6 and N7): Mα1
  // first; Ce's relatives are estimates (no 4f rates in the library).
  EXPECT_EQ(lines(r.out).at(1),
            "line\tCe\tMα1\t0.8832\t61.4\t0.0\t68.5\tyes\t61.4\tCe M\testimated relative\tM5-N7");
  // La's M lines stand at its edges, of unknown relative: no score.
  r = run("--data " + data + " find 0.8317 --width 0.001 --families M");
  EXPECT_TRUE(hasLine(r.out, "line\tLa\tMα1\t0.8317\t\t0.0\t67.6\tyes\t\tLa M\t"
                             "approximate: edge energy"))
      << r.out;
}

// CdTe at 130 eV is sharper at Mn Kα than its Fano limit (147.4 eV): the
// formula alone would give oxygen's lines no width at all. The value is
// taken at the limit, and stderr says so; without --fwhm CdTe's own default
// (500 eV) holds.
TEST(BrindavelLines, AnImpossibleFwhmIsNamedAndTheFanoWidthKept) {
  ToolRun r = run("--data " + data + " find 0.5249 --width 0.001 --detector cdte --fwhm 130");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(leading(lines(r.out).at(1), "line\tO\tKα1\t0.5249\t100\t0.0\t44.0\tyes"),
            "line\tO\tKα1\t0.5249\t100\t0.0\t44.0\tyes")
      << r.out;
  EXPECT_NE(r.err.find("brindavel-lines: find: FWHM 130 eV at Mn Kα is below CdTe's Fano limit "
                       "of 147.4 eV: 147.4 eV taken, the Fano limit at every energy\n"),
            std::string::npos)
      << r.err;

  r = run("--data " + data + " find 5.8987 --width 0.001 --fwhm 110");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(hasLine(r.out, "line\tMn\tKα1\t5.8987\t100\t0.0\t119.8\tyes")) << r.out;
  EXPECT_NE(r.err.find("below Si's Fano limit of 119.8 eV"), std::string::npos) << r.err;

  r = run("--data " + data + " find 5.8987 --width 0.001 --detector cdte");
  EXPECT_TRUE(hasLine(r.out, "line\tMn\tKα1\t5.8987\t100\t0.0\t500.0\tyes")) << r.out;
  EXPECT_EQ(r.err.find("Fano"), std::string::npos) << r.err;

  r = run("spectrum O --detector cdte --fwhm 130 --from 0.5 --to 0.55 --step 0.01");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("spectrum: FWHM 130 eV at Mn Kα is below CdTe's"), std::string::npos);
  const auto rows = lines(r.out);
  ASSERT_EQ(rows.size(), 7u) << r.out;
  for (std::size_t i = 1; i < rows.size(); ++i)
    EXPECT_NE(rows[i].substr(rows[i].find('\t')), "\t0\t0") << rows[i];
  EXPECT_NE(run("overlaps Fe --fwhm 100").err.find("overlaps: FWHM 100 eV"), std::string::npos);
}

TEST(BrindavelLines, ElementPrintsEveryLineAndEdge) {
  const ToolRun r = run("--data " + data + " element Pb");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  const auto rows = lines(r.out);
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows[0], "kind\tname\tiupac\tenergy_keV\trelative\tsource");
  EXPECT_TRUE(hasLine(r.out, "line\tKα1\tK-L3\t74.9693\t100\telement file"));
  EXPECT_TRUE(hasLine(r.out, "line\tMα1\tM5-N7\t2.3477\t100\tlibrary"));
  EXPECT_TRUE(hasLine(r.out, "line\tLβ5\tL3-O4,5\t13.0147\t2.56\tlibrary"));
  EXPECT_TRUE(hasLine(r.out, "edge\tK\tK\t88.0045\t0.9634\tlibrary"));
  EXPECT_TRUE(hasLine(r.out, "edge\tM5\tM5\t2.4840\t0.03078\tlibrary"));
  EXPECT_TRUE(hasLine(run("--data " + data + " element Fe").out,
                      "edge\tM1\tM1\t0.0929\t0.0000028\tlibrary"));
  EXPECT_EQ(run("--data " + data + " element 82").out, r.out);
  const ToolRun la = run("--data " + data + " element La");
  EXPECT_TRUE(hasLine(la.out, "line\tMα1\tM5-N7\t0.8317\t\tlibrary (approximate: edge energy)"));
}

// Wherever a line is named, ASCII (Ka1), a stem (Ma) or IUPAC (K-L3) in any
// case picks the same lines as the Greek Siegbahn name.
TEST(BrindavelLines, LineNamesInAsciiAndIupac) {
  struct Case {
    const char *arguments;
    std::vector<std::string> names; // the rows' name column, in order
    int exitCode;
  };
  const Case cases[] = {
      {"element Fe --line Ka1", {"Kα1"}, 0},
      {"element Fe --line kα1", {"Kα1"}, 0},
      {"element Fe --line K-L3", {"Kα1"}, 0},
      {"element Fe --line k-l2", {"Kα2"}, 0},
      {"element Fe --line Ka", {"Kα2", "Kα1"}, 0},
      {"element Pb --line Lb1", {"Lβ1"}, 0},
      {"element W --line Ma", {"Mα2", "Mα1"}, 0},
      {"element Pb --line Ln", {"Lη"}, 0},
      {"element Fe --line Qx", {}, 64},
      {"element Fe --line", {}, 64},
  };
  for (const Case &c : cases) {
    const ToolRun r = run("--data " + data + " " + c.arguments);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.arguments << ": " << r.err;
    std::vector<std::string> names;
    const auto rows = lines(r.out);
    for (std::size_t i = 1; i < rows.size(); ++i)
      names.push_back(cells(rows[i]).at(1));
    EXPECT_EQ(names, c.names) << c.arguments;
  }
}

// A half-width above 5 keV is no peak's window: most likely eV meant, so a
// warning names eV; the search still runs as asked.
TEST(BrindavelLines, AWideWidthWarnsInEv) {
  const std::pair<const char *, bool> cases[] = {
      {"0.05", false}, {"5", false}, {"5.001", true}, {"50", true}, {"150", true}};
  for (const auto &[width, warns] : cases) {
    const ToolRun r = run("--data " + data + " find 6.4 --width " + width);
    EXPECT_EQ(r.exitCode, 0) << width << r.err;
    EXPECT_FALSE(r.out.empty()) << width;
    const bool warned = r.err.find("warning: --width is in keV") != std::string::npos;
    EXPECT_EQ(warned, warns) << width << ": " << r.err;
  }
  EXPECT_NE(run("--data " + data + " find 6.4 --width 50").err.find("for 50 eV type --width 0.050"),
            std::string::npos);
}

// An iupac column beside the Siegbahn names of find, overlaps and identify.
TEST(BrindavelLines, IupacColumns) {
  struct Case {
    std::string arguments;
    std::string header; // its last columns
    std::string row;    // a row's first and last fields, tabs between
  };
  const Case cases[] = {
      {"find 6.4039 --width 0.001", "\tnote\tiupac", "line\tFe\tKα1\t6.4039"},
      {"overlaps S Mo Pb", "\tshare_b_pct\tiupac_a\tiupac_b", "pair\tS\tKα1,2"},
      {"overlaps S Mo Pb --table free", "\tnote\tiupac", "free\tMo\tKα1,2"},
  };
  const std::string expectedIupac[] = {"K-L3", "K-L2,3\tL3-M4,5", "K-L2,3"};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const ToolRun r = run("--data " + data + " " + cases[i].arguments);
    ASSERT_EQ(r.exitCode, 0) << cases[i].arguments << ": " << r.err;
    const auto rows = lines(r.out);
    EXPECT_TRUE(rows.at(0).ends_with(cases[i].header)) << rows[0];
    const auto found = std::ranges::find_if(
        rows, [&](const std::string &row) { return row.starts_with(cases[i].row + "\t"); });
    ASSERT_NE(found, rows.end()) << r.out;
    EXPECT_TRUE(found->ends_with("\t" + expectedIupac[i])) << *found;
  }
}

// The program takes the locale of its environment; its numbers keep the period.
TEST(BrindavelLines, NumbersKeepTheirPeriodInAGermanLocale) {
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
    GTEST_SKIP() << "no de_DE.UTF-8 locale on this machine";
  std::setlocale(LC_ALL, "C");
  const std::string arguments = "--data " + data + " find 6.4 --width 0.01 --escapes";
  const ToolRun c = run(arguments, "LC_ALL=C");
  const ToolRun de = run(arguments, "LC_ALL=de_DE.UTF-8");
  EXPECT_EQ(de.exitCode, 0);
  EXPECT_EQ(de.out, c.out);
  EXPECT_NE(c.out.find("6.4039"), std::string::npos);
}

TEST(BrindavelLines, ExitCodesAndMessages) {
  struct Case {
    std::string arguments;
    int exitCode;
    std::string message; // stderr, or "" where only the code matters
  };
  const Case cases[] = {
      {"find abc", 64, "brindavel-lines: energy: not a number\n"},
      {"find -- -1", 64, ""},
      {"find -1", 64, "brindavel-lines: energy: negative\n"},
      {"find 151", 64, "brindavel-lines: energy: above 150 keV\n"},
      {"find 2.3 --width x", 64, "brindavel-lines: half-width: not a number\n"},
      {"find 2.3 --sums \"Fe Xx\"", 64, "brindavel-lines: unknown element symbols: Xx\n"},
      {"find 2.3 --detector nai", 64, "brindavel-lines: --detector needs si, ge or cdte\n"},
      {"find 2.3 --families K,Q", 64, ""},
      {"find 2.3 --fwhm 0", 64, ""},
      {"find 2.3 --bogus", 64, "brindavel-lines: find: unknown option --bogus\n"},
      {"find", 64, "brindavel-lines: find needs an energy in keV\n"},
      {"element 93", 64, ""},
      {"element Xx", 64, ""},
      {"element", 64, ""},
      {"", 64, ""},
      {"frobnicate", 64, ""},
      {"--data /nonexistent/folder find 2.3", 1, ""},
      {"--data /nonexistent/folder element Fe", 1, ""},
  };
  for (const Case &c : cases) {
    const std::string arguments =
        c.arguments.starts_with("--data") ? c.arguments : "--data " + data + " " + c.arguments;
    const ToolRun r = run(arguments);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.arguments;
    EXPECT_TRUE(r.out.empty()) << c.arguments;
    if (!c.message.empty())
      EXPECT_EQ(withoutUsageLine(r.err), c.message) << c.arguments;
    else
      EXPECT_FALSE(r.err.empty()) << c.arguments;
  }
  const ToolRun help = run("--help");
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_TRUE(help.out.starts_with("usage: brindavel-lines")) << help.out;
  EXPECT_NE(help.out.find("find ENERGY"), std::string::npos);
  EXPECT_TRUE(help.err.empty());
}

TEST(BrindavelLines, UnreadableFilesAreSkippedAndNamed) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("brindavel-lines-data-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::filesystem::copy_file(data + "/16-S.dat", dir / "16-S.dat");
  {
    FILE *f = std::fopen((dir / "99-short.dat").c_str(), "w");
    std::fputs("26,\"x\",1", f);
    std::fclose(f);
  }
  const ToolRun r = run("--data " + dir.string() + " find 2.3078 --width 0.001");
  std::filesystem::remove_all(dir);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.err, "brindavel-lines: skipped 99-short.dat: ends before the 34th field\n");
  EXPECT_TRUE(hasLine(r.out, "line\tS\tKα1\t2.3078\t100\t0.0\t90.3\tyes"));
}

// A full disk or a closed stdout is neither success nor unreadable data:
// every command says so on stderr and exits 74.
TEST(BrindavelLines, WriteErrorsHaveTheirOwnExit) {
  struct Target {
    const char *redirect;
    const char *reason;
  };
  const Target targets[] = {{">/dev/full", "No space left on device"},
                            {">&-", "Bad file descriptor"}};
  const std::string commands[] = {
      "--help",
      "--data " + data + " find 6.4",
      "--data " + data + " element Fe",
      "overlaps S Mo Pb",
      // Some 100 kB: the write fails while rows are still coming.
      "spectrum Fe Cu --from 1 --to 10 --step 0.001",
  };
  for (const Target &target : targets)
    for (const std::string &command : commands) {
      const ToolRun r = run(command + " " + target.redirect);
      EXPECT_EQ(r.exitCode, 74) << command << " " << target.redirect;
      // The data folder's README is named as skipped before it.
      EXPECT_TRUE(r.err.ends_with(std::string("brindavel-lines: cannot write the output: ") +
                                  target.reason + "\n"))
          << command << " " << target.redirect << "\n"
          << r.err;
    }
}

// Input that printed inf, NULs or stack bytes, or was taken in one command
// and refused in another, against the one parser and the one set of bounds.
TEST(BrindavelLines, NumbersReadAndBoundedAlikeInEveryCommand) {
  struct Case {
    std::string arguments;
    int exitCode;
    std::string message; // stderr; "" where only the code matters
  };
  const std::string seventyZeros(70, '0');
  const Case cases[] = {
      {"find 6.4 --fwhm 1e3", 0, ""},
      {"find 6,4 --fwhm 1,3e2", 0, ""},
      {"find 6.4 --fwhm 1001", 64,
       "brindavel-lines: --fwhm: the FWHM must be above 0 and at most 1000 eV\n"},
      {"find 6.4 --fwhm 1" + seventyZeros, 64,
       "brindavel-lines: --fwhm: the FWHM must be above 0 and at most 1000 eV\n"},
      {"find 6.4 --fwhm 1" + std::string(301, '0'), 64,
       "brindavel-lines: --fwhm: the FWHM must be above 0 and at most 1000 eV\n"},
      {"find 6.4 --fwhm 1" + std::string(309, '0'), 64,
       "brindavel-lines: --fwhm needs the FWHM at Mn Kα in eV\n"},
      {"find 6.4 --fwhm inf", 64, "brindavel-lines: --fwhm needs the FWHM at Mn Kα in eV\n"},
      {"find 6.4 --min-relative nan", 64,
       "brindavel-lines: --min-relative needs a number of per cent\n"},
      {"find 6.4 --min-relative 1e308", 64,
       "brindavel-lines: --min-relative: the minimum relative must be from 0 to 100 per cent\n"},
      {"find 6.4 --min-relative 100", 0, ""},
      {"find 1e-3 --width 1e-3", 0, ""},
      {"find 6.4 --detector SI", 0, ""},
      {"find 6.4 --detector CdTe", 0, ""},
  };
  for (const Case &c : cases) {
    const ToolRun r = run("--data " + data + " " + c.arguments);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.arguments << "\n" << r.err;
    if (!c.message.empty()) {
      EXPECT_EQ(withoutUsageLine(r.err), c.message) << c.arguments;
    }
    if (c.exitCode == 0) {
      EXPECT_TRUE(r.out.starts_with("kind\telement\t")) << c.arguments;
      EXPECT_EQ(r.out.find('\0'), std::string::npos) << c.arguments;
    }
  }
}

// std::tolower under tr_TR folds "I" to a dotless ı, not to "i".
TEST(BrindavelLines, DetectorNamesFoldTheSameInATurkishLocale) {
  if (!std::setlocale(LC_ALL, "tr_TR.UTF-8"))
    GTEST_SKIP() << "no tr_TR.UTF-8 locale on this machine";
  std::setlocale(LC_ALL, "C");
  for (const char *name : {"SI", "Si", "GE", "CDTE"}) {
    const ToolRun r = run("--data " + data + " find 6.4 --detector " + name, "LC_ALL=tr_TR.UTF-8");
    EXPECT_EQ(r.exitCode, 0) << name << "\n" << r.err;
  }
  EXPECT_EQ(run("overlaps Fe Mn --detector SI", "LC_ALL=tr_TR.UTF-8").exitCode, 0);
}

// The loader's reason reaches the user: here a libxrl.so.11 that is no
// library, for the detector's escape peaks, which still ask it.
TEST(BrindavelLines, AMissingLibrarySaysWhy) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("brindavel-no-xrl-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::fclose(std::fopen((dir / "libxrl.so.11").c_str(), "w"));
  const ToolRun r = run("spectrum Fe --escapes", "LD_LIBRARY_PATH=" + dir.string());
  std::filesystem::remove_all(dir);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(r.err.starts_with(
      "brindavel-lines: spectrum: the X-ray data library (libxrl) cannot be loaded: "))
      << r.err;
  EXPECT_NE(r.err.find("libxrl.so.11: file too short"), std::string::npos) << r.err;
}

// 92 elements at a 2 eV step asked for 7 GB and died of std::bad_alloc
// (exit 134). Refused by size, and a spectrum within the size bound that
// still finds no memory ends with a message, not an abort.
TEST(BrindavelLines, MemoryIsBoundedAndItsLackReported) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
#else
  const std::string every =
      "H He Li Be B C N O F Ne Na Mg Al Si P S Cl Ar K Ca Sc Ti V Cr Mn Fe Co Ni Cu Zn Ga Ge As "
      "Se Br Kr Rb Sr Y Zr Nb Mo Tc Ru Rh Pd Ag Cd In Sn Sb Te I Xe Cs Ba La Ce Pr Nd Pm Sm Eu "
      "Gd Tb Dy Ho Er Tm Yb Lu Hf Ta W Re Os Ir Pt Au Hg Tl Pb Bi Po At Rn Fr Ra Ac Th Pa U";
  const std::string limit = "ulimit -v 1000000;"; // 1 GB of address space
  ToolRun r = run("spectrum " + every + " --step 0.000002", limit);
  EXPECT_EQ(r.exitCode, 64) << r.err;
  EXPECT_TRUE(r.err.starts_with("brindavel-lines: spectrum: 9950001 channels × 93 columns"))
      << r.err;
  // A table streams its rows, but an EMSA file is written whole: 9.95
  // million channels of counts and their text, within the bound, not within
  // 200 MB of address space.
  r = run("spectrum Fe --source electron --format emsa --from 0 --to 19.9 --step 0.000002 "
          ">/dev/null",
          "ulimit -v 200000;");
  EXPECT_EQ(r.exitCode, 71) << r.err;
  EXPECT_EQ(r.err, "brindavel-lines: out of memory\n");
#endif
}

// `element` reads the folder in name order only as far as the element's
// first file: a broken file before it is named, one after it is never read,
// and of two files of the element the first one's numbers are printed.
TEST(BrindavelLines, ElementStopsAtItsFirstFile) {
  const auto dir = std::filesystem::temp_directory_path() /
                   ("brindavel-lines-first-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const auto write = [&](const char *name, const std::string &text) {
    FILE *f = std::fopen((dir / name).c_str(), "w");
    std::fputs(text.c_str(), f);
    std::fclose(f);
  };
  std::filesystem::copy_file(data + "/26-Fe.dat", dir / "26-Fe.dat");
  write("01-short.dat", "1,\"x\",1");
  write("99-short.dat", "26,\"x\",1");
  // A second iron file whose Kα1 reads 6.5: never used.
  std::string other;
  {
    FILE *f = std::fopen((data + "/26-Fe.dat").c_str(), "r");
    char buffer[4096];
    other.assign(buffer, std::fread(buffer, 1, sizeof buffer, f));
    std::fclose(f);
  }
  const std::size_t at = other.find("6.4039");
  ASSERT_NE(at, std::string::npos);
  write("27-Fe-again.dat", other.replace(at, 6, "6.5000"));
  const ToolRun r = run("--data " + dir.string() + " element Fe");
  std::filesystem::remove_all(dir);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.err, "brindavel-lines: skipped 01-short.dat: ends before the 34th field\n");
  EXPECT_TRUE(hasLine(r.out, "line\tKα1\tK-L3\t6.4039\t100\telement file"));
  EXPECT_EQ(r.out.find("6.5000"), std::string::npos);
}

// What a user of any well-kept command line types: --opt=value, "--", the
// common options after the command, symbols in any case. Each pair must
// print the very same table.
TEST(BrindavelLines, CommandLineConventionsGiveTheSameTable) {
  const std::string d = "--data " + data + " ";
  const std::pair<std::string, std::string> same[] = {
      {"--data=" + data + " find 6.4 --width=0.01", d + "find 6.4 --width 0.01"},
      {d + "find --width 0.01 -- 6.4", d + "find 6.4 --width 0.01"},
      {"find 6.4 --width 0.01 --data " + data, d + "find 6.4 --width 0.01"},
      {d + "find 6.4 --width 0.01 --sums 'fe o'", d + "find 6.4 --width 0.01 --sums 'Fe O'"},
      {d + "element fe", d + "element Fe"},
      {"overlaps fe CU pb", "overlaps Fe Cu Pb"},
      {"spectrum fe --to=7 --from=6", "spectrum Fe --from 6 --to 7"},
      {"spectrum Fe Cu --weights=2 --weights 1 --to 1", "spectrum Fe Cu --weights 2 1 --to 1"},
  };
  for (const auto &[typed, plain] : same) {
    const ToolRun a = run(typed), b = run(plain);
    EXPECT_EQ(a.exitCode, 0) << typed << "\n" << a.err;
    EXPECT_EQ(b.exitCode, 0) << plain << "\n" << b.err;
    EXPECT_FALSE(a.out.empty()) << typed;
    EXPECT_EQ(a.out, b.out) << typed;
  }
}

// A usage error names what is wrong and gives one line of usage, exit 64.
TEST(BrindavelLines, UsageErrorsNameTheOptionWithOneLineOfUsage) {
  const std::string find = "usage: brindavel-lines find ENERGY [OPTION]... (brindavel-lines "
                           "find --help)\n";
  const std::string top = "usage: brindavel-lines [--data DIR] [--format F] COMMAND ... "
                          "(brindavel-lines --help)\n";
  const std::pair<std::string, std::string> cases[] = {
      {"find 6.4 --bogus", "brindavel-lines: find: unknown option --bogus\n" + find},
      {"find 6.4 --escapes=yes", "brindavel-lines: find: --escapes takes no value\n" + find},
      {"find 6.4 --width", "brindavel-lines: find: --width needs a value (KEV)\n" + find},
      {"find abc", "brindavel-lines: energy: not a number\n" + find},
      {"--format xml find 6.4",
       "brindavel-lines: --format needs tsv, csv or json (spectrum: emsa too), not xml\n" + find},
      {"frobnicate", "brindavel-lines: unknown command frobnicate\n" + top},
      {"--bogus find 6.4", "brindavel-lines: unknown option --bogus\n" + top},
      {"", "brindavel-lines: name a command\n" + top},
  };
  for (const auto &[arguments, err] : cases) {
    const ToolRun r = run("--data " + data + " " + arguments);
    EXPECT_EQ(r.exitCode, 64) << arguments;
    EXPECT_EQ(r.out, "") << arguments;
    EXPECT_EQ(r.err, err) << arguments;
  }
}

TEST(BrindavelLines, EveryCommandHasItsHelpAndTheProgramItsVersion) {
  for (const char *command :
       {"find", "element", "overlaps", "spectrum", "absorb", "edges", "identify", "read"}) {
    const ToolRun help = run(std::string(command) + " --help");
    EXPECT_EQ(help.exitCode, 0) << command;
    EXPECT_TRUE(help.out.starts_with("usage: brindavel-lines [--data DIR] [--format F] " +
                                     std::string(command)))
        << help.out;
    EXPECT_NE(help.out.find("Exit status: 0 done"), std::string::npos) << command;
    // -h is help wherever it stands, even after other arguments.
    EXPECT_EQ(run(std::string(command) + " 6.4 -h").out, help.out) << command;
  }
  EXPECT_NE(run("find --help").out.find("  --min-relative N    leave out lines below N per cent"),
            std::string::npos);

  const ToolRun version = run("--version");
  EXPECT_EQ(version.exitCode, 0);
  const auto rows = lines(version.out);
  // The versions, then each model's and data source's paper, one a line.
  ASSERT_EQ(rows.size(), 4 + brindavel::citations().size()) << version.out;
  EXPECT_EQ(rows[0], "brindavel-lines " BRINDAVEL_VERSION);
  EXPECT_EQ(rows[1], "xraylib 4.0.0 (the line table was built with it)");
  // The file actually loaded, found by the loader: a real path to libxrl.so.11.*.
  EXPECT_TRUE(rows[2].starts_with("xraylib at run time: /")) << rows[2];
  EXPECT_NE(rows[2].find("libxrl.so.11"), std::string::npos) << rows[2];
  EXPECT_EQ(rows[3], "Models and data:");
  for (std::size_t i = 0; i < brindavel::citations().size(); ++i) {
    const brindavel::Citation &cited = brindavel::citations()[i];
    EXPECT_TRUE(rows[4 + i].starts_with("  " + std::string(cited.model) + ": ")) << rows[4 + i];
    EXPECT_NE(rows[4 + i].find(cited.title), std::string::npos) << rows[4 + i];
    EXPECT_TRUE(rows[4 + i].ends_with(cited.source)) << rows[4 + i];
  }
}
