// A simulated spectrum of a set of elements: each line a Gaussian of the
// detector's FWHM whose area is the element's weight times the line's
// intensity in the set's model as the detector counts it (core/physics/set_catalog:
// photon or electron excitation; the detector's efficiency is in the set's
// cross sections), with the detector's escape peaks and pile-up sums if
// asked, the scattered source lines of photon excitation and the continuum
// of electron excitation.
#pragma once

#include "core/physics/detector.h"
#include "core/physics/element_set.h"
#include "core/physics/line_shape.h"
#include "core/physics/photon_excitation.h"

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace brindavel {

// An escape peak of the detector: parents above thresholdKeV (the detector
// element's K edge) give a peak energyKeV lower holding fraction(parent) of
// the parent's photons, which the parent loses.
struct EscapeRule {
  std::string name; // "Si Kα"
  double energyKeV = 0.0;
  double thresholdKeV = 0.0;
  std::function<double(double parentKeV)> fraction;
};

// Of all photons, this share arrives with a second one (a pile-up fraction
// of a moderate count rate); a pair's share is proportional to the product of
// the two lines' areas, and its parents lose what it holds.
inline constexpr double kPileUpFraction = 0.01;
// A sum holding less than this share of the strongest line's area is left
// out, and takes nothing from its parents: it would lie under the tails of
// the lines, and 92 elements would give some 90,000 of them.
inline constexpr double kSumVisibleShare = 1e-3;
// Only lines of at least this share of the strongest line's area pile up:
// the sums of weaker ones lie far below anything else on the plot.
inline constexpr double kSumLineShare = 0.01;

// Pile-up at a known input count rate R (a measured file's counts over its
// live time): a pair of lines a, b piles up with share f = 2·R·τ, τ the
// inspector's window for that pair, in place of kPileUpFraction.
struct PileUpRate {
  double inputRatePerS = 0.0;
  PileUpInspection inspection{};
  bool operator==(const PileUpRate &) const = default;
};
// f for a pair of lines at these energies.
double pileUpShare(const PileUpRate &rate, double firstKeV, double secondKeV);

struct SpectrumQuery {
  LineShape shape;
  double excitationKeV = 20.0;
  double fromKeV = 0.1;
  double toKeV = 20.0;
  double stepKeV = 0.005;
  std::vector<double> weights; // one per element
  std::vector<EscapeRule> escapes;
  bool sums = false;
  // Unset: every pair piles up with kPileUpFraction.
  std::optional<PileUpRate> pileUp;
  // Drawn as peaks of their own, on the lines' scale; none when empty.
  std::vector<ScatterLine> scatter;
  // The background per keV on the lines' scale, its own column; none when empty.
  std::function<double(double energyKeV)> continuum;
  // The same already on the channels, one value each; used instead when not empty.
  std::span<const double> continuumPerChannel;
};

enum class PeakSource : unsigned char { Line, Escape, Sum, Scatter };

struct SpectrumPeak {
  PeakSource source;
  std::size_t element; // the element of a line or an escape's parent; a sum's first line's
  std::string label;   // "Mo Lα1", "Pb Lα1 − Si Kα", "Fe Kα1 + O Kα"
  double energyKeV;
  double area;
  double fwhmEv;
  bool weak = false; // a line only just excited (SetLine::weak)
};

// What the model predicts, apart from any measured spectrum (MeasuredSpectrum).
struct SimulatedSpectrum {
  double fromKeV = 0.0;
  double stepKeV = 0.0;
  std::size_t firstChannel = 0; // of a piece (drawChannels): its first channel on the grid
  // The symbols, then "escape", "sum", "scatter" and "continuum" when there.
  std::vector<std::string> columnNames;
  std::vector<std::vector<double>> columns;
  std::vector<double> total;
  std::vector<SpectrumPeak> peaks; // every line, escape and sum drawn
  LineShape shape;                 // what each peak was drawn in

  std::size_t channels() const { return total.size(); }
  double energyKeV(std::size_t channel) const {
    return fromKeV + double(firstChannel + channel) * stepKeV;
  }
};

// The lines, escapes and sums of the set, before any drawing. Lines without
// a cross section, or whose initial edge is not below the excitation energy,
// give none.
std::vector<SpectrumPeak> spectrumPeaks(std::span<const SetElement> set,
                                        const SpectrumQuery &query);

// Intensity per keV on channels fromKeV, fromKeV + stepKeV, … up to toKeV.
// The query must have passed checkRange, checkExcitation and checkWeights.
SimulatedSpectrum computeSpectrum(std::span<const SetElement> set, const SpectrumQuery &query);

// computeSpectrum a piece at a time, so that memory does not grow with the
// channels: emptySpectrum gives the names and peaks without channels, and
// each drawChannels replaces its channels with count of them from
// firstChannel on, the same values as computeSpectrum gives there.
SimulatedSpectrum emptySpectrum(std::span<const SetElement> set, const SpectrumQuery &query);
void drawChannels(SimulatedSpectrum &spectrum, const SpectrumQuery &query, std::size_t firstChannel,
                  std::size_t count);

} // namespace brindavel
