#include "core/physics/coat.h"

#include "core/element/text_decoding.h"
#include "core/messages.h"
#include "core/physics/electron_excitation.h"
#include "core/physics/element_set.h"
#include "core/physics/line_catalog.h"
#include "core/physics/sample.h"
#include "core/physics/xraylib_data.h"
#include "core/spectrum/spectrum_text.h"

#include <charconv>
#include <cmath>
#include <numbers>

namespace brindavel {

namespace {

constexpr double kCmPerNm = 1e-7;
constexpr int kZPd = 46;
constexpr int kZAu = 79;

double sinDeg(double degrees) { return std::sin(degrees * std::numbers::pi / 180.0); }

expected<Coat, std::string> materialOf(std::string_view name) {
  const std::string lower = asciiLower(name);
  Coat coat;
  if (lower == "au-pd" || lower == "aupd") {
    const auto au = xraylib::elementDensityGPerCm3(kZAu);
    const auto pd = xraylib::elementDensityGPerCm3(kZPd);
    if (!au || !pd)
      return unexpected(message::fillMessage(message::kLibraryNotLoaded, xraylib::loadError()));
    coat.name = "Au-Pd";
    coat.parts = {{kZPd, 1.0 - kAuPdGoldMassFraction, 0.0}, {kZAu, kAuPdGoldMassFraction, 0.0}};
    coat.densityGPerCm3 = 1.0 / (kAuPdGoldMassFraction / *au + (1.0 - kAuPdGoldMassFraction) / *pd);
    return coat;
  }
  if (lower != "c" && lower != "au" && lower != "cr")
    return unexpected(message::fillMessage(message::kCoatNoneOf, name));
  const std::string symbol = lower == "c" ? "C" : lower == "au" ? "Au" : "Cr";
  auto material = parseFormula(symbol);
  if (!material)
    return unexpected(material.error());
  coat.name = symbol;
  coat.parts = material->parts;
  coat.densityGPerCm3 =
      symbol == "C" ? kCarbonFilmDensityGPerCm3 : material->densityGPerCm3.value_or(0.0);
  if (!(coat.densityGPerCm3 > 0.0))
    return unexpected(message::fillMessage(message::kCoatNoDensity, symbol));
  return coat;
}

} // namespace

double Coat::massThicknessGPerCm2() const { return densityGPerCm3 * thicknessNm * kCmPerNm; }

expected<Coat, std::string> parseCoat(std::string_view text) {
  const std::size_t colon = text.rfind(':');
  if (colon == std::string_view::npos)
    return unexpected(std::string(message::kCoatSyntax));
  auto coat = materialOf(text.substr(0, colon));
  if (!coat)
    return coat;
  const std::string_view number = text.substr(colon + 1);
  double nm = 0.0;
  const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), nm);
  if (ec != std::errc() || end != number.data() + number.size() || !(nm >= 0.0) || nm > kMaxCoatNm)
    return unexpected(
        message::fillMessage(message::kCoatThicknessRange, std::to_string(int(kMaxCoatNm))));
  coat->thicknessNm = nm;
  return coat;
}

