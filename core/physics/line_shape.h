// How a detector draws a line: its width against energy and its profile, the
// one shape that the simulated spectrum, the overlap check, the plot, the
// identification's fit and the peak search's width estimate read.
//
// Width: any law FWHM(E); the detector's is FWHM(E)² = FWHM_Mn² + (2√(2 ln 2))²
// ε F (E − E_MnKα) (U. Fano, Phys. Rev. 72 (1947) 26), core/physics/detector.
// Profile: a Gaussian of that width, drawn out to kGaussianReachSigma. A detector's
// shelf and low-energy tail (J. L. Campbell et al., Nucl. Instrum. Methods B
// 1999, Hypermet after G. W. Phillips and K. W. Marlow, Nucl. Instrum. Methods
// 137 (1976) 525) belong in profile(), cumulative() and reachBelowKeV(): every
// reader goes through them.
#pragma once

#include "core/constants.h"
#include "core/physics/detector.h"

#include <concepts>
#include <functional>
#include <optional>
#include <span>
#include <type_traits>
#include <utility>

namespace brindavel {

// FWHM of a peak at an energy in keV, in eV.
using FwhmModel = std::function<double(double energyKeV)>;

// A Gaussian adds nothing measurable beyond this many σ (2·10⁻⁹ of its area).
inline constexpr double kGaussianReachSigma = 6.0;

class LineShape {
public:
  LineShape() = default; // no width: draws nothing
  explicit LineShape(FwhmModel fwhmEv, double widthScale);
  // Any width law, in the one profile.
  template <class Law>
  requires std::is_invocable_r_v<double, const Law &, double> &&
      (!std::same_as<std::remove_cvref_t<Law>, LineShape>)LineShape(Law &&fwhmEv)
      : m_fwhmEv(std::forward<Law>(fwhmEv)) {}
  // The detector's law: FWHM at Mn Kα with the material's Fano term.
  static LineShape ofDetector(const Detector &detector);

  explicit operator bool() const { return bool(m_fwhmEv); }
  // The same profile, every width times factor (the identification's
  // widened trial peaks).
  LineShape widened(double factor) const { return LineShape(m_fwhmEv, m_widthScale * factor); }

  double fwhmEv(double energyKeV) const { return m_widthScale * m_fwhmEv(energyKeV); }
  double fwhmKeV(double energyKeV) const { return fwhmEv(energyKeV) / kEvPerKeV; }
  double sigmaKeV(double energyKeV) const { return fwhmKeV(energyKeV) / kFwhmPerSigma; }
  // Beyond these distances below and above its centre a line holds nothing
  // measurable.
  double reachBelowKeV(double centreKeV) const { return kGaussianReachSigma * sigmaKeV(centreKeV); }
  double reachAboveKeV(double centreKeV) const { return kGaussianReachSigma * sigmaKeV(centreKeV); }

  // A line of unit area at centreKeV: its density per keV at energyKeV, its
  // share below energyKeV, and the density's second derivative (keV⁻³).
  double profile(double centreKeV, double energyKeV) const;
  double cumulative(double centreKeV, double energyKeV) const;
  double curvature(double centreKeV, double energyKeV) const;
  // Its share between loKeV and hiKeV.
  double share(double centreKeV, double loKeV, double hiKeV) const {
    return cumulative(centreKeV, hiKeV) - cumulative(centreKeV, loKeV);
  }

  // Adds a line of `area` to channels centred at fromKeV + i·stepKeV, each
  // holding the line's integral over its width divided by the width (per
  // keV): a point sample misses most of a line narrower than a channel.
  void addToChannels(double centreKeV, double area, double fromKeV, double stepKeV,
                     std::span<double> perKeV) const;
  // The same, each channel the density at its centre times the width (counts
  // per channel), as a fit on a measured spectrum's channels takes it.
  void addSampled(double centreKeV, double area, double fromKeV, double stepKeV,
                  std::span<double> perChannel) const;

private:
  FwhmModel m_fwhmEv;
  double m_widthScale = 1.0;
};

// (2√(2 ln 2))² ε F of the material, eV: the Fano term of the width law.
double fanoTermEv(DetectorMaterial material);

// The inverse of the detector's law: the FWHM at Mn Kα that a width measured
// at energyKeV implies; nullopt when no FWHM at Mn Kα above 0 gives it.
std::optional<double> fwhmMnFromWidth(DetectorMaterial material, double widthEv, double energyKeV);

} // namespace brindavel
