// The line finder's engine: an index of every line of every loaded element
// file, built once, that answers each query (a typed energy, a width, the
// filters and the detector) with the nearest peaks.
//
// The index shares the library's lines between the files of one element and
// keeps per file only its name and the twelve lines it may change, so that
// 100,000 files cost less than 300 bytes each and a query stays within a few
// milliseconds whatever the width.
#pragma once

#include "core/element/x_ray_lines.h"
#include "core/expected.h"
#include "core/physics/detector.h"
#include "core/physics/line_catalog.h"
#include "core/physics/set_catalog.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace brindavel {

inline constexpr double kMaxEnergyKeV = 150.0;
inline constexpr double kDefaultMinRelative = 1.0;
inline constexpr std::size_t kMaxShownRows = 1000;

// ---------------------------------------------------------------- input

enum class InputError : unsigned char {
  Empty,          // nothing typed
  NotANumber,     // "abc", "1.2.3"
  Negative,       // "-1"
  AboveRange,     // more than kMaxEnergyKeV
  UnknownSymbols, // "sum peaks of" names symbols that are no element
};

struct InputProblem {
  InputError error;
  std::string what; // "energy", "half-width", or the unknown symbols "Xx, Qq"
};

// The message the status line and the CLI show, e.g.
// "energy: not a number", "half-width: negative",
// "energy: above 150 keV", "unknown element symbols: Xx, Qq".
std::string message(const InputProblem &problem);

// A number in keV as typed: blanks around it allowed, a point or a comma
// before the decimals. what names the field in the problem.
expected<double, InputProblem> parseKeV(std::string_view text, std::string_view what);

// Symbols separated by blanks or commas ("Fe O", "Fe,O"); each as
// atomicNumber() takes it. An empty text gives no elements.
expected<std::vector<int>, InputProblem> parseElementSymbols(std::string_view text);

// ---------------------------------------------------------------- query

enum class RowKind : unsigned char { Line, Escape, Sum };
std::string_view kindName(RowKind kind); // "line", "escape", "sum"

struct FamilySet {
  bool k = true, l = true, m = true;
  bool contains(LineFamily family) const {
    return family == LineFamily::K ? k : family == LineFamily::L ? l : m;
  }
};

// Rows nearest first, or by how well each explains a peak at the typed
// energy (score), grouped by element and family ("Mo L").
enum class RowOrder : unsigned char { Likely, Nearest };

struct LineQuery {
  double energyKeV = 0.0;
  std::optional<double> halfWidthKeV; // nullopt: auto, FWHM(E)/2 at energyKeV
  FamilySet families;
  // Lines below this relative are left out. A line whose relative is unknown
  // is kept when it has a Siegbahn name (the gaps of the source are in named
  // lines: Ce-Sm Mα, La and Eu Mα) and left out otherwise, unless this is 0.
  double minRelative = kDefaultMinRelative;
  Detector detector;
  bool escapes = false;
  bool sums = false; // twice each line
  // Every pair of two lines of these elements (Z), each line passing the
  // family and relative filters; lines of one element at one energy (O Kα1
  // and Kα2) count once, named by their common stem ("Kα"). A line with
  // itself only when sums is off (else that row is already there).
  std::vector<int> sumElements;
  std::size_t maxRows = kMaxShownRows;
  RowOrder order = RowOrder::Nearest;
  // How strongly the excitation and the detector make a family of Z show,
  // multiplying the relatives in the likely order's scores (the line
  // model's strongest line of that family, core/physics/set_catalog); empty:
  // every family alike.
  std::function<double(int z, LineFamily family)> familyStrength;
};

// The strengths the likely order weighs families by under a line model and
// detector (familyStrengths of core/physics/set_catalog), as
// LineQuery::familyStrength takes them: the one ranking of the command and
// the window alike.
using FamilyStrength = std::function<double(int z, LineFamily family)>;
expected<FamilyStrength, CatalogError> likelyOrderStrengths(const LineModel &model,
                                                            const Detector &detector);

inline constexpr std::size_t kNoFile = static_cast<std::size_t>(-1);

