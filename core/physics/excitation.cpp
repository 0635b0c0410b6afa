#include "core/physics/excitation.h"

namespace brindavel {

std::optional<ExcitationSource> parseExcitationSource(std::string_view text) {
  if (text == "photon")
    return ExcitationSource::Photon;
  if (text == "electron")
    return ExcitationSource::Electron;
  return std::nullopt;
}

std::string_view excitationSourceName(ExcitationSource source) {
  return source == ExcitationSource::Electron ? "electron" : "photon";
}

std::optional<std::string_view> checkAngle(double degrees, std::string_view message) {
  // The take-off angle's bound serves both angles.
  if (!kTakeoffBound.admits(degrees))
    return message;
  return std::nullopt;
}

} // namespace brindavel
