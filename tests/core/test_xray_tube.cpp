// The tube's spectrum after Ebel (1999, 2003) and photon excitation by it:
// which lines a tube gives at a voltage, what its window and filters take,
// Sherman's integral with secondary fluorescence, and the scattered tube
// lines at the geometry's Compton energy.
#include "core/physics/detector_efficiency.h"
#include "core/physics/photon_excitation.h"
#include "core/physics/set_catalog.h"
#include "core/physics/xray_tube_ebel1999.h"
#include "core/physics/xraylib_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace brindavel {
namespace {

const TubeLine *tubeLine(const TubeSpectrum &spectrum, const std::string &name) {
  const auto it = std::ranges::find(spectrum.lines, name, &TubeLine::name);
  return it == spectrum.lines.end() ? nullptr : &*it;
}

TEST(XrayTube, LinesFollowTheVoltageAndTheAnode) {
  ASSERT_TRUE(xraylib::available()) << xraylib::loadError();
  struct Case {
    int anode;
    double kV;
    const char *present; // a line the tube gives
    const char *absent;  // one it cannot (its edge above the voltage)
  };
  const Case cases[] = {
      {45, 50.0, "Rh Kα1", "none"}, {45, 20.0, "Rh Lα1", "Rh Kα1"}, {74, 50.0, "W Lα1", "W Kα1"},
      {42, 30.0, "Mo Kβ1", "none"}, {24, 30.0, "Cr Kα1", "none"},   {29, 8.0, "Cu Lα1", "Cu Kα1"},
      {47, 50.0, "Ag Kα2", "none"},
  };
  for (const Case &c : cases) {
    XrayTube tube;
    tube.anodeZ = c.anode;
    tube.kV = c.kV;
    const auto spectrum = ebel1999Spectrum(tube);
    ASSERT_TRUE(spectrum) << spectrum.error();
    EXPECT_NE(tubeLine(*spectrum, c.present), nullptr) << c.present << " at " << c.kV;
    EXPECT_EQ(tubeLine(*spectrum, c.absent), nullptr) << c.absent << " at " << c.kV;
    // No continuum photon above the voltage (Duane–Hunt), and the last bin
    // nearly none.
    EXPECT_LT(spectrum->energyKeV.back(), c.kV);
    EXPECT_LT(spectrum->continuum.back(), 0.05 * *std::ranges::max_element(spectrum->continuum));
  }
}

TEST(XrayTube, KLinesOfOneShellKeepTheirRatesAndTheWindowTakesLowEnergies) {
  ASSERT_TRUE(xraylib::available()) << xraylib::loadError();
  XrayTube tube; // Rh, 50 kV
  const auto spectrum = ebel1999Spectrum(tube);
  ASSERT_TRUE(spectrum);
  const TubeLine *ka1 = tubeLine(*spectrum, "Rh Kα1");
  const TubeLine *ka2 = tubeLine(*spectrum, "Rh Kα2");
  ASSERT_TRUE(ka1 && ka2);
  // One shell: the ratio is the rates' but for the anode's and window's
  // absorption, which differ little 140 eV apart.
  const double rates = *xraylib::radiativeRate(45, 0, 3) / *xraylib::radiativeRate(45, 0, 2);
  EXPECT_NEAR(ka1->photons / ka2->photons, rates, 0.02 * rates);
  // A Rh Kα line per continuum keV at 20 keV, as tubes give (Ebel 1999
  // fig. 7: some 10 to 100 keV of continuum's worth).
  const auto at = std::ranges::lower_bound(spectrum->energyKeV, 20.0) - spectrum->energyKeV.begin();
  const double perKeV = spectrum->continuum[std::size_t(at)] / spectrum->stepKeV;
  EXPECT_GT(ka1->photons / perKeV, 3.0);
  EXPECT_LT(ka1->photons / perKeV, 300.0);

  // The Be window: exp(−μρt) at 2 keV, 125 µm of Be against none.
  XrayTube open = tube;
  open.windowBeUm = 0.0;
  const double mu = *xraylib::massAttenuationCm2PerG(4, 2.0) * 1.848 * 125e-4;
  EXPECT_NEAR(tubeTransmission(tube, 2.0) / tubeTransmission(open, 2.0), std::exp(-mu), 1e-3);
  // A 100 µm Al filter takes nearly all of Rh L, a tenth of Rh K.
  auto filter = parseTubeFilter("Al:100");
  ASSERT_TRUE(filter) << filter.error();
  XrayTube filtered = tube;
  filtered.filters.push_back(*filter);
  EXPECT_LT(tubeTransmission(filtered, 2.7) / tubeTransmission(tube, 2.7), 1e-3);
  const double al = *xraylib::massAttenuationCm2PerG(13, 20.2) * 2.699 * 100e-4;
  EXPECT_NEAR(tubeTransmission(filtered, 20.2) / tubeTransmission(tube, 20.2), std::exp(-al),
              0.002);
  // The lens passes everything below its energy and (E_c/E)² above.
  XrayTube lens = tube;
  lens.opticCutoffKeV = 10.0;
  EXPECT_DOUBLE_EQ(tubeTransmission(lens, 8.0), tubeTransmission(tube, 8.0));
  EXPECT_NEAR(tubeTransmission(lens, 20.0) / tubeTransmission(tube, 20.0), 0.25, 1e-12);
}

TEST(XrayTube, OptionsAreParsedOrRefused) {
  EXPECT_EQ(parseTubeAnode("rh"), 45);
  EXPECT_EQ(parseTubeAnode("W"), 74);
  EXPECT_FALSE(parseTubeAnode("Fe"));
  EXPECT_EQ(parseTubeWindow("be125"), 125.0);
  EXPECT_EQ(parseTubeWindow("be0"), 0.0);
  for (const char *bad : {"be", "be-1", "al10", "be125um", "be9000"})
    EXPECT_FALSE(parseTubeWindow(bad)) << bad;
  XrayTube tube;
  tube.kV = 0.5;
  EXPECT_TRUE(checkTube(tube));
  tube.kV = 50.0;
  tube.takeoffDeg = 0.0;
  EXPECT_TRUE(checkTube(tube));
}

// A tube on Fe–Ni: Ni K lines (7.5, 8.3 keV) lie above the Fe K edge
// (7.11 keV) and fluoresce Fe, never the reverse; in a 50/50 alloy the
// enhancement of Fe Kα is some 10–30 % (the size XRF analysts correct for in
// Fe–Ni), and none in a thin sample or in pure Fe.
TEST(TubeExcitation, SecondaryFluorescenceOnlyWhereALineLiesAboveTheEdge) {
  ASSERT_TRUE(xraylib::available()) << xraylib::loadError();
  const int z[] = {26, 28};
  const auto kAlpha = [&](std::vector<double> weights, bool thick) {
    LineModel model;
    model.excitation.energyKeV = 50.0;
    model.excitation.thick = thick;
    model.weights = std::move(weights);
    model.tube = XrayTube{};
    const auto set = catalogSet(z, model, Detector{});
    EXPECT_TRUE(set);
    const auto fe = std::ranges::find((*set)[0].lines, std::string("Kα1"), &SetLine::name);
    const auto ni = std::ranges::find((*set)[1].lines, std::string("Kα1"), &SetLine::name);
    return std::pair(fe->crossSection, ni->crossSection);
  };
  const auto [feAlloy, niAlloy] = kAlpha({50, 50}, true);
  // Against the primary term computed apart.
  const std::vector<SampleElement> alloy = {{26, 0.5}, {28, 0.5}};
  XrayTube tube;
  const auto spectrum = ebel1999Spectrum(tube, 0.2);
  ASSERT_TRUE(spectrum);
  const TubeBeamExcitation beam(alloy, *spectrum, 45.0, 45.0, true);
  const auto fe = libraryLines(26);
  ASSERT_TRUE(fe);
  const auto line = std::ranges::find((*fe)->lines, std::string_view("Kα1"), &CatalogLine::name);
  std::vector<double> q;
  for (const BeamBin &bin : beam.beam())
    q.push_back(lineIntensityCm2PerG(26, *line, bin.energyKeV));
  const double primary =
      beam.primary(q, line->energyKeV) * detectorEfficiency(Detector{}, line->energyKeV);
  const double enhancement = feAlloy / primary - 1.0;
  EXPECT_GT(enhancement, 0.10);
  EXPECT_LT(enhancement, 0.30);
  // Ni is not fluoresced by Fe: the same ratio for Ni is its primary alone.
  const auto ni = libraryLines(28);
  const auto niLine = std::ranges::find((*ni)->lines, std::string_view("Kα1"), &CatalogLine::name);
  std::vector<double> qNi;
  for (const BeamBin &bin : beam.beam())
    qNi.push_back(lineIntensityCm2PerG(28, *niLine, bin.energyKeV));
  EXPECT_NEAR(niAlloy / (beam.primary(qNi, niLine->energyKeV) *
                         detectorEfficiency(Detector{}, niLine->energyKeV)),
              1.0, 1e-9);
  // Thin: P only, Σ N τ'.
  const TubeBeamExcitation thin(alloy, *spectrum, 45.0, 45.0, false);
  double sum = 0.0;
  for (std::size_t b = 0; b < thin.beam().size(); ++b)
    sum += thin.beam()[b].photons * q[b];
  EXPECT_NEAR(thin.primary(q, line->energyKeV), sum, 1e-9 * sum);
  EXPECT_EQ(thin.secondary({1, 7.478, q}, 1.0, line->energyKeV), 0.0);
}

// The tube's lines come back at their own energies (Rayleigh) and at the
// Compton energy of θ = φ + ψ; 90° in and 45° out: θ = 135°.
TEST(TubeExcitation, TubeLinesScatterAtTheirComptonEnergies) {
  ASSERT_TRUE(xraylib::available()) << xraylib::loadError();
  const int z[] = {26};
  LineModel model;
  model.excitation.energyKeV = 50.0;
  model.excitation.thick = true;
  model.excitation.incidenceDeg = 90.0;
  model.excitation.takeoffDeg = 45.0;
  model.tube = XrayTube{};
  const auto lines = scatterModel(z, model, Detector{});
  const auto named = [&](const std::string &name) {
    const auto it = std::ranges::find(lines, name, &ScatterLine::name);
    EXPECT_NE(it, lines.end()) << name;
    return it == lines.end() ? ScatterLine{} : *it;
  };
  const ScatterLine rayleigh = named("Rh Kα1 Rayleigh");
  const ScatterLine compton = named("Rh Kα1 Compton");
  EXPECT_NEAR(rayleigh.energyKeV, 20.216, 0.001);
  // 20.216 / (1 + 20.216/511.0 · (1 − cos 135°)) keV.
  EXPECT_NEAR(compton.energyKeV, 18.936, 0.002);
  EXPECT_GT(compton.crossSection, 0.0);
  EXPECT_NEAR(scatteringAngleRad(90.0, 45.0), 0.75 * std::numbers::pi, 1e-12);
  // The same energies without a sample, as identification asks for them.
  XrayTube tube;
  const auto spectrum = ebel1999Spectrum(tube);
  ASSERT_TRUE(spectrum);
  const auto bare = scatteredTubeLines(*spectrum, 90.0, 45.0);
  const auto ka1 = std::ranges::find(bare, std::string("Rh Kα1"), &ScatteredTubeLine::name);
  ASSERT_NE(ka1, bare.end());
  EXPECT_DOUBLE_EQ(ka1->rayleighKeV, rayleigh.energyKeV);
  EXPECT_DOUBLE_EQ(ka1->comptonKeV, compton.energyKeV);
  // Through 125 µm of Be Rh Lα1 is still the strongest line, Kα1 over half of it.
  const auto la1 = std::ranges::find(bare, std::string("Rh Lα1"), &ScatteredTubeLine::name);
  ASSERT_NE(la1, bare.end());
  EXPECT_DOUBLE_EQ(la1->share, 1.0);
  EXPECT_GT(ka1->share, 0.5);
  EXPECT_LT(ka1->share, 1.0);
  EXPECT_TRUE(std::ranges::all_of(bare, [](const ScatteredTubeLine &l) {
    return l.share >= 1e-3 && l.comptonKeV < l.rayleighKeV;
  }));
  // The scattered continuum lies under the lines and ends near E0.
  const auto continuum = continuumModel(z, model, Detector{});
  ASSERT_TRUE(continuum);
  EXPECT_GT(continuum(15.0), 0.0);
  EXPECT_EQ(continuum(51.0), 0.0);
}

} // namespace
} // namespace brindavel
