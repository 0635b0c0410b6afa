// brindavel-lines overlaps SYM…: the lines of a set of elements the detector
// cannot tell apart, and each element's free line.
#include "lines_set_options.h"

#include "core/analysis/overlaps.h"
#include "core/output/set_tables.h"
#include "core/physics/set_catalog.h"

namespace brindavel::cli {

namespace {

constexpr std::string_view kCommand = "overlaps";

} // namespace

int runOverlaps(const Context &context, std::span<char *const> args) {
  SetOptions options;
  double minRelative = 5.0;
  // One row shape a table: the pairs, or on request the free lines.
  std::string_view table = "pairs";
  const auto own = [&](std::size_t &at) -> std::optional<std::string> {
    if (std::string_view(args[at]) == "--table") {
      table = at + 1 < args.size() ? std::string_view(args[at + 1]) : "";
      at += 2;
      if (table == "pairs" || table == "free")
        return std::string();
      return "--table needs pairs or free (one table a call: each has its own columns)";
    }
    if (std::string_view(args[at]) != "--min-relative")
      return std::nullopt;
    const auto value = at + 1 < args.size() ? parseTypedNumber(args[at + 1]) : std::nullopt;
    if (!value)
      return "--min-relative needs a number of per cent";
    if (const auto refused = checkMinRelative(*value))
      return "--min-relative: " + std::string(*refused);
    minRelative = *value;
    at += 2;
    return std::string();
  };
  if (const auto problem = readSetArguments(args, own, options))
    return usageError(kCommand, *problem);

  noteImpossibleFwhm(kCommand, options.detector);
  const auto set = catalogSet(options.elements, lineModel(options), options.detector);
  if (!set)
    return dataError(kCommand, set.error());
  if (!anyLineExcited(*set))
    return usageError(kCommand, "--excitation: " + std::string(kBelowEveryEdgeMessage));
  const OverlapReport report = checkOverlaps(
      *set, {fwhmModel(options.detector), options.excitationKeV, minRelative, options.weights});
  TableWriter writer = openTable(
      context, table == "free" ? freeLineColumns() : overlapPairColumns(), setConditions(options));
  if (table == "free")
    writeFreeLines(*set, report, writer);
  else
    writeOverlapPairs(*set, report, writer);
  return finishTable(writer);
}

} // namespace brindavel::cli
