// Photon excitation (XRF) of a bulk sample, and the source line it scatters.
// A thick sample of mass attenuation μ absorbs the beam on its way in and
// the line on its way out; per unit mass fraction the detected line is
// (the primary term of J. Sherman, Spectrochim. Acta 7 (1955) 283)
//   τ'(E0) / (μ(E0) + μ(E_line) · sin φ_in / sin ψ),
// τ' the line's fluorescence cross-section (CS_FluorLine_Kissel_Cascade),
// φ_in the beam's and ψ the detector's angle to the surface. The source line
// comes back as Rayleigh (E0) and Compton scattering (E0 / (1 + E0/mc² (1 −
// cos θ))) through θ = φ_in + ψ (beam and detector in one plane, on either
// side of the surface's normal), with xraylib's DCS_Rayl and DCS_Compt in
// place of τ'. Left out: the Compton peak's Doppler width. A tube's beam
// (core/physics/xray_tube_ebel1999) is a sum of such energies, with secondary
// fluorescence (TubeBeamExcitation below).
#pragma once

#include "core/physics/sample.h"
#include "core/physics/xray_tube_ebel1999.h"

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

// θ = φ_in + ψ, in radians.
double scatteringAngleRad(double incidenceDeg, double takeoffDeg);
double comptonEnergyKeV(double beamKeV, double thetaRad);

// The two scattered source lines of the sample, mass-fraction sums of its
// elements' cross sections; empty without the library.
std::vector<ScatterLine> scatterLines(std::span<const SampleElement> sample, double beamKeV,
                                      double incidenceDeg, double takeoffDeg, bool thick);

// One band of a polychromatic beam on the sample: photons per s, sr and mA
// of the tube at energyKeV.
struct BeamBin {
  double energyKeV = 0.0;
  double photons = 0.0;
};

// The tube's continuum bins and its lines as one list of bins.
std::vector<BeamBin> tubeBeam(const TubeSpectrum &tube);

// Where a tube's lines come back from any sample, for identification: each
// line of at least minShare of the strongest, at its own energy (Rayleigh)
// and at its Compton energy through θ = φ_in + ψ, with its share.
struct ScatteredTubeLine {
  std::string name; // "Rh Kα1"
  double rayleighKeV = 0.0;
  double comptonKeV = 0.0;
  double share = 0.0; // of the strongest tube line
};
std::vector<ScatteredTubeLine> scatteredTubeLines(const TubeSpectrum &tube, double incidenceDeg,
                                                  double takeoffDeg, double minShare = 1e-3);

// A line of the sample that can fluoresce others: its element, energy and
// its production cross section (cm²/g, over 4π) at each bin of the beam.
struct ExciterLine {
  std::size_t element = 0;
  double energyKeV = 0.0;
  std::vector<double> crossSection;
  // Set by TubeBeamExcitation::prepare, for S of many lines: the sample's μ
  // at energyKeV (cm²/g), and at each bin with τ'_j > 0 its N_b τ'_j(E_b)
  // and ln(1 + μ_b/(sin φ_in μ_j)) sin φ_in/μ_b. Every line of the sample
  // meets every exciter, so they are found once, not per line.
  double mu = 0.0;
  std::vector<std::size_t> bins{};
  std::vector<double> weighted{}, inward{};
};

// Photon excitation of a sample by a polychromatic beam. Per unit mass
// fraction of a line's element, a thick sample gives (J. Sherman,
// Spectrochim. Acta 7 (1955) 283, in the closed form of T. Shiraiwa and
// N. Fujino, Jpn. J. Appl. Phys. 5 (1966) 886)
//   P = Σ_b N_b τ'_i(E_b) / (μ_b + μ_i s),  s = sin φ_in / sin ψ,
//   S = Σ_j Σ_b N_b ½ w_j τ'_j(E_b) τ'_i(E_j) / (μ_b + μ_i s)
//         · [ln(1 + μ_b/(sin φ_in μ_j)) sin φ_in/μ_b + ln(1 + μ_i/(sin ψ μ_j)) sin ψ/μ_i],
// over the lines j (energy E_j above the line's edge) of every element, each
// with its production τ'_j; a thin one gives Σ_b N_b τ'_i(E_b) and no S.
class TubeBeamExcitation {
public:
  TubeBeamExcitation(std::vector<SampleElement> sample, const TubeSpectrum &tube,
                     double incidenceDeg, double takeoffDeg, bool thick);

  // The tube's continuum bins, then its lines (tubeBeam).
  std::span<const BeamBin> beam() const { return m_beam; }
  std::span<const SampleElement> sample() const { return m_sample; }
  bool thick() const { return m_thick; }

  // P of a line of lineKeV whose cross section at each bin is crossSection.
  double primary(std::span<const double> crossSection, double lineKeV) const;
  // S of that line by one exciter; crossSectionAtExciter is τ'_i(E_j).
  double secondary(const ExciterLine &exciter, double crossSectionAtExciter, double lineKeV) const;
  // The same with what depends on the line or the exciter alone found once:
  // muLine = muAt(lineKeV), geometry = lineGeometry(muLine), the exciter
  // prepared.
  double primaryOfMu(std::span<const double> crossSection, double muLine) const;
  void prepare(ExciterLine &exciter) const;
  std::vector<double> lineGeometry(double muLine) const; // 1/(μ_b + μ_i s) per bin
  double secondaryOfPrepared(const ExciterLine &exciter, double crossSectionAtExciter,
                             double muLine, std::span<const double> geometry) const;
  // The sample's mass attenuation coefficient at energyKeV, cm²/g (0 unknown).
  double muAt(double energyKeV) const;

  // The beam's lines (those of at least minShare of the strongest) scattered
  // by Rayleigh and Compton, named "Rh Kα1 Rayleigh", on P's scale.
  std::vector<ScatterLine> scatteredLines(double minShare = 1e-3) const;
  std::span<const TubeLine> tubeLines() const { return m_lines; }
  // The beam's continuum scattered (Rayleigh and Compton), per keV on P's
  // scale at energyKeV; each continuum bin spreads over its own width.
  double scatteredContinuum(double energyKeV) const;

private:
  double geometryFactor(double muBeam, double muLine) const;
  std::vector<SampleElement> m_sample;
  std::vector<BeamBin> m_beam;
  std::vector<TubeLine> m_lines;
  std::vector<double> m_muBeam;
  std::vector<std::pair<double, double>> m_continuumScatter; // (Compton, Rayleigh) per bin
  double m_binWidthKeV = 0.0;
  std::size_t m_continuumBins = 0;
  double m_sinIn = 1.0, m_sinOut = 1.0;
  double m_thetaRad = 0.0;
  bool m_thick = false;
};

} // namespace brindavel
