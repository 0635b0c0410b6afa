// The dump tool's output and exit codes, as scripts rely on them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tool_run.h"

namespace {

ToolRun run(const std::string &arguments) { return runTool(BRINDAVEL_CELLS_TOOL, arguments); }

const std::string fixtures = BRINDAVEL_FIXTURES;

} // namespace

TEST(BrindavelCells, PrintsTheCellsOfAFile) {
  const ToolRun r = run(fixtures + "/iron.dat");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "Label2\t26\nLabel4\t鉄\nLabel7\t7.113\nLabel9\t0.846\nLabel11\t0.721\n"
                   "Label13\t0.708\nLabel19\t6.404\nLabel24\t100\nLabel20\t6.391\nLabel25\t50.9\n"
                   "Label21\t7.058\nLabel26\t17\nLabel65\t---\nLabel67\t---\nLabel66\t7.000\n"
                   "Label68\t1\nLabel30\t.705\nLabel33\t100\nLabel31\t0.705\nLabel34\t11.2\n"
                   "Label32\t0.719\nLabel35\t---\nLabel40\t---\nLabel44\t---\nLabel41\t0.792\n"
                   "Label45\t0.2\nLabel42\t0.792\nLabel46\t0.13\nLabel43\t---\nLabel47\t---\n"
                   "Label52\t0.2973\nLabel53\t1E-05\nLabel57\t0.351\nLabel58\t0.0063\n");
}

// "-" reads standard input, a pipe too, with the file's answer; "-- -" is a
// file named "-".
TEST(BrindavelCells, StandardInputReadsAsTheFile) {
  const std::string iron = fixtures + "/iron.dat";
  const ToolRun named = run(iron);
  ASSERT_EQ(named.exitCode, 0);
  EXPECT_EQ(run("- < " + iron).out, named.out);
  EXPECT_EQ(runTool("cat " + iron + " | " + std::string(BRINDAVEL_CELLS_TOOL), "-").out, named.out);
  const ToolRun dashFile = runTool("cd " + fixtures + " && " + BRINDAVEL_CELLS_TOOL, "-- -");
  EXPECT_EQ(dashFile.exitCode, 1);
  EXPECT_EQ(dashFile.err, "brindavel-cells: - cannot be opened (No such file or directory)\n");
}

TEST(BrindavelCells, FailuresAndUsage) {
  struct Case {
    std::string arguments;
    int exitCode;
    std::string message;
  };
  // An opening quote and then 1 MiB without its closing one.
  std::string endless = (std::filesystem::temp_directory_path() / "brindavel-XXXXXX").string();
  const int fd = mkstemp(endless.data());
  ASSERT_GE(fd, 0);
  const std::string bytes = "26,\"" + std::string(1 << 20, 'x');
  ASSERT_EQ(write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
  close(fd);
  const Case cases[] = {
      {fixtures + "/missing.dat", 1,
       "brindavel-cells: " + fixtures +
           "/missing.dat cannot be opened (No such file or "
           "directory)\n"},
      {fixtures, 1, "brindavel-cells: " + fixtures + " cannot be opened\n"},
      {fixtures + "/short.dat", 2,
       "brindavel-cells: " + fixtures + "/short.dat ends before the 34th field\n"},
      // A regular file whose first read fails with EIO.
      {"/proc/self/mem", 1,
       "brindavel-cells: /proc/self/mem cannot be read (Input/output error)\n"},
      {endless, 1, "brindavel-cells: " + endless + " has a field longer than 65536 bytes\n"},
  };
  for (const Case &c : cases) {
    const ToolRun r = run(c.arguments);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.arguments;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.message);
  }
  std::filesystem::remove(endless);
  for (const char *usage : {"", "a b", "''", "-x", "--bogus PATH"}) {
    const ToolRun r = run(usage);
    EXPECT_EQ(r.exitCode, 64) << usage;
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(r.err.ends_with("usage: brindavel-cells [--] PATH (brindavel-cells --help)\n"))
        << r.err;
  }
  // Asked for, the usage goes to stdout and is no failure; -h too, not a file name.
  for (const char *asked : {"--help", "-h"}) {
    const ToolRun help = run(asked);
    EXPECT_EQ(help.exitCode, 0) << asked;
    EXPECT_TRUE(help.out.starts_with("usage: brindavel-cells [--] PATH\n")) << help.out;
  }
  EXPECT_EQ(run("--version").out, "brindavel-cells " BRINDAVEL_VERSION "\n"
                                  "xraylib: not used (the cells come from the file alone)\n");
  EXPECT_EQ(run("-- " + fixtures + "/iron.dat").out, run(fixtures + "/iron.dat").out);
  // Neither the help nor the cells may vanish into a full disk or a closed stdout.
  for (const std::string &arguments : {std::string("--help"), fixtures + "/iron.dat"})
    for (const char *redirect : {">/dev/full", ">&-"}) {
      const ToolRun r = run(arguments + " " + redirect);
      EXPECT_EQ(r.exitCode, 74) << arguments << redirect;
      EXPECT_TRUE(r.err.starts_with("brindavel-cells: cannot write the output: ")) << r.err;
    }
}
