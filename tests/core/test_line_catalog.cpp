// Every line of an element: names, relatives and the source's gaps, checked
// against xraylib 4.0.0 by hand (python3-xraylib) and against the element files.
#include "core/element/x_ray_lines.h"
#include "core/physics/l_line_yields_eadl1991.h"
#include "core/physics/line_catalog.h"
#include "core/physics/xraylib_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>

using namespace brindavel;
namespace fs = std::filesystem;

namespace {

ElementRecord bundledRecord(int z) {
  for (const auto &entry : fs::directory_iterator(BRINDAVEL_DATA_DIR)) {
    const std::string name = entry.path().filename().string();
    if (name.ends_with(".dat") && std::isdigit(static_cast<unsigned char>(name[0])) &&
        std::stoi(name) == z)
      return readElementRecordFromPath(entry.path().string()).value();
  }
  ADD_FAILURE() << "no bundled file for Z = " << z;
  return {};
}

const CatalogLine *findLine(const ElementLines &lines, std::string_view iupac) {
  for (const CatalogLine &line : lines.lines)
    if (line.iupac == iupac)
      return &line;
  return nullptr;
}

} // namespace

struct LineCase {
  int z;
  std::string_view iupac;
  std::string_view siegbahn;
  double energyKeV;
  std::optional<double> relative; // nullopt: unknown
  LineSource source;
  bool approximate;
};

class CatalogLines : public testing::TestWithParam<LineCase> {};

// Energies are LineEnergy; relatives 100·CS_FluorLine_Kissel_Cascade(line)
// / CS(reference) at 1.01 × the K edge (L, M), or the element file's (the
// twelve), as computed with python3-xraylib.
TEST_P(CatalogLines, AsTheLibraryAndTheFileGiveThem) {
  const LineCase &c = GetParam();
  const auto lines = elementLines(bundledRecord(c.z));
  ASSERT_TRUE(lines.has_value());
  const CatalogLine *line = findLine(*lines, c.iupac);
  ASSERT_NE(line, nullptr) << c.iupac;
  EXPECT_EQ(line->siegbahn, c.siegbahn);
  EXPECT_NEAR(line->energyKeV, c.energyKeV, 5e-5);
  ASSERT_EQ(line->relative.has_value(), c.relative.has_value());
  if (c.relative) {
    EXPECT_NEAR(*line->relative, *c.relative, 0.006 * *c.relative);
  }
  EXPECT_EQ(line->source, c.source);
  EXPECT_EQ(line->approximate, c.approximate);
}

INSTANTIATE_TEST_SUITE_P(
    HandChecked, CatalogLines,
    testing::Values(
        // Pb: M5-N7 0.139, M5-N6 0.00946, M4-N6 0.0842 cm²/g
        LineCase{82, "M5-N7", "Mα1", 2.3477, 100.0, LineSource::Library, false},
        LineCase{82, "M5-N6", "Mα2", 2.3428, 6.82, LineSource::Library, false},
        LineCase{82, "M4-N6", "Mβ", 2.4444, 60.7, LineSource::Library, false},
        LineCase{82, "L3-M5", "Lα1", 10.5512, 100.0, LineSource::ElementFile, false},
        LineCase{82, "L3-O4,5", "Lβ5", 13.0147, 2.56, LineSource::Library, false},
        LineCase{82, "K-N2,3", "Kβ2", 87.32, 8.4, LineSource::ElementFile, false},
        LineCase{74, "M5-N7", "Mα1", 1.7734, 100.0, LineSource::Library, false},
        LineCase{79, "M5-N7", "Mα1", 2.1216, 100.0, LineSource::Library, false},
        LineCase{22, "L3-M1", "Ll", 0.3952, 45.6, LineSource::Library, false},
        LineCase{42, "L3-M5", "Lα1", 2.2932, 100.0, LineSource::ElementFile, false},
        // Ce: M5-N7 has an energy but no rate; its estimate (Gd's share of
        // M5's radiation) is the reference, then the family is capped so
        // that Mβ, from Ce's larger M4 yield, is 100; Mζ1 then holds Gd's
        // RadRate(M5N3)/RadRate(M5N7) = 0.099494/0.83013 of Mα1.
        LineCase{58, "M5-N3", "Mζ1", 0.6761, 11.985 * 0.6144, LineSource::Library, false},
        // La: no M5 yield, so nothing to estimate from; the M5 and M4 edges
        // stand in for Mα and Mβ, of unknown relative.
        LineCase{57, "M5-N7", "Mα1", 0.8317, std::nullopt, LineSource::Library, true},
        LineCase{57, "M4-N6", "Mβ", 0.8485, std::nullopt, LineSource::Library, true},
        // Eu: at the edge, and estimated as Ce's.
        LineCase{63, "M5-N7", "Mα1", 1.1309, 100.0, LineSource::Library, true},
        // Au: M2 yield 0.0423 in the library, 8.8 × its trend: the relative
        // (25.9 % with the library's yield) takes the trend.
        LineCase{79, "M2-N4", "", 2.7958, 25.9 / 8.76, LineSource::Library, false},
        // Sc: Ll is 102 % of Lα1 in the library; the family is capped at 100.
        LineCase{21, "L3-M1", "Ll", 0.3484, 100.0, LineSource::Library, false},
        // Be: no K line in the library; Kα from the X-ray Data Booklet.
        LineCase{4, "K-L2,3", "Kα", 0.1085, 100.0, LineSource::Library, false},
        // Ga: the file's Kβ2 has an energy and relative 0, shown as "---".
        LineCase{31, "K-N2,3", "Kβ2", 10.3663, std::nullopt, LineSource::ElementFile, false}));

