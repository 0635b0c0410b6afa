// The electron-excitation models against the numbers they were built from:
// the Bote–Salvat cross-sections against the authors' own program, the XPP
// distribution against its own integrals, and the line model's rules (no
// line below its edge, weak ones marked, matrix absorption).
#include "core/physics/continuum_castellano2004.h"
#include "core/physics/electron_excitation.h"
#include "core/physics/emission.h"
#include "core/physics/ionisation_bote_salvat2009.h"
#include "core/physics/photon_excitation.h"
#include "core/physics/set_catalog.h"
#include "core/physics/xpp_pouchou_pichoir1991.h"
#include "core/physics/xraylib_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

using namespace brindavel;

namespace {

constexpr int kK = 0, kL2 = 2, kL3 = 3, kM5 = 8;

// Simpson's rule on [a, b] with n (even) intervals.
template <class F> double integrate(F f, double a, double b, int n = 4000) {
  const double h = (b - a) / n;
  double sum = f(a) + f(b);
  for (int i = 1; i < n; ++i)
    sum += f(a + i * h) * (i % 2 ? 4.0 : 2.0);
  return sum * h / 3.0;
}

const SetLine *lineNamed(const SetElement &element, std::string_view name) {
  for (const SetLine &line : element.lines)
    if (line.name == name)
      return &line;
  return nullptr;
}

} // namespace

// σ (cm²) from xion.f, the program published with the paper, as quoted by
// NIST's BoteSalvatICX.jl tests: shell (K = 0 … M5 = 8), electron energy in eV.
TEST(IonisationCrossSection, MatchesTheAuthorsProgram) {
  struct Case {
    int z, shell;
    double electronEv, sigmaCm2;
  };
  const Case cases[] = {
      {12, kL3, 7.71792e1, 3.85315e-18}, // just above the edge: low-energy fit
      {12, kL3, 1.29569e4, 1.24124e-18}, // U ≈ 230: Bethe form
      {12, kL3, 5.78762e6, 1.30393e-19}, // relativistic
      {23, 1, 1.53993e4, 2.63509e-20},   // L1
      {23, 1, 2.90068e8, 5.64142e-21},   // L1 at 290 MeV
      {45, 6, 1.22321e3, 2.11571e-19},   // M3
      {67, kK, 1.63117e5, 1.36404e-23},  // K of holmium
      {78, kM5, 2.98538e3, 2.02808e-20}, // M5 of platinum
      {1, kK, 6.87860e2, 1.57729e-17},   // hydrogen
  };
  for (const Case &c : cases) {
    const auto sigma = ionisationCrossSectionCm2(c.z, c.shell, c.electronEv / 1000.0);
    ASSERT_TRUE(sigma) << "Z " << c.z << " shell " << c.shell;
    EXPECT_NEAR(*sigma / c.sigmaCm2, 1.0, 1e-4) << "Z " << c.z << " shell " << c.shell;
  }
}

TEST(IonisationCrossSection, IronKRisesFromTenToTwentyKeVAsTheFitSays) {
  const double ratio =
      *ionisationCrossSectionCm2(26, kK, 10.0) / *ionisationCrossSectionCm2(26, kK, 20.0);
  EXPECT_NEAR(ratio, 0.57, 0.01);
}

TEST(IonisationCrossSection, ZeroAtTheEdgeAndNoneForAShellTheAtomLacks) {
  const double edge = *ionisationEdgeKeV(26, kK);
  EXPECT_NEAR(edge, 7.08348, 1e-5); // the fit's own E_i, not xraylib's 7.112
  EXPECT_EQ(*ionisationCrossSectionCm2(26, kK, edge), 0.0);
  EXPECT_GT(*ionisationCrossSectionCm2(26, kK, edge * 1.001), 0.0);
  EXPECT_FALSE(ionisationCrossSectionCm2(12, 4, 10.0)); // Mg has no M1 in the tables
  EXPECT_FALSE(ionisationCrossSectionCm2(0, kK, 10.0));
  EXPECT_FALSE(ionisationCrossSectionCm2(100, kK, 10.0));
}

