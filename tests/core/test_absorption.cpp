#include "core/physics/absorber.h"
#include "core/physics/absorption.h"
#include "core/physics/absorption_edges.h"
#include "core/physics/xraylib_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace brindavel {
namespace {

TEST(Absorption, SilicaAtSiKalpha) {
  const Absorber silica = parseAbsorber("SiO2").value();
  EXPECT_NEAR(massAttenuationCm2PerG(silica, 1.74).value(), 715.05, 0.01);
  // Below Si K the photoelectric part is far smaller, above it dominates.
  EXPECT_GT(photoelectricCm2PerG(silica, 1.74).value() / 715.05, 0.99);
}

// Kissel's table beside the library's at O Kα, as the electron model's
// choice states it: within 1 % for O, 4–11 % above it for Mg, Al, Si, Ca
// and Fe. Asked again, after another element at the same energy, each
// value is the same: what is kept for one element is never another's.
TEST(Absorption, KisselsTableBesideTheLibrarysAtOKalpha) {
  const struct {
    int z;
    double lowest, highest; // Kissel over the library
  } cases[] = {{8, 0.99, 1.01},  {12, 1.04, 1.12}, {13, 1.03, 1.12},
               {14, 1.04, 1.12}, {20, 1.04, 1.12}, {26, 1.04, 1.12}};
  constexpr double kOKalpha = 0.5249;
  std::vector<double> first;
  for (const auto &c : cases) {
    const double kissel = xraylib::kisselMassAttenuationCm2PerG(c.z, kOKalpha).value();
    const double library = xraylib::massAttenuationCm2PerG(c.z, kOKalpha).value();
    EXPECT_GT(kissel / library, c.lowest) << c.z;
    EXPECT_LT(kissel / library, c.highest) << c.z;
    // The photoelectric part is nearly all of it at 0.5 keV.
    EXPECT_NEAR(xraylib::kisselPhotoelectricCm2PerG(c.z, kOKalpha).value() / kissel, 1.0, 0.01);
    first.push_back(kissel);
  }
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(xraylib::kisselMassAttenuationCm2PerG(cases[i].z, kOKalpha).value(), first[i])
        << cases[i].z;
  EXPECT_FALSE(xraylib::kisselMassAttenuationCm2PerG(0, kOKalpha));
  EXPECT_FALSE(xraylib::kisselMassAttenuationCm2PerG(14, 0.0));
}

// The parser's mass fractions give the library's own compound μ/ρ
// (CS_Total_CP parses the formula itself) to rounding.
TEST(Absorption, FormulasAgreeWithTheLibrarysParser) {
  for (const char *formula : {"SiO2", "Fe2O3", "C10H8O4N", "Ca3(PO4)2", "Co", "CO", "NaAlSi3O8",
                              "Ca0.5Mg0.5CO3", "K(Al(SiO3)2)", "H2O"})
    for (double e : {0.277, 1.0, 1.74, 7.2, 25.0}) {
      const auto absorber = parseFormula(formula);
      ASSERT_TRUE(absorber) << formula << ": " << absorber.error();
      const double library = xraylib::compoundMassAttenuationCm2PerG(formula, e).value();
      EXPECT_NEAR(massAttenuationCm2PerG(*absorber, e).value(), library, 1e-9 * library)
          << formula << " at " << e << " keV";
    }
}

TEST(Absorption, FormulaCountsAndFractions) {
  const Absorber apatite = parseFormula("Ca3(PO4)2").value();
  ASSERT_EQ(apatite.parts.size(), 3u); // O, P, Ca by Z
  EXPECT_EQ(apatite.parts[0].z, 8);
  EXPECT_DOUBLE_EQ(apatite.parts[0].atoms, 8.0);
  EXPECT_DOUBLE_EQ(apatite.parts[2].atoms, 3.0);
  double sum = 0.0;
  for (const AbsorberPart &part : apatite.parts)
    sum += part.massFraction;
  EXPECT_NEAR(sum, 1.0, 1e-12);
  // A formula has no density; an element has its own.
  EXPECT_FALSE(apatite.densityGPerCm3);
  EXPECT_NEAR(parseFormula("Fe").value().densityGPerCm3.value(), 7.874, 0.001);
}

// A hydrate's dot joins its parts: "CuSO4.5H2O" was read as CuSO5.5H2
// (39.86 cm²/g at 8 keV instead of 32.25). A "." before anything but water
// stays a decimal point.
TEST(Absorption, HydratesAreTheSumOfTheirParts) {
  const struct {
    const char *hydrate;
    const char *atoms; // the same atoms written out
  } cases[] = {
      {"CuSO4·5H2O", "CuSO9H10"},        {"CuSO4.5H2O", "CuSO9H10"},
      {"CuSO4*5H2O", "CuSO9H10"},        {"CaSO4.H2O", "CaSO5H2"},
      {"CaSO4·0.5H2O", "CaSO4.5H"},      {"CaSO4.0.5H2O", "CaSO4.5H"},
      {"Na2CO3.10H2O", "Na2CO13H20"},    {"Mg1.8Fe0.2SiO4", "Mg1.8Fe0.2SiO4"},
      {"CuSO4·5H2O·2NH3", "CuSO9H16N2"},
  };
  for (const auto &c : cases) {
    const auto hydrate = parseFormula(c.hydrate);
    const auto atoms = parseFormula(c.atoms);
    ASSERT_TRUE(hydrate) << c.hydrate << ": " << hydrate.error();
    ASSERT_TRUE(atoms) << c.atoms << ": " << atoms.error();
    ASSERT_EQ(hydrate->parts.size(), atoms->parts.size()) << c.hydrate;
    for (std::size_t i = 0; i < atoms->parts.size(); ++i) {
      EXPECT_EQ(hydrate->parts[i].z, atoms->parts[i].z) << c.hydrate;
      EXPECT_NEAR(hydrate->parts[i].atoms, atoms->parts[i].atoms, 1e-12) << c.hydrate;
    }
  }
  EXPECT_NEAR(massAttenuationCm2PerG(parseFormula("CuSO4.5H2O").value(), 8.0).value(), 32.25, 0.01);
  for (const char *refused : {"CuSO4·", "CuSO4·0H2O", "(CuSO4·5H2O)"})
    EXPECT_FALSE(parseFormula(refused)) << refused;
  // Found by fuzz/fuzz_formula: a refusal quoted a newline typed in the text.
  const auto broken = parseFormula(std::string_view("Na\0\0\n\0.:.10H2O", 14));
  ASSERT_FALSE(broken);
  EXPECT_EQ(broken.error().find('\n'), std::string::npos) << broken.error();
}

TEST(Absorption, RefusesWhatIsNoFormula) {
  const struct {
    const char *text;
    const char *message;
  } cases[] = {
      {"", "no formula given"},
      {"Xx2", "an unknown element symbol at character 1 of \"Xx2\""},
      {"sio2", "a symbol that starts lower-case at character 1 of \"sio2\""},
      {"SiO2)", "a ')' without its '(' at character 5 of \"SiO2)\""},
      {"Ca(OH2", "a '(' without its ')' at character 3 of \"Ca(OH2\""},
      {"Ca()2", "empty parentheses at character 4 of \"Ca()2\""},
      {"Si0O2", "a count of 0 at character 3 of \"Si0O2\""},
      {"Si1.2.3", "a count that is no number at character 3 of \"Si1.2.3\""},
      {"Si O2", "an unexpected character at character 3 of \"Si O2\""},
      {"C2000000", "more atoms than any real formula has at character 9 of \"C2000000\""},
  };
  for (const auto &c : cases) {
    const auto absorber = parseFormula(c.text);
    ASSERT_FALSE(absorber) << c.text;
    EXPECT_EQ(absorber.error(), c.message);
  }
  EXPECT_FALSE(parseFormula(std::string(kMaxFormulaLength + 1, 'C')));
}

// Random text over the formula's own alphabet: every answer is a refusal
// with a message or an absorber whose fractions add to 1 over known Z.
TEST(Absorption, ArbitraryTextIsParsedOrRefused) {
  constexpr std::string_view kAlphabet = "CHONSiFeCaPbUuXx()0123456789.e ";
  std::mt19937 random(20261225);
  std::uniform_int_distribution<std::size_t> pick(0, kAlphabet.size() - 1), length(0, 24);
  int parsed = 0;
  for (int i = 0; i < 20000; ++i) {
    std::string text;
    for (std::size_t n = length(random); n > 0; --n)
      text += kAlphabet[pick(random)];
    const auto absorber = parseFormula(text);
    if (!absorber) {
      EXPECT_FALSE(absorber.error().empty()) << text;
      continue;
    }
    ++parsed;
    double sum = 0.0;
    for (const AbsorberPart &part : absorber->parts) {
      EXPECT_TRUE(part.z >= 1 && part.z <= 92) << text;
      EXPECT_GT(part.massFraction, 0.0) << text;
      sum += part.massFraction;
    }
    EXPECT_NEAR(sum, 1.0, 1e-9) << text;
  }
  EXPECT_GT(parsed, 100); // the alphabet does make formulas
}

TEST(Absorption, NistCompoundsByNameWithTheirDensity) {
  const auto water = parseAbsorber("water, liquid");
  ASSERT_TRUE(water) << water.error();
  EXPECT_EQ(water->name, "Water, Liquid");
  EXPECT_DOUBLE_EQ(water->densityGPerCm3.value(), 1.0);
  const Absorber formula = parseFormula("H2O").value();
  EXPECT_NEAR(massAttenuationCm2PerG(*water, 8.0).value(),
              massAttenuationCm2PerG(formula, 8.0).value(), 1e-3 * 10);
  EXPECT_GT(nistCompoundNames().size(), 100u);
  const auto unknown = parseAbsorber("Unobtainium");
  ASSERT_FALSE(unknown);
  EXPECT_EQ(unknown.error(),
            "a symbol that starts lower-case at character 2 of \"Unobtainium\", and no "
            "NIST compound of the data library has that name");
}

TEST(Absorption, TransmissionAndAbsorptionLength) {
  const Absorber be = parseAbsorber("Be").value();
  const double rho = be.densityGPerCm3.value();
  const double length = absorptionLengthUm(be, rho, 1.74).value();
  EXPECT_NEAR(transmission(be, rho, length, 1.74).value(), std::exp(-1.0), 1e-12);
  EXPECT_NEAR(transmission(be, rho, 8.0, 1.74).value(), 0.8443, 0.00005);
  EXPECT_DOUBLE_EQ(transmission(be, rho, 0.0, 1.74).value(), 1.0);
  EXPECT_FALSE(transmission(be, 0.0, 8.0, 1.74));
  EXPECT_FALSE(transmission(be, rho, -1.0, 1.74));
  EXPECT_FALSE(massAttenuationCm2PerG(be, 0.0));
}

TEST(EdgeFinder, NearestEdgeFirst) {
  const struct {
    double energyKeV;
    int z;
    std::string_view edge;
  } cases[] = {{7.112, 26, "K"}, {2.470, 16, "K"},   {0.5317, 8, "K"},
               {88.0, 82, "K"},  {13.035, 82, "L3"}, {3.0, 45, "L3"}};
  for (const auto &c : cases) {
    const auto hits = edgesNear(c.energyKeV, 5);
    ASSERT_TRUE(hits);
    ASSERT_EQ(hits->size(), 5u);
    EXPECT_EQ(hits->front().z, c.z) << c.energyKeV;
    EXPECT_EQ(hits->front().edge, c.edge) << c.energyKeV;
    for (std::size_t i = 1; i < hits->size(); ++i)
      EXPECT_LE(std::abs((*hits)[i - 1].deltaEv), std::abs((*hits)[i].deltaEv));
  }
  // Among every shell's edges Ta M2 (1.3 eV off) comes before S K (2 eV).
  const auto all = edgesNear(2.470, 2, {true, true, true, true}).value();
  EXPECT_EQ(all[0].z, 73);
  EXPECT_EQ(all[0].edge, "M2");
  EXPECT_EQ(all[1].z, 16);
  const auto fe = edgesNear(7.100, 1).value();
  EXPECT_NEAR(fe[0].deltaEv, 12.0, 0.5); // Fe K at 7.112 keV lies 12 eV above
  EXPECT_EQ(edgesNear(7.1, 0).value().size(), 0u);
}

TEST(KBetaFilter, TheZMinusOneRuleAndItsExceptions) {
  const struct {
    int z;
    int filter; // 0: none
    std::string_view note;
  } cases[] = {
      {29, 28, "Z−1 rule"}, // Cu: Ni
      {26, 25, "Z−1 rule"}, // Fe: Mn
      {24, 23, "Z−1 rule"}, // Cr: V
      {42, 40, "Zr (Z−2) by convention; Nb (Z−1) serves too"},
      {47, 46, "Z−1 rule"}, // Ag: Pd
      {36, 34, "Z−1 (Br) is a liquid: Se instead"},
      {37, 0, "Z−1 (Kr) is a gas: no usable element"},
      {44, 42, "Z−1 (Tc) is radioactive: Mo instead"},
      {74, 72, "Z−1 (Ta) has its K edge (67.416 keV) above Kβ1 (67.244 keV): Hf instead"},
      {22, 0,
       "no element's K edge lies between Kα1 and Kβ1: Sc's (4.493 keV) is below Kα1 "
       "(4.511 keV)"},
  };
  for (const auto &c : cases) {
    const auto filter = kBetaFilter(c.z);
    ASSERT_TRUE(filter) << filter.error();
    EXPECT_EQ(filter->note, c.note) << c.z;
    if (c.filter == 0) {
      EXPECT_FALSE(filter->recommended) << c.z;
      EXPECT_EQ(filter->candidates.empty(), c.z < 23) << c.z;
      continue;
    }
    ASSERT_TRUE(filter->recommended) << c.z;
    const KBetaFilterCandidate &pick = filter->candidates[*filter->recommended];
    EXPECT_EQ(pick.z, c.filter) << c.z;
    EXPECT_GT(pick.kEdgeKeV, filter->kAlphaKeV);
    EXPECT_LT(pick.kEdgeKeV, filter->kBetaKeV);
    EXPECT_NEAR(pick.kBetaTransmission / pick.kAlphaTransmission, 1 / kKBetaSuppression, 1e-9);
  }
  EXPECT_FALSE(kBetaFilter(0));
  EXPECT_FALSE(kBetaFilter(8)); // O has no Kβ1
}

// Cu Kα (8.0478 keV) and Kβ1 (8.9053) through Ni: μ/ρ 48.72 and 279.48 cm²/g,
// ρ 8.902 g/cm³ (xraylib), so ln 100 / ((279.48 − 48.72) · 8.902) = 22.4 µm,
// passing exp(−48.72 · 8.902 · 22.4 µm) = 37.8 % of Kα.
TEST(KBetaFilter, NickelForCopper) {
  const KBetaFilter filter = kBetaFilter(29).value();
  const KBetaFilterCandidate &ni = filter.candidates.front();
  EXPECT_EQ(ni.z, 28);
  EXPECT_NEAR(ni.kEdgeKeV, 8.333, 0.001);
  EXPECT_NEAR(ni.thicknessUm, 22.42, 0.01);
  EXPECT_NEAR(ni.kAlphaTransmission, 0.3782, 0.0005);
}

} // namespace
} // namespace brindavel
