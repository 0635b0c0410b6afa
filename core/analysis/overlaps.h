// Which lines of a set of elements a detector cannot tell apart, and for
// each element the line that stays clear of the others, judged from the
// modelled peaks themselves: each line a Gaussian of the detector's FWHM
// whose area is the element's weight times the line's intensity at E0, the
// same areas the simulated spectrum draws.
#pragma once

#include "core/physics/element_set.h"
#include "core/physics/line_shape.h"

#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace brindavel {

// A line is free when, in the window of ±FWHM/2 around it, the other
// elements give less than this share of the modelled counts.
inline constexpr double kFreeShare = 0.10;
// A free line must carry at least this share of its element's strongest line
// at E0: a line of 1 % (Ti Lα beside Ti Kα) is there, but no one measures by it.
inline constexpr double kFreeStrengthShare = 0.05;
// A pair is listed when either line gives at least this share of the counts
// in the other's window, and one of them has at least kFreeStrengthShare of
// its element's strongest line.
inline constexpr double kPairShare = 0.01;

struct OverlapQuery {
  LineShape shape;
  double excitationKeV = 20.0;
  // Per cent of the strongest line of its family at E0 below which a line
  // is not checked (it still adds its counts to the others' windows).
  double minRelative = 5.0;
  std::vector<double> weights = {}; // one per element; missing ones count 1
  // Threads the elements are judged on; 0: one for a small set, up to four
  // for a large one. The report is the same whatever the count.
  std::size_t threads = 0;
};

struct LineRef {
  std::size_t element; // index into the set
  std::size_t line;    // index into OverlapReport::counted[element]
};

struct OverlapPair {
  LineRef a; // a.element < b.element
  LineRef b;
  double deltaEv; // energy of b less energy of a
  double fwhmEv;  // at the pair's mean energy
  // Share of the modelled counts in a's window (±FWHM/2 around a) that b
  // gives, and the same in b's window from a; 0..1.
  double shareA = 0.0;
  double shareB = 0.0;
};

// What the check found for one counted line.
struct LineVerdict {
  double relativeAtExcitation = 0.0; // per cent of its family's strongest at E0
  double strengthShare = 0.0;        // of the element's strongest line at E0, 0..1
  double othersShare = 0.0;          // of the counts in its window from other elements, 0..1
  // A maximum or a shoulder of the modelled total at it; looked for only
  // where othersShare is below kFreeShare (false elsewhere).
  bool visible = false;
  // The other elements' line giving most of othersShare ("Ba Lα1").
  std::optional<std::string> mainInterferer;
  bool free() const { return othersShare < kFreeShare && visible; }
};

struct OverlapReport {
  // Per element, its lines that count: lines of one element closer than the
  // FWHM merged into one (mergeWithinResolution), those excited at E0 (the
  // initial edge below it, a cross section above 0) whose relative at E0 is
  // at least the minimum; by family, then energy.
  std::vector<std::vector<SetLine>> counted;
  std::vector<std::vector<LineVerdict>> verdicts; // beside counted
  // Every pair of counted lines of two elements where either gives at least
  // kPairShare of the other's window and one is strong enough to be a free
  // line, the largest share first.
  std::vector<OverlapPair> pairs;
  // Per element, its strongest counted line that is free and carries at
  // least kFreeStrengthShare of the element's strongest; nullopt when none.
  std::vector<std::optional<std::size_t>> freeLine;
};

// What one check keeps for the next of the same line shape, E0 and
// minimum: each element's verdicts, the shares it was given and the energy
// ranges whose peaks they read. A set changed by an element or two is then
// judged again only where the change has a peak in such a range.
struct OverlapMemo {
  struct Share {
    std::size_t line;      // counted line of the element
    int z;                 // the element giving it
    std::size_t otherLine; // that element's counted line
    double share;
  };
  struct Element {
    double weight = 1.0;
    std::vector<SetLine> lines;                  // as the set gave them
    std::vector<double> peakEnergies;            // keV
    std::vector<std::pair<double, double>> read; // keV
    std::vector<LineVerdict> verdicts;
    std::vector<Share> given;
  };
  double excitationKeV = 0.0;
  double minRelative = 0.0;
  std::map<int, Element> elements; // by Z
  std::size_t judged = 0;          // elements the last check judged anew
};

OverlapReport checkOverlaps(std::span<const SetElement> set, const OverlapQuery &query);
// The same report; memo, when it was kept for a query of this line shape
// (the caller's to know), spares the elements the set's change leaves
// alone, and is brought up to this check.
OverlapReport checkOverlaps(std::span<const SetElement> set, const OverlapQuery &query,
                            OverlapMemo &memo);

// Why an element has no free line, one clause per counted line, strongest
// first: "Ti Kα1,2 overlaps Ba Lα1; Ti Lα1,2 too weak"; empty when it has one.
std::string noFreeLineReason(std::span<const SetElement> set, const OverlapReport &report,
                             std::size_t element);

} // namespace brindavel
