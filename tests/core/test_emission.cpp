#include "core/physics/emission.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace brindavel;

namespace {

double flatFwhm(double) { return 130.0; }

// Fe lines (keV, xraylib 4.0.0) with round cross sections.
std::vector<SetElement> iron() {
  return {{26,
           "Fe",
           {{"Kα1", 6.4038, 100.0, 7.112, 100.0},
            {"Kα2", 6.3908, 50.0, 7.112, 50.0},
            {"Kβ1", 7.0580, 17.0, 7.112, 17.0}}}};
}

SpectrumQuery query(double fromKeV, double toKeV) {
  SpectrumQuery q;
  q.shape = flatFwhm;
  q.fromKeV = fromKeV;
  q.toKeV = toKeV;
  q.stepKeV = 0.001;
  q.weights = {1.0};
  return q;
}

double areaOf(const SimulatedSpectrum &spectrum, const std::vector<double> &column, double fromKeV,
              double toKeV) {
  double area = 0.0;
  for (std::size_t c = 0; c < spectrum.channels(); ++c)
    if (spectrum.energyKeV(c) >= fromKeV && spectrum.energyKeV(c) <= toKeV)
      area += column[c] * spectrum.stepKeV;
  return area;
}

std::size_t highestChannel(const std::vector<double> &values, std::size_t from = 0) {
  return std::size_t(std::max_element(values.begin() + long(from), values.end()) - values.begin());
}

// The energy the peaks deposit: what pile-up must keep.
double depositedEnergy(const std::vector<SpectrumPeak> &peaks) {
  double sum = 0.0;
  for (const SpectrumPeak &p : peaks)
    sum += p.area * p.energyKeV;
  return sum;
}

} // namespace

TEST(Spectrum, OneElementPeaksAtItsKAlphaWithTheAreasItWasGiven) {
  const std::vector<SetElement> set = iron();
  const SimulatedSpectrum spectrum = computeSpectrum(set, query(5.0, 8.0));

  // Kα1 and Kα2 blend into one peak at their weighted mean, 6.3995 keV.
  EXPECT_NEAR(spectrum.energyKeV(highestChannel(spectrum.total)), 6.3995, 0.0015);
  EXPECT_NEAR(areaOf(spectrum, spectrum.total, 6.0, 6.8), 150.0, 0.01);
  EXPECT_NEAR(areaOf(spectrum, spectrum.total, 6.8, 8.0), 17.0, 0.01);
  // FWHM 130 eV: half the height 65 eV either side of a lone line.
  const std::size_t kb = highestChannel(spectrum.total, std::size_t((6.8 - 5.0) / 0.001));
  EXPECT_NEAR(spectrum.energyKeV(kb), 7.058, 1e-9);
  const double half = spectrum.total[kb] / 2;
  EXPECT_NEAR(spectrum.total[kb + 65], half, half * 0.02);
  EXPECT_NEAR(spectrum.total[kb - 65], half, half * 0.08); // Kα's tail adds a little below
  EXPECT_EQ(spectrum.columnNames, std::vector<std::string>{"Fe"});
  EXPECT_EQ(spectrum.columns[0], spectrum.total);
}

TEST(Spectrum, WeightsScaleTheirElementAndTheTotalIsTheSum) {
  std::vector<SetElement> set = iron();
  set.push_back({29, "Cu", {{"Kα1", 8.0478, 100.0, 8.979, 80.0}}});
  SpectrumQuery q = query(5.0, 9.0);
  q.weights = {0.5, 2.0};
  const SimulatedSpectrum spectrum = computeSpectrum(set, q);
  ASSERT_EQ(spectrum.columns.size(), 2u);
  EXPECT_NEAR(areaOf(spectrum, spectrum.columns[0], 5.0, 9.0), 0.5 * 167.0, 0.01);
  EXPECT_NEAR(areaOf(spectrum, spectrum.columns[1], 5.0, 9.0), 2.0 * 80.0, 0.01);
  for (std::size_t c = 0; c < spectrum.channels(); c += 97)
    EXPECT_DOUBLE_EQ(spectrum.total[c], spectrum.columns[0][c] + spectrum.columns[1][c]);
}

