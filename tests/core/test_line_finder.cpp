// The line finder's engine against the bundled files: cases worked out by
// hand from xraylib 4.0.0 and the element files, and the index's counts and
// order against a plain scan of every file's catalog.
#include "core/analysis/line_finder.h"
#include "testsupport/bundled_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

using namespace brindavel;

namespace {

const std::vector<ElementFile> &bundledFiles() {
  static const std::vector<ElementFile> files = readBundledFiles(BRINDAVEL_DATA_DIR);
  return files;
}

const PeakIndex &bundledIndex() {
  static const PeakIndex index = PeakIndex::build(bundledFiles()).value();
  return index;
}

const PeakRow *rowLabelled(const SearchResult &result, std::string_view label) {
  for (const PeakRow &row : result.rows)
    if (row.label == label)
      return &row;
  return nullptr;
}

} // namespace

struct FinderCase {
  std::string_view name;
  LineQuery query;
  std::vector<std::string_view> listed;
  std::vector<std::string_view> notListed;
};

void PrintTo(const FinderCase &c, std::ostream *os) { *os << c.name; }

LineQuery at(double energyKeV, std::optional<double> halfWidthKeV) {
  LineQuery q;
  q.energyKeV = energyKeV;
  q.halfWidthKeV = halfWidthKeV;
  return q;
}

LineQuery withDetector(LineQuery q, DetectorMaterial material) {
  q.detector.material = material;
  q.escapes = true;
  return q;
}

LineQuery withFamilies(LineQuery q, FamilySet families) {
  q.families = families;
  return q;
}

LineQuery withMinRelative(LineQuery q, double minRelative) {
  q.minRelative = minRelative;
  return q;
}

LineQuery withPairs(LineQuery q, std::vector<int> elements) {
  q.sumElements = std::move(elements);
  return q;
}

class Finder : public testing::TestWithParam<FinderCase> {};

TEST_P(Finder, ListsTheLinesAnAnalystLooksFor) {
  const FinderCase &c = GetParam();
  const auto result = bundledIndex().search(c.query);
  ASSERT_TRUE(result.has_value());
  for (std::string_view label : c.listed)
    EXPECT_NE(rowLabelled(*result, label), nullptr) << label;
  for (std::string_view label : c.notListed)
    EXPECT_EQ(rowLabelled(*result, label), nullptr) << label;
}

