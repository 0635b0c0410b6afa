// The table writer's fields as scripts split them: a file name or a key's
// value may hold any byte, and a row must stay one row of as many fields as
// the header has, in TSV as in CSV, with the text recoverable.
#include "core/output/table_writer.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

using namespace brindavel;

namespace {

std::string table(TableFormat format, std::string_view name, std::string_view value) {
  std::string out;
  TableWriter writer(
      format,
      {{"name", ColumnKind::Text}, {"value", ColumnKind::Number}, {"note", ColumnKind::Text}}, {},
      [&out](std::string &text) {
        out += text;
        text.clear();
        return true;
      });
  writer.row({name, value, "end"});
  writer.finish();
  return out;
}

struct FieldCase {
  const char *what;
  std::string text;
  std::string tsv; // the field as TSV writes it
};

void PrintTo(const FieldCase &c, std::ostream *os) { *os << c.what; }

class TsvField : public testing::TestWithParam<FieldCase> {};

// Each case: the header and exactly one row of three fields, the text written
// as it is or by the escapes the header comment names.
TEST_P(TsvField, StaysOneFieldOfOneRow) {
  const FieldCase &c = GetParam();
  const std::string out = table(TableFormat::Tsv, c.text, "1.5");
  EXPECT_EQ(out, "name\tvalue\tnote\n" + c.tsv + "\t1.5\tend\n") << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TsvField,
    testing::Values(FieldCase{"plain", "sem-K412-20kV.msa", "sem-K412-20kV.msa"},
                    FieldCase{"UTF-8 passes", "Ställ α.msa", "Ställ α.msa"},
                    FieldCase{"a tab in a file name", "tab\there.msa", "tab\\there.msa"},
                    FieldCase{"line ends", "two\nlines\r.msa", "two\\nlines\\r.msa"},
                    FieldCase{"a backslash", "C:\\spectra\\x41.msa", "C:\\\\spectra\\\\x41.msa"},
                    FieldCase{"a byte that is no UTF-8", "bad\xff.msa", "bad\\xff.msa"},
                    FieldCase{"markup as it is", "<b>x</b>&amp;", "<b>x</b>&amp;"}),
    [](const testing::TestParamInfo<FieldCase> &p) {
      std::string name;
      for (const char c : std::string(p.param.what))
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

// CSV keeps its RFC 4180 quoting for the same texts: a tab needs none, a
// line end is quoted.
TEST(CsvField, QuotesWhatSplitsARow) {
  EXPECT_EQ(table(TableFormat::Csv, "tab\there.msa", "2"),
            "name,value,note\r\ntab\there.msa,2,end\r\n");
  EXPECT_EQ(table(TableFormat::Csv, "my,\"std\"\n.msa", "2"),
            "name,value,note\r\n\"my,\"\"std\"\"\n.msa\",2,end\r\n");
}

} // namespace
