#include "core/physics/detector.h"
#include "core/physics/detector_efficiency.h"
#include "core/physics/set_catalog.h"
#include "core/spectrum/emsa_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace brindavel {
namespace {

Detector stack(CrystalPreset crystal, WindowPreset window) {
  Detector detector;
  applyCrystalPreset(detector, crystal);
  detector.layers.window = makeWindow(window).value();
  return detector;
}

struct EfficiencyCase {
  const char *name;
  CrystalPreset crystal;
  WindowPreset window;
  double energyKeV;
  double efficiency;
};

void PrintTo(const EfficiencyCase &c, std::ostream *out) {
  *out << c.name << " at " << c.energyKeV << " keV";
}

class Efficiency : public testing::TestWithParam<EfficiencyCase> {};

// ε = T_window · Π exp(−μρt) · (1 − exp(−μρt_crystal)), μ from xraylib;
// the values worked by hand from the same μ.
TEST_P(Efficiency, MatchesTheStackWorkedByHand) {
  const EfficiencyCase &c = GetParam();
  EXPECT_NEAR(detectorEfficiency(stack(c.crystal, c.window), c.energyKeV), c.efficiency, 0.002);
}

INSTANTIATE_TEST_SUITE_P(
    Stacks, Efficiency,
    testing::Values(
        EfficiencyCase{"SddPolymerCKa", CrystalPreset::Sdd, WindowPreset::Polymer, 0.277, 0.4611},
        EfficiencyCase{"SddPolymerOKa", CrystalPreset::Sdd, WindowPreset::Polymer, 0.525, 0.4989},
        EfficiencyCase{"SddPolymerSiKa", CrystalPreset::Sdd, WindowPreset::Polymer, 1.74, 0.7191},
        EfficiencyCase{"SddPolymerFeKa", CrystalPreset::Sdd, WindowPreset::Polymer, 6.404, 0.7686},
        EfficiencyCase{"SddPolymerMoKa", CrystalPreset::Sdd, WindowPreset::Polymer, 17.48, 0.3846},
        EfficiencyCase{"SiLiBe8OKa", CrystalPreset::SiLi, WindowPreset::Be8, 0.525, 0.0018},
        EfficiencyCase{"SiLiBe8SiKa", CrystalPreset::SiLi, WindowPreset::Be8, 1.74, 0.7894},
        EfficiencyCase{"SiLiBe8FeKa", CrystalPreset::SiLi, WindowPreset::Be8, 6.404, 0.9803},
        EfficiencyCase{"SiLiBe8At30keV", CrystalPreset::SiLi, WindowPreset::Be8, 30.0, 0.6328}),
    [](const auto &test) { return std::string(test.param.name); });

TEST(DetectorWindow, BerylliumTransmission) {
  const DetectorWindow be8 = makeWindow(WindowPreset::Be8).value();
  EXPECT_NEAR(windowTransmission(be8, 0.525) * 100, 0.309, 0.0005);
  EXPECT_NEAR(windowTransmission(be8, 1.740) * 100, 84.43, 0.005);
  EXPECT_NEAR(windowTransmission(be8, 6.404) * 100, 99.69, 0.005);
  // Thicker windows pass less at every energy.
  const DetectorWindow be25 = makeWindow(WindowPreset::Be25).value();
  for (double e : {0.525, 1.74, 6.404})
    EXPECT_LT(windowTransmission(be25, e), windowTransmission(be8, e)) << e;
}

TEST(DetectorWindow, GridCapsThePolymerWindowAtItsOpenShare) {
  const DetectorWindow polymer = makeWindow(WindowPreset::Polymer).value();
  EXPECT_NEAR(windowTransmission(polymer, 60.0), kPolymerGridOpenFraction, 1e-4);
  EXPECT_DOUBLE_EQ(windowTransmission(makeWindow(WindowPreset::None).value(), 0.1), 1.0);
}

TEST(DetectorEfficiency, TheDefaultDetectorCountsEveryPhoton) {
  for (double e : {0.1, 0.525, 6.4, 100.0})
    EXPECT_DOUBLE_EQ(detectorEfficiency(Detector{}, e), 1.0) << e;
}

// A thin crystal lets high energies through; CdTe stops them.
TEST(DetectorEfficiency, CrystalsFallOffAsTheirThicknessAndMaterialSay) {
  const Detector sdd = stack(CrystalPreset::Sdd, WindowPreset::None);
  const Detector siLi = stack(CrystalPreset::SiLi, WindowPreset::None);
  const Detector cdTe = stack(CrystalPreset::CdTe, WindowPreset::None);
  EXPECT_LT(detectorEfficiency(sdd, 20.0), detectorEfficiency(siLi, 20.0));
  EXPECT_GT(detectorEfficiency(cdTe, 60.0), 0.9);
  EXPECT_LT(detectorEfficiency(siLi, 60.0), 0.25);
  EXPECT_EQ(cdTe.material, DetectorMaterial::CdTe);
}

TEST(DetectorWindow, NamesRoundTripAndUnknownOnesAreRefused) {
  for (WindowPreset preset : {WindowPreset::None, WindowPreset::Be8, WindowPreset::Be12,
                              WindowPreset::Be25, WindowPreset::Polymer, WindowPreset::Si3N4})
    EXPECT_EQ(parseWindowPreset(windowPresetName(preset)), preset);
  EXPECT_EQ(parseWindowPreset("Polymer"), WindowPreset::Polymer);
  EXPECT_FALSE(parseWindowPreset("be"));
  EXPECT_FALSE(parseWindowPreset("table"));
}

TEST(TableWindow, InterpolatesLogLogAndHoldsItsEnds) {
  const DetectorWindow window = makeTableWindow({{1.0, 0.1}, {10.0, 0.9}}).value();
  // Straight in log–log: at the geometric mean of the energies the
  // geometric mean of the transmissions (linear would give 0.28 and 0.5).
  EXPECT_NEAR(windowTransmission(window, std::sqrt(10.0)), std::sqrt(0.1 * 0.9), 1e-12);
  EXPECT_DOUBLE_EQ(windowTransmission(window, 0.5), 0.1);
  EXPECT_DOUBLE_EQ(windowTransmission(window, 30.0), 0.9);
  EXPECT_DOUBLE_EQ(windowTransmission(window, 10.0), 0.9);
  // A zero has no logarithm: linear on that segment.
  const DetectorWindow opaque = makeTableWindow({{1.0, 0.0}, {3.0, 0.5}}).value();
  EXPECT_NEAR(windowTransmission(opaque, 2.0), 0.25, 1e-12);
}

// A table of a few points of a window's transmission meets each point and
// rises between them without a step: no jump from one 1 eV to the next.
TEST(TableWindow, FewPointsOfBerylliumGiveASmoothCurve) {
  const DetectorWindow be8 = makeWindow(WindowPreset::Be8).value();
  std::vector<TransmissionPoint> points;
  for (double e : {1.0, 1.5, 2.0, 3.0, 4.0, 6.0, 8.0})
    points.push_back({e, windowTransmission(be8, e)});
  const DetectorWindow table = makeTableWindow(points).value();
  for (const TransmissionPoint &p : points)
    EXPECT_NEAR(windowTransmission(table, p.energyKeV), p.transmission, 1e-12);
  double previous = windowTransmission(table, 1.0);
  for (double e = 1.001; e <= 8.0; e += 0.001) {
    const double t = windowTransmission(table, e);
    EXPECT_GE(t, previous) << e;
    EXPECT_LT(t - previous, 0.002) << e;
    previous = t;
  }
}

TEST(TableWindow, RefusesWhatIsNoTransmissionTable) {
  const struct {
    std::vector<TransmissionPoint> points;
    const char *message;
  } cases[] = {
      {{{1.0, 0.5}}, "a transmission table needs at least two points"},
      {{{1.0, 0.5}, {1.0, 0.6}}, "point 2: the energies must rise"},
      {{{2.0, 0.5}, {1.0, 0.6}}, "point 2: the energies must rise"},
      {{{0.0, 0.5}, {1.0, 0.6}}, "point 1: the energy must be above 0 keV"},
      {{{1.0, 0.5}, {2.0, 1.2}}, "point 2: the transmission must be between 0 and 1"},
      {{{1.0, -0.1}, {2.0, 0.2}}, "point 1: the transmission must be between 0 and 1"},
      {{{1.0, 0.1}, {2.0, NAN}}, "point 2: the transmission must be between 0 and 1"},
  };
  for (const auto &c : cases) {
    const auto window = makeTableWindow(c.points);
    ASSERT_FALSE(window) << c.message;
    EXPECT_EQ(window.error(), c.message);
  }
}

TEST(TableWindow, ReadsTwoColumnsWithCommentsAndSeparators) {
  const auto points =
      parseTransmissionTable("# Moxtek AP3.3, measured\n\n0.5\t0.21\r\n1.0, 0.55\n2;0.8 \n");
  ASSERT_TRUE(points) << points.error();
  ASSERT_EQ(points->size(), 3u);
  EXPECT_DOUBLE_EQ((*points)[1].energyKeV, 1.0);
  EXPECT_DOUBLE_EQ((*points)[2].transmission, 0.8);
  for (const char *bad : {"0.5 0.2\n1.0\n", "0.5 0.2\n1 x\n", "0.5 0.2\n1 0.3 4\n"}) {
    const auto refused = parseTransmissionTable(bad);
    ASSERT_FALSE(refused) << bad;
    EXPECT_EQ(refused.error(), "line 2: two numbers expected, energy (keV) and transmission");
  }
}

double efficiencyOf(const DetectorLayers &layers, double energyKeV) {
  return detectorEfficiency(layers, DetectorMaterial::Si, energyKeV);
}

// The format's own example (its §"Example"): a Si(Li) behind Be 8 µm,
// 20 nm Au, 10 nm dead Si, 3 mm thick; the second value as written there
// with a blank before the exponent.
TEST(EmsaLayers, BuildTheStackTheFileDescribes) {
  const EmsaKeyValue keys[] = {{"#TBEWIND", "0.800000E-03"},
                               {"#TAUWIND  -cm", "2.0 E-06"},
                               {"TDEADLYR", "1.0E-06"},
                               {"#TACTLYR", "0.3"},
                               {"#BEAMKV", "20"}};
  const auto layers = layersFromEmsa(keys, DetectorMaterial::Si, DetectorLayers{});
  ASSERT_TRUE(layers) << layers.error();
  ASSERT_EQ(layers->window.films.size(), 1u);
  EXPECT_NEAR(layers->window.films[0].thicknessUm, 8.0, 1e-9);
  ASSERT_EQ(layers->front.size(), 2u);
  EXPECT_NEAR(layers->front[0].thicknessUm, 0.02, 1e-12);
  EXPECT_NEAR(layers->front[1].thicknessUm, 0.01, 1e-12);
  EXPECT_EQ(layers->crystalMm, 3.0);

  Detector byHand;
  applyCrystalPreset(byHand, CrystalPreset::SiLi);
  byHand.layers.window = makeWindow(WindowPreset::Be8).value();
  byHand.layers.front[1].thicknessUm = 0.01;
  for (double e : {0.525, 1.74, 30.0})
    EXPECT_NEAR(efficiencyOf(*layers, e), detectorEfficiency(byHand, e), 1e-12) << e;
}

// NIST's K412 file writes TALWIND = 0.003: 30 µm of Al if in cm, as the
// format says, which would stop every line below 5 keV.
TEST(EmsaLayers, RefuseEveryKeyWhenOneIsNotSane) {
  Detector base = stack(CrystalPreset::Sdd, WindowPreset::Polymer);
  const struct {
    std::vector<EmsaKeyValue> keys;
    const char *message;
  } cases[] = {
      {{{"#TDEADLYR", "0"}, {"#TACTLYR", "0.045"}, {"#TALWIND", "0.003"}},
       "TALWIND = 0.003 cm (30 µm) is outside 0–0.2 µm, what such a layer is: its unit is likely "
       "not cm"},
      {{{"#TACTLYR", "45"}},
       "TACTLYR = 45 cm (450000 µm) is outside 10–20000 µm, what such a "
       "layer is: its unit is likely not cm"},
      {{{"#TBEWIND", "-0.0008"}},
       "TBEWIND = -0.0008 cm (-8 µm) is outside 0–250 µm, what such a "
       "layer is: its unit is likely not cm"},
      {{{"#TBEWIND", "8 um"}}, "TBEWIND = \"8 um\" is no number"},
      {{{"#BEAMKV", "20"}}, "the file names no detector layer"},
  };
  for (const auto &c : cases) {
    const auto layers = layersFromEmsa(c.keys, DetectorMaterial::Si, base.layers);
    ASSERT_FALSE(layers) << c.message;
    EXPECT_EQ(layers.error(), c.message);
  }
}

TEST(EmsaLayers, KeepWhatTheFileDoesNotName) {
  const Detector base = stack(CrystalPreset::Sdd, WindowPreset::Polymer);
  // NIST's standards files: dead layer 30 nm and 0.45 mm of Si, no window key.
  const EmsaKeyValue keys[] = {{"#TDEADLYR -cm", "0.000003"}, {"#TACTLYR  -cm", "0.045"}};
  const auto layers = layersFromEmsa(keys, DetectorMaterial::Si, base.layers);
  ASSERT_TRUE(layers) << layers.error();
  EXPECT_EQ(layers->window, base.layers.window);
  ASSERT_EQ(layers->front.size(), 1u); // the file's dead layer replaces the preset's contact
  EXPECT_EQ(layers->front[0].label, "dead layer");
  EXPECT_NEAR(layers->front[0].thicknessUm, 0.03, 1e-12);
  EXPECT_NEAR(*layers->crystalMm, 0.45, 1e-12);
}

// NIST's own files as the reader gives them: the SEM ones are refused for
// their TALWIND; the micro-XRF ones give a 30 nm dead layer and 0.45 mm.
TEST(EmsaLayers, FromTheNistSpectra) {
  const DetectorLayers base = stack(CrystalPreset::Sdd, WindowPreset::Polymer).layers;
  const auto k412 = readEmsaFile(BRINDAVEL_SPECTRA "/sem-K412-20kV.msa");
  ASSERT_TRUE(k412) << k412.error();
  const auto refused = layersFromSpectrum(*k412, DetectorMaterial::Si, base);
  ASSERT_FALSE(refused);
  EXPECT_TRUE(refused.error().starts_with("TALWIND = 0.003 cm (30 µm)")) << refused.error();

  const auto iron = readEmsaFile(BRINDAVEL_SPECTRA "/xrf-Fe-Rh-50kV.msa");
  ASSERT_TRUE(iron) << iron.error();
  const auto layers = layersFromSpectrum(*iron, DetectorMaterial::Si, base);
  ASSERT_TRUE(layers) << layers.error();
  EXPECT_EQ(layers->window, base.window);
  ASSERT_EQ(layers->front.size(), 1u);
  EXPECT_NEAR(layers->front[0].thicknessUm, 0.03, 1e-9);
  EXPECT_NEAR(layers->crystalMm.value(), 0.45, 1e-9);
}

TEST(EmsaLayers, AUnitInTheKeyIsRead) {
  const EmsaKeyValue keys[] = {{"TBEWIND -um", "8"}, {"TACTLYR", "0.45", "mm"}};
  const auto layers = layersFromEmsa(keys, DetectorMaterial::Si, DetectorLayers{});
  ASSERT_TRUE(layers) << layers.error();
  EXPECT_NEAR(layers->window.films.at(0).thicknessUm, 8.0, 1e-12);
  EXPECT_NEAR(layers->crystalMm.value(), 0.45, 1e-12);
  const EmsaKeyValue seconds[] = {{"TBEWIND -s", "8"}};
  const auto refused = layersFromEmsa(seconds, DetectorMaterial::Si, DetectorLayers{});
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "TBEWIND is in S, no unit of length");
}

