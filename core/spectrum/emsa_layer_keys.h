// The detector-layer keys of an EMSA/MAS 1.0 file (#TBEWIND, #TAUWIND,
// #TDEADLYR, #TACTLYR, #TALWIND, #TPYWIND, #TBNWIND, #TDIWIND, #THCWIND),
// each read on its own: the thickness in µm, and whether a model may take it,
// with the reason. The file panel and the detector model both read them here.
//
// Unit rules: the format defines every one of these keys in cm. The text after
// the keyword is free ("descriptive text such as unit designation"), and
// writers put their own unit there (#TDEADLYR -cm, #TBEWIND -microns); a unit
// of length named there is the writer's statement and is read, any other text
// is no unit and the key is refused. A value outside what any detector has is
// refused, naming the unit that would make it usual.
#pragma once

#include "core/spectrum/measured_spectrum.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace brindavel {

enum class EmsaLayerRole : unsigned char { Window, Front, Crystal };

struct EmsaLayerKey {
  std::string_view key;      // "TBEWIND", no '#'
  std::string_view material; // for people: "Be", "Si dead layer"
  EmsaLayerRole role;
  double usualLowUm; // a usual layer of such a detector
  double usualHighUm;
  double minUm; // a value outside minUm–maxUm is no such layer of any detector
  double maxUm;
  bool zeroIsNone; // 0 says "no such film"; else 0 is no statement (dead layer, crystal)
};

std::span<const EmsaLayerKey> emsaLayerKeys();
// The key by name, any case, with or without '#'; nullptr for others.
const EmsaLayerKey *findEmsaLayerKey(std::string_view name);

struct EmsaLayerReading {
  const EmsaLayerKey *key = nullptr;
  std::string rawValue;     // as written
  std::string unit;         // the unit read in: "cm", "mm", "µm", "nm"; else the tag as written
  std::optional<double> um; // the value in that unit, in µm; nullopt when it is no number
  bool taken = false;       // a model applies it
  std::string reason;       // one sentence: the thickness and why it is taken or refused
};

// One key: its value and the text after the keyword ("cm", "microns", "").
EmsaLayerReading readEmsaLayerKey(const EmsaLayerKey &key, std::string_view unitTag,
                                  std::string_view value);
// Every layer key of a file's header, in file order (user-defined '##' keys
// are no layer keys).
std::vector<EmsaLayerReading> emsaLayerReadings(std::span<const SpectrumKey> keys);

} // namespace brindavel
