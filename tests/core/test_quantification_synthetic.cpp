// The quantification against spectra the program's own model draws: K412
// and the five standards at their files' conditions (E0, take-off angle,
// window, channels, live time × current), each coated with 10 nm C, drawn
// with their continuum, escapes and the SDD's incomplete-charge layer.
// Quantified with the correction under the table the model draws with,
// whatever the result differs from the composition drawn is the method's
// own error (the fit, the references, the background's removal, the
// overlaps), not the physics'.
#include "core/analysis/model_overlay.h"
#include "core/analysis/quantification.h"
#include "core/physics/coat.h"
#include "core/physics/detector_efficiency.h"
#include "core/physics/simulated_spectrum.h"
#include "core/spectrum/spectrum_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace brindavel;

const std::string kSpectra = BRINDAVEL_SPECTRA;

// A detector's solid angle on an SEM (the standardless scale of K412 is
// some 28 msr): the counts, and so the σ, of the files' order.
constexpr double kSolidAngleSr = 0.028;
constexpr double kFwhmMnEv = 130.0;
constexpr double kElementaryChargeC = 1.602176634e-19;

struct Drawn {
  MeasuredSpectrum spectrum;
  std::vector<SampleElement> composition;
};

// The file's conditions with the model's counts in place of its own: the
// mean counts, or one Poisson draw of them.
Drawn drawLike(const std::string &name, const Coat &coat, std::mt19937 *random) {
  auto read = readSpectrumFile(kSpectra + "/" + name);
  EXPECT_TRUE(read) << name;
  if (!read)
    return {};
  Drawn out;
  out.spectrum = std::move(*read);
  out.spectrum.fileName = name;
  out.spectrum.fwhmMnKaEv = kFwhmMnEv;
  const auto composition = statedComposition(out.spectrum);
  EXPECT_TRUE(composition) << name;
  if (!composition)
    return {};
  out.composition = *composition;

  SimulationRequest request;
  for (const SampleElement &e : out.composition) {
    request.z.push_back(e.z);
    request.model.weights.push_back(e.massFraction);
  }
  request.model.excitation.source = ExcitationSource::Electron;
  request.model.excitation.energyKeV = *out.spectrum.beamKv;
  request.model.excitation.takeoffDeg = *out.spectrum.takeOffAngleDeg;
  request.model.coat = coat;
  request.detector.fwhmMnEv = kFwhmMnEv;
  request.detector.tails.incompleteLayerUm = kSddIncompleteCalibrationUm;
  const auto defaults = defaultModelLayers(ExcitationSource::Electron);
  EXPECT_TRUE(defaults);
  if (!defaults)
    return {};
  const auto stated = layersFromSpectrum(out.spectrum, DetectorMaterial::Si, *defaults);
  request.detector.layers = stated ? *stated : *defaults;
  request.options.escapes = true;
  request.options.continuum = true;
  std::size_t first = 0;
  while (out.spectrum.energyKeV(first) <= 0.05)
    ++first;
  request.options.grid.fromKeV = out.spectrum.energyKeV(first);
  request.options.grid.toKeV = out.spectrum.energyKeV(out.spectrum.channelCount() - 1);
  request.options.grid.stepKeV = out.spectrum.gainKeV;
  const auto simulated = simulateSpectrum(request);
  EXPECT_TRUE(simulated) << name;
  if (!simulated)
    return {};

  double current = 0.0;
  for (const SpectrumKey &key : out.spectrum.keys)
    if (key.name == "PROBECUR")
      current = std::stod(key.value);
  EXPECT_GT(current, 0.0) << name;
  const double electrons = *out.spectrum.liveTimeS * current * 1e-9 / kElementaryChargeC;
  std::fill(out.spectrum.counts.begin(), out.spectrum.counts.end(), 0.0);
  for (std::size_t i = 0; i < simulated->channels() && first + i < out.spectrum.channelCount();
       ++i) {
    const double mean = simulated->total[i] * out.spectrum.gainKeV * electrons * kSolidAngleSr;
    out.spectrum.counts[first + i] =
        random && mean > 0.0 ? double(std::poisson_distribution<long>(mean)(*random)) : mean;
  }
  return out;
}

struct Session {
  Drawn unknown;
  std::vector<QuantStandard> standards;
};

Session drawSession(const Coat &coat, std::mt19937 *random) {
  Session s;
  s.unknown = drawLike("sem-K412-20kV.msa", coat, random);
  for (const char *n : {"Al2O3", "CaF2", "Fe", "MgO", "SiO2"}) {
    const std::string name = std::string("sem-") + n + "-std-20kV.msa";
    Drawn d = drawLike(name, coat, random);
    QuantStandard q;
    q.spectrum = std::move(d.spectrum);
    q.composition = std::move(d.composition);
    q.name = name;
    s.standards.push_back(std::move(q));
  }
  return s;
}

QuantSettings settingsFor(const Session &s, const Coat &coat) {
  QuantSettings settings;
  for (const SampleElement &e : s.unknown.composition)
    settings.elements.push_back(e.z);
  settings.coat = coat;
  // The table the model draws with (ElectronExcitation's default).
  settings.attenuation = AttenuationTable::Library;
  return settings;
}

double drawnFraction(const Drawn &d, int z) {
  for (const SampleElement &e : d.composition)
    if (e.z == z)
      return e.massFraction;
  return 0.0;
}

} // namespace

