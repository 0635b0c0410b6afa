#include "core/analysis/linear_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

namespace brindavel {
namespace {

FitColumn gaussian(std::size_t n, double centre, double sigma, double area) {
  FitColumn c;
  const auto from = std::size_t(std::max(0.0, centre - 6 * sigma));
  const auto to = std::min(n, std::size_t(centre + 6 * sigma) + 1);
  c.first = from;
  for (std::size_t i = from; i < to; ++i) {
    const double x = (double(i) - centre) / sigma;
    c.values.push_back(area * std::exp(-0.5 * x * x) / (sigma * std::sqrt(2 * std::numbers::pi)));
  }
  return c;
}

FitColumn flat(std::size_t n, double height) {
  return FitColumn{0, std::vector<double>(n, height)};
}

std::vector<double> sum(std::size_t n, const std::vector<FitColumn> &columns,
                        const std::vector<double> &coefficients) {
  std::vector<double> y(n, 0.0);
  for (std::size_t j = 0; j < columns.size(); ++j)
    for (std::size_t i = 0; i < columns[j].values.size(); ++i)
      y[columns[j].first + i] += coefficients[j] * columns[j].values[i];
  return y;
}

// Exact data: both forms give back the coefficients, the filter fit without
// being told of a sloped background that the direct fit must model.
TEST(LinearFit, RecoversOverlappingPeaksDirectAndFiltered) {
  const std::size_t n = 400;
  const std::vector<FitColumn> peaks = {gaussian(n, 150, 6, 1.0), gaussian(n, 162, 6, 1.0),
                                        gaussian(n, 260, 7, 1.0)};
  const std::vector<double> truth = {5e4, 2e4, 8e3};
  std::vector<double> y = sum(n, peaks, truth);
  std::vector<FitColumn> direct = peaks;
  direct.push_back(flat(n, 1.0));
  for (double &v : y)
    v += 100.0;
  const std::vector<double> variance(y.begin(), y.end());
  LinearFitResult d = fitLinear(y, variance, direct, {});
  for (std::size_t j = 0; j < truth.size(); ++j)
    EXPECT_NEAR(d.coefficient[j], truth[j], 1e-6 * truth[j]) << j;
  EXPECT_NEAR(d.coefficient[3], 100.0, 1e-6);
  EXPECT_LT(d.chi2, 1e-12);
  EXPECT_EQ(d.dof, n - 4);

  for (std::size_t i = 0; i < n; ++i)
    y[i] += 0.5 * double(i); // a slope the filter removes
  LinearFitOptions filtered;
  filtered.topHatWidth = 15;
  LinearFitResult f = fitLinear(y, y, peaks, filtered);
  for (std::size_t j = 0; j < truth.size(); ++j)
    EXPECT_NEAR(f.coefficient[j], truth[j], 1e-6 * truth[j]) << j;
  // The model is given unfiltered, on the data's own channels.
  EXPECT_NEAR(f.model[150], sum(n, peaks, truth)[150], 1e-6 * f.model[150]);
}

// A shape the data do not hold is held at zero, not driven negative to
// soak up noise, and the others are refitted without it; a column with no
// weighted channel is left out.
TEST(LinearFit, HoldsCoefficientsAtZeroAndSkipsColumnsWithoutWeight) {
  const std::size_t n = 300;
  std::vector<FitColumn> columns = {gaussian(n, 100, 5, 1.0), gaussian(n, 106, 5, 1.0),
                                    flat(n, 1.0), FitColumn{290, std::vector<double>(10, 1.0)}};
  std::vector<double> y = sum(n, {columns[0], columns[2]}, {1e4, 50.0});
  for (std::size_t i = 95; i < 112; ++i)
    y[i] -= 30.0; // a dip under the second peak
  LinearFitOptions options;
  options.end = 280; // the last column lies outside
  LinearFitResult r = fitLinear(y, y, columns, options);
  EXPECT_TRUE(r.active[0]);
  EXPECT_FALSE(r.active[1]);
  EXPECT_EQ(r.coefficient[1], 0.0);
  EXPECT_FALSE(r.active[3]);
  EXPECT_GT(r.coefficient[0], 0.9e4);

  options.nonNegative = false;
  LinearFitResult free = fitLinear(y, y, columns, options);
  EXPECT_LT(free.coefficient[1], 0.0);
}

// The σ from the normal matrix are the scatter of the coefficients over
// Poisson resamplings of one spectrum (direct fit, independent channels).
TEST(LinearFit, SigmaMatchesPoissonScatter) {
  const std::size_t n = 256;
  const std::vector<FitColumn> columns = {gaussian(n, 120, 5, 1.0), gaussian(n, 130, 5, 1.0),
                                          flat(n, 1.0)};
  const std::vector<double> truth = {3e3, 1.5e3, 20.0};
  const std::vector<double> mean = sum(n, columns, truth);
  std::mt19937_64 random(12345);
  const int draws = 400;
  std::vector<double> s1(3, 0.0), s2(3, 0.0), reported(3, 0.0);
  for (int k = 0; k < draws; ++k) {
    std::vector<double> y(n);
    for (std::size_t i = 0; i < n; ++i)
      y[i] = double(std::poisson_distribution<long>(mean[i])(random));
    // Weights from the model's expectation, as a fit that knows its shapes
    // would take them; the counts themselves bias low counts.
    const LinearFitResult r = fitLinear(y, mean, columns, {});
    for (std::size_t j = 0; j < 3; ++j) {
      s1[j] += r.coefficient[j];
      s2[j] += r.coefficient[j] * r.coefficient[j];
      reported[j] += r.sigma[j] / draws;
    }
  }
  for (std::size_t j = 0; j < 3; ++j) {
    const double m = s1[j] / draws;
    const double scatter = std::sqrt(s2[j] / draws - m * m);
    EXPECT_NEAR(m, truth[j], 4 * reported[j] / std::sqrt(double(draws))) << j;
    EXPECT_NEAR(scatter / reported[j], 1.0, 0.1) << j;
  }
}

TEST(TopHat, RemovesStraightLinesAndKeepsPeakArea) {
  std::vector<double> line(100);
  for (std::size_t i = 0; i < line.size(); ++i)
    line[i] = 7.0 + 0.25 * double(i);
  const std::vector<double> f = topHatFilter(line, 9);
  for (std::size_t i = 0; i < f.size(); ++i)
    EXPECT_NEAR(f[i], 0.0, 1e-9) << i;
  // Independent unit variances: Σ k² = 1/m + (m+1)·1/(m+1)² = 1/m + 1/(m+1).
  const std::vector<double> v = topHatVariance(std::vector<double>(100, 1.0), 9);
  EXPECT_NEAR(v[50], 1.0 / 9 + 1.0 / 10, 1e-12);
  EXPECT_EQ(v[2], 0.0); // its window leaves the spectrum
}

} // namespace
} // namespace brindavel
