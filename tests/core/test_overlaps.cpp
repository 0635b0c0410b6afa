#include "core/analysis/overlaps.h"
#include "core/physics/set_catalog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace brindavel;

namespace {

double flatFwhm(double) { return 130.0; }

// The share of a Gaussian's area (FWHM 130 eV, centre c) within ±65 eV of
// x, worked out here from the error function, so that a slip in the
// program's window shows.
double windowShare(double centreKeV, double atKeV) {
  const double sigma = 0.130 / (2.0 * std::sqrt(2.0 * std::log(2.0))), half = 0.065;
  const auto phi = [](double z) { return 0.5 * std::erfc(-z / std::sqrt(2.0)); };
  return phi((atKeV + half - centreKeV) / sigma) - phi((atKeV - half - centreKeV) / sigma);
}

SetLine line(const char *name, double energyKeV, double crossSection,
             LineFamily family = LineFamily::K) {
  SetLine l;
  l.name = name;
  l.energyKeV = energyKeV;
  l.relative = 100.0;
  l.initialEdgeKeV = 0.9 * 20.0;
  l.crossSection = crossSection;
  l.family = family;
  return l;
}

std::string name(const OverlapReport &report, LineRef ref) {
  return report.counted[ref.element][ref.line].name;
}

std::string freeName(const OverlapReport &report, std::size_t element) {
  const auto &free = report.freeLine[element];
  return free ? report.counted[element][*free].name : "none";
}

void expectSameReport(const OverlapReport &many, const OverlapReport &one,
                      const std::string &what) {
  ASSERT_EQ(many.pairs.size(), one.pairs.size()) << what;
  for (std::size_t i = 0; i < one.pairs.size(); ++i) {
    const OverlapPair &a = one.pairs[i], &b = many.pairs[i];
    EXPECT_TRUE(a.a.element == b.a.element && a.a.line == b.a.line && a.b.element == b.b.element &&
                a.b.line == b.b.line && a.deltaEv == b.deltaEv && a.fwhmEv == b.fwhmEv &&
                a.shareA == b.shareA && a.shareB == b.shareB)
        << what << ", pair " << i;
  }
  EXPECT_EQ(many.freeLine, one.freeLine) << what;
  ASSERT_EQ(many.verdicts.size(), one.verdicts.size()) << what;
  for (std::size_t e = 0; e < one.verdicts.size(); ++e) {
    ASSERT_EQ(many.verdicts[e].size(), one.verdicts[e].size()) << what;
    for (std::size_t l = 0; l < one.verdicts[e].size(); ++l) {
      const LineVerdict &a = one.verdicts[e][l], &b = many.verdicts[e][l];
      EXPECT_TRUE(a.othersShare == b.othersShare && a.strengthShare == b.strengthShare &&
                  a.visible == b.visible && a.mainInterferer == b.mainInterferer &&
                  a.relativeAtExcitation == b.relativeAtExcitation)
          << what << ", element " << e << " line " << l;
    }
  }
}

} // namespace

TEST(Overlaps, SharesAreTheModelledCountsInEachWindow) {
  // Two lone lines 80 eV apart at 130 eV FWHM, B ten times A.
  const std::vector<SetElement> set = {{1, "A", {line("Kα1", 5.000, 1.0)}},
                                       {2, "B", {line("Kα1", 5.080, 10.0)}}};
  const OverlapReport report = checkOverlaps(set, {flatFwhm, 20.0, 5.0});
  ASSERT_EQ(report.pairs.size(), 1u);
  const OverlapPair &pair = report.pairs.front();
  const double inA = 10.0 * windowShare(5.080, 5.000), ownA = windowShare(5.000, 5.000);
  const double inB = windowShare(5.000, 5.080), ownB = 10.0 * windowShare(5.080, 5.080);
  EXPECT_NEAR(pair.shareA, inA / (inA + ownA), 1e-9);
  EXPECT_NEAR(pair.shareB, inB / (inB + ownB), 1e-9);
  EXPECT_NEAR(pair.deltaEv, 80.0, 1e-9);
  EXPECT_NEAR(report.verdicts[0][0].othersShare, pair.shareA, 1e-12);
  EXPECT_EQ(report.verdicts[0][0].mainInterferer, "B Kα1");
  // 0.62 FWHM apart: B gives 84 % of A's window, A 5 % of B's; only B is free.
  EXPECT_GT(pair.shareA, 0.8);
  EXPECT_LT(pair.shareB, 0.06);
  EXPECT_EQ(freeName(report, 0), "none");
  EXPECT_EQ(freeName(report, 1), "Kα1");
}

