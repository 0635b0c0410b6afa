// Quantification against standards of one session (NIST's K412 glass and
// the instrument's Al2O3, CaF2, Fe, MgO and SiO2 at 20 kV; public domain,
// tests/fixtures/spectra), and the XPP iteration behind it.
#include "core/analysis/quantification.h"
#include "core/output/quant_tables.h"
#include "core/physics/xpp_correction.h"
#include "core/spectrum/spectrum_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace brindavel;

const std::string kSpectra = BRINDAVEL_SPECTRA;

MeasuredSpectrum readFixture(const std::string &name) {
  auto spectrum = readSpectrumFile(kSpectra + "/" + name);
  EXPECT_TRUE(spectrum) << name;
  if (!spectrum)
    return {};
  spectrum->fileName = name;
  return *spectrum;
}

QuantStandard standardOf(const std::string &name) {
  QuantStandard s;
  s.spectrum = readFixture(name);
  s.name = name;
  if (auto c = statedComposition(s.spectrum))
    s.composition = *c;
  return s;
}

std::vector<QuantStandard> fiveStandards() {
  std::vector<QuantStandard> out;
  for (const char *n : {"Al2O3", "CaF2", "Fe", "MgO", "SiO2"})
    out.push_back(standardOf(std::string("sem-") + n + "-std-20kV.msa"));
  return out;
}

std::vector<int> zOf(const std::vector<SampleElement> &composition) {
  std::vector<int> z;
  for (const SampleElement &e : composition)
    z.push_back(e.z);
  return z;
}

const QuantifiedElement *find(const Quantification &q, int z) {
  for (const QuantifiedElement &e : q.elements)
    if (e.z == z)
      return &e;
  return nullptr;
}

double certified(const std::vector<SampleElement> &composition, int z) {
  for (const SampleElement &e : composition)
    if (e.z == z)
      return e.massFraction;
  return 0.0;
}

} // namespace

// Each standard against itself: k is 1 for every element and the result
// its own composition, whatever the matrix correction does.
TEST(Quantification, AStandardAgainstItselfGivesKOneAndItsComposition) {
  for (const char *n : {"Al2O3", "CaF2", "Fe", "MgO", "SiO2"}) {
    SCOPED_TRACE(n);
    const QuantStandard s = standardOf(std::string("sem-") + n + "-std-20kV.msa");
    QuantSettings settings;
    settings.elements = zOf(s.composition);
    const auto q = quantify(s.spectrum, {s}, settings);
    ASSERT_TRUE(q) << q.error();
    EXPECT_TRUE(q->converged);
    double total = 0.0;
    for (const SampleElement &c : s.composition) {
      const QuantifiedElement *e = find(*q, c.z);
      ASSERT_NE(e, nullptr) << c.z;
      EXPECT_NEAR(e->k, 1.0, 1e-9);
      EXPECT_NEAR(e->massFraction, c.massFraction, 1e-5);
      EXPECT_GT(e->kSigma, 0.0);
      total += c.massFraction;
    }
    EXPECT_NEAR(q->total, total, 1e-5);
  }
}

// A standard of several elements against itself: its families overlap (Mg,
// Al and Si K in K412; O K and Fe L), so each reference must hold its own
// element's lines only, or the channels are counted twice (k 0.24 for Al,
// a reduced χ² in the thousands). What the shared-out references leave is
// the model's share, not counting: k within one counting σ of 1, the
// composition within its σ, and a group of the standard's own references
// (no level drawn from the model) with a reduced χ² below 2 (it was 3873).
TEST(Quantification, AMultiElementStandardAgainstItselfGivesKOne) {
  const QuantStandard s = standardOf("sem-K412-20kV.msa");
  ASSERT_GE(s.composition.size(), 6u);
  QuantSettings settings;
  settings.elements = zOf(s.composition);
  const auto q = quantify(s.spectrum, {s}, settings);
  ASSERT_TRUE(q) << q.error();
  EXPECT_TRUE(q->converged);
  for (const SampleElement &c : s.composition) {
    SCOPED_TRACE(c.z);
    const QuantifiedElement *e = find(*q, c.z);
    ASSERT_NE(e, nullptr);
    EXPECT_GT(e->kSigma, 0.0);
    EXPECT_LE(std::abs(e->k - 1.0), e->kSigma);
    EXPECT_LE(std::abs(e->massFraction - c.massFraction), e->massSigma + 1e-5);
  }
  int shared = 0;
  for (const FitGroup &g : q->groups) {
    std::string families;
    bool ownReferences = true;
    for (const std::string &f : g.families) {
      families += f + " ";
      ownReferences = ownReferences && !std::isdigit(static_cast<unsigned char>(f.back()));
    }
    SCOPED_TRACE(families);
    if (!ownReferences)
      continue;
    shared += g.families.size() > 1 ? 1 : 0;
    EXPECT_LT(g.reducedChi2, 2.0);
  }
  EXPECT_GE(shared, 1) << "no group of overlapping families from the standard";
}

