// The one line shape: the width law's inverse where none exists, the
// profile's area, slope and curvature, and the channels it fills.
#include "core/physics/line_shape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

using namespace brindavel;

TEST(Constants, FwhmPerSigmaIsTwoRootTwoLnTwo) {
  EXPECT_DOUBLE_EQ(kFwhmPerSigma, 2.0 * std::sqrt(2.0 * std::log(2.0)));
  EXPECT_DOUBLE_EQ(kElectronRestKeV, 510.99895); // CODATA 2018
}

TEST(WidthLawInverse, RefusesAWidthNoPositiveFwhmAtMnGives) {
  // At 20 keV Si's Fano term alone is √(2.3548² · 3.85 · 0.114 · 14.1 keV) ≈ 185 eV.
  EXPECT_FALSE(fwhmMnFromWidth(DetectorMaterial::Si, 150.0, 20.0).has_value());
}

TEST(LineProfile, HasUnitAreaAndItsDerivativesAsDrawn) {
  const LineShape shape = [](double) { return 130.0; };
  const LineProfile line = shape.at(6.4);
  EXPECT_NEAR(line.sigmaKeV, 0.130 / kFwhmPerSigma, 1e-15);
  EXPECT_NEAR(line.share(6.4 - line.reachBelowKeV(), 6.4 + line.reachAboveKeV()), 1.0, 1e-8);
  EXPECT_NEAR(line.cumulative(6.4), 0.5, 1e-15);
  // Half the maximum one half-FWHM out.
  EXPECT_NEAR(line.density(6.4 + 0.065) / line.density(6.4), 0.5, 1e-12);
  const double h = 1e-4;
  for (double e : {6.30, 6.37, 6.40, 6.45}) {
    const double second =
        (line.density(e + h) - 2.0 * line.density(e) + line.density(e - h)) / (h * h);
    EXPECT_NEAR(line.curvature(e), second, 1e-5 * std::fabs(line.curvature(6.4))) << e;
  }
  EXPECT_NEAR(shape.widened(1.5).at(6.4).sigmaKeV, 1.5 * line.sigmaKeV, 1e-15);
}

struct ChannelCase {
  double stepKeV;
  double centreKeV;
};

class LineChannels : public testing::TestWithParam<ChannelCase> {};

// Integrated channels hold the area at any step; sampled ones come to it
// once the step is well below σ (55 eV here).
TEST_P(LineChannels, HoldTheLinesArea) {
  const ChannelCase &c = GetParam();
  const LineShape shape = [](double) { return 130.0; };
  const double fromKeV = 5.0;
  std::vector<double> integrated(std::size_t(3.0 / c.stepKeV) + 1, 0.0), sampled = integrated;
  shape.addToChannels(c.centreKeV, 2.5, fromKeV, c.stepKeV, integrated);
  shape.addSampled(c.centreKeV, 2.5, fromKeV, c.stepKeV, sampled);
  const double perKeV = std::accumulate(integrated.begin(), integrated.end(), 0.0);
  EXPECT_NEAR(perKeV * c.stepKeV, 2.5, 1e-8);
  if (c.stepKeV <= 0.01) {
    EXPECT_NEAR(std::accumulate(sampled.begin(), sampled.end(), 0.0), 2.5, 1e-6);
  }
  const ChannelRange r = channelsReached(shape.at(c.centreKeV), fromKeV, c.stepKeV,
                                         integrated.size(), 0.5 * c.stepKeV);
  for (std::size_t i = 0; i < integrated.size(); ++i) {
    if (i < r.begin || i >= r.end) {
      EXPECT_EQ(integrated[i], 0.0) << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Steps, LineChannels,
                         testing::Values(ChannelCase{0.001, 6.4}, ChannelCase{0.005, 6.4023},
                                         ChannelCase{0.05, 6.41}, ChannelCase{0.5, 6.4}));