TEST(Overlaps, WeightsDecideTheVerdict) {
  // The same pair 200 eV apart (1.5 FWHM): free both at 1:1, but at 1:200
  // the tail of B outweighs A in A's own window.
  const std::vector<SetElement> set = {{1, "A", {line("Kα1", 5.000, 1.0)}},
                                       {2, "B", {line("Kα1", 5.200, 1.0)}}};
  EXPECT_EQ(freeName(checkOverlaps(set, {flatFwhm, 20.0, 5.0, {1.0, 1.0}}), 0), "Kα1");
  const OverlapReport heavy = checkOverlaps(set, {flatFwhm, 20.0, 5.0, {1.0, 200.0}});
  EXPECT_EQ(freeName(heavy, 0), "none");
  EXPECT_EQ(freeName(heavy, 1), "Kα1");
  EXPECT_GT(heavy.verdicts[0][0].othersShare, kFreeShare);
}

TEST(Overlaps, AWeakLineIsNoFreeLineAndTheReasonSaysSo) {
  // A's strong line sits on B's; its weak L line is clear but holds 2 % of it.
  const std::vector<SetElement> set = {
      {1, "A", {line("Kα1", 5.000, 1.0), line("Lα1", 1.000, 0.02, LineFamily::L)}},
      {2, "B", {line("Lα1", 5.010, 1.0, LineFamily::L)}}};
  const OverlapReport report = checkOverlaps(set, {flatFwhm, 20.0, 5.0});
  EXPECT_EQ(freeName(report, 0), "none");
  EXPECT_EQ(noFreeLineReason(set, report, 0),
            "A Kα1 overlaps B Lα1 (50 % of its counts); A Lα1 too weak (2 % of the strongest)");
  EXPECT_EQ(noFreeLineReason(set, report, 1).find("B Lα1 overlaps A Kα1"), 0u);
}

TEST(Overlaps, TwoWeakLinesAreNoPairToList) {
  // Each element's L line (1 % of its K) sits on the other's: neither could
  // be a free line, so the pair is left out; a strong line on a weak one is
  // listed.
  const std::vector<SetElement> set = {
      {1, "A", {line("Kα1", 5.000, 1.0), line("Lα1", 1.000, 0.01, LineFamily::L)}},
      {2, "B", {line("Kα1", 8.000, 1.0), line("Lα1", 1.010, 0.01, LineFamily::L)}}};
  EXPECT_TRUE(checkOverlaps(set, {flatFwhm, 20.0, 5.0}).pairs.empty());
  std::vector<SetElement> strong = set;
  strong[1].lines[0].energyKeV = 1.020;
  const OverlapReport report = checkOverlaps(strong, {flatFwhm, 20.0, 5.0});
  ASSERT_FALSE(report.pairs.empty());
  EXPECT_EQ(name(report, report.pairs.front().b), "Kα1");
}

TEST(Overlaps, OneElementsLinesWithinTheFwhmAreOneNamedLine) {
  // Kα2 84 eV below Kα1 at 130 eV: one peak, named for both, at the
  // weighted mean; Kβ 500 eV up stays apart. Weak unnamed lines join
  // unnamed.
  const std::vector<SetElement> set = {{40,
                                        "Zr",
                                        {line("Kα1", 15.7751, 2.0), line("Kα2", 15.6909, 1.0),
                                         line("K-L1", 15.70, 0.01), line("Kβ1", 17.6678, 0.5)}}};
  const OverlapReport report = checkOverlaps(set, {flatFwhm, 20.0, 5.0});
  ASSERT_EQ(report.counted[0].size(), 2u);
  EXPECT_EQ(report.counted[0][0].name, "Kα1,2");
  EXPECT_NEAR(report.counted[0][0].energyKeV, (2.0 * 15.7751 + 15.6909 + 0.01 * 15.70) / 3.01,
              1e-12);
  EXPECT_DOUBLE_EQ(report.counted[0][0].crossSection, 3.01);
  EXPECT_EQ(report.counted[0][1].name, "Kβ1");
}

