#include "core/analysis/line_finder.h"
#include "core/constants.h"

#include "core/physics/element_set.h"
#include "core/physics/emission.h"
#include "core/physics/line_table.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <deque>
#include <limits>
#include <map>
#include <queue>
#include <string>
#include <unordered_map>

namespace brindavel {

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
// Lines one element has at one energy (to the source's 0.1 eV step) count
// once in the pairs of "sum peaks of".
constexpr double kSameEnergyKeV = 0.00005;

// The filter key of a line: its relative; for an unknown relative +∞ when
// the line is named (kept by any minimum) and −∞ otherwise.
float filterKey(std::optional<double> relative, bool named) {
  if (relative)
    return static_cast<float>(*relative);
  return named ? kInf : -kInf;
}

bool passes(float key, double minRelative) {
  return minRelative <= 0 || key >= static_cast<float>(minRelative);
}

std::string trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos)
    return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(first, last - first + 1));
}

// The Siegbahn stem of a line name: "Kα1" → "Kα", "Lβ15" → "Lβ".
std::string_view stem(std::string_view name) {
  while (!name.empty() &&
         (std::isdigit(static_cast<unsigned char>(name.back())) || name.back() == ','))
    name.remove_suffix(1);
  return name;
}

} // namespace

// ---------------------------------------------------------------- input

std::string message(const InputProblem &problem) {
  switch (problem.error) {
  case InputError::Empty:
    return problem.what + ": nothing typed";
  case InputError::NotANumber:
    return problem.what + ": not a number";
  case InputError::Negative:
    return problem.what + ": negative";
  case InputError::AboveRange:
    return problem.what + ": above 150 keV";
  case InputError::UnknownSymbols:
    return "unknown element symbols: " + problem.what;
  }
  return {};
}

expected<double, InputProblem> parseKeV(std::string_view text, std::string_view what) {
  const auto fail = [&](InputError error) {
    return unexpected(InputProblem{error, std::string(what)});
  };
  if (trimmed(text).empty())
    return fail(InputError::Empty);
  const std::optional<double> parsed = parseTypedNumber(text);
  if (!parsed)
    return fail(InputError::NotANumber);
  const double value = *parsed;
  if (value < 0)
    return fail(InputError::Negative);
  if (value > kMaxEnergyKeV)
    return fail(InputError::AboveRange);
  return value;
}

expected<std::vector<int>, InputProblem> parseElementSymbols(std::string_view text) {
  std::vector<int> out;
  std::string unknown;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == ',' || text[i] == '\t'))
      ++i;
    std::size_t j = i;
    while (j < text.size() && text[j] != ' ' && text[j] != ',' && text[j] != '\t')
      ++j;
    if (j > i) {
      const std::string_view symbol = text.substr(i, j - i);
      if (const auto z = atomicNumber(symbol)) {
        if (std::find(out.begin(), out.end(), *z) == out.end())
          out.push_back(*z);
      } else {
        if (!unknown.empty())
          unknown += ", ";
        unknown += symbol;
      }
    }
    i = j;
  }
  if (!unknown.empty())
    return unexpected(InputProblem{InputError::UnknownSymbols, unknown});
  return out;
}

std::string_view kindName(RowKind kind) {
  switch (kind) {
  case RowKind::Line:
    return "line";
  case RowKind::Escape:
    return "escape";
  case RowKind::Sum:
    return "sum";
  }
  return {};
}

// ---------------------------------------------------------------- index

namespace {

// Energies in the index are kept in steps of 1 meV, so that an entry takes
// 12 bytes; rows show 0.1 eV.
constexpr double kStepsPerKeV = 1e6;
constexpr double kMaxIndexedKeV = 4000.0; // beyond any window, sum or escape

// One line in an energy-sorted array. ref is a variant's line (variant × 16
// + index into kXRayLines) or an index into the shared library lines. For
// the twelve, key is the file's relative (+∞ unknown).
struct Entry {
  std::uint32_t steps;
  float key;
  std::uint32_t ref;
  double energyKeV() const { return steps / kStepsPerKeV; }
};

std::uint32_t toSteps(double energyKeV) {
  return static_cast<std::uint32_t>(std::llround(energyKeV * kStepsPerKeV));
}

struct LibraryLine {
  const CatalogLine *line;
  std::uint16_t order; // position in the element's catalog, for ties
  std::uint8_t z;
};

// Files whose twelve lines read alike share one variant.
struct Variant {
  std::uint32_t firstFile; // into variantFiles
  std::uint32_t fileCount;
  std::uint8_t z;
};

// The twelve lines as one file gives them (energy 0: absent).
struct Twelve {
  std::array<double, 12> energyKeV{};
  std::array<float, 12> relative{}; // NaN: unknown
};

Twelve twelveOf(const ElementRecord &record) {
  Twelve t;
  for (std::size_t i = 0; i < kXRayLines.size(); ++i) {
    const FieldValue &e = record.field(kXRayLines[i].energyField);
    const FieldValue &r = record.field(kXRayLines[i].relativeField);
    t.energyKeV[i] = e.isNumber() && e.number > 0 && std::isfinite(e.number) ? e.number : 0.0;
    t.relative[i] = r.isNumber() && r.number > 0 && std::isfinite(r.number)
                        ? static_cast<float>(r.number)
                        : std::numeric_limits<float>::quiet_NaN();
  }
  return t;
}

// An energy-sorted array with per-block tables that count the lines above a
// relative without visiting them: blocks of kBlock entries, each with its
// keys sorted from high to low and the running sum of their weights.
struct SortedArray {
  static constexpr std::size_t kBlock = 256;
  static constexpr std::size_t kBlocksFrom = 4 * kBlock;
  std::vector<Entry> entries;
  std::vector<std::pair<float, std::uint32_t>> blocks;

