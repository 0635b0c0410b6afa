// Physical constants and unit factors, each written once and from its
// source, for every room of core/ and the windows.
#pragma once

#include <numbers>

namespace brindavel {

inline constexpr double kEvPerKeV = 1000.0;

// The electron's rest energy m_e c², keV (CODATA 2018: E. Tiesinga et al.,
// Rev. Mod. Phys. 93 (2021) 025010).
inline constexpr double kElectronRestKeV = 510.99895000;

namespace detail {
// Newton's iteration from above: std::sqrt is not constexpr in C++23.
constexpr double constexprSqrt(double x) {
  double root = x > 1.0 ? x : 1.0;
  for (int i = 0; i < 64; ++i) {
    const double next = 0.5 * (root + x / root);
    if (next >= root)
      break;
    root = next;
  }
  return root;
}
} // namespace detail

// A Gaussian's full width at half maximum over its standard deviation,
// 2·√(2 ln 2).
inline constexpr double kFwhmPerSigma = 2.0 * detail::constexprSqrt(2.0 * std::numbers::ln2);

// Mn Kα1 (J. A. Bearden, Rev. Mod. Phys. 39 (1967) 78), where a detector's
// resolution is quoted.
inline constexpr double kMnKaKeV = 5.8987;

inline constexpr double kRadPerDeg = std::numbers::pi / 180.0;

} // namespace brindavel
