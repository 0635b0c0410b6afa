// brindavel-cells PATH: prints the 34 value cells of one element file, so a
// data file can be checked without the window.
#include "core/cell_texts.h"

#include <cstdio>
#include <string>

namespace {

constexpr int kExitOpenFailed = 1;
constexpr int kExitEndOfFile = 2;
constexpr int kExitUsage = 64; // EX_USAGE

} // namespace

int main(int argc, char **argv) {
  if (argc != 2 || argv[1][0] == '\0') {
    std::fprintf(stderr, "usage: brindavel-cells PATH\n"
                         "Prints the value cells of the element file at PATH, one per line:\n"
                         "cell name, a tab, the cell text (UTF-8).\n");
    return kExitUsage;
  }
  const std::string path = argv[1];
  const auto record = brindavel::readElementRecordFromPath(path);
  if (!record) {
    const std::string_view what = brindavel::describe(record.error());
    std::fprintf(stderr, "brindavel-cells: %s %.*s\n", path.c_str(), static_cast<int>(what.size()),
                 what.data());
    return record.error() == brindavel::ReadError::OpenFailed ? kExitOpenFailed : kExitEndOfFile;
  }
  std::string out;
  for (const auto &cell : brindavel::makeCellTexts(*record)) {
    out.append(cell.cellName);
    out += '\t';
    out += cell.text;
    out += '\n';
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : kExitOpenFailed;
}