  std::size_t lower(double energy) const {
    return std::lower_bound(entries.begin(), entries.end(), energy,
                            [](const Entry &e, double v) { return e.energyKeV() < v; }) -
           entries.begin();
  }
  std::size_t upper(double energy) const {
    return std::upper_bound(entries.begin(), entries.end(), energy,
                            [](double v, const Entry &e) { return v < e.energyKeV(); }) -
           entries.begin();
  }

  template <class Weight> void buildBlocks(Weight weight) {
    blocks.clear();
    if (entries.size() < kBlocksFrom)
      return;
    blocks.resize(entries.size());
    for (std::size_t b = 0; b < entries.size(); b += kBlock) {
      const std::size_t e = std::min(b + kBlock, entries.size());
      for (std::size_t i = b; i < e; ++i)
        blocks[i] = {entries[i].key, weight(entries[i])};
      std::sort(blocks.begin() + b, blocks.begin() + e,
                [](const auto &x, const auto &y) { return x.first > y.first; });
      std::uint32_t sum = 0;
      for (std::size_t i = b; i < e; ++i)
        blocks[i].second = sum += blocks[i].second;
    }
  }

  // Sum of the weights of entries [from, to) that pass the filter.
  template <class Weight>
  std::uint64_t count(std::size_t from, std::size_t to, double minRelative, Weight weight) const {
    std::uint64_t total = 0;
    const auto scan = [&](std::size_t a, std::size_t b) {
      for (std::size_t i = a; i < b; ++i)
        if (passes(entries[i].key, minRelative))
          total += weight(entries[i]);
    };
    if (blocks.empty() || to - from < 2 * kBlock) {
      scan(from, to);
      return total;
    }
    const std::size_t firstFull = (from + kBlock - 1) / kBlock * kBlock;
    const std::size_t lastFull = to / kBlock * kBlock;
    scan(from, firstFull);
    scan(lastFull, to);
    const float threshold = minRelative <= 0 ? -kInf : static_cast<float>(minRelative);
    for (std::size_t b = firstFull; b < lastFull; b += kBlock) {
      const auto begin = blocks.begin() + b, end = blocks.begin() + b + kBlock;
      // The keys of a block run from high to low: count those ≥ threshold.
      const auto it = std::partition_point(
          begin, end, [&](const auto &x) { return minRelative <= 0 || x.first >= threshold; });
      if (it != begin)
        total += (it - 1)->second;
    }
    return total;
  }
};

} // namespace

struct PeakIndex::Data {
  std::vector<std::string> fileNames;
  std::vector<std::uint32_t> fileVariant;
  std::vector<SkippedFile> skipped;

  std::vector<Variant> variants;
  std::vector<std::uint32_t> variantFiles; // files of each variant, in file order
  std::array<std::vector<std::uint32_t>, kLastElement + 1> zFiles; // files of each Z, in order

  // The twelve of the first file of each Z, for the pairs of "sum peaks of".
  std::array<std::unique_ptr<Twelve>, kLastElement + 1> firstTwelve;

  std::vector<LibraryLine> libraryLines;
  // The lines an index for one query unpacked for itself (libraryLines
  // points into it; a deque, so that they stay where they are).
  std::deque<CatalogLine> ownLines;
  // By family (K, L, M): the twelve of the variants, the library's others.
  std::array<SortedArray, 3> twelve;
  std::array<SortedArray, 3> library;

  std::uint32_t weightOf(bool fromLibrary, const Entry &e) const {
    return fromLibrary ? static_cast<std::uint32_t>(zFiles[libraryLines[e.ref].z].size())
                       : variants[e.ref >> 4].fileCount;
  }
};

PeakIndex::PeakIndex(std::unique_ptr<Data> data) : m_data(std::move(data)) {}
PeakIndex::PeakIndex(PeakIndex &&) noexcept = default;
PeakIndex &PeakIndex::operator=(PeakIndex &&) noexcept = default;
PeakIndex::~PeakIndex() = default;

std::size_t PeakIndex::fileCount() const { return m_data->fileNames.size(); }
const std::string &PeakIndex::fileName(std::size_t file) const { return m_data->fileNames[file]; }
int PeakIndex::fileZ(std::size_t file) const {
  return m_data->variants[m_data->fileVariant[file]].z;
}
const std::vector<PeakIndex::SkippedFile> &PeakIndex::skipped() const { return m_data->skipped; }

