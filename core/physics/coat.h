// A sample's conductive coat: a thin film of C, Au, Au-Pd or Cr on its
// surface. It absorbs the sample's lines on their way to the detector,
//   T = exp(−(μ/ρ)_coat(E) · ρt / sin ψ),
// (and, under photons, the beam on its way in, at the incidence angle), and
// under electrons gives lines of its own: a film thin against the electrons'
// range is ionised as the substrate's surface is, φ(0) of the XPP model
// (Pouchou and Pichoir 1991, core/physics/xpp_pouchou_pichoir1991) times the ionisations of a
// free film, (N_A/A) C σ(E0) ρt, so the backscattered electrons count; its
// photons leave through half the film on average. Left out: the beam's
// energy loss in the film (some 0.1 keV for 10 nm of C at 20 keV), the
// film's own continuum, and photon excitation of the film.
#pragma once

#include "core/expected.h"
#include "core/physics/absorber.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brindavel {

class ElectronExcitation;

struct Coat {
  std::string name;                   // "C", "Au-Pd"
  std::vector<CompositionPart> parts; // by mass fraction
  double densityGPerCm3 = 0.0;
  double thicknessNm = 0.0;
  double massThicknessGPerCm2() const;
  bool operator==(const Coat &) const = default;
};

// Film densities. Evaporated carbon 1.9 g/cm³ (the density NIST's DTSA-II
// writes with its carbon coats, ##CONDCOATING in tests/fixtures/spectra);
// Au and Cr at the library's element densities (19.3 and 7.19 g/cm³);
// Au-Pd the sputter targets' 80:20 by mass, at the mixture's 17.2 g/cm³
// (1 / Σ w_i/ρ_i, Pd 12.0 g/cm³).
inline constexpr double kCarbonFilmDensityGPerCm3 = 1.9;
inline constexpr double kAuPdGoldMassFraction = 0.8;
// A coat thicker than this is no coat but a layer of its own.
inline constexpr double kMaxCoatNm = 1000.0;

// "C:10", "Au:5", "Au-Pd:5" (or "AuPd"), "Cr:20": the material and its
// thickness in nm. The message names what is wrong.
expected<Coat, std::string> parseCoat(std::string_view text);
// "10 nm C".
std::string coatTitle(const Coat &coat);

// exp(−(μ/ρ)(E) ρt / sin(angle)); 1 for a coat of no thickness, 0 where
// the library lacks a μ.
double coatTransmission(const Coat &coat, double energyKeV, double angleDeg);

// Photons of the coat's line initialShell → finalShell (energy lineKeV) of
// its element z, per electron and steradian, as they leave the coat (before
// the detector), on a substrate whose excitation is given; 0 where E0 is not
// above the edge or the data lack a value.
double coatLineIntensity(const Coat &coat, int z, const ElectronExcitation &substrate,
                         int initialShell, int finalShell, double lineKeV);

} // namespace brindavel
