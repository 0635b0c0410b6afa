// The spectrum of a side-window X-ray tube with a thick anode: the continuum
// and K lines after H. Ebel, X-Ray Spectrom. 28 (1999) 255, the L lines after
// H. Ebel, X-Ray Spectrom. 32 (2003) 46; photons per second, steradian and
// mA leaving the tube, after its Be window and any filters.
//   continuum: 1.35e9 · Z · (E0/E − 1)^x · f(χ) per keV,
//              x = 1.109 − 0.00435 Z + 0.00175 E0;
//   line:      const · (z_s b_s / Z) · S(U0) · R · ω_s · p · f(χ),
//   f(χ) = (1 − exp(−2χ ρz̄)) / (2χ ρz̄),  χ = τ(E) sin φ / sin ε,
// with the mean depth ρz̄, the stopping term S and the backscatter factor R
// of Ebel 1999 (its eqs. 4–6 and the line formula), τ the anode's
// photoabsorption, φ the electrons' and ε the photons' angle to the anode's
// surface. The constants: K 5.0e13 (z 2, b 0.35); L3 4.94e13, L2 2.70e13 f,
// L1 0.71e13 f with f = −0.4814 + 0.03781 Z − 2.413e-4 Z² (z 8, b 0.25,
// Ebel 2003). The paper fits anodes Cr to W from 5 to 50 kV, φ 50–90° and
// ε 5–90°; outside those the formulas are extrapolated.
#pragma once

#include "core/expected.h"
#include "core/physics/absorber.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brindavel {

// An absorber in the beam between the tube and the sample.
struct TubeFilter {
  Absorber material;
  double thicknessUm = 0.0;
  double densityGPerCm3 = 0.0;
  bool operator==(const TubeFilter &) const = default;
};

struct XrayTube {
  int anodeZ = 45; // Rh
  double kV = 50.0;
  double windowBeUm = 125.0;
  double electronIncidenceDeg = 90.0; // φ, to the anode's surface
  double takeoffDeg = 20.0;           // ε, to the anode's surface
  std::vector<TubeFilter> filters;
  // A polycapillary lens between tube and sample, 0 for none: its channels
  // take photons within the critical angle of total reflection, θ_c ∝ 1/E,
  // so above the energy where θ_c falls below the channels' own acceptance
  // the captured solid angle, and the transmission, fall as (E_c/E)²
  // (M. A. Kumakhov and F. F. Komarov, Phys. Rep. 191 (1990) 289). E_c is
  // the lens's; reflection losses are left out.
  double opticCutoffKeV = 0.0;
  bool operator==(const XrayTube &) const = default;
};
// The tube voltages checkTube takes, kV.
inline constexpr double kTubeMinKv = 1.0;
inline constexpr double kTubeMaxKv = 100.0;
// The lens cut-offs taken: from the lowest tube voltage (below it the lens
// would pass only (E_c/E)² of every photon a tube gives) to the highest E0
// the commands take.
inline constexpr double kMinOpticCutoffKeV = kTubeMinKv;
inline constexpr double kMaxOpticCutoffKeV = 150.0;

// The anodes offered: Cr, Cu, Mo, Rh, Ag, W.
inline constexpr int kTubeAnodes[] = {24, 29, 42, 45, 47, 74};
std::optional<int> parseTubeAnode(std::string_view symbol);
// "be125" (µm of Be), "be75" …; nullopt unless "be" and a thickness in µm
// from 0 to 5000.
std::optional<double> parseTubeWindow(std::string_view text);
// "MAT:UM": a formula or NIST compound (core/physics/absorber) and its
// thickness in µm; a formula needs a density the library knows (an element).
expected<TubeFilter, std::string> parseTubeFilter(std::string_view text);

// Why the tube cannot be computed (anode not offered, voltage not within
// 1–100 kV, an angle outside (0°, 90°], a window or filter thinner than 0),
// or nullopt.
std::optional<std::string> checkTube(const XrayTube &tube);

struct TubeLine {
  std::string name; // "Rh Kα1"
  int initialShell = 0;
  double energyKeV = 0.0;
  double photons = 0.0; // per s, sr and mA
};

struct TubeSpectrum {
  // Continuum in bins of stepKeV centred on energyKeV, photons per s, sr
  // and mA in each bin.
  double stepKeV = 0.0;
  std::vector<double> energyKeV;
  std::vector<double> continuum;
  std::vector<TubeLine> lines;
  double totalPhotons() const;
};

// The share of photons of energyKeV the window and filters let through.
double tubeTransmission(const XrayTube &tube, double energyKeV);

// The tube's spectrum from stepKeV/2 up to the voltage; an error when
// checkTube refuses it or the data library is missing.
expected<TubeSpectrum, std::string> ebel1999Spectrum(const XrayTube &tube, double stepKeV = 0.1);

} // namespace brindavel
