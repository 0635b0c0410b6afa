// Turns the bytes of one text field into UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace brindavel {

inline bool isAscii(std::string_view bytes) {
  for (const char c : bytes)
    if (static_cast<unsigned char>(c) >= 0x80)
      return false;
  return true;
}

// ASCII letters only change case: the C library's case changes follow the
// locale, and keywords, symbols and units are ASCII whatever bytes surround them.
inline std::string asciiUpper(std::string_view s) {
  std::string out(s);
  for (char &c : out)
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
  return out;
}
inline std::string asciiLower(std::string_view s) {
  std::string out(s);
  for (char &c : out)
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Length of the well-formed UTF-8 sequence at s[i] (no overlong forms, no
// surrogates, nothing above U+10FFFF), or 0 when none starts there.
std::size_t utf8SequenceLength(std::string_view s, std::size_t i);

enum class TextEncoding : unsigned char { Cp932, Utf8 };

// Never fails: a byte sequence that is not valid in the encoding becomes
// U+FFFD and decoding goes on with the next byte.
std::string decodeText(std::string_view bytes, TextEncoding encoding);

} // namespace brindavel
