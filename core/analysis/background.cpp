#include "core/analysis/background.h"

#include "core/analysis/range_tables.h"

#include <algorithm>
#include <cmath>

namespace brindavel {

namespace {

double lls(double y) { return std::log(std::log(std::sqrt(std::max(y, 0.0) + 1.0) + 1.0) + 1.0); }

double unlls(double v) {
  const double root = std::exp(std::exp(v) - 1.0) - 1.0;
  return std::max(root * root - 1.0, 0.0);
}

// SNIP's passes in place: each clips v[i] to the mean of v[i − p] and
// v[i + p] as they were before the pass. The p values left of i are kept in
// a ring, so a pass costs no copy of the array.
void clip(std::vector<double> &v, std::span<const std::size_t> window) {
  const std::size_t n = v.size();
  std::size_t widest = 0;
  for (const std::size_t w : window)
    widest = std::max(widest, w);
  std::vector<double> before(widest);
  for (std::size_t p = std::min(widest, n / 2); p >= 1; --p) {
    // Only channels whose window reaches p change; the first p are kept.
    for (std::size_t i = 0; i < p; ++i)
      before[i] = v[i];
    for (std::size_t i = p, slot = 0; i + p < n; ++i) {
      const double left = before[slot];
      before[slot] = v[i];
      if (window[i] >= p)
        v[i] = std::min(v[i], 0.5 * (left + v[i + p]));
      if (++slot == p)
        slot = 0;
    }
  }
}

} // namespace

std::vector<double> snipBackground(std::span<const double> counts,
                                   std::span<const double> fwhmChannels) {
  const std::size_t n = counts.size();
  if (n == 0)
    return {};
  const auto fwhmAt = [&](std::size_t i) {
    return i < fwhmChannels.size() ? fwhmChannels[i] : 1.0;
  };
  // Where every peak is many channels wide, SNIP runs on means of
  // `binning` channels and is interpolated back: its passes, one per
  // channel of the widest window, would otherwise grow with the FWHM in
  // channels. The narrowest peak keeps kSnipChannelsPerFwhm bins.
  double narrowest = fwhmAt(0);
  for (std::size_t i = 1; i < n; ++i)
    narrowest = std::min(narrowest, fwhmAt(i));
  const auto binning = std::size_t(std::clamp(std::floor(narrowest / kSnipChannelsPerFwhm), 1.0,
                                              std::max(1.0, double(n / kSnipMinBins))));
  const std::size_t bins = (n + binning - 1) / binning;

  std::vector<double> positive(n);
  for (std::size_t i = 0; i < n; ++i)
    positive[i] = std::max(counts[i], 0.0);
  const PrefixSums sum(positive);
  std::vector<double> v(bins), centre(bins);
  std::vector<std::size_t> window(bins);
  for (std::size_t b = 0; b < bins; ++b) {
    const std::size_t first = b * binning, end = std::min(n, first + binning);
    centre[b] = 0.5 * double(first + end - 1);
    const double fwhm = fwhmAt((first + end - 1) / 2) / double(binning);
    window[b] = std::size_t(std::max(1.0, std::ceil(kSnipWindowPerFwhm * fwhm)));
    // Clipping the raw counts would follow the troughs of the noise, a
    // standard deviation low; Ryan et al. smooth first.
    const auto half = std::size_t(std::max(1.0, std::round(kSnipSmoothingPerFwhm * fwhm)));
    const std::size_t from = (b >= half ? b - half : 0) * binning;
    const std::size_t to = std::min(n, (b + half + 1) * binning);
    v[b] = lls(sum.sum(from, to) / double(to - from));
  }
  clip(v, window);

  std::vector<double> background(n);
  if (binning == 1) {
    for (std::size_t i = 0; i < n; ++i)
      background[i] = unlls(v[i]);
    return background;
  }
  // Linear between the bins' centres, level beyond the outer ones.
  for (std::size_t i = 0, b = 0; i < n; ++i) {
    const double x = double(i);
    while (b + 1 < bins && centre[b + 1] <= x)
      ++b;
    double value = v[b];
    if (b + 1 < bins && x > centre[b]) {
      const double t = (x - centre[b]) / (centre[b + 1] - centre[b]);
      value = v[b] + t * (v[b + 1] - v[b]);
    }
    background[i] = unlls(value);
  }
  return background;
}

} // namespace brindavel
