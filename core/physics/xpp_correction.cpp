#include "core/physics/xpp_correction.h"

#include "core/physics/ionisation_bote_salvat2009.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace brindavel {

namespace {

std::vector<SampleElement> normalised(std::vector<SampleElement> sample) {
  double total = 0.0;
  for (const SampleElement &e : sample)
    total += std::max(e.massFraction, 0.0);
  for (SampleElement &e : sample)
    e.massFraction = total > 0.0 ? std::max(e.massFraction, 0.0) / total : 0.0;
  return sample;
}

std::size_t indexOf(std::span<const SampleElement> sample, int z) {
  for (std::size_t i = 0; i < sample.size(); ++i)
    if (sample[i].z == z)
      return i;
  return sample.size();
}

} // namespace

double coatTransmission(const Coat *coat, double energyKeV, double takeoffDeg) {
  return coat ? coatTransmission(*coat, energyKeV, takeoffDeg) : 1.0;
}

std::vector<FamilyLine> familyLines(int z, LineFamily family, double e0KeV) {
  std::vector<FamilyLine> out;
  const auto lines = libraryLines(z);
  if (!lines)
    return out;
  for (const CatalogLine &line : (*lines)->lines) {
    if (line.family != family || !(line.energyKeV > 0.0))
      continue;
    const auto edge = ionisationEdgeKeV(z, line.initialShell);
    if (!edge || !(*edge < e0KeV))
      continue;
    out.push_back({line.initialShell, line.finalShell, line.secondFinalShell, line.energyKeV});
  }
  return out;
}

namespace {

std::vector<double> linePhotons(const ElectronExcitation &excitation, std::size_t element,
                                std::span<const FamilyLine> lines) {
  std::vector<double> photons(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const FamilyLine &line = lines[i];
    photons[i] =
        excitation.lineIntensity(element, line.initialShell, line.finalShell, line.energyKeV);
    if (line.secondFinalShell >= 0)
      photons[i] += excitation.lineIntensity(element, line.initialShell, line.secondFinalShell,
                                             line.energyKeV);
  }
  return photons;
}

} // namespace

ShellRatios fluorescenceRatios(const ElectronExcitation &excitation, std::size_t element,
                               std::span<const FamilyLine> lines,
                               const ReedFluorescence &fluorescence) {
  const std::vector<double> photons = linePhotons(excitation, element, lines);
  std::array<std::optional<std::size_t>, 9> strongest{};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    auto &best = strongest[std::size_t(lines[i].initialShell)];
    if (!best || photons[i] > photons[*best])
      best = i;
  }
  ShellRatios ratio{};
  for (std::size_t shell = 0; shell < strongest.size(); ++shell)
    if (strongest[shell])
      ratio[shell] = fluorescence.ratio(element, int(shell), lines[*strongest[shell]].energyKeV);
  return ratio;
}

double familyEmission(const ElectronExcitation &excitation, std::size_t element,
                      std::span<const FamilyLine> lines, const Coat *coat,
                      const ShellRatios *ratios, double *shareOut) {
  const double takeoffDeg = std::asin(1.0 / excitation.cosecTakeoff()) * 180.0 / std::numbers::pi;
  const std::vector<double> photons = linePhotons(excitation, element, lines);
  double sum = 0.0, primary = 0.0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const double out = photons[i] * coatTransmission(coat, lines[i].energyKeV, takeoffDeg);
    primary += out;
    sum += out * (1.0 + (ratios ? (*ratios)[std::size_t(lines[i].initialShell)] : 0.0));
  }
  if (shareOut)
    *shareOut = primary > 0.0 ? sum / primary - 1.0 : 0.0;
  return sum;
}