namespace {

bool replacedByTwelve(const CatalogLine &line) {
  for (const TwelveLine &t : kTwelveLines)
    if (line.initialShell == t.initialShell && line.finalShell == t.finalShell &&
        line.secondFinalShell == t.secondFinalShell)
      return true;
  return false;
}

int familyIndex(LineFamily family) { return static_cast<int>(family); }

// The energies a query's rows of lines lie within.
struct Window {
  double halfWidthKeV, fwhmAtEnergyEv, lo, hi;
};

Window windowOf(const LineQuery &query) {
  const double fwhm = fwhmEv(query.detector, query.energyKeV);
  const double halfWidth = query.halfWidthKeV ? *query.halfWidthKeV : fwhm / 2 / kEvPerKeV;
  // A hair of tolerance so that a line exactly at the edge of the window,
  // as typed in decimal, is not lost to binary rounding.
  const double reach = halfWidth * (1 + 1e-12) + 1e-12;
  return {halfWidth, fwhm, query.energyKeV - reach, query.energyKeV + reach};
}

// Whether some row of the query may come from a parent line at energyKeV:
// a line in the window, a sum of two at half of it, an escape above it.
struct EnergyRange {
  double loKeV, hiKeV; // both included
};

class Reached {
public:
  explicit Reached(const LineQuery &query) {
    const Window w = windowOf(query);
    m_ranges.push_back({w.lo, w.hi});
    if (query.sums)
      m_ranges.push_back({w.lo / 2, w.hi / 2});
    if (query.escapes)
      if (const auto e = escapeLines(query.detector.material))
        for (const EscapeLine &esc : **e)
          m_ranges.push_back({w.lo + esc.energyKeV, w.hi + esc.energyKeV});
    // One step wider: the index keeps energies rounded to steps.
    for (const EnergyRange &r : m_ranges)
      m_widened.push_back({r.loKeV - 1 / kStepsPerKeV, r.hiKeV + 1 / kStepsPerKeV});
  }
  // For an energy as the index keeps it.
  bool operator()(double energyKeV) const { return inAny(m_ranges, energyKeV); }
  // For an energy before it is rounded to steps.
  bool mayReach(double energyKeV) const { return inAny(m_widened, energyKeV); }

private:
  static bool inAny(const std::vector<EnergyRange> &ranges, double energyKeV) {
    return std::ranges::any_of(
        ranges, [&](const EnergyRange &r) { return energyKeV >= r.loKeV && energyKeV <= r.hiKeV; });
  }
  std::vector<EnergyRange> m_ranges, m_widened;
};

} // namespace

struct PeakIndex::Builder::State {
  std::unique_ptr<Data> data = std::make_unique<Data>();
  // Variants by content: Z and the 24 numbers.
  std::unordered_map<std::string, std::uint32_t> variantOf;
  std::vector<std::vector<std::uint32_t>> filesOfVariant;
};

PeakIndex::Builder::Builder() : m_state(std::make_unique<State>()) {}
PeakIndex::Builder::Builder(Builder &&) noexcept = default;
PeakIndex::Builder &PeakIndex::Builder::operator=(Builder &&) noexcept = default;
PeakIndex::Builder::~Builder() = default;

expected<PeakIndex, CatalogError> PeakIndex::build(std::span<const ElementFile> files) {
  Builder builder;
  for (const ElementFile &file : files)
    builder.add(file.fileName, file.record);
  return std::move(builder).finish();
}

void PeakIndex::Builder::add(std::string_view fileName, const ElementRecord &record) {
  Data &d = *m_state->data;
  auto &variantOf = m_state->variantOf;
  auto &filesOfVariant = m_state->filesOfVariant;
  {
    const FieldValue &zField = record.field(1);
    if (!zField.isNumber() || zField.number != std::floor(zField.number) || zField.number < 1 ||
        zField.number > kLastElement) {
      d.skipped.push_back({std::string(fileName), CatalogError::NoSuchElement});
      return;
    }
    const auto z = static_cast<std::uint8_t>(zField.number);
    Twelve t = twelveOf(record);
    std::string key;
    key.reserve(1 + sizeof t.energyKeV + sizeof t.relative);
    key.push_back(static_cast<char>(z));
    key.append(reinterpret_cast<const char *>(t.energyKeV.data()), sizeof t.energyKeV);
    key.append(reinterpret_cast<const char *>(t.relative.data()), sizeof t.relative);
    const auto [it, inserted] =
        variantOf.try_emplace(std::move(key), static_cast<std::uint32_t>(d.variants.size()));
    if (inserted) {
      d.variants.push_back({0, 0, z});
      filesOfVariant.emplace_back();
      for (std::size_t i = 0; i < kXRayLines.size(); ++i)
        if (t.energyKeV[i] > 0 && t.energyKeV[i] < kMaxIndexedKeV)
          d.twelve[familyIndex(kTwelveLines[i].family)].entries.push_back(
              {toSteps(t.energyKeV[i]), std::isnan(t.relative[i]) ? kInf : t.relative[i],
               static_cast<std::uint32_t>(it->second * 16 + i)});
    }
    if (!d.firstTwelve[z])
      d.firstTwelve[z] = std::make_unique<Twelve>(t);
    const auto fileIndex = static_cast<std::uint32_t>(d.fileNames.size());
    d.fileNames.emplace_back(fileName);
    d.fileVariant.push_back(it->second);
    filesOfVariant[it->second].push_back(fileIndex);
    d.zFiles[z].push_back(fileIndex);
  }
}

