#include "core/element/element_record.h"
#include "core/platform/platform.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <bit>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace brindavel;
using namespace std::string_literals;

namespace {

// "1,2,...,n" with the given separator; field 2 is a quoted name.
std::string fields(int count, const std::string &separator = ",") {
  std::string s;
  for (int i = 1; i <= count; ++i) {
    if (i > 1)
      s += separator;
    s += i == 2 ? "\"Fe\"" : std::to_string(i);
  }
  return s;
}

ElementRecord parseOk(std::string_view bytes) {
  auto result = parseElementRecord(bytes);
  EXPECT_TRUE(result.has_value()) << "input: " << bytes;
  return result.value_or(ElementRecord{});
}

FieldValue num(double v, std::string literal) {
  return FieldValue::makeNumber(v, std::move(literal));
}
FieldValue text(std::string t) { return FieldValue::makeText(std::move(t)); }
const FieldValue empty{};

class TempDir {
public:
  TempDir() {
    // std::filesystem rather than mkdtemp, so that the test runs on Windows too.
    static unsigned counter = 0;
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    do
      path_ = fs::temp_directory_path() /
              ("brindavel-test-" + std::to_string(stamp) + "-" + std::to_string(++counter));
    while (!fs::create_directory(path_));
  }
  ~TempDir() { fs::remove_all(path_); }
  const fs::path &path() const { return path_; }
  fs::path write(const std::string &name, std::string_view bytes) const {
    std::ofstream(path_ / name, std::ios::binary) << bytes;
    return path_ / name;
  }

private:
  fs::path path_;
};

} // namespace

TEST(Grammar, LineEndsAndLayoutsReadTheSame) {
  const ElementRecord reference = parseOk(fields(34) + "\r\n");
  const std::vector<std::pair<const char *, std::string>> layouts = {
      {"CR LF per field", fields(34, "\r\n") + "\r\n"},
      {"lone LF per field", fields(34, "\n")},
      {"lone CR per field", fields(34, "\r") + "\r"},
      {"no final line end", fields(34)},
      {"blanks before fields", fields(34, ",  \t ")},
      {"blanks around numbers", fields(34, " , ")},
      {"mixed", fields(10) + "\r\n" + fields(34).substr(fields(10).size() + 1, std::string::npos)},
  };
  for (const auto &[name, bytes] : layouts)
    EXPECT_EQ(parseOk(bytes), reference) << name;
  EXPECT_EQ(reference.field(1), num(1, "1"));
  EXPECT_EQ(reference.field(2), text("Fe"));
  EXPECT_EQ(reference.field(34), num(34, "34"));
}

TEST(Grammar, EmptyFields) {
  // A doubled comma and a blank line each give one empty field at their place.
  const ElementRecord doubled = parseOk("1,\"H\",,4" + fields(34).substr(fields(4).size()));
  EXPECT_EQ(doubled.field(3), empty);
  EXPECT_EQ(doubled.field(4), num(4, "4"));

  const ElementRecord blankLine =
      parseOk("1\r\n\"H\"\r\n\r\n4\r\n" + fields(34, "\r\n").substr(fields(4, "\r\n").size() + 2));
  EXPECT_EQ(blankLine.field(3), empty);
  EXPECT_EQ(blankLine.field(4), num(4, "4"));
  EXPECT_EQ(blankLine.field(34), num(34, "34"));

  // A trailing comma promises a 34th field, empty at the end of the file.
  EXPECT_EQ(parseOk(fields(33) + ",").field(34), empty);
  // Blanks alone make an empty field.
  EXPECT_EQ(parseOk("1,\"H\",   ,4," + fields(34).substr(fields(4).size() + 1)).field(3), empty);
}

TEST(Grammar, QuotedText) {
  const std::string rest = "," + fields(34).substr(fields(2).size() + 1);
  EXPECT_EQ(parseOk("1,\"Iron, metal\"" + rest).field(2), text("Iron, metal"));
  // After the closing quote everything up to the delimiter is dropped.
  EXPECT_EQ(parseOk("1,\"Fe\" trailing junk" + rest).field(2), text("Fe"));
  // A quoted number in another field is text, not a number.
  const ElementRecord quotedNumber =
      parseOk("1,\"Fe\",\"7.112\"" + fields(34).substr(fields(3).size()));
  EXPECT_EQ(quotedNumber.field(3), text("7.112"));
  EXPECT_EQ(parseOk("1,\"\"" + rest).field(2), text(""));
  // Quoted text runs to the next quote, across line ends and commas.
  EXPECT_EQ(parseOk("1,\"a\r\nb\"" + rest).field(2), text("a\r\nb"));
}

