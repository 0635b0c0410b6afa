// Weighted linear least squares of a spectrum on reference shapes: the one
// fit that identification and quantification share. Each column is a shape
// over a run of channels (a family of lines, a standard's peak region, a
// continuum piece); the coefficients scale them onto the data.
//
// Two forms, as in EDS practice:
// - direct: the data minus nothing, the columns including whatever
//   continuum the caller models, weights 1/variance;
// - filtered (Schamber 1977; Statham, X-Ray Spectrom. 6 (1977) 94): data
//   and columns convolved with a zero-area top-hat, which removes any
//   background that is straight across the filter's width, weights
//   1/variance of the filtered data. Neighbouring filtered channels are
//   correlated; the σ from the normal matrix then understate the scatter by
//   a factor the caller can check by resampling, and χ² is not a true χ².
#pragma once

#include <cstddef>
#include <limits>
#include <span>
#include <vector>

namespace brindavel {

// Values over channels [first, first + values.size()).
struct FitColumn {
  std::size_t first = 0;
  std::vector<double> values;
  std::size_t end() const { return first + values.size(); }
};

struct LinearFitOptions {
  // The channels fitted: [begin, end).
  std::size_t begin = 0;
  std::size_t end = std::numeric_limits<std::size_t>::max();
  // Coefficients held ≥ 0 by an active set (Lawson & Hanson, Solving Least
  // Squares Problems, 1974, ch. 23): a reference cannot emit negative light.
  bool nonNegative = true;
  // Filter fit when > 0: the top-hat's central width in channels (about one
  // FWHM; Schamber 1977), each side lobe half of it.
  std::size_t topHatWidth = 0;
};

struct LinearFitResult {
  std::vector<double> coefficient; // per column; 0 for one held at zero
  std::vector<double> sigma;       // its standard deviation from the normal matrix
  std::vector<bool> active;        // false: held at zero (negative, or no weight)
  // Row-major, columns × columns; zero rows and columns for inactive ones.
  std::vector<double> covariance;
  double chi2 = 0;     // Σ w (data − model)² over the weighted channels (filtered, if so)
  std::size_t dof = 0; // weighted channels − active columns
  double reducedChi2() const { return dof > 0 ? chi2 / double(dof) : 0.0; }
  std::vector<double> model; // Σ coefficient · column per channel, unfiltered
};

// data and variance per channel (same length). A channel whose variance is
// not > 0 carries no weight: callers give the model's value where the
// counts are ≤ 0, so negative channels enter as they are.
LinearFitResult fitLinear(std::span<const double> data, std::span<const double> variance,
                          const std::vector<FitColumn> &columns, const LinearFitOptions &options);

// The same fit in two steps, for callers that fit many subsets of one set of
// columns (forward–backward selection): the normal equations of all columns
// once, then a solve on the columns marked in use. The solve's χ² is
// yᵀWy − 2xᵀb + xᵀNx and it leaves the model empty.
struct NormalEquations {
  std::size_t columns = 0;
  std::vector<double> normal; // row-major, columns × columns: Σ w a_p a_q
  std::vector<double> rhs;    // Σ w a_p y
  double yWy = 0;             // Σ w y²
  std::size_t weighted = 0;   // channels with weight
  std::vector<double> y;      // what is fitted (filtered, if so), per channel
  std::vector<double> weight; // per channel
  // The columns as fitted: the caller's own in a direct fit (which must
  // outlive these equations), filtered copies otherwise.
  const std::vector<FitColumn> *direct = nullptr;
  std::vector<FitColumn> filtered;
  const FitColumn &column(std::size_t p) const { return direct ? (*direct)[p] : filtered[p]; }
};
NormalEquations normalEquations(std::span<const double> data, std::span<const double> variance,
                                const std::vector<FitColumn> &columns,
                                const LinearFitOptions &options);
// covariance false: coefficients and χ² only (sigma and covariance left
// empty), for trials that need no more.
LinearFitResult solveNormalEquations(const NormalEquations &equations, const std::vector<bool> &use,
                                     bool nonNegative, bool covariance = true);

// The zero-area top-hat filter: centre 1/m over m channels (m = width made
// odd), each lobe −1/(m+1) over (m+1)/2 channels; linear in the channels.
// Channels whose window would leave the spectrum are 0.
std::vector<double> topHatFilter(std::span<const double> values, std::size_t width);
// The variance of the filtered values when the input's are independent with
// the given variances: Σ k² var.
std::vector<double> topHatVariance(std::span<const double> variance, std::size_t width);

} // namespace brindavel
