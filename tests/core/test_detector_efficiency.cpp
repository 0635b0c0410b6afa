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
        EfficiencyCase{"SddPolymerCKa", CrystalPreset::Sdd, WindowPreset::Polymer, 0.277, 0.3669},
        EfficiencyCase{"SddPolymerOKa", CrystalPreset::Sdd, WindowPreset::Polymer, 0.525, 0.4733},
        EfficiencyCase{"SddPolymerSiKa", CrystalPreset::Sdd, WindowPreset::Polymer, 1.74, 0.7173},
        EfficiencyCase{"SddPolymerFeKa", CrystalPreset::Sdd, WindowPreset::Polymer, 6.404, 0.7679},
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

// Each key on its own: one that is not sane is refused and leaves the
// base's layer, the others are taken. NIST's SEM files write TALWIND =
// 0.003, 30 µm of Al in the format's cm, which would stop every line below
// 5 keV; their TDEADLYR 0 is no dead layer a diode has.
TEST(EmsaLayers, EachKeyOnItsOwn) {
  const Detector base = stack(CrystalPreset::Sdd, WindowPreset::Polymer);
  const auto layers = layersFromEmsa(
      std::vector<EmsaKeyValue>{{"#TDEADLYR", "0"}, {"#TACTLYR", "0.045"}, {"#TALWIND", "0.003"}},
      DetectorMaterial::Si, base.layers);
  ASSERT_TRUE(layers) << layers.error();
  EXPECT_EQ(layers->window, base.layers.window);
  EXPECT_EQ(layers->front, base.layers.front); // the preset's contact and dead layer
  EXPECT_NEAR(layers->crystalMm.value(), 0.45, 1e-12);

  const struct {
    std::vector<EmsaKeyValue> keys;
    const char *message;
  } refused[] = {
      {{{"#TALWIND", "0.003"}},
       "no layer key is taken: TALWIND 30 µm of Al read in cm (the format's unit), outside the "
       "0 µm–200 nm any detector has (in no unit is it a usual one); refused"},
      {{{"#TBEWIND", "8 um"}}, "no layer key is taken: TBEWIND \"8 um\" is no number: refused"},
      {{{"#BEAMKV", "20"}}, "the file names no detector layer"},
  };
  for (const auto &c : refused) {
    const auto none = layersFromEmsa(c.keys, DetectorMaterial::Si, base.layers);
    ASSERT_FALSE(none) << c.message;
    EXPECT_EQ(none.error(), c.message);
  }
}

TEST(EmsaLayers, KeepWhatTheFileDoesNotName) {
  const Detector base = stack(CrystalPreset::Sdd, WindowPreset::Polymer);
  // The micro-XRF files: dead layer 30 nm and 0.45 mm of Si, no window key.
  const EmsaKeyValue keys[] = {{"#TDEADLYR -cm", "0.000004"}, {"#TACTLYR  -cm", "0.045"}};
  const auto layers = layersFromEmsa(keys, DetectorMaterial::Si, base.layers);
  ASSERT_TRUE(layers) << layers.error();
  EXPECT_EQ(layers->window, base.layers.window);
  ASSERT_EQ(layers->front.size(), 2u); // the preset's contact stays, the dead layer is the file's
  EXPECT_EQ(layers->front[0].label, "Al contact");
  EXPECT_EQ(layers->front[1].label, kDeadLayerLabel);
  EXPECT_NEAR(layers->front[1].thicknessUm, 0.04, 1e-12);
  EXPECT_NEAR(*layers->crystalMm, 0.45, 1e-12);
}

// An Al key alone sets the window's Al film; a zero removes its film.
TEST(EmsaLayers, AluminiumAloneSetsTheWindowsFilm) {
  const Detector base = stack(CrystalPreset::Sdd, WindowPreset::Polymer);
  const auto thinner = layersFromEmsa(std::vector<EmsaKeyValue>{{"#TALWIND -nm", "20"}},
                                      DetectorMaterial::Si, base.layers);
  ASSERT_TRUE(thinner) << thinner.error();
  ASSERT_EQ(thinner->window.films.size(), 2u);
  EXPECT_EQ(thinner->window.films[0].label, "polymer");
  EXPECT_NEAR(thinner->window.films[1].thicknessUm, 0.02, 1e-12);
  EXPECT_EQ(thinner->window.openFraction, base.layers.window.openFraction);
  EXPECT_EQ(thinner->window.preset, WindowPreset::Layers);
  const auto none = layersFromEmsa(std::vector<EmsaKeyValue>{{"#TALWIND", "0"}},
                                   DetectorMaterial::Si, base.layers);
  ASSERT_TRUE(none) << none.error();
  ASSERT_EQ(none->window.films.size(), 1u);
  EXPECT_EQ(none->window.films[0].label, "polymer");
}

// NIST's own files as the reader gives them: the SEM ones keep the preset's
// window and dead layer and take the crystal; the micro-XRF ones give a 30 nm
// dead layer and 0.45 mm.
TEST(EmsaLayers, FromTheNistSpectra) {
  const DetectorLayers base = stack(CrystalPreset::Sdd, WindowPreset::Polymer).layers;
  const auto k412 = readEmsaFile(BRINDAVEL_SPECTRA "/sem-K412-20kV.msa");
  ASSERT_TRUE(k412) << k412.error();
  const auto sem = layersFromSpectrum(*k412, DetectorMaterial::Si, base);
  ASSERT_TRUE(sem) << sem.error();
  EXPECT_EQ(sem->window, base.window);
  EXPECT_EQ(sem->front, base.front);
  EXPECT_NEAR(sem->crystalMm.value(), 0.45, 1e-9);

  const auto iron = readEmsaFile(BRINDAVEL_SPECTRA "/xrf-Fe-Rh-50kV.msa");
  ASSERT_TRUE(iron) << iron.error();
  const auto layers = layersFromSpectrum(*iron, DetectorMaterial::Si, base);
  ASSERT_TRUE(layers) << layers.error();
  EXPECT_EQ(layers->window, base.window);
  ASSERT_EQ(layers->front.size(), 2u);
  EXPECT_NEAR(layers->front[1].thicknessUm, 0.03, 1e-9);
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
  EXPECT_EQ(
      refused.error(),
      "no layer key is taken: TBEWIND \"-s\" after the keyword is no unit of length: refused");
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
