#include "core/physics/photon_excitation.h"

#include "core/constants.h"
#include "core/physics/xraylib_data.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace brindavel {

std::optional<double> thickSampleFactor(std::span<const SampleElement> sample, double beamKeV,
                                        double lineKeV, double incidenceDeg, double takeoffDeg) {
  const auto muBeam = sampleMassAttenuation(sample, beamKeV);
  if (!muBeam)
    return std::nullopt;
  return thickSampleFactorOfMu(sample, *muBeam, lineKeV, incidenceDeg, takeoffDeg);
}

std::optional<double> thickSampleFactorOfMu(std::span<const SampleElement> sample,
                                            double muBeamCm2PerG, double lineKeV,
                                            double incidenceDeg, double takeoffDeg) {
  const auto muLine = sampleMassAttenuation(sample, lineKeV);
  if (!muLine)
    return std::nullopt;
  const double geometry = std::sin(incidenceDeg * kRadPerDeg) / std::sin(takeoffDeg * kRadPerDeg);
  const double mu = muBeamCm2PerG + *muLine * geometry;
  if (!(mu > 0.0))
    return std::nullopt;
  return 1.0 / mu;
}

double scatteringAngleRad(double incidenceDeg, double takeoffDeg) {
  return (incidenceDeg + takeoffDeg) * kRadPerDeg;
}

double comptonEnergyKeV(double beamKeV, double thetaRad) {
  return beamKeV / (1.0 + beamKeV / kElectronRestKeV * (1.0 - std::cos(thetaRad)));
}

std::vector<ScatteredTubeLine> scatteredTubeLines(const TubeSpectrum &tube, double incidenceDeg,
                                                  double takeoffDeg, double minShare) {
  const double theta = scatteringAngleRad(incidenceDeg, takeoffDeg);
  double strongest = 0.0;
  for (const TubeLine &line : tube.lines)
    strongest = std::max(strongest, line.photons);
  std::vector<ScatteredTubeLine> out;
  for (const TubeLine &line : tube.lines)
    if (strongest > 0.0 && line.photons >= minShare * strongest)
      out.push_back({line.name, line.energyKeV, comptonEnergyKeV(line.energyKeV, theta),
                     line.photons / strongest});
  return out;
}

namespace {

// Mass-fraction sums of the elements' scattering cross sections at θ, per
// steradian times 4π: the lines' "over 4π", so that both sit on one scale.
std::pair<double, double> scatterCrossSections(std::span<const SampleElement> sample,
                                               double energyKeV, double thetaRad) {
  double rayleigh = 0.0, compton = 0.0;
  for (const SampleElement &element : sample) {
    rayleigh += element.massFraction *
                xraylib::rayleighCm2PerGPerSr(element.z, energyKeV, thetaRad).value_or(0.0);
    compton += element.massFraction *
               xraylib::comptonCm2PerGPerSr(element.z, energyKeV, thetaRad).value_or(0.0);
  }
  return {4.0 * std::numbers::pi * rayleigh, 4.0 * std::numbers::pi * compton};
}

} // namespace

std::vector<ScatterLine> scatterLines(std::span<const SampleElement> sample, double beamKeV,
                                      double incidenceDeg, double takeoffDeg, bool thick) {
  const double theta = scatteringAngleRad(incidenceDeg, takeoffDeg);
  const double compton = comptonEnergyKeV(beamKeV, theta);
  auto [rayleigh, inelastic] = scatterCrossSections(sample, beamKeV, theta);
  if (thick) {
    rayleigh *= thickSampleFactor(sample, beamKeV, beamKeV, incidenceDeg, takeoffDeg).value_or(0.0);
    inelastic *=
        thickSampleFactor(sample, beamKeV, compton, incidenceDeg, takeoffDeg).value_or(0.0);
  }
  std::vector<ScatterLine> lines;
  if (rayleigh > 0.0)
    lines.push_back({"Rayleigh", beamKeV, rayleigh});
  if (inelastic > 0.0)
    lines.push_back({"Compton", compton, inelastic});
  return lines;
}

