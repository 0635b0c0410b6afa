#include "core/physics/electron_excitation.h"

#include "core/physics/ionisation_bote_salvat2009.h"
#include "core/physics/mixture_rule.h"
#include "core/physics/xraylib_data.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

namespace brindavel {

namespace {

constexpr double kAvogadro = 6.02214076e23;
constexpr int kShells = 9;

// 16-point Gauss–Legendre nodes and weights on [−1, 1] (Abramowitz and
// Stegun, Table 25.4): σ/(dE/dρs) is smooth in ln E between edge and E0.
constexpr double kNodes[8] = {0.0950125098376374, 0.2816035507792589, 0.4580167776572274,
                              0.6178762444026438, 0.7554044083550030, 0.8656312023878318,
                              0.9445750230732326, 0.9894009349916499};
constexpr double kWeights[8] = {0.1894506104550685, 0.1826034150449236, 0.1691565193950025,
                                0.1495959888165767, 0.1246289712555339, 0.0951585116824928,
                                0.0622535239386479, 0.0271524594117541};

} // namespace

double shellIonisations(const XppMatrix &matrix, int z, int shell, double e0KeV) {
  const auto edge = ionisationEdgeKeV(z, shell);
  const auto weight = xraylib::atomicWeight(z);
  if (!edge || !weight || !(e0KeV > *edge))
    return 0.0;
  const double lo = std::log(*edge), hi = std::log(e0KeV);
  const double mid = 0.5 * (lo + hi), half = 0.5 * (hi - lo);
  double integral = 0.0;
  for (int i = 0; i < 8; ++i)
    for (double sign : {-1.0, 1.0}) {
      const double energy = std::exp(mid + sign * half * kNodes[i]);
      const double sigma = ionisationCrossSectionCm2(z, shell, energy).value_or(0.0);
      integral += kWeights[i] * sigma * energy / stoppingPowerKeVCm2PerG(matrix, energy);
    }
  integral *= half;
  return kAvogadro / *weight * backscatterFactor(matrix, e0KeV / *edge) * integral;
}

double surfaceFilmIonisations(const XppMatrix &substrate, int z, int shell, double e0KeV,
                              double massThicknessGPerCm2) {
  const auto edge = ionisationEdgeKeV(z, shell);
  const auto weight = xraylib::atomicWeight(z);
  if (!edge || !weight || !(e0KeV > *edge))
    return 0.0;
  const auto distribution = xppDistribution(substrate, *edge, e0KeV, xppExponent(z, shell));
  const double sigma = ionisationCrossSectionCm2(z, shell, e0KeV).value_or(0.0);
  if (!distribution)
    return 0.0;
  return kAvogadro / *weight * sigma * massThicknessGPerCm2 * distribution->phi0;
}

void applyCosterKronig(int z, std::array<double, 9> &vacancies) {
  // L1 → L2 → L3 and M1 → … → M5: each subshell passes its share on to
  // every later one of its shell, the later ones first holding what they got.
  for (const auto &[first, last] : {std::pair{1, 3}, std::pair{4, 8}})
    for (int from = first; from < last; ++from)
      for (int to = from + 1; to <= last; ++to)
        vacancies[std::size_t(to)] +=
            xraylib::costerKronig(z, from, to).value_or(0.0) * vacancies[std::size_t(from)];
}

std::optional<ElectronExcitation> ElectronExcitation::make(std::vector<SampleElement> sample,
                                                           double e0KeV, double takeoffDeg,
                                                           AttenuationTable attenuation) {
  if (sample.empty() || !(e0KeV > 0.0) || !(takeoffDeg > 0.0 && takeoffDeg <= 90.0))
    return std::nullopt;
  const auto matrix = xppMatrix(sample);
  if (!matrix)
    return std::nullopt;
  ElectronExcitation excitation;
  excitation.m_matrix = *matrix;
  excitation.m_e0KeV = e0KeV;
  excitation.m_cosecTakeoff = 1.0 / std::sin(takeoffDeg * std::numbers::pi / 180.0);
  excitation.m_attenuation = attenuation;
  excitation.m_vacancies.resize(sample.size());
  excitation.m_sample = std::move(sample);
  return excitation;
}

std::array<double, 9> ElectronExcitation::vacancies(std::size_t element) const {
  if (element >= m_sample.size())
    return {};
  auto &cached = m_vacancies[element];
  if (cached)
    return *cached;
  const int z = m_sample[element].z;
  std::array<double, kShells> n{};
  for (int shell = 0; shell < kShells; ++shell)
    n[shell] = shellIonisations(m_matrix, z, shell, m_e0KeV);
  applyCosterKronig(z, n);
  cached = n;
  return n;
}

double ElectronExcitation::emittedShare(double edgeKeV, double exponentM, double lineKeV) const {
  auto known = std::find_if(m_distributions.begin(), m_distributions.end(), [&](const auto &d) {
    return d.edgeKeV == edgeKeV && d.exponentM == exponentM;
  });
  if (known == m_distributions.end()) {
    m_distributions.push_back(
        {edgeKeV, exponentM, xppDistribution(m_matrix, edgeKeV, m_e0KeV, exponentM)});
    known = std::prev(m_distributions.end());
  }
  const std::optional<XppDistribution> &distribution = known->distribution;
  const auto mu = sampleAttenuation(lineKeV);
  if (!distribution || !mu)
    return 0.0;
  return distribution->absorption(*mu * m_cosecTakeoff);
}

std::optional<double> ElectronExcitation::elementAttenuation(int z, double energyKeV) const {
  return m_attenuation == AttenuationTable::Kissel
             ? xraylib::kisselMassAttenuationCm2PerG(z, energyKeV)
             : xraylib::massAttenuationCm2PerG(z, energyKeV);
}

std::optional<double> ElectronExcitation::elementPhotoelectric(int z, double energyKeV) const {
  return m_attenuation == AttenuationTable::Kissel
             ? xraylib::kisselPhotoelectricCm2PerG(z, energyKeV)
             : xraylib::photoelectricCm2PerG(z, energyKeV);
}

std::optional<double> ElectronExcitation::sampleAttenuation(double energyKeV) const {
  return mixtureRule(m_sample, energyKeV,
                     [this](int z, double e) { return elementAttenuation(z, e); });
}

double ElectronExcitation::vacancyEmission(std::size_t element, int shell, double lineKeV) const {
  if (element >= m_sample.size() || shell < 0 || shell >= kShells)
    return 0.0;
  const int z = m_sample[element].z;
  const auto edge = ionisationEdgeKeV(z, shell);
  if (!edge || !(m_e0KeV > *edge))
    return 0.0;
  const double vacancy = vacancies(element)[shell];
  if (!(vacancy > 0.0))
    return 0.0;
  return vacancy / (4.0 * std::numbers::pi) * emittedShare(*edge, xppExponent(z, shell), lineKeV);
}

double ElectronExcitation::lineIntensity(std::size_t element, int initialShell, int finalShell,
                                         double lineKeV) const {
  if (element >= m_sample.size() || initialShell < 0 || initialShell >= kShells)
    return 0.0;
  const int z = m_sample[element].z;
  const auto yield = xraylib::fluorescenceYield(z, initialShell);
  const auto rate = xraylib::radiativeRate(z, initialShell, finalShell);
  if (!yield || !rate)
    return 0.0;
  return vacancyEmission(element, initialShell, lineKeV) * *yield * *rate;
}

} // namespace brindavel