expected<PeakIndex, CatalogError> PeakIndex::Builder::finish(const LineQuery *only) && {
  std::optional<Reached> reached;
  if (only && std::isfinite(only->energyKeV) &&
      (!only->halfWidthKeV || std::isfinite(*only->halfWidthKeV)))
    reached.emplace(*only);
  const auto kept = [&](const Entry &e) { return !reached || (*reached)(e.energyKeV()); };
  std::unique_ptr<Data> data = std::move(m_state->data);
  Data &d = *data;
  auto &variantOf = m_state->variantOf;
  auto &filesOfVariant = m_state->filesOfVariant;
  variantOf = {};
  for (std::size_t v = 0; v < d.variants.size(); ++v) {
    d.variants[v].firstFile = static_cast<std::uint32_t>(d.variantFiles.size());
    d.variants[v].fileCount = static_cast<std::uint32_t>(filesOfVariant[v].size());
    d.variantFiles.insert(d.variantFiles.end(), filesOfVariant[v].begin(), filesOfVariant[v].end());
  }
  filesOfVariant = {};

  const auto addLine = [&](const CatalogLine &line, std::size_t i, int z) {
    if (replacedByTwelve(line))
      return;
    const auto ref = static_cast<std::uint32_t>(d.libraryLines.size());
    const Entry entry{toSteps(line.energyKeV), filterKey(line.relative, !line.siegbahn.empty()),
                      ref};
    if (!kept(entry))
      return;
    d.libraryLines.push_back({&line, static_cast<std::uint16_t>(i), static_cast<std::uint8_t>(z)});
    d.library[familyIndex(line.family)].entries.push_back(entry);
  };
  for (int z = 1; z <= kLastElement; ++z) {
    if (d.zFiles[z].empty())
      continue;
    // One query: the table's energies tell which lines may be listed, and
    // only those are unpacked, into the index's own store.
    if (const auto energies = reached ? tabledLineEnergies(z) : std::nullopt) {
      for (std::size_t i = 0; i < energies->size(); ++i)
        if (reached->mayReach((*energies)[i]))
          addLine(d.ownLines.emplace_back(tabledLine(z, i)), i, z);
      continue;
    }
    const auto lines = libraryLines(z);
    if (!lines)
      return unexpected(lines.error());
    const auto &catalog = (*lines)->lines;
    for (std::size_t i = 0; i < catalog.size(); ++i)
      addLine(catalog[i], i, z);
  }
  const auto byEnergy = [](const Entry &a, const Entry &b) { return a.steps < b.steps; };
  for (int f = 0; f < 3; ++f) {
    if (reached)
      std::erase_if(d.twelve[f].entries, [&](const Entry &e) { return !kept(e); });
    std::stable_sort(d.twelve[f].entries.begin(), d.twelve[f].entries.end(), byEnergy);
    std::stable_sort(d.library[f].entries.begin(), d.library[f].entries.end(), byEnergy);
    d.twelve[f].buildBlocks([&](const Entry &e) { return d.weightOf(false, e); });
    d.library[f].buildBlocks([&](const Entry &e) { return d.weightOf(true, e); });
    d.twelve[f].entries.shrink_to_fit();
    d.library[f].entries.shrink_to_fit();
  }
  for (auto &files : d.zFiles)
    files.shrink_to_fit();
  return PeakIndex(std::move(data));
}

std::size_t PeakIndex::memoryBytes() const {
  const Data &d = *m_data;
  std::size_t bytes = sizeof(Data);
  for (const std::string &name : d.fileNames)
    bytes += sizeof(std::string) + (name.capacity() > 15 ? name.capacity() + 1 : 0);
  bytes += d.fileVariant.capacity() * sizeof(std::uint32_t);
  bytes += d.variants.capacity() * sizeof(Variant);
  bytes += d.variantFiles.capacity() * sizeof(std::uint32_t);
  for (const auto &files : d.zFiles)
    bytes += files.capacity() * sizeof(std::uint32_t);
  for (const auto &t : d.firstTwelve)
    bytes += t ? sizeof(Twelve) : 0;
  bytes += d.libraryLines.capacity() * sizeof(LibraryLine);
  for (const auto *arrays : {&d.twelve, &d.library})
    for (const SortedArray &a : *arrays)
      bytes += a.entries.capacity() * sizeof(Entry) + a.blocks.capacity() * sizeof(a.blocks[0]);
  return bytes;
}

// ---------------------------------------------------------------- search

