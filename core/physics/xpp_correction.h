// The matrix correction of electron-probe microanalysis with the XPP model
// (Pouchou and Pichoir, in Electron Probe Quantitation, Plenum 1991, 31–75):
// a k-ratio is the unknown's emitted intensity of a family over the
// standard's, each per unit dose,
//   k = C_u Φ_u(C_u…) / (C_s Φ_s),
// Φ the family's photons leaving the sample per electron, steradian and unit
// mass fraction (core/physics/electron_excitation), so the unknown's
// composition is found by iteration. A stated coat on each sample (the
// unknown's, each standard's own) absorbs the photons on their way out (Beer–Lambert along cosec
// ψ); the electrons' loss in it is left out (a 20 nm carbon film takes some 0.1 keV of a 20 keV
// beam). Secondary fluorescence by characteristic lines and by the continuum is Reed's
// (core/physics/secondary_fluorescence_reed1965), each of a family's shells taken at its strongest
// line, on unknown and standards alike. Left out: a tilted sample.
#pragma once

#include "core/expected.h"
#include "core/physics/coat.h"
#include "core/physics/electron_excitation.h"
#include "core/physics/line_catalog.h"
#include "core/physics/sample.h"
#include "core/physics/secondary_fluorescence_reed1965.h"

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace brindavel {

// The share of photons of energyKeV that cross the coat (core/physics/coat)
// toward a detector at takeoffDeg; 1 without a coat.
double coatTransmission(const Coat *coat, double energyKeV, double takeoffDeg);

// The lines of a family as the model emits them: every line of the catalog
// of that family whose initial edge lies below E0.
struct FamilyLine {
  int initialShell = 0;
  int finalShell = 0;
  int secondFinalShell = -1; // a blend's second part, else -1
  double energyKeV = 0.0;
};
std::vector<FamilyLine> familyLines(int z, LineFamily family, double e0KeV);

// I_f/I_p of each shell (K … M5) of the family's lines, each at the
// shell's strongest line: it hardly changes between the lines of one shell
// (only through their own absorption), and Reed's continuum term is costly.
using ShellRatios = std::array<double, 9>;
ShellRatios fluorescenceRatios(const ElectronExcitation &excitation, std::size_t element,
                               std::span<const FamilyLine> lines,
                               const ReedFluorescence &fluorescence);

// Φ: photons of the family of sample element `element` that leave the sample
// (and the coat) toward the detector, per electron, steradian and unit mass
// fraction; with ratios, times 1 + I_f/I_p of each line's shell. shareOut,
// when given, receives the family's I_f/I_p.
double familyEmission(const ElectronExcitation &excitation, std::size_t element,
                      std::span<const FamilyLine> lines, const Coat *coat,
                      const ShellRatios *ratios = nullptr, double *shareOut = nullptr);

struct MeasuredFamily {
  int z = 0;
  LineFamily family = LineFamily::K;
  double k = 0.0;                      // over the standard, per unit dose
  std::vector<SampleElement> standard; // its composition, mass fractions; holds z
  std::optional<Coat> standardCoat;    // the standard's own
};

struct CorrectionQuery {
  double e0KeV = 0.0;
  double takeoffDeg = 0.0;
  std::optional<Coat> coat; // on the unknown; each standard's is its MeasuredFamily's
  std::vector<MeasuredFamily> measured;
  // Sets the elements not measured (by stoichiometry, by difference) from
  // the measured ones; it may append elements. Called after every step.
  std::function<void(std::vector<SampleElement> &)> complete;
  // Standardless: k are known only to a common factor; the composition is
  // normalised to 1 after every step.
  bool normalise = false;
  // Reed's secondary fluorescence in Φ. In the unknown it is computed anew
  // once the composition has moved since it last was by more than
  // refluorescence (mass fraction) and twice the last step: a change of a
  // few per cent of a few per cent of the intensity beyond that.
  bool fluorescence = true;
  double refluorescence = 1e-3;
  // Whose μ/ρ absorb in unknown and standards alike. Kissel's: of the two
  // tables the library holds, the one under which the three oxide standards
  // (MgO, Al2O3, SiO2) agree best on O Kα when quantified against each
  // other (README, quantification).
  AttenuationTable attenuation = AttenuationTable::Kissel;
  // Simple iteration, C ← k C_s Φ_s / Φ_u(C), until no mass fraction moves
  // by more than this.
  double tolerance = 1e-6;
  int maxIterations = 100;
};

struct CorrectionResult {
  std::vector<SampleElement> composition; // the measured in their order, then what complete added
  std::vector<double> factor;             // per measured: C / (k C_s) = Φ_s / Φ_u
  std::vector<double> standardEmission;   // per measured: Φ_s
  // Per measured: I_f/I_p by secondary fluorescence in the unknown and in
  // its standard (0 without fluorescence).
  std::vector<double> unknownFluorescence, standardFluorescence;
  int iterations = 0;
  bool converged = false;
  double lastChange = 0.0; // the largest move of the last step, mass fraction
};

// Fails, with a sentence, when a standard lacks its element, a family gives
// no emission at E0 or the data library has no value it needs. A run that
// does not converge is returned with converged false and the last values.
expected<CorrectionResult, std::string> correctXpp(const CorrectionQuery &query);

} // namespace brindavel
