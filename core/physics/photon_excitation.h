// Photon excitation (XRF) of a bulk sample, and the source line it scatters.
// A thick sample of mass attenuation μ absorbs the beam on its way in and
// the line on its way out; per unit mass fraction the detected line is
// (the primary term of J. Sherman, Spectrochim. Acta 7 (1955) 283)
//   τ'(E0) / (μ(E0) + μ(E_line) · sin φ_in / sin ψ),
// τ' the line's fluorescence cross-section (CS_FluorLine_Kissel_Cascade),
// φ_in the beam's and ψ the detector's angle to the surface. The source line
// comes back as Rayleigh (E0) and Compton scattering (E0 / (1 + E0/mc² (1 −
// cos θ))) through θ = 180° − φ_in − ψ, with xraylib's DCS_Rayl and DCS_Compt
// in place of τ'. Left out: secondary fluorescence, the Compton peak's
// Doppler width, and a beam that is not monochromatic.
#pragma once

#include "core/physics/sample.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace brindavel {

// 1 / (μ(E0) + μ(E_line) sin φ_in / sin ψ), g/cm²; nullopt without a μ.
std::optional<double> thickSampleFactor(std::span<const SampleElement> sample, double beamKeV,
                                        double lineKeV, double incidenceDeg, double takeoffDeg);
// The same with the sample's μ(E0) (cm²/g) already known: every line of a
// set shares it.
std::optional<double> thickSampleFactorOfMu(std::span<const SampleElement> sample,
                                            double muBeamCm2PerG, double lineKeV,
                                            double incidenceDeg, double takeoffDeg);

struct ScatterLine {
  std::string name; // "Rayleigh", "Compton"
  double energyKeV = 0.0;
  // cm²/g over 4π as the lines' cross-sections are, for a thin sample; for a
  // thick one times its thickSampleFactor.
  double crossSection = 0.0;
};

// θ = 180° − φ_in − ψ, in radians.
double scatteringAngleRad(double incidenceDeg, double takeoffDeg);
double comptonEnergyKeV(double beamKeV, double thetaRad);

// The two scattered source lines of the sample, mass-fraction sums of its
// elements' cross sections; empty without the library.
std::vector<ScatterLine> scatterLines(std::span<const SampleElement> sample, double beamKeV,
                                      double incidenceDeg, double takeoffDeg, bool thick);

} // namespace brindavel