std::vector<BeamBin> tubeBeam(const TubeSpectrum &tube) {
  std::vector<BeamBin> beam;
  beam.reserve(tube.energyKeV.size() + tube.lines.size());
  for (std::size_t i = 0; i < tube.energyKeV.size(); ++i)
    beam.push_back({tube.energyKeV[i], tube.continuum[i]});
  for (const TubeLine &line : tube.lines)
    beam.push_back({line.energyKeV, line.photons});
  return beam;
}

TubeBeamExcitation::TubeBeamExcitation(std::vector<SampleElement> sample, const TubeSpectrum &tube,
                                       double incidenceDeg, double takeoffDeg, bool thick)
    : m_sample(std::move(sample)), m_beam(tubeBeam(tube)), m_lines(tube.lines),
      m_binWidthKeV(tube.stepKeV), m_continuumBins(tube.energyKeV.size()),
      m_sinIn(std::sin(incidenceDeg * kRadPerDeg)), m_sinOut(std::sin(takeoffDeg * kRadPerDeg)),
      m_thetaRad(scatteringAngleRad(incidenceDeg, takeoffDeg)), m_thick(thick) {
  m_muBeam.reserve(m_beam.size());
  for (const BeamBin &bin : m_beam)
    m_muBeam.push_back(sampleMassAttenuation(m_sample, bin.energyKeV).value_or(0.0));
  for (std::size_t b = 0; b < m_continuumBins; ++b) {
    const double e = m_beam[b].energyKeV;
    const auto [rayleigh, compton] = scatterCrossSections(m_sample, e, m_thetaRad);
    const double shifted = comptonEnergyKeV(e, m_thetaRad);
    const double outRayleigh = m_thick ? geometryFactor(m_muBeam[b], m_muBeam[b]) : 1.0;
    const double outCompton =
        m_thick
            ? geometryFactor(m_muBeam[b], sampleMassAttenuation(m_sample, shifted).value_or(0.0))
            : 1.0;
    m_continuumScatter.emplace_back(m_beam[b].photons * rayleigh * outRayleigh,
                                    m_beam[b].photons * compton * outCompton);
  }
}

double TubeBeamExcitation::geometryFactor(double muBeam, double muLine) const {
  const double mu = muBeam + muLine * m_sinIn / m_sinOut;
  return mu > 0.0 ? 1.0 / mu : 0.0;
}

double TubeBeamExcitation::muAt(double energyKeV) const {
  return sampleMassAttenuation(m_sample, energyKeV).value_or(0.0);
}

double TubeBeamExcitation::primary(std::span<const double> crossSection, double lineKeV) const {
  return primaryOfMu(crossSection, m_thick ? muAt(lineKeV) : 0.0);
}

double TubeBeamExcitation::secondary(const ExciterLine &exciter, double crossSectionAtExciter,
                                     double lineKeV) const {
  if (!m_thick || !(crossSectionAtExciter > 0.0) || exciter.element >= m_sample.size())
    return 0.0;
  ExciterLine prepared = exciter;
  prepare(prepared);
  const double muLine = muAt(lineKeV);
  return secondaryOfPrepared(prepared, crossSectionAtExciter, muLine, lineGeometry(muLine));
}

double TubeBeamExcitation::primaryOfMu(std::span<const double> crossSection, double muLine) const {
  double sum = 0.0;
  for (std::size_t b = 0; b < m_beam.size() && b < crossSection.size(); ++b)
    if (crossSection[b] > 0.0)
      sum += m_beam[b].photons * crossSection[b] *
             (m_thick ? geometryFactor(m_muBeam[b], muLine) : 1.0);
  return sum;
}

void TubeBeamExcitation::prepare(ExciterLine &exciter) const {
  exciter.mu = muAt(exciter.energyKeV);
  exciter.bins.clear();
  exciter.weighted.clear();
  exciter.inward.clear();
  for (std::size_t b = 0; b < m_beam.size() && b < exciter.crossSection.size(); ++b) {
    const double mu = m_muBeam[b];
    if (!(exciter.crossSection[b] > 0.0) || !(mu > 0.0))
      continue;
    exciter.bins.push_back(b);
    exciter.weighted.push_back(m_beam[b].photons * exciter.crossSection[b]);
    exciter.inward.push_back(std::log1p(mu / (m_sinIn * exciter.mu)) * m_sinIn / mu);
  }
}

