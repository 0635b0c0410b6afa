// brindavel-lines read FILE: a measured spectrum's channels, or its keys.
#include "lines_cli.h"

#include "core/output/spectrum_tables.h"
#include "core/spectrum/spectrum_file.h"

namespace brindavel::cli {

int runRead(const Context &context, std::span<char *const> args) {
  std::string_view table = "channels";
  std::vector<std::string_view> files;
  for (std::size_t at = 0; at < args.size(); ++at) {
    if (std::string_view(args[at]) == "--table") {
      table = at + 1 < args.size() ? std::string_view(args[++at]) : "";
      if (table != "channels" && table != "keys")
        return fail(kExitUsage, "--table needs channels or keys");
    } else {
      files.emplace_back(args[at]);
    }
  }
  if (files.size() != 1)
    return fail(kExitUsage, "read needs one spectrum file");
  const auto spectrum = readSpectrumFile(std::string(files.front()));
  if (!spectrum)
    return fail(kExitDataUnreadable, spectrum.error());
  if (table == "keys") {
    TableWriter writer = openTable(context, spectrumKeyColumns());
    writeSpectrumKeys(*spectrum, writer);
    return finishTable(writer);
  }
  TableWriter writer =
      openTable(context, spectrumChannelColumns(), {}, spectrumKeyMembers(*spectrum));
  writeSpectrumChannels(*spectrum, writer);
  return finishTable(writer);
}

} // namespace brindavel::cli
