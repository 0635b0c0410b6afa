// What the commands of brindavel-lines share: the exit codes, reading the
// data folder, and writing tab-separated rows with locale-free numbers.
#pragma once

#include "core/element/x_ray_lines.h"
#include "core/output/table_writer.h"
#include "options.h"

#include <cstdio>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace brindavel::cli {

inline constexpr int kExitDone = 0;
inline constexpr int kExitDataUnreadable = 1;
inline constexpr int kExitUsage = 64;       // EX_USAGE
inline constexpr int kExitSoftware = 70;    // EX_SOFTWARE: an internal error
inline constexpr int kExitOutOfMemory = 71; // EX_OSERR
inline constexpr int kExitWriteError = 74;  // EX_IOERR: stdout could not be written

struct Context {
  std::string dataDir = "Data"; // as found: --data, ./Data, else the installed one
  TableFormat format = TableFormat::Tsv;
  bool emsa = false; // --format emsa: a spectrum file rather than a table (spectrum only)
  bool verbose = false;
  const Arguments *arguments = nullptr; // the command's own, as read against its table
  const struct Command *command = nullptr;
};

// A command: its name, its operands and options (for the reading, the usage
// line and the help), what it does (for the help) and the function that
// runs it with its arguments, "--opt value" pairs and operands in their
// order ("=" split and "--" gone; the same as context.arguments).
struct Command {
  std::string_view name;
  std::string_view operands; // "ENERGY", "SYM..."
  std::span<const Option> options;
  std::string_view about;
  int (*run)(const Context &, std::span<char *const> args);
};

// brindavel-lines' main: the options of every command (--data, --format,
// --verbose, --help, --version), the data folder, the command, and the usage
// line after any usage error.
int runLines(int argc, char **argv, std::span<const Command> commands);

// A table on stdout in the format asked, its JSON header naming the data.
// JSON only: sourceExtra adds to "source" (the conditions of the answer),
// topExtra are members of their own before "columns".
TableWriter openTable(const Context &context, std::vector<TableColumn> columns,
                      const JsonMembers &sourceExtra = {}, const JsonMembers &topExtra = {});
// Ends the table: kExitDone, or kExitWriteError after saying why.
int finishTable(TableWriter &table);

// The element files of dir one at a time, in name order: `take` gets each
// readable file and returns false to stop reading there; files that cannot
// be read are named on stderr and skipped. false (after saying why on
// stderr) when the folder cannot be listed.
bool readDataFiles(
    const std::string &dir,
    const std::function<bool(const std::string &name, const ElementRecord &record)> &take,
    TextFields text = TextFields::Decoded);

// Element symbols in any case, as scripts type them ("fe cu", "FE,O"), with
// each symbol spelled as the element's ("Fe Cu", "Fe,O"); other words and the
// separators stay as they are.
std::string canonicalSymbols(std::string_view text);

// A half-width above this is no peak's window: the widest FWHM a detector
// here has, CdTe's near 150 keV, is below 2 keV. Such a --width is most
// likely meant in eV.
inline constexpr double kWideWindowKeV = 5.0;
// Warns on stderr, naming eV, when halfWidthKeV exceeds kWideWindowKeV.
void noteWideWindow(double halfWidthKeV);

// Where the commands write: stdout and stderr, unless a caller running them
// in its own process (the Python module) takes the text instead. Empty
// functions give the streams back.
struct OutputSinks {
  std::function<void(std::string_view)> out;
  std::function<void(std::string_view)> err;
};
void useOutputSinks(OutputSinks sinks);
// Text to stderr, or to the error sink.
void writeError(std::string_view text);

// The commands of brindavel-lines, as its main runs them.
std::span<const Command> linesCommands();

// Says "brindavel-lines: <what>" on stderr and gives the exit code.
int fail(int exitCode, std::string_view what);

// One tab-separated row ending in LF, appended to out.
void appendRow(std::string &out, std::initializer_list<std::string_view> columns);

// Writes text to stdout and empties it; false (after saying why on stderr,
// once) when that or an earlier write failed.
bool writeChunk(std::string &text);
// Writes out to stdout and flushes it: kExitDone, or kExitWriteError after
// saying why. A command ends with `return writeTable(std::move(out));`.
int writeTable(std::string out);
// Was bool; a failed write is kExitWriteError now, not kExitDataUnreadable.
bool writeOut(const std::string &) = delete;

int runFind(const Context &context, std::span<char *const> args);
int runElement(const Context &context, std::span<char *const> args);
int runOverlaps(const Context &context, std::span<char *const> args);
int runSpectrum(const Context &context, std::span<char *const> args);
int runAbsorb(const Context &context, std::span<char *const> args);
int runEdges(const Context &context, std::span<char *const> args);
int runKBetaFilter(const Context &context, std::span<char *const> args);
int runIdentify(const Context &context, std::span<char *const> args);
int runRead(const Context &context, std::span<char *const> args);
int runQuant(const Context &context, std::span<char *const> args);

} // namespace brindavel::cli
