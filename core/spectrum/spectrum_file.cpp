#include "core/spectrum/spectrum_file.h"

#include "core/messages.h"

#include "core/spectrum/emsa_reader.h"
#include "core/spectrum/spectrum_text.h"

namespace brindavel {

expected<MeasuredSpectrum, std::string> readSpectrumText(std::string_view bytes,
                                                         std::string_view fileName) {
  if (const std::string binary = binaryReason(bytes); !binary.empty())
    return unexpected(displayName(fileName) + ": " + binary);
  if (looksLikeSpx(bytes))
    return readSpxText(bytes, fileName);
  if (looksLikeMca(bytes))
    return readMcaText(bytes, fileName);
  if (looksLikeEmsa(bytes))
    return readEmsaText(bytes, fileName);
  const std::size_t first = bytes.find_first_not_of(" \t\r\n");
  if (first != std::string_view::npos && bytes[first] == '<')
    return unexpected(message::fillMessage(message::kMarkupNotASpectrum, displayName(fileName)));
  return readColumnText(bytes, fileName);
}

expected<MeasuredSpectrum, std::string> readSpectrumFile(const std::string &path) {
  auto bytes = readSpectrumBytes(path);
  if (!bytes)
    return unexpected(bytes.error());
  return readSpectrumText(*bytes, path);
}

} // namespace brindavel
