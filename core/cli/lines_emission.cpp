// brindavel-lines spectrum SYM…: the simulated spectrum of a set of elements,
// channel by channel.
#include "lines_set_options.h"

#include "core/output/set_tables.h"
#include "core/physics/emission.h"
#include "core/physics/set_catalog.h"

namespace brindavel::cli {

namespace {

constexpr std::string_view kCommand = "spectrum";

} // namespace

int runSpectrum(const Context &context, std::span<char *const> args) {
  SetOptions options;
  SpectrumQuery query;
  bool escapes = false, continuum = false, scatter = false;
  const auto own = [&](std::size_t &at) -> std::optional<std::string> {
    const std::string_view argument = args[at];
    if (argument == "--escapes" || argument == "--sums" || argument == "--continuum" ||
        argument == "--scatter") {
      (argument == "--escapes"     ? escapes
       : argument == "--sums"      ? query.sums
       : argument == "--continuum" ? continuum
                                   : scatter) = true;
      ++at;
      return std::string();
    }
    if (argument == "--from" || argument == "--to" || argument == "--step") {
      const auto value = at + 1 < args.size() ? parseTypedNumber(args[at + 1]) : std::nullopt;
      if (!value)
        return std::string(argument) + " needs a number in keV";
      (argument == "--from" ? query.fromKeV
       : argument == "--to" ? query.toKeV
                            : query.stepKeV) = *value;
      at += 2;
      return std::string();
    }
    return std::nullopt;
  };
  if (const auto problem = readSetArguments(args, own, options))
    return usageError(kCommand, *problem);
  if (const auto problem = checkRange(query.fromKeV, query.toKeV, query.stepKeV))
    return usageError(kCommand, *problem);
  const std::size_t columns =
      options.elements.size() + std::size_t(escapes) + query.sums + continuum + scatter;
  if (const auto problem = checkSpectrumSize(query.fromKeV, query.toKeV, query.stepKeV, columns))
    return usageError(kCommand, *problem);

  noteImpossibleFwhm(kCommand, options.detector);
  if (continuum && options.source != ExcitationSource::Electron && !options.tube)
    return usageError(kCommand, "--continuum needs --source electron or tube");
  if (scatter && options.source != ExcitationSource::Photon)
    return usageError(kCommand, "--scatter is for photon excitation");

  const LineModel model = lineModel(options);
  const auto set = catalogSet(options.elements, model, options.detector);
  auto rules = escapes ? escapeRules(options.detector.material)
                       : expected<std::vector<EscapeRule>, CatalogError>(std::vector<EscapeRule>{});
  if (!set || !rules)
    return dataError(kCommand, !set ? set.error() : rules.error());
  if (!anyLineExcited(*set))
    return usageError(kCommand, "--excitation: " + std::string(kBelowEveryEdgeMessage));
  if (continuum)
    query.continuum = continuumModel(options.elements, model, options.detector);
  if (scatter)
    query.scatter = scatterModel(options.elements, model, options.detector);
  query.fwhmEv = fwhmModel(options.detector);
  query.excitationKeV = options.excitationKeV;
  query.weights = options.weights;
  query.escapes = std::move(*rules);
  const Spectrum spectrum = computeSpectrum(*set, query);
  TableWriter table = openTable(context, spectrumColumns(spectrum));
  writeSpectrumRows(spectrum, table);
  return finishTable(table);
}

} // namespace brindavel::cli
