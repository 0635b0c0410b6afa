// Characteristic X-rays of a bulk sample under an electron beam (SEM, EPMA),
// per electron and steradian toward the detector:
//   n_i = (C N_A / A) · R · ∫_{E_i}^{E0} σ_i(E) / (dE/dρs) dE
// ionisations of shell i (σ of Bote et al. 2009, core/physics/ionisation_bote_salvat2009;
// dE/dρs and the backscatter factor R of the XPP model, core/physics/xpp_pouchou_pichoir1991),
// moved down the L and M subshells by Coster–Kronig transitions (xraylib
// CosKronTransProb): n'_j = n_j + Σ_{i<j} f_ij n'_i; then a line i→f gives
//   n'_i · ω_i · p_if / 4π · F(χ)/F,  χ = (μ/ρ)(E_line) / sin ψ,
// with the fluorescence yield ω_i, the radiative rate p_if and the XPP
// emission F(χ)/F. Left out: fluorescence by other lines and by the
// continuum (secondary fluorescence), vacancies a K-shell decay leaves in the
// L and M shells, and a tilted sample (the beam is normal to the surface).
#pragma once

#include "core/physics/sample.h"
#include "core/physics/xpp_pouchou_pichoir1991.h"

#include <array>
#include <optional>
#include <span>
#include <vector>

namespace brindavel {

// A line is drawn only above its edge; below this overvoltage it is weak.
inline constexpr double kWeakOvervoltage = 1.5;

// Whose mass attenuation coefficients absorb the lines and the continuum in
// the sample: the library's CS_Total, or L. Kissel's (CS_Total_Kissel; the
// photoelectric part CS_Photo_Total). At O Kα they differ by 1 % for O and
// by 4–11 % for Mg, Al, Si, Ca and Fe.
enum class AttenuationTable : unsigned char { Library, Kissel };

class ElectronExcitation {
public:
  // nullopt when the sample is empty, the beam not above 0 or the take-off
  // angle not within (0°, 90°].
  static std::optional<ElectronExcitation>
  make(std::vector<SampleElement> sample, double e0KeV, double takeoffDeg,
       AttenuationTable attenuation = AttenuationTable::Library);

  double e0KeV() const { return m_e0KeV; }
  const XppMatrix &matrix() const { return m_matrix; }
  std::span<const SampleElement> sample() const { return m_sample; }
  double cosecTakeoff() const { return m_cosecTakeoff; }

  // From the table the excitation was made with, in cm²/g: μ/ρ of the
  // sample, μ/ρ and τ/ρ (photoelectric) of one element; nullopt where the
  // table lacks a value.
  std::optional<double> sampleAttenuation(double energyKeV) const;
  std::optional<double> elementAttenuation(int z, double energyKeV) const;
  std::optional<double> elementPhotoelectric(int z, double energyKeV) const;

  // Photons of the line initialShell → finalShell (energy lineKeV) of the
  // sample's element `element` that leave the sample toward the detector,
  // per electron, steradian and unit mass fraction of that element; 0 where
  // E0 is not above the shell's edge or the data lack a value.
  double lineIntensity(std::size_t element, int initialShell, int finalShell, double lineKeV) const;

  // The photons a vacancy of `shell` would give if every one were a photon
  // of lineKeV: vacancies / 4π · F(χ)/F; lineIntensity is this · ω · p.
  double vacancyEmission(std::size_t element, int shell, double lineKeV) const;

  // Vacancies per electron and unit mass fraction of shells K … M5 of an
  // element, after the Coster–Kronig transfers.
  std::array<double, 9> vacancies(std::size_t element) const;

  // F(χ)/F for photons of lineKeV made in a shell of edgeKeV (exponent m).
  double emittedShare(double edgeKeV, double exponentM, double lineKeV) const;

private:
  ElectronExcitation() = default;
  std::vector<SampleElement> m_sample;
  XppMatrix m_matrix;
  double m_e0KeV = 0.0;
  double m_cosecTakeoff = 1.0;
  AttenuationTable m_attenuation = AttenuationTable::Library;
  mutable std::vector<std::optional<std::array<double, 9>>> m_vacancies;
  // φ(ρz) per shell (edge, exponent), once: every line of a shell shares it.
  struct Distribution {
    double edgeKeV = 0.0, exponentM = 0.0;
    std::optional<XppDistribution> distribution;
  };
  mutable std::vector<Distribution> m_distributions;
};

// Ionisations of a shell per electron and unit mass fraction of element z
// in a film of massThicknessGPerCm2 on the substrate's surface, thin
// against the electrons' range: (N_A/A) σ(E0) ρt φ(0), φ(0) the XPP surface
// ionisation of the substrate, which counts its backscattered electrons.
double surfaceFilmIonisations(const XppMatrix &substrate, int z, int shell, double e0KeV,
                              double massThicknessGPerCm2);

// Moves vacancies of shells K … M5 of element z down the L and M subshells
// by the Coster–Kronig transitions (xraylib CosKronTransProb).
void applyCosterKronig(int z, std::array<double, 9> &vacancies);

// Ionisations of a shell per electron and unit mass fraction of element z
// in the matrix, before Coster–Kronig transfer: (N_A/A) R ∫ σ/(dE/dρs) dE.
double shellIonisations(const XppMatrix &matrix, int z, int shell, double e0KeV);

} // namespace brindavel
