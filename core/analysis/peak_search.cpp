#include "core/analysis/peak_search.h"
#include "core/constants.h"

#include "core/analysis/range_tables.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace brindavel {

namespace {

double fwhmChannelsAt(const EnergyScale &scale, const FwhmModel &fwhmEv, double channel) {
  const double energy = std::max(scale.energyKeV(channel), 0.0);
  return fwhmEv(energy) / kEvPerKeV / std::abs(scale.gainKeV);
}

int oddAtLeastThree(double width) {
  int w = std::max(3, int(std::lround(width)));
  return w % 2 == 0 ? w + 1 : w;
}

// Probability mass of a unit Gaussian of standard deviation s within ±x.
double within(double x, double s) { return std::erf(x / (s * std::numbers::sqrt2)); }

} // namespace

double TopHat::sigma(std::size_t i) const {
  return variance[i] > 0.0 ? filtered[i] / std::sqrt(variance[i]) : 0.0;
}

std::vector<double> fwhmChannels(std::size_t channels, const EnergyScale &scale,
                                 const FwhmModel &fwhmEv) {
  std::vector<double> widths(channels);
  for (std::size_t i = 0; i < channels; ++i)
    widths[i] = fwhmChannelsAt(scale, fwhmEv, double(i));
  return widths;
}

double topHatResponse(double fwhmChannels, int centreChannels, int sideChannels) {
  const double s = fwhmChannels / kFwhmPerSigma;
  const double half = 0.5 * centreChannels;
  const double centre = within(half, s);
  const double sides = within(half + sideChannels, s) - centre;
  return centre / centreChannels - sides / (2.0 * sideChannels);
}

TopHat topHatFilter(std::span<const double> counts, const EnergyScale &scale,
                    const FwhmModel &fwhmEv) {
  const std::size_t n = counts.size();
  TopHat hat;
  hat.filtered.assign(n, 0.0);
  hat.variance.assign(n, 0.0);
  hat.centreChannels.assign(n, 0);
  hat.sideChannels.assign(n, 0);
  std::vector<double> positive(n);
  for (std::size_t i = 0; i < n; ++i)
    positive[i] = std::max(counts[i], 0.0);
  const PrefixSums sum(positive);
  const auto total = [&](long from, long to) { // channels [from, to)
    from = std::clamp(from, 0L, long(n));
    to = std::clamp(to, 0L, long(n));
    return to > from ? sum.sum(std::size_t(from), std::size_t(to)) : 0.0;
  };
  for (std::size_t i = 0; i < n; ++i) {
    const int w = oddAtLeastThree(fwhmChannelsAt(scale, fwhmEv, double(i)));
    const int v = std::max(1, (w + 1) / 2);
    hat.centreChannels[i] = w;
    hat.sideChannels[i] = v;
    const long c = long(i), h = (w - 1) / 2;
    // Near the ends the filter would reach outside the data: no value there.
    if (c - h - v < 0 || c + h + v >= long(n))
      continue;
    const double centre = total(c - h, c + h + 1);
    const double sides = total(c - h - v, c - h) + total(c + h + 1, c + h + 1 + v);
    hat.filtered[i] = centre / w - sides / (2.0 * v);
    hat.variance[i] = centre / (double(w) * w) + sides / (4.0 * v * v);
  }
  return hat;
}

std::vector<DetectedPeak> searchPeaks(std::span<const double> counts, const EnergyScale &scale,
                                      const FwhmModel &fwhmEv, double thresholdSigma) {
  return peaksOf(topHatFilter(counts, scale, fwhmEv), scale, fwhmEv, thresholdSigma);
}