// The one model: every consumer of a set sees the detected intensity.
TEST(SetCatalog, CrossSectionsAreWhatTheDetectorCounts) {
  const Detector ideal;
  const Detector siLi = stack(CrystalPreset::SiLi, WindowPreset::Be8);
  const auto emitted = catalogSetElement(26, 20.0, ideal);
  const auto counted = catalogSetElement(26, 20.0, siLi);
  ASSERT_TRUE(emitted && counted);
  ASSERT_EQ(emitted->lines.size(), counted->lines.size());
  int checked = 0;
  for (std::size_t i = 0; i < emitted->lines.size(); ++i) {
    const SetLine &a = emitted->lines[i], &b = counted->lines[i];
    EXPECT_DOUBLE_EQ(a.efficiency, 1.0);
    EXPECT_NEAR(b.efficiency, detectorEfficiency(siLi, b.energyKeV), 1e-15);
    EXPECT_NEAR(b.crossSection, a.crossSection * b.efficiency, 1e-12 * a.crossSection);
    checked += a.crossSection > 0;
  }
  EXPECT_GT(checked, 5);
  // Fe L (0.7 keV) behind Be loses most; Fe K hardly anything.
  const auto line = [&](const SetElement &e, std::string_view name) {
    for (const SetLine &l : e.lines)
      if (l.name == name)
        return l;
    return SetLine{};
  };
  EXPECT_LT(line(*counted, "Lα1").efficiency, 0.1);
  EXPECT_GT(line(*counted, "Kα1").efficiency, 0.97);
}

} // namespace
} // namespace brindavel