TEST(Grammar, FieldTwoIsAlwaysText) {
  const std::string rest = "," + fields(34).substr(fields(2).size() + 1);
  EXPECT_EQ(parseOk("26,  026  " + rest).field(2), text("026"));
  EXPECT_EQ(parseOk("26,Iron ore " + rest).field(2), text("Iron ore"));
  EXPECT_EQ(parseOk("26," + rest).field(2), text(""));
}

TEST(Grammar, NumbersAndTexts) {
  struct Case {
    const char *input;
    FieldValue expected;
  };
  const Case cases[] = {
      {"7.112", num(7.112, "7.112")},
      {"  7.112  ", num(7.112, "7.112")},
      {"-0.5", num(-0.5, "-0.5")},
      {"+3", num(3, "+3")},
      {".5", num(0.5, ".5")},
      {"5.", num(5, "5.")},
      {"1E-05", num(1e-5, "1E-05")},
      {"2.5e+3", num(2500, "2.5e+3")},
      {"0", num(0, "0")},
      {"12 keV", text("12 keV")},
      {"1e", text("1e")},
      {"1.2.3", text("1.2.3")},
      {"-", text("-")},
      {".", text(".")},
      {"abc", text("abc")},
      {"inf", text("inf")},
      {"nan", text("nan")},
      {"0x1A", text("0x1A")},
      {"1e999", text("1e999")}, // beyond a double: shown as written
      // Below the smallest subnormal: still a decimal number, its double a zero.
      {"1e-400", num(0.0, "1e-400")},
      {"-1e-400", num(-0.0, "-1e-400")},
      {"2e-324", num(0.0, "2e-324")},
      {"0.0000000001e-999999999", num(0.0, "0.0000000001e-999999999")},
      {"5e-324", num(4.9406564584124654e-324, "5e-324")},
  };
  for (const Case &c : cases) {
    const std::string input = fields(2) + "," + c.input + fields(34).substr(fields(3).size());
    EXPECT_EQ(parseOk(input).field(3), c.expected) << c.input;
  }
}

// The reader's own fast conversion must give the very double from_chars
// gives, for every shape of literal the files may hold.
TEST(Grammar, NumbersReadAsFromChars) {
  std::vector<std::string> literals = {"0.1",
                                       "0.3",
                                       "7.1125",
                                       "115.606",
                                       "1E-05",
                                       "9007199254740993",
                                       "123456789012345678901234",
                                       "0.000000000000000000000001",
                                       "1e22",
                                       "1e23",
                                       "4.9e-324",
                                       "1.7976931348623157e308",
                                       "-0",
                                       "-0.0e5",
                                       "00012.3400",
                                       "1e-22",
                                       "123456789012345e-22"};
  unsigned seed = 4242;
  const auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  for (int i = 0; i < 5000; ++i) {
    std::string s = next() % 3 == 0 ? "-" : "";
    const unsigned digits = 1 + next() % 20, point = next() % (digits + 1);
    for (unsigned d = 0; d < digits; ++d) {
      if (d == point && d > 0)
        s += '.';
      s += static_cast<char>('0' + next() % 10);
    }
    if (next() % 2)
      s += "e" + std::to_string(static_cast<int>(next() % 80) - 40);
    literals.push_back(s);
  }
  for (const std::string &s : literals) {
    double expected = 0;
    std::from_chars(s.data(), s.data() + s.size(), expected);
    const FieldValue value =
        parseOk(fields(2) + "," + s + fields(34).substr(fields(3).size())).field(3);
    ASSERT_TRUE(value.isNumber()) << s;
    EXPECT_EQ(std::bit_cast<std::uint64_t>(value.number), std::bit_cast<std::uint64_t>(expected))
        << s;
  }
}

TEST(Grammar, FieldCount) {
  EXPECT_EQ(parseElementRecord(fields(33)).error(), ReadError::EndOfFile);
  EXPECT_EQ(parseElementRecord(fields(33) + "\r\n").error(), ReadError::EndOfFile);
  EXPECT_EQ(parseElementRecord(fields(33, "\r\n") + "\r\n   ").error(), ReadError::EndOfFile);
  EXPECT_EQ(parseElementRecord("").error(), ReadError::EndOfFile);
  const ElementRecord forty = parseOk(fields(40) + "\r\n\"more\",lines\r\n");
  EXPECT_EQ(forty, parseOk(fields(34)));
  // A quote left open swallows the rest of the file: the record is short.
  EXPECT_EQ(parseElementRecord("1,\"unterminated, 3, 4").error(), ReadError::EndOfFile);
}