TEST(Overlaps, RelativesAreTakenAtTheExcitationEnergy) {
  // The catalogue says 1 % (its 1.01 × E_K), but at E0 the line holds 20 %
  // of its family's strongest: it counts, and meets B.
  std::vector<SetElement> set = {
      {1, "A", {line("Lα1", 3.000, 1.0, LineFamily::L), line("Lβ4", 5.000, 0.2, LineFamily::L)}},
      {2, "B", {line("Kα1", 5.005, 1.0)}}};
  set[0].lines[1].relative = 1.0;
  const OverlapReport report = checkOverlaps(set, {flatFwhm, 20.0, 5.0});
  ASSERT_EQ(report.counted[0].size(), 2u);
  EXPECT_NEAR(report.verdicts[0][1].relativeAtExcitation, 20.0, 1e-9);
  ASSERT_FALSE(report.pairs.empty());
  EXPECT_EQ(name(report, report.pairs.front().a), "Lβ4");
}

TEST(Overlaps, LinesNotExcitedOrWithoutIntensityDoNotCount) {
  std::vector<SetElement> set = {{1, "A", {line("Kα1", 5.000, 1.0), line("Kβ1", 6.000, 0.0)}}};
  set[0].lines[0].initialEdgeKeV = 25.0;
  set[0].lines.push_back(line("Lα1", 1.0, 0.5, LineFamily::L));
  const OverlapReport report = checkOverlaps(set, {flatFwhm, 20.0, 5.0});
  ASSERT_EQ(report.counted[0].size(), 1u);
  EXPECT_EQ(report.counted[0][0].name, "Lα1");
  EXPECT_EQ(freeName(report, 0), "Lα1");
}

// The answers on the library's lines, Si detector at 130 eV, E0 20 keV unless
// said: each a case an audit found the old |ΔE| < FWHM/2 rule got wrong.
struct LibraryCase {
  const char *what;
  std::vector<int> z;
  std::vector<double> weights;
  double excitationKeV;
  std::vector<std::string> free; // per element
  const char *pairA;             // a pair that must be listed ("" none asked)
  const char *pairB;
};

class OverlapsOnTheLibrary : public testing::TestWithParam<LibraryCase> {};

INSTANTIATE_TEST_SUITE_P(
    Cases, OverlapsOnTheLibrary,
    testing::Values(
        LibraryCase{"Co_at_1_percent_in_Fe_has_no_free_Ka",
                    {26, 27},
                    {99, 1},
                    20.0,
                    {"Kα1,2", "Kβ1,3"},
                    "Fe Kβ1,3",
                    "Co Kα1,2"},
        LibraryCase{
            "Co_at_50_percent_keeps_its_Ka", {26, 27}, {50, 50}, 20.0, {"Kα1,2", "Kα1,2"}, "", ""},
        LibraryCase{"S_Mo_Pb_at_19_99_keV_Mo_L_is_under_Pb_M",
                    {16, 42, 82},
                    {1, 1, 1},
                    19.99,
                    {"none", "none", "Lα1,2"},
                    "Mo Lβ1",
                    "Pb Mα1"},
        LibraryCase{"S_Mo_Pb_at_20_keV_Mo_K_is_excited",
                    {16, 42, 82},
                    {1, 1, 1},
                    20.0,
                    {"none", "Kα1,2", "Lα1,2"},
                    "S Kα1,2",
                    "Mo Lα1,2"},
        LibraryCase{"Sr_Zr_no_Ka2_of_its_own",
                    {38, 40},
                    {1, 1},
                    20.0,
                    {"Kα1,2", "Kα1,2"},
                    "Sr Kβ1,3",
                    "Zr Kα1,2"},
        LibraryCase{"Au_Lb4_meets_Se_Ka",
                    {79, 34},
                    {1, 1},
                    20.0,
                    {"Lα1,2", "Kα1,2"},
                    "Au Lβ4,6",
                    "Se Kα1,2"},
        LibraryCase{"Os_Lb3_meets_As_Ka",
                    {76, 33},
                    {1, 1},
                    20.0,
                    {"Lα1,2", "Kβ1,3"},
                    "Os Lβ1,3",
                    "As Kα1,2"},
        LibraryCase{"Ti_Ba_Ti_has_none",
                    {22, 56},
                    {1, 1},
                    20.0,
                    {"none", "Lβ2,15"},
                    "Ti Kα1,2",
                    "Ba Lα1,2"},
        LibraryCase{"Sm_Ma_meets_Na_Ka",
                    {62, 11},
                    {1, 1},
                    20.0,
                    {"Lα1,2", "none"},
                    "Sm Mα1,2/Mβ",
                    "Na Kα1,2"}),
    [](const auto &test) { return std::string(test.param.what); });