INSTANTIATE_TEST_SUITE_P(
    HandChecked, Finder,
    testing::Values(
        // galena: Pb Mα1 2.3477 and Mo Lα1 2.2932 within 50 eV of S Kα1 2.3078
        FinderCase{"galena", at(2.3078, 0.050), {"S Kα1", "S Kα2", "Mo Lα1", "Pb Mα1"}, {}},
        // auto: FWHM(2.3477)/2 = 45.4 eV reaches S Kα1 at −39.9 eV, not Mo Lα1
        FinderCase{"auto width", at(2.3477, std::nullopt), {"Pb Mα1", "S Kα1"}, {"Mo Lα1"}},
        FinderCase{"tungsten on silicon", at(1.7734, 0.050), {"W Mα1", "Si Kα1"}, {}},
        FinderCase{"gold", at(2.1216, 0.010), {"Au Mα1"}, {}},
        FinderCase{"TiN", at(0.3952, 0.010), {"Ti Ll", "N Kα1"}, {}},
        // Pb Lα1 10.5512 lies below the Ge K edge 11.1031: no escape; Pb Lβ1
        // 12.6144 above it escapes at 12.6144 − 9.8758 = 2.7386
        FinderCase{"Ge: no escape below the edge",
                   withDetector(at(10.5512 - 9.8758, 0.020), DetectorMaterial::Ge),
                   {},
                   {"Pb Lα1 − Ge Kα"}},
        FinderCase{"Ge: escape above the edge",
                   withDetector(at(2.7386, 0.005), DetectorMaterial::Ge),
                   {"Pb Lβ1 − Ge Kα"},
                   {}},
        FinderCase{"M lines only",
                   withFamilies(at(2.3078, 0.050), {false, false, true}),
                   {"Pb Mα1"},
                   {"S Kα1", "Mo Lα1"}},
        FinderCase{"K and L only",
                   withFamilies(at(2.3078, 0.050), {true, true, false}),
                   {"S Kα1", "Mo Lα1"},
                   {"Pb Mα1"}},
        // Mo Lα2 11.3, S Kα2 50.5
        FinderCase{"relative at least 50",
                   withMinRelative(at(2.3078, 0.050), 50),
                   {"S Kα1", "S Kα2", "Pb Mα1"},
                   {"Mo Lα2"}},
        // Ce M5-N7 0.8832 has no rate: kept, its relative unknown
        FinderCase{"cerium", at(0.8832, 0.001), {"Ce Mα1"}, {}},
        // Fe Kα1 6.4039 + O Kα 0.5249 (Kα1 = Kα2 for O) = 6.9288
        FinderCase{"iron oxide sums",
                   withPairs(at(6.9288, 0.002), {26, 8}),
                   {"Fe Kα1 + O Kα"},
                   {"Fe Kα1 + O Kα1"}}),
    [](const testing::TestParamInfo<FinderCase> &test) {
      std::string name(test.param.name);
      std::replace_if(
          name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
      return name;
    });

TEST(FinderRows, DeltaWidthAndUnresolved) {
  const auto result = bundledIndex().search(at(2.3078, 0.050));
  ASSERT_TRUE(result.has_value());
  // √(130² + (2√(2 ln 2))² · 3.85 · 0.114 · (2307.8 − 5898.7)) eV
  EXPECT_NEAR(result->fwhmAtEnergyEv, 90.3357, 0.001);
  const PeakRow *s = rowLabelled(*result, "S Kα1");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s, &result->rows.front());
  EXPECT_EQ(s->kind, RowKind::Line);
  EXPECT_EQ(s->element, "S");
  EXPECT_EQ(s->line, "Kα1");
  EXPECT_EQ(s->iupac, "K-L3");
  EXPECT_EQ(s->relative, 100.0);
  EXPECT_EQ(s->source, LineSource::ElementFile);
  EXPECT_NEAR(s->deltaEv, 0.0, 1e-9);
  EXPECT_TRUE(s->unresolved);
  // Pb Mα1 2.3477: ΔE = +39.9 eV, FWHM(2.3477) = 90.87 eV, within half of it
  const PeakRow *pb = rowLabelled(*result, "Pb Mα1");
  ASSERT_NE(pb, nullptr);
  EXPECT_NEAR(pb->deltaEv, 39.9, 1e-6);
  EXPECT_NEAR(pb->fwhmEv, 90.872, 0.001);
  EXPECT_NEAR(pb->deltaPerFwhm, 39.9 / 90.872, 1e-4);
  EXPECT_TRUE(pb->unresolved);
  EXPECT_EQ(pb->source, LineSource::Library);
  EXPECT_EQ(pb->relative, 100.0);
  // Ac M4-N2 (Mζ2) 2.2580: −49.8 eV, more than half the FWHM away
  const PeakRow *ac = rowLabelled(*result, "Ac Mζ2");
  ASSERT_NE(ac, nullptr);
  EXPECT_FALSE(ac->unresolved);
  for (std::size_t i = 1; i < result->rows.size(); ++i)
    EXPECT_LE(std::fabs(result->rows[i - 1].deltaEv), std::fabs(result->rows[i].deltaEv) + 1e-9);
  EXPECT_EQ(result->totalCount, result->rows.size());
}

