// The overlap check and the simulated spectrum as tab-separated text, the
// same for brindavel-lines and the clipboard: a header row, then one row per
// pair, free line or channel, numbers always with a period.
#pragma once

#include "core/analysis/overlaps.h"
#include "core/output/table_writer.h"
#include "core/physics/emission.h"
#include "core/physics/excitation.h"

#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace brindavel {

// "Simulated from xraylib 4.0.0 (T. Schoonjans et al., …): …": the source
// under a copied or saved simulated spectrum.
std::string spectrumCitation();

// The two tables of the overlap check, one row shape each: pairs
// (kind element_a line_a energy_a_keV element_b line_b energy_b_keV
// delta_eV fwhm_eV share_a_pct share_b_pct) and free lines (kind element
// line energy_keV note; no line and the reason where an element has none).
// False once a write failed.
std::vector<TableColumn> overlapPairColumns();
std::vector<TableColumn> freeLineColumns();
bool writeOverlapPairs(std::span<const SetElement> set, const OverlapReport &report,
                       TableWriter &table);
bool writeFreeLines(std::span<const SetElement> set, const OverlapReport &report,
                    TableWriter &table);

// What a simulated spectrum's intensities are, by how it was made: the
// suffix each intensity column's name carries ("_per_e_sr_keV") and the
// unit in words, the same for the command and the windows.
struct IntensityUnit {
  std::string_view suffix;
  std::string_view text;
};
// tube: photons from an X-ray tube (per s, sr and mA of it).
IntensityUnit intensityUnit(ExcitationSource source, bool thick, bool counts, bool tube = false);

// The spectrum as a table in any format: energy_keV total SYM1 … [escape] [sum].
// unitSuffix follows each intensity column's name ("total_per_e_sr_keV").
std::vector<TableColumn> spectrumColumns(const SimulatedSpectrum &spectrum,
                                         std::string_view unitSuffix = {});
bool writeSpectrumRows(const SimulatedSpectrum &spectrum, TableWriter &table);

// Takes the text written so far, each time it passes kDrainBytes and once at
// the end, and empties it; false stops the table (a write failed).
using Drain = std::function<bool(std::string &text)>;
inline constexpr std::size_t kDrainBytes = 64 * 1024;

// energy_keV total SYM1 SYM2 … [escape] [sum], one row per channel, handed
// to drain piece by piece so that no whole table need be held. False when
// drain stopped it.
bool writeSpectrumTable(const SimulatedSpectrum &spectrum, const Drain &drain,
                        std::string_view unitSuffix = {});
// The same table as one text.
std::string spectrumTable(const SimulatedSpectrum &spectrum, std::string_view unitSuffix = {});

} // namespace brindavel
