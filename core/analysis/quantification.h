// How much of each element a measured spectrum holds, against standards
// measured in the same session or against the program's own model.
//
// Net intensities: Schamber's filter fit (F. H. Schamber, in X-Ray
// Fluorescence Analysis of Environmental Samples, ed. T. G. Dzubay, Ann
// Arbor Science 1977, 241; Statham, X-Ray Spectrom. 6 (1977) 94). The
// unknown and each reference are convolved with a zero-area top-hat of one
// FWHM, which takes out any background straight across the filter, so no
// continuum model is needed and a standard's own continuum leaves its
// reference by the same filter: the references are the filtered standard
// over the family's region (or, standardless, the model's family peaks),
// fitted by weighted linear least squares (core/analysis/linear_fit), the
// weights 1/variance of the filtered unknown. Overlapping regions are
// fitted together (Al Kα between Mg and Si), each group with the filter
// width of its lowest line.
//
// σ: the filtered channels are correlated, so the normal matrix understates
// the scatter; the coefficients are linear in the raw counts, and their
// variance is taken from that (Σ g² var over the raw channels), the first
// order of counting statistics. The standard's own counting adds in
// quadrature to k's σ.
//
// k = unknown's intensity / standard's, each per unit dose (live time ×
// probe current); the matrix correction is XPP with Reed's secondary
// fluorescence (core/physics/xpp_correction).
#pragma once

#include "core/expected.h"
#include "core/physics/detector.h"
#include "core/physics/line_catalog.h"
#include "core/physics/xpp_correction.h"
#include "core/spectrum/measured_spectrum.h"

#include <optional>
#include <string>
#include <vector>

