#include "core/physics/absorption_edges.h"
#include "core/constants.h"

#include "core/physics/absorption.h"
#include "core/physics/xraylib_data.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace brindavel {

namespace {

constexpr int kZMolybdenum = 42;
constexpr int kZZirconium = 40;

std::string_view unusableAsFoil(int z) {
  switch (z) {
  case 1:
  case 2:
  case 7:
  case 8:
  case 9:
  case 10:
  case 17:
  case 18:
  case 36:
  case 54:
  case 86:
    return "a gas";
  case 35:
  case 80:
    return "a liquid";
  case 43:
  case 61:
  case 84:
  case 85:
  case 87:
  case 88:
  case 89:
  case 91:
    return "radioactive";
  default:
    return "";
  }
}

std::optional<double> lineKeV(const ElementLines &lines, std::string_view iupac) {
  for (const CatalogLine &line : lines.lines)
    if (line.iupac == iupac)
      return line.energyKeV;
  return std::nullopt;
}

// Locale-free: the messages reach scripts and tests in any locale.
std::string keV(double value) {
  char text[32];
  const auto [end, ec] =
      std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 3);
  return (ec == std::errc() ? std::string(text, end) : std::string("?")) + " keV";
}

std::string symbol(int z) { return std::string(elementSymbol(z)); }

} // namespace

expected<std::vector<EdgeHit>, CatalogError> edgesNear(double energyKeV, std::size_t count,
                                                       EdgeShells shells) {
  const auto wanted = [&](int shell) {
    if (shell == xraylib::kShellK)
      return shells.k;
    if (shell < xraylib::kShellM1)
      return shells.l;
    if (shell < xraylib::kShellN1)
      return shells.m;
    return shells.n;
  };
  std::vector<EdgeHit> hits;
  for (int z = 1; z <= kLastElement; ++z) {
    const auto lines = libraryLines(z);
    if (!lines)
      return unexpected(lines.error());
    for (const CatalogEdge &edge : (*lines)->edges)
      if (wanted(edge.shell))
        hits.push_back({z, edge.name, edge.energyKeV, (edge.energyKeV - energyKeV) * kEvPerKeV,
                        edge.jumpRatio});
  }
  const auto nearer = [](const EdgeHit &a, const EdgeHit &b) {
    const double da = std::abs(a.deltaEv), db = std::abs(b.deltaEv);
    return da != db ? da < db : a.z < b.z;
  };
  const std::size_t kept = std::min(count, hits.size());
  std::partial_sort(hits.begin(), hits.begin() + static_cast<std::ptrdiff_t>(kept), hits.end(),
                    nearer);
  hits.resize(kept);
  return hits;
}

expected<KBetaFilter, std::string> kBetaFilter(int z) {
  if (z < 1 || z > kLastElement)
    return unexpected("no element has Z = " + std::to_string(z));
  const auto lines = libraryLines(z);
  if (!lines)
    return unexpected(std::string(describe(lines.error())));
  const auto alpha = lineKeV(**lines, "K-L3");
  const auto beta = lineKeV(**lines, "K-M3");
  if (!alpha || !beta)
    return unexpected(symbol(z) + " has no Kα1 and Kβ1 in the data library");
  KBetaFilter filter{z, *alpha, *beta, {}, std::nullopt, {}};
  for (int f = z - 1; f >= 1; --f) {
    const auto edge = xraylib::edgeEnergyKeV(f, xraylib::kShellK);
    if (!edge || *edge <= *alpha)
      break; // K edges fall with Z: every lower one is below Kα1 too
    if (*edge >= *beta)
      continue;
    KBetaFilterCandidate candidate;
    candidate.z = f;
    candidate.kEdgeKeV = *edge;
    candidate.unusable = unusableAsFoil(f);
    const auto rho = xraylib::elementDensityGPerCm3(f);
    const auto muAlpha = xraylib::massAttenuationCm2PerG(f, *alpha);
    const auto muBeta = xraylib::massAttenuationCm2PerG(f, *beta);
    if (rho && muAlpha && muBeta && *muBeta > *muAlpha) {
      candidate.thicknessUm =
          std::log(kKBetaSuppression) / ((*muBeta - *muAlpha) * *rho * kCmPerUm);
      candidate.kAlphaTransmission = std::exp(-*muAlpha * *rho * candidate.thicknessUm * kCmPerUm);
      candidate.kBetaTransmission = std::exp(-*muBeta * *rho * candidate.thicknessUm * kCmPerUm);
    }
    filter.candidates.push_back(candidate);
  }
  for (std::size_t i = 0; i < filter.candidates.size() && !filter.recommended; ++i)
    if (filter.candidates[i].unusable.empty())
      filter.recommended = i;

  const auto zMinusOneEdge = xraylib::edgeEnergyKeV(z - 1, xraylib::kShellK);
  const std::string zMinusOne = z > 1 ? symbol(z - 1) : std::string("none");
  if (filter.candidates.empty()) {
    filter.note = "no element's K edge lies between Kα1 and Kβ1";
    if (zMinusOneEdge)
      filter.note +=
          ": " + zMinusOne + "'s (" + keV(*zMinusOneEdge) + ") is below Kα1 (" + keV(*alpha) + ")";
    return filter;
  }
  if (z == kZMolybdenum) {
    const auto zr = std::ranges::find(filter.candidates, kZZirconium, &KBetaFilterCandidate::z);
    if (zr != filter.candidates.end()) {
      filter.recommended = static_cast<std::size_t>(zr - filter.candidates.begin());
      filter.note = "Zr (Z−2) by convention; Nb (Z−1) serves too";
      return filter;
    }
  }
  if (filter.candidates.front().z != z - 1) {
    filter.note = "Z−1 (" + zMinusOne + ") has its K edge (" + keV(zMinusOneEdge.value_or(0.0)) +
                  ") above Kβ1 (" + keV(*beta) + ")";
  } else if (!filter.candidates.front().unusable.empty()) {
    filter.note = "Z−1 (" + zMinusOne + ") is " + std::string(filter.candidates.front().unusable);
  } else {
    filter.note = "Z−1 rule";
    return filter;
  }
  filter.note += filter.recommended
                     ? ": " + symbol(filter.candidates[*filter.recommended].z) + " instead"
                     : ": no usable element";
  return filter;
}

} // namespace brindavel
