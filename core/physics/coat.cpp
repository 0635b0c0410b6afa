#include "core/physics/coat.h"

#include "core/element/text_decoding.h"
#include "core/physics/electron_excitation.h"
#include "core/physics/sample.h"
#include "core/physics/xraylib_data.h"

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
      return unexpected("the data library cannot be loaded: " + std::string(xraylib::loadError()));
    coat.name = "Au-Pd";
    coat.parts = {{kZPd, 1.0 - kAuPdGoldMassFraction, 0.0}, {kZAu, kAuPdGoldMassFraction, 0.0}};
    coat.densityGPerCm3 = 1.0 / (kAuPdGoldMassFraction / *au + (1.0 - kAuPdGoldMassFraction) / *pd);
    return coat;
  }
  if (lower != "c" && lower != "au" && lower != "cr")
    return unexpected("the coat \"" + std::string(name) + "\" is none of C, Au, Au-Pd and Cr");
  const std::string symbol = lower == "c" ? "C" : lower == "au" ? "Au" : "Cr";
  auto material = parseFormula(symbol);
  if (!material)
    return unexpected(material.error());
  coat.name = symbol;
  coat.parts = material->parts;
  coat.densityGPerCm3 =
      symbol == "C" ? kCarbonFilmDensityGPerCm3 : material->densityGPerCm3.value_or(0.0);
  if (!(coat.densityGPerCm3 > 0.0))
    return unexpected("the data library has no density of " + symbol);
  return coat;
}

} // namespace

double Coat::massThicknessGPerCm2() const { return densityGPerCm3 * thicknessNm * kCmPerNm; }

expected<Coat, std::string> parseCoat(std::string_view text) {
  const std::size_t colon = text.rfind(':');
  if (colon == std::string_view::npos)
    return unexpected(std::string("a coat is MATERIAL:NM, such as C:10"));
  auto coat = materialOf(text.substr(0, colon));
  if (!coat)
    return coat;
  const std::string_view number = text.substr(colon + 1);
  double nm = 0.0;
  const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), nm);
  if (ec != std::errc() || end != number.data() + number.size() || !(nm >= 0.0) || nm > kMaxCoatNm)
    return unexpected("the coat's thickness must be a number of nm from 0 to " +
                      std::to_string(int(kMaxCoatNm)));
  coat->thicknessNm = nm;
  return coat;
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