// The iteration undoes the model: k computed forward from a composition
// with the model gives that composition back, with and without a coat, with
// O measured and by stoichiometry.
TEST(XppCorrection, RecoversTheCompositionItsOwnKRatiosCameFrom) {
  // K412 as certified, normalised: the iteration models the matrix normalised.
  std::vector<SampleElement> glass{{8, 0.42758},   {12, 0.116567}, {13, 0.049061},
                                   {14, 0.211982}, {20, 0.10899},  {26, 0.077742}};
  double sum = 0.0;
  for (const SampleElement &e : glass)
    sum += e.massFraction;
  for (SampleElement &e : glass)
    e.massFraction /= sum;
  const std::vector<std::vector<SampleElement>> standards{
      {{8, 0.532565}, {14, 0.467435}}, {{8, 0.396964}, {12, 0.603036}},
      {{8, 0.470749}, {13, 0.529251}}, {{8, 0.532565}, {14, 0.467435}},
      {{9, 0.486667}, {20, 0.513333}}, {{26, 1.0}}};
  Coat carbon{"C", {{6, 1.0}}, 2.0, 20.0};
  // Each table the correction can absorb with, the k-ratios made with the same.
  for (const AttenuationTable table : {AttenuationTable::Library, AttenuationTable::Kissel})
    for (const bool coated : {false, true}) {
      for (const bool stoichiometry : {false, true}) {
        SCOPED_TRACE(std::string(table == AttenuationTable::Kissel ? "Kissel, " : "library, ") +
                     (coated ? "coated" : "bare") +
                     (stoichiometry ? ", O by stoichiometry" : ", O measured"));
        const Coat *coat = coated ? &carbon : nullptr;
        const auto unknown = ElectronExcitation::make(glass, 20.0, 35.0, table);
        ASSERT_TRUE(unknown);
        CorrectionQuery query;
        query.attenuation = table;
        query.e0KeV = 20.0;
        query.takeoffDeg = 35.0;
        if (coated)
          query.coat = carbon;
        const std::size_t first = stoichiometry ? 1 : 0;
        for (std::size_t i = first; i < glass.size(); ++i) {
          const int z = glass[i].z;
          const auto lines = familyLines(z, LineFamily::K, 20.0);
          const auto standard = ElectronExcitation::make(standards[i], 20.0, 35.0, table);
          ASSERT_TRUE(standard);
          std::size_t at = 0;
          while (standards[i][at].z != z)
            ++at;
          // With Reed's fluorescence in both, as the iteration has it.
          const ShellRatios inGlass =
              fluorescenceRatios(*unknown, i, lines, ReedFluorescence(*unknown));
          const ShellRatios inStandard =
              fluorescenceRatios(*standard, at, lines, ReedFluorescence(*standard));
          const double k = glass[i].massFraction *
                           familyEmission(*unknown, i, lines, coat, &inGlass) /
                           (standards[i][at].massFraction *
                            familyEmission(*standard, at, lines, coat, &inStandard));
          query.measured.push_back(
              {z, LineFamily::K, k, standards[i], coated ? std::optional(carbon) : std::nullopt});
        }
        // O from the cations with the valences of the glass's oxides.
        if (stoichiometry) {
          const double oxygenShare = glass[0].massFraction / (1.0 - glass[0].massFraction);
          // oxygenShare by value: the query is used after this block ends.
          query.complete = [&query, oxygenShare](std::vector<SampleElement> &sample) {
            sample.resize(query.measured.size());
            double cations = 0.0;
            for (const SampleElement &e : sample)
              cations += e.massFraction;
            sample.push_back({8, cations * oxygenShare});
          };
        }
        const auto result = correctXpp(query);
        ASSERT_TRUE(result) << result.error();
        EXPECT_TRUE(result->converged);
        EXPECT_LT(result->iterations, 30);
        for (const SampleElement &e : result->composition)
          EXPECT_NEAR(e.massFraction, certified(glass, e.z), 2e-5) << e.z;
      }
    }
}

