#include "core/physics/detector_efficiency.h"

#include "core/physics/absorption.h"
#include "core/physics/detector.h"
#include "core/physics/xraylib_data.h"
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
constexpr double kUmPerCm = 1e4;

struct Crystal {
  std::optional<Absorber> material;
  double densityGPerCm3 = 0.0;
};

const Crystal &crystalOf(DetectorMaterial material) {
  static const std::array<Crystal, 3> crystals = [] {
    std::array<Crystal, 3> all;
    const auto fill = [](Crystal &crystal, std::string_view formula,
                         std::optional<double> density) {
      auto parsed = parseFormula(formula);
      if (!parsed)
        return;
      crystal.densityGPerCm3 = density ? *density : parsed->densityGPerCm3.value_or(0.0);
      crystal.material = std::move(*parsed);
    };
    fill(all[0], "Si", std::nullopt);
    fill(all[1], "Ge", std::nullopt);
    fill(all[2], "CdTe", kCdTeDensityGPerCm3);
    return all;
  }();
  return crystals[static_cast<std::size_t>(material)];
}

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
    return "none (windowless)";
  case WindowPreset::Be8:
    return "Be 8 µm";
  case WindowPreset::Be12:
    return "Be 12 µm";
  case WindowPreset::Be25:
    return "Be 25 µm";
  case WindowPreset::Polymer:
    return "polymer 0.3 µm + Al 40 nm, grid 77 % open";
  case WindowPreset::Si3N4:
    return "Si3N4 40 nm + Al 30 nm";
  case WindowPreset::Table:
    return "user table";
  case WindowPreset::Layers:
    return "from the file's layers";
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
    layers.crystalMm = kSddCrystalMm;
    break;
  case CrystalPreset::SiLi:
    detector.material = DetectorMaterial::Si;
    add(elementLayer("Au contact", kZAu, kSiLiContactAuUm));
    add(elementLayer("dead Si", kZSi, kSiLiDeadLayerUm));
    layers.crystalMm = kSiLiCrystalMm;
    break;
  case CrystalPreset::CdTe:
    detector.material = DetectorMaterial::CdTe;
    layers.crystalMm = kCdTeCrystalMm;
    break;
  }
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
    const Crystal &c = crystalOf(crystal);
    if (!c.material)
      return 0.0;
    const auto mu = massAttenuationCm2PerG(*c.material, energyKeV);
    if (!mu)
      return 0.0;
    // 1 − T loses every digit where T is near 1; −expm1 keeps them.
    epsilon *= -std::expm1(-*mu * c.densityGPerCm3 * *layers.crystalMm * kUmPerMm * kCmPerUm);
  }
  return epsilon;
}

double detectorEfficiency(const Detector &detector, double energyKeV) {
  return detectorEfficiency(detector.layers, detector.material, energyKeV);
}

namespace {

enum class EmsaGroup : unsigned char { Window, Front, Crystal };

struct EmsaLayerKey {
  std::string_view key;
  EmsaGroup group;
  std::string_view formula; // the crystal's own material for an empty one
  double densityGPerCm3;    // 0: the element's library density
  double maxUm;             // thicker is no such layer of any detector
  double minUm;
};

// The ceilings are above every detector's layer, far below what a file in
// the wrong unit gives: Be windows of spectrometers reach 0.25 mm (HPGe),
// contacts 0.2 µm, dead layers 2 µm, light-element films 2 µm.
constexpr double kCrystalMinUm = 10.0;
constexpr double kCrystalMaxUm = 20'000.0;
constexpr EmsaLayerKey kEmsaKeys[] = {
    {"TBEWIND", EmsaGroup::Window, "Be", 0.0, 250.0, 0.0},
    {"TALWIND", EmsaGroup::Window, "Al", 0.0, 0.2, 0.0},
    {"TPYWIND", EmsaGroup::Window, kPolymerFormula, kPolymerDensityGPerCm3, 2.0, 0.0},
    // Hexagonal BN 2.1, diamond 3.51, polyethylene (CH2) 0.92 g/cm³ (CRC Handbook).
    {"TBNWIND", EmsaGroup::Window, "BN", 2.1, 2.0, 0.0},
    {"TDIWIND", EmsaGroup::Window, "C", 3.51, 2.0, 0.0},
    {"THCWIND", EmsaGroup::Window, "CH2", 0.92, 2.0, 0.0},
    {"TAUWIND", EmsaGroup::Front, "Au", 0.0, 0.2, 0.0},
    {"TDEADLYR", EmsaGroup::Front, "", 0.0, 2.0, 0.0},
    {"TACTLYR", EmsaGroup::Crystal, "", 0.0, kCrystalMaxUm, kCrystalMinUm},
};

// "#TDEADLYR -cm" to "TDEADLYR" and "cm".
std::pair<std::string, std::string> emsaKeyName(std::string_view key) {
  std::string name, unit;
  bool inUnit = false;
  for (char c : key) {
    if (c == '#' || c == ' ' || c == '\t')
      continue;
    if (c == '-' && !inUnit) {
      inUnit = true;
      continue;
    }
    (inUnit ? unit : name) += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return {name, unit};
}

// µm per unit the key names; nullopt for a unit that is no length.
std::optional<double> umPerUnit(std::string_view unit) {
  std::string lower(unit);
  for (char &c : lower)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower.empty() || lower == "cm")
    return kUmPerCm;
  if (lower == "mm")
    return kUmPerMm;
  if (lower == "um" || lower == "µm" || lower == "micron")
    return 1.0;
  if (lower == "nm")
    return 1e-3;
  return std::nullopt;
}

std::string unitText(std::string_view unit) { return unit.empty() ? "cm" : std::string(unit); }

// "0.000003", "2.0 E-06" (blanks inside, as the format's own example has).
std::optional<double> emsaNumber(std::string_view value) {
  std::string packed;
  for (char c : value)
    if (c != ' ' && c != '\t')
      packed += c;
  if (packed.empty())
    return std::nullopt;
  double number = 0.0;
  const auto [end, ec] = std::from_chars(packed.data(), packed.data() + packed.size(), number);
  if (ec != std::errc() || end != packed.data() + packed.size() || !std::isfinite(number))
    return std::nullopt;
  return number;
}

// Locale-free, as the messages reach scripts in any locale.
std::string umText(double um) {
  char text[32];
  const auto [end, ec] = std::to_chars(text, text + sizeof text, um, std::chars_format::general, 6);
  return ec == std::errc() ? std::string(text, end) : std::string("?");
}

} // namespace

