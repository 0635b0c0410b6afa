// brindavel-lines spectrum SYM…: the simulated spectrum of a set of elements,
// channel by channel.
#include "lines_set_options.h"
#include "lines_spectrum_output.h"

#include "core/output/set_tables.h"
#include "core/physics/simulated_spectrum.h"

namespace brindavel::cli {

namespace {

constexpr std::string_view kCommand = "spectrum";

} // namespace

int runSpectrum(const Context &context, std::span<char *const> args) {
  SetOptions options;
  SimulationOptions simulation;
  ChannelGrid &grid = simulation.grid;
  SpectrumOutput output;
  const auto own = [&](std::size_t &at) -> std::optional<std::string> {
    if (auto taken = readSpectrumOutputOption(args, at, output))
      return taken;
    const std::string_view argument = args[at];
    if (argument == "--escapes" || argument == "--sums" || argument == "--continuum" ||
        argument == "--scatter") {
      (argument == "--escapes"     ? simulation.escapes
       : argument == "--sums"      ? simulation.sums
       : argument == "--continuum" ? simulation.continuum
                                   : simulation.scatter) = true;
      ++at;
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
  const SimulatedSpectrum spectrum =
      drawSpectrum(*lines, LineShape::ofDetector(options.detector), grid);
  return writeModelledSpectrum(context, spectrum, options, output);
}

} // namespace brindavel::cli