// Stopped before it converges: said, with the last values, not a guess.
TEST(XppCorrection, AnIterationCutShortSaysSoAndKeepsItsLastValues) {
  CorrectionQuery query;
  query.e0KeV = 20.0;
  query.takeoffDeg = 35.0;
  query.measured = {{26, LineFamily::K, 0.06688, {{26, 1.0}}, std::nullopt},
                    {14, LineFamily::K, 0.35079, {{8, 0.532565}, {14, 0.467435}}, std::nullopt}};
  query.maxIterations = 1;
  const auto cut = correctXpp(query);
  ASSERT_TRUE(cut) << cut.error();
  EXPECT_FALSE(cut->converged);
  EXPECT_EQ(cut->iterations, 1);
  EXPECT_GT(cut->lastChange, query.tolerance);
  query.maxIterations = 100;
  const auto whole = correctXpp(query);
  ASSERT_TRUE(whole);
  EXPECT_TRUE(whole->converged);
  EXPECT_NE(cut->composition[0].massFraction, whole->composition[0].massFraction);
}

TEST(XppCorrection, ACoatAbsorbsLowEnergyLinesMost) {
  const Coat carbon{"C", {{6, 1.0}}, 2.0, 20.0};
  EXPECT_EQ(coatTransmission(nullptr, 0.525, 35.0), 1.0);
  const double oxygen = coatTransmission(&carbon, 0.525, 35.0);
  const double iron = coatTransmission(&carbon, 6.4, 35.0);
  EXPECT_LT(oxygen, 0.99);
  EXPECT_GT(oxygen, 0.9);
  EXPECT_GT(iron, 0.9999);
  // Beer–Lambert: twice the film, the square of the transmission.
  const Coat thicker{"C", {{6, 1.0}}, 2.0, 40.0};
  EXPECT_NEAR(coatTransmission(&thicker, 0.525, 35.0), oxygen * oxygen, 1e-12);
}

// The C the identification names in a coated glass: with a coat it is the
// coat's in both modes; without one, against standards no standard holds it,
// and standardless refuses it alike instead of reading K412 as 17 % C.
TEST(Quantification, AnIdentifiedCarbonIsTheCoatsOrRefusedInBothModes) {
  const MeasuredSpectrum glass = readFixture("sem-K412-20kV.msa");
  const struct {
    bool standardless;
    bool coated;
    std::string refusal; // empty: quantified, C taken as the coat's
  } cases[] = {
      {false, false, "no standard holds C"},
      {false, true, ""},
      {true, false, "C identified, and no coat given or stated"},
      {true, true, ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.standardless ? "standardless" : "standards") +
                 (c.coated ? ", coated" : ", no coat"));
    QuantSettings settings;
    settings.standardless = c.standardless;
    if (c.coated)
      settings.coat = Coat{"C", {{6, 1.0}}, 1.9, 10.0};
    const auto q =
        quantify(glass, c.standardless ? std::vector<QuantStandard>{} : fiveStandards(), settings);
    if (!c.refusal.empty()) {
      ASSERT_FALSE(q);
      EXPECT_NE(q.error().find(c.refusal), std::string::npos) << q.error();
      continue;
    }
    ASSERT_TRUE(q) << q.error();
    EXPECT_EQ(find(*q, 6), nullptr);
    EXPECT_NE(find(*q, 14), nullptr);
    EXPECT_TRUE(std::any_of(q->notes.begin(), q->notes.end(), [](const std::string &n) {
      return n == "C identified, taken as the coat's";
    }));
  }
}