expected<DetectorLayers, std::string> layersFromEmsa(std::span<const EmsaKeyValue> keys,
                                                     DetectorMaterial crystal,
                                                     const DetectorLayers &base) {
  struct Found {
    const EmsaLayerKey *key;
    double um;
  };
  std::vector<Found> found;
  for (const EmsaKeyValue &pair : keys) {
    auto [name, keyUnit] = emsaKeyName(pair.key);
    const std::string unit = pair.unit.empty() ? keyUnit : std::string(pair.unit);
    const auto known = std::ranges::find(kEmsaKeys, name, &EmsaLayerKey::key);
    if (known == std::end(kEmsaKeys))
      continue;
    const auto number = emsaNumber(pair.value);
    if (!number)
      return unexpected(name + " = \"" + std::string(pair.value) + "\" is no number");
    const auto scale = umPerUnit(unit);
    if (!scale)
      return unexpected(name + " is in " + unit + ", no unit of length");
    const double um = *number * *scale;
    if (um < known->minUm || um > known->maxUm)
      return unexpected(name + " = " + std::string(pair.value) + " " + unitText(unit) + " (" +
                        umText(um) + " µm) is outside " + umText(known->minUm) + "–" +
                        umText(known->maxUm) +
                        " µm, what such a layer is: its unit is likely not " + unitText(unit));
    found.push_back({&*known, um});
  }
  if (found.empty())
    return unexpected(std::string("the file names no detector layer"));
  const auto names = [&](EmsaGroup group) {
    return std::ranges::any_of(found, [&](const Found &f) { return f.key->group == group; });
  };
  const Crystal &own = crystalOf(crystal);
  DetectorLayers layers = base;
  if (names(EmsaGroup::Window))
    layers.window = DetectorWindow{WindowPreset::Layers, {}, 1.0, {}};
  if (names(EmsaGroup::Front))
    layers.front.clear();
  for (const Found &f : found) {
    if (f.key->group == EmsaGroup::Crystal) {
      layers.crystalMm = f.um / kUmPerMm;
      continue;
    }
    if (!(f.um > 0))
      continue;
    AbsorberLayer layer;
    layer.label = f.key->group == EmsaGroup::Front && f.key->formula.empty()
                      ? "dead layer"
                      : std::string(f.key->formula);
    if (f.key->formula.empty()) {
      if (!own.material)
        return unexpected(noLibrary());
      layer.material = *own.material;
      layer.densityGPerCm3 = own.densityGPerCm3;
    } else {
      auto material = parseFormula(f.key->formula);
      if (!material)
        return unexpected(noLibrary());
      layer.densityGPerCm3 = f.key->densityGPerCm3 > 0 ? f.key->densityGPerCm3
                                                       : material->densityGPerCm3.value_or(0.0);
      layer.material = std::move(*material);
    }
    layer.thicknessUm = f.um;
    (f.key->group == EmsaGroup::Window ? layers.window.films : layers.front)
        .push_back(std::move(layer));
  }
  return layers;
}

expected<DetectorLayers, std::string> layersFromSpectrum(const MeasuredSpectrum &spectrum,
                                                         DetectorMaterial crystal,
                                                         const DetectorLayers &base) {
  std::vector<EmsaKeyValue> keys;
  for (const SpectrumKey &key : spectrum.keys)
    if (!key.userDefined)
      keys.push_back({key.name, key.value, key.unitTag});
  return layersFromEmsa(keys, crystal, base);
}

} // namespace brindavel