struct PeakRow {
  RowKind kind = RowKind::Line;
  // Index of the element file (the first of a pair); kNoFile for a pair part
  // taken from the library because no file of that element is loaded.
  std::size_t file = 0;
  int z = 0;
  std::string element;    // "Fe"; a pair "Fe+O"
  std::string line;       // "Kα1"; "Kα1 − Ge Kα"; "Kα1 + Kα1"; a pair "Kα1 + Kα"
  std::string label;      // "Fe Kα1"; "Fe Kα1 − Ge Kα"; "Fe Kα1 + Fe Kα1"; "Fe Kα1 + O Kα"
  std::string iupac;      // the parent's ("K-L3"); a pair "K-L3 + K-L2,3"
  double energyKeV = 0.0; // where the peak shows (the index keeps energies to 1 meV)
  // line: its relative; escape: escape fraction, per cent of the parent;
  // sum: the (first) parent's relative; nullopt shows as "---".
  std::optional<double> relative;
  double deltaEv = 0.0; // energyKeV − the typed energy, eV
  double fwhmEv = 0.0;  // the detector's FWHM at energyKeV
  double deltaPerFwhm = 0.0;
  bool unresolved = false; // |ΔE| < FWHM/2
  bool approximate = false;
  bool relativeApproximate = false; // the relative is an estimate (sourceText)
  bool doubtful = false;            // the library's yield behind it is doubtful
  LineSource source = LineSource::Library;
  LineFamily family = LineFamily::K; // of the (first) parent
  // "Mo L"; "Pb L − Ge Kα" for escapes; "Fe K + O K" for sums: the rows the
  // likely order keeps together.
  std::string group;
  // How well the row explains a peak at the typed energy: the overlap of two
  // Gaussians of the FWHM ΔE apart, exp(−ΔE²/4σ²), times the strength (the
  // relative; for an escape the parent's relative times the fraction; for a
  // sum the product of the relatives / 100 times the pile-up fraction).
  // nullopt where a relative is unknown.
  std::optional<double> score;
};

// The likely order: groups by their best score, best first (unknown scores
// last, nearest first among them), each group's rows by score; ties nearest.
void orderByLikelihood(std::vector<PeakRow> &rows);

struct SearchResult {
  double halfWidthKeV = 0.0;   // as used (auto resolved)
  double fwhmAtEnergyEv = 0.0; // the detector's FWHM at the typed energy
  std::vector<PeakRow> rows;   // nearest first, at most maxRows
  std::size_t totalCount = 0;  // every peak within the window
};

// ---------------------------------------------------------------- index

class PeakIndex {
public:
  struct SkippedFile {
    std::string fileName;
    CatalogError reason;
  };

  // Reads the twelve lines and Z of each record; the library's lines of each
  // Z present are shared. Files whose Z is not 1..92 are skipped. Fails only
  // when the data library cannot be loaded.
  static expected<PeakIndex, CatalogError> build(std::span<const ElementFile> files);

  // The same one file at a time, in the folder's order, so that a reader of
  // 100,000 files keeps one record at a time rather than all of them.
  class Builder {
  public:
    Builder();
    Builder(Builder &&) noexcept;
    Builder &operator=(Builder &&) noexcept;
    ~Builder();
    void add(std::string_view fileName, const ElementRecord &record);
    // With only, an index that answers that one query alike and no other:
    // the lines none of its rows can come from are left out, so that a
    // one-shot query sorts a few lines rather than the whole library.
    expected<PeakIndex, CatalogError> finish(const LineQuery *only = nullptr) &&;

  private:
    struct State;
    std::unique_ptr<State> m_state;
  };

  PeakIndex(PeakIndex &&) noexcept;
  PeakIndex &operator=(PeakIndex &&) noexcept;
  ~PeakIndex();

  std::size_t fileCount() const;
  const std::string &fileName(std::size_t file) const;
  int fileZ(std::size_t file) const;
  const std::vector<SkippedFile> &skipped() const;

  // Validates the query (energy and half-width within 0..150 keV, unknown
  // elements) and answers it. Ties in |ΔE| keep the order of the files, then
  // of the lines within an element.
  expected<SearchResult, InputProblem> search(const LineQuery &query) const;

  // Bytes the index keeps, for the memory figure.
  std::size_t memoryBytes() const;

private:
  struct Data;
  struct Search; // one query, phase by phase (line_finder.cpp)
  explicit PeakIndex(std::unique_ptr<Data> data);
  std::unique_ptr<Data> m_data;
};

} // namespace brindavel
