// Tables that answer a sum or a maximum over any range of channels in
// constant time, so that a filter or a mask whose width grows with the FWHM
// costs the same per channel at 4096 channels as at 2^18.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace brindavel {

// Prefix sums kept as an unevaluated sum of two doubles (Dekker, Numer. Math.
// 18 (1971) 224; the two-sum of Knuth, TAOCP vol. 2), so that the sum of a
// few weak channels far along a spectrum of strong ones keeps its counts:
// a plain double prefix loses ε times everything before it.
class PrefixSums {
public:
  explicit PrefixSums(std::span<const double> values);
  // The sum of values[from, to), from <= to <= size.
  double sum(std::size_t from, std::size_t to) const;
  std::size_t size() const { return m_high.size() - 1; }

private:
  std::vector<double> m_high, m_low;
};

// The maximum of values over [from, to], 0 ≤ from ≤ to < size, in constant
// time: blocks of kBlock values with their running maxima from either end,
// and a sparse table over the blocks' maxima (Bender and Farach-Colton,
// LATIN 2000). Memory about 2.1 values a value.
class RangeMaximum {
public:
  explicit RangeMaximum(std::span<const double> values);
  double max(std::size_t from, std::size_t to) const;

private:
  static constexpr std::size_t kBlock = 64;
  std::span<const double> m_values;
  std::vector<double> m_fromStart, m_toEnd;  // within each block
  std::vector<std::vector<double>> m_blocks; // [level][block]: max of 2^level blocks
};

} // namespace brindavel
