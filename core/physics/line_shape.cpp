#include "core/physics/line_shape.h"

#include "core/physics/absorption.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace brindavel {

LineShape::LineShape(FwhmModel fwhmEv, double widthScale, LineTails tails)
    : m_fwhmEv(std::move(fwhmEv)), m_widthScale(widthScale), m_tails(tails) {}

LineShape::LineShape(FwhmModel fwhmEv, double widthScale, LineTails tails, ShareModel shelfShare)
    : m_fwhmEv(std::move(fwhmEv)), m_widthScale(widthScale), m_tails(tails),
      m_shelfShare(std::move(shelfShare)) {}

namespace {

// The incomplete-charge share on a log-energy grid from 0.05 to 200 keV, 1200
// points (0.7 % apart: an edge is smeared over no more), linear between.
constexpr double kShareGridLowKeV = 0.05;
constexpr double kShareGridHighKeV = 200.0;
constexpr std::size_t kShareGridPoints = 1200;

LineShape::ShareModel incompleteChargeShare(const Detector &detector) {
  const double d = detector.tails.incompleteLayerUm;
  const Composition *crystal = crystalComposition(detector.material);
  if (!(d > 0.0) || !crystal)
    return {};
  const double rho = crystal->densityGPerCm3.value_or(0.0);
  const double step = std::log(kShareGridHighKeV / kShareGridLowKeV) / (kShareGridPoints - 1);
  auto table = std::make_shared<std::vector<double>>(kShareGridPoints, 0.0);
  for (std::size_t i = 0; i < kShareGridPoints; ++i) {
    const double e = kShareGridLowKeV * std::exp(double(i) * step);
    const double mu = massAttenuationCm2PerG(*crystal, e).value_or(0.0);
    const double near = -std::expm1(-mu * rho * d * kCmPerUm);
    // Of the photons the crystal absorbs at all.
    const double all = detector.layers.crystalMm
                           ? -std::expm1(-mu * rho * *detector.layers.crystalMm * 1e3 * kCmPerUm)
                           : 1.0;
    (*table)[i] = all > 0.0 ? std::min(near / all, 1.0) : 0.0;
  }
  const double base = detector.tails.shelfShare;
  return [table, step, base](double energyKeV) {
    const double x = std::log(std::max(energyKeV, kShareGridLowKeV) / kShareGridLowKeV) / step;
    const std::size_t i = std::min(std::size_t(x), kShareGridPoints - 2);
    const double f = std::min(x - double(i), 1.0);
    const double icc = (*table)[i] + f * ((*table)[i + 1] - (*table)[i]);
    return std::min(base + (1.0 - base) * icc, 1.0);
  };
}

// A tail reaches this many slopes below its line before it holds nothing
// measurable (e^−25 ≈ 10⁻¹¹ of its area).
constexpr double kTailReachSlopes = 25.0;

double gaussian(double x, double sigma) {
  return std::exp(-0.5 * x * x / (sigma * sigma)) / (sigma * std::sqrt(2.0 * std::numbers::pi));
}
double gaussianBelow(double x, double sigma) {
  return 0.5 * std::erfc(-x / (sigma * std::numbers::sqrt2));
}

// ∫ erfc(u/a) du = u erfc(u/a) − (a/√π) e^(−u²/a²).
double erfcIntegral(double u, double a) {
  return u * std::erfc(u / a) - a / std::sqrt(std::numbers::pi) * std::exp(-(u * u) / (a * a));
}

// The shelf of unit area under a line at e0: ½ erfc((E − e0)/(√2 σ)) from 0
// up, over its integral from 0 to ∞.
double shelfNorm(double e0, double sigma) {
  return -0.5 * erfcIntegral(-e0, std::numbers::sqrt2 * sigma);
}
double shelfDensity(double e0, double sigma, double e) {
  if (e < 0.0)
    return 0.0;
  return 0.5 * std::erfc((e - e0) / (std::numbers::sqrt2 * sigma)) / shelfNorm(e0, sigma);
}
double shelfBelow(double e0, double sigma, double e) {
  if (e <= 0.0)
    return 0.0;
  const double a = std::numbers::sqrt2 * sigma;
  return 0.5 * (erfcIntegral(e - e0, a) - erfcIntegral(-e0, a)) / shelfNorm(e0, sigma);
}

// exp(g) · ½ erfc(h/√2) without overflow: for large h by the asymptotic
// series of erfc (Abramowitz and Stegun 7.1.23), where the exponent of the
// product is that of the Gaussian.
double expTimesUpperTail(double g, double h) {
  if (h < 8.0)
    return std::exp(g) * 0.5 * std::erfc(h / std::numbers::sqrt2);
  return std::exp(g - 0.5 * h * h) / (h * std::sqrt(2.0 * std::numbers::pi)) *
         (1.0 - 1.0 / (h * h));
}

// The Gaussian convolved with exp(x/β) for x < 0, of unit area; x = E − E0.
double tailDensity(double x, double sigma, double beta) {
  return expTimesUpperTail(x / beta + sigma * sigma / (2.0 * beta * beta),
                           x / sigma + sigma / beta) /
         beta;
}
double tailBelow(double x, double sigma, double beta) {
  return gaussianBelow(x, sigma) + expTimesUpperTail(x / beta + sigma * sigma / (2.0 * beta * beta),
                                                     x / sigma + sigma / beta);
}

} // namespace

