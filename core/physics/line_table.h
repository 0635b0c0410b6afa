// Every number of the catalog that depends on the element alone (line
// energies, relatives, edges, yields, jump ratios) is computed once, at build
// time, by tools/make_line_table.cpp running the catalog's own code against
// libxrl, and compiled in: listing lines then needs no library at run time
// (the computation takes some 5,000 library calls and the dlopen itself
// 0.5 ms). What depends on the user's input (cross sections at a typed E0,
// μ at an energy) still asks the library.
#pragma once

#include "core/physics/line_catalog.h"

#include <optional>
#include <span>

namespace brindavel {

// Z's lines and edges computed through libxrl now, as the catalog defines
// them; the library must be available (xraylib::available()).
ElementLines libraryLinesFromXraylib(int z);

// The same from the build's table; nullptr outside 1..92, and in the
// generator itself, which is built before there is a table.
const ElementLines *tabledLibraryLines(int z);

// The energies of Z's tabled lines in catalog order, read from the table
// as built, and line i of them unpacked alone: a query that needs a few
// lines pays for those alone. nullopt outside 1..92 and where there is no
// table.
std::optional<std::span<const double>> tabledLineEnergies(int z);
CatalogLine tabledLine(int z, std::size_t i); // i below tabledLineEnergies(z)->size()

} // namespace brindavel
