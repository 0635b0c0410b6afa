#include "core/spectrum/emsa_layer_keys.h"

#include "core/element/text_decoding.h"
#include "core/messages.h"
#include "core/spectrum/spectrum_text.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace brindavel {

namespace {

// Usual thicknesses of EDS detector layers (Goldstein et al., Scanning
// Electron Microscopy and X-Ray Microanalysis, 4th ed., 2018, ch. 16;
// manufacturers' window data), wide on purpose: they catch unit slips of
// 10³ or 10⁴, not a detector's make. The limits beyond them are what no
// detector has: Be windows reach 0.25 mm (HPGe), contacts 0.2 µm, dead
// layers 2 µm, light-element films 2 µm, crystals 10 µm to 20 mm.
constexpr std::array<EmsaLayerKey, 9> kKeys = {{
    {"TBEWIND", "Be", EmsaLayerRole::Window, 5.0, 50.0, 0.0, 250.0, true},
    {"TAUWIND", "Au", EmsaLayerRole::Front, 0.005, 0.05, 0.0, 0.2, true},
    {"TDEADLYR", message::kSiDeadLayer, EmsaLayerRole::Front, 0.005, 0.5, 0.0, 2.0, false},
    {"TACTLYR", message::kSiActiveLayer, EmsaLayerRole::Crystal, 100.0, 5000.0, 10.0, 20'000.0,
     false},
    {"TALWIND", "Al", EmsaLayerRole::Window, 0.01, 0.2, 0.0, 0.2, true},
    {"TPYWIND", message::kPolymer, EmsaLayerRole::Window, 0.05, 2.0, 0.0, 2.0, true},
    {"TBNWIND", "BN", EmsaLayerRole::Window, 0.05, 2.0, 0.0, 2.0, true},
    {"TDIWIND", message::kDiamond, EmsaLayerRole::Window, 0.05, 2.0, 0.0, 2.0, true},
    {"THCWIND", message::kHydrocarbon, EmsaLayerRole::Window, 0.05, 2.0, 0.0, 2.0, true},
}};

struct Unit {
  std::string_view name; // as messages write it
  double umPerUnit;
};

constexpr std::array<Unit, 4> kUnits = {
    {{"cm", 1.0e4}, {"mm", 1.0e3}, {"µm", 1.0}, {"nm", 1.0e-3}}};

// The unit a keyword's tag names; nullopt for text that is no length.
std::optional<Unit> unitOf(std::string_view tag) {
  const std::string t = asciiUpper(trimmed(tag));
  if (t.empty() || t == "CM")
    return kUnits[0];
  if (t == "MM")
    return kUnits[1];
  if (t == "UM" || t == "µM" || t == "MICRON" || t == "MICRONS")
    return kUnits[2];
  if (t == "NM")
    return kUnits[3];
  return std::nullopt;
}

std::string range(double lowUm, double highUm) {
  return thicknessText(lowUm) + "–" + thicknessText(highUm);
}

// The units in which the written value would be a usual layer.
std::string likelyUnits(const EmsaLayerKey &key, double value, std::string_view read) {
  std::string out;
  for (const Unit &u : kUnits) {
    const double um = value * u.umPerUnit;
    if (u.name != read && um >= key.usualLowUm && um <= key.usualHighUm)
      out = out.empty() ? std::string(u.name)
                        : message::fillMessage(message::kEitherOr, {out, u.name});
  }
  return out.empty() ? std::string(message::kInNoUnitUsual)
                     : message::fillMessage(message::kUsualIn, out);
}

} // namespace

std::span<const EmsaLayerKey> emsaLayerKeys() { return kKeys; }

const EmsaLayerKey *findEmsaLayerKey(std::string_view name) {
  while (!name.empty() && name.front() == '#')
    name.remove_prefix(1);
  const std::string wanted = asciiUpper(trimmed(name));
  const auto found = std::ranges::find(kKeys, wanted, &EmsaLayerKey::key);
  return found == kKeys.end() ? nullptr : &*found;
}

EmsaLayerReading readEmsaLayerKey(const EmsaLayerKey &key, std::string_view unitTag,
                                  std::string_view value) {
  EmsaLayerReading r;
  r.key = &key;
  r.rawValue = textAsUtf8(trimmed(value));
  const auto unit = unitOf(unitTag);
  r.unit = unit ? std::string(unit->name) : textAsUtf8(trimmed(unitTag));
  const std::string_view how =
      trimmed(unitTag).empty() ? message::kTheFormatsUnit : message::kTheKeywordsUnit;
  const auto number = parseNumber(value);
  if (!number || !std::isfinite(*number)) {
    r.reason = message::fillMessage(message::kLayerNoNumber, r.rawValue);
    return r;
  }
  if (!unit) {
    r.reason = message::fillMessage(message::kLayerNoUnit, r.unit);
    return r;
  }
  const double um = *number * unit->umPerUnit;
  r.um = um;
  if (um < 0.0) {
    r.reason = message::fillMessage(message::kLayerBelowZero, {r.rawValue, r.unit});
    return r;
  }
  const std::string material(key.material);
  if (um == 0.0) {
    r.taken = key.zeroIsNone;
    r.reason = "0: " + message::fillMessage(key.zeroIsNone ? message::kLayerZeroIsNone
                                                           : message::kLayerZeroRefused,
                                            material);
    return r;
  }
  const std::string thickness = thicknessText(um);
  if (um < key.minUm || um > key.maxUm) {
    r.reason = message::fillMessage(message::kLayerOutside,
                                    {thickness, material, r.unit, how, range(key.minUm, key.maxUm),
                                     likelyUnits(key, *number, unit->name)});
    return r;
  }
  r.taken = true;
  r.reason =
      um >= key.usualLowUm && um <= key.usualHighUm
          ? message::fillMessage(message::kLayerUsual, {thickness, material, r.unit, how})
          : message::fillMessage(message::kLayerUnusual, {thickness, material, r.unit, how,
                                                          range(key.usualLowUm, key.usualHighUm)});
  return r;
}

std::vector<EmsaLayerReading> emsaLayerReadings(std::span<const SpectrumKey> keys) {
  std::vector<EmsaLayerReading> out;
  for (const SpectrumKey &k : keys)
    if (!k.userDefined)
      if (const EmsaLayerKey *key = findEmsaLayerKey(k.name))
        out.push_back(readEmsaLayerKey(*key, k.unitTag, k.value));
  return out;
}

} // namespace brindavel
