#include "core/physics/detector_efficiency.h"

#include "core/messages.h"
#include "core/physics/absorption.h"
#include "core/physics/detector.h"
#include "core/physics/xraylib_data.h"
#include "core/spectrum/emsa_layer_keys.h"
#include "core/spectrum/measured_spectrum.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>

namespace brindavel {

namespace {

constexpr int kZBe = 4;
constexpr int kZAl = 13;
constexpr int kZSi = 14;
constexpr int kZAu = 79;
constexpr double kUmPerMm = 1000.0;

double layerTransmission(const AbsorberLayer &layer, double energyKeV) {
  return transmission(layer.material, layer.densityGPerCm3, layer.thicknessUm, energyKeV)
      .value_or(0.0);
}

// Below this a transmission is 0 for the log–log interpolation.
constexpr double kSmallestTransmission = 1e-300;

double tableTransmission(std::span<const TransmissionPoint> table, double energyKeV) {
  if (energyKeV <= table.front().energyKeV)
    return table.front().transmission;
  if (energyKeV >= table.back().energyKeV)
    return table.back().transmission;
  const auto above = std::upper_bound(
      table.begin(), table.end(), energyKeV,
      [](double e, const TransmissionPoint &point) { return e < point.energyKeV; });
  const TransmissionPoint &hi = *above, &lo = *(above - 1);
  if (lo.transmission <= 0 || hi.transmission <= 0) {
    // log 0 has no line through it: linear in E keeps the zero a zero.
    const double f = (energyKeV - lo.energyKeV) / (hi.energyKeV - lo.energyKeV);
    return lo.transmission + f * (hi.transmission - lo.transmission);
  }
  const double f = std::log(energyKeV / lo.energyKeV) / std::log(hi.energyKeV / lo.energyKeV);
  const double logT = std::log(std::max(lo.transmission, kSmallestTransmission)) +
                      f * (std::log(hi.transmission) - std::log(lo.transmission));
  return std::min(1.0, std::exp(logT));
}

std::string noLibrary() {
  return "the data library cannot be loaded: " + std::string(xraylib::loadError());
}

expected<AbsorberLayer, std::string> formulaLayer(std::string_view label, std::string_view formula,
                                                  double density, double thicknessUm) {
  auto material = parseFormula(formula);
  if (!material)
    return unexpected(material.error());
  return AbsorberLayer{std::string(label), std::move(*material), density, thicknessUm};
}

} // namespace

expected<AbsorberLayer, std::string> elementLayer(std::string_view label, int z,
                                                  double thicknessUm) {
  auto material = parseFormula(elementSymbol(z));
  if (!material)
    return unexpected(material.error());
  if (!material->densityGPerCm3)
    return unexpected(noLibrary());
  const double density = *material->densityGPerCm3;
  return AbsorberLayer{std::string(label), std::move(*material), density, thicknessUm};
}

std::string_view windowPresetName(WindowPreset preset) {
  switch (preset) {
  case WindowPreset::None:
    return "none";
  case WindowPreset::Be8:
    return "be8";
  case WindowPreset::Be12:
    return "be12";
  case WindowPreset::Be25:
    return "be25";
  case WindowPreset::Polymer:
    return "polymer";
  case WindowPreset::Si3N4:
    return "si3n4";
  case WindowPreset::Table:
    return "table";
  case WindowPreset::Layers:
    return "layers";
  }
  return "";
}

std::string windowPresetTitle(WindowPreset preset) {
  switch (preset) {
  case WindowPreset::None:
    return std::string(message::kWindowless);
  case WindowPreset::Be8:
    return "Be 8 µm";
  case WindowPreset::Be12:
    return "Be 12 µm";
  case WindowPreset::Be25:
    return "Be 25 µm";
  case WindowPreset::Polymer:
    return std::string(message::kPolymerWindow);
  case WindowPreset::Si3N4:
    return "Si3N4 40 nm + Al 30 nm";
  case WindowPreset::Table:
    return std::string(message::kUserTable);
  case WindowPreset::Layers:
    return std::string(message::kFromTheFilesLayers);
  }
  return "";
}

std::optional<WindowPreset> parseWindowPreset(std::string_view text) {
  std::string lower(text);
  for (char &c : lower)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (WindowPreset preset : {WindowPreset::None, WindowPreset::Be8, WindowPreset::Be12,
                              WindowPreset::Be25, WindowPreset::Polymer, WindowPreset::Si3N4})
    if (lower == windowPresetName(preset))
      return preset;
  return std::nullopt;
}

expected<DetectorWindow, std::string> makeWindow(WindowPreset preset) {
  DetectorWindow window;
  window.preset = preset;
  const auto add = [&](expected<AbsorberLayer, std::string> layer) -> bool {
    if (!layer)
      return false;
    window.films.push_back(std::move(*layer));
    return true;
  };
  bool ok = true;
  switch (preset) {
  case WindowPreset::None:
  case WindowPreset::Table:
  case WindowPreset::Layers:
    break;
  case WindowPreset::Be8:
    ok = add(elementLayer("Be", kZBe, 8.0));
    break;
  case WindowPreset::Be12:
    ok = add(elementLayer("Be", kZBe, 12.0));
    break;
  case WindowPreset::Be25:
    ok = add(elementLayer("Be", kZBe, 25.0));
    break;
  case WindowPreset::Polymer:
    ok = add(formulaLayer("polymer", kPolymerFormula, kPolymerDensityGPerCm3, kPolymerFilmUm)) &&
         add(elementLayer("Al", kZAl, kPolymerAlUm));
    window.openFraction = kPolymerGridOpenFraction;
    break;
  case WindowPreset::Si3N4:
    ok = add(formulaLayer("Si3N4", "Si3N4", kSi3N4DensityGPerCm3, kSi3N4FilmUm)) &&
         add(elementLayer("Al", kZAl, kSi3N4AlUm));
    break;
  }
  if (!ok)
    return unexpected(noLibrary());
  return window;
}

expected<DetectorWindow, std::string> makeTableWindow(std::vector<TransmissionPoint> points) {
  if (points.size() < 2)
    return unexpected(std::string("a transmission table needs at least two points"));
  for (std::size_t i = 0; i < points.size(); ++i) {
    const TransmissionPoint &p = points[i];
    const std::string where = "point " + std::to_string(i + 1);
    if (!(p.energyKeV > 0) || !std::isfinite(p.energyKeV))
      return unexpected(where + ": the energy must be above 0 keV");
    if (!(p.transmission >= 0 && p.transmission <= 1))
      return unexpected(where + ": the transmission must be between 0 and 1");
    if (i > 0 && !(p.energyKeV > points[i - 1].energyKeV))
      return unexpected(where + ": the energies must rise");
  }
  DetectorWindow window;
  window.preset = WindowPreset::Table;
  window.table = std::move(points);
  return window;
}

expected<std::vector<TransmissionPoint>, std::string>
parseTransmissionTable(std::string_view text) {
  std::vector<TransmissionPoint> points;
  std::size_t lineNumber = 0;
  while (!text.empty()) {
    const std::size_t end = text.find_first_of("\r\n");
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++lineNumber;
    std::array<double, 2> values{};
    std::size_t count = 0;
    bool bad = false;
    std::size_t at = 0;
    while (at < line.size()) {
      const char c = line[at];
      if (c == ' ' || c == '\t' || c == ',' || c == ';') {
        ++at;
        continue;
      }
      if (c == '#' && count == 0)
        break;
      double value = 0.0;
      const auto [next, ec] = std::from_chars(line.data() + at, line.data() + line.size(), value);
      if (ec != std::errc() || count == 2) {
        bad = true;
        break;
      }
      values[count++] = value;
      at = static_cast<std::size_t>(next - line.data());
    }
    if (count == 0 && !bad)
      continue;
    if (bad || count != 2)
      return unexpected("line " + std::to_string(lineNumber) +
                        ": two numbers expected, energy (keV) and transmission");
    points.push_back({values[0], values[1]});
  }
  return points;
}

void applyCrystalPreset(Detector &detector, CrystalPreset preset) {
  DetectorLayers &layers = detector.layers;
  layers.front.clear();
  const auto add = [&](expected<AbsorberLayer, std::string> layer) {
    if (layer)
      layers.front.push_back(std::move(*layer));
  };
  switch (preset) {
  case CrystalPreset::Sdd:
    detector.material = DetectorMaterial::Si;
    add(elementLayer("Al contact", kZAl, kSddContactAlUm));
    add(elementLayer(kDeadLayerLabel, kZSi, kSddDeadLayerUm));
    layers.crystalMm = kSddCrystalMm;
    break;
  case CrystalPreset::SiLi:
    detector.material = DetectorMaterial::Si;
    add(elementLayer("Au contact", kZAu, kSiLiContactAuUm));
    add(elementLayer(kDeadLayerLabel, kZSi, kSiLiDeadLayerUm));
    layers.crystalMm = kSiLiCrystalMm;
    break;
  case CrystalPreset::CdTe:
    detector.material = DetectorMaterial::CdTe;
    layers.crystalMm = kCdTeCrystalMm;
    break;
  }
}

std::optional<std::string> setDeadLayer(Detector &detector, double um) {
  std::vector<AbsorberLayer> &front = detector.layers.front;
  std::erase_if(front, [](const AbsorberLayer &l) { return l.label == kDeadLayerLabel; });
  if (!(um > 0.0))
    return std::nullopt;
  const Composition *own = crystalComposition(detector.material);
  if (!own)
    return noLibrary();
  front.push_back({std::string(kDeadLayerLabel), *own, own->densityGPerCm3.value_or(0.0), um});
  return std::nullopt;
}

double windowTransmission(const DetectorWindow &window, double energyKeV) {
  if (!window.table.empty())
    return tableTransmission(window.table, energyKeV);
  double t = window.openFraction;
  for (const AbsorberLayer &film : window.films)
    t *= layerTransmission(film, energyKeV);
  return t;
}

double detectorEfficiency(const DetectorLayers &layers, DetectorMaterial crystal,
                          double energyKeV) {
  if (!(energyKeV > 0))
    return 0.0;
  double epsilon = windowTransmission(layers.window, energyKeV);
  for (const AbsorberLayer &layer : layers.front)
    epsilon *= layerTransmission(layer, energyKeV);
  if (layers.crystalMm) {
    const Composition *c = crystalComposition(crystal);
    if (!c)
      return 0.0;
    const auto mu = massAttenuationCm2PerG(*c, energyKeV);
    if (!mu)
      return 0.0;
    // 1 − T loses every digit where T is near 1; −expm1 keeps them.
    epsilon *= -std::expm1(-*mu * c->densityGPerCm3.value_or(0.0) * *layers.crystalMm * kUmPerMm *
                           kCmPerUm);
  }
  return epsilon;
}

double detectorEfficiency(const Detector &detector, double energyKeV) {
  return detectorEfficiency(detector.layers, detector.material, energyKeV);
}

namespace {

// What each key's film is made of. Hexagonal BN 2.1, diamond 3.51,
// polyethylene (CH2) 0.92 g/cm³ (CRC Handbook); "pyrolene" taken as the
// polymer preset's film.
struct KeyMaterial {
  std::string_view key;
  std::string_view formula; // empty: the crystal's own material
  double densityGPerCm3;    // 0: the element's library density
};
constexpr KeyMaterial kKeyMaterials[] = {
    {"TBEWIND", "Be", 0.0},
    {"TALWIND", "Al", 0.0},
    {"TPYWIND", kPolymerFormula, kPolymerDensityGPerCm3},
    {"TBNWIND", "BN", 2.1},
    {"TDIWIND", "C", 3.51},
    {"THCWIND", "CH2", 0.92},
    {"TAUWIND", "Au", 0.0},
    {"TDEADLYR", "", 0.0},
    {"TACTLYR", "", 0.0},
};

expected<AbsorberLayer, std::string> keyLayer(const EmsaLayerKey &key, double um,
                                              DetectorMaterial crystal) {
  const auto material = std::ranges::find(kKeyMaterials, key.key, &KeyMaterial::key);
  AbsorberLayer layer;
  layer.thicknessUm = um;
  if (material->formula.empty()) {
    const Composition *own = crystalComposition(crystal);
    if (!own)
      return unexpected(noLibrary());
    layer.label = std::string(kDeadLayerLabel);
    layer.material = *own;
    layer.densityGPerCm3 = own->densityGPerCm3.value_or(0.0);
    return layer;
  }
  auto parsed = parseFormula(material->formula);
  if (!parsed)
    return unexpected(noLibrary());
  layer.label = key.role == EmsaLayerRole::Front ? std::string(material->formula) + " contact"
                                                 : std::string(material->formula);
  layer.densityGPerCm3 = material->densityGPerCm3 > 0 ? material->densityGPerCm3
                                                      : parsed->densityGPerCm3.value_or(0.0);
  layer.material = std::move(*parsed);
  return layer;
}

bool isContact(const AbsorberLayer &layer) { return layer.label.ends_with(" contact"); }

bool sameMaterial(const AbsorberLayer &layer, const AbsorberLayer &other) {
  return layer.material.parts == other.material.parts;
}

// "#TAUWIND  -cm" to "TAUWIND" and "cm".
std::pair<std::string_view, std::string_view> splitKeyword(std::string_view keyword) {
  while (!keyword.empty() && keyword.front() == '#')
    keyword.remove_prefix(1);
  const std::size_t dash = keyword.find('-');
  if (dash == std::string_view::npos)
    return {keyword, {}};
  return {keyword.substr(0, dash), keyword.substr(dash + 1)};
}

} // namespace

expected<DetectorLayers, std::string> layersFromReadings(std::span<const EmsaLayerReading> readings,
                                                         DetectorMaterial crystal,
                                                         const DetectorLayers &base) {
  if (readings.empty())
    return unexpected(std::string("the file names no detector layer"));
  if (std::ranges::none_of(readings, &EmsaLayerReading::taken))
    return unexpected("no layer key is taken: " + layerKeysSummary(readings));
  DetectorLayers layers = base;
  // A window's body (Be or a light-element film) stated above 0 means the
  // file describes its window: its films replace the base's, without a grid,
  // for which the format has no key. Otherwise each key sets its own film.
  const auto isBody = [](const EmsaLayerReading &r) {
    return r.taken && r.key->role == EmsaLayerRole::Window && *r.um > 0 && r.key->key != "TALWIND";
  };
  if (std::ranges::any_of(readings, isBody))
    layers.window = DetectorWindow{WindowPreset::Layers, {}, 1.0, {}};
  for (const EmsaLayerReading &r : readings) {
    if (!r.taken)
      continue;
    if (r.key->role == EmsaLayerRole::Crystal) {
      layers.crystalMm = *r.um / kUmPerMm;
      continue;
    }
    auto layer = keyLayer(*r.key, *r.um, crystal);
    if (!layer)
      return unexpected(layer.error());
    std::vector<AbsorberLayer> &films =
        r.key->role == EmsaLayerRole::Window ? layers.window.films : layers.front;
    // The key's own layer of the base goes: the same film, the contact, the dead layer.
    const std::size_t removed = std::erase_if(films, [&](const AbsorberLayer &old) {
      if (r.key->key == "TAUWIND")
        return *r.um > 0 ? isContact(old) : isContact(old) && sameMaterial(old, *layer);
      if (r.key->key == "TDEADLYR")
        return old.label == kDeadLayerLabel;
      return sameMaterial(old, *layer);
    });
    if (r.key->role == EmsaLayerRole::Window && (removed > 0 || *r.um > 0))
      layers.window.preset = WindowPreset::Layers; // no longer the preset's films
    if (!(*r.um > 0))
      continue;
    // Contacts lie in front of the dead layer.
    const auto at = r.key->key == "TAUWIND" ? films.begin() : films.end();
    films.insert(at, std::move(*layer));
  }
  return layers;
}

std::string layerKeysSummary(std::span<const EmsaLayerReading> readings) {
  std::string out;
  for (const EmsaLayerReading &r : readings)
    out.append(out.empty() ? "" : "; ").append(r.key->key).append(" ").append(r.reason);
  return out;
}

expected<DetectorLayers, std::string> layersFromEmsa(std::span<const EmsaKeyValue> keys,
                                                     DetectorMaterial crystal,
                                                     const DetectorLayers &base) {
  std::vector<EmsaLayerReading> readings;
  for (const EmsaKeyValue &pair : keys) {
    const auto [name, keyUnit] = splitKeyword(pair.key);
    if (const EmsaLayerKey *key = findEmsaLayerKey(name))
      readings.push_back(
          readEmsaLayerKey(*key, pair.unit.empty() ? keyUnit : pair.unit, pair.value));
  }
  return layersFromReadings(readings, crystal, base);
}

expected<DetectorLayers, std::string> layersFromSpectrum(const MeasuredSpectrum &spectrum,
                                                         DetectorMaterial crystal,
                                                         const DetectorLayers &base) {
  return layersFromReadings(emsaLayerReadings(spectrum.keys), crystal, base);
}

} // namespace brindavel
