#include "core/physics/line_catalog.h"

#include "core/element/x_ray_lines.h"
#include "core/physics/l_line_yields_eadl1991.h"
#include "core/physics/line_names.h"
#include "core/physics/line_table.h"
#include "core/physics/xraylib_data.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <memory>
#include <mutex>

namespace brindavel {

namespace xrl = brindavel::xraylib;

namespace {

constexpr std::array<std::string_view, kLastElement + 1> kSymbols = {
    "",   "H",  "He", "Li", "Be", "B",  "C",  "N",  "O",  "F",  "Ne", "Na", "Mg", "Al", "Si", "P",
    "S",  "Cl", "Ar", "K",  "Ca", "Sc", "Ti", "V",  "Cr", "Mn", "Fe", "Co", "Ni", "Cu", "Zn", "Ga",
    "Ge", "As", "Se", "Br", "Kr", "Rb", "Sr", "Y",  "Zr", "Nb", "Mo", "Tc", "Ru", "Rh", "Pd", "Ag",
    "Cd", "In", "Sn", "Sb", "Te", "I",  "Xe", "Cs", "Ba", "La", "Ce", "Pr", "Nd", "Pm", "Sm", "Eu",
    "Gd", "Tb", "Dy", "Ho", "Er", "Tm", "Yb", "Lu", "Hf", "Ta", "W",  "Re", "Os", "Ir", "Pt", "Au",
    "Hg", "Tl", "Pb", "Bi", "Po", "At", "Rn", "Fr", "Ra", "Ac", "Th", "Pa", "U"};

// Shells in the library's numbering, for the tables below.
enum : int { K, L1, L2, L3, M1, M2, M3, M4, M5, N1, N2, N3, N4, N5, N6, N7, O1, O2, O3, O4, O5 };

// Pairs of K lines from levels the source often leaves unresolved, shown as
// one line each as the element files show Kβ2.
struct KBlend {
  int first;
  int second;
  std::string_view name;
  std::string_view iupac;
};
constexpr KBlend kKBlends[] = {
    {N2, N3, "Kβ2", "K-N2,3"}, {N4, N5, "Kβ4", "K-N4,5"}, {M4, M5, "Kβ5", "K-M4,5"}};

// The Mα and Mβ lines that La and Eu lack in the source stand in at the edge
// of their initial level: the N6,7 (4f) levels lie within a few eV of the
// Fermi level.
struct EdgeStandIn {
  int initialShell;
  int finalShell;
};
constexpr EdgeStandIn kEdgeStandIns[] = {{M5, N7}, {M4, N6}};
constexpr int kFirstFourFElement = 57;

// Excitation of the relatives, as a multiple of the K edge (the element
// files' condition).
constexpr double kExcitationPerKEdge = 1.01;

constexpr int kLastEdgeShell = N7;

// The yield check's neighbourhood and its first element (see smoothYield).
constexpr int kTrendReach = 10;
constexpr int kFirstTrendElement = 64;
constexpr int kMinTrendPoints = 4;

// Li and Be have no K line in the library: their Kα from the X-ray Data
// Booklet (A. C. Thompson et al., LBNL, 3rd ed. 2009, Table 1-2; Bearden,
// Rev. Mod. Phys. 39 (1967) 78), keV.
struct LightKAlpha {
  int z;
  double energyKeV;
};
constexpr LightKAlpha kLightKAlphas[] = {{3, 0.0543}, {4, 0.1085}};

// Ce–Eu have no 4f rates in the library, so no Mα and Mβ intensity, and
// their other M4 and M5 lines take all the radiation. The estimate: the
// library's own radiative output of the initial level (a line it has a rate
// for, divided by that line's share) times Gd's share of each line (Z 64,
// the first with rates for every M line).
constexpr int kFirstMissingFourF = 58;
constexpr int kLastMissingFourF = 63;
constexpr int kFourFDonor = 64;
struct BorrowedLine {
  int initialShell;
  int finalShell;
  int knownFinalShell; // the line of the same initial level the library has
};
constexpr BorrowedLine kBorrowedLines[] = {{M5, N7, N3}, {M5, N6, N3}, {M4, N6, N2}};

std::string iupacName(int initialShell, int finalShell) {
  return std::string(xrl::shellName(initialShell)) + "-" + std::string(xrl::shellName(finalShell));
}

LineFamily familyOf(int initialShell) {
  return initialShell == K ? LineFamily::K : initialShell <= L3 ? LineFamily::L : LineFamily::M;
}

// Initial and final level in the same principal shell (L1-L3, M4-M5): no
// line anyone observes, and the source has no cross section for them.
bool sameShell(int initialShell, int finalShell) {
  const auto principal = [](int shell) {
    return shell == K ? 1 : shell <= L3 ? 2 : shell <= M5 ? 3 : shell <= N7 ? 4 : 5;
  };
  return principal(initialShell) == principal(finalShell);
}

bool isBlendPart(int finalShell) {
  for (const KBlend &b : kKBlends)
    if (finalShell == b.first || finalShell == b.second)
      return true;
  return false;
}

std::optional<double> percentOf(std::optional<double> value, std::optional<double> reference) {
  if (!value || !reference)
    return std::nullopt;
  return 100.0 * *value / *reference;
}

// Median of a non-empty vector (upper median for an even count: enough for a
// trend line).
double median(std::vector<double> values) {
  const auto middle = values.begin() + std::ptrdiff_t(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

// Li and Be Kα, from the literature; intensity ω_K times photoabsorption,
// nearly all of it in the K shell above the K edge of so light an atom.
void addLightKAlpha(int z, std::vector<CatalogLine> &lines) {
  for (const LightKAlpha &light : kLightKAlphas) {
    if (light.z != z || std::any_of(lines.begin(), lines.end(),
                                    [](const CatalogLine &l) { return l.family == LineFamily::K; }))
      continue;
    const auto yield = xrl::fluorescenceYield(z, K);
    CatalogLine line;
    line.family = LineFamily::K;
    line.siegbahn = "Kα";
    line.iupac = "K-L2,3";
    line.initialShell = K;
    line.finalShell = L2;
    line.secondFinalShell = L3; // never one of the twelve (K-L3, K-L2 alone)
    line.energyKeV = light.energyKeV;
    line.relative = 100.0;
    line.relativeApproximate = true;
    line.intensity = IntensityModel::KShellPhoto;
    line.modelScale = yield.value_or(0.0);
    lines.push_back(std::move(line));
  }
}

// Lines whose initial level's yield departs from its smooth trend by more
// than kDoubtfulFactor: marked, and scaled to the trend in the model and the
// relative (relatives are ratios of cascade cross sections, each of them
// proportional to the initial level's yield).
void smoothDoubtfulYields(int z, std::vector<CatalogLine> &lines) {
  double scale[M5 + 1];
  bool doubtful[M5 + 1];
  for (int shell = K; shell <= M5; ++shell) {
    scale[shell] = 1.0;
    doubtful[shell] = false;
    const auto yield = xrl::fluorescenceYield(z, shell);
    const auto trend = smoothYield(z, shell);
    if (!yield || !trend)
      continue;
    const double ratio = *trend / *yield;
    if (ratio > kDoubtfulFactor || ratio < 1.0 / kDoubtfulFactor) {
      scale[shell] = ratio;
      doubtful[shell] = true;
    }
  }
  const int reference[3] = {K, L3, M5};
  for (CatalogLine &line : lines) {
    if (line.initialShell < K || line.initialShell > M5 || !doubtful[line.initialShell])
      continue;
    line.doubtful = true;
    line.modelScale *= scale[line.initialShell];
    if (line.relative)
      *line.relative *= scale[line.initialShell] / scale[reference[int(line.family)]];
  }
}

// The 3d elements' lines into the partly filled 3d band take EADL's photons
// per vacancy in the model (core/physics/l_line_yields_eadl1991); their
// relatives stay the library's.
void eadlThreeDLines(int z, std::vector<CatalogLine> &lines) {
  for (CatalogLine &line : lines) {
    if (line.intensity != IntensityModel::Cascade || line.secondFinalShell >= 0)
      continue;
    const auto eadl = eadlLLineYield(z, line.initialShell, line.finalShell);
    const auto yield = xrl::fluorescenceYield(z, line.initialShell);
    const auto rate = xrl::radiativeRate(z, line.initialShell, line.finalShell);
    if (eadl && yield && rate && *yield * *rate > 0.0)
      line.modelScale *= *eadl / (*yield * *rate);
  }
}

// The family's relatives scaled down so that its strongest is 100 (Sc Ll
// is 102 % of Lα1 in the library).
void capFamilies(std::vector<CatalogLine> &lines) {
  for (LineFamily family : {LineFamily::K, LineFamily::L, LineFamily::M}) {
    double strongest = 0.0;
    for (const CatalogLine &line : lines)
      if (line.family == family && line.relative)
        strongest = std::max(strongest, *line.relative);
    if (strongest <= 100.0)
      continue;
    for (CatalogLine &line : lines)
      if (line.family == family && line.relative)
        *line.relative *= 100.0 / strongest;
  }
}

ElementLines computeLibraryLines(int z) {
  ElementLines out;
  out.z = z;
  const std::optional<double> kEdge = xrl::edgeEnergyKeV(z, K);
  const double excitation = kEdge ? kExcitationPerKEdge * *kEdge : 0.0;
  const auto cascade = [&](int initialShell, int finalShell) {
    return xrl::fluorescenceCascadeCm2PerG(z, initialShell, finalShell, excitation);
  };

  // K: Scofield's rates relative to Kα1's, as the element files give them.
  const std::optional<double> kReference = xrl::radiativeRate(z, K, L3);
  for (int f = L1; f <= xrl::kLastShell; ++f) {
    if (isBlendPart(f))
      continue;
    const auto rate = xrl::radiativeRate(z, K, f);
    const auto energy = rate ? xrl::lineEnergyKeV(z, K, f) : std::nullopt;
    if (!energy || !rate)
      continue;
    CatalogLine line;
    line.family = LineFamily::K;
    line.siegbahn = siegbahnName(K, f);
    line.iupac = iupacName(K, f);
    line.initialShell = K;
    line.finalShell = f;
    line.energyKeV = *energy;
    line.relative = percentOf(rate, kReference);
    out.lines.push_back(std::move(line));
  }
  for (const KBlend &blend : kKBlends) {
    // Rate-weighted mean energy and summed rate; without rates the plain
    // mean (tools/make_element_data.py, Kβ2).
    double weighted = 0, rates = 0, energies = 0;
    int parts = 0;
    for (int f : {blend.first, blend.second}) {
      const auto energy = xrl::lineEnergyKeV(z, K, f);
      if (!energy)
        continue;
      ++parts;
      energies += *energy;
      if (const auto rate = xrl::radiativeRate(z, K, f)) {
        weighted += *energy * *rate;
        rates += *rate;
      }
    }
    // Kβ2 is one of the twelve and kept as the files keep it; the others
    // only with a rate.
    if (parts == 0 || (rates == 0 && blend.name != "Kβ2"))
      continue;
    CatalogLine line;
    line.family = LineFamily::K;
    line.siegbahn = blend.name;
    line.iupac = std::string(blend.iupac);
    line.initialShell = K;
    line.finalShell = blend.first;
    line.secondFinalShell = blend.second;
    line.energyKeV = rates > 0 ? weighted / rates : energies / parts;
    line.relative = rates > 0 ? percentOf(rates, kReference) : std::nullopt;
    out.lines.push_back(std::move(line));
  }

  // L and M: the cascade fluorescence cross sections relative to Lα1's and
  // Mα1's, as the element files give the L relatives.
  const std::optional<double> lReference = cascade(L3, M5);
  // Ce–Eu: the estimate of a 4f line (kBorrowedLines), with the scale that
  // turns the known line's cross section into it.
  const auto borrowed = [&](int initialShell, int finalShell) -> std::optional<BorrowedLine> {
    if (z < kFirstMissingFourF || z > kLastMissingFourF)
      return std::nullopt;
    for (const BorrowedLine &b : kBorrowedLines)
      if (b.initialShell == initialShell && b.finalShell == finalShell)
        return b;
    return std::nullopt;
  };
  const auto borrowedScale = [&](const BorrowedLine &b) -> std::optional<double> {
    const auto known = xrl::radiativeRate(z, b.initialShell, b.knownFinalShell);
    const auto donor = xrl::radiativeRate(kFourFDonor, b.initialShell, b.finalShell);
    if (!known || !donor)
      return std::nullopt;
    return *donor / *known;
  };
  const auto borrowedCascade = [&](const BorrowedLine &b) -> std::optional<double> {
    const auto scale = borrowedScale(b);
    const auto known = cascade(b.initialShell, b.knownFinalShell);
    if (!scale || !known)
      return std::nullopt;
    return *known * *scale;
  };
  std::optional<double> mReference = cascade(M5, N7);
  const bool mEstimated = !mReference && borrowed(M5, N7);
  if (mEstimated)
    mReference = borrowedCascade(*borrowed(M5, N7));
  for (int i = L1; i <= M5; ++i) {
    const LineFamily family = familyOf(i);
    const std::optional<double> &reference = family == LineFamily::L ? lReference : mReference;
    for (int f = i + 1; f <= xrl::kLastShell; ++f) {
      if (sameShell(i, f))
        continue;
      const std::string_view name = siegbahnName(i, f);
      const auto rate = xrl::radiativeRate(z, i, f);
      bool approximate = false;
      const bool fourF = family == LineFamily::M && (f == N6 || f == N7) && !name.empty() &&
                         z >= kFirstFourFElement;
      if (!rate && !fourF)
        continue;
      auto energy = xrl::lineEnergyKeV(z, i, f);
      if (!energy && fourF) {
        for (const EdgeStandIn &s : kEdgeStandIns)
          if (s.initialShell == i && s.finalShell == f) {
            energy = xrl::edgeEnergyKeV(z, i);
            approximate = energy.has_value();
          }
      }
      // A named 4f line keeps its energy where the source has no rate for
      // it (Ce-Sm): it is there, its intensity is unknown.
      if (!energy || (!rate && !fourF))
        continue;
      CatalogLine line;
      line.family = family;
      line.siegbahn = name;
      line.iupac = iupacName(i, f);
      line.initialShell = i;
      line.finalShell = f;
      line.energyKeV = *energy;
      line.relative = rate ? percentOf(cascade(i, f), reference) : std::nullopt;
      line.approximate = approximate;
      if (const auto b = rate ? std::nullopt : borrowed(i, f)) {
        if (const auto scale = borrowedScale(*b); scale && borrowedCascade(*b)) {
          line.intensity = IntensityModel::Borrowed;
          line.borrowedFinalShell = b->knownFinalShell;
          line.modelScale = *scale;
          line.relative = percentOf(borrowedCascade(*b), reference);
        }
      }
      // The library gives Ce–Eu's M4 and M5 radiation only to the lines it has
      // rates for (Mζ1 takes 88 % of M5's): each line gets Gd's share instead.
      if (rate && mEstimated && (i == M4 || i == M5)) {
        if (const auto donor = xrl::radiativeRate(kFourFDonor, i, f)) {
          line.modelScale = *donor / *rate;
          line.relative = percentOf(
              cascade(i, f).transform([&](double c) { return c * line.modelScale; }), reference);
        }
      }
      line.relativeApproximate = family == LineFamily::M && mEstimated && line.relative;
      out.lines.push_back(std::move(line));
    }
  }

  // Groups of final levels the library gives only as one line (K-O,
  // L3-O4,5 = Lβ5, ...); their single levels have energies but no rates.
  const auto groups = xrl::lineGroups();
  for (std::size_t g = 0; g < groups.size(); ++g) {
    const auto energy = xrl::groupLineEnergyKeV(z, g);
    const auto rate = xrl::groupRadiativeRate(z, g);
    if (!energy || !rate)
      continue;
    const xrl::LineGroup &group = groups[g];
    const LineFamily family = familyOf(group.initialShell);
    CatalogLine line;
    line.family = family;
    line.siegbahn = group.initialShell == L3 && group.firstFinalShell == O4 ? "Lβ5" : "";
    const std::string_view first = xrl::shellName(group.firstFinalShell);
    const std::string_view last = xrl::shellName(group.lastFinalShell);
    line.iupac =
        std::string(xrl::shellName(group.initialShell)) + "-" + std::string(first.substr(0, 1));
    if (group.lastFinalShell - group.firstFinalShell < 3)
      line.iupac += std::string(first.substr(1)) + "," + std::string(last.substr(1));
    line.initialShell = group.initialShell;
    line.finalShell = group.firstFinalShell;
    line.secondFinalShell = group.lastFinalShell;
    line.energyKeV = *energy;
    if (family == LineFamily::K)
      line.relative = percentOf(rate, kReference);
    else
      line.relative = percentOf(xrl::groupFluorescenceCascadeCm2PerG(z, g, excitation), lReference);
    out.lines.push_back(std::move(line));
  }

  addLightKAlpha(z, out.lines);
  smoothDoubtfulYields(z, out.lines);
  eadlThreeDLines(z, out.lines);
  capFamilies(out.lines);

  for (int shell = K; shell <= kLastEdgeShell; ++shell) {
    const auto energy = xrl::edgeEnergyKeV(z, shell);
    if (!energy)
      continue;
    out.edges.push_back({xrl::shellName(shell), shell, *energy, xrl::fluorescenceYield(z, shell),
                         xrl::jumpRatio(z, shell)});
  }
  return out;
}

void sortLines(std::vector<CatalogLine> &lines) {
  std::stable_sort(lines.begin(), lines.end(), [](const CatalogLine &a, const CatalogLine &b) {
    if (a.family != b.family)
      return a.family < b.family;
    if (a.energyKeV != b.energyKeV)
      return a.energyKeV < b.energyKeV;
    // Lines the source puts at one energy: named ones first, Kα1 before Kα2.
    if (a.siegbahn.empty() != b.siegbahn.empty())
      return b.siegbahn.empty();
    return a.siegbahn < b.siegbahn;
  });
}

// Decimal digits of x as Python's repr gives them (the shortest text that
// reads back), so that rounding here matches the generator's.
struct Decimal {
  std::string digits; // no leading zeros, at least one digit
  int exponent = 0;   // value = 0.digits × 10^exponent
  bool negative = false;
};

Decimal shortestDecimal(double x) {
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::scientific);
  std::string_view text(buffer, result.ptr);
  Decimal d;
  if (!text.empty() && text.front() == '-') {
    d.negative = true;
    text.remove_prefix(1);
  }
  const std::size_t e = text.find('e');
  const std::string_view mantissa = text.substr(0, e);
  int exponent = 0;
  std::from_chars(text.data() + e + 1 + (text[e + 1] == '+'), text.data() + text.size(), exponent);
  for (char c : mantissa)
    if (c != '.')
      d.digits += c;
  d.exponent = exponent + 1;
  return d;
}

// Keeps `keep` digits of d (counted from the first), half-up.
void roundDigits(Decimal &d, int keep) {
  if (keep < 0) {
    d.digits = "0";
    d.exponent = 1;
    return;
  }
  if (static_cast<int>(d.digits.size()) <= keep)
    return;
  const bool up = d.digits[keep] >= '5';
  d.digits.resize(keep);
  if (up) {
    int i = keep - 1;
    while (i >= 0 && d.digits[i] == '9')
      d.digits[i--] = '0';
    if (i < 0) {
      d.digits.insert(d.digits.begin(), '1');
      ++d.exponent;
    } else {
      ++d.digits[i];
    }
  }
  if (d.digits.empty()) {
    d.digits = "0";
    d.exponent = 1;
  }
}

// Plain text without exponent; trailing zeros after the point dropped.
std::string plainText(const Decimal &d) {
  std::string integer, fraction;
  for (int i = 0; i < std::max(d.exponent, 0); ++i)
    integer += i < static_cast<int>(d.digits.size()) ? d.digits[i] : '0';
  if (integer.empty())
    integer = "0";
  for (int i = 0; i < -d.exponent; ++i)
    fraction += '0';
  for (int i = std::max(d.exponent, 0); i < static_cast<int>(d.digits.size()); ++i)
    fraction += d.digits[i];
  while (!fraction.empty() && fraction.back() == '0')
    fraction.pop_back();
  std::string out = integer;
  if (!fraction.empty())
    out += "." + fraction;
  if (out.find_first_not_of("0.") == std::string::npos)
    return "0";
  return (d.negative ? "-" : "") + out;
}

} // namespace

std::string_view elementSymbol(int z) {
  return z >= 1 && z <= kLastElement ? kSymbols[z] : std::string_view();
}

std::optional<int> atomicNumber(std::string_view symbol) {
  for (int z = 1; z <= kLastElement; ++z)
    if (kSymbols[z] == symbol)
      return z;
  return std::nullopt;
}

std::optional<int> atomicNumberAnyCase(std::string_view symbol) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
  for (int z = 1; z <= kLastElement; ++z)
    if (std::ranges::equal(kSymbols[z], symbol, {}, lower, lower))
      return z;
  return std::nullopt;
}

std::string_view familyName(LineFamily family) {
  return family == LineFamily::K ? "K" : family == LineFamily::L ? "L" : "M";
}

std::string_view sourceName(LineSource source) {
  return source == LineSource::ElementFile ? "element file" : "library";
}

std::optional<double> smoothYield(int z, int shell) {
  if (z < kFirstTrendElement || z > kLastElement || shell < K || shell > M5)
    return std::nullopt;
  std::vector<std::pair<double, double>> points; // (Z, ln ω)
  for (int other = z - kTrendReach; other <= z + kTrendReach; ++other)
    if (other != z && other >= 1 && other <= kLastElement)
      if (const auto yield = xrl::fluorescenceYield(other, shell))
        points.emplace_back(double(other), std::log(*yield));
  if (points.size() < kMinTrendPoints)
    return std::nullopt;
  // Theil–Sen: the median of the pairwise slopes, then the median intercept
  // (H. Theil 1950; P. K. Sen, J. Am. Stat. Assoc. 63 (1968) 1379); a run of
  // a few outlying elements, as the library's M2 yields at Ir–Pb, does not
  // pull it.
  std::vector<double> slopes;
  for (std::size_t i = 0; i < points.size(); ++i)
    for (std::size_t j = i + 1; j < points.size(); ++j)
      slopes.push_back((points[j].second - points[i].second) / (points[j].first - points[i].first));
  const double slope = median(std::move(slopes));
  std::vector<double> intercepts;
  for (const auto &[x, y] : points)
    intercepts.push_back(y - slope * x);
  return std::exp(median(std::move(intercepts)) + slope * z);
}

std::string sourceText(const CatalogLine &line) {
  std::string notes;
  const auto add = [&](std::string_view note) {
    notes.append(notes.empty() ? "" : "; ").append(note);
  };
  if (line.approximate)
    add("approximate: edge energy");
  if (line.relativeApproximate)
    add("estimated relative");
  if (line.doubtful)
    add("doubtful yield: the model takes the smooth trend");
  std::string out(sourceName(line.source));
  return notes.empty() ? out : out + " (" + notes + ")";
}

std::string_view describe(CatalogError error) {
  switch (error) {
  case CatalogError::LibraryUnavailable:
    return "the X-ray data library (libxrl) cannot be loaded";
  case CatalogError::NoSuchElement:
    return "no element with that atomic number (1 to 92)";
  case CatalogError::Stopped:
    return "the work was stopped before it ended";
  }
  return {};
}

std::string describeWithReason(CatalogError error) {
  std::string text(describe(error));
  if (error == CatalogError::LibraryUnavailable && !xrl::loadError().empty())
    text.append(": ").append(xrl::loadError());
  return text;
}

std::string formatSignificant(std::optional<double> value, int digits) {
  if (!value || !std::isfinite(*value))
    return "---";
  if (*value == 0)
    return "0";
  Decimal d = shortestDecimal(*value);
  roundDigits(d, digits);
  return plainText(d);
}

std::string formatRelative(std::optional<double> relative) {
  return formatSignificant(relative, 3);
}

std::string formatEnergyKeV(double energyKeV) {
  if (!std::isfinite(energyKeV))
    return "---";
  if (energyKeV == 0)
    return "0.0000";
  Decimal d = shortestDecimal(energyKeV);
  roundDigits(d, d.exponent + 4);
  std::string text = plainText(d);
  // Fixed 4 decimals for columns that line up.
  std::size_t point = text.find('.');
  if (point == std::string::npos) {
    text += '.';
    point = text.size() - 1;
  }
  text.append(4 - (text.size() - point - 1), '0');
  return text;
}

std::string fixedText(double value, int decimals) {
  // Room for every double in full: a sign, 309 integer digits (DBL_MAX), the
  // point and the decimals; a double's exact expansion ends by the 1074th.
  constexpr int kMaxIntegerDigits = std::numeric_limits<double>::max_exponent10 + 1;
  constexpr int kMaxDecimals = 1074;
  decimals = std::clamp(decimals, 0, kMaxDecimals);
  std::string out(std::size_t(kMaxIntegerDigits + decimals + 2), '\0');
  const auto written =
      std::to_chars(out.data(), out.data() + out.size(), value, std::chars_format::fixed, decimals);
  out.resize(std::size_t(written.ptr - out.data()));
  if (out.front() == '-' && out.find_first_not_of("-0.") == std::string::npos)
    out.erase(0, 1);
  return out;
}

const TwelveLine kTwelveLines[12] = {
    {LineFamily::K, "K-L3", K, L3, -1},   {LineFamily::K, "K-L2", K, L2, -1},
    {LineFamily::K, "K-M3", K, M3, -1},   {LineFamily::K, "K-N2,3", K, N2, N3},
    {LineFamily::K, "K-M2", K, M2, -1},   {LineFamily::L, "L3-M5", L3, M5, -1},
    {LineFamily::L, "L3-M4", L3, M4, -1}, {LineFamily::L, "L2-M4", L2, M4, -1},
    {LineFamily::L, "L3-N5", L3, N5, -1}, {LineFamily::L, "L1-M3", L1, M3, -1},
    {LineFamily::L, "L1-M2", L1, M2, -1}, {LineFamily::L, "L2-N4", L2, N4, -1},
};

expected<const ElementLines *, CatalogError> libraryLines(int z) {
  if (z < 1 || z > kLastElement)
    return unexpected(CatalogError::NoSuchElement);
  if (const ElementLines *tabled = tabledLibraryLines(z))
    return tabled;
  if (!xrl::available())
    return unexpected(CatalogError::LibraryUnavailable);
  static std::array<std::unique_ptr<ElementLines>, kLastElement + 1> cache;
  static std::array<std::once_flag, kLastElement + 1> filled;
  std::call_once(filled[z],
                 [z] { cache[z] = std::make_unique<ElementLines>(libraryLinesFromXraylib(z)); });
  return cache[z].get();
}

ElementLines libraryLinesFromXraylib(int z) {
  ElementLines lines = computeLibraryLines(z);
  sortLines(lines.lines);
  return lines;
}

expected<ElementLines, CatalogError> elementLines(const ElementRecord &record) {
  const FieldValue &zField = record.field(1);
  if (!zField.isNumber() || zField.number != std::floor(zField.number) || zField.number < 1 ||
      zField.number > kLastElement)
    return unexpected(CatalogError::NoSuchElement);
  const int z = static_cast<int>(zField.number);
  const auto library = libraryLines(z);
  if (!library)
    return unexpected(library.error());

  ElementLines out;
  out.z = z;
  out.edges = (*library)->edges;
  const auto replaced = [](const CatalogLine &line) {
    for (const TwelveLine &t : kTwelveLines)
      if (line.initialShell == t.initialShell && line.finalShell == t.finalShell &&
          line.secondFinalShell == t.secondFinalShell)
        return true;
    return false;
  };
  for (const CatalogLine &line : (*library)->lines)
    if (!replaced(line))
      out.lines.push_back(line);
  for (std::size_t i = 0; i < kXRayLines.size(); ++i) {
    const FieldValue &energy = record.field(kXRayLines[i].energyField);
    if (!energy.isNumber() || !(energy.number > 0) || !std::isfinite(energy.number))
      continue;
    const FieldValue &relative = record.field(kXRayLines[i].relativeField);
    const TwelveLine &t = kTwelveLines[i];
    CatalogLine line;
    line.family = t.family;
    line.siegbahn = kXRayLines[i].name;
    line.iupac = std::string(t.iupac);
    line.initialShell = t.initialShell;
    line.finalShell = t.finalShell;
    line.secondFinalShell = t.secondFinalShell;
    line.energyKeV = energy.number;
    if (relative.isNumber() && relative.number > 0 && std::isfinite(relative.number))
      line.relative = relative.number;
    line.source = LineSource::ElementFile;
    out.lines.push_back(std::move(line));
  }
  sortLines(out.lines);
  return out;
}

} // namespace brindavel
