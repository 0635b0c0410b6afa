// brindavel-lines element Z|SYMBOL: every line and edge of one element, as
// the all-lines window lists them.
#include "lines_cli.h"

#include "core/physics/line_catalog.h"
#include "core/physics/line_names.h"

#include <charconv>
#include <optional>
#include <span>
#include <vector>

namespace brindavel::cli {

namespace {

// Yields keep a fourth digit: the lightest elements' are small.
constexpr int kYieldDigits = 4;

std::optional<int> parseElement(std::string_view text) {
  int z = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), z);
  if (ec == std::errc() && end == text.data() + text.size())
    return z >= 1 && z <= kLastElement ? std::optional<int>(z) : std::nullopt;
  return atomicNumberAnyCase(text);
}

} // namespace

int runElement(const Context &context, std::span<char *const> args) {
  std::vector<std::string_view> operands;
  std::optional<std::string_view> named;
  for (std::size_t at = 0; at < args.size(); ++at) {
    if (std::string_view(args[at]) != "--line") {
      operands.emplace_back(args[at]);
      continue;
    }
    if (at + 1 >= args.size() || std::string_view(args[at + 1]).empty())
      return fail(kExitUsage, "--line needs a line name (Ka1, Kα1, K-L3, Ma)");
    named = args[++at];
  }
  if (operands.size() != 1)
    return fail(kExitUsage, "element needs one atomic number or symbol");
  const auto z = parseElement(operands.front());
  if (!z)
    return fail(kExitUsage, "no element " + std::string(operands.front()) +
                                " (1 to 92, or a symbol such as Fe)");

  // The first file of the element, in the data window's order: a folder of
  // 100,000 files need not be read to use one.
  std::optional<ElementLines> lines;
  std::optional<CatalogError> error;
  const bool listed =
      readDataFiles(context.dataDir, [&](const std::string &, const ElementRecord &record) {
        const FieldValue &zField = record.field(1);
        if (!zField.isNumber() || zField.number != *z)
          return true;
        auto l = elementLines(record);
        if (l)
          lines = std::move(*l);
        else
          error = l.error();
        return false;
      });
  if (!listed)
    return kExitDataUnreadable;
  if (error)
    return fail(kExitDataUnreadable, describeWithReason(*error));
  if (!lines) {
    const auto library = libraryLines(*z);
    if (!library)
      return fail(kExitDataUnreadable, describeWithReason(library.error()));
    fail(0, "no element file for " + std::string(elementSymbol(*z)) + " in " + context.dataDir +
                ": every line from the library");
    lines = **library;
  }

  TableWriter table = openTable(context, {{"kind"},
                                          {"name"},
                                          {"iupac"},
                                          {"energy_keV", ColumnKind::Number},
                                          {"relative", ColumnKind::Number},
                                          {"source"}});
  bool any = false;
  for (const CatalogLine &line : lines->lines)
    if (!named || lineNameMatches(*named, line.name(), line.iupac)) {
      any = true;
      table.row({"line", line.name(), line.iupac, formatEnergyKeV(line.energyKeV),
                 formatRelative(line.relative), sourceText(line)});
    }
  // --line names lines; the edges come without it.
  for (const CatalogEdge &edge : named ? std::span<const CatalogEdge>() : lines->edges)
    table.row({"edge", edge.name, edge.name, formatEnergyKeV(edge.energyKeV),
               formatSignificant(edge.fluorescenceYield, kYieldDigits), "library"});
  if (named && !any)
    return fail(kExitUsage, std::string(elementSymbol(*z)) + " has no line " + std::string(*named) +
                                " (Ka1, Kα1, K-L3, Ma)");
  return finishTable(table);
}

} // namespace brindavel::cli
