#include "core/physics/photon_excitation.h"

#include "core/constants.h"
#include "core/physics/xraylib_data.h"

#include <cmath>
#include <numbers>

namespace brindavel {

std::optional<double> thickSampleFactor(std::span<const SampleElement> sample, double beamKeV,
                                        double lineKeV, double incidenceDeg, double takeoffDeg) {
  const auto muBeam = sampleMassAttenuation(sample, beamKeV);
  const auto muLine = sampleMassAttenuation(sample, lineKeV);
  if (!muBeam || !muLine)
    return std::nullopt;
  const double geometry = std::sin(incidenceDeg * kRadPerDeg) / std::sin(takeoffDeg * kRadPerDeg);
  const double mu = *muBeam + *muLine * geometry;
  if (!(mu > 0.0))
    return std::nullopt;
  return 1.0 / mu;
}

double scatteringAngleRad(double incidenceDeg, double takeoffDeg) {
  return (180.0 - incidenceDeg - takeoffDeg) * kRadPerDeg;
}

double comptonEnergyKeV(double beamKeV, double thetaRad) {
  return beamKeV / (1.0 + beamKeV / kElectronRestKeV * (1.0 - std::cos(thetaRad)));
}

std::vector<ScatterLine> scatterLines(std::span<const SampleElement> sample, double beamKeV,
                                      double incidenceDeg, double takeoffDeg, bool thick) {
  const double theta = scatteringAngleRad(incidenceDeg, takeoffDeg);
  const double compton = comptonEnergyKeV(beamKeV, theta);
  double rayleigh = 0.0, inelastic = 0.0;
  for (const SampleElement &element : sample) {
    rayleigh += element.massFraction *
                xraylib::rayleighCm2PerGPerSr(element.z, beamKeV, theta).value_or(0.0);
    inelastic += element.massFraction *
                 xraylib::comptonCm2PerGPerSr(element.z, beamKeV, theta).value_or(0.0);
  }
  // Per steradian to the lines' "over 4π", so that both sit on one scale.
  rayleigh *= 4.0 * std::numbers::pi;
  inelastic *= 4.0 * std::numbers::pi;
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

} // namespace brindavel
