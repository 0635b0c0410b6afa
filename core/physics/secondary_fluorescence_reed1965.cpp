#include "core/physics/secondary_fluorescence_reed1965.h"

#include "core/physics/continuum_castellano2004.h"
#include "core/physics/ionisation_bote_salvat2009.h"
#include "core/physics/line_catalog.h"
#include "core/physics/xraylib_data.h"

#include <cmath>
#include <numbers>

namespace brindavel {

namespace {

constexpr int kLastShell = xraylib::kShellL3;
// Exciting lines of at least this per cent of their family's reference line.
constexpr double kExciterRelative = 1.0;
// Continuum bands between A's edge and E0.
constexpr int kContinuumBands = 64;

bool isL(int shell) { return shell >= xraylib::kShellL1 && shell <= xraylib::kShellL3; }

// Reed's P: the K-shell form of his generation ratio corrected for L shells.
double familyFactor(int shellA, int shellB) {
  if (isL(shellA) == isL(shellB))
    return 1.0;
  return isL(shellB) ? 1.0 / 0.24 : 0.24;
}

double lenardCoefficient(double e0KeV, double edgeKeV) {
  return 4.5e5 / (std::pow(e0KeV, 1.65) - std::pow(edgeKeV, 1.65));
}

double bracket(double u, double v) {
  const auto term = [](double x) { return x > 1e-9 ? std::log1p(x) / x : 1.0; };
  return term(u) + term(v);
}

} // namespace

double shellAbsorptionShare(int z, int shell, double energyKeV) {
  if (shell < 0 || shell > kLastShell)
    return 0.0;
  const auto edge = xraylib::edgeEnergyKeV(z, shell);
  const auto jump = xraylib::jumpRatio(z, shell);
  if (!edge || !jump || !(energyKeV > *edge) || !(*jump > 1.0))
    return 0.0;
  double share = (*jump - 1.0) / *jump;
  for (int above = 0; above < shell; ++above) {
    const auto e = xraylib::edgeEnergyKeV(z, above);
    const auto r = xraylib::jumpRatio(z, above);
    if (e && r && energyKeV > *e && *r > 1.0)
      share /= *r;
  }
  return share;
}

ReedFluorescence::ReedFluorescence(const ElectronExcitation &excitation, bool continuum)
    : m_excitation(excitation), m_continuum(continuum) {
  const auto sample = excitation.sample();
  for (std::size_t b = 0; b < sample.size(); ++b) {
    const auto lines = libraryLines(sample[b].z);
    if (!lines || !(sample[b].massFraction > 0.0))
      continue;
    for (const CatalogLine &line : (*lines)->lines) {
      if (line.initialShell > kLastShell || !line.relative || *line.relative < kExciterRelative)
        continue;
      const int z = sample[b].z;
      const auto edge = xraylib::edgeEnergyKeV(z, line.initialShell);
      const auto omega = xraylib::fluorescenceYield(z, line.initialShell);
      const auto mu = excitation.sampleAttenuation(line.energyKeV);
      if (!edge || !omega || !mu || !(excitation.e0KeV() > *edge))
        continue;
      double rate = 0.0;
      for (int final : {line.finalShell, line.secondFinalShell})
        if (final >= 0)
          rate += xraylib::radiativeRate(z, line.initialShell, final).value_or(0.0);
      if (rate > 0.0)
        m_exciters.push_back({b, line.initialShell, line.energyKeV, *omega * rate, *edge, *mu});
    }
  }
}

double ReedFluorescence::characteristicRatio(std::size_t element, int shell, double lineKeV) const {
  const auto sample = m_excitation.sample();
  if (element >= sample.size() || shell < 0 || shell > kLastShell)
    return 0.0;
  const int zA = sample[element].z;
  const double e0 = m_excitation.e0KeV();
  const auto edgeA = xraylib::edgeEnergyKeV(zA, shell);
  const auto weightA = xraylib::atomicWeight(zA);
  const auto muLine = m_excitation.sampleAttenuation(lineKeV);
  if (!edgeA || !weightA || !muLine || !(e0 > *edgeA))
    return 0.0;
  const double uA = e0 / *edgeA;
  const double sigma = lenardCoefficient(e0, *edgeA);
  double ratio = 0.0;
  for (const Exciter &b : m_exciters) {
    // An element's own K lines fluoresce its L shells; a shell never itself.
    if ((b.element == element && b.shell == shell) || !(b.energyKeV > *edgeA))
      continue;
    const double share = shellAbsorptionShare(zA, shell, b.energyKeV);
    const auto weightB = xraylib::atomicWeight(sample[b.element].z);
    const auto muA = m_excitation.elementAttenuation(zA, b.energyKeV);
    if (!(share > 0.0) || !weightB || !muA)
      continue;
    const double generation = std::pow((e0 / b.edgeKeV - 1.0) / (uA - 1.0), 1.67);
    const double u = *muLine * m_excitation.cosecTakeoff() / b.muSample;
    ratio += 0.5 * familyFactor(shell, b.shell) * sample[b.element].massFraction * share *
             b.photonsPerVacancy * (*weightA / *weightB) * generation * (*muA / b.muSample) *
             bracket(u, sigma / b.muSample);
  }
  return ratio;
}

const std::vector<ReedFluorescence::ContinuumBand> &
ReedFluorescence::continuumBands(std::size_t element, int shell) const {
  const auto sample = m_excitation.sample();
  if (m_bands.size() != sample.size())
    m_bands.assign(sample.size(), {});
  ShellBands &kept = m_bands[element][std::size_t(shell)];
  if (kept.done)
    return kept.bands;
  kept.done = true;
  const int z = sample[element].z;
  const double e0 = m_excitation.e0KeV();
  const auto edge = xraylib::edgeEnergyKeV(z, shell);
  if (!edge || !(e0 > *edge))
    return kept.bands;
  double zBar = 0.0;
  for (const SampleElement &each : sample)
    zBar += each.massFraction * each.z;
  const double width = (e0 - *edge) / kContinuumBands;
  for (int band = 0; band < kContinuumBands; ++band) {
    const double e = *edge + (band + 0.5) * width;
    const auto mu = m_excitation.sampleAttenuation(e);
    const auto tau = m_excitation.elementPhotoelectric(z, e);
    if (!mu || !tau)
      continue;
    const double photons = 4.0 * std::numbers::pi * castellanoContinuum(zBar, e, e0) * width;
    kept.bands.push_back({photons * *tau * shellAbsorptionShare(z, shell, e) / *mu * 0.5, *mu});
  }
  return kept.bands;
}

double ReedFluorescence::continuumRatio(std::size_t element, int shell, double lineKeV) const {
  const auto sample = m_excitation.sample();
  if (!m_continuum || element >= sample.size() || shell < 0 || shell > kLastShell)
    return 0.0;
  const int z = sample[element].z;
  const double e0 = m_excitation.e0KeV();
  const auto edge = xraylib::edgeEnergyKeV(z, shell);
  const auto muLine = m_excitation.sampleAttenuation(lineKeV);
  const double vacancies = m_excitation.vacancies(element)[std::size_t(shell)];
  if (!edge || !muLine || !(e0 > *edge) || !(vacancies > 0.0))
    return 0.0;
  const double sigma = lenardCoefficient(e0, *edge);
  double absorbed = 0.0;
  for (const ContinuumBand &band : continuumBands(element, shell)) {
    const double u = *muLine * m_excitation.cosecTakeoff() / band.mu;
    absorbed += band.weight * bracket(u, sigma / band.mu);
  }
  return absorbed / vacancies;
}

std::vector<LineFluorescence> reedFluorescence(std::span<const SampleElement> sample, double e0KeV,
                                               double takeoffDeg) {
  std::vector<LineFluorescence> out;
  const auto excitation =
      ElectronExcitation::make({sample.begin(), sample.end()}, e0KeV, takeoffDeg);
  if (!excitation)
    return out;
  const ReedFluorescence reed(*excitation);
  for (std::size_t i = 0; i < sample.size(); ++i) {
    const auto lines = libraryLines(sample[i].z);
    if (!lines)
      continue;
    for (const CatalogLine &line : (*lines)->lines) {
      if (line.initialShell > kLastShell || !line.relative || *line.relative < kExciterRelative)
        continue;
      const double characteristic = reed.characteristicRatio(i, line.initialShell, line.energyKeV);
      const double continuum = reed.continuumRatio(i, line.initialShell, line.energyKeV);
      out.push_back({sample[i].z,
                     std::string(elementSymbol(sample[i].z)) + " " + std::string(line.name()),
                     line.energyKeV, characteristic, continuum});
    }
  }
  return out;
}

} // namespace brindavel
