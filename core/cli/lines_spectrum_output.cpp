#include "lines_spectrum_output.h"

#include "core/output/set_tables.h"
#include "core/spectrum/spectrum_text.h"

#include <charconv>
#include <chrono>
#include <cstdlib>

#ifndef BRINDAVEL_VERSION
#define BRINDAVEL_VERSION "unknown"
#endif

namespace brindavel::cli {

namespace {

constexpr std::string_view kCommand = "spectrum";
// An SDD of 30 mm² at 55 mm from the sample: 30 / 55² sr.
constexpr double kDefaultSolidAngleSr = 0.01;
constexpr double kDefaultLiveTimeS = 100.0;
constexpr double kDefaultCurrentNa = 1.0;
constexpr double kMaxLiveTimeS = 1e7;
constexpr double kMaxCurrentNa = 1e6;
constexpr double kMaxSolidAngleSr = 2.0 * 3.14159265358979323846; // a half-space

IntensityUnit unitOf(const SetOptions &options, const SpectrumOutput &output) {
  return intensityUnit(options.source, options.thick, output.counts(), options.tube.has_value());
}

ElectronDose doseOf(const SpectrumOutput &output) {
  return {output.liveTimeS.value_or(kDefaultLiveTimeS),
          output.currentNa.value_or(kDefaultCurrentNa),
          output.solidAngleSr.value_or(kDefaultSolidAngleSr)};
}

std::string numberOf(double value) { return numberText(value, 8); }

// The file's date: SOURCE_DATE_EPOCH where set (a reproducible build's
// files), else now.
std::int64_t fileTime() {
  if (const char *epoch = std::getenv("SOURCE_DATE_EPOCH")) {
    std::int64_t seconds = 0;
    const std::string_view text(epoch);
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    if (ec == std::errc() && end == text.data() + text.size())
      return seconds;
  }
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Channels drawn and written at a time: the table's memory stays a few MiB
// whatever the grid.
constexpr std::size_t kPieceChannels = 16384;

// The file is written whole, so drawn whole.
int writeEmsa(SpectrumPieces &pieces, const SetOptions &options, const SpectrumOutput &output) {
  pieces.next(pieces.channels());
  const SimulatedSpectrum &spectrum = pieces.spectrum();
  const SimulationRequest request{options.elements, lineModel(options), options.detector, {}};
  return writeTable(emsaText(modelledSpectrumDocument(
      spectrum, request, doseOf(output), output.noiseSeed, fileTime(),
      "brindavel-lines " BRINDAVEL_VERSION " (a model, not a measurement)")));
}

} // namespace

std::optional<std::string> readSpectrumOutputOption(std::span<char *const> args, std::size_t &at,
                                                    SpectrumOutput &output) {
  const std::string_view argument = args[at];
  if (argument == "--noise") {
    std::uint64_t seed = 0;
    const std::string_view text = at + 1 < args.size() ? std::string_view(args[at + 1]) : "";
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seed);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
      return std::string("--noise needs a seed, a whole number from 0");
    output.noiseSeed = seed;
    at += 2;
    return std::string();
  }
  struct Limits {
    std::string_view name;
    std::optional<double> SpectrumOutput::*field;
    double max;
    std::string_view unit;
  };
  constexpr Limits kLimits[] = {
      {"--live-time", &SpectrumOutput::liveTimeS, kMaxLiveTimeS, "s"},
      {"--current", &SpectrumOutput::currentNa, kMaxCurrentNa, "nA"},
      {"--solid-angle", &SpectrumOutput::solidAngleSr, kMaxSolidAngleSr, "sr"},
  };
  for (const Limits &l : kLimits) {
    if (argument != l.name)
      continue;
    const auto value = at + 1 < args.size() ? parseTypedNumber(args[at + 1]) : std::nullopt;
    if (!value || !(*value > 0.0) || *value > l.max)
      return std::string(l.name) + " needs a number above 0 and at most " + numberText(l.max, 6) +
             " (" + std::string(l.unit) + ")";
    output.*l.field = *value;
    at += 2;
    return std::string();
  }
  return std::nullopt;
}

int writeModelledSpectrum(const Context &context, SpectrumPieces &pieces, const SetOptions &options,
                          const SpectrumOutput &output) {
  if ((context.emsa || output.counts()) && options.source != ExcitationSource::Electron)
    return usageError(kCommand, "counts and --format emsa need --source electron: a photon "
                                "beam's flux and the sample's mass are not modelled");
  if (context.emsa)
    return writeEmsa(pieces, options, output);
  const IntensityUnit unit = unitOf(options, output);
  JsonMembers source = setConditions(options);
  source.emplace_back("intensity_unit", jsonString(unit.text));
  if (output.counts()) {
    const ElectronDose dose = doseOf(output);
    source.emplace_back("live_time_s", jsonNumberOrNull(numberOf(dose.liveTimeS)));
    source.emplace_back("current_nA", jsonNumberOrNull(numberOf(dose.currentNa)));
    source.emplace_back("solid_angle_sr", jsonNumberOrNull(numberOf(dose.solidAngleSr)));
    source.emplace_back("noise_seed",
                        output.noiseSeed ? std::to_string(*output.noiseSeed) : "null");
  }
  const SimulatedSpectrum &spectrum = pieces.spectrum();
  TableWriter table = openTable(context, spectrumColumns(spectrum, unit.suffix), source);
  // The counts of the total, each column's share of it as expected counts.
  std::optional<DoseCounts> total, columns;
  SimulatedSpectrum inCounts;
  if (output.counts()) {
    const ElectronDose dose = doseOf(output);
    total.emplace(spectrum.stepKeV, dose, output.noiseSeed);
    columns.emplace(spectrum.stepKeV, dose, std::nullopt);
    inCounts.fromKeV = spectrum.fromKeV;
    inCounts.stepKeV = spectrum.stepKeV;
    inCounts.columnNames = spectrum.columnNames;
    inCounts.columns.resize(spectrum.columns.size());
  }
  while (pieces.next(kPieceChannels)) {
    if (!total) {
      if (!writeSpectrumRows(spectrum, table))
        break;
      continue;
    }
    inCounts.firstChannel = spectrum.firstChannel;
    total->count(spectrum.total, inCounts.total);
    for (std::size_t k = 0; k < spectrum.columns.size(); ++k)
      columns->count(spectrum.columns[k], inCounts.columns[k]);
    if (!writeSpectrumRows(inCounts, table))
      break;
  }
  return finishTable(table);
}

} // namespace brindavel::cli
