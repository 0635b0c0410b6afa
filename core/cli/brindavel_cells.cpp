// brindavel-cells PATH: prints the 34 value cells of one element file, so a
// data file can be checked without the window.
#include "core/element/cell_texts.h"
#include "core/platform/platform.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kExitUnreadable = 1;
constexpr int kExitEndOfFile = 2;
constexpr int kExitUsage = 64;      // EX_USAGE
constexpr int kExitWriteError = 74; // EX_IOERR

#ifndef BRINDAVEL_VERSION
#define BRINDAVEL_VERSION "unknown"
#endif

constexpr const char *kUsage = "usage: brindavel-cells [--] PATH\n"
                               "       brindavel-cells --help | -h | --version\n"
                               "Prints the value cells of the element file at PATH, one per line:\n"
                               "cell name, a tab, the cell text (UTF-8). PATH - reads standard\n"
                               "input; a PATH that starts with '-' (\"-\" as a name too) goes\n"
                               "after \"--\".\n"
                               "Exit status: 0 done, 1 the file cannot be opened or read,\n"
                               "2 the file ends before its 34th field, 64 wrong arguments,\n"
                               "74 the output could not be written.\n";

int writeOut(const std::string &text) {
  if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0)
    return 0;
  std::fprintf(stderr, "brindavel-cells: cannot write the output: %s\n", std::strerror(errno));
  return kExitWriteError;
}

// A path after "--" is a file's name even when it is "-"; before, "-" is
// standard input.
int printCells(const std::string &path, bool ended) {
  const auto record = ended ? brindavel::readElementRecordFromPath(path)
                            : brindavel::readElementRecordFromInput(path);
  if (!record) {
    const std::string what = brindavel::describeWithReason(record.error());
    std::fprintf(stderr, "brindavel-cells: %s %s\n", path.c_str(), what.c_str());
    return record.error() == brindavel::ReadError::EndOfFile ? kExitEndOfFile : kExitUnreadable;
  }
  std::string out;
  for (const auto &cell : brindavel::makeCellTexts(*record)) {
    out.append(cell.cellName);
    out += '\t';
    out += cell.text;
    out += '\n';
  }
  return writeOut(out);
}

} // namespace

int main(int argc, char **argv) {
  brindavel::platform::holdStandardStreams();
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h"))
    return writeOut(kUsage);
  if (args.size() == 1 && args[0] == "--version")
    return writeOut("brindavel-cells " BRINDAVEL_VERSION "\n"
                    "xraylib: not used (the cells come from the file alone)\n");
  // "--" ends the options, so that a file named "-h" can be read.
  const bool ended = !args.empty() && args[0] == "--";
  const std::size_t paths = args.size() - (ended ? 1 : 0);
  const std::string_view path = paths == 1 ? args.back() : std::string_view();
  const bool option = !ended && path.starts_with("-") && path != "-";
  if (paths != 1 || path.empty() || option) {
    if (paths == 1 && option)
      std::fprintf(stderr, "brindavel-cells: unknown option %s\n", std::string(path).c_str());
    std::fputs("usage: brindavel-cells [--] PATH (brindavel-cells --help)\n", stderr);
    return kExitUsage;
  }
  try {
    return printCells(std::string(path), ended);
  } catch (const std::bad_alloc &) {
    std::fprintf(stderr, "brindavel-cells: %s: out of memory\n", std::string(path).c_str());
    return kExitUnreadable;
  }
}