TEST_P(OverlapsOnTheLibrary, FreeLinesAndPairs) {
  const LibraryCase &c = GetParam();
  const Detector si{DetectorMaterial::Si, 130.0};
  const auto found = catalogSet(c.z, c.excitationKeV, si);
  if (!found && found.error() == CatalogError::LibraryUnavailable)
    GTEST_SKIP() << "libxrl not available";
  ASSERT_TRUE(found.has_value());
  const std::vector<SetElement> &set = *found;
  const OverlapReport report = checkOverlaps(set, {fwhmModel(si), c.excitationKeV, 5.0, c.weights});
  for (std::size_t e = 0; e < set.size(); ++e)
    EXPECT_EQ(freeName(report, e), c.free[e])
        << set[e].symbol << ": " << noFreeLineReason(set, report, e);
  if (*c.pairA) {
    bool listed = false;
    for (const OverlapPair &pair : report.pairs)
      listed = listed || (set[pair.a.element].symbol + " " + name(report, pair.a) == c.pairA &&
                          set[pair.b.element].symbol + " " + name(report, pair.b) == c.pairB);
    EXPECT_TRUE(listed) << c.pairA << " / " << c.pairB;
  }
}

// The elements judged on several threads give the report one thread gives,
// field by field, however the set is split (92 into 2, 3, 4, 7 parts).
TEST(Overlaps, ThreadsChangeNothingInTheReport) {
  const Detector si{DetectorMaterial::Si, 130.0};
  std::vector<int> z(92);
  for (int i = 0; i < 92; ++i)
    z[std::size_t(i)] = i + 1;
  const auto found = catalogSet(z, 20.0, si);
  if (!found && found.error() == CatalogError::LibraryUnavailable)
    GTEST_SKIP() << "libxrl not available";
  ASSERT_TRUE(found.has_value());
  OverlapQuery query{fwhmModel(si), 20.0, 5.0};
  query.threads = 1;
  const OverlapReport one = checkOverlaps(*found, query);
  ASSERT_GT(one.pairs.size(), 1000u);
  for (const std::size_t threads : {2u, 3u, 4u, 7u}) {
    query.threads = threads;
    expectSameReport(checkOverlaps(*found, query), one, std::to_string(threads) + " threads");
  }
}

