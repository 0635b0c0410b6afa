#include "core/output/table_writer.h"

#include "core/element/text_decoding.h"

#include <algorithm>

namespace brindavel {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

constexpr char kHex[] = "0123456789abcdef";

// Text with each byte that starts no UTF-8 character as \xNN.
std::string escapedBytes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = utf8SequenceLength(text, i);
    if (n == 0) {
      const auto byte = static_cast<unsigned char>(text[i]);
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
      ++i;
      continue;
    }
    out.append(text.substr(i, n));
    i += n;
  }
  return out;
}

bool isUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = utf8SequenceLength(text, i);
    if (n == 0)
      return false;
    i += n;
  }
  return true;
}

void appendJsonString(std::string &out, std::string_view raw) {
  const std::string escaped = isUtf8(raw) ? std::string() : escapedBytes(raw);
  const std::string_view text = escaped.empty() ? raw : std::string_view(escaped);
  out += '"';
  for (const char c : text) {
    switch (c) {
    case '"':
      out += "\\\"";
      break;
    case '\\':
      out += "\\\\";
      break;
    case '\n':
      out += "\\n";
      break;
    case '\r':
      out += "\\r";
      break;
    case '\t':
      out += "\\t";
      break;
    default:
      if (static_cast<unsigned char>(c) < 0x20) {
        out += "\\u00";
        out += kHex[(c >> 4) & 0xF];
        out += kHex[c & 0xF];
      } else {
        out += c; // UTF-8 passes as it is
      }
    }
  }
  out += '"';
}

// A TSV field holds no tab or line end, or its row would split: these, and
// the backslash that starts every escape, are written as \t, \n, \r and
// a doubled backslash (the "linear TSV" convention, as PostgreSQL's text
// format writes them), a byte that is no UTF-8 as \xNN.
void appendTsvField(std::string &out, std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = utf8SequenceLength(text, i);
    if (n == 0) {
      out += escapedBytes(text.substr(i, 1));
      ++i;
      continue;
    }
    switch (text[i]) {
    case '\t':
      out += "\\t";
      break;
    case '\n':
      out += "\\n";
      break;
    case '\r':
      out += "\\r";
      break;
    case '\\':
      out += "\\\\";
      break;
    default:
      out.append(text.substr(i, n));
    }
    i += n;
  }
}

void appendCsvField(std::string &out, std::string_view raw) {
  const std::string escaped = isUtf8(raw) ? std::string() : escapedBytes(raw);
  const std::string_view text = escaped.empty() ? raw : std::string_view(escaped);
  // RFC 4180, 2.6 and 2.7: quoted where it holds a separator, a quote or a
  // line end; a quote inside doubled.
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
    out += text;
    return;
  }
  out += '"';
  for (const char c : text) {
    if (c == '"')
      out += '"';
    out += c;
  }
  out += '"';
}

} // namespace

std::string jsonString(std::string_view text) {
  std::string out;
  appendJsonString(out, text);
  return out;
}

std::string jsonNumberOrNull(std::string_view text) {
  const auto number = jsonNumber(text);
  return number ? std::string(*number) : std::string("null");
}

std::string jsonObject(const JsonMembers &members) {
  std::string out = "{";
  for (std::size_t i = 0; i < members.size(); ++i) {
    if (i > 0)
      out += ", ";
    appendJsonString(out, members[i].first);
    out += ": ";
    out += members[i].second;
  }
  return out + "}";
}