expected<Coat, std::string> parseStatedCoat(std::string_view text) {
  std::vector<std::string_view> fields;
  for (std::size_t pos = 0; pos <= text.size();) {
    const std::size_t comma = text.find(',', pos);
    fields.push_back(trimmed(text.substr(pos, comma == text.npos ? text.npos : comma - pos)));
    if (comma == text.npos)
      break;
    pos = comma + 1;
  }
  const std::string_view head = fields.front();
  const std::size_t unit = head.find(" nm");
  const auto nm = unit == head.npos ? std::nullopt : parseTypedNumber(head.substr(0, unit));
  if (!nm || !(*nm >= 0.0) || *nm > kMaxCoatNm)
    return unexpected("\"" + std::string(text) + "\": no thickness of 0 to " +
                      std::to_string(int(kMaxCoatNm)) + " nm first (\"10.000 nm of …\")");
  Coat coat;
  coat.thicknessNm = *nm;
  double total = 0.0;
  for (std::size_t i = 1; i < fields.size(); ++i) {
    std::string_view part = fields[i];
    if (part.size() > 2 && part.front() == '(' && part.back() == ')') {
      part = part.substr(1, part.size() - 2);
      const std::size_t colon = part.find(':');
      const auto z =
          colon == part.npos ? std::nullopt : atomicNumber(trimmed(part.substr(0, colon)));
      const auto percent =
          colon == part.npos ? std::nullopt : parseTypedNumber(part.substr(colon + 1));
      if (!z || !percent || !(*percent > 0.0))
        return unexpected("\"" + std::string(text) + "\": the part (" + std::string(part) +
                          ") is no element with a mass per cent above 0");
      coat.parts.push_back({*z, *percent, 0.0});
      total += *percent;
      coat.name += (coat.name.empty() ? "" : "-") + std::string(elementSymbol(*z));
    } else if (i + 1 == fields.size()) {
      const auto density = parseTypedNumber(part);
      if (!density || !(*density > 0.0))
        return unexpected("\"" + std::string(text) + "\": the density " + std::string(part) +
                          " is no number of g/cm³ above 0");
      coat.densityGPerCm3 = *density;
    }
  }
  if (coat.parts.empty() || !(coat.densityGPerCm3 > 0.0))
    return unexpected("\"" + std::string(text) +
                      "\": it names no part (El:per cent) or no density after them");
  for (CompositionPart &part : coat.parts)
    part.massFraction /= total;
  return coat;
}

expected<std::optional<Coat>, std::string> statedCoat(const MeasuredSpectrum &spectrum) {
  for (const SpectrumKey &key : spectrum.keys)
    if (key.userDefined && asciiLower(key.name) == "##condcoating") {
      auto coat = parseStatedCoat(key.value);
      if (!coat)
        return unexpected("##CONDCOATING " + coat.error());
      return std::optional<Coat>(std::move(*coat));
    }
  return std::optional<Coat>();
}

std::string coatTitle(const Coat &coat) {
  char text[32];
  const auto [end, ec] = std::to_chars(text, text + sizeof text, coat.thicknessNm);
  return std::string(text, ec == std::errc() ? end : text) + " nm " + coat.name;
}

double coatTransmission(const Coat &coat, double energyKeV, double angleDeg) {
  const double rhoT = coat.massThicknessGPerCm2();
  if (!(rhoT > 0.0))
    return 1.0;
  const auto mu = sampleMassAttenuation(coat.parts, energyKeV);
  if (!mu)
    return 0.0;
  return std::exp(-*mu * rhoT / sinDeg(angleDeg));
}

double coatLineIntensity(const Coat &coat, int z, const ElectronExcitation &substrate,
                         int initialShell, int finalShell, double lineKeV) {
  double fraction = 0.0;
  for (const CompositionPart &part : coat.parts)
    if (part.z == z)
      fraction += part.massFraction;
  const double rhoT = coat.massThicknessGPerCm2();
  if (!(fraction > 0.0) || !(rhoT > 0.0) || initialShell < 0 || initialShell > 8)
    return 0.0;
  std::array<double, 9> n{};
  for (int shell = 0; shell <= initialShell; ++shell)
    n[std::size_t(shell)] =
        surfaceFilmIonisations(substrate.matrix(), z, shell, substrate.e0KeV(), fraction * rhoT);
  applyCosterKronig(z, n);
  const auto yield = xraylib::fluorescenceYield(z, initialShell);
  const auto rate = xraylib::radiativeRate(z, initialShell, finalShell);
  const auto mu = sampleMassAttenuation(coat.parts, lineKeV);
  if (!yield || !rate || !mu)
    return 0.0;
  // Made on average halfway through the film.
  const double leaving = std::exp(-*mu * 0.5 * rhoT * substrate.cosecTakeoff());
  return n[std::size_t(initialShell)] / (4.0 * std::numbers::pi) * *yield * *rate * leaving;
}

} // namespace brindavel
