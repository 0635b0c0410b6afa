#include "core/physics/detector.h"

#include "core/constants.h"
#include "core/physics/absorption.h"

#include "core/physics/xraylib_data.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <memory>
#include <mutex>

namespace brindavel {

namespace xrl = brindavel::xraylib;

namespace {

// ε (eV per electron-hole pair) and the Fano factor F; the finder window and
// the README state the same numbers.
constexpr MaterialConstants kMaterials[] = {
    {"Si", 3.85, 0.114},
    {"Ge", 2.96, 0.11},
    {"CdTe", 4.43, 0.15},
};

// Kα (K-L2, K-L3) and Kβ (every other K line) of an element as two escape
// lines: rate-weighted mean energies and their share of the K emission.
std::vector<EscapeLine> escapeLinesOf(int z) {
  double alphaWeighted = 0, alphaRate = 0, betaWeighted = 0, betaRate = 0;
  for (int f = 1; f <= xrl::kLastShell; ++f) {
    const auto energy = xrl::lineEnergyKeV(z, xrl::kShellK, f);
    const auto rate = xrl::radiativeRate(z, xrl::kShellK, f);
    if (!energy || !rate)
      continue;
    if (f <= xrl::kShellL3) {
      alphaWeighted += *energy * *rate;
      alphaRate += *rate;
    } else {
      betaWeighted += *energy * *rate;
      betaRate += *rate;
    }
  }
  const auto edge = xrl::edgeEnergyKeV(z, xrl::kShellK);
  const auto yield = xrl::fluorescenceYield(z, xrl::kShellK);
  const auto jump = xrl::jumpRatio(z, xrl::kShellK);
  const double total = alphaRate + betaRate;
  if (!edge || !yield || !jump || total <= 0)
    return {};
  std::vector<EscapeLine> out;
  static const std::array<std::string, 2 * (kLastElement + 1)> labels = [] {
    std::array<std::string, 2 * (kLastElement + 1)> l;
    for (int i = 1; i <= kLastElement; ++i) {
      l[2 * i] = std::string(elementSymbol(i)) + " Kα";
      l[2 * i + 1] = std::string(elementSymbol(i)) + " Kβ";
    }
    return l;
  }();
  if (alphaRate > 0)
    out.push_back(
        {z, labels[2 * z], alphaWeighted / alphaRate, alphaRate / total, *edge, *yield, *jump});
  if (betaRate > 0)
    out.push_back(
        {z, labels[2 * z + 1], betaWeighted / betaRate, betaRate / total, *edge, *yield, *jump});
  return out;
}

} // namespace

const MaterialConstants &materialConstants(DetectorMaterial material) {
  return kMaterials[static_cast<int>(material)];
}

std::optional<DetectorMaterial> parseDetectorMaterial(std::string_view text) {
  // ASCII folding, not std::tolower: under tr_TR "SI" would not be "si".
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
  for (int i = 0; i < 3; ++i) {
    const std::string_view name = kMaterials[i].name;
    if (std::ranges::equal(text, name, {}, lower, lower))
      return static_cast<DetectorMaterial>(i);
  }
  return std::nullopt;
}

double defaultFwhmMnEv(DetectorMaterial material) {
  return material == DetectorMaterial::CdTe ? 500.0 : kDefaultFwhmMnEv;
}

double fanoLimitMnEv(DetectorMaterial material) {
  const MaterialConstants &m = materialConstants(material);
  return kFwhmPerSigma * std::sqrt(m.pairEnergyEv * m.fano * kMnKaKeV * kEvPerKeV);
}

std::string impossibleFwhmNote(const Detector &detector) {
  const double limit = fanoLimitMnEv(detector.material);
  if (!(detector.fwhmMnEv < limit))
    return {};
  const std::string limitText = fixedText(limit, 1);
  return "FWHM " + formatSignificant(detector.fwhmMnEv, 6) + " eV at Mn Kα is below " +
         std::string(materialConstants(detector.material).name) + "'s Fano limit of " + limitText +
         " eV: " + limitText + " eV taken, the Fano limit at every energy";
}

double fwhmEv(const Detector &detector, double energyKeV) {
  const MaterialConstants &m = materialConstants(detector.material);
  const double fanoPerEv = kFwhmPerSigma * kFwhmPerSigma * m.pairEnergyEv * m.fano;
  const double energyEv = energyKeV * kEvPerKeV;
  const double radicand =
      detector.fwhmMnEv * detector.fwhmMnEv + fanoPerEv * (energyEv - kMnKaKeV * kEvPerKeV);
  // No detector is sharper than its Fano limit. A FWHM at Mn Kα below the
  // material's own limit there (CdTe 147 eV) would otherwise run the radicand
  // to zero at low energies and make every line there infinitely sharp.
  const double fanoLimit = fanoPerEv * energyEv;
  return std::sqrt(std::max({radicand, fanoLimit, 0.0}));
}

const Composition *crystalComposition(DetectorMaterial material) {
  static const std::array<std::optional<Composition>, 3> crystals = [] {
    std::array<std::optional<Composition>, 3> all;
    for (std::size_t i = 0; i < all.size(); ++i)
      if (auto parsed = parseFormula(kMaterials[i].name))
        all[i] = std::move(*parsed);
    if (all[2])
      all[2]->densityGPerCm3 = kCdTeDensityGPerCm3;
    return all;
  }();
  const auto &crystal = crystals[static_cast<std::size_t>(material)];
  return crystal ? &*crystal : nullptr;
}

expected<const std::vector<EscapeLine> *, CatalogError> escapeLines(DetectorMaterial material) {
  if (!xrl::available())
    return unexpected(CatalogError::LibraryUnavailable);
  static std::array<std::unique_ptr<std::vector<EscapeLine>>, 3> cache;
  static std::array<std::once_flag, 3> filled;
  auto &slot = cache[static_cast<int>(material)];
  std::call_once(filled[static_cast<int>(material)], [&] {
    slot = std::make_unique<std::vector<EscapeLine>>();
    if (const Composition *crystal = crystalComposition(material))
      for (const CompositionPart &part : crystal->parts)
        for (EscapeLine &line : escapeLinesOf(part.z))
          slot->push_back(line);
  });
  return slot.get();
}

std::optional<double> escapeFractionPercent(DetectorMaterial material, const EscapeLine &escape,
                                            double parentKeV) {
  if (!(parentKeV > escape.kEdgeKeV))
    return std::nullopt;
  const Composition *crystal = crystalComposition(material);
  if (!crystal)
    return std::nullopt;
  const auto muParent = massAttenuationCm2PerG(*crystal, parentKeV);
  const auto muEscape = massAttenuationCm2PerG(*crystal, escape.energyKeV);
  if (!muParent || !muEscape)
    return std::nullopt;
  // The escaping element's part of the absorption of the parent.
  double share = 1.0;
  if (crystal->parts.size() > 1) {
    for (const CompositionPart &part : crystal->parts)
      if (part.z == escape.z) {
        const auto mu = xrl::massAttenuationCm2PerG(escape.z, parentKeV);
        if (!mu)
          return std::nullopt;
        share = part.massFraction * *mu / *muParent;
      }
  }
  const double r = *muEscape / *muParent;
  const double geometry = 1.0 - r * std::log(1.0 + 1.0 / r);
  return 100.0 * 0.5 * escape.fluorescenceYieldK * (1.0 - 1.0 / escape.jumpRatioK) *
         escape.lineShare * share * geometry;
}

} // namespace brindavel
