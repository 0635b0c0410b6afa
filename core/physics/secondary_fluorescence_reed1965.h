// Secondary fluorescence in a bulk sample under an electron beam: the lines
// of one element B (and the continuum) absorbed in a shell of another, A,
// which then emits its own lines. After S. J. B. Reed, Br. J. Appl. Phys. 16
// (1965) 913, the share of A's primary emission in the paper's closed form,
// as ZAF corrections use it:
//   I_f/I_p = ½ P C_B J_A(E_B) ω_B p_B (A_A/A_B) ((U_B − 1)/(U_A − 1))^1.67
//             · (μ_A(E_B)/μ(E_B)) · [ln(1 + u)/u + ln(1 + v)/v],
//   u = μ(E_A) cosec ψ / μ(E_B),  v = σ/μ(E_B),  σ = 4.5e5/(E0^1.65 − E_c^1.65)
// (the Lenard coefficient of K. F. J. Heinrich, 1967), over every K and L
// line of B above A's edge; J_A the share of A's absorption at E_B that
// leaves a vacancy in the shell (from the jump ratios), P = 1 within a
// family, 1/0.24 for an L line on a K shell and 0.24 for a K line on an L
// shell, ω_B p_B the line's photons per vacancy of its shell.
// The continuum is taken as Reed's term band by band: of the generated
// continuum photons 4π N(E) dE (core/physics/continuum_castellano2004), the share C_A τ_A
// J_A/μ absorbed in the shell, with the same geometric bracket (u and v at
// E), against the primary vacancies of the shell (core/physics/electron_excitation).
// Both are added to the primary emission as 1 + I_f/I_p.
#pragma once

#include "core/physics/electron_excitation.h"

#include <array>
#include <span>
#include <string>
#include <vector>

namespace brindavel {

class ReedFluorescence {
public:
  // continuum: include the continuum's fluorescence.
  ReedFluorescence(const ElectronExcitation &excitation, bool continuum = true);

  // I_f/I_p of a line of lineKeV from `shell` (K, L1–L3; 0 otherwise) of
  // element `element` of the sample: by characteristic lines, by the continuum.
  double characteristicRatio(std::size_t element, int shell, double lineKeV) const;
  double continuumRatio(std::size_t element, int shell, double lineKeV) const;
  double ratio(std::size_t element, int shell, double lineKeV) const {
    return characteristicRatio(element, shell, lineKeV) + continuumRatio(element, shell, lineKeV);
  }

private:
  struct Exciter {
    std::size_t element;
    int shell;
    double energyKeV;
    double photonsPerVacancy; // ω_B p_B
    double edgeKeV;
    double muSample; // μ(E_B) of the sample
  };
  // The continuum's bands above a shell's edge: what each contributes but
  // for the line's own absorption, the same for every line of the shell.
  struct ContinuumBand {
    double weight; // photons × τ × share / μ / 2
    double mu;     // μ of the sample
  };
  struct ShellBands {
    bool done = false;
    std::vector<ContinuumBand> bands;
  };
  const std::vector<ContinuumBand> &continuumBands(std::size_t element, int shell) const;

  const ElectronExcitation &m_excitation;
  std::vector<Exciter> m_exciters;
  bool m_continuum;
  // Filled as lines ask (K, L1-L3 of each element): one object is not for
  // two threads at once.
  mutable std::vector<std::array<ShellBands, 4>> m_bands;
};

// The share of element z's absorption at energyKeV that leaves a vacancy in
// shell (K, L1–L3): (r − 1)/r of its edge times 1/r of each edge above it
// that energyKeV passes; 0 below the shell's edge.
double shellAbsorptionShare(int z, int shell, double energyKeV);

// For quantification: each K and L line of each element of a composition
// (mass fractions) at E0 and take-off ψ, with its secondary fluorescence.
struct LineFluorescence {
  int z = 0;
  std::string line; // "Fe Kα1"
  double energyKeV = 0.0;
  double characteristic = 0.0; // I_f/I_p by other lines
  double continuum = 0.0;      // I_f/I_p by the continuum
};
std::vector<LineFluorescence> reedFluorescence(std::span<const SampleElement> sample, double e0KeV,
                                               double takeoffDeg);

} // namespace brindavel