namespace brindavel {

// A family's region is its lines (those of at least this per cent of the
// family's strongest) widened by this many FWHMs at each end, plus the
// filter's half-width: nearly all of a Gaussian (±2.8 σ).
inline constexpr double kRegionLineRelative = 1.0;
inline constexpr double kRegionHalfWidthFwhm = 1.2;
// Detection limit: three standard deviations of the background counts
// under a family's strongest line, ±kRegionHalfWidthFwhm FWHMs (Currie,
// Anal. Chem. 40 (1968) 586, the limit of detection at about 3 σ_B).
inline constexpr double kDetectionSigma = 3.0;
// A standard at a beam energy or take-off angle further than this share from
// the unknown's is refused: the matrix correction assumes the same.
inline constexpr double kConditionTolerance = 0.01;

struct QuantStandard {
  MeasuredSpectrum spectrum;
  std::vector<SampleElement> composition; // mass fractions, summing to about 1
  std::string compositionSource;          // "file (##D2STDCMP SiO2)", "given: SiO2"
  std::string name;                       // the file's name as shown
};

enum class OxygenMode : unsigned char { Measured, Stoichiometry };

struct QuantSettings {
  std::vector<int> elements; // empty: those the identification names
  // An element's standard, by index into the standards; otherwise the one
  // that holds most of it.
  std::vector<std::pair<int, std::size_t>> standardFor;
  bool standardless = false;
  OxygenMode oxygen = OxygenMode::Measured;
  std::vector<std::pair<int, int>> valence; // over the table's
  std::optional<int> balance;               // by difference
  // Given: the coat of the unknown and of every standard, over what their
  // files state; unset, each file's ##CONDCOATING, none where it states none.
  std::optional<Coat> coat;
  // Standardless: the detector's incomplete-charge layer in the model's
  // references (LineTails::incompleteLayerUm), the SDD's calibration unless set.
  double incompleteLayerUm = kSddIncompleteCalibrationUm;
  // Whose μ/ρ the matrix correction absorbs with against standards
  // (CorrectionQuery::attenuation); standardless takes the model's own.
  AttenuationTable attenuation = AttenuationTable::Kissel;
  // The unknown's probe current over the standards', where a file states none.
  std::optional<double> currentRatio;
  // Blank correction (J. J. Donovan, H. A. Lowers and B. G. Rusk, Am.
  // Mineral. 96 (2011) 274): the k each standard without an element shows
  // for it, per dose, is the instrument's own signal (an SEM chamber's Fe);
  // their median over two or more such standards is taken off the unknown's
  // k. A standard with a family in the region that the fit has no reference
  // for gives no blank there.
  bool blanks = false;
  // Against standards, a family only fitted for its overlap (Fe L beside
  // O Kα) takes the model's lines, one free reference for each initial
  // level: its levels' ratio follows the matrix (in pure Fe the L3 edge
  // absorbs Fe Lβ, from L2, far more than in a glass), so another matrix's
  // standard gives it a shape the unknown does not have. Off: the standard's.
  bool overlapsByLevel = true;
};

// The valence the oxide table assigns z (Na2O, MgO, Al2O3, SiO2, FeO …);
// nullopt for one it has none for.
std::optional<int> defaultValence(int z);
// The oxide's formula for a cation of that valence: "Al2O3", "FeO".
std::string oxideFormula(int z, int valence);

enum class ElementSource : unsigned char { Measured, Stoichiometry, Difference };

struct QuantifiedElement {
  int z = 0;
  std::string symbol;
  ElementSource source = ElementSource::Measured;
  LineFamily family = LineFamily::K;
  std::string standard;        // the standard's name, "model", or empty
  double intensity = 0.0;      // the fit's coefficient: counts over the reference's
  double intensitySigma = 0.0; // from the unknown's counts
  double reducedChi2 = 0.0;    // of the fit group it was in (filtered space)
  double k = 0.0;
  double kSigma = 0.0;        // counting, unknown and standard
  double kSigmaUnknown = 0.0; // the unknown's counting alone
  double detectionK = 0.0;    // k at the detection limit
  double blankK = 0.0;        // taken off k (blank correction)
  bool detected = true;
  double massFraction = 0.0; // un-normalised
  double massSigma = 0.0;
  double detectionLimit = 0.0; // mass fraction
  double normalized = 0.0;
  double atomic = 0.0;
  std::optional<double> oxide; // mass fraction of its oxide, O by stoichiometry
  std::string oxideName;
  double factor = 1.0; // the matrix correction, C / (k C_s)
  std::vector<std::string> notes;
};

struct FitGroup {
  std::size_t begin = 0, end = 0; // channels
  std::size_t topHatWidth = 0;
  double reducedChi2 = 0.0;
  double chi2 = 0.0; // over dof degrees of freedom
  int dof = 0;
  std::vector<std::string> families; // "Mg K", "Al K", "Si K"; "Fe L3": one level's lines
};

struct Quantification {
  std::vector<QuantifiedElement> elements;
  double total = 0.0; // analytical total, mass fraction
  double totalSigma = 0.0;
  double e0KeV = 0.0, takeoffDeg = 0.0, fwhmMnEv = 0.0;
  std::string fwhmSource;
  double unknownDose = 0.0; // nA·s, or s where no current is stated
  std::string doseUnit;     // "nA s" or "s"
  std::vector<std::pair<std::string, double>> standardDoses;
  std::optional<Coat> unknownCoat; // as taken
  std::vector<std::pair<std::string, std::optional<Coat>>> standardCoats;
  std::string method; // one sentence: the fit, the correction, the iteration
  int iterations = 0;
  bool converged = false;
  double lastChange = 0.0;
  // Standardless: the solid angle (sr) the fit implies with the model's
  // intensities per electron, when the total is taken as 100 %.
  std::optional<double> solidAngleSr;
  std::vector<FitGroup> groups;
  // Per channel, within the fit groups' channels (elsewhere fitted is the
  // counts and the residuals 0): the unknown's SNIP background + Σ c ·
  // reference in counts, the counts less that, and the filter fit's own
  // residual, (filtered counts − Σ c · filtered reference) over its σ.
  std::vector<double> fitted;
  std::vector<double> residual;
  std::vector<double> residualSigma;
  std::vector<std::string> notes; // what was assumed, for people
};

// Refuses, with the file's name and the reason: a standard at another E0 or
// take-off angle, an element no standard holds, a family the standard does
// not show, a file without beam energy, take-off angle or live time.
expected<Quantification, std::string> quantify(const MeasuredSpectrum &unknown,
                                               const std::vector<QuantStandard> &standards,
                                               const QuantSettings &settings);

// The composition a standard's file states, as mass fractions; nullopt when
// it states none or names an element the catalog does not know.
std::optional<std::vector<SampleElement>> statedComposition(const MeasuredSpectrum &spectrum);
// Mass fractions of a formula ("Al2O3"); the message says what is wrong.
expected<std::vector<SampleElement>, std::string> formulaComposition(std::string_view formula);

} // namespace brindavel
