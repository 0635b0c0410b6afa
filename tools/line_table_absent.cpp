// The line table's generator is built from the catalog's own code before any
// table exists: here the catalog computes every element through libxrl.
#include "core/physics/line_table.h"

namespace brindavel {

const ElementLines *tabledLibraryLines(int) { return nullptr; }

bool anyTabledLineWithin(int, std::span<const EnergyRange>) { return true; }

} // namespace brindavel
