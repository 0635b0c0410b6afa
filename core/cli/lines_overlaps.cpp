// brindavel-lines overlaps SYM…: the lines of a set of elements the detector
// cannot tell apart, and each element's free line.
#include "lines_set_options.h"

#include "core/overlaps.h"
#include "core/set_catalog.h"
#include "core/set_tables.h"

namespace brindavel::cli {

namespace {

constexpr std::string_view kCommand = "overlaps";

} // namespace

int runOverlaps(const Context &, std::span<char *const> args) {
  SetOptions options;
  double minRelative = 5.0;
  for (std::size_t at = 0; at < args.size();) {
    const std::string_view argument = args[at];
    if (argument == "--min-relative") {
      const auto value = at + 1 < args.size() ? parseNumber(args[at + 1]) : std::nullopt;
      if (!value || *value < 0)
        return usageError(kCommand, "--min-relative needs a number, 0 or above");
      minRelative = *value;
      at += 2;
      continue;
    }
    const auto taken = readSetArgument(args, at, options);
    if (!taken)
      return usageError(kCommand, "unknown option " + std::string(argument));
    if (!taken->empty())
      return usageError(kCommand, *taken);
  }
  if (const auto problem = checkSetOptions(options))
    return usageError(kCommand, *problem);

  const auto set = catalogSet(options.elements, options.excitationKeV);
  if (!set) {
    const std::string_view what = describe(set.error());
    return fail(kExitDataUnreadable, std::string(kCommand) + ": " + std::string(what));
  }
  const OverlapReport report =
      checkOverlaps(*set, {fwhmModel(options.detector), options.excitationKeV, minRelative});
  return writeOut(overlapTable(*set, report)) ? kExitDone : kExitDataUnreadable;
}

} // namespace brindavel::cli