TEST(Catalog, CeriumToEuropiumMLinesAreEstimatedAndSaySo) {
  for (int z = 58; z <= 63; ++z) {
    const auto lines = libraryLines(z);
    ASSERT_TRUE(lines.has_value());
    double strongest = 0.0;
    for (const CatalogLine &line : (*lines)->lines) {
      if (line.family != LineFamily::M || !line.relative)
        continue;
      EXPECT_TRUE(line.relativeApproximate) << z << " " << line.iupac;
      EXPECT_NE(sourceText(line).find("estimated relative"), std::string::npos);
      strongest = std::max(strongest, *line.relative);
    }
    EXPECT_DOUBLE_EQ(strongest, 100.0) << z;
    const CatalogLine *alpha = findLine(**lines, "M5-N7");
    ASSERT_NE(alpha, nullptr) << z;
    EXPECT_EQ(alpha->intensity, IntensityModel::Borrowed) << z;
    // Mα1 and Mβ lead the family, not the Mζ lines the library gives every
    // M5 and M4 photon to.
    const CatalogLine *zeta = findLine(**lines, "M5-N3");
    ASSERT_NE(zeta, nullptr);
    EXPECT_GT(*alpha->relative, 4.0 * *zeta->relative) << z;
  }
}

TEST(Catalog, YieldsFarFromTheirTrendAreDoubtful) {
  // The library's M2 yields rise from 0.00325 (Os) to 0.0423 (Au) and fall
  // to 0.00652 (Bi); M3 and the L shells follow their trends.
  struct Case {
    int z;
    const char *iupac;
    bool doubtful;
  };
  const Case cases[] = {{76, "M2-N4", false}, {77, "M2-N4", true},  {79, "M2-N4", true},
                        {81, "M2-N4", true},  {83, "M2-N4", false}, {79, "M3-N5", false},
                        {79, "L1-M3", false}, {79, "M5-N7", false}};
  for (const Case &c : cases) {
    const auto lines = libraryLines(c.z);
    ASSERT_TRUE(lines.has_value());
    const CatalogLine *line = findLine(**lines, c.iupac);
    ASSERT_NE(line, nullptr) << c.z << " " << c.iupac;
    EXPECT_EQ(line->doubtful, c.doubtful) << c.z << " " << c.iupac;
    EXPECT_EQ(sourceText(*line).find("doubtful") != std::string::npos, c.doubtful);
  }
  // Au: the trend of its neighbours, not the bump.
  const auto trend = smoothYield(79, 5);
  ASSERT_TRUE(trend.has_value());
  EXPECT_GT(*trend, 0.0035);
  EXPECT_LT(*trend, 0.0060);
  EXPECT_EQ(smoothYield(40, 5), std::nullopt);
}

TEST(Catalog, NoFamilyRelativeAbove100) {
  for (int z = 1; z <= kLastElement; ++z) {
    const auto lines = libraryLines(z);
    ASSERT_TRUE(lines.has_value());
    for (const CatalogLine &line : (*lines)->lines) {
      if (line.relative) {
        EXPECT_LE(*line.relative, 100.0 + 1e-9) << z << " " << line.iupac;
      }
    }
  }
}