TEST(FinderRows, EscapeAndSumRowsSayWhatTheyAre) {
  LineQuery q = withDetector(at(2.7386, 0.005), DetectorMaterial::Ge);
  auto result = bundledIndex().search(q);
  ASSERT_TRUE(result.has_value());
  const PeakRow *escape = rowLabelled(*result, "Pb Lβ1 − Ge Kα");
  ASSERT_NE(escape, nullptr);
  EXPECT_EQ(escape->kind, RowKind::Escape);
  EXPECT_EQ(escape->line, "Lβ1 − Ge Kα");
  EXPECT_NEAR(escape->energyKeV, 12.6144 - 9.87583, 1e-5);
  EXPECT_NEAR(escape->relative.value(), 11.99, 0.01); // per cent of the parent

  // One parent, two escape lines, two fractions: Si Kα 0.3086 %, Si Kβ
  // (1.8359 keV, 2.7 % of Si's K emission) 0.00963 % of Fe Kα1.
  result = bundledIndex().search(withDetector(at(4.62, 0.06), DetectorMaterial::Si));
  ASSERT_TRUE(result.has_value());
  const PeakRow *alpha = rowLabelled(*result, "Fe Kα1 − Si Kα");
  const PeakRow *beta = rowLabelled(*result, "Fe Kα1 − Si Kβ");
  ASSERT_NE(alpha, nullptr);
  ASSERT_NE(beta, nullptr);
  EXPECT_NEAR(alpha->energyKeV, 4.6641, 1e-4);
  EXPECT_NEAR(beta->energyKeV, 4.5680, 1e-4);
  EXPECT_NEAR(alpha->relative.value(), 0.3086, 0.0005);
  EXPECT_NEAR(beta->relative.value(), 0.00963, 0.00002);

  q = at(2 * 6.4039, 0.001);
  q.sums = true;
  result = bundledIndex().search(q);
  ASSERT_TRUE(result.has_value());
  const PeakRow *twice = rowLabelled(*result, "Fe Kα1 + Fe Kα1");
  ASSERT_NE(twice, nullptr);
  EXPECT_EQ(twice->kind, RowKind::Sum);
  EXPECT_EQ(twice->element, "Fe");
  EXPECT_EQ(twice->line, "Kα1 + Kα1");

  result = bundledIndex().search(withPairs(at(6.9288, 0.002), {26, 8}));
  ASSERT_TRUE(result.has_value());
  const PeakRow *pair = rowLabelled(*result, "Fe Kα1 + O Kα");
  ASSERT_NE(pair, nullptr);
  EXPECT_EQ(pair->element, "Fe+O");
  EXPECT_EQ(pair->line, "Kα1 + Kα");
  EXPECT_NEAR(pair->energyKeV, 6.9288, 1e-9);
}

TEST(FinderRows, LanthanumMAlphaIsUnknownNotZero) {
  const auto result = bundledIndex().search(at(0.8317, 0.001));
  ASSERT_TRUE(result.has_value());
  const PeakRow *la = rowLabelled(*result, "La Mα1");
  ASSERT_NE(la, nullptr);
  EXPECT_FALSE(la->relative.has_value());
  EXPECT_FALSE(la->score.has_value());
  // Ce's is an estimate, and says so.
  const auto ce = bundledIndex().search(at(0.8832, 0.001));
  ASSERT_TRUE(ce.has_value());
  const PeakRow *alpha = rowLabelled(*ce, "Ce Mα1");
  ASSERT_NE(alpha, nullptr);
  EXPECT_TRUE(alpha->relative.has_value());
  EXPECT_TRUE(alpha->relativeApproximate);
  // With no minimum the unnamed lines of unknown relative show too.
  const auto all = bundledIndex().search(withMinRelative(at(0.8317, 0.001), 0));
  ASSERT_TRUE(all.has_value());
  EXPECT_GE(all->totalCount, result->totalCount);
}

TEST(FinderRows, BerylliumKAlphaIsFound) {
  const auto result = bundledIndex().search(at(0.1085, 0.0005));
  ASSERT_TRUE(result.has_value());
  const PeakRow *be = rowLabelled(*result, "Be Kα");
  ASSERT_NE(be, nullptr);
  EXPECT_NEAR(be->energyKeV, 0.1085, 1e-9);
  EXPECT_TRUE(be->relativeApproximate);
}

