// The KLM markers on the one model and detector: escapes in the detector's
// own crystal, line heights from the model at E0, each family reaching the
// spectrum's counts, sums at the sum of their lines.
#include "core/analysis/spectrum_markers.h"

#include "core/physics/detector_efficiency.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

using namespace brindavel;

namespace {

// A flat spectrum of 0.01 keV channels up to toKeV, with a peak of `height`
// counts above 10 at peakKeV.
MeasuredSpectrum flat(double toKeV, double peakKeV = 0.0, double height = 0.0) {
  MeasuredSpectrum s;
  s.gainKeV = 0.01;
  s.counts.assign(std::size_t(toKeV / s.gainKeV) + 1, 10.0);
  if (peakKeV > 0.0)
    s.counts[std::size_t(std::lround(peakKeV / s.gainKeV))] += height;
  return s;
}

Excitation electrons(double e0KeV) {
  Excitation x;
  x.source = ExcitationSource::Electron;
  x.energyKeV = e0KeV;
  x.takeoffDeg = 35.0;
  return x;
}

const SpectrumMarker *find(const std::vector<SpectrumMarker> &markers, const std::string &label) {
  const auto it = std::ranges::find(markers, label, &SpectrumMarker::label);
  return it == markers.end() ? nullptr : &*it;
}

} // namespace

struct EscapeCase {
  const char *name;
  DetectorMaterial material;
  const char *present; // the escape of Mo Kα1 in this crystal
  double energyKeV;    // where it lies
  const char *absent;  // another crystal's
};

class MarkerEscapes : public testing::TestWithParam<EscapeCase> {};

TEST_P(MarkerEscapes, LieInTheDetectorsOwnCrystal) {
  const EscapeCase &c = GetParam();
  Detector detector;
  detector.material = c.material;
  const int mo[] = {42};
  const auto markers =
      spectrumMarkers(flat(25.0), mo, electrons(30.0), detector, {.escapesAndSums = true});
  ASSERT_TRUE(markers.has_value()) << markers.error();
  const SpectrumMarker *escape = find(*markers, c.present);
  ASSERT_NE(escape, nullptr) << c.present;
  EXPECT_EQ(escape->kind, SpectrumMarker::Kind::Escape);
  EXPECT_NEAR(escape->energyKeV, c.energyKeV, 0.02);
  const SpectrumMarker *parent = find(*markers, "Mo Kα1");
  ASSERT_NE(parent, nullptr);
  EXPECT_LT(escape->height, parent->height);
  EXPECT_EQ(find(*markers, c.absent), nullptr) << c.absent;
}

INSTANTIATE_TEST_SUITE_P(Crystals, MarkerEscapes,
                         testing::Values(EscapeCase{"Si", DetectorMaterial::Si, "Mo Kα1 − Si Kα",
                                                    17.479 - 1.740, "Mo Kα1 − Ge Kα"},
                                         EscapeCase{"Ge", DetectorMaterial::Ge, "Mo Kα1 − Ge Kα",
                                                    17.479 - 9.876, "Mo Kα1 − Si Kα"}),
                         [](const testing::TestParamInfo<EscapeCase> &row) {
                           return std::string(row.param.name);
                         });

TEST(Markers, TheFamilysStrongestReachesTheCountsNearIt) {
  const int fe[] = {26};
  const auto markers =
      spectrumMarkers(flat(10.0, 6.40, 990.0), fe, electrons(20.0), Detector{}, {});
  ASSERT_TRUE(markers.has_value());
  const SpectrumMarker *alpha = find(*markers, "Fe Kα1");
  ASSERT_NE(alpha, nullptr);
  EXPECT_TRUE(alpha->labelled);
  EXPECT_DOUBLE_EQ(alpha->height, 1000.0);
  const SpectrumMarker *alpha2 = find(*markers, "Fe Kα2");
  ASSERT_NE(alpha2, nullptr);
  EXPECT_FALSE(alpha2->labelled); // named in the readout only
  EXPECT_NEAR(alpha2->height / alpha->height, 0.51, 0.03);
  for (const SpectrumMarker &m : *markers)
    EXPECT_EQ(m.kind, SpectrumMarker::Kind::Line); // escapes, sums, edges only when asked
}

// Lβ1 starts in L2 (edge 15.2 keV), Lα1 in L3 (13.0 keV): just above the L2
// edge the beam ionises L2 far less than at twice the edge, so the model's
// Lβ1 stands much lower against Lα1 than a fixed catalogue relative would.
TEST(Markers, HeightsFollowTheModelAtTheFilesBeamEnergy) {
  const int pb[] = {82};
  const auto ratio = [&](double e0KeV) {
    const auto markers =
        spectrumMarkers(flat(15.0, 10.55, 990.0), pb, electrons(e0KeV), Detector{}, {});
    EXPECT_TRUE(markers.has_value());
    const SpectrumMarker *beta = find(*markers, "Pb Lβ1");
    const SpectrumMarker *alpha = find(*markers, "Pb Lα1");
    EXPECT_NE(alpha, nullptr);
    return beta && alpha ? beta->height / alpha->height : 0.0;
  };
  const double near = ratio(16.0), far = ratio(40.0);
  EXPECT_GT(near, 0.0);
  EXPECT_LT(near, 0.5 * far);
  // Below the L2 edge no L2 line is there at all.
  const auto below = spectrumMarkers(flat(15.0), pb, electrons(14.0), Detector{}, {});
  ASSERT_TRUE(below.has_value());
  EXPECT_EQ(find(*below, "Pb Lβ1"), nullptr);
  EXPECT_NE(find(*below, "Pb Lα1"), nullptr);
}

TEST(Markers, SumsLieAtTheSumOfTheirLinesAndEdgesWhenAsked) {
  const int siCa[] = {14, 20};
  MeasuredSpectrum s = flat(10.0, 1.74, 990.0);
  s.counts[std::size_t(std::lround(3.69 / s.gainKeV))] += 990.0;
  const auto markers = spectrumMarkers(s, siCa, electrons(20.0), Detector{},
                                       {.escapesAndSums = true, .edges = true});
  ASSERT_TRUE(markers.has_value());
  const SpectrumMarker *sum = find(*markers, "Si Kα1 + Ca Kα1");
  if (!sum)
    sum = find(*markers, "Ca Kα1 + Si Kα1");
  ASSERT_NE(sum, nullptr);
  EXPECT_EQ(sum->kind, SpectrumMarker::Kind::Sum);
  EXPECT_NEAR(sum->energyKeV,
              find(*markers, "Si Kα1")->energyKeV + find(*markers, "Ca Kα1")->energyKeV, 1e-9);
  EXPECT_LT(sum->height, 0.05 * find(*markers, "Si Kα1")->height);
  const auto edge = std::ranges::find_if(*markers, [](const SpectrumMarker &m) {
    return m.kind == SpectrumMarker::Kind::Edge && m.element == 1;
  });
  ASSERT_NE(edge, markers->end());
  EXPECT_EQ(edge->label, "K");
  EXPECT_NEAR(edge->energyKeV, 4.038, 0.005); // Ca K edge
}