// The closed forms of the XPP model against their definitions, for a light
// and a heavy matrix and overvoltages from 1.2 to 40.
TEST(Xpp, ClosedFormsEqualTheirIntegrals) {
  ASSERT_TRUE(xraylib::available()) << xraylib::loadError();
  struct Case {
    std::vector<SampleElement> sample;
    int z, shell;
    double e0KeV;
  };
  const Case cases[] = {
      {{{26, 1.0}}, 26, kK, 20.0},             // Fe K in iron, U0 2.8
      {{{26, 1.0}}, 26, kK, 8.5},              // U0 1.2
      {{{8, 0.53}, {14, 0.47}}, 8, kK, 20.0},  // O K in SiO2, U0 37
      {{{79, 1.0}}, 79, kM5, 15.0},            // Au M5 in gold
      {{{8, 0.47}, {13, 0.53}}, 13, kK, 15.0}, // Al K in Al2O3
  };
  for (const Case &c : cases) {
    const auto matrix = xppMatrix(c.sample);
    ASSERT_TRUE(matrix);
    const double edge = *ionisationEdgeKeV(c.z, c.shell);
    const double m = xppExponent(c.z, c.shell);
    const auto d = xppDistribution(*matrix, edge, c.e0KeV, m);
    ASSERT_TRUE(d);
    // F = R ∫ Q / (dE/dρs) dE / Q(E0) with Q = ln U / (U^m E_edge²).
    const auto q = [&](double e) { return std::log(e / edge) / std::pow(e / edge, m); };
    const double generated = integrate(
        [&](double e) { return q(e) / stoppingPowerKeVCm2PerG(*matrix, e); }, edge, c.e0KeV);
    EXPECT_NEAR(d->area, backscatterFactor(*matrix, c.e0KeV / edge) * generated / q(c.e0KeV),
                1e-6 * d->area);
    EXPECT_NEAR(d->phi(0.0), d->phi0, 1e-12);
    // F(χ) = ∫ φ e^(−χρz): at χ 0 the area, and for a strongly absorbed line.
    const double depth = 40.0 / d->b;
    for (double chi : {0.0, 2000.0, 20000.0}) {
      const double numeric =
          integrate([&](double rz) { return d->phi(rz) * std::exp(-chi * rz); }, 0.0, depth);
      EXPECT_NEAR(d->emitted(chi) / numeric, 1.0, 1e-6) << "chi " << chi;
    }
    EXPECT_NEAR(d->absorption(0.0), 1.0, 1e-12);
  }
}

TEST(Xpp, HeavierMatricesBackscatterMore) {
  const auto carbon = xppMatrix(std::vector<SampleElement>{{6, 1.0}});
  const auto iron = xppMatrix(std::vector<SampleElement>{{26, 1.0}});
  const auto gold = xppMatrix(std::vector<SampleElement>{{79, 1.0}});
  ASSERT_TRUE(carbon && iron && gold);
  // η̄ of the model: C 0.06, Fe 0.28, Au 0.49 (Pouchou and Pichoir's own fit to measurement).
  EXPECT_NEAR(carbon->eta, 0.06, 0.02);
  EXPECT_NEAR(iron->eta, 0.28, 0.02);
  EXPECT_NEAR(gold->eta, 0.49, 0.03);
  const double u0 = 2.5;
  EXPECT_GT(backscatterFactor(*carbon, u0), backscatterFactor(*iron, u0));
  EXPECT_GT(backscatterFactor(*iron, u0), backscatterFactor(*gold, u0));
  EXPECT_LT(backscatterFactor(*gold, u0), 1.0);
  // Fe: (dE/dρs) at 20 keV ≈ 8 MeV cm²/g (ESTAR, collision stopping power 8.1).
  EXPECT_NEAR(stoppingPowerKeVCm2PerG(*iron, 20.0), 8100.0, 400.0);
}