TEST(FinderRows, TheLikelyOrderRanksByScoreWithinGroups) {
  LineQuery query = at(2.3078, 0.05);
  query.order = RowOrder::Likely;
  const auto result = bundledIndex().search(query);
  ASSERT_TRUE(result.has_value());
  ASSERT_FALSE(result->rows.empty());
  // The score by hand for Mo Lα1, 14.6 eV off at FWHM 90.1 eV.
  const PeakRow *mo = rowLabelled(*result, "Mo Lα1");
  ASSERT_NE(mo, nullptr);
  const double sigma = mo->fwhmEv / (2.0 * std::sqrt(2.0 * std::log(2.0)));
  EXPECT_NEAR(*mo->score, 100.0 * std::exp(-mo->deltaEv * mo->deltaEv / (4 * sigma * sigma)), 1e-9);
  EXPECT_EQ(mo->group, "Mo L");
  EXPECT_EQ(result->rows.front().label, "S Kα1");
  // Groups stand together, by their best score; rows within by score.
  std::vector<std::string> seen;
  double lastBest = 1e300;
  for (std::size_t i = 0; i < result->rows.size(); ++i) {
    const PeakRow &row = result->rows[i];
    if (!seen.empty() && seen.back() == row.group) {
      EXPECT_LE(row.score.value_or(-1), result->rows[i - 1].score.value_or(-1)) << row.label;
      continue;
    }
    EXPECT_EQ(std::find(seen.begin(), seen.end(), row.group), seen.end()) << row.group;
    seen.push_back(row.group);
    EXPECT_LE(row.score.value_or(-1), lastBest) << row.label;
    lastBest = row.score.value_or(-1);
  }
}

// Files whose numbers differ from one another (many variants, so that the
// index's block tables come into play) against a plain scan of each file's
// catalog: the same count and the same nearest rows. An index built for
// one query alone answers it as the whole index does, row for row.
TEST(FinderIndex, AgreesWithAPlainScanOfEveryCatalog) {
  std::vector<ElementFile> files;
  for (int copy = 0; copy < 40; ++copy)
    for (const ElementFile &f : bundledFiles()) {
      ElementFile g = f;
      g.fileName = std::to_string(copy) + "-" + f.fileName;
      for (std::size_t i = 0; i < kXRayLines.size(); ++i) {
        FieldValue &e = g.record.fields[kXRayLines[i].energyField - 1];
        if (e.isNumber() && e.number > 0)
          e = FieldValue::makeNumber(e.number + 0.0001 * copy);
      }
      files.push_back(std::move(g));
    }
  const auto index = PeakIndex::build(files);
  ASSERT_TRUE(index.has_value());

  struct Query {
    double energy, halfWidth, minRelative;
    bool escapes, sums;
    FamilySet families;
  };
  const Query queries[] = {{50.0, 100.0, 1.0, true, true, {}},
                           {6.4, 2.0, 1.0, true, false, {}},
                           {2.3, 0.5, 10.0, false, true, {true, true, false}},
                           {10.0, 10.0, 0.0, true, true, {false, true, true}},
                           // As narrow as a detector's peak: most elements have no line there.
                           {6.4, 0.08, 0.0, false, false, {}},
                           {2.3, 0.06, 0.0, true, true, {}}};
  for (const Query &qc : queries) {
    LineQuery q = at(qc.energy, qc.halfWidth);
    q.minRelative = qc.minRelative;
    q.escapes = qc.escapes;
    q.sums = qc.sums;
    q.families = qc.families;
    const auto result = index->search(q);
    ASSERT_TRUE(result.has_value());

    PeakIndex::Builder builder;
    for (const ElementFile &f : files)
      builder.add(f.fileName, f.record);
    const auto alone = std::move(builder).finish(&q);
    ASSERT_TRUE(alone.has_value());
    const auto once = alone->search(q);
    ASSERT_TRUE(once.has_value());
    EXPECT_EQ(once->totalCount, result->totalCount) << qc.energy;
    ASSERT_EQ(once->rows.size(), result->rows.size()) << qc.energy;
    for (std::size_t i = 0; i < result->rows.size(); ++i) {
      const PeakRow &a = once->rows[i], &b = result->rows[i];
      ASSERT_EQ(std::tie(a.label, a.file, a.energyKeV), std::tie(b.label, b.file, b.energyKeV))
          << qc.energy << " " << i;
    }

    const auto &escapes = **escapeLines(q.detector.material);
    std::vector<double> deltas;
    for (const ElementFile &f : files) {
      const auto lines = elementLines(f.record).value();
      for (const CatalogLine &line : lines.lines) {
        if (!q.families.contains(line.family))
          continue;
        if (q.minRelative > 0 &&
            !(line.relative ? *line.relative >= q.minRelative : !line.siegbahn.empty()))
          continue;
        std::vector<double> peaks = {line.energyKeV};
        if (q.sums)
          peaks.push_back(2 * line.energyKeV);
        if (q.escapes)
          for (const EscapeLine &e : escapes)
            if (line.energyKeV > e.kEdgeKeV)
              peaks.push_back(line.energyKeV - e.energyKeV);
        for (double p : peaks)
          if (std::fabs(p - q.energyKeV) <= qc.halfWidth * (1 + 1e-12) + 1e-12)
            deltas.push_back(std::fabs(p - q.energyKeV));
      }
    }
    std::sort(deltas.begin(), deltas.end());
    EXPECT_EQ(result->totalCount, deltas.size()) << qc.energy;
    ASSERT_EQ(result->rows.size(), std::min<std::size_t>(deltas.size(), kMaxShownRows));
    for (std::size_t i = 0; i < result->rows.size(); ++i)
      ASSERT_NEAR(std::fabs(result->rows[i].deltaEv) / 1000, deltas[i], 1e-9)
          << qc.energy << " " << i;
  }
}