std::vector<DetectedPeak> peaksOf(const TopHat &hat, const EnergyScale &scale,
                                  const FwhmModel &fwhmEv, double thresholdSigma) {
  const std::size_t n = hat.filtered.size();
  std::vector<DetectedPeak> peaks;
  if (n < 3)
    return peaks;
  const RangeMaximum highest(hat.filtered);
  for (std::size_t i = 1; i + 1 < n; ++i) {
    const double s = hat.sigma(i);
    if (!(s >= thresholdSigma))
      continue;
    // The highest within reach; of equal values the first.
    const auto reach = std::size_t(hat.centreChannels[i] / 2);
    const std::size_t from = i > reach ? i - reach : 0, to = std::min(n - 1, i + reach);
    const double here = hat.filtered[i];
    if ((from < i && !(highest.max(from, i - 1) < here)) ||
        (i < to && highest.max(i + 1, to) > here))
      continue;
    // The vertex of the parabola through the maximum and its neighbours.
    const double a = hat.filtered[i - 1], b = hat.filtered[i], c = hat.filtered[i + 1];
    const double bend = a - 2.0 * b + c;
    const double shift = bend < 0.0 ? std::clamp(0.5 * (a - c) / bend, -0.5, 0.5) : 0.0;
    DetectedPeak peak;
    peak.apex = i;
    peak.channel = double(i) + shift;
    peak.energyKeV = scale.energyKeV(peak.channel);
    peak.sigma = s;
    const double response = topHatResponse(fwhmChannelsAt(scale, fwhmEv, peak.channel),
                                           hat.centreChannels[i], hat.sideChannels[i]);
    peak.areaCounts = response > 0.0 ? hat.filtered[i] / response : 0.0;
    const double fwhm = fwhmChannelsAt(scale, fwhmEv, peak.channel);
    peak.heightCounts =
        peak.areaCounts * kFwhmPerSigma / (fwhm * std::sqrt(2.0 * std::numbers::pi));
    peaks.push_back(peak);
  }
  return peaks;
}

std::optional<FwhmEstimate> estimateFwhmMn(std::span<const double> counts,
                                           std::span<const double> background,
                                           const EnergyScale &scale,
                                           std::span<const DetectedPeak> peaks,
                                           const Detector &detector) {
  const LineShape guess = LineShape::ofDetector(detector);
  std::vector<const DetectedPeak *> order;
  for (const DetectedPeak &peak : peaks)
    if (peak.energyKeV >= kFwhmEstimateFromKeV && peak.sigma >= kMinFwhmEstimateSigma)
      order.push_back(&peak);
  std::sort(order.begin(), order.end(),
            [](const DetectedPeak *a, const DetectedPeak *b) { return a->sigma > b->sigma; });

  const std::size_t n = counts.size();
  const auto net = [&](std::size_t i) {
    return counts[i] - (i < background.size() ? background[i] : 0.0);
  };
  FwhmEstimate estimate;
  std::vector<double> widths;
  for (const DetectedPeak *peak : order) {
    if (widths.size() == kFwhmEstimatePeaks)
      break;
    const double reachKeV = kIsolationFwhm * guess.fwhmKeV(peak->energyKeV);
    const bool isolated = std::none_of(peaks.begin(), peaks.end(), [&](const DetectedPeak &other) {
      return &other != peak && std::abs(other.energyKeV - peak->energyKeV) < reachKeV;
    });
    if (!isolated)
      continue;
    // The apex is the highest net channel near the filter's maximum.
    std::size_t apex = peak->apex;
    for (std::size_t j = apex > 2 ? apex - 2 : 0; j <= std::min(n - 1, peak->apex + 2); ++j)
      if (net(j) > net(apex))
        apex = j;
    const double half = 0.5 * net(apex);
    if (!(half > 0.0))
      continue;
    std::size_t left = apex, right = apex;
    while (left > 0 && net(left) > half)
      --left;
    while (right + 1 < n && net(right) > half)
      ++right;
    if (net(left) > half || net(right) > half)
      continue;
    // Crossings by linear interpolation between the channels either side.
    const double l = double(left) + (half - net(left)) / (net(left + 1) - net(left));
    const double r = double(right) - (half - net(right)) / (net(right - 1) - net(right));
    const double widthEv = (r - l) * std::abs(scale.gainKeV) * kEvPerKeV;
    const auto mn = fwhmMnFromWidth(detector.material, widthEv, peak->energyKeV);
    if (!mn)
      continue;
    widths.push_back(*mn);
    estimate.peakEnergiesKeV.push_back(peak->energyKeV);
  }
  if (widths.empty())
    return std::nullopt;
  std::sort(widths.begin(), widths.end());
  const std::size_t mid = widths.size() / 2;
  estimate.fwhmMnEv = widths.size() % 2 == 1 ? widths[mid] : 0.5 * (widths[mid - 1] + widths[mid]);
  return estimate;
}

} // namespace brindavel
