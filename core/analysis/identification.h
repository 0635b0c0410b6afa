// Which elements a measured spectrum shows: a qualitative identification,
// not a quantification. The energy scale is corrected first from peaks that
// can only be one light element's Kα (and the zero strobe). Then every
// plausible element with a line under a significant peak is a candidate, its
// families modelled once (the one model, with the detector's efficiency and
// escape peaks; in-family ratios fixed); a joint weighted least-squares fit
// of the candidates' families, the pile-up sums, the tube's scattered lines
// and the SNIP background decides by forward–backward selection: an element
// stays only while it lowers χ² significantly. Checking a line's companions,
// which the fit does by construction, is what Newbury, Microsc. Microanal.
// 11 (2005) 545, found automatic identification most often fails to do.
#pragma once

#include "core/analysis/calibration_check.h"
#include "core/analysis/peak_search.h"
#include "core/expected.h"
#include "core/physics/detector.h"
#include "core/physics/element_set.h"
#include "core/physics/excitation.h"
#include "core/physics/line_catalog.h"
#include "core/spectrum/measured_spectrum.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace brindavel {

// The lightest element looked for: Be Kα (0.108 keV) is the lowest line an
// EDS detector with a thin window shows.
inline constexpr int kFirstIdentifiedZ = 4;
// Lines below this are lost in the strobe and the noise of any detector.
inline constexpr double kLowestLineKeV = 0.1;
// A peak is a line's when their energies differ by less than this many FWHMs.
inline constexpr double kMatchFwhm = 0.5;
// Lines of an element closer than this many FWHMs make one peak.
inline constexpr double kClusterFwhm = 0.5;
// Where chained (electrons; a typed tube below its strongest line) a lower
// family (L below K, M below L) may hold at most this many times what the
// model gives it relative to the family above: the model has no absorption
// in the sample, which only lowers the lower family, so no L or M line can
// take a peak its element's K or L lines do not back.
inline constexpr double kModelSlack = 3.0;
// Sums only of peaks whose product reaches this share of the largest
// product: the pile-up share is the same for every pair, so fainter pairs
// give sums 10⁻⁴ of the strongest, under any threshold.
inline constexpr double kSumPairShare = 1e-4;
// Compton peaks of the tube's lines are looked for between these scattering
// angles (degrees): XRF geometries lie between.
inline constexpr double kComptonMinAngleDeg = 45.0;
inline constexpr double kComptonMaxAngleDeg = 180.0;
// An element is a candidate when one of its lines of at least this per cent
// of its family's reference (Kα1, Lα1, Mα1 = 100) lies within 1.5 FWHM of a
// peak: a weaker line makes a significant peak only when its main lines make
// larger ones.
inline constexpr double kCandidateRelative = 50.0;
// Peaks used for the calibration: at least this significant (σ), within
// this many eV of one light element's Kα (C to Zn) with no other K line of
// those within it; the file's scale may be off by this much.
// Si Kα of the detector's inactive front per photon counted above the Si K
// edge, at most. Physically ω_K (0.047) · ½ (towards the crystal) · the
// share absorbed in front of the active volume; the dead layer alone
// (30 nm) gives ~10⁻⁵ at Fe Kα, the measured XRF files of the tuning set
// 1.5–2.9 × 10⁻⁴ (Fe, steel, Ti: a front of ~0.3–0.5 µm Si, the entrance
// window's Si grid included), so twice the largest of these.
inline constexpr double kDetectorFluorescenceYield = 6e-4;
inline constexpr double kCalibrationMinSigma = 20.0;
inline constexpr double kCalibrationWindowEv = 40.0;

// Elements with no stable isotope (Tc, Pm, Po to Pa) are not in a user's
// sample: named only when expected.
bool plausibleElement(int z);

// "Mn,Co", "Mn Co" or "mn, co": the elements named, in any case; nullopt when
// one is no element or none is named.
std::optional<std::vector<int>> parseElementList(std::string_view text);

struct IdentifyQuery {
  EnergyScale scale;
  Detector detector;           // FWHM at Mn Kα from the file, typed or estimated
  double excitationKeV = 20.0; // E0: beam or tube kV
  // Electrons (SEM, EPMA: a bulk sample under the beam) or photons (XRF);
  // the model's intensities follow, each element taken as the whole sample.
  ExcitationSource source = ExcitationSource::Photon;
  double takeoffDeg = kDefaultElectronTakeoffDeg;
  std::optional<int> tubeZ; // XRF: the tube's anode, whose lines scatter
  // An element is accepted when adding it lowers χ² by at least
  // thresholdSigma² (a one-sided test of one amplitude at that many σ: 36,
  // a false alarm of 10⁻⁹ per candidate, at the default 6), χ² divided by the
  // reduced χ² of the fit over the element's own channels where that
  // exceeds 1 (the Gaussian shapes' misfit of large peaks).
  double thresholdSigma = kDefaultThresholdSigma;
  bool sums = true;
  bool calibrate = true;
  std::vector<int> expect;  // candidates whatever their peaks or plausibility
  std::vector<int> exclude; // never candidates
};

// DetectorFluorescence: the crystal's own Si Kα (internal fluorescence), no
// element of the sample.
enum class Assignment : unsigned char {
  Line,
  Escape,
  Sum,
  Strobe,
  Rayleigh,
  Compton,
  DetectorFluorescence,
  Unexplained
};