// The twelve lines of every bundled file read as the data window shows them,
// and the library adds no second row for any of them.
TEST(Catalog, TheTwelveAgreeWithEveryElementFile) {
  for (int z = 1; z <= kLastElement; ++z) {
    const ElementRecord record = bundledRecord(z);
    const auto lines = elementLines(record);
    ASSERT_TRUE(lines.has_value()) << z;
    for (std::size_t i = 0; i < kXRayLines.size(); ++i) {
      const FieldValue &energy = record.field(kXRayLines[i].energyField);
      const FieldValue &relative = record.field(kXRayLines[i].relativeField);
      const auto sameName = [&](const CatalogLine &l) { return l.siegbahn == kXRayLines[i].name; };
      const auto count = std::count_if(lines->lines.begin(), lines->lines.end(), sameName);
      if (!(energy.number > 0)) {
        EXPECT_EQ(count, 0) << z << " " << kXRayLines[i].name;
        continue;
      }
      ASSERT_EQ(count, 1) << z << " " << kXRayLines[i].name;
      const CatalogLine &line = *std::find_if(lines->lines.begin(), lines->lines.end(), sameName);
      EXPECT_EQ(line.source, LineSource::ElementFile);
      EXPECT_EQ(line.energyKeV, energy.number);
      EXPECT_EQ(formatRelative(line.relative), relative.number > 0 ? relative.text : "---")
          << z << " " << kXRayLines[i].name;
    }
  }
}

TEST(Catalog, EveryLineLiesBelowItsInitialEdgeAndFamiliesAreOrdered) {
  for (int z : {8, 26, 56, 74, 82, 92}) {
    const auto lines = libraryLines(z);
    ASSERT_TRUE(lines.has_value());
    const auto &edges = (*lines)->edges;
    for (const CatalogLine &line : (*lines)->lines) {
      const auto edge = std::find_if(edges.begin(), edges.end(), [&](const CatalogEdge &e) {
        return e.shell == line.initialShell;
      });
      ASSERT_NE(edge, edges.end()) << z << " " << line.iupac;
      EXPECT_LE(line.energyKeV, edge->energyKeV + 1e-9) << z << " " << line.iupac;
    }
    EXPECT_TRUE(std::is_sorted((*lines)->lines.begin(), (*lines)->lines.end(),
                               [](const CatalogLine &a, const CatalogLine &b) {
                                 return a.family != b.family ? a.family < b.family
                                                             : a.energyKeV < b.energyKeV;
                               }));
  }
}

TEST(Catalog, EdgesWithYieldsAndJumpRatios) {
  const auto lines = libraryLines(82);
  ASSERT_TRUE(lines.has_value());
  const auto &edges = (*lines)->edges;
  ASSERT_EQ(edges.size(), 16u); // K ... N7
  EXPECT_EQ(edges[0].name, "K");
  EXPECT_DOUBLE_EQ(edges[0].energyKeV, 88.0045);
  EXPECT_DOUBLE_EQ(edges[0].fluorescenceYield.value(), 0.9634);
  EXPECT_DOUBLE_EQ(edges[0].jumpRatio.value(), 4.731);
  EXPECT_EQ(edges[8].name, "M5");
  EXPECT_DOUBLE_EQ(edges[8].energyKeV, 2.484);
  EXPECT_EQ(edges[15].name, "N7");
  // Oxygen: a K edge with yield and jump, L edges without a yield.
  const auto oxygen = libraryLines(8);
  ASSERT_TRUE(oxygen.has_value());
  ASSERT_EQ((*oxygen)->edges.size(), 4u);
  EXPECT_DOUBLE_EQ((*oxygen)->edges[0].jumpRatio.value(), 15.4);
  EXPECT_FALSE((*oxygen)->edges[1].fluorescenceYield.has_value());
}

TEST(Catalog, RecordsWithoutAnElementAreRefused) {
  ElementRecord record = bundledRecord(26);
  for (const FieldValue &z : {FieldValue::makeNumber(0), FieldValue::makeNumber(93),
                              FieldValue::makeNumber(26.5), FieldValue::makeText("Fe")}) {
    record.fields[0] = z;
    const auto lines = elementLines(record);
    ASSERT_FALSE(lines.has_value());
    EXPECT_EQ(lines.error(), CatalogError::NoSuchElement);
  }
  EXPECT_FALSE(libraryLines(0).has_value());
}