TEST(Spectrum, AnExcitationBelowTheEdgeExcitesNothing) {
  SpectrumQuery q = query(5.0, 8.0);
  q.excitationKeV = 7.0; // Fe K edge 7.112 keV
  const std::vector<SetElement> set = iron();
  const SimulatedSpectrum spectrum = computeSpectrum(set, q);
  EXPECT_TRUE(spectrum.peaks.empty());
  EXPECT_EQ(*std::max_element(spectrum.total.begin(), spectrum.total.end()), 0.0);
}

TEST(Spectrum, EscapeAndSumPeaksOnlyWhenAskedWhereTheyBelong) {
  const std::vector<SetElement> set = iron();
  const SimulatedSpectrum plain = computeSpectrum(set, query(0.5, 15.0));
  EXPECT_EQ(plain.columnNames, std::vector<std::string>{"Fe"});

  SpectrumQuery q = query(0.5, 15.0);
  q.escapes = {{"Si Kα", 1.740, 1.839, [](double) { return 0.01; }}};
  q.sums = true;
  const SimulatedSpectrum spectrum = computeSpectrum(set, q);
  EXPECT_EQ(spectrum.columnNames, (std::vector<std::string>{"Fe", "escape", "sum"}));
  const std::vector<double> &escape = spectrum.columns[1];
  const std::vector<double> &sum = spectrum.columns[2];

  // 1 % of each line escapes, 1.740 keV lower, and the parent loses it.
  EXPECT_NEAR(spectrum.energyKeV(highestChannel(escape)), 6.3995 - 1.740, 0.0015);
  EXPECT_NEAR(areaOf(spectrum, escape, 0.5, 15.0), 0.01 * 167.0, 1e-4);
  const double sumArea = areaOf(spectrum, sum, 0.5, 15.0);
  // Each sum event holds two photons its parents lose.
  EXPECT_NEAR(areaOf(spectrum, spectrum.columns[0], 0.5, 15.0) + 2.0 * sumArea, 0.99 * 167.0, 1e-3);
  EXPECT_NEAR(areaOf(spectrum, spectrum.total, 0.5, 15.0), 167.0 - sumArea, 1e-3);

  // Pile-up: the strongest sum is Kα + Kα at twice the blend.
  EXPECT_NEAR(spectrum.energyKeV(highestChannel(sum)), 2 * 6.3995, 0.003);
  const auto labelled =
      std::find_if(spectrum.peaks.begin(), spectrum.peaks.end(),
                   [](const SpectrumPeak &p) { return p.source == PeakSource::Sum; });
  ASSERT_NE(labelled, spectrum.peaks.end());
  EXPECT_EQ(labelled->label, "Fe Kα1 + Fe Kα1");
}

TEST(Spectrum, PileUpKeepsTheEnergyAndDropsSumsTooSmallToSee) {
  const std::vector<SetElement> set = iron();
  SpectrumQuery q = query(0.5, 15.0);
  const double alone = depositedEnergy(spectrumPeaks(set, q));
  q.sums = true;
  const std::vector<SpectrumPeak> peaks = spectrumPeaks(set, q);
  EXPECT_NEAR(depositedEnergy(peaks), alone, 1e-9 * alone);

  // Of the six sums of three lines (Kα1 100, Kα2 50, Kβ1 17 of 167), those
  // below a thousandth of Kα1 are left out: f·A·B/T (f·A²/2T with itself).
  const double total = 167.0, kept = kSumVisibleShare * 100.0;
  std::vector<std::string> sums;
  for (const SpectrumPeak &p : peaks)
    if (p.source == PeakSource::Sum) {
      sums.push_back(p.label);
      EXPECT_GE(p.area, kept) << p.label;
    }
  EXPECT_EQ(sums,
            (std::vector<std::string>{"Fe Kα1 + Fe Kα1", "Fe Kα1 + Fe Kα2", "Fe Kα1 + Fe Kβ1"}));
  EXPECT_NEAR(peaks[3].area, kPileUpFraction * 100.0 * 100.0 / total / 2.0, 1e-12);
  EXPECT_NEAR(peaks[4].area, kPileUpFraction * 100.0 * 50.0 / total, 1e-12);
}

