// The continuum (bremsstrahlung) of a bulk sample under an electron beam,
// G. Castellano, J. Osán and J. Trincavelli, Spectrochim. Acta B 59 (2004)
// 313, fitted for photons of 0.25–20 keV:
//   N(E) = k √Z (E0 − E)/E · (−73.90 − 1.2446 E + 36.502 ln Z + 148.5 E0^0.1293 / Z)
//          · [1 + (−0.006624 + 0.0002906 E0) Z / E],   E, E0 in keV,
// with Z the sample's mean atomic number by mass fraction, Σ C_i Z_i, as the
// paper takes it for compounds. It is zero from E0 up (the Duane–Hunt limit).
// The photons leave the sample as the XPP model has the characteristic ones
// of an edge at E leave it (F(χ)/F at U0 = E0/E). The paper's expression is
// relative; kContinuumScale puts it in photons per electron, steradian and keV.
#pragma once

#include "core/physics/electron_excitation.h"

namespace brindavel {

// Set once against a measured spectrum, NIST's SDD spectrum of pure iron at
// 20 kV, take-off 35° (tests/fixtures/spectra): the model's Fe Kα area over
// its continuum at 5.05 keV, 226 keV with a scale of 10⁻⁹, against the
// measured 8.95 keV; README, "The continuum".
inline constexpr double kContinuumScale = 2.53e-8;

// The generated continuum of the paper for mean atomic number zBar, before
// absorption, in photons per electron, steradian and keV.
double castellanoContinuum(double zBar, double photonKeV, double e0KeV);

// The continuum leaving the sample toward the detector (before the
// detector's efficiency), photons per electron, steradian and keV; 0 at or
// above E0. Below 0.25 keV it is the paper's expression beyond its range.
double emittedContinuum(const ElectronExcitation &excitation, double photonKeV);

} // namespace brindavel