// Each refused with the file's name and the reason.
TEST(Quantification, RefusesWhatItCannotQuantifyAndSaysWhy) {
  const QuantStandard silica = standardOf("sem-SiO2-std-20kV.msa");
  struct Case {
    const char *what;
    std::function<void(MeasuredSpectrum &, std::vector<QuantStandard> &, QuantSettings &)> change;
    std::vector<std::string> said;
  };
  const Case cases[] = {
      {"a standard at another beam energy",
       [](MeasuredSpectrum &, std::vector<QuantStandard> &s, QuantSettings &) {
         s[0].spectrum.beamKv = 20.3;
       },
       {"sem-SiO2-std-20kV.msa", "beam 20.30 kV", "more than 1 %"}},
      {"a standard at another take-off angle",
       [](MeasuredSpectrum &, std::vector<QuantStandard> &s, QuantSettings &) {
         s[0].spectrum.takeOffAngleDeg = 40.0;
       },
       {"sem-SiO2-std-20kV.msa", "take-off angle 40.00°"}},
      {"a standard without a composition",
       [](MeasuredSpectrum &, std::vector<QuantStandard> &s, QuantSettings &) {
         s[0].composition.clear();
       },
       {"sem-SiO2-std-20kV.msa", "no composition"}},
      {"an element no standard holds",
       [](MeasuredSpectrum &, std::vector<QuantStandard> &, QuantSettings &q) {
         q.elements = {8, 14, 22};
       },
       {"no standard holds Ti"}},
      {"a family the standard does not show",
       [](MeasuredSpectrum &, std::vector<QuantStandard> &s, QuantSettings &q) {
         s[0].composition = *formulaComposition("TiO2");
         q.elements = {22};
       },
       {"sem-SiO2-std-20kV.msa", "does not show Ti K"}},
      {"an XRF spectrum",
       [](MeasuredSpectrum &u, std::vector<QuantStandard> &, QuantSettings &) {
         u.signalType = "XRF";
       },
       {"unknown.msa", "XRF", "electron excitation"}},
      {"an unknown without a live time",
       [](MeasuredSpectrum &u, std::vector<QuantStandard> &, QuantSettings &) {
         u.liveTimeS.reset();
       },
       {"unknown.msa", "no live time"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    MeasuredSpectrum unknown = silica.spectrum;
    unknown.fileName = "unknown.msa";
    std::vector<QuantStandard> standards{silica};
    QuantSettings settings;
    settings.elements = {8, 14};
    c.change(unknown, standards, settings);
    const auto q = quantify(unknown, standards, settings);
    ASSERT_FALSE(q);
    for (const std::string &s : c.said)
      EXPECT_NE(q.error().find(s), std::string::npos) << q.error();
  }
}

// Ca in SiO2: not there, and said so with the limit it is below. (Mg
// would not do: the O Kα + O Kα pile-up at 1.05 keV, which the fit has no
// reference for, lies in Mg Kα's region and gives 0.01 %.)
TEST(Quantification, AnElementBelowItsDetectionLimitIsNotDetected) {
  const QuantStandard silica = standardOf("sem-SiO2-std-20kV.msa");
  QuantSettings settings;
  settings.elements = {8, 14, 20};
  const auto q = quantify(silica.spectrum, {silica, standardOf("sem-CaF2-std-20kV.msa")}, settings);
  ASSERT_TRUE(q) << q.error();
  const QuantifiedElement *ca = find(*q, 20);
  ASSERT_NE(ca, nullptr);
  EXPECT_FALSE(ca->detected);
  EXPECT_EQ(ca->massFraction, 0.0);
  EXPECT_GT(ca->detectionLimit, 0.0);
  EXPECT_LT(ca->detectionLimit, 0.002);
  ASSERT_FALSE(ca->notes.empty());
  EXPECT_EQ(ca->notes.front().rfind("not detected, < 0.", 0), 0u) << ca->notes.front();
  EXPECT_NEAR(find(*q, 14)->massFraction, 0.467435, 1e-4);
}

// O by stoichiometry and by difference from a pure oxide: the oxide's O.
TEST(Quantification, OxygenByStoichiometryAndByDifference) {
  const QuantStandard silica = standardOf("sem-SiO2-std-20kV.msa");
  for (const bool difference : {false, true}) {
    SCOPED_TRACE(difference ? "by difference" : "by stoichiometry");
    QuantSettings settings;
    settings.elements = {14};
    if (difference)
      settings.balance = 8;
    else
      settings.oxygen = OxygenMode::Stoichiometry;
    const auto q = quantify(silica.spectrum, {silica}, settings);
    ASSERT_TRUE(q) << q.error();
    const QuantifiedElement *o = find(*q, 8);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->source, difference ? ElementSource::Difference : ElementSource::Stoichiometry);
    EXPECT_NEAR(o->massFraction, 0.532565, 2e-4);
    EXPECT_GT(o->massSigma, 0.0);
    if (!difference) {
      ASSERT_TRUE(find(*q, 14)->oxide);
      EXPECT_EQ(find(*q, 14)->oxideName, "SiO2");
      EXPECT_NEAR(*find(*q, 14)->oxide, 1.0, 2e-4);
    }
  }
}

TEST(Quantification, OxideFormulasFromValences) {
  const struct {
    int z, valence;
    const char *formula;
  } cases[] = {{11, 1, "Na2O"}, {12, 2, "MgO"}, {13, 3, "Al2O3"}, {14, 4, "SiO2"},
               {15, 5, "P2O5"}, {16, 6, "SO3"}, {26, 2, "FeO"},   {26, 3, "Fe2O3"}};
  for (const auto &c : cases)
    EXPECT_EQ(oxideFormula(c.z, c.valence), c.formula);
  EXPECT_EQ(defaultValence(26), 2);
  EXPECT_EQ(defaultValence(14), 4);
  EXPECT_FALSE(defaultValence(9)); // F is no cation
  EXPECT_FALSE(defaultValence(2));
}

// K412 (held out) against the five standards. The goal is ±3 % relative
// and a total of 98–102 %. Reached: every element within ±3 % with O by
// stoichiometry and the blanks, but its total 97.8 %; O measured +4.3 %
// (the oxide standards disagree among themselves); Fe +3.0 % without the
// blanks. Each case guards what it reaches (README).
TEST(Quantification, K412AgainstFiveStandards) {
  const MeasuredSpectrum glass = readFixture("sem-K412-20kV.msa");
  const auto stated = statedComposition(glass);
  ASSERT_TRUE(stated);
  const struct {
    const char *what;
    OxygenMode oxygen;
    bool blanks;
    double within, lowestTotal;
  } cases[] = {{"O measured", OxygenMode::Measured, false, 0.05, 0.98},
               {"O by stoichiometry", OxygenMode::Stoichiometry, false, 0.035, 0.975},
               {"O measured, blanks", OxygenMode::Measured, true, 0.05, 0.98},
               {"O by stoichiometry, blanks", OxygenMode::Stoichiometry, true, 0.03, 0.975}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    QuantSettings settings;
    settings.oxygen = c.oxygen;
    settings.blanks = c.blanks;
    settings.coat = Coat{"C", {{6, 1.0}}, 2.0, 20.0};
    const auto q = quantify(glass, fiveStandards(), settings);
    ASSERT_TRUE(q) << q.error();
    ASSERT_EQ(q->elements.size(), stated->size());
    for (const QuantifiedElement &e : q->elements)
      EXPECT_NEAR(e.massFraction / certified(*stated, e.z), 1.0, c.within)
          << e.symbol << " " << e.massFraction;
    EXPECT_GT(q->total, c.lowestTotal);
    EXPECT_LT(q->total, 1.02);
  }
}

// The three oxide standards quantified against each other for O (the
// cation against its own standard): the tuning set of the choice of table.
// The two tables differ at O Kα by 4–11 % for Mg, Al and Si; under Kissel's
// the worst O is nearer its stated value than under the library's, and
// within ±5 %, half that spread.
TEST(Quantification, OxideStandardsAgreeOnOxygenUnderKisselsTable) {
  const char *oxides[] = {"MgO", "Al2O3", "SiO2"};
  double worst[2] = {0.0, 0.0};
  for (const AttenuationTable table : {AttenuationTable::Library, AttenuationTable::Kissel})
    for (const char *unknownName : oxides)
      for (const char *standardName : oxides) {
        if (std::string(unknownName) == standardName)
          continue;
        SCOPED_TRACE(std::string(unknownName) + " against " + standardName);
        const QuantStandard unknown =
            standardOf(std::string("sem-") + unknownName + "-std-20kV.msa");
        const QuantStandard other =
            standardOf(std::string("sem-") + standardName + "-std-20kV.msa");
        QuantSettings settings;
        settings.elements = zOf(unknown.composition);
        settings.standardFor = {{8, 1}};
        settings.attenuation = table;
        const auto q = quantify(unknown.spectrum, {unknown, other}, settings);
        ASSERT_TRUE(q) << q.error();
        const QuantifiedElement *oxygen = find(*q, 8);
        ASSERT_NE(oxygen, nullptr);
        const double off = std::abs(oxygen->massFraction / certified(unknown.composition, 8) - 1.0);
        double &w = worst[table == AttenuationTable::Kissel ? 1 : 0];
        w = std::max(w, off);
        if (table == AttenuationTable::Kissel) {
          EXPECT_LT(off, 0.05);
        }
      }
  EXPECT_LT(worst[1], worst[0]);
}

// The σ from counting statistics against the scatter of k over Poisson
// re-samplings of the unknown: within 20 % (100 re-samplings, so that the
// scatter itself is known to some 7 %).
TEST(Quantification, SigmaAgreesWithPoissonResampling) {
  const MeasuredSpectrum glass = readFixture("sem-K412-20kV.msa");
  const std::vector<QuantStandard> standards = fiveStandards();
  QuantSettings settings;
  settings.elements = {8, 12, 13, 14, 20, 26};
  const auto reference = quantify(glass, standards, settings);
  ASSERT_TRUE(reference) << reference.error();
  std::mt19937 random(412);
  constexpr int kRounds = 100;
  std::vector<double> sum(reference->elements.size()), sumSquares(reference->elements.size());
  std::vector<double> five(reference->elements.size()); // the scatter of the first five
  const auto scatterOf = [](double s, double s2, int n) {
    const double mean = s / n;
    return std::sqrt((s2 - n * mean * mean) / (n - 1));
  };
  for (int round = 0; round < kRounds; ++round) {
    MeasuredSpectrum copy = glass;
    for (double &c : copy.counts)
      // A Poisson mean must be above 0 (the library checks it in a build
      // with its assertions); an empty channel stays empty.
      c = c > 0.0 ? double(std::poisson_distribution<long>(c)(random)) : 0.0;
    const auto q = quantify(copy, standards, settings);
    ASSERT_TRUE(q) << q.error();
    for (std::size_t i = 0; i < q->elements.size(); ++i) {
      sum[i] += q->elements[i].k;
      sumSquares[i] += q->elements[i].k * q->elements[i].k;
      if (round == 4)
        five[i] = scatterOf(sum[i], sumSquares[i], 5);
    }
  }
  for (std::size_t i = 0; i < reference->elements.size(); ++i) {
    const QuantifiedElement &e = reference->elements[i];
    const double scatter = scatterOf(sum[i], sumSquares[i], kRounds);
    std::printf("%s: σ/scatter %.3f over %d re-samplings, %.3f over the first five\n",
                e.symbol.c_str(), e.kSigmaUnknown / scatter, kRounds, e.kSigmaUnknown / five[i]);
    EXPECT_NEAR(e.kSigmaUnknown / scatter, 1.0, 0.2)
        << e.symbol << ": σ " << e.kSigmaUnknown << ", scatter " << scatter;
  }
}

// Standardless on a standard: normalised to 100 %, the model's scale a
// solid angle an SEM's detector has (a few to a few tens of msr).
TEST(Quantification, StandardlessIsNormalisedAndStatesItsScale) {
  const QuantStandard silica = standardOf("sem-SiO2-std-20kV.msa");
  QuantSettings settings;
  settings.elements = {8, 14};
  settings.standardless = true;
  const auto q = quantify(silica.spectrum, {}, settings);
  ASSERT_TRUE(q) << q.error();
  EXPECT_NEAR(q->total, 1.0, 1e-9);
  ASSERT_TRUE(q->solidAngleSr);
  EXPECT_GT(*q->solidAngleSr, 1e-3);
  EXPECT_LT(*q->solidAngleSr, 0.1);
  for (const QuantifiedElement &e : q->elements)
    EXPECT_EQ(e.standard, "model");
}

// Standardless with the one model's detector: the SDD preset's dead layer,
// each spectrum's coat and the incomplete-charge layer of 0.25 µm, a
// calibration of this detector on the four standards' O and F lines (README).
// The standards are that calibration's own set; K412 is held out of it,
// its coat unstated in its file and taken as the standards' 10 nm of C.
// Without the layer O Kα is modelled too strong against the cations and O
// comes out low; with it every major element is within ±10 % (README).
TEST(Quantification, StandardlessWithTheIncompleteChargeLayer) {
  const struct {
    const char *file;
    std::vector<int> elements;
    double incompleteUm;
    bool coat10; // else the file's own
    double within;
  } cases[] = {
      {"sem-MgO-std-20kV.msa", {8, 12}, 0.25, false, 0.03},
      {"sem-Al2O3-std-20kV.msa", {8, 13}, 0.25, false, 0.03},
      {"sem-SiO2-std-20kV.msa", {8, 14}, 0.25, false, 0.03},
      {"sem-CaF2-std-20kV.msa", {9, 20}, 0.25, false, 0.03},
      {"sem-K412-20kV.msa", {8, 12, 13, 14, 20, 26}, 0.25, true, 0.10},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.file);
    const MeasuredSpectrum spectrum = readFixture(c.file);
    const auto stated = statedComposition(spectrum);
    ASSERT_TRUE(stated);
    double sum = 0.0;
    for (const SampleElement &e : *stated)
      sum += e.massFraction;
    QuantSettings settings;
    settings.elements = c.elements;
    settings.standardless = true;
    if (c.coat10)
      settings.coat = Coat{"C", {{6, 1.0}}, 1.9, 10.0};
    double oxygenWithout = 0.0;
    for (const double um : {0.0, c.incompleteUm}) {
      settings.incompleteLayerUm = um;
      const auto q = quantify(spectrum, {}, settings);
      ASSERT_TRUE(q) << q.error();
      const QuantifiedElement *light = find(*q, c.elements.front());
      ASSERT_NE(light, nullptr);
      if (um == 0.0) {
        oxygenWithout = light->massFraction;
        continue;
      }
      EXPECT_GT(light->massFraction, oxygenWithout) << "the layer takes the soft line's counts";
      for (const QuantifiedElement &e : q->elements) {
        const double expected = certified(*stated, e.z) / sum;
        if (expected > 0.10) {
          EXPECT_NEAR(e.massFraction / expected, 1.0, c.within) << e.symbol;
        }
      }
    }
  }
}