TEST(Decoding, Cp932Names) {
  struct Case {
    std::string bytes;
    const char *utf8;
  };
  const Case cases[] = {
      {"\x90\x85\x91\x66", "水素"},
      {"\x93\x53", "鉄"},
      {"\x83\x45\x83\x89\x83\x93", "ウラン"},
      {"\x87\x40", "①"},        // an NEC extension, CP932 only
      {"\x81\x5c", "―"},        // trail byte 0x5C is no backslash
      {"\x80", "\xEF\xBF\xBD"}, // not a CP932 byte
      {"\x93", "\xEF\xBF\xBD"}, // lead byte cut off by the quote
      {"A\xFF"
       "B",
       "A\xEF\xBF\xBD"
       "B"}, // decoding goes on after the bad byte
  };
  const std::string rest = "," + fields(34).substr(fields(2).size() + 1);
  for (const Case &c : cases) {
    EXPECT_EQ(parseOk("26,\"" + c.bytes + "\"" + rest).field(2), text(c.utf8));
    EXPECT_EQ(parseOk("26," + c.bytes + rest).field(2), text(c.utf8));
  }
}

// Long names decode in pieces: a two-byte character is never split between
// them, and a field full of bad bytes costs no more than a good one.
TEST(Decoding, LongCp932Names) {
  const std::string rest = "," + fields(34).substr(fields(2).size() + 1);
  for (const std::string lead : {"", "A", "AB"}) {
    std::string bytes = lead, utf8 = lead;
    for (int i = 0; i < 700; ++i) {
      bytes += "\x93\x53";
      utf8 += "鉄";
    }
    bytes += "\x93"; // cut off by the quote
    utf8 += "\xEF\xBF\xBD";
    EXPECT_EQ(parseOk("26,\"" + bytes + "\"" + rest).field(2), text(utf8)) << lead.size();
  }
  std::string bad(kMaxFieldBytes, '\xFF'), replaced;
  for (std::size_t i = 0; i < bad.size(); ++i)
    replaced += "\xEF\xBF\xBD";
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(parseOk("26,\"" + bad + "\"" + rest).field(2), text(replaced));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
}

TEST(Decoding, Utf8WithByteOrderMark) {
  const std::string rest = "," + fields(34).substr(fields(2).size() + 1);
  EXPECT_EQ(parseOk("\xEF\xBB\xBF"
                    "26,\"鉄\"" +
                    rest)
                .field(2),
            text("鉄"));
  EXPECT_EQ(parseOk("\xEF\xBB\xBF"
                    "26,\"\xC3\x28\"" +
                    rest)
                .field(2),
            text("\xEF\xBF\xBD("));
  const ElementRecord bom = parseOk("\xEF\xBB\xBF" + fields(34));
  EXPECT_EQ(bom.field(1), num(1, "1"));
}

TEST(Files, ReadsFromPathAndClosesIt) {
  TempDir dir;
  const fs::path file = dir.write("26-Fe.dat", fields(34) + "\r\n");
#ifdef __linux__
  const auto before = std::distance(fs::directory_iterator("/proc/self/fd"), {});
#endif
  const auto record = readElementRecordFromPath(file.string());
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(record->field(2), text("Fe"));
  EXPECT_EQ(readElementRecordFromPath(dir.write("short.dat", fields(33)).string()).error(),
            ReadError::EndOfFile);
#ifdef __linux__
  EXPECT_EQ(std::distance(fs::directory_iterator("/proc/self/fd"), {}), before);
#endif
}

