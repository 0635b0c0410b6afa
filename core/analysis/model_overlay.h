// What the program's own model predicts for a measured spectrum: the set's
// lines (and, under electrons, the continuum) as the simulated spectrum
// computes them (core/physics/set_catalog, core/physics/emission), on the
// measured channels, scaled onto the counts by one Poisson-weighted least
// squares factor. Per line family, the model's net area against the
// measured one over a SNIP background says where model and measurement part.
#pragma once

#include "core/expected.h"
#include "core/physics/coat.h"
#include "core/physics/detector.h"
#include "core/physics/excitation.h"
#include "core/physics/line_catalog.h"
#include "core/physics/simulated_spectrum.h"
#include "core/spectrum/measured_spectrum.h"

#include <optional>
#include <string>
#include <vector>

namespace brindavel {

// The fit leaves out the strobe and the noise below this energy, where the
// detector's efficiency is least known.
inline constexpr double kOverlayLowestKeV = 0.3;
// A family's net area is summed over ± this many FWHMs of its strongest
// line: nearly all of a Gaussian (±2.8 σ), short of the neighbours of K412's
// Mg, Al and Si, 230 eV apart.
inline constexpr double kAreaHalfWidthFwhm = 1.2;
// A family is compared only when its model area reaches this share of the
// largest family's: weaker ones are lost in the counting noise.
inline constexpr double kComparedFamilyShare = 0.003;

struct ModelComposition {
  std::vector<int> z;
  std::vector<double> weights; // mass fractions in any unit, one per element
  std::string source;          // "file (##D2STDCMP K412)", "identified, equal weights"
};

// The composition a file states (##D2STDCMP); nullopt when it states none
// or names an element the catalog does not know.
std::optional<ModelComposition> fileComposition(const MeasuredSpectrum &spectrum);

struct ModelOverlayQuery {
  ModelComposition composition;
  // Unset: from the file (beam kV, take-off angle, FWHM at Mn Kα, layer
  // keys where they are sane), else the defaults below.
  std::optional<ExcitationSource> source; // else electrons when the file gives a beam kV, not XRF
  std::optional<double> excitationKeV;
  std::optional<double> takeoffDeg;
  std::optional<double> fwhmMnEv;
  // The window and crystal; unset: the file's layer keys when sane, else
  // defaultModelDetector.
  std::optional<DetectorLayers> layers;
  DetectorMaterial material = DetectorMaterial::Si;
  // The sample's coat: an assumption of the sample, never read from the fit.
  std::optional<Coat> coat;
};

// An SDD (0.45 mm Si, 10 nm Al contact, 30 nm dead layer) behind the polymer window for
// electrons, as on most SEMs today; behind Be 8 µm for photons, as on XRF
// spectrometers.
expected<DetectorLayers, std::string> defaultModelLayers(ExcitationSource source);

// What a measured spectrum was taken under, as the model sees it: the
// excitation and the detector from the query, else the file, else the
// defaults above; and where each came from.
struct ModelConditions {
  Excitation excitation;
  Detector detector;
  std::string windowTitle; // "polymer 0.3 µm + Al 40 nm (77 % open)"
  std::string
      layersSource; // "file: …", "assumed window; file: …" (each key's reason), "assumed (…)"
  std::string fwhmSource; // "file (##MNFWHM)", "assumed"
  // The file's counts over its live time, the SDD's inspector; unset without a live time.
  std::optional<PileUpRate> pileUp;
};
// Fails, with a sentence, without an energy scale or for an E0 or take-off
// angle out of bounds; query.composition plays no part.
expected<ModelConditions, std::string> modelConditions(const MeasuredSpectrum &spectrum,
                                                       const ModelOverlayQuery &query);

struct FamilyComparison {
  int z = 0;
  std::string symbol;
  LineFamily family = LineFamily::K;
  std::string line; // the family's strongest line, "Kα1"
  double energyKeV = 0.0;
  double halfWidthKeV = 0.0; // the area's window: energyKeV ± this
  double modelArea = 0.0;    // scaled model less its continuum, counts
  double measuredArea = 0.0; // counts less the SNIP background
  double ratio() const { return measuredArea > 0.0 ? modelArea / measuredArea : 0.0; }
};

struct ModelOverlay {
  std::vector<double> model; // counts per channel: lines, escapes and sums scaled, on continuum
  // What the lines stand on: under electrons the model's continuum, scaled;
  // under photons, whose model has none, the measured background.
  std::vector<double> continuum;
  std::vector<double> background; // the measured counts' SNIP background
  double scale = 0.0;             // model units to counts
  std::size_t fittedChannels = 0;
  Excitation excitation;
  Detector detector;
  std::string windowTitle;  // "polymer 0.3 µm + Al 40 nm (77 % open)"
  std::string layersSource; // "file (#TBEWIND…)" or why the default was taken
  std::string fwhmSource;   // "file (##MNFWHM)", "assumed"
  ModelComposition composition;
  std::vector<FamilyComparison> families; // by energy
};

// Fails, with a sentence, when the composition is empty or its weights are
// not positive, when E0 excites no line, or the data library cannot load.
expected<ModelOverlay, std::string> modelOverlay(const MeasuredSpectrum &spectrum,
                                                 const ModelOverlayQuery &query);

} // namespace brindavel