// The mean counts: every element within three of its counting σ (at the
// files' doses) of what was drawn, and within 1 % relative, so that the
// method's own bias stays well below the ±3 % asked of a measurement.
TEST(QuantificationSynthetic, TheModelsOwnK412AgainstTheModelsOwnStandards) {
  const Coat coat = *parseCoat("C:10");
  const Session s = drawSession(coat, nullptr);
  ASSERT_FALSE(s.unknown.composition.empty());
  const auto q = quantify(s.unknown.spectrum, s.standards, settingsFor(s, coat));
  ASSERT_TRUE(q) << q.error();
  ASSERT_EQ(q->elements.size(), s.unknown.composition.size());
  for (const QuantifiedElement &e : q->elements) {
    const double truth = drawnFraction(s.unknown, e.z);
    std::printf("%s: drawn %.4f, found %.4f (%+.2f %%, %.1f σ)\n", e.symbol.c_str(), truth * 100,
                e.massFraction * 100, (e.massFraction / truth - 1) * 100,
                (e.massFraction - truth) / e.massSigma);
    EXPECT_LT(std::abs(e.massFraction - truth), 3.0 * e.massSigma) << e.symbol;
    EXPECT_LT(std::abs(e.massFraction / truth - 1.0), 0.01) << e.symbol;
  }
}

// Poisson draws of every spectrum, unknown and standards: counting noise
// adds no bias of its own (SNIP's background under noise, the filter's
// weights from the noisy counts, the non-negative fit): the mean over the
// draws stays within 3 σ/√n of the mean counts' result.
TEST(QuantificationSynthetic, PoissonDrawsAddNoBiasOfTheirOwn) {
  const Coat coat = *parseCoat("C:10");
  const Session mean = drawSession(coat, nullptr);
  const auto exact = quantify(mean.unknown.spectrum, mean.standards, settingsFor(mean, coat));
  ASSERT_TRUE(exact) << exact.error();
  constexpr int kDraws = 5;
  std::mt19937 random(412);
  std::vector<double> sum(exact->elements.size(), 0.0);
  for (int d = 0; d < kDraws; ++d) {
    const Session s = drawSession(coat, &random);
    const auto q = quantify(s.unknown.spectrum, s.standards, settingsFor(s, coat));
    ASSERT_TRUE(q) << q.error();
    ASSERT_EQ(q->elements.size(), sum.size());
    for (std::size_t i = 0; i < sum.size(); ++i)
      sum[i] += q->elements[i].massFraction;
  }
  for (std::size_t i = 0; i < sum.size(); ++i) {
    const QuantifiedElement &e = exact->elements[i];
    const double drawn = sum[i] / kDraws;
    std::printf("%s: mean counts %.4f, mean of %d draws %.4f (%.1f σ/√n)\n", e.symbol.c_str(),
                e.massFraction * 100, kDraws, drawn * 100,
                (drawn - e.massFraction) / (e.massSigma / std::sqrt(double(kDraws))));
    EXPECT_LT(std::abs(drawn - e.massFraction), 3.0 * e.massSigma / std::sqrt(double(kDraws)))
        << e.symbol;
  }
}

// Fe L beside O Kα, from the pure-Fe standard, has pure Fe's ratio of L2
// to L3 lines (its L3 edge absorbs Fe Lβ); the glass's Fe L has another.
// The model's lines per initial level follow it: the fit of the O K and
// Fe L group gains far more than its two added parameters explain (Δχ² for
// two degrees of freedom passes 13.8 once in a thousand by chance).
TEST(QuantificationSynthetic, AnOverlapsLevelsFollowTheUnknownsMatrix) {
  const Coat coat = *parseCoat("C:10");
  const Session s = drawSession(coat, nullptr);
  const auto oxygenGroup = [](const Quantification &q) -> const FitGroup * {
    for (const FitGroup &g : q.groups)
      if (!g.families.empty() && g.families.front() == "O K")
        return &g;
    return nullptr;
  };
  QuantSettings settings = settingsFor(s, coat);
  settings.overlapsByLevel = false;
  const auto standard = quantify(s.unknown.spectrum, s.standards, settings);
  settings.overlapsByLevel = true;
  const auto levels = quantify(s.unknown.spectrum, s.standards, settings);
  ASSERT_TRUE(standard && levels);
  const FitGroup *before = oxygenGroup(*standard);
  const FitGroup *after = oxygenGroup(*levels);
  ASSERT_TRUE(before && after);
  EXPECT_EQ(before->families, (std::vector<std::string>{"O K", "Fe L"}));
  EXPECT_EQ(after->families, (std::vector<std::string>{"O K", "Fe L1", "Fe L2", "Fe L3"}));
  std::printf("O K + Fe L: χ² %.1f over %d with the standard's Fe L, %.1f over %d per level\n",
              before->chi2, before->dof, after->chi2, after->dof);
  EXPECT_GT(before->chi2 - after->chi2, 13.8);
  // O moves by less than its counting σ: the overlap's shape is not what
  // puts O off.
  const auto oxygen = [](const Quantification &q) -> const QuantifiedElement * {
    for (const QuantifiedElement &e : q.elements)
      if (e.z == 8)
        return &e;
    return nullptr;
  };
  ASSERT_TRUE(oxygen(*standard) && oxygen(*levels));
  EXPECT_LT(std::abs(oxygen(*levels)->massFraction - oxygen(*standard)->massFraction),
            oxygen(*levels)->massSigma);
}