// Standardless with nothing but the elements given: the default layer is the
// calibration above, and both spectra held out of it, K412 (its file states
// no coat) and the albite of another instrument and session, have every
// major element (above 10 mass %) within ±10 % of the stated composition.
TEST(Quantification, StandardlessAtTheDefaultsOnSpectraHeldOut) {
  const struct {
    const char *file;
    std::vector<SampleElement> stated; // normalised below
  } cases[] = {
      {"sem-K412-20kV.msa",
       {{8, 42.758}, {12, 11.6567}, {13, 4.9061}, {14, 21.1982}, {20, 10.899}, {26, 7.7742}}},
      // NaAlSi3O8
      {"sem-albite-20kV.spx", {{11, 22.990}, {13, 26.982}, {14, 3 * 28.086}, {8, 8 * 15.999}}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.file);
    QuantSettings settings;
    settings.elements = zOf(c.stated);
    settings.standardless = true;
    EXPECT_DOUBLE_EQ(settings.incompleteLayerUm, kSddIncompleteCalibrationUm);
    const auto q = quantify(readFixture(c.file), {}, settings);
    ASSERT_TRUE(q) << q.error();
    double sum = 0.0;
    for (const SampleElement &e : c.stated)
      sum += e.massFraction;
    for (const QuantifiedElement &e : q->elements) {
      const double expected = certified(c.stated, e.z) / sum;
      if (expected > 0.10) {
        EXPECT_NEAR(e.massFraction / expected, 1.0, 0.10) << e.symbol;
      }
    }
  }
}

