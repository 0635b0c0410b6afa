#include "lines_cli.h"

#include "core/element/data_folder.h"
#include "core/element/element_record.h"
#include "core/physics/line_catalog.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>

namespace brindavel::cli {

bool readDataFiles(
    const std::string &dir,
    const std::function<bool(const std::string &name, const ElementRecord &record)> &take,
    TextFields text) {
  // The folder as the data window lists it: regular files, none hidden,
  // in natural order; streamed, since a command that needs one file of a
  // large folder should not hold every name.
  const int error = forEachDataFileInOrder(dir, [&](std::string &&name) {
    auto record = readElementRecordFromPath(dir + "/" + name, text, Opening::Listed);
    if (!record) {
      fail(0, "skipped " + name + ": " + std::string(describe(record.error())));
      return true;
    }
    // Lent, not moved: a record is 34 strings.
    return take(name, *record);
  });
  if (error) {
    fail(kExitDataUnreadable, dir + ": " + std::strerror(error));
    return false;
  }
  return true;
}

std::string canonicalSymbols(std::string_view text) {
  constexpr std::string_view kSeparators = " \t,;";
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find_first_of(kSeparators, at), text.size());
    const std::string_view word = text.substr(at, end - at);
    const auto z = atomicNumberAnyCase(word);
    out += z ? elementSymbol(*z) : word;
    if (end < text.size())
      out += text[end];
    at = end + 1;
  }
  return out;
}

namespace {

OutputSinks &sinks() {
  static OutputSinks current;
  return current;
}

} // namespace

void useOutputSinks(OutputSinks given) { sinks() = std::move(given); }

void writeError(std::string_view text) {
  if (sinks().err)
    sinks().err(text);
  else
    std::fwrite(text.data(), 1, text.size(), stderr);
}

int fail(int exitCode, std::string_view what) {
  writeError("brindavel-lines: " + std::string(what) + "\n");
  return exitCode;
}

void noteWideWindow(double halfWidthKeV) {
  if (halfWidthKeV <= kWideWindowKeV)
    return;
  fail(0, "warning: --width is in keV: " + fixedText(halfWidthKeV, 3) + " keV searches ±" +
              fixedText(halfWidthKeV * 1000.0, 0) + " eV; for " + fixedText(halfWidthKeV, 0) +
              " eV type --width " + fixedText(halfWidthKeV / 1000.0, 3));
}

void appendRow(std::string &out, std::initializer_list<std::string_view> columns) {
  bool first = true;
  for (std::string_view c : columns) {
    if (!first)
      out += '\t';
    out += c;
    first = false;
  }
  out += '\n';
}

bool writeChunk(std::string &text) {
  if (sinks().out) {
    sinks().out(text);
    text.clear();
    return true;
  }
  static bool failed = false;
  if (!failed && std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) {
    failed = true;
    fail(0, std::string("cannot write the output: ") + std::strerror(errno));
  }
  text.clear();
  return !failed;
}

int writeTable(std::string out) {
  if (!writeChunk(out))
    return kExitWriteError;
  if (!sinks().out && std::fflush(stdout) != 0) {
    fail(0, std::string("cannot write the output: ") + std::strerror(errno));
    return kExitWriteError;
  }
  return kExitDone;
}

} // namespace brindavel::cli
