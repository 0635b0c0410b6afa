// brindavel-lines spectrum SYM…: the simulated spectrum of a set of elements,
// channel by channel.
#include "lines_set_options.h"
#include "lines_spectrum_output.h"

#include "core/analysis/model_overlay.h"
#include "core/output/set_tables.h"
#include "core/physics/simulated_spectrum.h"
#include "core/spectrum/spectrum_file.h"
#include "core/spectrum/spectrum_text.h"

namespace brindavel::cli {

namespace {

constexpr std::string_view kCommand = "spectrum";
// No pulse processor counts faster than about 10⁷ pulses a second; beyond
// it 2Rτ reaches 1 and the pairs model has lost its meaning.
constexpr double kMaxCountRatePerS = 1e7;

// --like FILE: the conditions a measured spectrum states (E0, take-off,
// layer keys, FWHM, channels), as the model overlay takes them, so that
// the other options change them. Says on stderr what came from where;
// returns the exit code when the file cannot serve.
std::optional<int> applyLike(std::string_view path, SetOptions &options,
                             SimulationOptions &simulation) {
  ChannelGrid &grid = simulation.grid;
  const auto spectrum = readSpectrumFile(std::string(path));
  if (!spectrum)
    return fail(kExitDataUnreadable, std::string(kCommand) + ": --like: " + spectrum.error());
  const auto c = modelConditions(*spectrum, ModelOverlayQuery{});
  if (!c)
    return fail(kExitDataUnreadable,
                std::string(kCommand) + ": --like: " + spectrum->fileName + ": " + c.error());
  options.source = c->excitation.source;
  options.excitationKeV = c->excitation.energyKeV;
  options.takeoffDeg = c->excitation.takeoffDeg;
  options.detector = c->detector;
  options.fwhmGiven = true;
  // Its own channels, from the first above 0 keV, as the overlay draws them.
  const std::size_t n = spectrum->channelCount();
  std::size_t first = 0;
  while (first < n && spectrum->energyKeV(first) <= 0.0)
    ++first;
  if (first + 2 > n)
    return fail(kExitDataUnreadable, std::string(kCommand) + ": --like: " + spectrum->fileName +
                                         ": no channel above 0 keV");
  grid = {spectrum->energyKeV(first), spectrum->energyKeV(n - 1), spectrum->gainKeV};
  // A measured SDD spectrum always holds the crystal's escapes and the
  // pulses' sums, as the model overlay draws them: on unless --no-… is typed.
  simulation.escapes = simulation.sums = true;
  simulation.pileUp = c->pileUp;
  fail(0, std::string(kCommand) + ": --like " + spectrum->fileName + ": " +
              std::string(excitationSourceName(options.source)) + " E0 " +
              numberText(options.excitationKeV) + " keV, take-off " +
              numberText(*options.takeoffDeg) + "°, FWHM " + numberText(options.detector.fwhmMnEv) +
              " eV (" + c->fwhmSource + "), layers " + c->layersSource);
  return std::nullopt;
}

} // namespace

int runSpectrum(const Context &context, std::span<char *const> args) {
  SetOptions options;
  SimulationOptions simulation;
  ChannelGrid &grid = simulation.grid;
  SpectrumOutput output;
  // --like first, wherever it stands: what is typed besides it wins.
  for (std::size_t at = 0; at + 1 < args.size(); ++at)
    if (std::string_view(args[at]) == "--like")
      if (const auto exitCode = applyLike(args[at + 1], options, simulation))
        return *exitCode;
  const auto own = [&](std::size_t &at) -> std::optional<std::string> {
    if (auto taken = readSpectrumOutputOption(args, at, output))
      return taken;
    const std::string_view argument = args[at];
    if (argument == "--like") {
      if (at + 1 >= args.size())
        return std::string("--like needs a measured spectrum's file");
      at += 2;
      return std::string();
    }
    if (argument == "--escapes" || argument == "--sums" || argument == "--continuum" ||
        argument == "--scatter") {
      (argument == "--escapes"     ? simulation.escapes
       : argument == "--sums"      ? simulation.sums
       : argument == "--continuum" ? simulation.continuum
                                   : simulation.scatter) = true;
      ++at;
      return std::string();
    }
    if (argument == "--no-escapes" || argument == "--no-sums") {
      (argument == "--no-escapes" ? simulation.escapes : simulation.sums) = false;
      ++at;
      return std::string();
    }
    if (argument == "--count-rate") {
      const auto value = at + 1 < args.size() ? parseTypedNumber(args[at + 1]) : std::nullopt;
      if (!value || !(*value > 0.0) || *value > kMaxCountRatePerS)
        return std::string("--count-rate needs counts per second above 0, at most ") +
               numberText(kMaxCountRatePerS);
      simulation.pileUp = PileUpRate{*value, kSddPileUpInspection};
      at += 2;
      return std::string();
    }
    if (argument == "--from" || argument == "--to" || argument == "--step") {
      const auto value = at + 1 < args.size() ? parseTypedNumber(args[at + 1]) : std::nullopt;
      if (!value)
        return std::string(argument) + " needs a number in keV";
      (argument == "--from" ? grid.fromKeV
       : argument == "--to" ? grid.toKeV
                            : grid.stepKeV) = *value;
      at += 2;
      return std::string();
    }
    return std::nullopt;
  };
  if (const auto problem = readSetArguments(args, own, options))
    return usageError(kCommand, *problem);
  if (const auto problem = checkRange(grid.fromKeV, grid.toKeV, grid.stepKeV))
    return usageError(kCommand, *problem);
  const SimulationRequest request{options.elements, lineModel(options), options.detector,
                                  simulation};
  if (const auto problem =
          checkSpectrumSize(grid.fromKeV, grid.toKeV, grid.stepKeV, simulatedColumns(request)))
    return usageError(kCommand, *problem);

  noteImpossibleFwhm(kCommand, options.detector);
  if (simulation.continuum && options.source != ExcitationSource::Electron && !options.tube)
    return usageError(kCommand, "--continuum needs --source electron or tube");
  if (simulation.scatter && options.source != ExcitationSource::Photon)
    return usageError(kCommand, "--scatter is for photon excitation");
  const auto lines = simulateLines(request);
  if (!lines)
    return dataError(kCommand, lines.error());
  if (!anyLineExcited(lines->set))
    return usageError(kCommand, "--excitation: " + std::string(kBelowEveryEdgeMessage));
  SpectrumPieces pieces(*lines, LineShape::ofDetector(options.detector), grid);
  return writeModelledSpectrum(context, pieces, options, output);
}

} // namespace brindavel::cli
