#include "core/output/set_tables.h"

#include "core/citations.h"
#include "core/physics/line_catalog.h"
#include "core/physics/line_names.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace brindavel {

namespace {

void appendGeneral(std::string &out, double value) {
  char text[32];
  const auto written =
      std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6);
  out.append(text, written.ptr);
}

} // namespace

std::string spectrumCitation() {
  return "Simulated from " + xraylibSource() +
         ": CS_FluorLine_Kissel_Cascade at the excitation energy; "
         "photon excitation, thin sample, ideal detector";
}

std::vector<TableColumn> overlapPairColumns() {
  constexpr auto kNumber = ColumnKind::Number;
  return {{"kind"},
          {"element_a"},
          {"line_a"},
          {"energy_a_keV", kNumber},
          {"element_b"},
          {"line_b"},
          {"energy_b_keV", kNumber},
          {"delta_eV", kNumber},
          {"fwhm_eV", kNumber},
          {"share_a_pct", kNumber},
          {"share_b_pct", kNumber},
          {"iupac_a"},
          {"iupac_b"}};
}

std::vector<TableColumn> freeLineColumns() {
  return {{"kind"}, {"element"}, {"line"}, {"energy_keV", ColumnKind::Number}, {"note"}, {"iupac"}};
}

bool writeOverlapPairs(std::span<const SetElement> set, const OverlapReport &report,
                       TableWriter &table) {
  for (const OverlapPair &pair : report.pairs) {
    const SetLine &a = report.counted[pair.a.element][pair.a.line];
    const SetLine &b = report.counted[pair.b.element][pair.b.line];
    if (!table.row({"pair", set[pair.a.element].symbol, a.name, fixedText(a.energyKeV, 4),
                    set[pair.b.element].symbol, b.name, fixedText(b.energyKeV, 4),
                    fixedText(pair.deltaEv, 1), fixedText(pair.fwhmEv, 1),
                    fixedText(100.0 * pair.shareA, 1), fixedText(100.0 * pair.shareB, 1),
                    iupacLineName(a.name), iupacLineName(b.name)}))
      return false;
  }
  return true;
}

bool writeFreeLines(std::span<const SetElement> set, const OverlapReport &report,
                    TableWriter &table) {
  for (std::size_t e = 0; e < set.size(); ++e) {
    bool written = false;
    if (const auto &free = report.freeLine[e]) {
      const SetLine &line = report.counted[e][*free];
      std::string note = "others give " +
                         fixedText(100.0 * report.verdicts[e][*free].othersShare, 1) +
                         " % of its counts";
      if (line.doubtful)
        note += "; doubtful yield";
      written = table.row({"free", set[e].symbol, line.name, fixedText(line.energyKeV, 4), note,
                           iupacLineName(line.name)});
    } else {
      written = table.row(
          {"free", set[e].symbol, kUnknownText, kUnknownText, noFreeLineReason(set, report, e)});
    }
    if (!written)
      return false;
  }
  return true;
}

std::vector<TableColumn> spectrumColumns(const SimulatedSpectrum &spectrum,
                                         std::string_view unitSuffix) {
  std::vector<TableColumn> columns = {{"energy_keV", ColumnKind::Number},
                                      {"total" + std::string(unitSuffix), ColumnKind::Number}};
  for (const std::string &name : spectrum.columnNames)
    columns.push_back({name + std::string(unitSuffix), ColumnKind::Number});
  return columns;
}

bool writeSpectrumRows(const SimulatedSpectrum &spectrum, TableWriter &table) {
  // Enough decimals that no two channels print alike; checkRange bounds the step.
  const int decimals =
      std::clamp(int(std::ceil(-std::log10(spectrum.stepKeV) - 1e-9)), 4, kMaxStepDecimals);
  std::vector<std::string> fields(spectrum.columns.size() + 2);
  for (std::size_t c = 0; c < spectrum.channels(); ++c) {
    fields[0] = fixedText(spectrum.energyKeV(c), decimals);
    fields[1].clear();
    appendGeneral(fields[1], spectrum.total[c]);
    for (std::size_t k = 0; k < spectrum.columns.size(); ++k) {
      fields[k + 2].clear();
      appendGeneral(fields[k + 2], spectrum.columns[k][c]);
    }
    if (!table.row(fields))
      return false;
  }
  return true;
}

IntensityUnit intensityUnit(ExcitationSource source, bool thick, bool counts, bool tube) {
  if (counts)
    return {"_counts", "counts per channel"};
  if (source == ExcitationSource::Electron)
    return {"_per_e_sr_keV", "photons per electron, steradian and keV"};
  if (tube && thick)
    return {"_per_s_sr_ma_keV", "photons per s, sr and mA of the tube and keV, over 4 pi"};
  if (tube)
    return {"_cm2_g_per_s_sr_ma_keV",
            "cm2/g per keV per s, sr and mA of the tube: per g/cm2 of the element"};
  if (thick)
    return {"_per_photon_keV", "photons per incident photon and keV, over 4 pi"};
  return {"_cm2_g_keV", "cm2/g per keV: photons per incident photon per g/cm2 of the element"};
}

bool writeSpectrumTable(const SimulatedSpectrum &spectrum, const Drain &drain,
                        std::string_view unitSuffix) {
  TableWriter table(TableFormat::Tsv, spectrumColumns(spectrum, unitSuffix), {}, drain);
  return writeSpectrumRows(spectrum, table) && table.finish();
}

std::string spectrumTable(const SimulatedSpectrum &spectrum, std::string_view unitSuffix) {
  std::string table;
  writeSpectrumTable(
      spectrum,
      [&](std::string &text) {
        table.append(text);
        text.clear();
        return true;
      },
      unitSuffix);
  return table;
}

} // namespace brindavel
