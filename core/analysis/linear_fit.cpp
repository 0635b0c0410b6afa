#include "core/analysis/linear_fit.h"

#include <Eigen/Cholesky>
#include <Eigen/Core>

#include <algorithm>
#include <cmath>

namespace brindavel {

namespace {

struct TopHat {
  std::size_t centre = 1; // odd
  std::size_t lobe = 1;   // each side
  std::size_t half() const { return centre / 2 + lobe; }
};

TopHat topHat(std::size_t width) {
  TopHat t;
  t.centre = std::max<std::size_t>(width, 1) | 1u;
  t.lobe = (t.centre + 1) / 2;
  return t;
}

// Σ k·v (power 1) or Σ k²·v (power 2) over the kernel, centred on every
// channel of a zero-padded run; prefix sums keep it linear. Long double, so
// that a million counts a channel leave the differences of sums exact to a
// count.
std::vector<double> convolve(std::span<const double> v, const TopHat &t, int power,
                             std::size_t padding) {
  const std::size_t n = v.size() + 2 * padding;
  std::vector<long double> prefix(n + 1, 0.0L);
  for (std::size_t i = 0; i < n; ++i) {
    const double x = (i >= padding && i - padding < v.size()) ? v[i - padding] : 0.0;
    prefix[i + 1] = prefix[i] + x;
  }
  const auto sum = [&](std::ptrdiff_t from, std::ptrdiff_t to) { // [from, to), clipped
    from = std::clamp<std::ptrdiff_t>(from, 0, std::ptrdiff_t(n));
    to = std::clamp<std::ptrdiff_t>(to, 0, std::ptrdiff_t(n));
    return to > from ? prefix[std::size_t(to)] - prefix[std::size_t(from)] : 0.0L;
  };
  const long double kc = 1.0L / (long double)t.centre;
  const long double ks = 1.0L / (long double)(t.centre + 1);
  const long double wc = power == 1 ? kc : kc * kc;
  const long double ws = power == 1 ? -ks : ks * ks;
  const auto c = std::ptrdiff_t(t.centre / 2), s = std::ptrdiff_t(t.lobe);
  std::vector<double> out(n, 0.0);
  for (std::size_t j = 0; j < n; ++j) {
    const auto i = std::ptrdiff_t(j);
    const long double centre = sum(i - c, i + c + 1);
    const long double sides = sum(i - c - s, i - c) + sum(i + c + 1, i + c + 1 + s);
    out[j] = double(wc * centre + ws * sides);
  }
  return out;
}

std::vector<double> filterWhole(std::span<const double> v, std::size_t width, int power) {
  const TopHat t = topHat(width);
  std::vector<double> out = convolve(v, t, power, 0);
  const std::size_t h = t.half();
  for (std::size_t i = 0; i < out.size(); ++i)
    if (i < h || i + h >= out.size())
      out[i] = 0.0;
  return out;
}

} // namespace

std::vector<double> topHatFilter(std::span<const double> values, std::size_t width) {
  return filterWhole(values, width, 1);
}

std::vector<double> topHatVariance(std::span<const double> variance, std::size_t width) {
  std::vector<double> clipped(variance.begin(), variance.end());
  for (double &v : clipped)
    v = std::max(v, 0.0);
  return filterWhole(clipped, width, 2);
}

NormalEquations normalEquations(std::span<const double> data, std::span<const double> variance,
                                const std::vector<FitColumn> &columns,
                                const LinearFitOptions &options) {
  const std::size_t n = std::min(data.size(), variance.size());
  const std::size_t m = columns.size();
  const std::size_t begin = std::min(options.begin, n), end = std::min(options.end, n);

  // What is fitted: the data (or its filtered form) and each column likewise.
  NormalEquations eq;
  eq.columns = m;
  eq.weight.assign(n, 0.0);
  std::vector<double> &weight = eq.weight;
  std::vector<FitColumn> &a = eq.filtered;
  if (options.topHatWidth > 0) {
    const TopHat t = topHat(options.topHatWidth);
    const std::size_t h = t.half();
    eq.y = topHatFilter(data, options.topHatWidth);
    const std::vector<double> fv = topHatVariance(variance, options.topHatWidth);
    for (std::size_t i = begin; i < end; ++i)
      if (i >= h && i + h < n && fv[i] > 0.0)
        weight[i] = 1.0 / fv[i];
    a.reserve(m);
    for (const FitColumn &c : columns) {
      FitColumn f;
      if (!c.values.empty()) {
        const std::vector<double> g = convolve(c.values, t, 1, h);
        // g[k] is centred on channel c.first − h + k.
        const std::ptrdiff_t first = std::ptrdiff_t(c.first) - std::ptrdiff_t(h);
        std::size_t from = 0;
        while (first + std::ptrdiff_t(from) < 0)
          ++from;
        f.first = std::size_t(first + std::ptrdiff_t(from));
        f.values.assign(g.begin() + std::ptrdiff_t(from), g.end());
      }
      a.push_back(std::move(f));
    }
  } else {
    eq.y.assign(data.begin(), data.begin() + std::ptrdiff_t(n));
    for (std::size_t i = begin; i < end; ++i)
      if (variance[i] > 0.0)
        weight[i] = 1.0 / variance[i];
    eq.direct = &columns;
  }
  for (std::size_t i = 0; i < n; ++i)
    if (weight[i] > 0.0) {
      ++eq.weighted;
      eq.yWy += weight[i] * eq.y[i] * eq.y[i];
    }

  // Normal matrix and right-hand side over the columns' overlaps, each
  // column walked only where it is not 0: a family with its escapes, or an
  // element's K and L lines in one column, is mostly zeros between them.
  // Zeros add nothing, so the sums are the same.
  std::vector<std::vector<std::pair<std::size_t, std::size_t>>> runs(m);
  for (std::size_t p = 0; p < m; ++p) {
    const FitColumn &c = eq.column(p);
    const std::size_t e = std::min(c.end(), n);
    for (std::size_t i = c.first; i < e;) {
      while (i < e && c.values[i - c.first] == 0.0)
        ++i;
      const std::size_t from = i;
      while (i < e && c.values[i - c.first] != 0.0)
        ++i;
      if (i > from)
        runs[p].emplace_back(from, i);
    }
  }
  eq.normal.assign(m * m, 0.0);
  eq.rhs.assign(m, 0.0);
  const std::vector<double> &y = eq.y;
  for (std::size_t p = 0; p < m; ++p) {
    const FitColumn &cp = eq.column(p);
    for (const auto &[from, to] : runs[p])
      for (std::size_t i = from; i < to; ++i)
        eq.rhs[p] += weight[i] * cp.values[i - cp.first] * y[i];
    for (std::size_t q = p; q < m; ++q) {
      const FitColumn &cq = eq.column(q);
      double s = 0.0;
      if (cp.first < cq.end() && cq.first < cp.end()) {
        auto u = runs[p].begin(), v = runs[q].begin();
        while (u != runs[p].end() && v != runs[q].end()) {
          const std::size_t lo = std::max(u->first, v->first), hi = std::min(u->second, v->second);
          for (std::size_t i = lo; i < hi; ++i)
            s += weight[i] * cp.values[i - cp.first] * cq.values[i - cq.first];
          if (u->second < v->second)
            ++u;
          else
            ++v;
        }
      }
      eq.normal[p * m + q] = eq.normal[q * m + p] = s;
    }
  }
  return eq;
}

LinearFitResult solveNormalEquations(const NormalEquations &eq, const std::vector<bool> &use,
                                     bool nonNegative, bool covariance) {
  const std::size_t m = eq.columns;
  const auto N = [&](std::size_t p, std::size_t q) { return eq.normal[p * m + q]; };
  LinearFitResult result;
  result.coefficient.assign(m, 0.0);
  result.sigma.assign(m, 0.0);
  result.covariance.assign(covariance ? m * m : 0, 0.0);
  result.active.assign(m, false);
  std::vector<bool> active(m, false);
  double largestDiagonal = 0.0;
  for (std::size_t p = 0; p < m; ++p)
    if (p < use.size() && use[p])
      largestDiagonal = std::max(largestDiagonal, N(p, p));
  for (std::size_t p = 0; p < m; ++p)
    active[p] = p < use.size() && use[p] && N(p, p) > 1e-14 * largestDiagonal && N(p, p) > 0.0;
  const std::vector<bool> usable = active;

  // Solves on the active set, with the columns scaled to unit diagonal so
  // that shapes of very different size stay well conditioned.
  Eigen::VectorXd x = Eigen::VectorXd::Zero(Eigen::Index(m));
  Eigen::MatrixXd inverse;
  std::vector<std::size_t> on;
  const auto solve = [&] {
    on.clear();
    for (std::size_t p = 0; p < m; ++p)
      if (active[p])
        on.push_back(p);
    const auto k = Eigen::Index(on.size());
    Eigen::MatrixXd sub(k, k);
    Eigen::VectorXd b(k), d(k);
    for (Eigen::Index p = 0; p < k; ++p)
      d[p] = 1.0 / std::sqrt(N(on[std::size_t(p)], on[std::size_t(p)]));
    for (Eigen::Index p = 0; p < k; ++p) {
      b[p] = d[p] * eq.rhs[on[std::size_t(p)]];
      for (Eigen::Index q = 0; q < k; ++q)
        sub(p, q) = d[p] * d[q] * N(on[std::size_t(p)], on[std::size_t(q)]);
    }
    const Eigen::LDLT<Eigen::MatrixXd> ldlt(sub);
    const Eigen::VectorXd z = ldlt.solve(b);
    if (covariance)
      inverse = d.asDiagonal() * ldlt.solve(Eigen::MatrixXd::Identity(k, k)) * d.asDiagonal();
    x.setZero();
    for (Eigen::Index p = 0; p < k; ++p)
      x[Eigen::Index(on[std::size_t(p)])] = d[p] * z[p];
  };
  // The gradient rhs − N x, for the columns held at zero.
  const auto gradient = [&](std::size_t p) {
    double g = eq.rhs[p];
    for (std::size_t q : on)
      g -= N(p, q) * x[Eigen::Index(q)];
    return g;
  };
  solve();
  if (nonNegative) {
    // Lawson–Hanson, in the simple form: drop the most negative column and
    // solve again; then take back a dropped column whose gradient says it
    // would come out positive. Bounded, since each column enters and leaves
    // a few times at most.
    for (std::size_t round = 0; round < 3 * m + 3; ++round) {
      std::size_t worst = m;
      for (std::size_t p : on)
        if (x[Eigen::Index(p)] < 0.0 && (worst == m || x[Eigen::Index(p)] < x[Eigen::Index(worst)]))
          worst = p;
      if (worst != m) {
        active[worst] = false;
        solve();
        continue;
      }
      std::size_t best = m;
      double bestScore = 0.0;
      for (std::size_t p = 0; p < m; ++p) {
        if (active[p] || !usable[p])
          continue;
        // Gradient in units of the column's own σ: only a real gain counts.
        const double score = gradient(p) / std::sqrt(N(p, p));
        if (score > 1e-9 && score > bestScore) {
          bestScore = score;
          best = p;
        }
      }
      if (best == m)
        break;
      active[best] = true;
      solve();
      if (x[Eigen::Index(best)] <= 0.0) { // it would not stay: leave it out
        active[best] = false;
        solve();
        break;
      }
    }
  }

  for (std::size_t p = 0; p < on.size(); ++p) {
    const std::size_t i = on[p];
    result.active[i] = true;
    result.coefficient[i] = x[Eigen::Index(i)];
    if (!covariance)
      continue;
    for (std::size_t q = 0; q < on.size(); ++q)
      result.covariance[i * m + on[q]] = inverse(Eigen::Index(p), Eigen::Index(q));
    result.sigma[i] = std::sqrt(std::max(inverse(Eigen::Index(p), Eigen::Index(p)), 0.0));
  }
  // χ² = yᵀWy − 2 xᵀb + xᵀNx; fitLinear recomputes it channel by channel.
  double chi2 = eq.yWy;
  for (std::size_t p : on) {
    chi2 -= 2.0 * x[Eigen::Index(p)] * eq.rhs[p];
    for (std::size_t q : on)
      chi2 += x[Eigen::Index(p)] * N(p, q) * x[Eigen::Index(q)];
  }
  result.chi2 = std::max(chi2, 0.0);
  result.dof = eq.weighted > on.size() ? eq.weighted - on.size() : 0;
  return result;
}

LinearFitResult fitLinear(std::span<const double> data, std::span<const double> variance,
                          const std::vector<FitColumn> &columns, const LinearFitOptions &options) {
  const std::size_t n = std::min(data.size(), variance.size());
  const std::size_t m = columns.size();
  const NormalEquations eq = normalEquations(data, variance, columns, options);
  LinearFitResult result =
      solveNormalEquations(eq, std::vector<bool>(m, true), options.nonNegative);

  // χ² in the fitted space; the model in the data's own.
  std::vector<double> fitted(n, 0.0);
  result.model.assign(n, 0.0);
  for (std::size_t p = 0; p < m; ++p) {
    if (!result.active[p])
      continue;
    const double c = result.coefficient[p];
    const FitColumn &f = eq.column(p);
    for (std::size_t i = f.first; i < std::min(f.end(), n); ++i)
      fitted[i] += c * f.values[i - f.first];
    for (std::size_t i = columns[p].first; i < std::min(columns[p].end(), n); ++i)
      result.model[i] += c * columns[p].values[i - columns[p].first];
  }
  result.chi2 = 0.0;
  for (std::size_t i = 0; i < n; ++i)
    if (eq.weight[i] > 0.0) {
      const double r = eq.y[i] - fitted[i];
      result.chi2 += eq.weight[i] * r * r;
    }
  return result;
}

} // namespace brindavel
