// The lines of a set of elements as the overlap check and the simulated
// spectrum see them, and the checks of what a user asks for them.
#pragma once

#include "core/physics/line_catalog.h"
#include "core/physics/line_shape.h"
#include "core/spectrum/stated_bounds.h"

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace brindavel {

struct SetLine {
  std::string name; // Siegbahn where one exists, else IUPAC
  double energyKeV = 0.0;
  std::optional<double> relative; // within its family (Kα1, Lα1, Mα1 = 100); nullopt: unknown
  double initialEdgeKeV = 0.0;    // the edge of the level the vacancy starts in
  // Photons of this line the detector counts per unit mass at the
  // excitation energy (cm²/g): the emitted ones times efficiency; 0 where
  // the data have no rate. The one intensity the spectrum, the overlap
  // check, the free line and the finder's ranking read.
  double crossSection = 0.0;
  double efficiency = 1.0; // the detector's, at energyKeV
  // Excited only just: under electrons, E0 below 1.5 times the edge.
  bool weak = false;
  LineFamily family = LineFamily::K;
  // The library's value behind it departs from the smooth trend (the model
  // takes the trend); the relative is an estimate, not a rate.
  bool doubtful = false;
  bool relativeApproximate = false;
};

struct SetElement {
  int z = 0;
  std::string symbol;
  std::vector<SetLine> lines;
};

// Lines closer than this are one peak to any detector; xraylib gives some
// lines of light elements (Kβ1 and Kβ3) the very same energy.
inline constexpr double kSharedEnergyKeV = 1e-4;

// Lines of one element that share an energy become one line: names joined,
// the stronger first ("Kβ1" and "Kβ3" give "Kβ1,3", others "A/B"), relatives and cross sections
// added (unknown if either is), the lower initial edge kept. Order by energy.
std::vector<SetLine> mergeSharedEnergies(std::vector<SetLine> lines);

// Per cent of the strongest line of the same family by crossSection, so at
// the excitation energy rather than at the catalogue's 1.01 × E_K; 0 for a
// line without a cross section.
std::vector<double> relativesAtExcitation(std::span<const SetLine> lines);

// Lines of one element and family that no detector of that FWHM separates:
// walking up in energy, a line joins the group before it when it lies less
// than one FWHM (at its own energy) above the group's first line. A group is
// one line named by its strongest line and the other Siegbahn-named lines of
// at least kGroupNameShare of it ("Kα1,2", weak IUPAC-only lines unnamed), the
// energy the cross-section-weighted mean (the plain mean without cross
// sections), cross sections and relatives added, the lowest edge kept.
// members[i] lists the indices into lines of group i.
inline constexpr double kGroupNameShare = 0.1;
struct ResolvedGroups {
  std::vector<SetLine> groups;
  std::vector<std::vector<std::size_t>> members;
};
ResolvedGroups mergeWithinResolution(std::span<const SetLine> lines, const FwhmModel &fwhmEv);

// The excitation energies a user may ask for.
inline constexpr double kMaxExcitationKeV = kExcitationBound.high;
inline constexpr std::size_t kMaxChannels = 10'000'000;
// Above the finder's range no line lies.
inline constexpr double kMaxSpectrumKeV = kMaxExcitationKeV;
// A thousandth of an eV, far below any detector's channel (5 to 20 eV); it
// also bounds the decimals a channel's energy is written with.
inline constexpr double kMinStepKeV = 1e-6;
inline constexpr int kMaxStepDecimals = 6;
// Channels times columns (each element, escape, sum and the total) a
// spectrum may hold: 256 MiB of doubles.
inline constexpr std::size_t kMaxSpectrumValues = 32 * 1024 * 1024;
// Weights are amounts relative to one another; a ratio of 10^6 spans traces
// to the bulk, and beyond it the sums of squares of areas (sum peaks) leave
// the range of a double.
inline constexpr double kMaxWeight = 1e6;
// One bound for every FWHM typed or stated in a file, in the finder, the
// overlap check and the spectrum.
inline constexpr double kMaxFwhmEv = kFwhmBound.high;
// Relatives are per cent of the family's strongest line.
inline constexpr double kMaxMinRelative = 100.0;

inline constexpr std::string_view kExcitationMessage = kExcitationBound.message;
inline constexpr std::string_view kRangeMessage = "the energy range needs from < to";
inline constexpr std::string_view kRangeTopMessage = "the spectrum ends at 150 keV at most";
inline constexpr std::string_view kNegativeFromMessage =
    "the energy range starts at 0 keV or above";
inline constexpr std::string_view kStepMessage = "the step must be at least 0.000001 keV";
inline constexpr std::string_view kChannelsMessage =
    "the range and step give more than 10 million channels";
inline constexpr std::string_view kWeightMessage =
    "a weight must be a number, 0 or above and at most 1e6";
inline constexpr std::string_view kWeightCountMessage = "give one weight per element";
inline constexpr std::string_view kEmptySetMessage = "name at least one element";
inline constexpr std::string_view kFwhmMessage = kFwhmBound.message;
inline constexpr std::string_view kMinRelativeMessage =
    "the minimum relative must be from 0 to 100 per cent";

// A number as a user types it, the one reading of numbers for every command
// and window: blanks around it, a point or a comma before the decimals, an
// optional sign and exponent ("6,4", "+1e3"). Anything else, and a value
// beyond a double (inf, nan, 1e400), gives nullopt; one too small for a
// double (1e-400) is the zero it rounds to.
std::optional<double> parseTypedNumber(std::string_view text);

// Each returns the message for a value it refuses, nullopt when it is fine.
std::optional<std::string_view> checkExcitation(double excitationKeV);
std::optional<std::string_view> checkRange(double fromKeV, double toKeV, double stepKeV);
std::optional<std::string_view> checkWeights(std::span<const double> weights,
                                             std::size_t elementCount);
std::optional<std::string_view> checkFwhm(double fwhmEv);
std::optional<std::string_view> checkMinRelative(double percent);

// The channels fromKeV, fromKeV + stepKeV, … up to toKeV of a range that
// passed checkRange: decided once here, for the check and the spectrum alike.
std::size_t channelCount(double fromKeV, double toKeV, double stepKeV);
// The spectrum of a range that passed checkRange, with this many columns
// besides the total, fits kMaxSpectrumValues; the message names the sizes.
std::optional<std::string> checkSpectrumSize(double fromKeV, double toKeV, double stepKeV,
                                             std::size_t columns);

// Symbols separated by blanks, commas or semicolons ("S Mo Pb", "Fe,O"),
// each as atomicNumber() takes it, as Z in the order given. Fails with a
// message naming the unknown symbols or the elements given twice: a set
// holds each element once.
struct ParsedSymbols {
  std::vector<int> z;
  std::string problem; // empty when every symbol is known and given once
};
ParsedSymbols parseElementSet(std::string_view text);

} // namespace brindavel
