// brindavel-lines overlaps SYM…: the lines of a set of elements the detector
// cannot tell apart, and each element's free line.
#include "lines_set_options.h"

#include "core/overlaps.h"
#include "core/set_catalog.h"
#include "core/set_tables.h"

#include <cstdio>
#include <cstring>

namespace brindavel::cli {

namespace {

constexpr std::string_view kCommand = "overlaps";

constexpr const char *kHelp =
    "usage: brindavel-lines overlaps SYM... [--fwhm EV] [--detector si|ge|cdte]\n"
    "                                [--excitation KEV] [--min-relative N]\n"
    "Every pair of lines of two different elements closer than FWHM/2 at the\n"
    "detector, closest (in FWHM) first, then each element's strongest line clear\n"
    "of every counted line of the others. A line counts when the edge of its\n"
    "initial level lies below the excitation energy (default 20 keV) and its\n"
    "relative is at least the minimum (default 5) or unknown. The detector\n"
    "defaults to Si with an FWHM of 130 eV at Mn Ka.\n"
    "Tab-separated: a header row, rows\n"
    "  pair A line_a energy_a_keV B line_b energy_b_keV delta_eV fwhm_eV\n"
    "then one row per element: free A line energy_keV (none none without one).\n";

} // namespace

int runOverlaps(std::span<char *const> args) {
  SetOptions options;
  double minRelative = 5.0;
  for (std::size_t at = 0; at < args.size();) {
    const std::string_view argument = args[at];
    if (argument == "--help" || argument == "-h") {
      std::fputs(kHelp, stdout);
      return kExitDone;
    }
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
    std::fprintf(stderr, "brindavel-lines overlaps: %.*s\n", int(what.size()), what.data());
    return kExitUnreadable;
  }
  const OverlapReport report =
      checkOverlaps(*set, {fwhmModel(options.detector), options.excitationKeV, minRelative});
  return writeOut(overlapTable(*set, report));
}

} // namespace brindavel::cli
