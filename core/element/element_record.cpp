#include "core/element/element_record.h"

#include "core/element/data_folder.h"
#include "core/element/text_decoding.h"

#include "core/platform/platform.h"
#include <charconv>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>
#include <optional>
#include <system_error>
#include <utility>

namespace brindavel {

detail::ReadFunction detail::readFunction = platform::readFile;

namespace {

// Pulls bytes from a file descriptor, or from memory when fd < 0.
class ByteSource {
public:
  explicit ByteSource(std::string_view bytes)
      : m_data(bytes.data()), m_end(bytes.data() + bytes.size()) {}
  explicit ByteSource(int fd) : m_fd(fd), m_data(m_buffer), m_end(m_buffer) {}

  // -1 at the end of the input or after a read error.
  int peek() {
    if (m_data == m_end && !refill())
      return -1;
    return static_cast<unsigned char>(*m_data);
  }
  void advance() { ++m_data; }

  // The bytes buffered from the current position on (refilled if empty).
  std::string_view available() {
    if (m_data == m_end)
      refill();
    return {m_data, static_cast<std::size_t>(m_end - m_data)};
  }
  void consume(std::size_t n) { m_data += n; }

  // Only looks at the first buffer, which is where a prefix can be.
  bool consumePrefix(std::string_view prefix) {
    peek();
    if (static_cast<std::size_t>(m_end - m_data) < prefix.size() ||
        std::string_view(m_data, prefix.size()) != prefix)
      return false;
    m_data += prefix.size();
    return true;
  }

  // errno of the read that failed; 0 while none has.
  int readError() const { return m_error; }

private:
  bool refill() {
    if (m_fd < 0)
      return false;
    for (;;) {
      const std::ptrdiff_t n = detail::readFunction(m_fd, m_buffer, sizeof m_buffer);
      if (n > 0) {
        m_data = m_buffer;
        m_end = m_buffer + n;
        return true;
      }
      if (n < 0 && errno == EINTR)
        continue;
      // Not the end of the file: what was read so far may stop mid-field.
      if (n < 0)
        m_error = errno != 0 ? errno : EIO;
      m_fd = -1;
      return false;
    }
  }

  int m_fd = -1;
  int m_error = 0;
  const char *m_data;
  const char *m_end;
  char m_buffer[4096];
};

bool isBlank(int c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// What one pass over a field learns of it as a decimal number.
struct DecimalScan {
  bool valid = false;
  bool negative = false;
  std::uint64_t mantissa = 0; // the significant digits, while they fit
  int significantDigits = 0;  // leading zeros not counted
  long exponent = 0;          // value = mantissa * 10^exponent
};

// Optional sign, digits with an optional point and fraction (at least one
// digit in all), optional exponent of E or e, an optional sign and digits.
DecimalScan scanDecimal(std::string_view s) {
  DecimalScan scan;
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-'))
    scan.negative = s[i++] == '-';
  std::size_t digits = 0;
  const auto digit = [&](bool fraction) {
    const int d = s[i] - '0';
    ++digits;
    if (scan.significantDigits > 0 || d != 0) {
      if (++scan.significantDigits <= 19)
        scan.mantissa = scan.mantissa * 10 + static_cast<unsigned>(d);
      else if (!fraction)
        ++scan.exponent; // beyond what the mantissa holds; from_chars decides then
    }
    if (fraction && scan.significantDigits <= 19)
      --scan.exponent;
    ++i;
  };
  while (i < s.size() && isDigit(s[i]))
    digit(false);
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && isDigit(s[i]))
      digit(true);
  }
  if (digits == 0)
    return scan;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    bool negativeExponent = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
      negativeExponent = s[i++] == '-';
    long exponent = 0;
    std::size_t expDigits = 0;
    while (i < s.size() && isDigit(s[i])) {
      exponent = std::min(exponent * 10 + (s[i++] - '0'), 1'000'000L);
      ++expDigits;
    }
    if (expDigits == 0)
      return scan;
    scan.exponent += negativeExponent ? -exponent : exponent;
  }
  scan.valid = i == s.size();
  return scan;
}