// A check kept for the next judges again only the elements a change of the
// set reaches, and gives the report a check from nothing gives: elements
// added, removed, reweighted, one at a time and several at once.
TEST(Overlaps, AMemoGivesTheReportOfACheckFromNothing) {
  const Detector si{DetectorMaterial::Si, 130.0};
  const auto catalog =
      catalogSet(std::vector<int>{8, 11, 13, 14, 16, 20, 22, 26, 29, 33, 42, 56, 79, 82}, 20.0, si);
  if (!catalog && catalog.error() == CatalogError::LibraryUnavailable)
    GTEST_SKIP() << "libxrl not available";
  ASSERT_TRUE(catalog.has_value());
  const auto element = [&](int z) { return *std::ranges::find(*catalog, z, &SetElement::z); };
  struct Step {
    const char *what;
    std::vector<int> z;
    std::vector<double> weights;
    bool fewer; // fewer elements judged than in the set
  };
  const std::vector<Step> steps = {
      {"the first set", {8, 14, 26, 42, 82}, {}, false},
      {"Ba added", {8, 14, 26, 42, 56, 82}, {}, true},
      {"Ti beside Ba", {8, 14, 22, 26, 42, 56, 82}, {}, true},
      {"O removed", {14, 22, 26, 42, 56, 82}, {}, true},
      {"Fe ten times", {14, 22, 26, 42, 56, 82}, {1, 1, 10, 1, 1, 1}, true},
      {"many at once", {11, 13, 14, 16, 20, 22, 26, 29, 33, 42, 56, 79, 82}, {}, false},
      {"Au and As removed", {11, 13, 14, 16, 20, 22, 26, 29, 42, 56, 82}, {}, true},
      {"none", {}, {}, false},
      {"one again", {26}, {}, false}};
  OverlapMemo memo;
  for (const Step &step : steps) {
    std::vector<SetElement> set;
    for (const int z : step.z)
      set.push_back(element(z));
    const OverlapQuery query{fwhmModel(si), 20.0, 5.0, step.weights};
    const OverlapReport kept = checkOverlaps(set, query, memo);
    expectSameReport(kept, checkOverlaps(set, query), step.what);
    if (step.fewer) {
      EXPECT_LT(memo.judged, set.size()) << step.what;
    }
  }
  // Another E0: every element again.
  const std::vector<SetElement> set = {element(26), element(29)};
  checkOverlaps(set, {fwhmModel(si), 25.0, 5.0}, memo);
  EXPECT_EQ(memo.judged, 2u);
}

TEST(Overlaps, TitaniumBesideBariumSaysWhyItHasNone) {
  const auto found = catalogSet(std::vector<int>{22, 56}, 20.0, Detector{});
  if (!found)
    GTEST_SKIP() << "libxrl not available";
  const OverlapReport report =
      checkOverlaps(*found, {fwhmModel({DetectorMaterial::Si, 130.0}), 20.0, 5.0});
  const std::string reason = noFreeLineReason(*found, report, 0);
  EXPECT_EQ(reason.find("Ti Kα1,2 overlaps Ba Lα1,2"), 0u) << reason;
  EXPECT_NE(reason.find("Ti Lα1,2"), std::string::npos) << reason;
  EXPECT_NE(reason.find("too weak"), std::string::npos) << reason;
}

TEST(ElementSet, MergedNames) {
  // Listed in the library's order; the stronger name comes first.
  const auto merged = [](std::string a, double relativeA, std::string b, double relativeB) {
    return mergeSharedEnergies({{a, 1.0, relativeA, 1.1, 1.0}, {b, 1.0, relativeB, 1.1, 1.0}})
        .front()
        .name;
  };
  EXPECT_EQ(merged("Kβ1", 6.18, "Kβ3", 3.11), "Kβ1,3");
  EXPECT_EQ(merged("Lβ15", 0.38, "Lβ2", 3.38), "Lβ2,15");
  EXPECT_EQ(merged("L2-N5", 0.0001, "Lγ1", 1.6), "Lγ1/L2-N5");
}

struct SymbolsCase {
  const char *text;
  std::vector<int> z;
  const char *problem;
};

TEST(ElementSet, ParsesSymbolsAndNamesWhatIsWrong) {
  const SymbolsCase cases[] = {
      {"S Mo Pb", {16, 42, 82}, ""},
      {"  Fe,O ; U ", {26, 8, 92}, ""},
      {"H He", {1, 2}, ""},
      {"", {}, ""},
      {"S Xx Mo Yy", {}, "unknown element symbols: Xx, Yy"},
      {"mo", {}, "unknown element symbol: mo"},
      {"Np", {}, "unknown element symbol: Np"},
      {"S Mo S", {}, "given twice: S"},
  };
  for (const SymbolsCase &c : cases) {
    const ParsedSymbols parsed = parseElementSet(c.text);
    EXPECT_EQ(parsed.z, c.z) << c.text;
    EXPECT_EQ(parsed.problem, c.problem) << c.text;
  }
}

