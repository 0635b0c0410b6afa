// A decimal number's value as std::from_chars reads it, except that a value
// too small for a double (1e-400) is the zero it rounds to rather than an
// error: only a value too large is out of range.
#pragma once

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>
#include <system_error>

namespace brindavel {

// The power of ten of the first significant digit of "[-]digits[.digits][e[+-]digits]",
// enough to tell an overflow from an underflow; the exponent saturates.
inline long decimalMagnitude(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '-' || text[i] == '+'))
    ++i;
  long integerDigits = 0;
  long leadingFractionZeros = 0;
  bool significant = false;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    if (significant || text[i] != '0') {
      significant = true;
      ++integerDigits;
    }
  if (i < text.size() && text[i] == '.')
    for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
      if (!significant && text[i] == '0')
        ++leadingFractionZeros;
      else
        significant = true;
    }
  long exponent = 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    const bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
      ++i;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
      exponent = std::min(exponent * 10 + (text[i] - '0'), 100000L);
    if (negative)
      exponent = -exponent;
  }
  return (integerDigits > 0 ? integerDigits - 1 : -leadingFractionZeros - 1) + exponent;
}

// from_chars on text; an underflow gives ±0 and no error.
inline std::from_chars_result decimalFromChars(std::string_view text, double &value) {
  auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec == std::errc::result_out_of_range && decimalMagnitude(text) < 0) {
    value = text.starts_with('-') ? -0.0 : 0.0;
    result.ec = std::errc();
  }
  return result;
}

} // namespace brindavel
