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

std::string eV(double v) { return fixedText(v, 1) + " eV"; }

// The calibration the identification applied, or found and left, in words.
std::string calibrationText(const CalibrationCheck &c) {
  std::string from;
  for (const CalibrationResidual &line : c.lines)
    from += (from.empty() ? "" : ", ") + line.label;
  if (!c.done)
    return "none: no peak only a light element's Kα or the strobe can make";
  std::string text = std::string(c.applied ? "applied" : "not applied (not significant at 1 %)") +
                     ": offset " + eV(c.offsetShiftEv);
  if (c.parameters >= 2)
    text += ", gain " + fixedText(c.gainChangePpm, 0) + " ppm";
  text += c.parameters >= 3 ? ", quadratic " + fixedText(c.quadraticKeV * 1e9, 3) + " µeV/channel²"
                            : std::string(", no quadratic term (F-test, 1 %)");
  text += "; from " + from + "; residual " + eV(c.rmsFileEv) + " rms on the file's scale, " +
          eV(c.rmsImpliedEv) + " corrected";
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
  case Assignment::DetectorFluorescence:
    element = symbolOf(label.z);
    line = label.text;
    note = "the detector's own (internal fluorescence)";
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
  for (const std::string &other : label.alternatives)
    note += (note.empty() ? "or " : "; or ") + other;
  for (std::size_t i = 1; i < peak.labels.size(); ++i)
    note += (note.empty() ? "with " : "; with ") +
            (peak.labels[i].z > 0 ? symbolOf(peak.labels[i].z) + ' ' : std::string()) +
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
  const CalibrationCheck &c = id.calibration;
  JsonMembers calibration = {
      {"file_offset_keV", jsonNumberOrNull(numberText(spectrum.offsetKeV, 8))},
      {"file_gain_keV", jsonNumberOrNull(numberText(spectrum.gainKeV, 8))},
      {"applied", c.applied ? "true" : "false"},
      {"offset_keV",
       jsonNumberOrNull(numberText(c.applied ? c.implied.offsetKeV : spectrum.offsetKeV, 8))},
      {"gain_keV",
       jsonNumberOrNull(numberText(c.applied ? c.implied.gainKeV : spectrum.gainKeV, 8))},
      {"quadratic_keV", jsonNumberOrNull(numberText(c.applied ? c.quadraticKeV : 0.0, 12))},
      {"parameters", std::to_string(c.parameters)},
      {"from", jsonString(calibrationText(c))}};
  if (c.done) {
    calibration.emplace_back("offset_shift_eV", number(c.offsetShiftEv, 1));
    calibration.emplace_back("gain_change_ppm", number(c.gainChangePpm, 0));
    calibration.emplace_back("residual_eV_rms", number(c.rmsFileEv, 1));
    calibration.emplace_back("residual_corrected_eV_rms", number(c.rmsImpliedEv, 1));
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
                                 {"delta_chi2", number(id.thresholdSigma * id.thresholdSigma, 2)},
                                 {"sums", q.sums ? "true" : "false"}})},
      {"escape_share", number(id.escapeShare, 3)},
      {"detector_fluorescence", jsonObject({{"counts", number(id.detectorFluorescenceCounts, 1)},
                                            {"bound", number(id.detectorFluorescenceBound, 1)}})},
      {"chi2", number(id.chi2, 1)},
      {"dof", std::to_string(id.dof)},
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
    } else if (a == "--expect" || a == "--exclude") {
      const auto list = at + 1 < args.size() ? parseElementList(args[++at]) : std::nullopt;
      if (!list)
        return usageError(kCommand, std::string(a) + " needs element symbols, as Mn,Co");
      auto &into = a == "--expect" ? settings.expect : settings.exclude;
      into.insert(into.end(), list->begin(), list->end());
    } else if (a == "--no-calibration") {
      settings.calibrate = false;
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
  table.row(
      {"calibration", "", "", kUnknownText, kUnknownText, calibrationText(id.calibration), ""});
  for (const IdentifiedElement &element : id.elements) {
    const ElementPeak &line = element.lines[element.strongestSeen];
    std::string note = "Δχ² " + fixedText(element.deltaChi2, 1);
    if (element.chi2Scale > 1.0)
      note += " (÷ " + fixedText(element.chi2Scale, 2) + ", the reduced χ² over its channels)";
    if (element.expected)
      note += "; expected";
    for (int z : element.alternatives)
      note += "; or " + symbolOf(z);
    if (element.fromResidual)
      note += "; in the fit's residual" +
              (element.hiddenUnder.empty() ? std::string() : ", under " + element.hiddenUnder);
    if (!element.missing.empty())
      note += "; lacks " + lineList(element, element.missing);
    table.row({"element", element.symbol, line.name, formatEnergyKeV(line.energyKeV),
               fixedText(element.sigma, kSigmaDecimals), note, iupacLineName(line.name)});
    // Its lines the fit gives at least a count: seen, or expected and not seen.
    for (std::size_t k = 0; k < element.lines.size(); ++k) {
      const ElementPeak &l = element.lines[k];
      if (!(l.fittedCounts >= 1.0))
        continue;
      const bool missing =
          std::find(element.missing.begin(), element.missing.end(), k) != element.missing.end();
      // Significant: a peak of its fitted counts would show at the threshold
      // over the counts' noise there (the sigma column).
      const bool significant = l.expectedSigma >= id.thresholdSigma;
      std::string state = l.peak        ? "seen"
                          : missing     ? "expected, not seen"
                          : significant ? "fitted, no peak of its own"
                                        : "not significant";
      table.row({"line", element.symbol, l.name, formatEnergyKeV(l.energyKeV),
                 fixedText(l.expectedSigma, kSigmaDecimals),
                 state + "; fitted " + fixedText(l.fittedCounts, 0) + " ± " +
                     fixedText(l.fittedSigma, 1) + " counts",
                 iupacLineName(l.name)});
    }
  }
  for (int z : id.expectedNotFound)
    table.row({"expected", symbolOf(z), "", kUnknownText, kUnknownText,
               "expected, not found: adding it does not pass the test", ""});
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
  about += "; calibration " + calibrationText(id.calibration);
  if (id.escapeShare < 1.0)
    about += "; escape peaks at " + fixedText(100.0 * id.escapeShare, 0) +
             " % of the detector's (the file holds no more)";
  if (id.detectorFluorescenceCounts > 0)
    about += "; the detector's own Si Kα " + fixedText(id.detectorFluorescenceCounts, 0) +
             " counts (at most " + fixedText(id.detectorFluorescenceBound, 0) + ")";
  about += "; the fit's χ² " + fixedText(id.chi2, 0) + " on " + std::to_string(id.dof) +
           " degrees of freedom";
  fail(0, std::string(kCommand) + ": " + about);
  return finishTable(table);
}

} // namespace brindavel::cli