// Each spectrum wears the coat its file states (##CONDCOATING), a given coat
// all alike; a coat on the standard alone is no longer cancelled: K412's
// file states none, so against the standards' own 10 nm its O reads lower
// than with one coat given for all.
TEST(Quantification, EachSpectrumWearsItsOwnStatedCoat) {
  const MeasuredSpectrum glass = readFixture("sem-K412-20kV.msa");
  const std::vector<QuantStandard> standards = fiveStandards();
  const Coat given{"C", {{6, 1.0}}, 1.9, 20.0};
  const struct {
    const char *what;
    std::optional<Coat> coat;
    double unknownNm, coatedNm, ironNm; // -1: none; coated: the four non-metals
  } cases[] = {{"from the files", std::nullopt, -1.0, 10.0, -1.0},
               {"given", given, 20.0, 20.0, 20.0}};
  std::vector<double> oxygen;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    QuantSettings settings;
    settings.elements = {8, 12, 13, 14, 20, 26};
    settings.coat = c.coat;
    const auto q = quantify(glass, standards, settings);
    ASSERT_TRUE(q) << q.error();
    const auto nm = [](const std::optional<Coat> &coat) { return coat ? coat->thicknessNm : -1.0; };
    EXPECT_EQ(nm(q->unknownCoat), c.unknownNm);
    ASSERT_EQ(q->standardCoats.size(), standards.size());
    for (const auto &[name, coat] : q->standardCoats)
      EXPECT_EQ(nm(coat), name.find("-Fe-") != std::string::npos ? c.ironNm : c.coatedNm) << name;
    oxygen.push_back(find(*q, 8)->massFraction);
  }
  // Beer–Lambert through 10 nm of C at O Kα and 35°: a few per cent.
  EXPECT_LT(oxygen[0], oxygen[1] * 0.99);
  EXPECT_GT(oxygen[0], oxygen[1] * 0.9);
}

