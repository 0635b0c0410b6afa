// The one call from a set of elements to its simulated spectrum: the line
// model (core/physics/set_catalog: photon or electron excitation at E0 and
// the take-off angle, the detector's efficiency in each line's intensity),
// the detector's escape peaks and pile-up sums, the scattered source lines
// of photon excitation and the continuum of electron excitation, each drawn
// in the detector's line shape (core/physics/line_shape) on a channel grid
// (core/physics/emission). The command line, the overlaps-and-spectrum
// window and the model overlay all come through here.
//
// Two stages, so that a caller who changes only the resolution or the grid
// keeps the first: simulateLines (the intensities: the expensive part) and
// drawSpectrum (widths, profile, channels).
#pragma once

#include "core/expected.h"
#include "core/physics/detector.h"
#include "core/physics/emission.h"
#include "core/physics/line_catalog.h"
#include "core/physics/line_shape.h"
#include "core/physics/set_catalog.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace brindavel {

struct ChannelGrid {
  double fromKeV = 0.1;
  double toKeV = 20.0;
  double stepKeV = 0.005;
  bool operator==(const ChannelGrid &) const = default;
};

struct SimulationOptions {
  bool escapes = false;   // the detector crystal's escape peaks
  bool sums = false;      // pile-up sums
  bool continuum = false; // electrons only: their continuum under the lines
  bool scatter = false;   // photons only: the source line scattered back
  ChannelGrid grid;
  // The sums' shares from a count rate and the inspector; unset: kPileUpFraction.
  std::optional<PileUpRate> pileUp;
  bool operator==(const SimulationOptions &) const = default;
};

struct SimulationRequest {
  std::vector<int> z;
  LineModel model; // excitation and weights (empty: 1 each)
  Detector detector;
  SimulationOptions options;
};

// The lines, escapes and continuum of a request before any line shape:
// what a change of FWHM or of the grid leaves as it is.
struct SimulatedLines {
  std::vector<SetElement> set;
  std::vector<double> weights; // one per element
  double excitationKeV = 0.0;
  std::vector<EscapeRule> escapes;
  std::vector<ScatterLine> scatter;
  std::function<double(double energyKeV)> continuum; // empty when not asked or not electrons
  bool sums = false;
  std::optional<PileUpRate> pileUp;
};

// Keeps the lines of each element of a thin photon-excited sample between
// calls: there an element's lines do not depend on the others, so adding one
// to the set computes only its own. Other models compute the whole set.
class SetElementCache {
public:
  expected<SetElement, CatalogError> get(int z, double excitationKeV, const Detector &detector);

private:
  std::map<int, SetElement> m_lines;
  double m_excitationKeV = 0.0;
  std::optional<Detector> m_detector; // its FWHM ignored: it changes no intensity
};

// The columns besides the total a request's spectrum holds: one per element,
// and escape, sum, scatter and continuum when asked and possible under its
// excitation.
std::size_t simulatedColumns(const SimulationRequest &request);

// Fails only when the data library cannot be loaded.
expected<SimulatedLines, CatalogError> simulateLines(const SimulationRequest &request,
                                                     SetElementCache *cache = nullptr);

// Two requests whose lines differ at most in the escapes and sums asked
// for: the intensities, continuum and scatter of one serve the other.
bool sameIntensities(const SimulationRequest &a, const SimulationRequest &b);
// Sets the escapes and sums of lines to the request's, keeping the rest;
// the error when the library cannot give the escapes.
std::optional<CatalogError> applyPeakOptions(SimulatedLines &lines,
                                             const SimulationRequest &request);

// The lines drawn in shape on the grid, which must have passed checkRange;
// continuum, when not empty, is lines.continuum already tabulated on it.
SimulatedSpectrum drawSpectrum(const SimulatedLines &lines, const LineShape &shape,
                               const ChannelGrid &grid, std::span<const double> continuum = {});

// drawSpectrum a piece at a time, so that memory does not grow with the
// channels (a table streamed out row by row).
class SpectrumPieces {
public:
  SpectrumPieces(const SimulatedLines &lines, const LineShape &shape, const ChannelGrid &grid);
  // The names and peaks; the channels of the last piece drawn.
  const SimulatedSpectrum &spectrum() const { return m_spectrum; }
  std::size_t channels() const { return m_channels; }
  // Draws the next piece, at most `channels` of them; false when none is left.
  bool next(std::size_t channels);

private:
  SpectrumQuery m_query;
  SimulatedSpectrum m_spectrum;
  std::size_t m_channels = 0;
  std::size_t m_drawn = 0;
};

// The continuum of lines on the grid's channels, per keV; empty without one.
std::vector<double> tabulateContinuum(const SimulatedLines &lines, const ChannelGrid &grid);

// simulateLines, then drawSpectrum in the detector's line shape.
expected<SimulatedSpectrum, CatalogError> simulateSpectrum(const SimulationRequest &request);

// Some line of the spectrum is a characteristic line (not only escapes,
// sums, scatter or continuum): false when E0 lies below every edge.
bool anyLineDrawn(const SimulatedSpectrum &spectrum);

} // namespace brindavel
