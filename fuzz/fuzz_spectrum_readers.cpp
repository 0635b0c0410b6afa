// Arbitrary bytes through the spectrum readers: nothing may crash, a record
// handed out must hold a usable calibration and finite counts (negative ones as read),
// every text in it must be valid UTF-8, and a refusal must be one line that
// starts with the file's name.
//
// The first byte steers: 0 lets the content pick the reader, 1-4 force
// EMSA, spx, mca or two columns, 5 the XML reader alone; bit 3 names the
// file with bytes that are not UTF-8.
#include "core/output/spectrum_tables.h"
#include "core/spectrum/emsa_reader.h"
#include "core/spectrum/small_xml.h"
#include "core/spectrum/spectrum_file.h"
#include "core/spectrum/spectrum_text.h"
#include "fuzz/utf8_check.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void require(bool ok) {
  if (!ok)
    std::abort();
}

void checkRecord(const brindavel::MeasuredSpectrum &s) {
  require(s.channelCount() >= 1 && s.channelCount() <= brindavel::kMaxSpectrumChannels);
  require(std::isfinite(s.offsetKeV) && std::isfinite(s.gainKeV) && s.gainKeV > 0.0);
  for (const double c : s.counts)
    require(std::isfinite(c));
  for (const auto *text : {&s.fileName, &s.title, &s.signalType, &s.detectorType,
                           &s.compositionName, &s.energyUnitSource, &s.takeOffNote})
    require(isValidUtf8(*text));
  for (const auto &k : s.keys)
    require(isValidUtf8(k.name) && isValidUtf8(k.unitTag) && isValidUtf8(k.value));
  for (const auto &l : s.layers)
    require(isValidUtf8(l.key) && isValidUtf8(l.material) && isValidUtf8(l.rawValue) &&
            isValidUtf8(l.implication));
  for (const auto &w : s.warnings)
    require(isValidUtf8(w));
  // What `read` writes of it, in every format.
  for (const brindavel::TableFormat format :
       {brindavel::TableFormat::Tsv, brindavel::TableFormat::Csv, brindavel::TableFormat::Json}) {
    std::string written;
    const auto drain = [&](std::string &text) {
      written += text;
      text.clear();
      return true;
    };
    brindavel::TableWriter keys(format, brindavel::spectrumKeyColumns(), {}, drain);
    require(brindavel::writeSpectrumKeys(s, keys) && keys.finish());
    brindavel::TableWriter channels(format, brindavel::spectrumChannelColumns(), {}, drain,
                                    brindavel::spectrumKeyMembers(s));
    require(brindavel::writeSpectrumChannels(s, channels) && channels.finish());
    require(isValidUtf8(written));
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (size == 0)
    return 0;
  const unsigned steering = data[0];
  const std::string_view bytes(reinterpret_cast<const char *>(data + 1), size - 1);
  const std::string name = steering & 8 ? "sp\xFF\x1B<b>.msa" : "spectrum.msa";
  const std::string shown = brindavel::displayName(name);

  brindavel::expected<brindavel::MeasuredSpectrum, std::string> result =
      brindavel::unexpected(std::string());
  switch (steering & 7) {
  case 1:
    result = brindavel::readEmsaText(bytes, name);
    break;
  case 2:
    result = brindavel::readSpxText(bytes, name);
    break;
  case 3:
    result = brindavel::readMcaText(bytes, name);
    break;
  case 4:
    result = brindavel::readColumnText(bytes, name);
    break;
  case 5: {
    const auto root = brindavel::parseSmallXml(bytes);
    require(root.has_value() || !root.error().empty());
    return 0;
  }
  default:
    result = brindavel::readSpectrumText(bytes, name);
    break;
  }
  if (result) {
    checkRecord(*result);
    return 0;
  }
  const std::string &message = result.error();
  require(message.starts_with(shown + ": ") && message.size() > shown.size() + 2);
  require(message.find('\n') == std::string::npos && message.find('\r') == std::string::npos);
  require(isValidUtf8(message));
  return 0;
}
