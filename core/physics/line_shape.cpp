#include "core/physics/line_shape.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace brindavel {

LineShape::LineShape(FwhmModel fwhmEv, double widthScale)
    : m_fwhmEv(std::move(fwhmEv)), m_widthScale(widthScale) {}

LineShape LineShape::ofDetector(const Detector &detector) {
  return LineShape([detector](double energyKeV) { return brindavel::fwhmEv(detector, energyKeV); });
}

double LineProfile::density(double energyKeV) const {
  if (!(sigmaKeV > 0.0))
    return 0.0;
  const double x = (energyKeV - centreKeV) / sigmaKeV;
  return std::exp(-0.5 * x * x) / (sigmaKeV * std::sqrt(2.0 * std::numbers::pi));
}

double LineProfile::cumulative(double energyKeV) const {
  if (!(sigmaKeV > 0.0))
    return energyKeV < centreKeV ? 0.0 : 1.0;
  return 0.5 * std::erfc(-(energyKeV - centreKeV) / (sigmaKeV * std::numbers::sqrt2));
}

double LineProfile::curvature(double energyKeV) const {
  if (!(sigmaKeV > 0.0))
    return 0.0;
  const double x = energyKeV - centreKeV, s2 = sigmaKeV * sigmaKeV;
  return density(energyKeV) * (x * x / (s2 * s2) - 1.0 / s2);
}

ChannelRange channelsReached(const LineProfile &line, double fromKeV, double stepKeV,
                             std::size_t channels, double halfChannelKeV) {
  if (channels == 0 || !(stepKeV > 0.0))
    return {};
  const double first =
      std::ceil((line.centreKeV - line.reachBelowKeV() - halfChannelKeV - fromKeV) / stepKeV);
  const double last =
      std::floor((line.centreKeV + line.reachAboveKeV() + halfChannelKeV - fromKeV) / stepKeV);
  if (!(last >= 0.0) || first > double(channels - 1))
    return {};
  return {std::size_t(std::max(first, 0.0)), std::size_t(std::min(last, double(channels - 1))) + 1};
}

void LineShape::addToChannels(double centreKeV, double area, double fromKeV, double stepKeV,
                              std::span<double> perKeV) const {
  const LineProfile line = at(centreKeV);
  if (!(line.sigmaKeV > 0.0))
    return;
  const double half = 0.5 * stepKeV;
  const ChannelRange r = channelsReached(line, fromKeV, stepKeV, perKeV.size(), half);
  if (r.begin >= r.end)
    return;
  const double scale = area / stepKeV;
  double below = line.cumulative(fromKeV + double(r.begin) * stepKeV - half);
  for (std::size_t channel = r.begin; channel < r.end; ++channel) {
    const double above = line.cumulative(fromKeV + double(channel) * stepKeV + half);
    perKeV[channel] += scale * (above - below);
    below = above;
  }
}

void LineShape::addSampled(double centreKeV, double area, double fromKeV, double stepKeV,
                           std::span<double> perChannel) const {
  const LineProfile line = at(centreKeV);
  if (!(line.sigmaKeV > 0.0))
    return;
  const ChannelRange r = channelsReached(line, fromKeV, stepKeV, perChannel.size(), 0.0);
  for (std::size_t channel = r.begin; channel < r.end; ++channel)
    perChannel[channel] += area * stepKeV * line.density(fromKeV + double(channel) * stepKeV);
}

double fanoTermEv(DetectorMaterial material) {
  const MaterialConstants &m = materialConstants(material);
  return kFwhmPerSigma * kFwhmPerSigma * m.pairEnergyEv * m.fano;
}

std::optional<double> fwhmMnFromWidth(DetectorMaterial material, double widthEv, double energyKeV) {
  const double mn2 = widthEv * widthEv - fanoTermEv(material) * (energyKeV - kMnKaKeV) * kEvPerKeV;
  if (!(mn2 > 0.0))
    return std::nullopt;
  return std::sqrt(mn2);
}

} // namespace brindavel
