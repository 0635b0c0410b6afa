#include "core/element/element_table.h"
#include "core/element/x_ray_lines.h"
#include "testsupport/bundled_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace brindavel;

namespace {

const std::vector<ElementFile> &bundledElements() {
  static const std::vector<ElementFile> elements = readBundledFiles(BRINDAVEL_DATA_DIR);
  return elements;
}

std::string describe(const FoundPeak &peak) {
  static constexpr const char *kinds[] = {"", " escape", " sum"};
  return peak.element->fileName + " " + std::string(peak.line->name) +
         kinds[static_cast<int>(peak.kind)];
}

std::vector<std::string> find(const PeakQuery &query) {
  std::vector<std::string> out;
  for (const FoundPeak &peak : findPeaks(bundledElements(), query))
    out.push_back(describe(peak));
  return out;
}

} // namespace

TEST(FindPeaks, LinesNearAnEnergyNearestFirst) {
  struct Case {
    PeakQuery query;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {{6.40, 0.02}, {"26-Fe.dat Kα1", "26-Fe.dat Kα2"}},
      {{6.40, 0.02, true, false}, {"26-Fe.dat Kα1", "73-Ta.dat Lα1 escape", "26-Fe.dat Kα2"}},
      {{6.40, 0.02, false, true},
       {"26-Fe.dat Kα1", "47-Ag.dat Lβ4 sum", "26-Fe.dat Kα2", "18-Ar.dat Kβ1 sum",
        "18-Ar.dat Kβ3 sum"}},
      // Cu Kα1 lies 0.0078 above: a window that just reaches it keeps it.
      {{8.04, 0.0078}, {"29-Cu.dat Kα1"}},
      {{8.04, 0.0077}, {}},
      // Si Kα lines lie below the Si K edge and have no escape peak.
      {{0.0, 0.001, true, false}, {}},
      {{1.74, 0.001, true, false}, {"14-Si.dat Kα1", "14-Si.dat Kα2"}},
      {{4.664, 0.001, true, false}, {"26-Fe.dat Kα1 escape"}},
      {{200.0, 1.0}, {}},
  };
  for (const Case &c : cases)
    EXPECT_EQ(find(c.query), c.expected) << c.query.energy << " ± " << c.query.halfWidth;
}

TEST(FindPeaks, MissingLinesAreNeverFound) {
  ElementRecord record;
  record.fields[1] = FieldValue::makeText("test");
  record.fields[6] = FieldValue::makeNumber(0);     // Kα1 absent
  record.fields[8] = FieldValue::makeText("6.4");   // Kα2 as text
  record.fields[10] = FieldValue::makeNumber(6.41); // Kβ1 present
  const std::vector<ElementFile> one = {{"x.dat", record}};
  const auto found = findPeaks(one, {6.4, 0.5, true, true});
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].line->name, "Kβ1");
  EXPECT_NEAR(found[0].delta, 0.01, 1e-12);
  EXPECT_TRUE(findPeaks(one, {0.0, 0.5, true, true}).empty());
}

TEST(ElementTable, IronAsPasted) {
  const auto record = readElementRecordFromPath(std::string(BRINDAVEL_FIXTURES) + "/iron.dat");
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(makeElementTable(*record, "Source: iron.dat"),
            "Atomic number\t26\n"
            "Element\t鉄\n"
            "Line\tEnergy (keV)\tRelative emission probability\n"
            "Kα1\t6.404\t100\n"
            "Kα2\t6.391\t50.9\n"
            "Kβ1\t7.058\t17\n"
            "Kβ2\t---\t---\n"
            "Kβ3\t7.000\t1\n"
            "Lα1\t.705\t100\n"
            "Lα2\t0.705\t11.2\n"
            "Lβ1\t0.719\t---\n"
            "Lβ2\t---\t---\n"
            "Lβ3\t0.792\t0.2\n"
            "Lβ4\t0.792\t0.13\n"
            "Lγ1\t---\t---\n"
            "Absorption edge\tEnergy (keV)\n"
            "K\t7.113\n"
            "LⅠ\t0.846\n"
            "LⅡ\t0.721\n"
            "LⅢ\t0.708\n"
            "K X-ray production probability (photon above the K edge)\t0.2973\n"
            "L X-ray production probability (photon above the K edge)\t1E-05\n"
            "K-shell fluorescence yield\t0.351\n"
            "L-shell fluorescence yield\t0.0063\n"
            "Source: iron.dat\n");
}
