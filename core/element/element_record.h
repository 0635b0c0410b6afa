// One element data file: 34 fields of sequential text, read into a record.
#pragma once

#include "core/expected.h"
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace brindavel {

inline constexpr std::size_t kFieldCount = 34;
inline constexpr std::string_view kDataFolder = "Data";

// A value as read: empty, a number, or text (UTF-8). A number keeps the
// literal it was written as, so decimal rounding can work on what the file
// says rather than on the nearest binary double.
struct FieldValue {
  enum class Kind : unsigned char { Empty, Number, Text };

  Kind kind = Kind::Empty;
  double number = 0.0;
  std::string text; // Text: the text; Number: the literal, blanks trimmed

  static FieldValue makeEmpty() { return {}; }
  static FieldValue makeText(std::string t) { return {Kind::Text, 0.0, std::move(t)}; }
  static FieldValue makeNumber(double value, std::string literal) {
    return {Kind::Number, value, std::move(literal)};
  }
  // Literal is the shortest text that reads back as the same double.
  static FieldValue makeNumber(double value);

  bool isEmpty() const { return kind == Kind::Empty; }
  bool isNumber() const { return kind == Kind::Number; }
  bool isText() const { return kind == Kind::Text; }

  bool operator==(const FieldValue &) const = default;
};

// The 34 fields in file order; fields[1] (field 2, the name) is always text.
struct ElementRecord {
  std::array<FieldValue, kFieldCount> fields;

  // 1-based, as the fields are numbered in the file.
  const FieldValue &field(std::size_t number) const { return fields[number - 1]; }

  bool operator==(const ElementRecord &) const = default;
};

// No real name or number comes near this; a longer field means the file is
// not an element file, and reading it whole could take all memory.
inline constexpr std::size_t kMaxFieldBytes = 64 * 1024;

enum class ReadError : unsigned char {
  OpenFailed,   // not a regular file that can be opened for reading
  EndOfFile,    // the file ends before field 34
  FieldTooLong, // a field runs on past kMaxFieldBytes
  ReadFailed,   // the system reported an error while reading
};

// Short English description of the failure, for messages.
std::string_view describe(ReadError error);

// A failed read: its kind and, where the system gave one, errno.
struct ReadFailure {
  ReadError error;
  int systemError = 0;

  constexpr ReadFailure(ReadError e, int errnum = 0) : error(e), systemError(errnum) {}
  constexpr operator ReadError() const { return error; }
};

// describe() and, when known, the system's reason: "cannot be read
// (Input/output error)".
std::string describeWithReason(const ReadFailure &failure);

using ReadResult = expected<ElementRecord, ReadFailure>;

// Reads Data/<fileName>, resolved against the working directory. fileName is
// a name as listed in the data folder; one with a folder part ('/'), "." or
// ".." is refused with OpenFailed.
ReadResult readElementRecord(std::string_view fileName);

// What becomes of the text fields (the name and any field that is not a
// number): decoded to UTF-8, or left empty, their kind still Text, for a
// caller that reads only numbers and need not load the CP932 converter.
enum class TextFields : unsigned char { Decoded, Skipped };

// Reads the file at path as given. Only a regular file is opened; a
// directory, FIFO, socket or device gives OpenFailed without blocking.
// Reading stops after field 34, whatever follows, and at the first field
// longer than kMaxFieldBytes. Never throws.
// Listed: path is a file the data folder's listing gave, opened without
// checking again (platform::openListedFile); whatever it has become since
// fails to read instead of failing to open.
enum class Opening : unsigned char { RegularOnly, Listed };
ReadResult readElementRecordFromPath(const std::string &path, TextFields text = TextFields::Decoded,
                                     Opening opening = Opening::RegularOnly);
// The same, but "-" (platform::isStandardInput) reads standard input.
ReadResult readElementRecordFromInput(const std::string &path);

// Parses a whole file image held in memory (same grammar and decoding).
ReadResult parseElementRecord(std::string_view bytes);

namespace detail {
// The read the file reader calls (platform::readFile); tests and the fuzzer put one in its
// place that fails or is interrupted where they choose.
using ReadFunction = std::ptrdiff_t (*)(int fd, void *buffer, std::size_t size);
extern ReadFunction readFunction;
} // namespace detail

} // namespace brindavel