namespace {

// A way of reading one sorted array: peak = scale × parent − shift, over
// the parents in [first, last).
struct View {
  const SortedArray *array;
  bool fromLibrary;
  RowKind kind;
  double scale;
  const EscapeLine *escape; // Escape rows only
  std::size_t first, last;
};

// A line a row is made of, with what the row needs of it.
struct LinePart {
  int z;
  std::size_t file; // kNoFile: from the library
  std::string_view name;
  std::string iupac;
  double energyKeV;
  std::optional<double> relative;
  bool approximate;
  LineSource source;
  int order;
  LineFamily family = LineFamily::K;
  bool relativeApproximate = false;
  bool doubtful = false;
};

struct Candidate {
  double absDelta;
  std::size_t view;
  std::size_t index;
  bool left;
  bool operator>(const Candidate &o) const { return absDelta > o.absDelta; }
};

// An entry the nearest-first walk took: the view and the entry's index.
struct Taken {
  std::size_t view, index;
};

// One row of a taken entry, for one of the entry's files, and the keys it
// sorts by.
struct Sortable {
  double absDelta;
  std::size_t file;
  int kind;
  int family;
  int order;
  int escape;
  std::size_t slot; // into pending
};
struct Pending {
  const View *view;
  const Entry *entry;
  std::size_t file;
};

// A sum of two lines of the named elements, by their places in the parts.
struct PairCandidate {
  double absDelta;
  std::uint32_t first, second;
};

std::optional<InputProblem> checkKeV(double v, const char *what) {
  if (!std::isfinite(v))
    return InputProblem{InputError::NotANumber, what};
  if (v < 0)
    return InputProblem{InputError::Negative, what};
  if (v > kMaxEnergyKeV)
    return InputProblem{InputError::AboveRange, what};
  return std::nullopt;
}

std::optional<InputProblem> checkQuery(const LineQuery &query) {
  if (auto p = checkKeV(query.energyKeV, "energy"))
    return p;
  if (query.halfWidthKeV)
    if (auto p = checkKeV(*query.halfWidthKeV, "half-width"))
      return p;
  if (!std::isfinite(query.detector.fwhmMnEv))
    return InputProblem{InputError::NotANumber, "FWHM"};
  if (query.detector.fwhmMnEv < 0)
    return InputProblem{InputError::Negative, "FWHM"};
  if (!std::isfinite(query.minRelative))
    return InputProblem{InputError::NotANumber, "minimum relative"};
  if (query.minRelative < 0)
    return InputProblem{InputError::Negative, "minimum relative"};
  std::string unknown;
  for (int z : query.sumElements)
    if (elementSymbol(z).empty())
      unknown += (unknown.empty() ? "" : ", ") + std::to_string(z);
  if (!unknown.empty())
    return InputProblem{InputError::UnknownSymbols, unknown};
  return std::nullopt;
}

} // namespace

// One query's search, in its phases: the views of the window on the sorted
// arrays, the entries nearest the energy across them, one pending row per
// entry and file, the sums of the named elements' lines, then the rows.
struct PeakIndex::Search {
  Search(const Data &data, const LineQuery &q, double lowKeV, double highKeV)
      : d(data), query(q), detector(q.detector), lo(lowKeV), hi(highKeV) {
    if (query.escapes) {
      const auto e = escapeLines(detector.material);
      if (e)
        escapes = *e;
    }
  }

  double peakOf(const View &v, const Entry &e) const {
    return v.kind == RowKind::Escape ? e.energyKeV() - v.escape->energyKeV
                                     : v.scale * e.energyKeV();
  }

  void addViews(const SortedArray &array, bool fromLibrary) {
    views.push_back(
        {&array, fromLibrary, RowKind::Line, 1, nullptr, array.lower(lo), array.upper(hi)});
    if (query.sums)
      views.push_back({&array, fromLibrary, RowKind::Sum, 2, nullptr, array.lower(lo / 2),
                       array.upper(hi / 2)});
    if (escapes)
      for (const EscapeLine &esc : *escapes) {
        // Only parents above the detector element's K edge.
        const std::size_t first =
            std::max(array.lower(lo + esc.energyKeV), array.upper(esc.kEdgeKeV));
        const std::size_t last = array.upper(hi + esc.energyKeV);
        views.push_back(
            {&array, fromLibrary, RowKind::Escape, 1, &esc, first, std::max(first, last)});
      }
  }

  // The views of the asked families, and how many entries they hold.
  void makeViews() {
    for (int f = 0; f < 3; ++f) {
      if (!query.families.contains(static_cast<LineFamily>(f)))
        continue;
      addViews(d.twelve[f], false);
      addViews(d.library[f], true);
    }
    for (const View &v : views)
      if (v.last > v.first)
        total += v.array->count(v.first, v.last, query.minRelative,
                                [&](const Entry &e) { return d.weightOf(v.fromLibrary, e); });
  }

