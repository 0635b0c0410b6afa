#include "core/analysis/range_tables.h"

#include <algorithm>
#include <bit>

namespace brindavel {

namespace {

// a + b = s + e exactly.
void twoSum(double a, double b, double &s, double &e) {
  s = a + b;
  const double bb = s - a;
  e = (a - (s - bb)) + (b - bb);
}

} // namespace

PrefixSums::PrefixSums(std::span<const double> values)
    : m_high(values.size() + 1, 0.0), m_low(values.size() + 1, 0.0) {
  double high = 0.0, low = 0.0;
  for (std::size_t i = 0; i < values.size(); ++i) {
    double s = 0.0, e = 0.0;
    twoSum(high, values[i], s, e);
    low += e;
    // Renormalised so that |low| stays below half an ulp of high.
    twoSum(s, low, high, low);
    m_high[i + 1] = high;
    m_low[i + 1] = low;
  }
}

double PrefixSums::sum(std::size_t from, std::size_t to) const {
  double s = 0.0, e = 0.0;
  twoSum(m_high[to], -m_high[from], s, e);
  return s + (e + (m_low[to] - m_low[from]));
}

RangeMaximum::RangeMaximum(std::span<const double> values)
    : m_values(values), m_fromStart(values.size()), m_toEnd(values.size()) {
  const std::size_t n = values.size();
  const std::size_t blocks = (n + kBlock - 1) / kBlock;
  std::vector<double> level0(blocks);
  for (std::size_t b = 0; b < blocks; ++b) {
    const std::size_t first = b * kBlock, last = std::min(n, first + kBlock) - 1;
    m_fromStart[first] = values[first];
    for (std::size_t i = first + 1; i <= last; ++i)
      m_fromStart[i] = std::max(m_fromStart[i - 1], values[i]);
    m_toEnd[last] = values[last];
    for (std::size_t i = last; i-- > first;)
      m_toEnd[i] = std::max(m_toEnd[i + 1], values[i]);
    level0[b] = m_fromStart[last];
  }
  m_blocks.push_back(std::move(level0));
  for (std::size_t width = 2; width <= blocks; width *= 2) {
    const std::vector<double> &below = m_blocks.back();
    std::vector<double> level(blocks - width + 1);
    for (std::size_t b = 0; b < level.size(); ++b)
      level[b] = std::max(below[b], below[b + width / 2]);
    m_blocks.push_back(std::move(level));
  }
}

double RangeMaximum::max(std::size_t from, std::size_t to) const {
  const std::size_t first = from / kBlock, last = to / kBlock;
  if (first == last) {
    double m = m_values[from];
    for (std::size_t i = from + 1; i <= to; ++i)
      m = std::max(m, m_values[i]);
    return m;
  }
  double m = std::max(m_toEnd[from], m_fromStart[to]);
  if (last > first + 1) {
    const std::size_t count = last - first - 1;
    const auto level = std::size_t(std::bit_width(count) - 1);
    const std::vector<double> &table = m_blocks[level];
    m = std::max({m, table[first + 1], table[last - (std::size_t(1) << level)]});
  }
  return m;
}

} // namespace brindavel
