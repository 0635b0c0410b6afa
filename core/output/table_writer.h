// Tables as text for scripts, in three formats, written row by row:
//  - TSV (the default): a header row, tab-separated fields, empty where a
//    value is unknown, numbers with a period; a tab, line end or backslash
//    inside a field written \t, \n, \r, \\;
//  - CSV (RFC 4180): the same header and fields, CRLF line ends, a field
//    quoted where it holds a comma, a quote or a line end, empty where a
//    value is unknown;
//  - JSON (RFC 8259): one document, {"source": {...}, "columns": [...],
//    "rows": [{...}, ...]}, each row an object, numbers as numbers and null
//    where a value is unknown.
// In every format a byte that starts no UTF-8 character (a file or folder
// name in another encoding) is written as the four characters \xNN, never raw.
#pragma once

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace brindavel {

enum class TableFormat : unsigned char { Tsv, Csv, Json };

// A value not known, as the commands hand it to the writer (TSV and CSV
// write an empty field, JSON null).
inline constexpr std::string_view kUnknownText = "---";

// "tsv", "csv" or "json", in any case; nullopt otherwise.
std::optional<TableFormat> parseTableFormat(std::string_view text);

enum class ColumnKind : unsigned char { Text, Number };

struct TableColumn {
  std::string name;
  ColumnKind kind = ColumnKind::Text;
};

// What the JSON header names: the program, its version, where the data came
// from, and the data library's version. CSV and TSV carry none of it, so the
// table stays a table.
using TableSource = std::vector<std::pair<std::string, std::string>>;
// Members of a JSON object, each value already JSON text (jsonString,
// jsonNumberOrNull, jsonObject, or an array of them).
using JsonMembers = std::vector<std::pair<std::string, std::string>>;

// A JSON string of text, escaped as RFC 8259 asks, with \xNN for bytes that
// are no UTF-8.
std::string jsonString(std::string_view text);
// The number text as the tables write numbers, or null.
std::string jsonNumberOrNull(std::string_view text);
std::string jsonObject(const JsonMembers &members);

class TableWriter {
public:
  // Takes the text written so far when it passes kChunkBytes and at the
  // end, and empties it; false stops the table (a write failed).
  using Drain = std::function<bool(std::string &text)>;
  static constexpr std::size_t kChunkBytes = 64 * 1024;

  // JSON only: sourceExtra goes into "source" after its texts, topExtra
  // between "source" and "columns", as members of their own.
  TableWriter(TableFormat format, std::vector<TableColumn> columns, const TableSource &source,
              Drain drain, const JsonMembers &sourceExtra = {}, const JsonMembers &topExtra = {});

  // One row, a field per column: kUnknownText is unknown, and so is a
  // number column's "none", "" or any text that is no finite number.
  // False once a write has failed.
  bool row(std::initializer_list<std::string_view> fields);
  bool row(const std::vector<std::string> &fields);
  // Ends the table and hands the rest to the drain; false when a write failed.
  bool finish();

private:
  void field(std::size_t column, std::string_view text);
  bool endRow();

  TableFormat m_format;
  std::vector<TableColumn> m_columns;
  Drain m_drain;
  std::string m_text;
  bool m_failed = false;
  bool m_firstRow = true;
  bool m_finished = false;
};

// A JSON number for text as the tables write numbers, or nullopt when it is
// none ("---", "none", "inf", "12 %").
std::optional<std::string_view> jsonNumber(std::string_view text);

} // namespace brindavel
