// The range tables behind the filter, SNIP and the residual's mask, against
// their definitions, and the search's cost and exactness at the readers'
// own bounds (2^18 channels, 0.1 eV a channel, 1e15 counts a channel).
#include "core/analysis/background.h"
#include "core/analysis/peak_search.h"
#include "core/analysis/range_tables.h"
#include "core/spectrum/stated_bounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <vector>

using namespace brindavel;

namespace {

TEST(RangeTables, MaximumAndSumAgreeWithTheirDefinitionOnEveryKindOfRange) {
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> value(-1.0, 1.0);
  for (const std::size_t n : {1u, 2u, 63u, 64u, 65u, 200u, 4099u}) {
    std::vector<double> v(n);
    for (double &x : v)
      x = value(random);
    const RangeMaximum maximum(v);
    const PrefixSums sums(v);
    std::uniform_int_distribution<std::size_t> at(0, n - 1);
    for (int k = 0; k < 2000; ++k) {
      std::size_t a = at(random), b = at(random);
      if (a > b)
        std::swap(a, b);
      EXPECT_EQ(maximum.max(a, b), *std::max_element(v.begin() + long(a), v.begin() + long(b) + 1))
          << n << " [" << a << ", " << b << "]";
      double plain = 0.0;
      for (std::size_t i = a; i <= b; ++i)
        plain += v[i];
      EXPECT_NEAR(sums.sum(a, b + 1), plain, 1e-12 * double(n)) << n;
    }
  }
}

// A weak stretch after a strong one: a plain double prefix sum loses
// ε·1e18 ≈ 100 counts in each window of ten 10-count channels.
TEST(RangeTables, SumsOfWeakChannelsAfterStrongOnesKeepTheirCounts) {
  std::vector<double> v(4096, 10.0);
  std::fill(v.begin(), v.begin() + 1000, kChannelCountsBound.high);
  const PrefixSums sums(v);
  for (std::size_t from = 1000; from + 10 <= v.size(); from += 97)
    EXPECT_EQ(sums.sum(from, from + 10), 100.0) << from;
}

// Flat counts at the bound, and a flat stretch after a strong one, hold no
// peak: rounding in the filter's sums invented elements from these.
TEST(PeakSearchAtTheBounds, FlatCountsUpToTheBoundGiveNoPeak) {
  const EnergyScale scale{0.0, 0.01};
  const Detector detector;
  const FwhmModel fwhm = [&](double e) { return fwhmEv(detector, e); };
  std::vector<double> flat(4096, kChannelCountsBound.high);
  EXPECT_TRUE(searchPeaks(flat, scale, fwhm, kDefaultThresholdSigma).empty());
  // After 2^17 channels at the bound a double's step is 16384: each channel
  // of some 8192 counts moved a plain prefix by 0 or 16384, and peaks of
  // tens of σ came out of the flat stretch.
  const std::size_t strong = std::size_t(1) << 17;
  std::mt19937_64 random(11);
  std::poisson_distribution<int> noise(8192);
  std::vector<double> step(2 * strong);
  for (std::size_t i = 0; i < step.size(); ++i)
    step[i] = i < strong ? kChannelCountsBound.high : double(noise(random));
  std::size_t invented = 0;
  for (const DetectedPeak &p : searchPeaks(step, scale, fwhm, kDefaultThresholdSigma))
    invented += p.apex > strong + 100 ? 1 : 0;
  EXPECT_EQ(invented, 0u);
}

// The passes in place give SNIP's own definition: each pass clips against
// the values before it.
TEST(SnipAtTheBounds, InPlacePassesEqualTheDefinition) {
  std::mt19937_64 random(3);
  std::poisson_distribution<int> noise(200);
  std::vector<double> counts(3000);
  for (std::size_t i = 0; i < counts.size(); ++i)
    counts[i] = noise(random) + (i > 1400 && i < 1420 ? 5000.0 : 0.0);
  const std::vector<double> widths(counts.size(), 6.0); // below binning: channel by channel
  const std::vector<double> got = snipBackground(counts, widths);

  const std::size_t n = counts.size();
  const auto half = std::size_t(std::round(kSnipSmoothingPerFwhm * 6.0));
  const auto window = std::size_t(std::ceil(kSnipWindowPerFwhm * 6.0));
  std::vector<double> v(n);
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t from = i >= half ? i - half : 0, to = std::min(n, i + half + 1);
    double s = 0;
    for (std::size_t j = from; j < to; ++j)
      s += counts[j];
    v[i] = std::log(std::log(std::sqrt(s / double(to - from) + 1.0) + 1.0) + 1.0);
  }
  for (std::size_t p = window; p >= 1; --p) {
    std::vector<double> next(v);
    for (std::size_t i = p; i + p < n; ++i)
      next[i] = std::min(v[i], 0.5 * (v[i - p] + v[i + p]));
    v = next;
  }
  for (std::size_t i = 0; i < n; ++i) {
    const double root = std::exp(std::exp(v[i]) - 1.0) - 1.0;
    EXPECT_NEAR(got[i], std::max(root * root - 1.0, 0.0), 1e-9 * (1.0 + got[i])) << i;
  }
}

// 2^18 channels of 0.1 eV with a 1000 eV FWHM, both accepted: a window of
// 15,000 channels. One pass a channel of the window took seconds there.
TEST(SnipAtTheBounds, WidestAcceptedWindowsCostLinearTimeAndFollowTheContinuum) {
  const std::size_t n = kMaxSpectrumChannels;
  const EnergyScale scale{0.0, kGainBound.low};
  const Detector detector{DetectorMaterial::Si, kFwhmBound.high};
  const FwhmModel fwhm = [&](double e) { return fwhmEv(detector, e); };
  std::vector<double> counts(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double e = scale.energyKeV(double(i));
    const double s = fwhm(10.0) / 1000.0 / kFwhmPerSigma;
    counts[i] = 100.0 + 2.0 * e + 2e4 * std::exp(-0.5 * (e - 10.0) * (e - 10.0) / (s * s));
  }
  const auto start = std::chrono::steady_clock::now();
  const std::vector<double> background = snipBackground(counts, fwhmChannels(n, scale, fwhm));
  const auto peaks = searchPeaks(counts, scale, fwhm, kDefaultThresholdSigma);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(seconds, 2.0); // some 0.03 s in a release build
  ASSERT_EQ(peaks.size(), 1u);
  EXPECT_NEAR(peaks.front().energyKeV, 10.0, 0.01);
  // Under the peak and far from it, the continuum within its own noise.
  for (const double e : {3.0, 10.0, 20.0}) {
    const auto i = std::size_t(scale.channel(e));
    EXPECT_NEAR(background[i], 100.0 + 2.0 * e, 3.0 * std::sqrt(100.0 + 2.0 * e)) << e << " keV";
  }
}

} // namespace
