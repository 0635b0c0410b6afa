// Every line and edge of an element: the twelve lines of its element file as
// the data window shows them, and every other radiative line of the K, L and
// M shells from the data library.
#pragma once

#include "core/element/element_record.h"
#include "core/expected.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brindavel {

inline constexpr int kLastElement = 92;

// "H" ... "U"; empty outside 1..92.
std::string_view elementSymbol(int z);
// Exact, case-sensitive symbol ("Fe", not "fe" or "FE"); nullopt if unknown.
std::optional<int> atomicNumber(std::string_view symbol);
// A symbol as a user types it, in any case ("fe", "FE"): no two symbols
// differ in case alone. Formulas keep atomicNumber, where "CO" is not "Co".
std::optional<int> atomicNumberAnyCase(std::string_view symbol);

enum class LineFamily : unsigned char { K, L, M };
enum class LineSource : unsigned char { ElementFile, Library };

// How the model finds a line's intensity at an excitation energy.
enum class IntensityModel : unsigned char {
  Cascade,     // the library's cascade cross section of the line (× modelScale)
  Borrowed,    // the library's cascade cross section of borrowedFinalShell's line × modelScale
  KShellPhoto, // photoabsorption × modelScale (ω_K), above the K edge: Li and Be Kα
};

std::string_view familyName(LineFamily family); // "K", "L", "M"
std::string_view sourceName(LineSource source); // "element file", "library"

struct CatalogLine;
// The source as the tables show it, with what is not the library's plain
// value: "library (approximate: edge energy)", "library (estimated
// relative)", "library (doubtful yield: the model takes the smooth trend)".
std::string sourceText(const CatalogLine &line);

struct CatalogLine {
  LineFamily family = LineFamily::K;
  std::string_view siegbahn; // "Mα1", "Kβ2"; empty where the line has no Siegbahn name
  std::string iupac;         // "M5-N7"; a blend as "K-N2,3"
  int initialShell = 0;      // xraylib numbering (K = 0, L1 = 1, ..., M5 = 8)
  int finalShell = 0;        // of the first part of a blend
  int secondFinalShell = -1; // of the second part of a blend, else -1
  double energyKeV = 0.0;
  // Per cent of the family's reference line (Kα1, Lα1, Mα1 = 100); nullopt
  // where the source has no rate for the line or for the reference ("---").
  std::optional<double> relative;
  bool approximate = false; // energy stands in from an edge (La, Eu Mα and Mβ)
  LineSource source = LineSource::Library;
  // The library's yield behind the line departs from the smooth trend by
  // more than kDoubtfulFactor; the model (and the relative) take the trend.
  bool doubtful = false;
  // The relative is an estimate, not the library's rate (Li, Be Kα; Ce–Eu M).
  bool relativeApproximate = false;
  IntensityModel intensity = IntensityModel::Cascade;
  int borrowedFinalShell = -1;
  double modelScale = 1.0;

  // The Siegbahn name where one exists, else the IUPAC one.
  std::string_view name() const { return siegbahn.empty() ? std::string_view(iupac) : siegbahn; }
  bool operator==(const CatalogLine &) const = default;
};

struct CatalogEdge {
  std::string_view name; // "K", "L1", ..., "N7"
  int shell = 0;
  double energyKeV = 0.0;
  std::optional<double> fluorescenceYield;
  std::optional<double> jumpRatio;
  bool operator==(const CatalogEdge &) const = default;
};

struct ElementLines {
  int z = 0;
  std::vector<CatalogLine> lines; // K, then L, then M; each family by rising energy
  std::vector<CatalogEdge> edges; // K, L1, ..., N7, those the library has
};

enum class CatalogError : unsigned char {
  LibraryUnavailable, // the data library could not be loaded
  NoSuchElement,      // Z outside 1..92, or the record's field 1 is not such a Z
  Stopped,            // the caller stopped the work before it ended: nothing came of it
};
std::string_view describe(CatalogError error);
// describe(), with the loader's reason when the library cannot be loaded.
std::string describeWithReason(CatalogError error);

// A fluorescence yield more than this factor from its smooth trend is doubtful.
inline constexpr double kDoubtfulFactor = 2.0;
// The smooth trend of the library's yield of shell (K = 0 … M5 = 8) at Z:
// the Theil–Sen line through ln ω of the elements Z − 10 … Z + 10 (Z itself
// left out). Checked from Gd (Z 64) on, where the library has rates for
// every M line; nullopt below, or where fewer than four neighbours have a
// yield.
std::optional<double> smoothYield(int z, int shell);

// The library's lines and edges of Z, computed once and kept for the life of
// the program (a reference into a cache; thread-compatible, not thread-safe).
expected<const ElementLines *, CatalogError> libraryLines(int z);

// The element of a record (Z from field 1): its twelve lines (kXRayLines)
// with the record's energies and relatives replacing the library's, then all
// the others from the library. A line whose energy in the record is 0, empty
// or not a number is absent, as the data window shows "---" for it; a
// relative of 0 there becomes unknown.
expected<ElementLines, CatalogError> elementLines(const ElementRecord &record);

// Text of a relative (or a yield) as the tables show it: 3 significant
// digits, half-up, trailing zeros dropped ("100", "51.1", "0.272"), always
// with a period; "---" for nullopt.
std::string formatRelative(std::optional<double> relative);
// The same with `digits` significant digits (yields: 4); never an exponent.
std::string formatSignificant(std::optional<double> value, int digits);
// Energy in keV with 4 decimals ("6.4039"), always with a period.
std::string formatEnergyKeV(double energyKeV);
// value with `decimals` decimals (binary rounding of the double), always
// with a period and every integer digit; "-0.0" printed as "0.0". Decimals
// are taken from 0 to 1074, past which a double has only zeros.
std::string fixedText(double value, int decimals);

// Where the twelve sit in a catalog: for kXRayLines[i] the library lines it
// replaces, as {initialShell, finalShell} pairs (Kβ2 replaces K-N2 and K-N3).
struct TwelveLine {
  LineFamily family;
  std::string_view iupac;
  int initialShell;
  int finalShell;
  int secondFinalShell; // -1 unless a blend
};
extern const TwelveLine kTwelveLines[12];

} // namespace brindavel