// Ranges of exactly 10 million channels, whose division lands a hair above
// or below a whole number in binary: the check and the count agree, and one
// step more is refused.
TEST(ElementSet, TheTenMillionChannelBoundaryHoldsExactly) {
  struct Case {
    double fromKeV, stepKeV;
  };
  const Case cases[] = {
      {0.0, 0.000001}, {0.1, 0.000002}, {1.5, 0.00001}, {0.3, 0.000003}, {7.0, 0.0000011}};
  for (const Case &c : cases) {
    const double steps = double(kMaxChannels - 1);
    const double to = c.fromKeV + steps * c.stepKeV;
    EXPECT_EQ(checkRange(c.fromKeV, to, c.stepKeV), std::nullopt) << c.fromKeV << " " << c.stepKeV;
    EXPECT_EQ(channelCount(c.fromKeV, to, c.stepKeV), kMaxChannels) << c.fromKeV;
    EXPECT_EQ(checkRange(c.fromKeV, to + c.stepKeV, c.stepKeV), kChannelsMessage) << c.fromKeV;
  }
  EXPECT_EQ(channelCount(0.1, 20.0, 0.005), 3981u);
  EXPECT_EQ(checkSpectrumSize(0.0, 9.999999, 0.000001, 2), std::nullopt);
  EXPECT_NE(checkSpectrumSize(0.0, 9.999999, 0.000001, 3), std::nullopt);
}

TEST(ElementSet, RefusesWhatCannotBeComputed) {
  EXPECT_EQ(checkExcitation(20.0), std::nullopt);
  EXPECT_EQ(checkExcitation(150.0), std::nullopt);
  for (double bad : {0.0, -5.0, 150.001, std::nan("")})
    EXPECT_EQ(checkExcitation(bad), kExcitationMessage) << bad;

  EXPECT_EQ(checkRange(0.1, 20.0, 0.005), std::nullopt);
  EXPECT_EQ(checkRange(0.0, 40.0, 0.00001), std::nullopt);
  EXPECT_EQ(checkRange(0.0, 40.0, 0.000003), kChannelsMessage);
  EXPECT_EQ(checkRange(5.0, 5.0, 0.005), kRangeMessage);
  EXPECT_EQ(checkRange(6.0, 5.0, 0.005), kRangeMessage);
  EXPECT_EQ(checkRange(-1.0, 5.0, 0.005), kNegativeFromMessage);
  EXPECT_EQ(checkRange(1.0, 5.0, 0.0), kStepMessage);
  EXPECT_EQ(checkRange(1.0, 5.0, -0.1), kStepMessage);
  EXPECT_EQ(checkRange(0.0, 1e-62, 1e-64), kStepMessage);
  EXPECT_EQ(checkRange(0.0, 150.0, 0.005), std::nullopt);
  EXPECT_EQ(checkRange(0.0, 150.001, 0.005), kRangeTopMessage);
  EXPECT_EQ(checkRange(1e18, 1e19, 1.0), kRangeTopMessage);
  const double tooLarge[] = {1.0, 1e308};
  EXPECT_EQ(checkWeights(tooLarge, 2), kWeightMessage);
  for (double bad : {-1.0, 100.001, std::nan(""), HUGE_VAL})
    EXPECT_EQ(checkMinRelative(bad), kMinRelativeMessage) << bad;

  const double good[] = {1.0, 0.0, 2.5};
  const double negative[] = {1.0, -0.1};
  const double notANumber[] = {std::nan("")};
  EXPECT_EQ(checkWeights(good, 3), std::nullopt);
  EXPECT_EQ(checkWeights(good, 2), kWeightCountMessage);
  EXPECT_EQ(checkWeights(negative, 2), kWeightMessage);
  EXPECT_EQ(checkWeights(notANumber, 1), kWeightMessage);
}
