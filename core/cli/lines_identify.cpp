// brindavel-lines identify FILE: the elements a measured spectrum shows and
// what every significant peak is, as a qualitative identification.
#include "lines_cli.h"
#include "lines_set_options.h"

#include "core/analysis/identification.h"
#include "core/physics/line_names.h"
#include "core/spectrum/spectrum_file.h"
#include "core/spectrum/spectrum_text.h"

#include <algorithm>

namespace brindavel::cli {

namespace {

constexpr std::string_view kCommand = "identify";
constexpr int kSigmaDecimals = 1;

std::string symbolOf(int z) { return z > 0 ? std::string(elementSymbol(z)) : std::string(); }

std::string lineList(const IdentifiedElement &element, std::span<const std::size_t> which) {
  std::string text;
  for (std::size_t k : which)
    text += (text.empty() ? "" : ", ") + element.lines[k].name;
  return text;
}

void appendPeak(TableWriter &table, const IdentifiedPeak &peak) {
  std::string element, line, note;
  const PeakLabel none{};
  const PeakLabel &label = peak.labels.empty() ? none : peak.labels.front();
  switch (label.kind) {
  case Assignment::Line:
    element = symbolOf(label.z);
    line = label.text;
    break;
  case Assignment::Escape:
    element = symbolOf(label.z);
    line = label.text;
    note = "escape";
    break;
  case Assignment::Sum:
    line = label.text;
    note = "sum";
    break;
  case Assignment::Strobe:
    line = "strobe";
    note = "zero-energy strobe";
    break;
  case Assignment::Rayleigh:
    element = symbolOf(label.z);
    line = label.text;
    note = "tube line, scattered (Rayleigh)";
    break;
  case Assignment::Compton:
    element = symbolOf(label.z);
    line = label.text;
    note = "tube line, scattered (Compton)";
    break;
  case Assignment::Unexplained:
    note = "unexplained";
    break;
  }
  for (std::size_t i = 1; i < peak.labels.size(); ++i)
    note += (note.empty() ? "with " : "; with ") + symbolOf(peak.labels[i].z) + ' ' +
            peak.labels[i].text;
  table.row({"peak", element, line, formatEnergyKeV(peak.peak.energyKeV),
             fixedText(peak.peak.sigma, kSigmaDecimals), note, iupacLabel(line)});
}

// What the answer rests on, for the JSON's source: E0, excitation, detector,
// FWHM and tube with where each came from, the energy scale applied and what
// the lines imply of it, and the thresholds.
JsonMembers identifyConditions(const MeasuredSpectrum &spectrum,
                               const SpectrumIdentification &found) {
  const Identification &id = found.result;
  const IdentifyQuery &q = found.query;
  const auto number = [](double value, int decimals) {
    return jsonNumberOrNull(fixedText(value, decimals));
  };
  JsonMembers calibration = {{"offset_keV", jsonNumberOrNull(numberText(spectrum.offsetKeV, 8))},
                             {"gain_keV", jsonNumberOrNull(numberText(spectrum.gainKeV, 8))},
                             {"from", jsonString("file (applied as it is)")},
                             {"checked", id.calibration.done ? "true" : "false"}};
  if (id.calibration.done) {
    calibration.emplace_back("implied_offset_shift_eV", number(id.calibration.offsetShiftEv, 1));
    calibration.emplace_back("implied_gain_change_ppm", number(id.calibration.gainChangePpm, 0));
    calibration.emplace_back("residual_eV_rms", number(id.calibration.rmsFileEv, 1));
    calibration.emplace_back("residual_corrected_eV_rms", number(id.calibration.rmsImpliedEv, 1));
  }
  return {
      {"e0_keV", number(q.excitationKeV, 3)},
      {"e0_from", jsonString(found.excitationSource)},
      {"excitation", jsonString(excitationSourceName(q.source))},
      {"excitation_from", jsonString(found.sourceSource)},
      {"detector", jsonString(materialConstants(q.detector.material).name)},
      {"fwhm_mn_ka_eV", number(id.fwhmMnEv, 1)},
      {"fwhm_from", jsonString(found.fwhmSource)},
      {"tube", q.tubeZ ? jsonString(symbolOf(*q.tubeZ)) : "null"},
      {"tube_from", q.tubeZ ? jsonString(found.tubeSource) : "null"},
      {"calibration", jsonObject(calibration)},
      {"thresholds", jsonObject({{"sigma", number(id.thresholdSigma, 2)},
                                 {"min_element_share_pct", number(100.0 * q.minElementShare, 3)},
                                 {"sums", q.sums ? "true" : "false"}})},
  };
}

} // namespace

int runIdentify(const Context &context, std::span<char *const> args) {
  IdentifySettings settings;
  std::optional<std::string> path;
  for (std::size_t at = 0; at < args.size(); ++at) {
    const std::string_view a = args[at];
    const auto number = [&](std::string_view what) -> std::optional<double> {
      if (at + 1 >= args.size())
        return std::nullopt;
      const auto value = parseTypedNumber(args[++at]);
      (void)what;
      return value;
    };
    if (a == "--sigma") {
      const auto v = number(a);
      if (!v || *v < kMinThresholdSigma || *v > kMaxThresholdSigma)
        return usageError(kCommand, "--sigma needs a number from 1 to 1000");
      settings.thresholdSigma = *v;
    } else if (a == "--fwhm") {
      const auto v = number(a);
      if (!v)
        return usageError(kCommand, "--fwhm needs a value in eV");
      if (const auto refused = checkFwhm(*v))
        return usageError(kCommand, "--fwhm: " + std::string(*refused));
      settings.fwhmMnEv = *v;
    } else if (a == "--excitation") {
      const auto v = number(a);
      if (!v)
        return usageError(kCommand, "--excitation needs a value in keV");
      if (const auto refused = checkExcitation(*v))
        return usageError(kCommand, "--excitation: " + std::string(*refused));
      settings.excitationKeV = *v;
    } else if (a == "--detector") {
      const auto material = at + 1 < args.size() ? parseDetectorMaterial(args[++at]) : std::nullopt;
      if (!material)
        return usageError(kCommand, "--detector needs si, ge or cdte");
      settings.material = *material;
    } else if (a == "--tube") {
      const auto z = at + 1 < args.size() ? atomicNumberAnyCase(args[++at]) : std::nullopt;
      if (!z)
        return usageError(kCommand, "--tube needs an element symbol (Rh, W, Mo…)");
      settings.tubeZ = *z;
    } else if (a == "--min-share") {
      const auto v = number(a);
      if (!v || *v < 0.0 || *v > 100.0)
        return usageError(kCommand, "--min-share needs a per cent from 0 to 100");
      settings.minElementShare = *v / 100.0;
    } else if (a == "--source") {
      const auto source = at + 1 < args.size() ? parseExcitationSource(args[++at]) : std::nullopt;
      if (!source)
        return usageError(kCommand, "--source needs electron or photon");
      settings.source = *source;
    } else if (a == "--no-sums") {
      settings.sums = false;
    } else if (a.starts_with("--") || path) {
      return usageError(kCommand, "unknown argument " + std::string(a));
    } else {
      path = std::string(a);
    }
  }
  if (!path)
    return usageError(kCommand, "name a spectrum file");

  const auto spectrum = readSpectrumFile(*path);
  if (!spectrum)
    return fail(kExitDataUnreadable, spectrum.error());
  for (const std::string &warning : spectrum->warnings)
    fail(0, std::string(kCommand) + ": " + spectrum->fileName + ": " + warning);
  const auto found = identifySpectrum(*spectrum, settings);
  if (!found)
    return dataError(kCommand, found.error());
  const Identification &id = found->result;
  // A beam below every peak found explains none of them: that is no answer.
  if (!id.peaks.empty() &&
      std::all_of(id.peaks.begin(), id.peaks.end(), [&](const IdentifiedPeak &p) {
        return p.peak.energyKeV > found->query.excitationKeV;
      }))
    return fail(kExitDataUnreadable, std::string(kCommand) + ": " + spectrum->fileName + ": E0 " +
                                         fixedText(found->query.excitationKeV, 3) + " keV (" +
                                         found->excitationSource +
                                         ") lies below every peak found (the lowest at " +
                                         formatEnergyKeV(id.peaks.front().peak.energyKeV) +
                                         " keV), so no line explains them; give --excitation");

  TableWriter table = openTable(context,
                                {{"kind"},
                                 {"element"},
                                 {"line"},
                                 {"energy_keV", ColumnKind::Number},
                                 {"sigma", ColumnKind::Number},
                                 {"note"},
                                 {"iupac"}},
                                identifyConditions(*spectrum, *found));
  for (const IdentifiedElement &element : id.elements) {
    const ElementPeak &line = element.lines[element.strongestSeen];
    std::string note;
    if (element.fromResidual)
      note = "in the fit's residual" +
             (element.hiddenUnder.empty() ? std::string() : ", under " + element.hiddenUnder);
    if (!element.missing.empty())
      note += (note.empty() ? "lacks " : "; lacks ") + lineList(element, element.missing);
    table.row({"element", element.symbol, line.name, formatEnergyKeV(line.energyKeV),
               fixedText(element.sigma, kSigmaDecimals), note, iupacLineName(line.name)});
  }
  for (const IdentifiedPeak &peak : id.peaks)
    appendPeak(table, peak);

  // How it was reached, for people: stderr keeps stdout to the table.
  std::string about =
      "qualitative identification; E0 " + fixedText(found->query.excitationKeV, 1) + " keV (" +
      found->excitationSource + "), " + std::string(excitationSourceName(found->query.source)) +
      "s (" + found->sourceSource + "), FWHM at Mn Kα " + fixedText(id.fwhmMnEv, 1) + " eV (" +
      found->fwhmSource + "), threshold " + fixedText(id.thresholdSigma, 1) + " σ";
  if (found->query.tubeZ)
    about += ", tube " + symbolOf(*found->query.tubeZ) + " (" + found->tubeSource + ")";
  if (id.calibration.done)
    about += "; calibration: the lines imply offset " + fixedText(id.calibration.offsetShiftEv, 1) +
             " eV, gain " + fixedText(id.calibration.gainChangePpm, 0) + " ppm, residual " +
             fixedText(id.calibration.rmsFileEv, 1) + " eV rms (" +
             fixedText(id.calibration.rmsImpliedEv, 1) + " eV corrected)";
  fail(0, std::string(kCommand) + ": " + about);
  return finishTable(table);
}

} // namespace brindavel::cli
