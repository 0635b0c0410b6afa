// The continuum under the peaks of a spectrum, by SNIP: Ryan, Clayton,
// Griffin, Sie and Cousens, Nucl. Instrum. Methods B 34 (1988) 396, with the
// clipping window shrinking from its widest to one channel as Morháč, Kliman,
// Matoušek, Veselský and Turzo, Nucl. Instrum. Methods A 401 (1997) 113 do it,
// so that the corners at a peak's foot are kept.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace brindavel {

// The clipping half-window, in FWHMs of the peak at each channel: wide enough
// to clip the widest peak (Kα1 and Kα2 with Kβ's foot), narrow enough to
// follow the continuum's bend at the absorption edges of the detector window.
inline constexpr double kSnipWindowPerFwhm = 1.5;
// The counts are first averaged over ± this many FWHMs.
inline constexpr double kSnipSmoothingPerFwhm = 0.25;
// Where the narrowest peak is wider than this many channels, the clipping
// runs on means of channels with that many to its FWHM, and is interpolated
// back: a 10 eV EDS channel at 50 to 150 eV FWHM is clipped as it is, a
// 0.1 eV channel in bins of some 60. kSnipMinBins keeps a short spectrum
// from being summed away.
inline constexpr double kSnipChannelsPerFwhm = 8.0;
inline constexpr std::size_t kSnipMinBins = 64;

// The background under counts; fwhmChannels[i] is the FWHM of a peak at
// channel i, in channels (same size as counts). Counts are taken through
// log(log(√(y+1)+1)+1) (Ryan's LLS) so that clipping acts alike on strong
// and weak regions. The cost is linear in the channels.
std::vector<double> snipBackground(std::span<const double> counts,
                                   std::span<const double> fwhmChannels);

} // namespace brindavel
