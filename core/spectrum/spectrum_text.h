// What every spectrum reader shares: a bounded read of the file, line
// splitting for any line end, lenient number parsing, and the checks every
// record passes before it is handed out.
#pragma once

#include "core/expected.h"
#include "core/spectrum/measured_spectrum.h"
#include "core/spectrum/stated_bounds.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brindavel {

// At some 30 bytes a channel (kMaxSpectrumChannels, stated_bounds.h) even a
// verbose XML file stays far below this, so a larger file is refused before
// it is read.
inline constexpr std::size_t kMaxSpectrumFileBytes = 64u * 1024u * 1024u;

// The file's bytes, or "NAME: why not". Reads at most kMaxSpectrumFileBytes
// + 1 bytes whatever the file system claims, so a FIFO or /dev/zero is
// bounded as well as a sparse 2 GB file.
expected<std::string, std::string> readSpectrumBytes(const std::string &path);

// The path as text for messages and titles: invalid UTF-8 bytes become
// U+FFFD and control characters '?', so a name can never break a terminal
// or a message line.
std::string displayName(std::string_view path);

// Valid UTF-8 stays; anything else is read as Windows-1252, which is what
// vendor software on Windows writes into titles. Control characters other
// than tab become spaces.
std::string textAsUtf8(std::string_view bytes);

// Empty when the bytes look like text; else a short reason. A NUL byte, or
// many control bytes in the first kilobytes, mean a binary file.
std::string binaryReason(std::string_view bytes);

// Lines split at CR LF, CR or LF alike, found one at a time as a range-for
// walks them: a file of 63 million empty lines costs no list of them.
class LineRange {
public:
  class iterator {
  public:
    using value_type = std::string_view;
    using difference_type = std::ptrdiff_t;
    iterator() = default;
    explicit iterator(std::string_view rest) : m_rest(rest), m_done(false) { advance(); }
    std::string_view operator*() const { return m_line; }
    iterator &operator++() {
      advance();
      return *this;
    }
    void operator++(int) { advance(); }
    bool operator==(const iterator &other) const { return m_done && other.m_done; }

  private:
    void advance();
    std::string_view m_rest, m_line;
    bool m_done = true;
  };
  explicit LineRange(std::string_view text) : m_text(text) {}
  iterator begin() const { return iterator(m_text); }
  iterator end() const { return {}; }

private:
  std::string_view m_text;
};
inline LineRange splitLines(std::string_view text) { return LineRange(text); }

// Of the header keys a file holds, a record keeps the first kMaxSpectrumKeys
// and at most kMaxSpectrumKeyBytes of their names and values: real headers
// hold 20 to 300 keys of some 40 bytes, and a key costs some 120 bytes held,
// so a 64 MB file of nothing but keys cannot take gigabytes. The window's
// table shows the same keys. keepKey says whether one more fits, and counts
// the ones left out for the warning addKeyWarning gives.
inline constexpr std::size_t kMaxSpectrumKeys = 4096;
inline constexpr std::size_t kMaxSpectrumKeyBytes = 1u << 20;
struct KeyBudget {
  std::size_t bytes = 0;
  std::size_t dropped = 0;
};
bool keepKey(const MeasuredSpectrum &spectrum, std::string_view name, std::string_view value,
             KeyBudget &budget);
void addKeyWarning(MeasuredSpectrum &spectrum, const KeyBudget &budget);

std::string_view trimmed(std::string_view text);

// Numbers for messages and tables, the same in every locale: %g-like with
// `significant` digits, or fixed with `decimals`.
std::string numberText(double value, int significant = 6);
std::string decimalText(double value, int decimals);

// A decimal number with optional sign, blanks around it, and a space
// before the exponent as the format's own example writes ("2.0 E-06").
// nan and inf are returned as such so callers can name them.
std::optional<double> parseNumber(std::string_view text);

// Sets aside, with a warning, each stated FWHM, beam voltage, live or real
// time and take-off angle that the option setting it would refuse (the
// bounds of stated_bounds.h). checkSpectrum does it first.
void boundStatedValues(MeasuredSpectrum &spectrum);

// Checks the calibration and counts and applies the one repair allowed
// (a few counts just below zero, read as 0, with a warning). Returns the
// reason the record is refused, empty when it is fine.
std::string checkSpectrum(MeasuredSpectrum &spectrum);

// A layer's thickness for people: "8 µm", "30 nm", "0.45 mm".
std::string thicknessText(double um);

// Fills statedUm's implication: whether the thickness is usual for the
// material, and what the value would be in the other units writers use.
StatedLayer describeLayer(std::string key, std::string material, std::string rawValue,
                          std::optional<double> statedUm, std::string_view statedUnit);

// The implication for a row that already shows "KEY = value": without the
// value it may begin with ("0: no such layer" says the 0 once).
std::string_view implicationAfterValue(const StatedLayer &layer);

} // namespace brindavel
