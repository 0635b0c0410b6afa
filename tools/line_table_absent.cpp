// The line table's generator is built from the catalog's own code before any
// table exists: here the catalog computes every element through libxrl.
#include "core/physics/line_table.h"

namespace brindavel {

const ElementLines *tabledLibraryLines(int) { return nullptr; }

bool anyTabledLineEnergy(int, const std::function<bool(double)> &) { return true; }

} // namespace brindavel
