// The line table's generator is built from the catalog's own code before any
// table exists: here the catalog computes every element through libxrl.
#include "core/physics/line_table.h"

namespace brindavel {

const ElementLines *tabledLibraryLines(int) { return nullptr; }

std::optional<std::span<const double>> tabledLineEnergies(int) { return std::nullopt; }

CatalogLine tabledLine(int, std::size_t) { return {}; }

} // namespace brindavel