struct PeakLabel {
  Assignment kind = Assignment::Unexplained;
  int z = 0;        // the element (a line's, an escape's parent's, the tube's); 0 for sums, strobe
  std::string text; // "Kα1", "Kα1 − Si Kα", "Ca Kα1 + Si Kα1", "Kα1" of the tube
  // Lines of other elements that explain the peak as well ("Pt Mα1"):
  // the fit cannot tell them from this one.
  std::vector<std::string> alternatives;
};

struct IdentifiedPeak {
  DetectedPeak peak;
  std::vector<PeakLabel> labels; // the first is its assignment; more where lines share it
  bool unexplained() const {
    return labels.empty() || labels.front().kind == Assignment::Unexplained;
  }
};

// One peak an element makes: its lines within kClusterFwhm of each other.
struct ElementPeak {
  std::string name;     // of its strongest line
  double energyKeV = 0; // intensity-weighted
  double intensity = 0; // the model's, summed over its lines
  LineFamily family = LineFamily::K;
  double expectedSigma = 0;        // what the filter would show, scaled to the fit
  std::optional<std::size_t> peak; // index into Identification::peaks when seen
  double fittedCounts = 0;         // the fit's area of it
  double fittedSigma = 0;          // its standard deviation, counts
};

struct IdentifiedElement {
  int z = 0;
  std::string symbol;
  std::vector<ElementPeak> lines;   // every peak the model gives it in the spectrum's range
  std::vector<std::size_t> missing; // into lines: should show (expected ≥ threshold) and do not
  std::size_t strongestSeen = 0;    // into lines
  double sigma = 0;                 // the fitted amplitude of its main family over its σ
  // No peak of its own: the fit found it under another element's.
  bool fromResidual = false;
  std::string hiddenUnder;       // for those: the label of the peak it hides under ("Cr Kβ1")
  double deltaChi2 = 0;          // χ² without it less χ² with it, in the final fit
  double chi2Scale = 1;          // the reduced χ² it was divided by (≥ 1)
  bool expected = false;         // asked for
  std::vector<int> alternatives; // elements that explain its peaks as well
};

struct FittedFamily {
  int z = 0;
  LineFamily family = LineFamily::K;
  double amplitude = 0; // counts per unit model intensity
  double sigma = 0;     // amplitude over its standard deviation
};

struct Identification {
  double fwhmMnEv = 0;
  bool fwhmEstimated = false;
  std::vector<double> fwhmPeaksKeV; // where it was estimated
  double thresholdSigma = 0;
  double excitationKeV = 0;
  std::vector<IdentifiedElement> elements; // in the order found
  std::vector<IdentifiedPeak> peaks;       // by energy
  std::vector<double> background;          // per channel
  std::vector<double> fitted;              // background + the fit of every family and peak
  std::vector<double> residual;            // counts − fitted
  std::vector<FittedFamily> families;
  CalibrationCheck calibration; // applied before naming when calibration.applied
  // The share of the detector's escape peaks the spectrum holds (1: all;
  // less where a vendor's software took them out).
  double escapeShare = 1.0;
  // The detector's own Si Kα (internal fluorescence: photons absorbed in
  // the crystal's inactive front, their Si Kα counted by the active volume),
  // fitted at the peak and held to at most its bound; taken from the data
  // before any element is tried.
  double detectorFluorescenceCounts = 0;
  double detectorFluorescenceBound = 0; // counts: kDetectorFluorescenceYield × those above the edge
  double chi2 = 0;                      // of the final fit
  std::size_t dof = 0;
  std::vector<int> candidates;       // every element tried
  std::vector<int> expectedNotFound; // asked for, not accepted
};

// counts per channel on the query's scale. FWHM: query.detector.fwhmMnEv
// when fwhmGiven, else estimated from the spectrum (and reported).
expected<Identification, CatalogError> identify(std::span<const double> counts,
                                                const IdentifyQuery &query, bool fwhmGiven);

// ---- A measured spectrum, with what its file says filling what is not typed.

struct IdentifySettings {
  std::optional<double> excitationKeV; // typed E0
  // Typed; else electrons when the file gives a beam kV and no tube is
  // named, photons otherwise.
  std::optional<ExcitationSource> source;
  std::optional<double> fwhmMnEv; // typed FWHM at Mn Kα
  DetectorMaterial material = DetectorMaterial::Si;
  std::optional<int> tubeZ; // typed anode
  double thresholdSigma = kDefaultThresholdSigma;
  bool sums = true;
  bool calibrate = true;
  std::vector<int> expect;
  std::vector<int> exclude;
};

struct SpectrumIdentification {
  IdentifyQuery query;
  Identification result;
  // Where E0, the FWHM and the tube came from, for people: "typed", "file
  // (#BEAMKV)", "assumed: the spectrum's last channel", "estimated from 5 peaks".
  std::string excitationSource;
  std::string sourceSource; // of electrons or photons
  std::string fwhmSource;
  std::string tubeSource; // empty: no tube
};

// The anode of an XRF tube as a file names it: a key TUBE, ANODE or
// TUBEANODE whose value is an element symbol. Bruker's ##IDENT is not one: it
// reads "Rh" in some spectra of an Rh tube and nothing in others.
std::optional<int> tubeAnodeOf(const MeasuredSpectrum &spectrum);

expected<SpectrumIdentification, CatalogError> identifySpectrum(const MeasuredSpectrum &spectrum,
                                                                const IdentifySettings &settings);

} // namespace brindavel