  // Nearest first across the views: each view's entries run by energy, so
  // two cursors per view walk outwards from the typed energy.
  std::vector<Taken> nearestEntries() const {
    std::priority_queue<Candidate, std::vector<Candidate>, std::greater<>> heap;
    struct Cursor {
      std::size_t left, right; // next to the left is left - 1; next to the right is right
    };
    std::vector<Cursor> cursors(views.size());
    const auto pushLeft = [&](std::size_t vi) {
      const View &v = views[vi];
      Cursor &c = cursors[vi];
      while (c.left > v.first && !passes(v.array->entries[c.left - 1].key, query.minRelative))
        --c.left;
      if (c.left > v.first) {
        --c.left;
        heap.push(
            {std::fabs(peakOf(v, v.array->entries[c.left]) - query.energyKeV), vi, c.left, true});
      }
    };
    const auto pushRight = [&](std::size_t vi) {
      const View &v = views[vi];
      Cursor &c = cursors[vi];
      while (c.right < v.last && !passes(v.array->entries[c.right].key, query.minRelative))
        ++c.right;
      if (c.right < v.last) {
        heap.push({std::fabs(peakOf(v, v.array->entries[c.right]) - query.energyKeV), vi, c.right,
                   false});
        ++c.right;
      }
    };
    for (std::size_t vi = 0; vi < views.size(); ++vi) {
      const View &v = views[vi];
      if (v.last <= v.first)
        continue;
      const double target = v.kind == RowKind::Escape ? query.energyKeV + v.escape->energyKeV
                                                      : query.energyKeV / v.scale;
      const std::size_t mid = std::clamp(v.array->lower(target), v.first, v.last);
      cursors[vi] = {mid, mid};
      pushLeft(vi);
      pushRight(vi);
    }

    std::vector<Taken> taken;
    std::uint64_t takenWeight = 0;
    double lastDelta = -1;
    while (!heap.empty()) {
      const Candidate c = heap.top();
      if (takenWeight >= query.maxRows && c.absDelta > lastDelta)
        break;
      heap.pop();
      taken.push_back({c.view, c.index});
      takenWeight += d.weightOf(views[c.view].fromLibrary, views[c.view].array->entries[c.index]);
      lastDelta = c.absDelta;
      if (c.left)
        pushLeft(c.view);
      else
        pushRight(c.view);
    }
    return taken;
  }

  // One pending row per taken entry and each file it stands for (at most
  // maxRows of them), with the keys the rows sort by.
  void collectPending(const std::vector<Taken> &taken) {
    for (const Taken &t : taken) {
      const View &v = views[t.view];
      const Entry &e = v.array->entries[t.index];
      const double absDelta = std::fabs(peakOf(v, e) - query.energyKeV);
      const std::vector<std::uint32_t> *allFiles = nullptr;
      std::size_t begin = 0, count = 0;
      int family = 0, lineOrder = 0;
      if (v.fromLibrary) {
        const LibraryLine &l = d.libraryLines[e.ref];
        allFiles = &d.zFiles[l.z];
        count = allFiles->size();
        family = familyIndex(l.line->family);
        lineOrder = 100 + l.order;
      } else {
        const Variant &var = d.variants[e.ref >> 4];
        allFiles = &d.variantFiles;
        begin = var.firstFile;
        count = var.fileCount;
        family = familyIndex(kTwelveLines[e.ref & 15].family);
        lineOrder = static_cast<int>(e.ref & 15);
      }
      count = std::min<std::size_t>(count, query.maxRows);
      const int escapeIndex =
          v.escape && escapes ? static_cast<int>(v.escape - escapes->data()) : -1;
      for (std::size_t k = 0; k < count; ++k) {
        const std::size_t file = (*allFiles)[begin + k];
        order.push_back({absDelta, file, static_cast<int>(v.kind), family, lineOrder, escapeIndex,
                         pending.size()});
        pending.push_back({&v, &e, file});
      }
    }
  }

  // The lines of one named element, those of one energy and one stem
  // counted once, by energy.
  std::vector<LinePart> namedElementLines(int z) const {
    const auto lib = libraryLines(z);
    if (!lib)
      return {};
    const std::size_t file = d.zFiles[z].empty() ? kNoFile : d.zFiles[z].front();
    std::vector<LinePart> own;
    const auto add = [&](LinePart p, bool named) {
      if (passes(filterKey(p.relative, named), query.minRelative))
        own.push_back(std::move(p));
    };
    for (const CatalogLine &line : (*lib)->lines) {
      if (!query.families.contains(line.family))
        continue;
      if (file != kNoFile && replacedByTwelve(line))
        continue;
      add({z, file, line.name(), line.iupac, line.energyKeV, line.relative, line.approximate,
           LineSource::Library, 0, line.family, line.relativeApproximate, line.doubtful},
          !line.siegbahn.empty());
    }
    if (file != kNoFile) {
      const Twelve &t = *d.firstTwelve[z];
      for (std::size_t i = 0; i < kXRayLines.size(); ++i) {
        if (t.energyKeV[i] <= 0 || !query.families.contains(kTwelveLines[i].family))
          continue;
        const float rel = t.relative[i];
        add({z, file, kXRayLines[i].name, std::string(kTwelveLines[i].iupac), t.energyKeV[i],
             std::isnan(rel) ? std::nullopt : std::optional<double>(rel), false,
             LineSource::ElementFile, 0, kTwelveLines[i].family},
            true);
      }
    }
    std::stable_sort(own.begin(), own.end(), [](const LinePart &a, const LinePart &b) {
      return a.energyKeV < b.energyKeV;
    });
    // One element's lines at one energy with one stem count once.
    std::vector<LinePart> merged;
    for (LinePart &p : own) {
      if (!merged.empty() && std::fabs(merged.back().energyKeV - p.energyKeV) < kSameEnergyKeV &&
          !stem(p.name).empty() && stem(merged.back().name) == stem(p.name)) {
        LinePart &m = merged.back();
        m.name = stem(p.name);
        m.iupac += "," + p.iupac;
        if (m.relative && p.relative)
          *m.relative += *p.relative;
        else
          m.relative = std::nullopt;
        if (p.source == LineSource::Library)
          m.source = LineSource::Library;
        continue;
      }
      merged.push_back(std::move(p));
    }
    return merged;
  }