// A reader that asks only for numbers gets the same record but for the text,
// which stays Text with nothing in it, and the same refusals.
TEST(Files, SkippedTextKeepsEverythingButTheText) {
  const std::string rest = "," + fields(34).substr(fields(2).size() + 1);
  const std::string cases[] = {
      "26,\"\x93\x53\"" + rest, // CP932
      "\xEF\xBB\xBF"
      "26,\"鉄\"" +
          rest,                                    // UTF-8 with its mark
      "26,Fe,\"3\",n/a,,6,\xFF" + rest.substr(10), // quoted number, texts, an empty field
      fields(33),                                  // too short
  };
  TempDir dir;
  for (const std::string &bytes : cases) {
    const std::string path = dir.write("x.dat", bytes).string();
    const auto decoded = readElementRecordFromPath(path);
    const auto skipped = readElementRecordFromPath(path, TextFields::Skipped);
    ASSERT_EQ(decoded.has_value(), skipped.has_value()) << bytes;
    if (!decoded.has_value()) {
      EXPECT_EQ(decoded.error().error, skipped.error().error);
      continue;
    }
    int texts = 0;
    for (std::size_t i = 0; i < kFieldCount; ++i) {
      const FieldValue &d = decoded->fields[i], &k = skipped->fields[i];
      EXPECT_EQ(d.kind, k.kind) << "field " << i + 1 << " of " << bytes;
      if (d.isText()) {
        ++texts;
        EXPECT_EQ(k.text, "") << "field " << i + 1 << " of " << bytes;
      } else {
        EXPECT_EQ(d, k) << "field " << i + 1 << " of " << bytes;
      }
    }
    EXPECT_GE(texts, 1) << bytes;
  }
}

#ifndef _WIN32
TEST(Files, OnlyRegularFilesOpen) {
  TempDir dir;
  const fs::path fifo = dir.path() / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const fs::path socketPath = dir.path() / "sock";
  const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
  ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);

  const auto start = std::chrono::steady_clock::now();
  for (const fs::path &p :
       {fifo, socketPath, dir.path(), fs::path("/dev/zero"), dir.path() / "missing"})
    EXPECT_EQ(readElementRecordFromPath(p.string()).error(), ReadError::OpenFailed) << p;
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  close(sock);

  const fs::path unreadable = dir.write("locked.dat", fields(34));
  fs::permissions(unreadable, fs::perms::none);
  if (geteuid() != 0) { // root reads it anyway
    EXPECT_EQ(readElementRecordFromPath(unreadable.string()).error(), ReadError::OpenFailed);
  }
}

// A listed name is opened without asking again what it is: what has become
// of it since (a FIFO nobody writes, a folder, a device) still gives no
// record and never blocks, and a file is read as ever.
TEST(Files, ListedNamesThatChangedFailWithoutBlocking) {
  TempDir dir;
  const fs::path fifo = dir.path() / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const auto start = std::chrono::steady_clock::now();
  for (const fs::path &p : {fifo, dir.path(), fs::path("/dev/zero"), dir.path() / "missing"})
    EXPECT_FALSE(
        readElementRecordFromPath(p.string(), TextFields::Decoded, Opening::Listed).has_value())
        << p;
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  const std::string file =
      dir.write("26-Fe.dat", "26,\"\x93\x53\"," + fields(34).substr(7)).string();
  const auto checked = readElementRecordFromPath(file);
  ASSERT_TRUE(checked.has_value());
  const auto listed = readElementRecordFromPath(file, TextFields::Decoded, Opening::Listed);
  ASSERT_TRUE(listed.has_value());
  EXPECT_EQ(*listed, *checked);
}

#endif

TEST(Files, FieldsAcrossReadBuffers) {
  TempDir dir;
  const std::string longName(10000, 'n');
  const std::string bytes = std::string(5000, ' ') + "26,\"" + longName + "\"" + "," +
                            fields(34).substr(fields(2).size() + 1);
  const auto record = readElementRecordFromPath(dir.write("long.dat", bytes).string());
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(record->field(1), num(26, "26"));
  EXPECT_EQ(record->field(2), text(longName));
  EXPECT_EQ(*record, parseOk(bytes));
}

TEST(Files, TrailingBulkIsNotRead) {
  // 34 fields and then 64 MiB: only the first buffer is ever read.
  TempDir dir;
  const fs::path file = dir.path() / "big.dat";
  {
    std::ofstream out(file, std::ios::binary);
    out << fields(34) << "\r\n";
    const std::string block(1 << 20, 'x');
    for (int i = 0; i < 64; ++i)
      out << block;
  }
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(readElementRecordFromPath(file.string()).has_value());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
}