// A number too large for a double stays text: it is shown as written rather
// than as a value it does not have. One too small is still that decimal
// number, and its nearest double is a zero.
std::optional<double> parseNumber(std::string_view s) {
  // What the files hold nearly always: a plain decimal of at most 15 digits,
  // whose mantissa and power of ten are exact doubles (see below).
  {
    std::size_t i = 0;
    const bool negative = s[0] == '-';
    if (negative || s[0] == '+')
      ++i;
    std::uint64_t mantissa = 0; // wraps past 19 digits, but is then not used
    const auto digitsFrom = [&](std::size_t from) {
      for (i = from; i < s.size() && isDigit(s[i]); ++i)
        mantissa = mantissa * 10 + static_cast<unsigned>(s[i] - '0');
      return i - from;
    };
    std::size_t digits = digitsFrom(i), fraction = 0;
    if (i < s.size() && s[i] == '.') {
      fraction = digitsFrom(i + 1);
      digits += fraction;
    }
    if (i == s.size() && digits > 0 && digits <= 15) {
      static constexpr double kScale[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                          1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
      const auto m = static_cast<double>(mantissa);
      const double value = fraction > 0 ? m / kScale[fraction] : m;
      return negative ? -value : value;
    }
  }
  const DecimalScan scan = scanDecimal(s);
  if (!scan.valid)
    return std::nullopt;
  // Clinger's fast path: both factors are exact doubles, so one division or
  // multiplication rounds correctly, exactly as from_chars would.
  static constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                            1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  if (scan.significantDigits <= 15 && scan.exponent >= -22 && scan.exponent <= 22) {
    const auto m = static_cast<double>(scan.mantissa);
    const double value =
        scan.exponent < 0 ? m / kPowersOfTen[-scan.exponent] : m * kPowersOfTen[scan.exponent];
    return scan.negative ? -value : value;
  }
  std::string_view digits = s;
  if (digits.front() == '+')
    digits.remove_prefix(1);
  double value = 0.0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (end != digits.data() + digits.size())
    return std::nullopt;
  if (ec == std::errc::result_out_of_range) {
    const long leadingExponent = scan.exponent + std::min(scan.significantDigits, 19) - 1;
    if (leadingExponent >= 0)
      return std::nullopt;
    return scan.negative ? -0.0 : 0.0;
  }
  if (ec != std::errc())
    return std::nullopt;
  return value;
}

enum class Delimiter { Start, Comma, LineEnd, EndOfInput };

class FieldReader {
public:
  enum class Result { Field, NoField, TooLong };

  explicit FieldReader(ByteSource &source) : m_source(source) {}

  // Reads one field's raw bytes into raw. NoField when the input is used up
  // before the field begins; TooLong when the field, blanks before it and
  // whatever follows a closing quote included, passes kMaxFieldBytes.
  Result next(std::string &raw, bool &quoted) {
    raw.clear();
    quoted = false;
    m_fieldBytes = 0;
    // The usual field: unquoted, no blanks before it, its delimiter in the buffer.
    const std::string_view chunk = m_source.available();
    if (!chunk.empty() && chunk[0] != '"' && !isBlank(chunk[0])) {
      const std::size_t limit = std::min(chunk.size(), kMaxFieldBytes + 1);
      std::size_t n = 0;
      while (n < limit && !IsDelimiter{}(chunk[n]))
        ++n;
      if (n < chunk.size() && n <= kMaxFieldBytes) {
        std::size_t kept = n;
        while (kept > 0 && isBlank(chunk[kept - 1]))
          --kept;
        raw.assign(chunk.data(), kept);
        m_source.consume(n);
        consumeDelimiter();
        return Result::Field;
      }
    }
    if (scanUntil(nullptr, NotBlank{}) == Scan::TooLong)
      return Result::TooLong;
    const int c = m_source.peek();
    if (c == -1) {
      // A comma promises one more field, even an empty one at the very end.
      if (m_last != Delimiter::Comma)
        return Result::NoField;
      m_last = Delimiter::EndOfInput;
      return Result::Field;
    }
    if (c == '"') {
      quoted = true;
      m_source.advance();
      const Scan text = scanUntil(&raw, Quote{});
      if (text == Scan::TooLong)
        return Result::TooLong;
      if (text == Scan::Found) {
        m_source.advance();
        // Whatever stands between the closing quote and the delimiter is dropped.
        if (scanUntil(nullptr, IsDelimiter{}) == Scan::TooLong)
          return Result::TooLong;
      }
    } else {
      if (scanUntil(&raw, IsDelimiter{}) == Scan::TooLong)
        return Result::TooLong;
      while (!raw.empty() && isBlank(static_cast<unsigned char>(raw.back())))
        raw.pop_back();
    }
    consumeDelimiter();
    return Result::Field;
  }

private:
  enum class Scan { Found, End, TooLong };

  void consumeDelimiter() {
    const int c = m_source.peek();
    if (c == ',') {
      m_source.advance();
      m_last = Delimiter::Comma;
    } else if (c == '\r') {
      m_source.advance();
      if (m_source.peek() == '\n')
        m_source.advance();
      m_last = Delimiter::LineEnd;
    } else if (c == '\n') {
      m_source.advance();
      m_last = Delimiter::LineEnd;
    } else {
      m_last = Delimiter::EndOfInput;
    }
  }

  // Stops for scanUntil, as types so that each scan is compiled inline.
  struct IsDelimiter {
    bool operator()(char b) const { return b == ',' || b == '\r' || b == '\n'; }
  };
  struct Quote {
    bool operator()(char b) const { return b == '"'; }
  };
  struct NotBlank {
    bool operator()(char b) const { return b != ' ' && b != '\t'; }
  };

  // Takes bytes (into out, unless null) up to the first one that stops, which
  // is left in place; End at the end of the input. Bytes taken count
  // against the field's bound, which is checked before any is stored.
  template <class Stop> Scan scanUntil(std::string *out, Stop stop) {
    for (;;) {
      const std::string_view chunk = m_source.available();
      if (chunk.empty())
        return Scan::End;
      const std::size_t room = kMaxFieldBytes - m_fieldBytes;
      const std::size_t limit = std::min(chunk.size(), room + 1);
      std::size_t n = 0;
      while (n < limit && !stop(chunk[n]))
        ++n;
      if (n > room)
        return Scan::TooLong;
      if (out)
        out->append(chunk.data(), n);
      m_fieldBytes += n;
      m_source.consume(n);
      if (n < chunk.size())
        return Scan::Found;
    }
  }

  ByteSource &m_source;
  Delimiter m_last = Delimiter::Start;
  std::size_t m_fieldBytes = 0;
};

ReadResult readRecord(ByteSource &source, TextFields text) {
  // Files saved by today's editors may be UTF-8 with a byte-order mark.
  const TextEncoding encoding =
      source.consumePrefix("\xEF\xBB\xBF") ? TextEncoding::Utf8 : TextEncoding::Cp932;
  // Filled where it will be returned: one object, no moves of 34 strings.
  ReadResult result{std::in_place};
  FieldReader reader(source);
  bool quoted = false;
  for (std::size_t i = 0; i < kFieldCount; ++i) {
    FieldValue &value = result->fields[i];
    std::string &raw = value.text; // read in place, then classified
    const FieldReader::Result read = reader.next(raw, quoted);
    // A failed read cuts the input short: neither the end nor the field can be trusted.
    if (source.readError() != 0) {
      result = unexpected(ReadFailure(ReadError::ReadFailed, source.readError()));
      return result;
    }
    if (read == FieldReader::Result::TooLong) {
      result = unexpected(ReadFailure(ReadError::FieldTooLong));
      return result;
    }
    if (read == FieldReader::Result::NoField) {
      result = unexpected(ReadFailure(ReadError::EndOfFile));
      return result;
    }
    const bool alwaysText = i == 1;
    if (!quoted && !alwaysText) {
      if (raw.empty()) {
        value.kind = FieldValue::Kind::Empty;
        continue;
      }
      if (const auto number = parseNumber(raw)) {
        value.kind = FieldValue::Kind::Number;
        value.number = *number;
        continue;
      }
    }
    value.kind = FieldValue::Kind::Text;
    if (text == TextFields::Skipped)
      raw.clear();
    else if (!isAscii(raw))
      raw = decodeText(raw, encoding);
  }
  return result;
}

// The callers are the window's event handlers and a command-line tool:
// running out of memory is a failure to read, not an exception for them.
ReadResult readRecordCatching(ByteSource &source, TextFields text = TextFields::Decoded) {
  try {
    return readRecord(source, text);
  } catch (const std::bad_alloc &) {
    return unexpected(ReadFailure(ReadError::ReadFailed, ENOMEM));
  }
}

struct FileCloser {
  int fd;
  ~FileCloser() { platform::closeFile(fd); }
};

} // namespace