// A line exists only above its edge; just above it, it is marked weak; the
// matrix takes its toll of a soft line.
TEST(ElectronLines, EdgeOvervoltageAndMatrix) {
  ASSERT_TRUE(xraylib::available()) << xraylib::loadError();
  const int z[] = {26};
  struct Case {
    double e0KeV;
    bool kExcited, kWeak;
  };
  for (const Case c : {Case{6.9, false, false}, Case{9.0, true, true}, Case{20.0, true, false}}) {
    LineModel model;
    model.excitation.source = ExcitationSource::Electron;
    model.excitation.energyKeV = c.e0KeV;
    model.excitation.takeoffDeg = 35.0;
    const auto set = catalogSet(z, model, Detector{});
    ASSERT_TRUE(set);
    const SetLine *ka1 = lineNamed((*set)[0], "Kα1");
    const SetLine *la1 = lineNamed((*set)[0], "Lα1");
    ASSERT_TRUE(ka1 && la1);
    EXPECT_EQ(ka1->crossSection > 0.0, c.kExcited) << c.e0KeV;
    EXPECT_EQ(ka1->weak, c.kWeak) << c.e0KeV;
    EXPECT_GT(la1->crossSection, 0.0) << c.e0KeV; // L3 edge 0.707 keV
    EXPECT_FALSE(la1->weak) << c.e0KeV;
    // The spectrum names the weak ones so.
    SpectrumQuery query;
    query.shape = [](double) { return 130.0; };
    query.excitationKeV = c.e0KeV;
    query.weights = {1.0};
    bool weakNamed = false, strongNamed = false;
    for (const SpectrumPeak &peak : spectrumPeaks(*set, query)) {
      weakNamed = weakNamed || peak.label == "Fe Kα1 (weak)";
      strongNamed = strongNamed || peak.label == "Fe Kα1";
    }
    EXPECT_EQ(weakNamed, c.kExcited && c.kWeak) << c.e0KeV;
    EXPECT_EQ(strongNamed, c.kExcited && !c.kWeak) << c.e0KeV;
  }

  // O Kα leaves SiO2 far less than Si Kα does at 20 kV and a 35° take-off,
  // and less still at a 10° take-off.
  const std::vector<SampleElement> silica = {{8, 0.5326}, {14, 0.4674}};
  const auto steep = ElectronExcitation::make(silica, 20.0, 35.0);
  const auto grazing = ElectronExcitation::make(silica, 20.0, 10.0);
  ASSERT_TRUE(steep && grazing);
  const double oxygen = steep->emittedShare(*ionisationEdgeKeV(8, kK), xppExponent(8, kK), 0.525);
  const double silicon =
      steep->emittedShare(*ionisationEdgeKeV(14, kK), xppExponent(14, kK), 1.740);
  EXPECT_LT(oxygen, 0.5 * silicon);
  EXPECT_LT(grazing->emittedShare(*ionisationEdgeKeV(8, kK), xppExponent(8, kK), 0.525), oxygen);
  EXPECT_FALSE(ElectronExcitation::make(silica, 20.0, 0.0));
  EXPECT_FALSE(ElectronExcitation::make(silica, 20.0, 91.0));
  EXPECT_FALSE(ElectronExcitation::make({}, 20.0, 35.0));
  // A set whose weights are all 0 is no sample: no line, not photon intensities.
  LineModel none;
  none.excitation.source = ExcitationSource::Electron;
  none.excitation.takeoffDeg = 35.0;
  none.weights = {0.0};
  const auto empty = catalogSet(z, none, Detector{});
  ASSERT_TRUE(empty);
  for (const SetLine &line : (*empty)[0].lines)
    EXPECT_EQ(line.crossSection, 0.0) << line.name;
}

// Coster–Kronig transfer moves L1 and L2 vacancies into L3: gold's L3
// holds more vacancies than its L3 ionisations alone, L1 none more.
TEST(ElectronLines, CosterKronigFillsTheLaterSubshells) {
  const std::vector<SampleElement> gold = {{79, 1.0}};
  const auto excitation = ElectronExcitation::make(gold, 30.0, 40.0);
  ASSERT_TRUE(excitation);
  const auto vacancies = excitation->vacancies(0);
  const auto &matrix = excitation->matrix();
  const double l1 = shellIonisations(matrix, 79, 1, 30.0);
  const double l2 = shellIonisations(matrix, 79, kL2, 30.0);
  const double l3 = shellIonisations(matrix, 79, kL3, 30.0);
  const double f12 = *xraylib::costerKronig(79, 1, 2), f13 = *xraylib::costerKronig(79, 1, 3),
               f23 = *xraylib::costerKronig(79, 2, 3);
  EXPECT_DOUBLE_EQ(vacancies[1], l1);
  EXPECT_NEAR(vacancies[kL2], l2 + f12 * l1, 1e-9 * vacancies[kL2]);
  EXPECT_NEAR(vacancies[kL3], l3 + f13 * l1 + f23 * (l2 + f12 * l1), 1e-9 * vacancies[kL3]);
  EXPECT_GT(vacancies[kL3], 1.1 * l3);
}

