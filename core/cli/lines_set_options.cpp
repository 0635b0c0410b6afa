#include "lines_set_options.h"

#include "core/physics/detector_efficiency.h"
#include "core/physics/element_set.h"
#include "core/spectrum/emsa_layer_keys.h"
#include "core/spectrum/spectrum_text.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>

namespace brindavel::cli {

namespace {

// Thicker than any detector crystal (HPGe reach 20 mm).
constexpr double kMaxCrystalMm = 20.0;

// --source tube, --anode, --kv, --tube-window or --filter at args[at], as
// OwnOption; value() takes the option's value.
template <typename Value>
std::optional<std::string> readTubeOption(std::string_view argument, const Value &value,
                                          SetOptions &options) {
  const auto tube = [&]() -> XrayTube & {
    if (!options.tube)
      options.tube = XrayTube{};
    return *options.tube;
  };
  if (argument == "--anode") {
    const auto text = value();
    const auto z = text ? parseTubeAnode(*text) : std::nullopt;
    if (!z)
      return "--anode needs Cr, Cu, Mo, Rh, Ag or W";
    tube().anodeZ = *z;
  } else if (argument == "--kv") {
    const auto text = value();
    const auto kv = text ? parseTypedNumber(*text) : std::nullopt;
    if (!kv || !(*kv >= kTubeMinKv && *kv <= kTubeMaxKv))
      return "--kv needs the tube's voltage from 1 to 100 kV";
    if (options.excitationGiven)
      return "--kv and --excitation both give the beam's energy: give one";
    options.excitationKeV = *kv;
    options.kvGiven = true;
    tube();
  } else if (argument == "--tube-window") {
    const auto text = value();
    const auto um = text ? parseTubeWindow(*text) : std::nullopt;
    if (!um)
      return "--tube-window needs be and µm of Be from 0 to 5000 (be125)";
    tube().windowBeUm = *um;
  } else if (argument == "--optic-kev") {
    const auto text = value();
    const auto kev = text ? parseTypedNumber(*text) : std::nullopt;
    if (!kev || !(*kev >= kMinOpticCutoffKeV && *kev <= kMaxOpticCutoffKeV))
      return "--optic-kev needs the lens's cut-off energy from 1 to 150 keV";
    tube().opticCutoffKeV = *kev;
  } else if (argument == "--filter") {
    const auto text = value();
    if (!text)
      return "--filter needs MATERIAL:MICRONS (Al:100)";
    auto filter = parseTubeFilter(*text);
    if (!filter)
      return "--filter: " + filter.error();
    tube().filters.push_back(std::move(*filter));
  } else {
    return std::nullopt;
  }
  return std::string();
}

// One of --fwhm, --detector, --window, --window-table, --crystal,
// --crystal-mm, --excitation or a symbol at args[at], as OwnOption.
std::optional<std::string> readSetArgument(std::span<char *const> args, std::size_t &at,
                                           SetOptions &options, bool symbols = true) {
  const std::string_view argument = args[at];
  const auto value = [&]() -> std::optional<std::string_view> {
    if (at + 1 >= args.size())
      return std::nullopt;
    return std::string_view(args[++at]);
  };
  if (argument == "--fwhm") {
    const auto text = value();
    if (!text)
      return "--fwhm needs a value in eV";
    const auto fwhm = parseTypedNumber(*text);
    if (!fwhm)
      return "--fwhm: \"" + std::string(*text) + "\" is not a number";
    if (const auto refused = checkFwhm(*fwhm))
      return "--fwhm: " + std::string(*refused);
    options.detector.fwhmMnEv = *fwhm;
    options.fwhmGiven = true;
  } else if (argument == "--detector") {
    const auto text = value();
    const auto material = text ? parseDetectorMaterial(*text) : std::nullopt;
    if (!material)
      return "--detector needs si, ge or cdte";
    options.detector.material = *material;
  } else if (argument == "--window") {
    const auto text = value();
    const auto preset = text ? parseWindowPreset(*text) : std::nullopt;
    if (!preset)
      return "--window needs none, be8, be12, be25, polymer or si3n4";
    auto window = makeWindow(*preset);
    if (!window)
      return "--window: " + window.error();
    options.detector.layers.window = std::move(*window);
  } else if (argument == "--window-table") {
    const auto path = value();
    if (!path)
      return "--window-table needs a file of energy (keV) and transmission";
    // Bounded and regular files only: a folder threw from ifstream, and
    // /dev/zero was read for ever.
    const auto text = readSpectrumBytes(std::string(*path));
    if (!text)
      return "--window-table: " + text.error();
    auto points = parseTransmissionTable(*text);
    if (!points)
      return "--window-table: " + std::string(*path) + ": " + points.error();
    auto window = makeTableWindow(std::move(*points));
    if (!window)
      return "--window-table: " + std::string(*path) + ": " + window.error();
    options.detector.layers.window = std::move(*window);
  } else if (argument == "--crystal") {
    const auto text = value();
    const std::optional<CrystalPreset> preset =
        !text             ? std::nullopt
        : *text == "sdd"  ? std::optional(CrystalPreset::Sdd)
        : *text == "sili" ? std::optional(CrystalPreset::SiLi)
        : *text == "cdte" ? std::optional(CrystalPreset::CdTe)
                          : std::nullopt;
    if (!preset)
      return "--crystal needs sdd, sili or cdte";
    applyCrystalPreset(options.detector, *preset);
  } else if (argument == "--dead-layer") {
    const auto text = value();
    const auto um = text ? parseTypedNumber(*text) : std::nullopt;
    const double most = findEmsaLayerKey("TDEADLYR")->maxUm;
    if (!um || !(*um >= 0) || *um > most)
      return "--dead-layer needs a thickness from 0 to " + numberText(most) + " µm";
    if (const auto failed = setDeadLayer(options.detector, *um))
      return "--dead-layer: " + *failed;
  } else if (argument == "--incomplete") {
    const auto text = value();
    const auto um = text ? parseTypedNumber(*text) : std::nullopt;
    if (!um || !(*um >= 0) || *um > kMaxIncompleteLayerUm)
      return "--incomplete needs a depth from 0 to " + numberText(kMaxIncompleteLayerUm) + " µm";
    options.detector.tails.incompleteLayerUm = *um;
  } else if (argument == "--shelf" || argument == "--tail") {
    // --shelf SHARE, --tail SHARE:SLOPE_EV: the Hypermet shares of each line.
    const auto text = value();
    const std::string_view t = text ? *text : std::string_view();
    const std::size_t colon = t.find(':');
    const bool tail = argument == "--tail";
    const auto share = parseTypedNumber(tail ? t.substr(0, colon) : t);
    const auto slope = tail && colon != std::string_view::npos
                           ? parseTypedNumber(t.substr(colon + 1))
                           : std::optional<double>(0.0);
    LineTails &tails = options.detector.tails;
    const double other = tail ? tails.shelfShare : tails.tailShare;
    if (!share || !slope || !(*share >= 0.0) || !(*share + other < 1.0) ||
        (tail && *share > 0.0 && !(*slope > 0.0 && *slope <= kMaxFwhmEv)))
      return tail ? std::string("--tail needs SHARE:SLOPE_EV, a share from 0 below 1 with the "
                                "shelf's and a slope above 0 eV, such as 0.03:30")
                  : std::string("--shelf needs a share from 0 below 1 with the tail's");
    (tail ? tails.tailShare : tails.shelfShare) = *share;
    if (tail)
      tails.tailSlopeEv = *slope;
  } else if (argument == "--crystal-mm") {
    const auto text = value();
    const auto mm = text ? parseTypedNumber(*text) : std::nullopt;
    if (!mm || !(*mm > 0) || *mm > kMaxCrystalMm)
      return "--crystal-mm needs a thickness above 0 and at most 20 mm";
    options.detector.layers.crystalMm = *mm;
  } else if (argument == "--excitation") {
    const auto text = value();
    if (!text)
      return "--excitation needs a value in keV";
    const auto excitation = parseTypedNumber(*text);
    if (!excitation)
      return "--excitation: \"" + std::string(*text) + "\" is not a number";
    if (options.kvGiven)
      return "--excitation and --kv both give the beam's energy: give one";
    options.excitationKeV = *excitation;
    options.excitationGiven = true;
  } else if (argument == "--weights") {
    options.weightsGiven = true;
    while (at + 1 < args.size() && !std::string_view(args[at + 1]).starts_with("--")) {
      const auto weight = parseTypedNumber(args[at + 1]);
      if (!weight)
        return "--weights: \"" + std::string(args[at + 1]) + "\" is not a number";
      options.weights.push_back(*weight);
      ++at;
    }
  } else if (auto tubeOption = readTubeOption(argument, value, options)) {
    if (!tubeOption->empty())
      return tubeOption;
  } else if (argument == "--source" && at + 1 < args.size() &&
             std::string_view(args[at + 1]) == "tube") {
    ++at;
    options.source = ExcitationSource::Photon;
    if (!options.tube)
      options.tube = XrayTube{};
  } else if (argument == "--source") {
    const auto text = value();
    const auto source = text ? parseExcitationSource(*text) : std::nullopt;
    if (!source)
      return "--source needs photon, electron or tube";
    options.source = *source;
  } else if (argument == "--takeoff" || argument == "--incidence") {
    const auto text = value();
    const auto degrees = text ? parseTypedNumber(*text) : std::nullopt;
    if (!degrees)
      return std::string(argument) + " needs an angle in degrees";
    (argument == "--takeoff" ? options.takeoffDeg : options.incidenceDeg) = *degrees;
  } else if (argument == "--thick") {
    options.thick = true;
  } else if (argument == "--coat") {
    const auto text = value();
    if (!text)
      return "--coat needs MATERIAL:NM (C, Au, Au-Pd or Cr), such as C:10";
    auto coat = parseCoat(*text);
    if (!coat)
      return "--coat: " + coat.error();
    options.coat = std::move(*coat);
  } else if (argument.starts_with("--") || !symbols) {
    return std::nullopt;
  } else {
    const ParsedSymbols parsed = parseElementSet(canonicalSymbols(argument));
    if (!parsed.problem.empty())
      return parsed.problem;
    for (int z : parsed.z) {
      if (std::ranges::find(options.elements, z) != options.elements.end())
        return "given twice: " + std::string(elementSymbol(z));
      options.elements.push_back(z);
    }
  }
  ++at;
  return std::string();
}

} // namespace

std::optional<std::string> checkSetOptions(SetOptions &options) {
  if (options.elements.empty())
    return std::string(kEmptySetMessage);
  if (!options.weightsGiven)
    options.weights.assign(options.elements.size(), 1.0);
  if (!options.fwhmGiven)
    options.detector.fwhmMnEv = defaultFwhmMnEv(options.detector.material);
  if (const auto problem = checkWeights(options.weights, options.elements.size()))
    return "--weights: " + std::string(*problem);
  if (const auto refused = checkExcitation(options.excitationKeV))
    return "--excitation: " + std::string(*refused);
  if (options.takeoffDeg)
    if (const auto refused = checkAngle(*options.takeoffDeg, kTakeoffMessage))
      return "--takeoff: " + std::string(*refused);
  if (options.incidenceDeg)
    if (const auto refused = checkAngle(*options.incidenceDeg, kIncidenceMessage))
      return "--incidence: " + std::string(*refused);
  if (options.source == ExcitationSource::Electron &&
      std::ranges::none_of(options.weights, [](double w) { return w > 0.0; }))
    return std::string("--weights: electrons need a sample: at least one weight above 0");
  if (options.source == ExcitationSource::Electron && options.thick)
    return std::string("--thick is for photons: an electron beam always meets a bulk sample");
  if (options.source == ExcitationSource::Electron && options.incidenceDeg)
    return std::string("--incidence is for photons: the electron beam is normal to the sample");
  if (options.tube) {
    if (options.source == ExcitationSource::Electron)
      return std::string("--source electron takes no tube options");
    XrayTube tube = *options.tube;
    tube.kV = options.excitationKeV;
    if (const auto refused = checkTube(tube))
      return "--source tube: " + *refused;
  }
  return std::nullopt;
}

JsonMembers setConditions(const SetOptions &options) {
  const LineModel model = lineModel(options);
  const Excitation &x = model.excitation;
  const auto number = [](double v) { return jsonNumberOrNull(numberText(v, 8)); };
  std::string weights = "{";
  for (std::size_t i = 0; i < options.elements.size(); ++i)
    weights += (i > 0 ? ", " : "") + jsonString(elementSymbol(options.elements[i])) + ": " +
               number(i < options.weights.size() ? options.weights[i] : 1.0);
  JsonMembers members{
      {"e0_keV", number(options.excitationKeV)},
      {"excitation",
       jsonString(options.tube ? std::string_view("tube") : excitationSourceName(options.source))},
      {"takeoff_deg", number(x.takeoffDeg)},
      {"sample",
       jsonString(x.thick || options.source == ExcitationSource::Electron ? "bulk" : "thin")},
      {"detector", jsonString(materialConstants(options.detector.material).name)},
      {"fwhm_mn_ka_eV", number(options.detector.fwhmMnEv)},
      {"fwhm_from", jsonString(options.fwhmGiven ? "typed" : "the detector's default")},
      {"weights", weights + "}"}};
  if (options.tube) {
    // The tube as the model takes it: the voltage is E0.
    const XrayTube &tube = *options.tube;
    std::string filters = "[";
    for (std::size_t i = 0; i < tube.filters.size(); ++i)
      filters += (i > 0 ? ", " : "") + std::string("{\"material\": ") +
                 jsonString(tube.filters[i].material.name) +
                 ", \"um\": " + number(tube.filters[i].thicknessUm) + "}";
    members.push_back(
        {"tube", "{\"anode\": " + jsonString(elementSymbol(tube.anodeZ)) +
                     ", \"window_be_um\": " + number(tube.windowBeUm) +
                     ", \"filters\": " + filters + "], \"optic_cutoff_keV\": " +
                     (tube.opticCutoffKeV > 0.0 ? number(tube.opticCutoffKeV) : "null") + "}"});
  }
  return members;
}

LineModel lineModel(const SetOptions &options) {
  LineModel model;
  Excitation &x = model.excitation;
  x.source = options.source;
  x.energyKeV = options.excitationKeV;
  const bool electron = options.source == ExcitationSource::Electron;
  x.takeoffDeg =
      options.takeoffDeg.value_or(electron ? kDefaultElectronTakeoffDeg : kDefaultPhotonAngleDeg);
  x.incidenceDeg = options.incidenceDeg.value_or(kDefaultPhotonAngleDeg);
  x.thick = options.thick;
  model.weights = options.weights;
  model.coat = options.coat;
  model.tube = options.tube;
  return model;
}

bool anyLineExcited(std::span<const SetElement> set) {
  for (const SetElement &element : set)
    for (const SetLine &line : element.lines)
      if (line.crossSection > 0.0)
        return true;
  return false;
}

std::optional<std::string> readSetArguments(std::span<char *const> args, const OwnOption &own,
                                            SetOptions &options) {
  for (std::size_t at = 0; at < args.size();) {
    const std::string_view argument = args[at];
    auto taken = own(at);
    if (!taken)
      taken = readSetArgument(args, at, options);
    if (!taken)
      return "unknown option " + std::string(argument);
    if (!taken->empty())
      return taken;
  }
  return checkSetOptions(options);
}

void noteImpossibleFwhm(std::string_view command, const Detector &detector) {
  if (const std::string note = impossibleFwhmNote(detector); !note.empty())
    fail(0, std::string(command) + ": " + note);
}

std::optional<std::string> readBeamOrDetectorOption(std::span<char *const> args, std::size_t &at,
                                                    SetOptions &options) {
  const std::string_view argument = args[at];
  if (argument == "--weights")
    return std::nullopt;
  return readSetArgument(args, at, options, false);
}

int usageError(std::string_view command, std::string_view message) {
  return fail(kExitUsage, std::string(command) + ": " + std::string(message));
}

int dataError(std::string_view command, CatalogError error) {
  return fail(kExitDataUnreadable, std::string(command) + ": " + describeWithReason(error));
}

} // namespace brindavel::cli