FieldValue FieldValue::makeNumber(double value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return makeNumber(value, std::string(buffer, result.ptr));
}

std::string_view describe(ReadError error) {
  switch (error) {
  case ReadError::OpenFailed:
    return "cannot be opened";
  case ReadError::EndOfFile:
    return "ends before the 34th field";
  case ReadError::FieldTooLong:
    return "has a field longer than 65536 bytes";
  case ReadError::ReadFailed:
    return "cannot be read";
  }
  return "cannot be read";
}

std::string describeWithReason(const ReadFailure &failure) {
  std::string text(describe(failure.error));
  if (failure.systemError != 0) {
    text += " (";
    text += platform::errorText(failure.systemError);
    text += ')';
  }
  return text;
}

namespace {

ReadResult readOpened(int fd, int error, TextFields text = TextFields::Decoded) {
  if (fd < 0)
    return unexpected(ReadFailure(ReadError::OpenFailed, error));
  FileCloser closer{fd};
  ByteSource source(fd);
  return readRecordCatching(source, text);
}

} // namespace

ReadResult readElementRecordFromPath(const std::string &path, TextFields text, Opening opening) {
  int error = 0;
  const int fd = opening == Opening::Listed ? platform::openListedFile(path, error)
                                            : platform::openRegularFile(path, error);
  return readOpened(fd, error, text);
}

ReadResult readElementRecordFromInput(const std::string &path) {
  int error = 0;
  const int fd = platform::openInput(path, error);
  return readOpened(fd, error);
}

ReadResult readElementRecord(std::string_view fileName) {
  if (fileName.empty() || fileName == "." || fileName == ".." ||
      fileName.find_first_of(platform::kFolderSeparators) != std::string_view::npos)
    return unexpected(ReadError::OpenFailed);
  std::string path = dataFolder();
  path += '/';
  path += fileName;
  return readElementRecordFromPath(path);
}

ReadResult parseElementRecord(std::string_view bytes) {
  ByteSource source(bytes);
  return readRecordCatching(source);
}

} // namespace brindavel
