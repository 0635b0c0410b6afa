// What excites the sample: a photon beam (XRF) or an electron beam (SEM,
// EPMA), its energy and the geometry toward the detector.
#pragma once

#include "core/spectrum/stated_bounds.h"

#include <optional>
#include <string_view>

namespace brindavel {

enum class ExcitationSource : unsigned char { Photon, Electron };

// "photon", "electron"; nullopt for anything else.
std::optional<ExcitationSource> parseExcitationSource(std::string_view text);
std::string_view excitationSourceName(ExcitationSource source);

// An SEM's usual take-off angle and an XRF's 45°/45° geometry.
inline constexpr double kDefaultElectronTakeoffDeg = 35.0;
inline constexpr double kDefaultPhotonAngleDeg = 45.0;

struct Excitation {
  ExcitationSource source = ExcitationSource::Photon;
  double energyKeV = 20.0;
  // Between the sample's surface and the detector's axis; for photons also
  // the beam's angle to the surface. The electron beam is normal to it.
  double takeoffDeg = kDefaultPhotonAngleDeg;
  double incidenceDeg = kDefaultPhotonAngleDeg;
  // Photons: a bulk sample that absorbs the beam and the lines on their way
  // out, instead of a thin one. Electrons always meet a bulk sample.
  bool thick = false;
  bool operator==(const Excitation &) const = default;
};

inline constexpr std::string_view kTakeoffMessage = kTakeoffBound.message;
inline constexpr std::string_view kIncidenceMessage =
    "the incidence angle must be above 0 and at most 90 degrees";
inline constexpr std::string_view kBelowEveryEdgeMessage =
    "the beam energy lies below every edge of the set: no line is excited";

std::optional<std::string_view> checkAngle(double degrees, std::string_view message);

} // namespace brindavel