TEST(Files, NamesAreLookedUpInDataFolder) {
  TempDir dir;
  const fs::path previous = fs::current_path();
  fs::create_directory(dir.path() / "Data");
  dir.write("Data/01-H.dat", "1,\"H\"" + fields(34).substr(fields(2).size()));
  dir.write("outside.dat", fields(34));
  fs::current_path(dir.path());
  EXPECT_EQ(readElementRecord("01-H.dat").value().field(2), text("H"));
  // Only names as listed in the folder: no folder part, no way out of it.
  for (const char *name : {
           "missing.dat",
           "../outside.dat",
           "Data/01-H.dat",
           "",
           ".",
           "..",
#ifdef _WIN32
           "..\\outside.dat",
           "C:outside.dat",
#endif
       })
    EXPECT_EQ(readElementRecord(name).error(), ReadError::OpenFailed) << name;
  EXPECT_EQ(readElementRecord("01-H.dat\0x"s).error(), ReadError::OpenFailed);
  fs::current_path(previous);
}

// A field may be as long as the bound, not a byte longer, however the bytes
// are made up; the file reader and the reader of memory agree.
TEST(FieldBound, LongestFieldAndOneByteMore) {
  const std::string rest = fields(34).substr(fields(2).size());
  const std::string tail = fields(34).substr(fields(3).size());
  const std::size_t max = kMaxFieldBytes;
  struct Case {
    const char *name;
    std::function<std::string(std::size_t)> file; // with a field of n bytes
  };
  const Case cases[] = {
      {"unquoted name", [&](std::size_t n) { return "1," + std::string(n, 'n') + rest; }},
      {"quoted name", [&](std::size_t n) { return "1,\"" + std::string(n, 'n') + "\"" + rest; }},
      {"quoted name and what follows its quote",
       [&](std::size_t n) { return "1,\"Fe\"" + std::string(n - 2, 'x') + rest; }},
      {"blanks before a number",
       [&](std::size_t n) { return fields(2) + "," + std::string(n - 1, ' ') + "3" + tail; }},
      {"blanks after a number",
       [&](std::size_t n) { return fields(2) + ",3" + std::string(n - 1, ' ') + tail; }},
      {"digits", [&](std::size_t n) { return fields(2) + "," + std::string(n, '7') + tail; }},
  };
  TempDir dir;
  for (const Case &c : cases) {
    const std::string longest = c.file(max), tooLong = c.file(max + 1);
    EXPECT_TRUE(parseElementRecord(longest).has_value()) << c.name;
    EXPECT_EQ(parseElementRecord(tooLong).error(), ReadError::FieldTooLong) << c.name;
    const fs::path ok = dir.write("ok.dat", longest), bad = dir.write("bad.dat", tooLong);
    EXPECT_EQ(readElementRecordFromPath(ok.string()).value(), parseOk(longest)) << c.name;
    EXPECT_EQ(readElementRecordFromPath(bad.string()).error(), ReadError::FieldTooLong) << c.name;
  }
  EXPECT_EQ(parseOk("1," + std::string(max, 'n') + rest).field(2).text.size(), max);
  EXPECT_EQ(describe(ReadError::FieldTooLong), "has a field longer than 65536 bytes");
}

#ifndef _WIN32
namespace {

std::string statusLine(const char *key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(key, 0) == 0)
      return line;
  return {};
}
long statusKiB(const char *key) { return std::atol(statusLine(key).c_str() + std::strlen(key)); }

} // namespace

// 2 GB files that never end a field: the reader answers at once, with its
// own failure, in a process that may not take more than a few MB beyond
// what it had.
TEST(FieldBound, HugeFieldsUnderAMemoryLimit) {
  TempDir dir;
  constexpr off_t kSize = off_t(2) << 30;
  const std::pair<const char *, std::string> starts[] = {
      {"nothing but zeros", ""},
      {"an opening quote", "26,\""},
      {"field 3 runs on", "26,\"Fe\",7."},
  };
  for (const auto &[name, start] : starts) {
    const fs::path file = dir.write("huge.dat", start);
    ASSERT_EQ(truncate(file.c_str(), kSize), 0);
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const auto began = std::chrono::steady_clock::now();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Room for 8 MB more than the process maps now, and nothing else.
      const rlim_t limit = rlim_t(statusKiB("VmSize:") + 8 * 1024) * 1024;
      const rlimit asLimit{limit, limit};
      const long rssBefore = statusKiB("VmRSS:");
      int code = 10;
      if (setrlimit(RLIMIT_AS, &asLimit) == 0) {
        const auto result = readElementRecordFromPath(file.string());
        code = !result && result.error() == ReadError::FieldTooLong ? 0 : 11;
        if (code == 0 && statusKiB("VmHWM:") - rssBefore > 4 * 1024)
          code = 12;
      }
      const char byte = char(code);
      [[maybe_unused]] auto written = write(pipeEnds[1], &byte, 1);
      _exit(code);
    }
    close(pipeEnds[1]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    const auto took = std::chrono::steady_clock::now() - began;
    close(pipeEnds[0]);
    ASSERT_TRUE(WIFEXITED(status)) << name << ": the child died, status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0)
        << name << ": 10 no limit, 11 not FieldTooLong, 12 more than 4 MB of memory";
    EXPECT_LT(took, std::chrono::milliseconds(300)) << name;
  }
}

