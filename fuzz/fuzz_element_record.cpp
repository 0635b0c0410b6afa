// Arbitrary bytes through the reader and the cell texts: nothing may crash,
// and every text handed to the window must be valid UTF-8.
#include "core/cell_texts.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <cstdlib>

namespace {

bool isValidUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    std::size_t n = b < 0x80                 ? 1
                    : b >= 0xC2 && b <= 0xDF ? 2
                    : b >= 0xE0 && b <= 0xEF ? 3
                    : b >= 0xF0 && b <= 0xF4 ? 4
                                             : 0;
    if (n == 0 || i + n > s.size())
      return false;
    for (std::size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
        return false;
    i += n;
  }
  return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char *>(data), size);
  const auto record = brindavel::parseElementRecord(bytes);
  if (!record)
    return 0;
  if (!record->field(2).isText())
    std::abort();
  // The reader's own number conversion must agree with from_chars.
  for (const auto &field : record->fields) {
    if (!field.isNumber())
      continue;
    std::string_view literal = field.text;
    if (!literal.empty() && literal.front() == '+')
      literal.remove_prefix(1);
    double expected = 0;
    std::from_chars(literal.data(), literal.data() + literal.size(), expected);
    if (std::memcmp(&expected, &field.number, sizeof expected) != 0)
      std::abort();
  }
  for (const auto &cell : brindavel::makeCellTexts(*record))
    if (!isValidUtf8(cell.text))
      std::abort();
  return 0;
}