TEST(Catalog, SymbolsBothWays) {
  EXPECT_EQ(elementSymbol(1), "H");
  EXPECT_EQ(elementSymbol(82), "Pb");
  EXPECT_EQ(elementSymbol(92), "U");
  EXPECT_EQ(elementSymbol(93), "");
  EXPECT_EQ(atomicNumber("Fe"), 26);
  EXPECT_EQ(atomicNumber("U"), 92);
  EXPECT_EQ(atomicNumber("fe"), std::nullopt);
  EXPECT_EQ(atomicNumber("Xx"), std::nullopt);
}

TEST(Formatting, RelativesAndEnergiesRoundHalfUpOnTheShortestDecimal) {
  struct Case {
    std::optional<double> value;
    std::string_view text;
  };
  const Case relatives[] = {{100.0, "100"},           {51.1, "51.1"},     {6.8249, "6.82"},
                            {6.825, "6.83"},          {0.27249, "0.272"}, {99.95, "100"},
                            {0.0000791, "0.0000791"}, {1234.5, "1230"},   {std::nullopt, "---"}};
  for (const Case &c : relatives)
    EXPECT_EQ(formatRelative(c.value), c.text);
  const Case energies[] = {{6.4039, "6.4039"},  {7.112, "7.1120"},   {115.602, "115.6020"},
                           {2.30785, "2.3079"}, {0.00005, "0.0001"}, {88.0, "88.0000"}};
  for (const Case &c : energies)
    EXPECT_EQ(formatEnergyKeV(*c.value), c.text);
}

// The 64-byte buffer it had cut 1e300 short and left its bytes unwritten;
// every number comes out whole, decimals as asked up to where a double ends.
TEST(FixedText, EveryNumberInFull) {
  struct Case {
    double value;
    int decimals;
    std::size_t length;
    std::string_view begins;
  };
  const Case cases[] = {
      {6.4039, 4, 6, "6.4039"},
      {-0.00001, 1, 3, "0.0"},                                   // no "-0.0"
      {1e300, 2, 301 + 3, "1000000000000000052504760255204420"}, // every digit
      {-1.7976931348623157e308, 0, 310, "-17976931348623157081452742373170"},
      {1e-64, 70, 72, "0.0000000000000000000000000000000000000000000000000000000000000001"},
      {5e-324, 2000, 2 + 1074, "0.000000000000000000000000000000"}, // decimals stop at 1074
      {2.5, -3, 1, "2"},                                            // no negative decimals
  };
  for (const Case &c : cases) {
    const std::string text = fixedText(c.value, c.decimals);
    EXPECT_EQ(text.size(), c.length) << c.value;
    EXPECT_TRUE(text.starts_with(c.begins)) << c.value << ": " << text.substr(0, 40);
    EXPECT_EQ(text.find_first_not_of("-0123456789."), std::string::npos) << c.value;
  }
}

// The 3d elements' Lα and Lβ1 take EADL's photons per vacancy in the model
// (Cr–Zn), Ll keeps the library's, and other elements keep theirs.
TEST(LineCatalog, ThreeDLLinesTakeEadlYieldsInTheModel) {
  if (!xraylib::available())
    GTEST_SKIP() << "libxrl not available";
  struct Case {
    int z;
    const char *line;
    int initial, final;
    bool eadl;
  };
  const Case cases[] = {
      {26, "Lα1", 3, 8, true},  {26, "Lα2", 3, 7, true},  {26, "Lβ1", 2, 7, true},
      {26, "Ll", 3, 4, false},  {30, "Lα1", 3, 8, true},  {24, "Lα1", 3, 8, true},
      {22, "Lα1", 3, 8, false}, {31, "Lα1", 3, 8, false},
  };
  for (const Case &c : cases) {
    const auto lines = libraryLines(c.z);
    ASSERT_TRUE(lines);
    const auto it = std::ranges::find_if((*lines)->lines, [&](const CatalogLine &l) {
      return l.initialShell == c.initial && l.finalShell == c.final && l.secondFinalShell < 0;
    });
    ASSERT_NE(it, (*lines)->lines.end()) << c.z << " " << c.line;
    const double library = *xraylib::fluorescenceYield(c.z, c.initial) *
                           *xraylib::radiativeRate(c.z, c.initial, c.final);
    const auto eadl = eadlLLineYield(c.z, c.initial, c.final);
    EXPECT_EQ(eadl.has_value(), c.eadl) << c.z << " " << c.line;
    const double expected = c.eadl ? *eadl / library : 1.0;
    EXPECT_NEAR(it->modelScale, expected, 1e-9 * expected) << c.z << " " << c.line;
  }
  EXPECT_DOUBLE_EQ(*eadlLLineYield(26, 3, 8), 0.00128521);
}