std::optional<TableFormat> parseTableFormat(std::string_view text) {
  std::string lower(text);
  std::ranges::transform(lower, lower.begin(),
                         [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
  if (lower == "tsv")
    return TableFormat::Tsv;
  if (lower == "csv")
    return TableFormat::Csv;
  if (lower == "json")
    return TableFormat::Json;
  return std::nullopt;
}

std::optional<std::string_view> jsonNumber(std::string_view text) {
  // RFC 8259, 6: -? (0 | [1-9][0-9]*) (. [0-9]+)? ([eE] [+-]? [0-9]+)?
  std::size_t i = 0;
  const auto digits = [&] {
    const std::size_t start = i;
    while (i < text.size() && isDigit(text[i]))
      ++i;
    return i - start;
  };
  if (i < text.size() && text[i] == '-')
    ++i;
  const std::size_t integerStart = i;
  const std::size_t integer = digits();
  if (integer == 0 || (integer > 1 && text[integerStart] == '0'))
    return std::nullopt;
  if (i < text.size() && text[i] == '.') {
    ++i;
    if (digits() == 0)
      return std::nullopt;
  }
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
      ++i;
    if (digits() == 0)
      return std::nullopt;
  }
  if (i != text.size())
    return std::nullopt;
  return text;
}

TableWriter::TableWriter(TableFormat format, std::vector<TableColumn> columns,
                         const TableSource &source, Drain drain, const JsonMembers &sourceExtra,
                         const JsonMembers &topExtra)
    : m_format(format), m_columns(std::move(columns)), m_drain(std::move(drain)) {
  if (m_format == TableFormat::Json) {
    JsonMembers members;
    for (const auto &[name, value] : source)
      members.emplace_back(name, jsonString(value));
    members.insert(members.end(), sourceExtra.begin(), sourceExtra.end());
    m_text += "{\"source\": " + jsonObject(members) + ",\n";
    for (const auto &[name, value] : topExtra) {
      m_text += ' ';
      appendJsonString(m_text, name);
      m_text += ": " + value + ",\n";
    }
    m_text += " \"columns\": [";
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
      if (i > 0)
        m_text += ", ";
      appendJsonString(m_text, m_columns[i].name);
    }
    m_text += "],\n \"rows\": [";
    return;
  }
  const char separator = m_format == TableFormat::Csv ? ',' : '\t';
  for (std::size_t i = 0; i < m_columns.size(); ++i) {
    if (i > 0)
      m_text += separator;
    if (m_format == TableFormat::Csv)
      appendCsvField(m_text, m_columns[i].name);
    else
      m_text += m_columns[i].name;
  }
  m_text += m_format == TableFormat::Csv ? "\r\n" : "\n";
}

void TableWriter::field(std::size_t column, std::string_view text) {
  const bool number = m_columns[column].kind == ColumnKind::Number;
  switch (m_format) {
  case TableFormat::Tsv:
    if (column > 0)
      m_text += '\t';
    if (text != kUnknownText && (!number || jsonNumber(text)))
      appendTsvField(m_text, text);
    break;
  case TableFormat::Csv:
    if (column > 0)
      m_text += ',';
    if (text != kUnknownText && (!number || jsonNumber(text)))
      appendCsvField(m_text, text);
    break;
  case TableFormat::Json:
    m_text += column > 0 ? ", " : "{";
    appendJsonString(m_text, m_columns[column].name);
    m_text += ": ";
    // Empty is unknown in TSV and CSV alike, so null here too.
    if (text == kUnknownText || text.empty())
      m_text += "null";
    else if (!number)
      appendJsonString(m_text, text);
    else if (const auto value = jsonNumber(text))
      m_text += *value;
    else
      m_text += "null";
    break;
  }
}

bool TableWriter::endRow() {
  if (m_format == TableFormat::Json)
    m_text += '}';
  else
    m_text += m_format == TableFormat::Csv ? "\r\n" : "\n";
  m_firstRow = false;
  if (!m_failed && m_text.size() >= kChunkBytes)
    m_failed = !m_drain(m_text);
  return !m_failed;
}

bool TableWriter::row(std::initializer_list<std::string_view> fields) {
  if (m_failed)
    return false;
  if (m_format == TableFormat::Json)
    m_text += m_firstRow ? "\n  " : ",\n  ";
  std::size_t column = 0;
  for (const std::string_view text : fields)
    if (column < m_columns.size())
      field(column++, text);
  for (; column < m_columns.size(); ++column)
    field(column, kUnknownText);
  return endRow();
}

bool TableWriter::row(const std::vector<std::string> &fields) {
  if (m_failed)
    return false;
  if (m_format == TableFormat::Json)
    m_text += m_firstRow ? "\n  " : ",\n  ";
  for (std::size_t column = 0; column < m_columns.size(); ++column)
    field(column, column < fields.size() ? std::string_view(fields[column]) : kUnknownText);
  return endRow();
}

bool TableWriter::finish() {
  if (m_finished)
    return !m_failed;
  m_finished = true;
  if (m_format == TableFormat::Json)
    m_text += m_firstRow ? "]}\n" : "\n ]}\n";
  if (!m_failed)
    m_failed = !m_drain(m_text);
  return !m_failed;
}

} // namespace brindavel
