#include "core/element/element_table.h"

#include "core/citations.h"

#include "core/element/cell_texts.h"
#include "core/element/x_ray_lines.h"

namespace brindavel {

std::string bundledDataSource() {
  return "element files generated from xraylib " + std::string(elementDataXraylibVersion()) + " (" +
         shortCitation(citation("schoonjans-2011")) + ")";
}

namespace {

struct Row {
  std::string_view heading;
  std::size_t field;
};

constexpr Row kEdges[] = {{"K", 3}, {"LⅠ", 4}, {"LⅡ", 5}, {"LⅢ", 6}};
constexpr Row kProbabilities[] = {
    {"K X-ray production probability (photon above the K edge)", 31},
    {"L X-ray production probability (photon above the K edge)", 32},
    {"K-shell fluorescence yield", 33},
    {"L-shell fluorescence yield", 34},
};

} // namespace

std::string makeElementTable(const ElementRecord &record, std::string_view citation) {
  const CellTexts cells = makeCellTexts(record);
  const auto cell = [&](std::size_t field) -> const std::string & { return cells[field - 1].text; };
  std::string out;
  const auto row = [&out](std::initializer_list<std::string_view> columns) {
    bool first = true;
    for (const std::string_view c : columns) {
      if (!first)
        out += '\t';
      out += c;
      first = false;
    }
    out += '\n';
  };
  row({"Atomic number", cell(1)});
  row({"Element", cell(2)});
  row({"Line", "Energy (keV)", "Relative emission probability"});
  for (const XRayLine &line : kXRayLines)
    row({line.name, cell(line.energyField), cell(line.relativeField)});
  row({"Absorption edge", "Energy (keV)"});
  for (const Row &edge : kEdges)
    row({edge.heading, cell(edge.field)});
  for (const Row &probability : kProbabilities)
    row({probability.heading, cell(probability.field)});
  row({citation});
  return out;
}

} // namespace brindavel