// Doses are live time × probe current; a file without a current is named,
// the currents then taken as equal or in the ratio given.
TEST(Quantification, DosesFromLiveTimeAndCurrentOrAsSaid) {
  const QuantStandard silica = standardOf("sem-SiO2-std-20kV.msa");
  MeasuredSpectrum unknown = silica.spectrum;
  unknown.fileName = "unknown.msa";
  std::erase_if(unknown.keys, [](const SpectrumKey &k) { return k.name == "PROBECUR"; });
  QuantSettings settings;
  settings.elements = {8, 14};
  const auto equal = quantify(unknown, {silica}, settings);
  ASSERT_TRUE(equal) << equal.error();
  EXPECT_EQ(equal->doseUnit, "s");
  EXPECT_NE(std::find(equal->notes.begin(), equal->notes.end(),
                      "no probe current in unknown.msa: doses are live times, the currents "
                      "taken as equal"),
            equal->notes.end());
  settings.currentRatio = 2.0; // the unknown's current twice the standard's: half the k
  const auto doubled = quantify(unknown, {silica}, settings);
  ASSERT_TRUE(doubled) << doubled.error();
  EXPECT_NEAR(find(*doubled, 14)->k, 0.5 * find(*equal, 14)->k, 1e-12);
  // With both currents stated the live times and currents make the doses.
  settings.currentRatio.reset();
  MeasuredSpectrum longer = silica.spectrum;
  *longer.liveTimeS *= 2.0;
  const auto stated = quantify(longer, {silica}, settings);
  ASSERT_TRUE(stated) << stated.error();
  EXPECT_EQ(stated->doseUnit, "nA s");
  EXPECT_NEAR(find(*stated, 14)->k, 0.5, 1e-9);
}

