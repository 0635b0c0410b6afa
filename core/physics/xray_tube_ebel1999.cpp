#include "core/physics/xray_tube_ebel1999.h"

#include "core/physics/line_catalog.h"
#include "core/physics/xraylib_data.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <numeric>

namespace brindavel {

namespace {

constexpr double kRadPerDeg = std::numbers::pi / 180.0;
constexpr double kCmPerUm = 1e-4;
constexpr double kMaxWindowUm = 5000.0;

// Ebel 1999, eq. 4: the mean depth of generation ρz̄ (g/cm²) at overvoltage u0.
double meanDepth(int z, double aWeight, double e0, double u0) {
  const double lnZ = std::log(double(z));
  const double m = 0.1382 - 0.9211 / std::sqrt(double(z));
  const double eta =
      std::pow(e0, m) * (0.1904 - 0.2236 * lnZ + 0.1292 * lnZ * lnZ - 0.0149 * lnZ * lnZ * lnZ);
  const double j = 0.0135 * z; // mean ionisation potential, keV
  const double rhoZm =
      aWeight / z * (0.787e-5 * std::sqrt(j) * std::pow(e0, 1.5) + 0.735e-6 * e0 * e0);
  const double lnU = std::log(u0);
  return rhoZm * lnU * (0.49269 - 1.0987 * eta + 0.78557 * eta * eta) /
         (0.70256 - 1.09865 * eta + 1.0046 * eta * eta + lnU);
}

// The anode's self-absorption f(χ) for photons of energyKeV made at ρz̄.
double selfAbsorption(const XrayTube &tube, double rhoZ, double energyKeV) {
  const double tau = xraylib::photoelectricCm2PerG(tube.anodeZ, energyKeV).value_or(0.0);
  const double x = 2.0 * tau * rhoZ * std::sin(tube.electronIncidenceDeg * kRadPerDeg) /
                   std::sin(tube.takeoffDeg * kRadPerDeg);
  if (!(x > 1e-9))
    return 1.0;
  return -std::expm1(-x) / x;
}

// Ebel's line constant and z_s b_s for a shell (K: 1999; L1–L3: 2003).
struct ShellConstants {
  double constant;
  double zb;
};
std::optional<ShellConstants> shellConstants(int shell, int z) {
  const double f = -0.4814 + 0.03781 * z - 2.413e-4 * z * z;
  switch (shell) {
  case xraylib::kShellK:
    return ShellConstants{5.0e13, 2.0 * 0.35};
  case xraylib::kShellL1:
    return ShellConstants{0.71e13 * f, 8.0 * 0.25};
  case xraylib::kShellL1 + 1:
    return ShellConstants{2.70e13 * f, 8.0 * 0.25};
  case xraylib::kShellL3:
    return ShellConstants{4.94e13, 8.0 * 0.25};
  default:
    return std::nullopt;
  }
}

double filterMu(const Absorber &material, double energyKeV) {
  double mu = 0.0;
  for (const AbsorberPart &part : material.parts)
    mu += part.massFraction * xraylib::massAttenuationCm2PerG(part.z, energyKeV).value_or(0.0);
  return mu;
}

} // namespace

std::optional<int> parseTubeAnode(std::string_view symbol) {
  const auto z = atomicNumberAnyCase(symbol);
  if (!z || std::ranges::find(kTubeAnodes, *z) == std::end(kTubeAnodes))
    return std::nullopt;
  return z;
}

std::optional<double> parseTubeWindow(std::string_view text) {
  if (!text.starts_with("be"))
    return std::nullopt;
  text.remove_prefix(2);
  double um = 0.0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), um);
  if (error != std::errc() || end != text.data() + text.size() || !(um >= 0.0) || um > kMaxWindowUm)
    return std::nullopt;
  return um;
}

expected<TubeFilter, std::string> parseTubeFilter(std::string_view text) {
  const auto colon = text.rfind(':');
  if (colon == std::string_view::npos)
    return unexpected(std::string("a filter is MATERIAL:MICRONS, e.g. Al:100"));
  const std::string_view thickness = text.substr(colon + 1);
  double um = 0.0;
  const auto [end, error] =
      std::from_chars(thickness.data(), thickness.data() + thickness.size(), um);
  if (error != std::errc() || end != thickness.data() + thickness.size() || !(um > 0.0) ||
      um > kMaxWindowUm)
    return unexpected("\"" + std::string(thickness) +
                      "\" is no thickness in µm above 0 and at most 5000");
  auto material = parseAbsorber(text.substr(0, colon));
  if (!material)
    return unexpected(material.error());
  if (!material->densityGPerCm3)
    return unexpected("no density is known for " + material->name +
                      ": give an element or a NIST compound");
  return TubeFilter{std::move(*material), um, *material->densityGPerCm3};
}

