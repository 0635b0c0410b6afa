// Secondary fluorescence after Reed (1965) in the electron model: which
// lines fluoresce which shells, the size of the classic Fe–Ni enhancement,
// the continuum's share in pure iron, and the model applying 1 + I_f/I_p.
#include "core/physics/detector.h"
#include "core/physics/secondary_fluorescence_reed1965.h"
#include "core/physics/set_catalog.h"
#include "core/physics/xraylib_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace brindavel {
namespace {

const LineFluorescence *line(const std::vector<LineFluorescence> &lines, const std::string &name) {
  const auto it = std::ranges::find(lines, name, &LineFluorescence::line);
  return it == lines.end() ? nullptr : &*it;
}

TEST(ReedFluorescence, OnlyLinesAboveTheEdgeFluoresceAndTheSizesAreTheKnownOnes) {
  ASSERT_TRUE(xraylib::available()) << xraylib::loadError();
  struct Case {
    std::vector<SampleElement> sample;
    const char *line;
    double characteristicLow, characteristicHigh; // I_f/I_p by lines
    double continuumLow, continuumHigh;           // by the continuum
  };
  // 20 kV, 40°. Fe in Fe–Ni: Ni Kα, Kβ lie above the Fe K edge (Reed's own
  // test case; some 5–15 % at 50 %). Ni in the same alloy: no line above
  // its edge. Pure Fe: Fe Kβ lies below the Fe K edge, no line; the
  // continuum some 2–5 % (Springer 1967's size for Fe at 20 kV). Cu in
  // Cu–Au: Au L lines (9.7–11.9 keV) above the Cu K edge (8.98 keV).
  const Case cases[] = {
      {{{26, 0.5}, {28, 0.5}}, "Fe Kα1", 0.05, 0.15, 0.01, 0.06},
      {{{26, 0.5}, {28, 0.5}}, "Ni Kα1", 0.0, 0.0, 0.01, 0.06},
      {{{26, 1.0}}, "Fe Kα1", 0.0, 0.0, 0.02, 0.05},
      {{{29, 0.5}, {79, 0.5}}, "Cu Kα1", 0.01, 0.15, 0.01, 0.12},
  };
  for (const Case &c : cases) {
    const auto lines = reedFluorescence(c.sample, 20.0, 40.0);
    const LineFluorescence *found = line(lines, c.line);
    ASSERT_NE(found, nullptr) << c.line;
    EXPECT_GE(found->characteristic, c.characteristicLow) << c.line;
    EXPECT_LE(found->characteristic, c.characteristicHigh) << c.line;
    EXPECT_GE(found->continuum, c.continuumLow) << c.line;
    EXPECT_LE(found->continuum, c.continuumHigh) << c.line;
  }
  // Below the Ni K edge nothing of Ni is excited: no Ni line fluoresces Fe.
  const auto low = reedFluorescence(std::vector<SampleElement>{{26, 0.5}, {28, 0.5}}, 8.0, 40.0);
  ASSERT_NE(line(low, "Fe Kα1"), nullptr);
  EXPECT_EQ(line(low, "Fe Kα1")->characteristic, 0.0);
}

TEST(ReedFluorescence, ShellShareFollowsTheJumpRatios) {
  ASSERT_TRUE(xraylib::available()) << xraylib::loadError();
  const double rK = *xraylib::jumpRatio(26, 0);
  EXPECT_NEAR(shellAbsorptionShare(26, 0, 8.0), (rK - 1.0) / rK, 1e-12);
  EXPECT_EQ(shellAbsorptionShare(26, 0, 7.0), 0.0); // below the K edge
  double share = 1.0 / rK;
  for (int shell : {1, 2})
    share /= *xraylib::jumpRatio(26, shell);
  const double r3 = *xraylib::jumpRatio(26, 3);
  EXPECT_NEAR(shellAbsorptionShare(26, 3, 8.0), share * (r3 - 1.0) / r3, 1e-12);
}

// The electron model's Fe Kα in Fe–Ni is its primary emission times 1 + I_f/I_p.
TEST(ReedFluorescence, TheElectronModelAddsIt) {
  ASSERT_TRUE(xraylib::available()) << xraylib::loadError();
  const std::vector<SampleElement> alloy = {{26, 0.5}, {28, 0.5}};
  const auto excitation = ElectronExcitation::make(alloy, 20.0, 40.0);
  ASSERT_TRUE(excitation);
  const ReedFluorescence reed(*excitation);
  const double ka1 = *xraylib::lineEnergyKeV(26, 0, 3);
  const double primary = excitation->lineIntensity(0, 0, 3, ka1);
  const int z[] = {26, 28};
  LineModel model;
  model.excitation.source = ExcitationSource::Electron;
  model.excitation.energyKeV = 20.0;
  model.excitation.takeoffDeg = 40.0;
  model.weights = {0.5, 0.5};
  const auto set = catalogSet(z, model, Detector{});
  ASSERT_TRUE(set);
  const auto fe = std::ranges::find((*set)[0].lines, std::string("Kα1"), &SetLine::name);
  ASSERT_NE(fe, (*set)[0].lines.end());
  EXPECT_NEAR(fe->crossSection / fe->efficiency, primary * (1.0 + reed.ratio(0, 0, ka1)),
              1e-9 * primary);
}

} // namespace
} // namespace brindavel
