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

double LineShape::profile(double centreKeV, double energyKeV) const {
  const double sigma = sigmaKeV(centreKeV);
  if (!(sigma > 0.0))
    return 0.0;
  const double x = (energyKeV - centreKeV) / sigma;
  return std::exp(-0.5 * x * x) / (sigma * std::sqrt(2.0 * std::numbers::pi));
}

double LineShape::cumulative(double centreKeV, double energyKeV) const {
  const double sigma = sigmaKeV(centreKeV);
  if (!(sigma > 0.0))
    return energyKeV < centreKeV ? 0.0 : 1.0;
  return 0.5 * std::erfc(-(energyKeV - centreKeV) / (sigma * std::numbers::sqrt2));
}

double LineShape::curvature(double centreKeV, double energyKeV) const {
  const double sigma = sigmaKeV(centreKeV);
  if (!(sigma > 0.0))
    return 0.0;
  const double x = energyKeV - centreKeV, s2 = sigma * sigma;
  return profile(centreKeV, energyKeV) * (x * x / (s2 * s2) - 1.0 / s2);
}

namespace {

// The channels [begin, end) of a grid of `channels` that a line at centreKeV
// reaches, each channel reaching half a step either side of its centre.
struct Reach {
  std::size_t begin = 0, end = 0;
};
Reach reachOf(const LineShape &shape, double centreKeV, double fromKeV, double stepKeV,
              std::size_t channels, double halfChannel) {
  if (channels == 0 || !(stepKeV > 0.0))
    return {};
  const double first =
      std::ceil((centreKeV - shape.reachBelowKeV(centreKeV) - halfChannel - fromKeV) / stepKeV);
  const double last =
      std::floor((centreKeV + shape.reachAboveKeV(centreKeV) + halfChannel - fromKeV) / stepKeV);
  if (!(last >= 0.0) || first > double(channels - 1))
    return {};
  return {std::size_t(std::max(first, 0.0)), std::size_t(std::min(last, double(channels - 1))) + 1};
}

} // namespace

void LineShape::addToChannels(double centreKeV, double area, double fromKeV, double stepKeV,
                              std::span<double> perKeV) const {
  if (!(sigmaKeV(centreKeV) > 0.0))
    return;
  const double half = 0.5 * stepKeV;
  const Reach r = reachOf(*this, centreKeV, fromKeV, stepKeV, perKeV.size(), half);
  if (r.begin >= r.end)
    return;
  const double scale = area / stepKeV;
  double below = cumulative(centreKeV, fromKeV + double(r.begin) * stepKeV - half);
  for (std::size_t channel = r.begin; channel < r.end; ++channel) {
    const double above = cumulative(centreKeV, fromKeV + double(channel) * stepKeV + half);
    perKeV[channel] += scale * (above - below);
    below = above;
  }
}

void LineShape::addSampled(double centreKeV, double area, double fromKeV, double stepKeV,
                           std::span<double> perChannel) const {
  if (!(sigmaKeV(centreKeV) > 0.0))
    return;
  const Reach r = reachOf(*this, centreKeV, fromKeV, stepKeV, perChannel.size(), 0.0);
  for (std::size_t channel = r.begin; channel < r.end; ++channel)
    perChannel[channel] += area * stepKeV * profile(centreKeV, fromKeV + double(channel) * stepKeV);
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