TEST(FinderIndex, FilesWithoutAnElementAreSkippedAndNamed) {
  std::vector<ElementFile> files = {bundledFiles()[25], bundledFiles()[25]};
  files[1].fileName = "broken.dat";
  files[1].record.fields[0] = FieldValue::makeText("x");
  const auto index = PeakIndex::build(files);
  ASSERT_TRUE(index.has_value());
  EXPECT_EQ(index->fileCount(), 1u);
  EXPECT_EQ(index->fileZ(0), 26);
  ASSERT_EQ(index->skipped().size(), 1u);
  EXPECT_EQ(index->skipped()[0].fileName, "broken.dat");
}

TEST(FinderInput, TypedNumbersAndTheirProblems) {
  EXPECT_EQ(parseKeV("2.3078", "energy").value(), 2.3078);
  EXPECT_EQ(parseKeV(" 2,3078 ", "energy").value(), 2.3078);
  EXPECT_EQ(parseKeV("150", "energy").value(), 150.0);
  // One reading of numbers for every command and window: exponents too.
  EXPECT_EQ(parseKeV("+6.4e0", "energy").value(), 6.4);
  struct Case {
    std::string_view text;
    std::string_view message;
  };
  const Case cases[] = {{"", "energy: nothing typed"},     {"abc", "energy: not a number"},
                        {"1.2.3", "energy: not a number"}, {"2 keV", "energy: not a number"},
                        {"-1", "energy: negative"},        {"150.1", "energy: above 150 keV"},
                        {"1e3", "energy: above 150 keV"},  {"inf", "energy: not a number"},
                        {"nan", "energy: not a number"},   {"1e400", "energy: not a number"},
                        {"0x10", "energy: not a number"}};
  for (const Case &c : cases) {
    const auto v = parseKeV(c.text, "energy");
    ASSERT_FALSE(v.has_value()) << c.text;
    EXPECT_EQ(message(v.error()), c.message);
  }
  EXPECT_EQ(parseElementSymbols("Fe O").value(), (std::vector<int>{26, 8}));
  EXPECT_EQ(parseElementSymbols(" Fe,O Fe ").value(), (std::vector<int>{26, 8}));
  EXPECT_TRUE(parseElementSymbols("").value().empty());
  const auto bad = parseElementSymbols("Fe Xx fe");
  ASSERT_FALSE(bad.has_value());
  EXPECT_EQ(message(bad.error()), "unknown element symbols: Xx, fe");
}

TEST(FinderInput, TheSearchRefusesWhatCannotBeAWindow) {
  struct Case {
    LineQuery query;
    std::string_view message;
  };
  const Case cases[] = {{at(-0.1, 0.05), "energy: negative"},
                        {at(151, 0.05), "energy: above 150 keV"},
                        {at(std::nan(""), 0.05), "energy: not a number"},
                        {at(2.0, -0.05), "half-width: negative"},
                        {at(2.0, 200), "half-width: above 150 keV"},
                        {withPairs(at(2.0, 0.05), {26, 0}), "unknown element symbols: 0"}};
  for (const Case &c : cases) {
    const auto result = bundledIndex().search(c.query);
    ASSERT_FALSE(result.has_value()) << c.message;
    EXPECT_EQ(message(result.error()), c.message);
  }
}
