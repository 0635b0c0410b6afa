// What `brindavel-lines overlaps` and `brindavel-lines spectrum` share: the
// element symbols, the detector and the excitation energy on the command line.
#pragma once

#include "lines_cli.h"

#include "core/detector.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace brindavel::cli {

struct SetOptions {
  std::vector<int> elements; // Z, in the order given
  Detector detector;
  double excitationKeV = 20.0;
};

// A number as typed, a point or a comma before the decimals; nothing else
// around it.
std::optional<double> parseNumber(std::string_view text);

// Reads one of --fwhm, --detector, --excitation at args[at] (with its value
// at args[at + 1]) or a symbol; advances at. Returns a message when the
// argument is wrong, "" when it was taken, nullopt when it is none of these.
std::optional<std::string> readSetArgument(std::span<char *const> args, std::size_t &at,
                                           SetOptions &options);
// After every argument: the set is not empty and E0 is allowed.
std::optional<std::string> checkSetOptions(const SetOptions &options);

// "brindavel-lines: overlaps: " + message on stderr; returns kExitUsage.
int usageError(std::string_view command, std::string_view message);

} // namespace brindavel::cli