  // Pairs of lines of the named elements, made for each query: they are few.
  void makeNamedPairs() {
    if (query.sumElements.empty())
      return;
    for (int z : query.sumElements) {
      std::vector<LinePart> merged = namedElementLines(z);
      parts.insert(parts.end(), merged.begin(), merged.end());
    }
    for (std::size_t i = 0; i < parts.size(); ++i)
      for (std::size_t j = query.sums ? i + 1 : i; j < parts.size(); ++j) {
        const double peak = parts[i].energyKeV + parts[j].energyKeV;
        if (peak >= lo && peak <= hi)
          pairs.push_back({std::fabs(peak - query.energyKeV), static_cast<std::uint32_t>(i),
                           static_cast<std::uint32_t>(j)});
      }
    total += pairs.size();
    const std::size_t keep = std::min(pairs.size(), query.maxRows);
    std::partial_sort(pairs.begin(), pairs.begin() + keep, pairs.end(),
                      [](const PairCandidate &a, const PairCandidate &b) {
                        return std::tie(a.absDelta, a.first, a.second) <
                               std::tie(b.absDelta, b.first, b.second);
                      });
    pairs.resize(keep);
  }

  LinePart partOfEntry(bool fromLibrary, const Entry &e, std::size_t file) const {
    if (fromLibrary) {
      const LibraryLine &l = d.libraryLines[e.ref];
      return LinePart{l.z,
                      file,
                      l.line->name(),
                      l.line->iupac,
                      l.line->energyKeV,
                      l.line->relative,
                      l.line->approximate,
                      LineSource::Library,
                      l.order,
                      l.line->family,
                      l.line->relativeApproximate,
                      l.line->doubtful};
    }
    const Variant &v = d.variants[e.ref >> 4];
    const std::size_t i = e.ref & 15;
    return LinePart{v.z,
                    file,
                    kXRayLines[i].name,
                    std::string(kTwelveLines[i].iupac),
                    e.energyKeV(),
                    std::isinf(e.key) ? std::nullopt : std::optional<double>(e.key),
                    false,
                    LineSource::ElementFile,
                    static_cast<int>(i),
                    kTwelveLines[i].family};
  }

  PeakRow makeRow(RowKind kind, const LinePart &p, const LinePart *second, const EscapeLine *escape,
                  double peak) {
    PeakRow row;
    row.kind = kind;
    row.file = p.file;
    row.z = p.z;
    const std::string symbol(elementSymbol(p.z));
    row.element = symbol;
    row.iupac = p.iupac;
    row.approximate = p.approximate;
    row.source = p.source;
    row.energyKeV = peak;
    switch (kind) {
    case RowKind::Line:
      row.line = p.name;
      row.label = symbol + " " + row.line;
      row.relative = p.relative;
      break;
    case RowKind::Escape: {
      row.line = std::string(p.name) + " − " + std::string(escape->label);
      row.label = symbol + " " + row.line;
      auto [it, inserted] = escapeCache.try_emplace({escape, p.energyKeV});
      if (inserted)
        it->second = escapeFractionPercent(detector.material, *escape, p.energyKeV);
      row.relative = it->second;
      break;
    }
    case RowKind::Sum: {
      const LinePart &q = second ? *second : p;
      const std::string otherSymbol(elementSymbol(q.z));
      if (second && q.z != p.z)
        row.element += "+" + otherSymbol;
      row.line = std::string(p.name) + " + " + std::string(q.name);
      row.label =
          symbol + " " + std::string(p.name) + " + " + otherSymbol + " " + std::string(q.name);
      row.iupac = p.iupac + " + " + q.iupac;
      row.relative = second ? std::nullopt : p.relative;
      row.approximate = p.approximate || q.approximate;
      row.source = p.source == LineSource::ElementFile && q.source == LineSource::ElementFile
                       ? LineSource::ElementFile
                       : LineSource::Library;
      break;
    }
    }
    row.deltaEv = (peak - query.energyKeV) * kEvPerKeV;
    row.fwhmEv = fwhmEv(detector, peak);
    row.deltaPerFwhm = row.fwhmEv > 0 ? row.deltaEv / row.fwhmEv : 0.0;
    row.unresolved = std::fabs(row.deltaEv) < row.fwhmEv / 2;
    row.family = p.family;
    row.relativeApproximate = p.relativeApproximate || (second && second->relativeApproximate);
    row.doubtful = p.doubtful || (second && second->doubtful);
    const std::string family(familyName(p.family));
    std::optional<double> strength;
    switch (kind) {
    case RowKind::Line:
      row.group = symbol + " " + family;
      strength = p.relative;
      break;
    case RowKind::Escape:
      row.group = symbol + " " + family + " − " + std::string(escape->label);
      if (p.relative && row.relative)
        strength = *p.relative * *row.relative / 100.0;
      break;
    case RowKind::Sum: {
      const LinePart &q = second ? *second : p;
      row.group = symbol + " " + family + " + " + std::string(elementSymbol(q.z)) + " " +
                  std::string(familyName(q.family));
      if (p.relative && q.relative)
        strength = *p.relative * *q.relative / 100.0 * kPileUpFraction;
      break;
    }
    }
    if (strength && query.familyStrength) {
      *strength *= query.familyStrength(p.z, p.family);
      if (kind == RowKind::Sum)
        *strength *=
            query.familyStrength(second ? second->z : p.z, second ? second->family : p.family);
    }
    if (strength && row.fwhmEv > 0) {
      const double sigma = row.fwhmEv / kFwhmPerSigma;
      row.score = *strength * std::exp(-row.deltaEv * row.deltaEv / (4.0 * sigma * sigma));
    }
    return row;
  }