LineShape LineShape::ofDetector(const Detector &detector) {
  return LineShape([detector](double energyKeV) { return brindavel::fwhmEv(detector, energyKeV); },
                   1.0, detector.tails, incompleteChargeShare(detector));
}

double LineShape::shelfShare(double energyKeV) const {
  return m_shelfShare ? m_shelfShare(energyKeV) : m_tails.shelfShare;
}

double LineProfile::reachBelowKeV() const {
  const double gaussianReach = kGaussianReachSigma * sigmaKeV;
  if (shelfShare > 0.0)
    return std::max(centreKeV, gaussianReach);
  if (tailShare > 0.0)
    return gaussianReach + kTailReachSlopes * tailSlopeKeV;
  return gaussianReach;
}

double LineProfile::density(double energyKeV) const {
  if (!(sigmaKeV > 0.0))
    return 0.0;
  const double x = energyKeV - centreKeV;
  double value = (1.0 - shelfShare - tailShare) * gaussian(x, sigmaKeV);
  if (shelfShare > 0.0)
    value += shelfShare * shelfDensity(centreKeV, sigmaKeV, energyKeV);
  if (tailShare > 0.0)
    value += tailShare * tailDensity(x, sigmaKeV, tailSlopeKeV);
  return value;
}

double LineProfile::cumulative(double energyKeV) const {
  if (!(sigmaKeV > 0.0))
    return energyKeV < centreKeV ? 0.0 : 1.0;
  const double x = energyKeV - centreKeV;
  double value = (1.0 - shelfShare - tailShare) * gaussianBelow(x, sigmaKeV);
  if (shelfShare > 0.0)
    value += shelfShare * shelfBelow(centreKeV, sigmaKeV, energyKeV);
  if (tailShare > 0.0)
    value += tailShare * tailBelow(x, sigmaKeV, tailSlopeKeV);
  return value;
}

double LineProfile::curvature(double energyKeV) const {
  if (!(sigmaKeV > 0.0))
    return 0.0;
  const double x = energyKeV - centreKeV, s2 = sigmaKeV * sigmaKeV;
  const double peak =
      (1.0 - shelfShare - tailShare) * gaussian(x, sigmaKeV) * (x * x / (s2 * s2) - 1.0 / s2);
  if (!(shelfShare > 0.0) && !(tailShare > 0.0))
    return peak;
  // The shelf and tail change slowly against the peak: a central difference
  // of their density on a step of σ/20.
  const double h = sigmaKeV / 20.0;
  const auto tails = [&](double e) {
    return density(e) - (1.0 - shelfShare - tailShare) * gaussian(e - centreKeV, sigmaKeV);
  };
  return peak + (tails(energyKeV + h) - 2.0 * tails(energyKeV) + tails(energyKeV - h)) / (h * h);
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
                              std::span<double> perKeV, std::size_t firstChannel) const {
  const LineProfile line = at(centreKeV);
  if (!(line.sigmaKeV > 0.0) || perKeV.empty())
    return;
  const double half = 0.5 * stepKeV;
  ChannelRange r = channelsReached(line, fromKeV, stepKeV, firstChannel + perKeV.size(), half);
  // A line begun in an earlier piece takes its lower edge as that piece
  // did, from the channel below, so the rounding is the same as drawn whole.
  const bool begunBefore = r.begin < firstChannel;
  r.begin = std::max(r.begin, firstChannel);
  if (r.begin >= r.end)
    return;
  const double scale = area / stepKeV;
  double below = line.cumulative(begunBefore ? fromKeV + double(r.begin - 1) * stepKeV + half
                                             : fromKeV + double(r.begin) * stepKeV - half);
  for (std::size_t channel = r.begin; channel < r.end; ++channel) {
    const double above = line.cumulative(fromKeV + double(channel) * stepKeV + half);
    perKeV[channel - firstChannel] += scale * (above - below);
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
