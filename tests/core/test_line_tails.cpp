// The line shape with a detector's shelf and tail (Hypermet): each line
// keeps its area, the shares go where the form puts them, and the channel
// drawing, the density and the share below agree with each other.
#include "core/physics/line_shape.h"

#include "core/physics/absorption.h"
#include "core/physics/detector_efficiency.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

using namespace brindavel;

namespace {

struct TailCase {
  const char *name;
  LineTails tails;
};

void PrintTo(const TailCase &c, std::ostream *out) { *out << c.name; }

LineShape shapeOf(const LineTails &tails) {
  return LineShape([](double) { return 130.0; }, 1.0, tails);
}

class Hypermet : public testing::TestWithParam<TailCase> {};

// ∫ profile = cumulative at every point, and the whole line is one.
TEST_P(Hypermet, DensityAndShareBelowAgree) {
  const LineShape shape = shapeOf(GetParam().tails);
  for (double centre : {0.525, 1.74, 6.4}) {
    const double step = 1e-4;
    double integral = 0.0;
    for (double e = step / 2; e < centre + 1.0; e += step) {
      integral += shape.at(centre).density(e) * step;
      if (std::abs(e + step / 2 - (centre - 0.2)) < step / 2 ||
          std::abs(e + step / 2 - centre) < step / 2) {
        EXPECT_NEAR(integral, shape.at(centre).cumulative(e + step / 2), 2e-5)
            << centre << " " << e;
      }
    }
    EXPECT_NEAR(integral, 1.0, 2e-5) << centre;
    EXPECT_NEAR(shape.at(centre).cumulative(centre + 1.0), 1.0, 1e-12) << centre;
    // An exponential tail reaches below 0 keV by e^(−E0/β): 10⁻⁷ of O Kα at β 40 eV.
    EXPECT_NEAR(shape.at(centre).cumulative(0.0), 0.0, 1e-6) << centre;
    // The channels hold the line's whole area when they reach down to 0.
    std::vector<double> perKeV(2000, 0.0);
    shape.addToChannels(centre, 3.0, 0.0025, 0.005, perKeV);
    double drawn = 0.0;
    for (double v : perKeV)
      drawn += v * 0.005;
    EXPECT_NEAR(drawn, 3.0, 3e-4) << centre;
  }
}

INSTANTIATE_TEST_SUITE_P(Tails, Hypermet,
                         testing::Values(TailCase{"Gaussian", {}},
                                         TailCase{"Shelf", {0.02, 0.0, 0.0}},
                                         TailCase{"Tail", {0.0, 0.05, 40.0}},
                                         TailCase{"Both", {0.01, 0.03, 25.0}}),
                         [](const auto &test) { return std::string(test.param.name); });

// The shelf is flat from 0 to its line: between 0.1 and 5 keV under Fe Kα
// it holds its share pro rata; the tail's counts lie within a few slopes
// below; the peak keeps the rest.
TEST(Hypermet, SharesLieWhereTheFormPutsThem) {
  const double fe = 6.4;
  const LineShape shelf = shapeOf({0.02, 0.0, 0.0});
  EXPECT_NEAR(shelf.at(fe).share(0.1, 5.0), 0.02 * 4.9 / fe, 1e-5);
  EXPECT_NEAR(shelf.at(fe).density(1.0), shelf.at(fe).density(4.0), 1e-12);
  EXPECT_DOUBLE_EQ(shelf.at(fe).reachBelowKeV(), fe);
  const LineShape tail = shapeOf({0.0, 0.05, 40.0});
  const double sigma = tail.sigmaKeV(fe);
  EXPECT_NEAR(tail.at(fe).share(fe - 6 * sigma, fe + 6 * sigma),
              0.95 + 0.05 * (1 - std::exp(-6 * sigma / 0.04)), 2e-3);
  EXPECT_LT(tail.at(fe).share(0.0, fe - 6 * sigma - 25 * 0.040), 1e-9);
  // No tails: the Gaussian's reach and density.
  const LineShape plain = shapeOf({});
  EXPECT_DOUBLE_EQ(plain.at(fe).reachBelowKeV(), kGaussianReachSigma * sigma);
  EXPECT_NEAR(plain.at(fe).density(fe), 1.0 / (sigma * std::sqrt(2 * std::numbers::pi)), 1e-9);
  // A widened shape keeps its tails.
  EXPECT_EQ(tail.widened(1.5).tails(), tail.tails());
}

// The curvature the overlap check reads is the second derivative of the
// density, tails and all.
TEST(Hypermet, CurvatureIsTheDensitysSecondDerivative) {
  const LineShape shape = shapeOf({0.01, 0.03, 25.0});
  const double centre = 1.74, h = 1e-4;
  for (double e : {1.5, 1.62, 1.70, 1.74, 1.80}) {
    const double numeric = (shape.at(centre).density(e + h) - 2 * shape.at(centre).density(e) +
                            shape.at(centre).density(e - h)) /
                           (h * h);
    EXPECT_NEAR(shape.at(centre).curvature(e), numeric, 1e-3 * std::abs(numeric) + 1.0) << e;
  }
}

} // namespace

namespace {

// Incomplete charge near the entrance: the shelf's share is the share of the
// crystal's photons absorbed within the layer, most for soft lines and just
// above the Si K edge (1.839 keV), next to none for hard ones.
TEST(IncompleteCharge, ShelfShareIsWhatTheLayerAbsorbs) {
  Detector sdd;
  applyCrystalPreset(sdd, CrystalPreset::Sdd);
  sdd.tails.incompleteLayerUm = 0.27;
  const LineShape shape = LineShape::ofDetector(sdd);
  const Composition &si = *crystalComposition(DetectorMaterial::Si);
  const auto expected = [&](double e) {
    const double mu = massAttenuationCm2PerG(si, e).value();
    return -std::expm1(-mu * 2.33 * 0.27e-4) / -std::expm1(-mu * 2.33 * 0.045);
  };
  for (double e : {0.525, 1.254, 1.74, 6.4})
    EXPECT_NEAR(shape.shelfShare(e), expected(e), 0.01 * expected(e) + 1e-6) << e;
  EXPECT_GT(shape.shelfShare(1.85), 3.0 * shape.shelfShare(1.80));
  EXPECT_LT(shape.shelfShare(17.5), 1e-3);
  // A given flat share adds to it; none given and no layer: none.
  sdd.tails.shelfShare = 0.01;
  EXPECT_NEAR(LineShape::ofDetector(sdd).shelfShare(6.4), 0.01 + 0.99 * expected(6.4), 1e-4);
  EXPECT_EQ(LineShape::ofDetector(Detector{}).shelfShare(0.525), 0.0);
  // The line keeps its area, the shelf taking its share from the peak.
  std::vector<double> perKeV(400, 0.0);
  shape.addToChannels(0.525, 1.0, 0.0025, 0.005, perKeV);
  double drawn = 0.0;
  for (double v : perKeV)
    drawn += v * 0.005;
  EXPECT_NEAR(drawn, 1.0, 1e-4);
}

} // namespace