std::vector<double> TubeBeamExcitation::lineGeometry(double muLine) const {
  std::vector<double> geometry;
  geometry.reserve(m_muBeam.size());
  for (const double muBeam : m_muBeam)
    geometry.push_back(geometryFactor(muBeam, muLine));
  return geometry;
}

double TubeBeamExcitation::secondaryOfPrepared(const ExciterLine &exciter,
                                               double crossSectionAtExciter, double muLine,
                                               std::span<const double> geometry) const {
  if (!m_thick || !(crossSectionAtExciter > 0.0) || exciter.element >= m_sample.size())
    return 0.0;
  if (!(muLine > 0.0) || !(exciter.mu > 0.0))
    return 0.0;
  const double outward = std::log1p(muLine / (m_sinOut * exciter.mu)) * m_sinOut / muLine;
  double sum = 0.0;
  for (std::size_t k = 0; k < exciter.bins.size(); ++k)
    sum += exciter.weighted[k] * geometry[exciter.bins[k]] * (exciter.inward[k] + outward);
  return 0.5 * m_sample[exciter.element].massFraction * crossSectionAtExciter * sum;
}

std::vector<ScatterLine> TubeBeamExcitation::scatteredLines(double minShare) const {
  double strongest = 0.0;
  for (const TubeLine &line : m_lines)
    strongest = std::max(strongest, line.photons);
  std::vector<ScatterLine> scattered;
  for (const TubeLine &line : m_lines) {
    if (!(line.photons >= minShare * strongest) || !(line.photons > 0.0))
      continue;
    const double e = line.energyKeV;
    const auto [rayleigh, compton] = scatterCrossSections(m_sample, e, m_thetaRad);
    const double shifted = comptonEnergyKeV(e, m_thetaRad);
    const double muBeam = sampleMassAttenuation(m_sample, e).value_or(0.0);
    const double outRayleigh = m_thick ? geometryFactor(muBeam, muBeam) : 1.0;
    const double outCompton =
        m_thick ? geometryFactor(muBeam, sampleMassAttenuation(m_sample, shifted).value_or(0.0))
                : 1.0;
    if (rayleigh > 0.0)
      scattered.push_back({line.name + " Rayleigh", e, line.photons * rayleigh * outRayleigh});
    if (compton > 0.0)
      scattered.push_back({line.name + " Compton", shifted, line.photons * compton * outCompton});
  }
  return scattered;
}

double TubeBeamExcitation::scatteredContinuum(double energyKeV) const {
  if (m_continuumBins < 2 || !(m_binWidthKeV > 0.0))
    return 0.0;
  const double first = m_beam[0].energyKeV - m_binWidthKeV / 2.0;
  const auto binOf = [&](double e) -> std::optional<std::size_t> {
    const double at = (e - first) / m_binWidthKeV;
    if (!(at >= 0.0) || at >= double(m_continuumBins))
      return std::nullopt;
    return std::size_t(at);
  };
  double perKeV = 0.0;
  if (const auto b = binOf(energyKeV))
    perKeV += m_continuumScatter[*b].first / m_binWidthKeV;
  // Compton: E = E_b / (1 + k E_b), so E_b = E / (1 − k E) and dE_b/dE = (1 + k E_b)².
  const double k = (1.0 - std::cos(m_thetaRad)) / kElectronRestKeV;
  if (k * energyKeV < 1.0) {
    const double source = energyKeV / (1.0 - k * energyKeV);
    if (const auto b = binOf(source))
      perKeV +=
          m_continuumScatter[*b].second / m_binWidthKeV * (1.0 + k * source) * (1.0 + k * source);
  }
  return perKeV;
}

} // namespace brindavel
