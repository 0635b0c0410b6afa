// What `brindavel-lines overlaps` and `brindavel-lines spectrum` share: the
// element symbols, the detector and the excitation energy on the command line.
#pragma once

#include "lines_cli.h"

#include "core/physics/detector.h"
#include "core/physics/excitation.h"
#include "core/physics/line_catalog.h"
#include "core/physics/set_catalog.h"
#include "core/physics/xray_tube_ebel1999.h"

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace brindavel::cli {

struct SetOptions {
  std::vector<int> elements; // Z, in the order given
  Detector detector;
  double excitationKeV = 20.0;
  ExcitationSource source = ExcitationSource::Photon;
  std::optional<double> takeoffDeg; // default: 35° for electrons, 45° for photons
  std::optional<double> incidenceDeg;
  bool thick = false;
  // One per element (--weights W…); 1 each when not given.
  std::vector<double> weights;
  bool weightsGiven = false;
  bool fwhmGiven = false; // else the material's defaultFwhmMnEv
  // --excitation and --kv both set excitationKeV: one of them at most.
  bool excitationGiven = false;
  bool kvGiven = false;
  std::optional<Coat> coat; // --coat MAT:NM
  // --source tube (--anode, --kv, --tube-window, --filter): photons from an
  // X-ray tube's spectrum (core/physics/xray_tube_ebel1999).
  std::optional<XrayTube> tube;
};

// The conditions of a set's answer for the JSON's source: E0, excitation,
// take-off angle, sample, detector and its FWHM at Mn Kα and whether typed
// or the detector's default, and the weights.
JsonMembers setConditions(const SetOptions &options);

// The set's line model from the options, their weights as mass fractions.
LineModel lineModel(const SetOptions &options);

// Some line of the set is excited (its edge below E0) under the model.
bool anyLineExcited(std::span<const SetElement> set);

// After every argument: the set is not empty, E0 and the angles are allowed
// and the weights fit the set (filled with 1 when not given).
std::optional<std::string> checkSetOptions(SetOptions &options);

// A command's own option at args[at] (its value after it): advances at past
// it and returns "", a message when it is wrong, nullopt when it is not one.
using OwnOption = std::function<std::optional<std::string>(std::size_t &at)>;
// Every argument: the command's own options first, then --fwhm, --detector,
// --excitation, --weights, --source, --takeoff, --incidence, --thick and
// symbols; then checkSetOptions. Returns the message of the
// first that is wrong.
std::optional<std::string> readSetArguments(std::span<char *const> args, const OwnOption &own,
                                            SetOptions &options);

// On stderr, when the FWHM asked for is below the material's Fano limit,
// what is taken instead (the command goes on).
void noteImpossibleFwhm(std::string_view command, const Detector &detector);

// One of the detector's and the beam's options at args[at] (--fwhm,
// --detector, the layers, --excitation, --source, --takeoff, --incidence,
// --thick) for a command that names no set: advances at past it and returns
// "", a message when it is wrong, nullopt when it is none of them.
std::optional<std::string> readBeamOrDetectorOption(std::span<char *const> args, std::size_t &at,
                                                    SetOptions &options);

// "brindavel-lines: overlaps: " + message on stderr; returns kExitUsage.
int usageError(std::string_view command, std::string_view message);
// "brindavel-lines: spectrum: " + what went wrong on stderr; returns kExitDataUnreadable.
int dataError(std::string_view command, CatalogError error);

} // namespace brindavel::cli
