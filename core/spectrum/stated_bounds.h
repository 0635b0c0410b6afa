// The one table of bounds for the values that shape a measurement: the
// option a user types and the value a file states pass the same check, so a
// file can no more ask for a 1e12 eV FWHM than a user can.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace brindavel {

// A spectrum has at most a few hundred thousand channels.
inline constexpr std::size_t kMaxSpectrumChannels = 1u << 18;

struct ValueBound {
  std::string_view quantity; // "the FWHM", for messages
  std::string_view unit;     // "eV", in the message's words
  double low;
  bool lowAllowed; // low itself passes; else only values above it
  double high;     // always allowed
  std::string_view message;
  bool admits(double value) const {
    return (lowAllowed ? value >= low : value > low) && value <= high;
  }
  std::optional<std::string_view> check(double value) const {
    if (admits(value))
      return std::nullopt;
    return message;
  }
};

// Far beyond any X-ray detector (Si at Mn Kα: 120 to 180 eV); it also keeps
// the peak search's windows a few hundred channels wide at the finest gain.
inline constexpr ValueBound kFwhmBound{
    "the FWHM", "eV", 0.0, false, 1000.0, "the FWHM must be above 0 and at most 1000 eV"};
// SEMs reach 30 kV, microprobes 50, X-ray tubes 150 kV.
inline constexpr ValueBound kExcitationBound{
    "the excitation energy",
    "keV",
    0.0,
    false,
    150.0,
    "the excitation energy must be above 0 and at most 150 keV"};
inline constexpr ValueBound kTakeoffBound{
    "the take-off angle",
    "degrees",
    0.0,
    false,
    90.0,
    "the take-off angle must be above 0 and at most 90 degrees"};
// EDS and XRF detectors run 2 to 40 eV a channel, gamma spectrometers up to
// 1 keV; finer than 0.1 eV or coarser than 10 keV is a unit slip or a zero.
inline constexpr ValueBound kGainBound{"the energy per channel",
                                       "keV",
                                       1.0e-4,
                                       true,
                                       10.0,
                                       "the energy per channel must be 0.0001 to 10 keV"};
// Measurements last seconds to hours; a million seconds is 11.6 days.
inline constexpr ValueBound kLiveTimeBound{
    "the live time", "s", 0.0, false, 1.0e6, "the live time must be above 0 and at most 1e6 s"};
inline constexpr ValueBound kChannelCountBound{"the number of channels",
                                               "",
                                               1.0,
                                               true,
                                               double(kMaxSpectrumChannels),
                                               "a spectrum holds 1 to 262144 channels"};
// A pulse processor saturates near 1e6 counts a second, so a channel filled
// at that rate for the longest live time above holds 1e12; 1e15 leaves a
// thousandfold margin for spectra summed over a map. Past it a "spectrum"
// is no measurement, and its filter sums would lose whole counts.
inline constexpr ValueBound kChannelCountsBound{
    "the counts of a channel",
    "counts",
    0.0,
    true,
    1.0e15,
    "a channel holds at most 1e15 counts, far more than a detector can hold"};

} // namespace brindavel