// The blank of Fe is the median of what the standards without Fe show for
// it, each quantified on its own; one standard alone gives none; and a
// standard against itself still gives k = 1.
TEST(Quantification, BlanksAreWhatStandardsWithoutTheElementShow) {
  const std::vector<QuantStandard> standards = fiveStandards();
  std::vector<double> shown;
  for (const QuantStandard &s : standards) {
    if (certified(s.composition, 26) > 0.0)
      continue;
    QuantSettings own;
    own.elements = zOf(s.composition);
    own.elements.push_back(26);
    const auto q = quantify(s.spectrum, standards, own);
    ASSERT_TRUE(q) << q.error();
    shown.push_back(find(*q, 26)->k);
  }
  ASSERT_EQ(shown.size(), 4u);
  std::sort(shown.begin(), shown.end());
  const double median = 0.5 * (shown[1] + shown[2]);
  EXPECT_GT(median, 0.0);

  QuantSettings settings;
  settings.elements = {8, 12, 13, 14, 20, 26};
  settings.blanks = true;
  const auto glass = quantify(readFixture("sem-K412-20kV.msa"), standards, settings);
  ASSERT_TRUE(glass) << glass.error();
  // Within 3 %: each standard quantified on its own measures its own FWHM,
  // the blank pass takes the unknown's (filter and regions a channel apart).
  EXPECT_NEAR(find(*glass, 26)->blankK, median, 0.03 * median);
  // O: only the Fe standard lacks it (CaF2's F K lies in O's region unfitted).
  EXPECT_EQ(find(*glass, 8)->blankK, 0.0);
  bool said = false;
  for (const std::string &n : find(*glass, 8)->notes)
    said |= n.rfind("no blank: sem-Fe-std-20kV.msa alone lacks O", 0) == 0;
  EXPECT_TRUE(said);

  const QuantStandard &silica = standards.back();
  settings.elements = {8, 14};
  const auto self = quantify(silica.spectrum, standards, settings);
  ASSERT_TRUE(self) << self.error();
  EXPECT_GT(find(*self, 14)->blankK, 0.0);
  EXPECT_NEAR(find(*self, 14)->k, 1.0, 1e-12);
}

// Channels with no counts take their variance from the background model,
// and counts read as 0 from negative values are noted.
TEST(Quantification, EmptyAndNegativeChannelsAreWeightedByTheModel) {
  const QuantStandard silica = standardOf("sem-SiO2-std-20kV.msa");
  MeasuredSpectrum holed = silica.spectrum;
  for (std::size_t i = 1000; i < 1010; ++i)
    holed.counts[i] = 0.0;
  holed.warnings.push_back(
      "3 channels held small negative counts (lowest -2, channel 1000), read as 0");
  QuantSettings settings;
  settings.elements = {8, 14};
  const auto q = quantify(holed, {silica}, settings);
  ASSERT_TRUE(q) << q.error();
  bool noted = false;
  for (const std::string &n : q->notes)
    noted |= n.find("weighted by the background model") != std::string::npos;
  EXPECT_TRUE(noted);
  EXPECT_NEAR(find(*q, 14)->k, 1.0, 1e-3);
}

// The total row counts the iterations in English number: one iteration.
TEST(QuantTables, TheTotalRowSaysHowManyIterations) {
  const struct {
    int iterations;
    const char *said;
  } cases[] = {{1, "analytical total; 1 iteration"}, {8, "analytical total; 8 iterations"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.iterations);
    Quantification q;
    q.converged = true;
    q.iterations = c.iterations;
    const auto rows = quantRows(q);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.back().back(), c.said);
  }
}