TEST(Spectrum, ChannelsHoldTheIntegralOverTheirWidth) {
  // At 0.2 keV a channel is wider than the 130 eV peak: point samples gave
  // an area of 5.75 for Fe's 167 … here the sum of the channels is the area.
  const std::vector<SetElement> set = iron();
  for (double step : {0.001, 0.05, 0.2, 0.5}) {
    SpectrumQuery q = query(0.1, 20.0);
    q.stepKeV = step;
    const SimulatedSpectrum spectrum = computeSpectrum(set, q);
    EXPECT_NEAR(areaOf(spectrum, spectrum.total, 0.0, 20.0), 167.0, 1e-6) << step;
  }
  SpectrumQuery q = query(0.1, 20.0);
  q.stepKeV = 0.2;
  const SimulatedSpectrum spectrum = computeSpectrum(set, q);
  // The channel at 6.3 keV spans 6.2–6.4: below the Kα blend's centre.
  const double sigma = 0.130 / (2.0 * std::sqrt(2.0 * std::log(2.0))); // FWHM/σ = 2√(2 ln 2)
  const auto phi = [&](double x, double centre) {
    return 0.5 * std::erfc(-(x - centre) / sigma / std::sqrt(2.0));
  };
  const std::size_t channel = 31; // 0.1 + 31 × 0.2 = 6.3 keV
  ASSERT_NEAR(spectrum.energyKeV(channel), 6.3, 1e-12);
  const double expected = (100.0 * (phi(6.4, 6.4038) - phi(6.2, 6.4038)) +
                           50.0 * (phi(6.4, 6.3908) - phi(6.2, 6.3908))) /
                          0.2;
  EXPECT_NEAR(spectrum.total[channel], expected, 1e-9 * expected);
}

// A pair's pile-up share is 2Rτ: the pair-resolving time when the inspector
// sees both pulses, its wider window when either lies below its threshold.
TEST(Spectrum, PileUpShareFollowsWhatTheInspectorSees) {
  const PileUpRate rate{40000.0, {1.0, 128.0, 300.0}};
  struct Case {
    double first, second, windowNs;
  };
  for (const Case c :
       {Case{1.740, 1.740, 128.0}, Case{1.740, 0.525, 300.0}, Case{0.525, 1.740, 300.0},
        Case{0.525, 0.677, 300.0}, Case{1.0, 6.4, 128.0}, Case{0.999, 6.4, 300.0}})
    EXPECT_NEAR(pileUpShare(rate, c.first, c.second), 2.0 * 40000.0 * c.windowNs * 1e-9, 1e-15)
        << c.first << " + " << c.second;
}

// At a rate, the sums share the count rate with the continuum's photons
// too: T is the lines' and the continuum's counts, the soft line's pairs
// take the wider window, and the energy deposited is still kept.
TEST(Spectrum, PileUpAtARateCountsTheContinuumAndTheSoftPulses) {
  const std::vector<SetElement> set = {
      {8, "O", {{"Kα", 0.525, 100.0, 0.543, 50.0}}},
      {14, "Si", {{"Kα", 1.740, 100.0, 1.839, 100.0}}},
  };
  SpectrumQuery q = query(0.1, 4.0);
  q.weights = {1.0, 1.0};
  q.excitationKeV = 20.0;
  constexpr double kFlat = 5.0; // per keV, from 0.05 keV to E0
  q.continuum = [](double) { return kFlat; };
  const double alone = depositedEnergy(spectrumPeaks(set, q));
  q.sums = true;
  q.pileUp = PileUpRate{40000.0, {1.0, 128.0, 300.0}};
  const std::vector<SpectrumPeak> peaks = spectrumPeaks(set, q);
  EXPECT_NEAR(depositedEnergy(peaks), alone, 1e-9 * alone);
  const double total = 150.0 + kFlat * (20.0 - 0.05);
  const double pair = 2.0 * 40000.0 * 128e-9, unseen = 2.0 * 40000.0 * 300e-9;
  struct Case {
    std::string label;
    double area;
  };
  for (const Case &c : {Case{"Si Kα + Si Kα", pair * 100.0 * 100.0 / total / 2.0},
                        Case{"Si Kα + O Kα", unseen * 100.0 * 50.0 / total}}) {
    const auto found = std::ranges::find(peaks, c.label, &SpectrumPeak::label);
    ASSERT_NE(found, peaks.end()) << c.label;
    EXPECT_NEAR(found->area, c.area, 1e-9 * c.area) << c.label;
  }
}
