#include "core/physics/line_table.h"

#include <array>
#include <atomic>
#include <memory>
#include <span>
#include <string_view>

namespace brindavel {

namespace {

// Texts are offsets into one character array, not pointers, so the table
// needs no relocations at start-up and stays in read-only pages the process
// maps only where it reads them.
struct TableText {
  unsigned short offset;
  unsigned char size;
};

struct TableLine {
  double energyKeV;
  double relative; // where hasRelative
  double modelScale;
  TableText siegbahn, iupac;
  signed char initialShell, finalShell, secondFinalShell, borrowedFinalShell;
  LineFamily family;
  IntensityModel intensity;
  bool hasRelative, approximate, relativeApproximate, doubtful;
};

struct TableEdge {
  double energyKeV;
  double fluorescenceYield; // where hasYield
  double jumpRatio;         // where hasJump
  TableText name;
  signed char shell;
  bool hasYield, hasJump;
};

struct TableElement {
  unsigned short firstLine, lineCount, firstEdge, edgeCount;
};

// kTableTexts, kTableLines, kTableEdges, kTableElements: written by
// brindavel-make-line-table (tools/make_line_table.cpp).
#include "line_table_data.inc"

// The lines' energies alone, in the table's order: a scan for the elements
// with a line in a window reads 43 KB of them rather than the 257 KB of
// whole lines, a page fault each 4 KB.
constexpr auto kTableLineEnergies = [] {
  std::array<double, std::size(kTableLines)> energies{};
  for (std::size_t i = 0; i < energies.size(); ++i)
    energies[i] = kTableLines[i].energyKeV;
  return energies;
}();

std::string_view text(TableText t) { return {kTableTexts + t.offset, t.size}; }

CatalogLine unpackLine(const TableLine &t) {
  CatalogLine line;
  line.family = t.family;
  line.siegbahn = text(t.siegbahn);
  line.iupac = std::string(text(t.iupac));
  line.initialShell = t.initialShell;
  line.finalShell = t.finalShell;
  line.secondFinalShell = t.secondFinalShell;
  line.energyKeV = t.energyKeV;
  if (t.hasRelative)
    line.relative = t.relative;
  line.approximate = t.approximate;
  line.relativeApproximate = t.relativeApproximate;
  line.doubtful = t.doubtful;
  line.intensity = t.intensity;
  line.borrowedFinalShell = t.borrowedFinalShell;
  line.modelScale = t.modelScale;
  line.source = LineSource::Library;
  return line;
}

ElementLines unpack(int z) {
  const TableElement &e = kTableElements[z];
  ElementLines out;
  out.z = z;
  out.lines.reserve(e.lineCount);
  for (const TableLine &t : std::span(kTableLines).subspan(e.firstLine, e.lineCount))
    out.lines.push_back(unpackLine(t));
  out.edges.reserve(e.edgeCount);
  for (const TableEdge &t : std::span(kTableEdges).subspan(e.firstEdge, e.edgeCount)) {
    CatalogEdge edge;
    edge.name = text(t.name);
    edge.shell = t.shell;
    edge.energyKeV = t.energyKeV;
    if (t.hasYield)
      edge.fluorescenceYield = t.fluorescenceYield;
    if (t.hasJump)
      edge.jumpRatio = t.jumpRatio;
    out.edges.push_back(edge);
  }
  return out;
}

} // namespace

const ElementLines *tabledLibraryLines(int z) {
  if (z < 1 || z > kLastElement)
    return nullptr;
  // Filled once per element, also when identification runs off the GUI
  // thread: two threads may both unpack one, and the first to store it wins.
  // No std::call_once: glibc's wakes waiters with a system call each time,
  // 92 of them for a query over every element. Kept to the end of the
  // process, so no destructor runs at exit.
  static std::array<std::atomic<const ElementLines *>, kLastElement + 1> cache{};
  if (const ElementLines *lines = cache[z].load(std::memory_order_acquire))
    return lines;
  auto fresh = std::make_unique<ElementLines>(unpack(z));
  const ElementLines *stored = nullptr;
  if (cache[z].compare_exchange_strong(stored, fresh.get(), std::memory_order_acq_rel))
    return fresh.release();
  return stored;
}

std::optional<std::span<const double>> tabledLineEnergies(int z) {
  if (z < 1 || z > kLastElement)
    return std::nullopt;
  const TableElement &e = kTableElements[z];
  return std::span<const double>(kTableLineEnergies).subspan(e.firstLine, e.lineCount);
}

CatalogLine tabledLine(int z, std::size_t i) {
  return unpackLine(kTableLines[kTableElements[z].firstLine + i]);
}

} // namespace brindavel