expected<CorrectionResult, std::string> correctXpp(const CorrectionQuery &query) {
  const Coat *coat = query.coat ? &*query.coat : nullptr;
  const std::size_t n = query.measured.size();
  std::vector<std::vector<FamilyLine>> lines(n);
  CorrectionResult out;
  out.standardEmission.resize(n);
  out.factor.assign(n, 1.0);
  out.unknownFluorescence.assign(n, 0.0);
  out.standardFluorescence.assign(n, 0.0);
  for (std::size_t i = 0; i < n; ++i) {
    const MeasuredFamily &m = query.measured[i];
    lines[i] = familyLines(m.z, m.family, query.e0KeV);
    const std::string name =
        std::string(elementSymbol(m.z)) + " " + std::string(familyName(m.family));
    if (lines[i].empty())
      return unexpected(name + " has no line excited at " + fixedText(query.e0KeV, 1) + " keV");
    const std::size_t at = indexOf(m.standard, m.z);
    if (at == m.standard.size() || !(m.standard[at].massFraction > 0.0))
      return unexpected("the standard for " + name + " holds no " +
                        std::string(elementSymbol(m.z)));
    const auto standard = ElectronExcitation::make(normalised(m.standard), query.e0KeV,
                                                   query.takeoffDeg, query.attenuation);
    if (!standard)
      return unexpected("the standard for " + name + " cannot be modelled (no atomic weight)");
    std::optional<ShellRatios> ratios;
    if (query.fluorescence)
      ratios = fluorescenceRatios(*standard, at, lines[i], ReedFluorescence(*standard));
    out.standardEmission[i] =
        familyEmission(*standard, at, lines[i], m.standardCoat ? &*m.standardCoat : nullptr,
                       ratios ? &*ratios : nullptr, &out.standardFluorescence[i]);
    if (!(out.standardEmission[i] > 0.0))
      return unexpected(name + ": the model gives the standard no emission");
  }

  // First guess: the standard's fraction times k.
  std::vector<SampleElement> c;
  for (const MeasuredFamily &m : query.measured)
    c.push_back({m.z, m.k * m.standard[indexOf(m.standard, m.z)].massFraction});
  const auto finish = [&](std::vector<SampleElement> &sample) {
    if (query.complete)
      query.complete(sample);
    if (query.normalise)
      sample = normalised(std::move(sample));
  };
  finish(c);
  std::vector<ShellRatios> unknownRatios(n);
  std::vector<SampleElement> fluorescenceAt; // the composition they were computed at
  for (out.iterations = 1; out.iterations <= query.maxIterations; ++out.iterations) {
    const auto unknown =
        ElectronExcitation::make(normalised(c), query.e0KeV, query.takeoffDeg, query.attenuation);
    if (!unknown)
      return unexpected(std::string("the unknown's composition cannot be modelled"));
    std::vector<SampleElement> next = c;
    if (query.fluorescence) {
      double moved = fluorescenceAt.empty() ? 1.0 : 0.0;
      for (std::size_t i = 0; i < fluorescenceAt.size() && i < c.size(); ++i)
        moved = std::max(moved, std::abs(c[i].massFraction - fluorescenceAt[i].massFraction));
      // While the steps are large the composition will move on anyway:
      // recomputed once it has moved by more than the last step, or the
      // tolerance of fluorescence, whichever is larger.
      if (moved > std::max(query.refluorescence, 2.0 * out.lastChange)) {
        const ReedFluorescence reed(*unknown);
        for (std::size_t i = 0; i < n; ++i)
          unknownRatios[i] = fluorescenceRatios(*unknown, i, lines[i], reed);
        fluorescenceAt = c;
      }
    }
    for (std::size_t i = 0; i < n; ++i) {
      const MeasuredFamily &m = query.measured[i];
      const double phi = familyEmission(*unknown, i, lines[i], coat,
                                        query.fluorescence ? &unknownRatios[i] : nullptr,
                                        &out.unknownFluorescence[i]);
      out.factor[i] = phi > 0.0 ? out.standardEmission[i] / phi : 1.0;
      next[i].massFraction =
          m.k * m.standard[indexOf(m.standard, m.z)].massFraction * out.factor[i];
    }
    finish(next);
    out.lastChange = 0.0;
    for (std::size_t i = 0; i < next.size(); ++i)
      out.lastChange = std::max(out.lastChange, std::abs(next[i].massFraction -
                                                         (i < c.size() ? c[i].massFraction : 0.0)));
    c = std::move(next);
    if (out.lastChange < query.tolerance) {
      out.converged = true;
      break;
    }
  }
  out.iterations = std::min(out.iterations, query.maxIterations);
  out.composition = std::move(c);
  return out;
}

} // namespace brindavel
