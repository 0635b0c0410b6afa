#include "core/physics/continuum_castellano2004.h"

#include <algorithm>
#include <cmath>

namespace brindavel {

namespace {

// The depth distribution of the continuum photons of energy E is taken as
// that of a K shell of edge E in a heavy element (m → 0.86).
constexpr double kContinuumExponent = 0.86;

} // namespace

double castellanoContinuum(double zBar, double photonKeV, double e0KeV) {
  if (!(photonKeV > 0.0) || !(photonKeV < e0KeV) || !(zBar > 0.0))
    return 0.0;
  const double e = photonKeV;
  const double value =
      std::sqrt(zBar) * (e0KeV - e) / e *
      (-73.90 - 1.2446 * e + 36.502 * std::log(zBar) + 148.5 * std::pow(e0KeV, 0.1293) / zBar) *
      (1.0 + (-0.006624 + 0.0002906 * e0KeV) * zBar / e);
  return kContinuumScale * std::max(value, 0.0);
}

double emittedContinuum(const ElectronExcitation &excitation, double photonKeV) {
  const double e0 = excitation.e0KeV();
  if (!(photonKeV > 0.0) || !(photonKeV < e0))
    return 0.0;
  double zBar = 0.0;
  for (const SampleElement &element : excitation.sample())
    zBar += element.massFraction * element.z;
  const double generated = castellanoContinuum(zBar, photonKeV, e0);
  if (!(generated > 0.0))
    return 0.0;
  return generated * excitation.emittedShare(photonKeV, kContinuumExponent, photonKeV);
}

} // namespace brindavel