TEST(ElectronContinuum, EndsAtTheBeamEnergy) {
  const std::vector<SampleElement> iron = {{26, 1.0}};
  const auto excitation = ElectronExcitation::make(iron, 15.0, 35.0);
  ASSERT_TRUE(excitation);
  EXPECT_GT(emittedContinuum(*excitation, 14.9), 0.0);
  EXPECT_EQ(emittedContinuum(*excitation, 15.0), 0.0);
  EXPECT_EQ(emittedContinuum(*excitation, 16.0), 0.0);
  // Falls toward E0 and rises with Z (Kramers' law in the paper's form).
  EXPECT_GT(emittedContinuum(*excitation, 5.0), emittedContinuum(*excitation, 10.0));
  EXPECT_GT(castellanoContinuum(26.0, 5.0, 15.0), castellanoContinuum(10.0, 5.0, 15.0));
}

// A thick sample under photons: Fe absorbs Cu Kα (8.05 keV, above the Fe K
// edge) far more than Cu absorbs Fe Kα, so Cu Kα / Fe Kα of a 50/50 alloy
// falls from the thin to the thick sample; the scattered source lines sit at
// E0 and at the Compton energy of the geometry's angle.
TEST(PhotonExcitation, ThickSampleAbsorbsAndTheSourceScatters) {
  ASSERT_TRUE(xraylib::available()) << xraylib::loadError();
  const int z[] = {26, 29};
  const auto kAlpha = [&](bool thick) {
    LineModel model;
    model.excitation.energyKeV = 20.0;
    model.excitation.thick = thick;
    model.weights = {50.0, 50.0};
    const auto set = catalogSet(z, model, Detector{});
    EXPECT_TRUE(set);
    return std::pair(lineNamed((*set)[0], "Kα1")->crossSection,
                     lineNamed((*set)[1], "Kα1")->crossSection);
  };
  const auto [feThin, cuThin] = kAlpha(false);
  const auto [feThick, cuThick] = kAlpha(true);
  EXPECT_LT(cuThick / feThick, 0.7 * (cuThin / feThin));
  // The factor itself: 1 / (μ(E0) + μ(E_line)) at 45° in and out.
  const std::vector<SampleElement> alloy = {{26, 0.5}, {29, 0.5}};
  const double expected =
      1.0 / (*sampleMassAttenuation(alloy, 20.0) + *sampleMassAttenuation(alloy, 8.048));
  EXPECT_NEAR(*thickSampleFactor(alloy, 20.0, 8.048, 45.0, 45.0), expected, 1e-12 * expected);

  EXPECT_NEAR(scatteringAngleRad(45.0, 45.0), std::numbers::pi / 2, 1e-12);
  // Mo Kα scattered through 90°: 17.48 / (1 + 17.48/511.0) keV.
  EXPECT_NEAR(comptonEnergyKeV(17.48, std::numbers::pi / 2), 16.902, 0.001);
  LineModel photons;
  photons.excitation.energyKeV = 17.48;
  const auto lines = scatterModel(z, photons, Detector{});
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].name, "Rayleigh");
  EXPECT_DOUBLE_EQ(lines[0].energyKeV, 17.48);
  EXPECT_EQ(lines[1].name, "Compton");
  EXPECT_NEAR(lines[1].energyKeV, 16.902, 0.001);
  EXPECT_GT(lines[0].crossSection, 0.0);
  EXPECT_GT(lines[1].crossSection, 0.0);
  LineModel electrons = photons;
  electrons.excitation.source = ExcitationSource::Electron;
  EXPECT_TRUE(scatterModel(z, electrons, Detector{}).empty());
}