  // The pending rows and the named pairs, merged nearest first, up to maxRows.
  std::vector<PeakRow> rows() {
    std::sort(order.begin(), order.end(), [](const Sortable &a, const Sortable &b) {
      return std::tie(a.absDelta, a.file, a.kind, a.family, a.order, a.escape) <
             std::tie(b.absDelta, b.file, b.kind, b.family, b.order, b.escape);
    });
    std::vector<PeakRow> out;
    std::size_t at = 0, pairAt = 0;
    while (out.size() < query.maxRows && (at < order.size() || pairAt < pairs.size())) {
      if (pairAt < pairs.size() &&
          (at == order.size() || pairs[pairAt].absDelta < order[at].absDelta)) {
        const PairCandidate &c = pairs[pairAt++];
        const LinePart &p = parts[c.first], &q = parts[c.second];
        out.push_back(makeRow(RowKind::Sum, p, &q, nullptr, p.energyKeV + q.energyKeV));
        continue;
      }
      const Pending &p = pending[order[at++].slot];
      const LinePart part = partOfEntry(p.view->fromLibrary, *p.entry, p.file);
      out.push_back(
          makeRow(p.view->kind, part, nullptr, p.view->escape, peakOf(*p.view, *p.entry)));
    }
    return out;
  }

  const Data &d;
  const LineQuery &query;
  const Detector &detector;
  const double lo, hi;
  const std::vector<EscapeLine> *escapes = nullptr;
  std::vector<View> views;
  std::uint64_t total = 0;
  std::vector<Pending> pending;
  std::vector<Sortable> order;
  std::vector<LinePart> parts;
  std::vector<PairCandidate> pairs;
  // Escape fractions by escape line and parent energy: many rows share them.
  std::map<std::pair<const EscapeLine *, double>, std::optional<double>> escapeCache;
};

expected<SearchResult, InputProblem> PeakIndex::search(const LineQuery &query) const {
  if (auto problem = checkQuery(query))
    return unexpected(*problem);

  SearchResult result;
  const Window window = windowOf(query);
  result.fwhmAtEnergyEv = window.fwhmAtEnergyEv;
  result.halfWidthKeV = window.halfWidthKeV;
  Search run(*m_data, query, window.lo, window.hi);
  run.makeViews();
  run.collectPending(run.nearestEntries());
  run.makeNamedPairs();
  result.rows = run.rows();
  if (query.order == RowOrder::Likely)
    orderByLikelihood(result.rows);
  result.totalCount = static_cast<std::size_t>(run.total);
  return result;
}

void orderByLikelihood(std::vector<PeakRow> &rows) {
  struct Group {
    double best = -1.0;     // -1: no known score
    double nearest = 1e300; // |ΔE|, eV
    std::size_t first = 0;
  };
  std::unordered_map<std::string, Group> groups;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    auto [it, inserted] = groups.try_emplace(rows[i].group);
    Group &g = it->second;
    if (inserted)
      g.first = i;
    g.best = std::max(g.best, rows[i].score.value_or(-1.0));
    g.nearest = std::min(g.nearest, std::fabs(rows[i].deltaEv));
  }
  std::vector<std::size_t> order(rows.size());
  for (std::size_t i = 0; i < order.size(); ++i)
    order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const Group &ga = groups.at(rows[a].group), &gb = groups.at(rows[b].group);
    if (&ga != &gb)
      return std::tie(gb.best, ga.nearest, ga.first) < std::tie(ga.best, gb.nearest, gb.first);
    const double sa = rows[a].score.value_or(-1.0), sb = rows[b].score.value_or(-1.0);
    if (sa != sb)
      return sa > sb;
    return std::fabs(rows[a].deltaEv) < std::fabs(rows[b].deltaEv);
  });
  std::vector<PeakRow> sorted;
  sorted.reserve(rows.size());
  for (std::size_t i : order)
    sorted.push_back(std::move(rows[i]));
  rows = std::move(sorted);
}

expected<FamilyStrength, CatalogError> likelyOrderStrengths(const LineModel &model,
                                                            const Detector &detector) {
  auto table = familyStrengths(model, detector);
  if (!table)
    return unexpected(table.error());
  return FamilyStrength([table = std::move(*table)](int z, LineFamily family) {
    return z >= 1 && z <= kLastElement ? table[std::size_t(z)][std::size_t(family)] : 0.0;
  });
}

} // namespace brindavel
