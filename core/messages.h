// Texts core hands to people through the windows, each an identifier the
// windows translate (ui/app/translations: coreText): the English text is the
// identifier, as Qt's tr() takes its source texts, and "%1" stands for a
// number the caller fills in (fillMessage). The command lines print them
// filled, in English.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace brindavel::message {

// Where a condition of an identification came from.
inline constexpr std::string_view kTyped = "typed";
inline constexpr std::string_view kFile = "file";
inline constexpr std::string_view kAssumedLastChannel = "assumed: the spectrum's last channel";
inline constexpr std::string_view kEstimatedFromPeaks = "estimated from %1 peaks";
inline constexpr std::string_view kAssumedNoIsolatedPeak = "assumed: no isolated peak to measure";
inline constexpr std::string_view kFileBeamKvNoTube = "file (#BEAMKV, no tube)";
inline constexpr std::string_view kATube = "a tube";
inline constexpr std::string_view kNoBeamKv = "no beam kV in the file";

// Every identifier above, for the windows' table of translations.
inline constexpr std::array kAll = {kTyped,
                                    kFile,
                                    kAssumedLastChannel,
                                    kEstimatedFromPeaks,
                                    kAssumedNoIsolatedPeak,
                                    kFileBeamKvNoTube,
                                    kATube,
                                    kNoBeamKv};

// message with its "%1" replaced by number.
inline std::string fillMessage(std::string_view message, std::string_view number) {
  std::string out(message);
  if (const std::size_t at = out.find("%1"); at != std::string::npos)
    out.replace(at, 2, number);
  return out;
}

} // namespace brindavel::message
