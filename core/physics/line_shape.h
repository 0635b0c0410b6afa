// How a detector draws a line: its width against energy and its profile, the
// one shape that the simulated spectrum, the overlap check, the plot, the
// identification's fit and the peak search's width estimate read.
//
// Width: any law FWHM(E); the detector's is FWHM(E)² = FWHM_Mn² + (2√(2 ln 2))²
// ε F (E − E_MnKα) (U. Fano, Phys. Rev. 72 (1947) 26), core/physics/detector.
// Profile: a Gaussian of that width, drawn out to kGaussianReachSigma, with
// the detector's shelf and low-energy tail (LineTails, core/physics/detector;
// Hypermet: G. W. Phillips and K. W. Marlow, Nucl. Instrum. Methods 137
// (1976) 525; for Si(Li), T. Papp, J. L. Campbell et al., Nucl. Instrum.
// Methods A (1998) 109) taking their shares of each line's area, in
// LineProfile, which every reader goes through:
//   shelf: s/(N E0) · ½ erfc((E − E0)/(√2 σ)) for E ≥ 0, N making its area s;
//   tail:  t/(2β) · exp((E − E0)/β + σ²/(2β²)) · erfc((E − E0)/(√2 σ) + σ/(√2 β)),
// the Gaussian convolved with exp((E − E0)/β) below E0 (area t).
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

// One line's profile, its width and shares fixed at its centre.
struct LineProfile {
  double centreKeV = 0.0;
  double sigmaKeV = 0.0;
  double shelfShare = 0.0; // on the flat shelf down to 0 keV
  double tailShare = 0.0;  // in the exponential tail below the peak
  double tailSlopeKeV = 0.0;

  // Of a line of unit area: its density per keV at energyKeV, its share
  // below energyKeV, and the density's second derivative (keV⁻³).
  double density(double energyKeV) const;
  double cumulative(double energyKeV) const;
  double curvature(double energyKeV) const;
  double share(double loKeV, double hiKeV) const { return cumulative(hiKeV) - cumulative(loKeV); }
  // Beyond these distances below and above its centre the line holds
  // nothing measurable.
  double reachBelowKeV() const;
  double reachAboveKeV() const { return kGaussianReachSigma * sigmaKeV; }
};

// The channels [begin, end) of a grid fromKeV + i·stepKeV (i < channels)
// that a line reaches, each channel reaching halfChannelKeV either side of
// its centre (half a step for integrated channels, 0 for sampled ones).
struct ChannelRange {
  std::size_t begin = 0, end = 0;
};
ChannelRange channelsReached(const LineProfile &line, double fromKeV, double stepKeV,
                             std::size_t channels, double halfChannelKeV);

class LineShape {
public:
  LineShape() = default; // no width: draws nothing
  explicit LineShape(FwhmModel fwhmEv, double widthScale, LineTails tails = {});
  // The shelf's share at a line's energy, when it varies with it (the
  // incomplete-charge layer); else tails.shelfShare at every energy.
  using ShareModel = std::function<double(double energyKeV)>;
  LineShape(FwhmModel fwhmEv, double widthScale, LineTails tails, ShareModel shelfShare);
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
  LineShape widened(double factor) const {
    return LineShape(m_fwhmEv, m_widthScale * factor, m_tails, m_shelfShare);
  }
  const LineTails &tails() const { return m_tails; }
  // The shelf's share of a line at energyKeV.
  double shelfShare(double energyKeV) const;

  double fwhmEv(double energyKeV) const { return m_widthScale * m_fwhmEv(energyKeV); }
  double fwhmKeV(double energyKeV) const { return fwhmEv(energyKeV) / kEvPerKeV; }
  double sigmaKeV(double energyKeV) const { return fwhmKeV(energyKeV) / kFwhmPerSigma; }
  // A line at centreKeV: the width law read once, for many energies.
  LineProfile at(double centreKeV) const {
    return {centreKeV, sigmaKeV(centreKeV), shelfShare(centreKeV), m_tails.tailShare,
            m_tails.tailSlopeEv / kEvPerKeV};
  }

  // Adds a line of `area` to channels centred at fromKeV + i·stepKeV, each
  // holding the line's integral over its width divided by the width (per
  // keV): a point sample misses most of a line narrower than a channel.
  // perKeV holds the channels from firstChannel on, so that a grid drawn a
  // piece at a time gives the same values as drawn whole.
  void addToChannels(double centreKeV, double area, double fromKeV, double stepKeV,
                     std::span<double> perKeV, std::size_t firstChannel = 0) const;
  // The same, each channel the density at its centre times the width (counts
  // per channel), as a fit on a measured spectrum's channels takes it.
  void addSampled(double centreKeV, double area, double fromKeV, double stepKeV,
                  std::span<double> perChannel) const;

private:
  FwhmModel m_fwhmEv;
  double m_widthScale = 1.0;
  LineTails m_tails;
  ShareModel m_shelfShare; // empty: m_tails.shelfShare
};

// (2√(2 ln 2))² ε F of the material, eV: the Fano term of the width law.
double fanoTermEv(DetectorMaterial material);

// The inverse of the detector's law: the FWHM at Mn Kα that a width measured
// at energyKeV implies; nullopt when no FWHM at Mn Kα above 0 gives it.
std::optional<double> fwhmMnFromWidth(DetectorMaterial material, double widthEv, double energyKeV);

} // namespace brindavel
