#include "core/spectrum/emsa_layer_keys.h"

#include "core/element/text_decoding.h"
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
    {"TDEADLYR", "Si dead layer", EmsaLayerRole::Front, 0.005, 0.5, 0.0, 2.0, false},
    {"TACTLYR", "Si active layer", EmsaLayerRole::Crystal, 100.0, 5000.0, 10.0, 20'000.0, false},
    {"TALWIND", "Al", EmsaLayerRole::Window, 0.01, 0.2, 0.0, 0.2, true},
    {"TPYWIND", "polymer", EmsaLayerRole::Window, 0.05, 2.0, 0.0, 2.0, true},
    {"TBNWIND", "BN", EmsaLayerRole::Window, 0.05, 2.0, 0.0, 2.0, true},
    {"TDIWIND", "diamond", EmsaLayerRole::Window, 0.05, 2.0, 0.0, 2.0, true},
    {"THCWIND", "hydrocarbon", EmsaLayerRole::Window, 0.05, 2.0, 0.0, 2.0, true},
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
      out.append(out.empty() ? "" : " or ").append(u.name);
  }
  return out.empty() ? "in no unit is it a usual one" : "it would be usual in " + out;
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
  const std::string how =
      trimmed(unitTag).empty() ? std::string(" (the format's unit)") : " (the keyword's unit)";
  const auto number = parseNumber(value);
  if (!number || !std::isfinite(*number)) {
    r.reason = "\"" + r.rawValue + "\" is no number: refused";
    return r;
  }
  if (!unit) {
    r.reason = "\"-" + r.unit + "\" after the keyword is no unit of length: refused";
    return r;
  }
  const double um = *number * unit->umPerUnit;
  r.um = um;
  if (um < 0.0) {
    r.reason = r.rawValue + " " + r.unit + " is below 0: refused";
    return r;
  }
  const std::string material(key.material);
  if (um == 0.0) {
    r.taken = key.zeroIsNone;
    r.reason = key.zeroIsNone
                   ? "0: no " + material + " layer; taken"
                   : "0: a detector is never without its " + material +
                         ", so the writer gave no value; refused, the detector's own holds";
    return r;
  }
  const std::string stated = thicknessText(um) + " of " + material + " read in " + r.unit + how;
  if (um < key.minUm || um > key.maxUm) {
    r.reason = stated + ", outside the " + range(key.minUm, key.maxUm) + " any detector has (" +
               likelyUnits(key, *number, unit->name) + "); refused";
    return r;
  }
  r.taken = true;
  r.reason = um >= key.usualLowUm && um <= key.usualHighUm
                 ? stated + ", a usual thickness; taken"
                 : stated + ", unusual (usual " + range(key.usualLowUm, key.usualHighUm) +
                       ") but possible; taken";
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
