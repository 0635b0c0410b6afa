// A measured spectrum's metadata and channels as text: one listing for
// `brindavel-lines read` and the Spectrum window's metadata panel, so both
// say the same things in the same words.
#pragma once

#include "core/output/table_writer.h"
#include "core/spectrum/measured_spectrum.h"

#include <string>
#include <vector>

namespace brindavel {

struct MetadataRow {
  std::string key;   // for scripts: "live_time_s", "layer", "warning"
  std::string label; // for people: "Live time (s)"
  std::string value; // "not stated" where the file says nothing
};

std::vector<MetadataRow> spectrumMetadata(const MeasuredSpectrum &spectrum);

// `read`'s tables, one row shape each: the channels (energy_keV counts),
// or the keys (key value): the program's reading of the file (live_time_s,
// beam_kV, ...; unknown where the file says nothing), then each key of the
// file as written ("#TALWIND", with " -unit" where it has one).
std::vector<TableColumn> spectrumChannelColumns();
bool writeSpectrumChannels(const MeasuredSpectrum &spectrum, TableWriter &table);
std::vector<TableColumn> spectrumKeyColumns();
bool writeSpectrumKeys(const MeasuredSpectrum &spectrum, TableWriter &table);
// The same keys as JSON members beside the channels: "metadata" (numbers
// as numbers, null where unknown, "layer" and "warning" as arrays) and
// "keys" (the file's own, texts as written; a repeated key an array).
JsonMembers spectrumKeyMembers(const MeasuredSpectrum &spectrum);

} // namespace brindavel
