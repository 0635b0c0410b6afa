#include "core/physics/absorption.h"

#include "core/physics/mixture_rule.h"
#include "core/physics/xraylib_data.h"

#include <cmath>

namespace brindavel {

namespace {

template <class PerElement>
std::optional<double> mixture(const Absorber &material, double energyKeV, PerElement perElement) {
  if (material.parts.empty())
    return std::nullopt;
  return mixtureRule(material.parts, energyKeV, perElement);
}

} // namespace

std::optional<double> massAttenuationCm2PerG(const Absorber &material, double energyKeV) {
  return mixture(material, energyKeV, xraylib::massAttenuationCm2PerG);
}

std::optional<double> photoelectricCm2PerG(const Absorber &material, double energyKeV) {
  return mixture(material, energyKeV, xraylib::photoelectricCm2PerG);
}

std::optional<double> transmission(const Absorber &material, double densityGPerCm3,
                                   double thicknessUm, double energyKeV) {
  if (!(densityGPerCm3 > 0) || !(thicknessUm >= 0))
    return std::nullopt;
  const auto mu = massAttenuationCm2PerG(material, energyKeV);
  if (!mu)
    return std::nullopt;
  return std::exp(-*mu * densityGPerCm3 * thicknessUm * kCmPerUm);
}

std::optional<double> absorptionLengthUm(const Absorber &material, double densityGPerCm3,
                                         double energyKeV) {
  if (!(densityGPerCm3 > 0))
    return std::nullopt;
  const auto mu = massAttenuationCm2PerG(material, energyKeV);
  if (!mu)
    return std::nullopt;
  return 1.0 / (*mu * densityGPerCm3 * kCmPerUm);
}

} // namespace brindavel
