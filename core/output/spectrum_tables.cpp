#include "core/output/spectrum_tables.h"

#include "core/messages.h"

#include "core/spectrum/spectrum_text.h"

#include <algorithm>
#include <initializer_list>

namespace brindavel {

namespace {

constexpr std::string_view kNotStated = "not stated";

std::string orNotStated(const std::optional<double> &v, int significant = 8) {
  return v ? numberText(*v, significant) : std::string(kNotStated);
}

} // namespace

std::vector<MetadataRow> spectrumMetadata(const MeasuredSpectrum &s) {
  std::vector<MetadataRow> rows;
  const auto add = [&](std::string key, std::string label, std::string value) {
    rows.push_back({std::move(key), std::move(label), std::move(value)});
  };
  add("file", "File", s.fileName);
  add("format", "Format", spectrumFormatName(s.format));
  add("title", "Title", s.title.empty() ? std::string(kNotStated) : s.title);
  add("signal_type", "Signal", s.signalType.empty() ? std::string(kNotStated) : s.signalType);
  add("channels", "Channels", std::to_string(s.channelCount()));
  add("offset_keV", "First channel (keV)", numberText(s.offsetKeV, 8));
  add("gain_keV", "Energy per channel (keV)", numberText(s.gainKeV, 8));
  add("energy_unit", "Energies written in", s.energyUnit + " (" + s.energyUnitSource + ")");
  add("beam_kV", "Beam or tube (kV)", orNotStated(s.beamKv));
  add("live_time_s", "Live time (s)", orNotStated(s.liveTimeS));
  add("real_time_s", "Real time (s)", orNotStated(s.realTimeS));
  add("take_off_deg", "Take-off angle (°)",
      orNotStated(s.takeOffAngleDeg) + (s.takeOffNote.empty() ? "" : "; " + s.takeOffNote));
  add("fwhm_mn_ka_eV", "FWHM at Mn Kα (eV)",
      s.fwhmMnKaEv ? decimalText(*s.fwhmMnKaEv, 1) : std::string(kNotStated));
  add("fano", "Fano factor", orNotStated(s.fano, 4));
  add("detector", "Detector", s.detectorType.empty() ? std::string(kNotStated) : s.detectorType);
  for (const StatedLayer &layer : s.layers)
    add("layer", "Layer " + layer.key,
        layer.key + " = " + layer.rawValue + ": " + std::string(implicationAfterValue(layer)));
  if (!s.composition.empty() || !s.compositionName.empty()) {
    std::string text = s.compositionName;
    for (const CompositionEntry &entry : s.composition)
      text += (text.empty() ? "" : ", ") + entry.element + " " + numberText(entry.massPercent, 6) +
              " %";
    if (s.densityGPerCm3)
      text = message::fillMessage(message::kWithDensity, {text, numberText(*s.densityGPerCm3, 4)});
    add("composition", "Composition (mass %)", text);
  }
  for (const std::string &w : s.warnings)
    add("warning", "Note", w);
  return rows;
}

std::vector<TableColumn> spectrumChannelColumns() {
  return {{"energy_keV", ColumnKind::Number}, {"counts", ColumnKind::Number}};
}

bool writeSpectrumChannels(const MeasuredSpectrum &s, TableWriter &table) {
  std::vector<std::string> fields(2);
  for (std::size_t i = 0; i < s.channelCount(); ++i) {
    fields[0] = decimalText(s.energyKeV(i), 6);
    fields[1] = numberText(s.counts[i], 10);
    if (!table.row(fields))
      return false;
  }
  return true;
}

std::vector<TableColumn> spectrumKeyColumns() { return {{"key"}, {"value"}}; }

namespace {

std::string fileKeyName(const SpectrumKey &key) {
  // User-defined keys keep the "##" the reader gave them.
  return (key.name.starts_with("##") ? "" : "#") + key.name +
         (key.unitTag.empty() ? "" : " -" + key.unitTag);
}

bool isNumberKey(std::string_view key) {
  for (const std::string_view number : {"channels", "offset_keV", "gain_keV", "beam_kV",
                                        "live_time_s", "real_time_s", "fwhm_mn_ka_eV", "fano"})
    if (key == number)
      return true;
  return false;
}

// Members in their first order, a name given more than once (or always
// listed) as an array.
JsonMembers grouped(const std::vector<std::pair<std::string, std::string>> &values,
                    std::initializer_list<std::string_view> alwaysArrays) {
  std::vector<std::pair<std::string, std::vector<std::string>>> groups;
  for (const auto &[name, value] : values) {
    auto found = std::ranges::find(groups, name, &decltype(groups)::value_type::first);
    if (found == groups.end())
      groups.push_back({name, {value}});
    else
      found->second.push_back(value);
  }
  JsonMembers members;
  for (const auto &[name, list] : groups) {
    const bool array = list.size() > 1 || std::ranges::find(alwaysArrays, std::string_view(name)) !=
                                              alwaysArrays.end();
    if (!array) {
      members.emplace_back(name, list.front());
      continue;
    }
    std::string text = "[";
    for (std::size_t i = 0; i < list.size(); ++i)
      text += (i > 0 ? ", " : "") + list[i];
    members.emplace_back(name, text + "]");
  }
  return members;
}

} // namespace

bool writeSpectrumKeys(const MeasuredSpectrum &s, TableWriter &table) {
  for (const MetadataRow &row : spectrumMetadata(s))
    if (!table.row({row.key, row.value == kNotStated ? kUnknownText : std::string_view(row.value)}))
      return false;
  for (const SpectrumKey &key : s.keys)
    if (!table.row({fileKeyName(key), key.value}))
      return false;
  return true;
}

JsonMembers spectrumKeyMembers(const MeasuredSpectrum &s) {
  std::vector<std::pair<std::string, std::string>> metadata;
  for (const MetadataRow &row : spectrumMetadata(s))
    metadata.emplace_back(row.key, row.value == kNotStated ? std::string("null")
                                   : isNumberKey(row.key)  ? jsonNumberOrNull(row.value)
                                                           : jsonString(row.value));
  std::vector<std::pair<std::string, std::string>> keys;
  for (const SpectrumKey &key : s.keys)
    keys.emplace_back(fileKeyName(key), jsonString(key.value));
  return {{"metadata", jsonObject(grouped(metadata, {"layer", "warning"}))},
          {"keys", jsonObject(grouped(keys, {}))}};
}

} // namespace brindavel