std::optional<std::string> checkTube(const XrayTube &tube) {
  if (std::ranges::find(kTubeAnodes, tube.anodeZ) == std::end(kTubeAnodes))
    return std::string("the anode must be Cr, Cu, Mo, Rh, Ag or W");
  if (!(tube.kV >= kTubeMinKv && tube.kV <= kTubeMaxKv))
    return std::string("the tube voltage must be from 1 to 100 kV");
  for (double angle : {tube.electronIncidenceDeg, tube.takeoffDeg})
    if (!(angle > 0.0 && angle <= 90.0))
      return std::string("the tube's angles must be above 0 and at most 90 degrees");
  if (!(tube.windowBeUm >= 0.0))
    return std::string("the tube window cannot be thinner than 0");
  return std::nullopt;
}

double TubeSpectrum::totalPhotons() const {
  double sum = std::accumulate(continuum.begin(), continuum.end(), 0.0);
  for (const TubeLine &line : lines)
    sum += line.photons;
  return sum;
}

double tubeTransmission(const XrayTube &tube, double energyKeV) {
  const int be = 4;
  double opticalDepth = xraylib::massAttenuationCm2PerG(be, energyKeV).value_or(0.0) *
                        xraylib::elementDensityGPerCm3(be).value_or(1.848) * tube.windowBeUm *
                        kCmPerUm;
  for (const TubeFilter &filter : tube.filters)
    opticalDepth += filterMu(filter.material, energyKeV) * filter.densityGPerCm3 *
                    filter.thicknessUm * kCmPerUm;
  const double optic = tube.opticCutoffKeV > 0.0 && energyKeV > tube.opticCutoffKeV
                           ? std::pow(tube.opticCutoffKeV / energyKeV, 2)
                           : 1.0;
  return optic * std::exp(-opticalDepth);
}

expected<TubeSpectrum, std::string> ebel1999Spectrum(const XrayTube &tube, double stepKeV) {
  if (const auto refused = checkTube(tube))
    return unexpected(*refused);
  if (!(stepKeV > 0.0) || stepKeV > tube.kV / 10.0)
    return unexpected(std::string("the tube spectrum's step must be above 0 and at most E0/10"));
  const auto weight = xraylib::atomicWeight(tube.anodeZ);
  const auto catalog = libraryLines(tube.anodeZ);
  if (!weight || !catalog)
    return unexpected(describeWithReason(CatalogError::LibraryUnavailable));
  const int z = tube.anodeZ;
  const double e0 = tube.kV;
  TubeSpectrum spectrum;
  spectrum.stepKeV = stepKeV;
  const double exponent = 1.109 - 0.00435 * z + 0.00175 * e0;
  for (double e = stepKeV / 2.0; e < e0; e += stepKeV) {
    const double u0 = e0 / e;
    const double rhoZ = meanDepth(z, *weight, e0, u0);
    spectrum.energyKeV.push_back(e);
    spectrum.continuum.push_back(1.35e9 * z * std::pow(u0 - 1.0, exponent) *
                                 selfAbsorption(tube, rhoZ, e) * tubeTransmission(tube, e) *
                                 stepKeV);
  }
  const double backscatterBase = 1.0 - 0.0081517 * z + 3.613e-5 * z * z + 0.001141 * e0;
  for (const CatalogLine &line : (*catalog)->lines) {
    const auto constants = shellConstants(line.initialShell, z);
    const auto edge = xraylib::edgeEnergyKeV(z, line.initialShell);
    const auto omega = xraylib::fluorescenceYield(z, line.initialShell);
    if (!constants || !edge || !omega || !(*edge < e0))
      continue;
    double rate = 0.0;
    for (int final : {line.finalShell, line.secondFinalShell})
      if (final >= 0)
        rate += xraylib::radiativeRate(z, line.initialShell, final).value_or(0.0);
    if (!(rate > 0.0))
      continue;
    const double u0 = e0 / *edge;
    const double lnU = std::log(u0);
    const double bracket = u0 * lnU + 1.0 - u0;
    const double stopping =
        constants->zb / z * bracket *
        (1.0 + 16.05 * std::sqrt(0.0135 * z / *edge) *
                   (std::sqrt(u0) * lnU + 2.0 * (1.0 - std::sqrt(u0))) / bracket);
    const double backscatter = backscatterBase + 0.009583 * z * std::exp(-u0);
    const double rhoZ = meanDepth(z, *weight, e0, u0);
    const double photons = constants->constant * stopping * backscatter * *omega * rate *
                           selfAbsorption(tube, rhoZ, line.energyKeV) *
                           tubeTransmission(tube, line.energyKeV);
    if (photons > 0.0)
      spectrum.lines.push_back({std::string(elementSymbol(z)) + " " + std::string(line.name()),
                                line.initialShell, line.energyKeV, photons});
  }
  return spectrum;
}

} // namespace brindavel