#endif

namespace {

// read() as a failing disk does it: the file's bytes in pieces of `piece`,
// an EINTR now and then, and EIO once `failAfter` bytes have been given.
struct FlakyDisk {
  static inline std::size_t piece = 4096;
  static inline std::size_t failAfter = SIZE_MAX;
  static inline std::size_t given = 0;
  static inline int calls = 0;

  static std::ptrdiff_t read(int fd, void *buffer, std::size_t size) {
    if (++calls % 3 == 0) {
      errno = EINTR;
      return -1;
    }
    if (given >= failAfter) {
      errno = EIO;
      return -1;
    }
    const std::ptrdiff_t n = platform::readFile(
        fd, buffer, std::min({size, piece, failAfter - std::min(failAfter, given)}));
    if (n > 0)
      given += std::size_t(n);
    return n;
  }

  FlakyDisk(std::size_t p, std::size_t fail) {
    piece = p;
    failAfter = fail;
    given = 0;
    calls = 0;
    detail::readFunction = &FlakyDisk::read;
  }
  ~FlakyDisk() { detail::readFunction = platform::readFile; }
};

} // namespace

// A read that fails is neither the end of the file nor the end of a field:
// wherever it comes, no record is returned and the system's reason is kept.
TEST(ReadErrors, AFailedReadIsAFailure) {
  const std::string iron = [] {
    std::ifstream in(std::string(BRINDAVEL_FIXTURES) + "/iron.dat", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();
  const std::size_t lastField = iron.rfind(',') + 1; // iron's L-shell yield, 0.0063
  ASSERT_EQ(iron.substr(lastField, 6), "0.0063");
  const fs::path file = std::string(BRINDAVEL_FIXTURES) + "/iron.dat";
  struct Case {
    const char *name;
    std::size_t piece, failAfter;
  };
  const Case cases[] = {
      {"before the first byte", 4096, 0},
      {"inside field 2", 3, 5},
      {"between fields", 7, 21},
      {"inside field 34", 16, lastField + 3},
      {"after field 34's last digit, before its line end", 8, iron.size() - 2},
  };
  for (const Case &c : cases) {
    FlakyDisk disk(c.piece, c.failAfter);
    const auto result = readElementRecordFromPath(file.string());
    ASSERT_FALSE(result.has_value()) << c.name;
    EXPECT_EQ(result.error(), ReadError::ReadFailed) << c.name;
    EXPECT_EQ(result.error().systemError, EIO) << c.name;
    EXPECT_EQ(describeWithReason(result.error()), "cannot be read (Input/output error)");
  }
  // Once field 34 has ended, nothing more is read, so nothing can fail.
  {
    FlakyDisk disk(4096, iron.size());
    EXPECT_TRUE(readElementRecordFromPath(file.string()).has_value());
  }
  // Small pieces and interruptions alone change nothing.
  for (std::size_t piece : {1, 2, 5, 4096}) {
    FlakyDisk disk(piece, SIZE_MAX);
    EXPECT_EQ(readElementRecordFromPath(file.string()).value(), parseOk(iron)) << piece;
  }
}

TEST(ReadErrors, EveryFailureIsDescribed) {
  for (const ReadError e : {ReadError::OpenFailed, ReadError::EndOfFile, ReadError::FieldTooLong,
                            ReadError::ReadFailed}) {
    EXPECT_FALSE(describe(e).empty());
    EXPECT_EQ(describeWithReason(e), describe(e));
  }
  EXPECT_EQ(describeWithReason({ReadError::OpenFailed, ENOENT}),
            "cannot be opened (No such file or directory)");
  EXPECT_EQ(readElementRecordFromPath("/nonexistent/x.dat").error().systemError, ENOENT);
}
