// The system calls behind core/platform, the same on every system the
// program builds for: these run natively and, cross-compiled, under wine.
#include "core/element/data_folder.h"
#include "core/platform/error_texts.h"
#include "core/platform/platform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace brindavel;

namespace {

fs::path freshFolder() {
  static unsigned counter = 0;
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  fs::path path;
  do
    path = fs::temp_directory_path() /
           ("brindavel-platform-" + std::to_string(stamp) + "-" + std::to_string(++counter));
  while (!fs::create_directory(path));
  return path;
}

} // namespace

TEST(Platform, ListsRegularFilesOnly) {
  const fs::path folder = freshFolder();
  for (const char *name : {"26-Fe.dat", "01-H.dat", ".hidden.dat", "readme"})
    std::ofstream(folder / name) << "x";
  fs::create_directory(folder / "sub.dat");
  // A UTF-8 name comes back as the same bytes.
  const std::string japanese = "\xE9\x89\x84.dat"; // 鉄.dat
  std::ofstream(folder / fs::u8path(japanese)) << "x";

  std::vector<std::string> names;
  EXPECT_EQ(platform::forEachRegularFile(folder.string(),
                                         [&](std::string_view n) { names.emplace_back(n); }),
            0);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"01-H.dat", "26-Fe.dat", "readme", japanese}));

  EXPECT_EQ(platform::forEachRegularFile((folder / "missing").string(), [](std::string_view) {}),
            ENOENT);
  fs::remove_all(folder);
}

// A folder handed out a name at a time, over several passes, comes in the
// order the full listing gives; a caller that stops early stops the walk.
TEST(Platform, StreamsAFolderInNaturalOrder) {
  // One batch sorted at once, one batch exactly full, one name more than a
  // batch, and more than the first two batches.
  for (const int count : {1, 255, 256, 257, 2000}) {
    SCOPED_TRACE(count);
    const fs::path folder = freshFolder();
    std::mt19937 random(7);
    for (int i = 0; i < count; ++i) // distinct names, in no order
      std::ofstream(folder /
                    (std::to_string(random() % 100000) + "-" +
                     std::string(1, char('a' + random() % 26)) + std::to_string(i) + ".dat"))
          << "x";
    std::ofstream(folder / ".hidden") << "x";
    const auto listed = listDataFolder(folder.string());
    ASSERT_TRUE(listed);
    ASSERT_EQ(listed->size(), std::size_t(count));
    std::vector<std::string> streamed;
    EXPECT_EQ(forEachDataFileInOrder(folder.string(),
                                     [&](std::string &&name) {
                                       streamed.push_back(std::move(name));
                                       return true;
                                     }),
              0);
    EXPECT_EQ(streamed, *listed);
    streamed.clear();
    EXPECT_EQ(forEachDataFileInOrder(folder.string(),
                                     [&](std::string &&name) {
                                       streamed.push_back(std::move(name));
                                       return streamed.size() < 5;
                                     }),
              0);
    const std::size_t first = std::min<std::size_t>(5, listed->size());
    EXPECT_EQ(streamed, std::vector<std::string>(listed->begin(), listed->begin() + first));
    EXPECT_EQ(
        forEachDataFileInOrder((folder / "missing").string(), [](std::string &&) { return true; }),
        ENOENT);
    fs::remove_all(folder);
  }
}

TEST(Platform, OpensOnlyRegularFiles) {
  const fs::path folder = freshFolder();
  std::ofstream(folder / "a.dat", std::ios::binary) << "26,\r\n";
  int error = -1;
  const int fd = platform::openRegularFile((folder / "a.dat").string(), error);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(error, 0);
  char buffer[16];
  // Bytes as they are: no text-mode translation of the CR LF.
  EXPECT_EQ(platform::readFile(fd, buffer, sizeof buffer), 5);
  EXPECT_EQ(std::string(buffer, 5), "26,\r\n");
  EXPECT_EQ(platform::readFile(fd, buffer, sizeof buffer), 0);
  platform::closeFile(fd);

  for (const std::string &path :
       {folder.string(), folder.string() + "/", (folder / "").make_preferred().string()}) {
    EXPECT_EQ(platform::openRegularFile(path, error), -1) << path;
    EXPECT_EQ(error, 0) << path << ": a folder is no file, but no system error either";
  }
  EXPECT_EQ(platform::openRegularFile((folder / "missing.dat").string(), error), -1);
  EXPECT_EQ(error, ENOENT);
  EXPECT_EQ(platform::errorText(ENOENT), "No such file or directory");
  fs::remove_all(folder);
}

// The common errors in the program's own words, which the windows
// translate; on glibc they are the system's words, so that the command lines
// print what they printed before. Any other error keeps the system's text.
TEST(Platform, CommonErrorsHaveTheProgramsOwnWords) {
  for (const auto &[errnum, text] : platform::kErrorTexts) {
    EXPECT_EQ(platform::errorText(errnum), text) << errnum;
#ifdef __GLIBC__
    EXPECT_EQ(text, std::strerror(errnum)) << errnum;
#endif
    EXPECT_EQ(std::ranges::count(platform::kErrorTexts, errnum,
                                 [](const auto &entry) { return entry.first; }),
              1)
        << errnum;
  }
  EXPECT_TRUE(platform::ownErrorText(EXDEV).empty());
  EXPECT_EQ(platform::errorText(EXDEV), std::strerror(EXDEV));
}

TEST(Platform, DecodesCodePage932) {
  struct Case {
    const char *name;
    std::string cp932;
    std::string utf8;
  };
  const Case cases[] = {
      {"kanji", "\x93\x53", "\xE9\x89\x84"},           // 鉄
      {"half-width katakana", "\xB1", "\xEF\xBD\xB1"}, // ｱ
      {"ASCII around kanji", "Fe \x93\x53.", "Fe \xE9\x89\x84."},
      {"lead byte with no trail", "\x93", "\xEF\xBF\xBD"},
      {"lead byte before a blank", "\x93 a", "\xEF\xBF\xBD a"},
  };
  for (const Case &c : cases) {
    const auto decoded = platform::decodeCp932(c.cp932);
    ASSERT_TRUE(decoded.has_value()) << c.name;
    EXPECT_EQ(*decoded, c.utf8) << c.name;
  }
}

TEST(Platform, MissingLibrarySaysWhy) {
  std::string error;
  EXPECT_EQ(platform::openLibrary("libbrindavel-no-such-library-1", error), nullptr);
  EXPECT_NE(error.find("libbrindavel-no-such-library-1"), std::string::npos) << error;
}

#ifndef _WIN32
// The environment's locale is left unloaded only where every category it
// names is C: one variable naming another language, whichever it is, loads it.
TEST(Platform, TheLocaleIsLeftAloneOnlyWhereEveryCategoryIsC) {
  struct Case {
    const char *lcAll, *lang, *lcMessages, *lcCtype;
    bool isC;
  };
  const Case cases[] = {
      {nullptr, nullptr, nullptr, nullptr, true},
      {nullptr, "C.UTF-8", nullptr, nullptr, true},
      {nullptr, "C.utf8", "POSIX", "C", true},
      {"", "", "", "", true},
      {nullptr, "de_DE.UTF-8", nullptr, nullptr, false},
      {nullptr, "C.UTF-8", "ja_JP.UTF-8", nullptr, false},
      {nullptr, nullptr, nullptr, "tr_TR.UTF-8", false},
      {"C", "de_DE.UTF-8", "ja_JP.UTF-8", nullptr, true},
      {"de_DE.UTF-8", "C", nullptr, nullptr, false},
      {nullptr, "Cx", nullptr, nullptr, false},
  };
  const char *const names[] = {"LC_ALL", "LANG", "LC_MESSAGES", "LC_CTYPE"};
  std::vector<std::pair<std::string, std::optional<std::string>>> saved;
  for (const char *name : names) {
    const char *value = std::getenv(name);
    saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
  }
  for (const char *other :
       {"LC_NUMERIC", "LC_TIME", "LC_COLLATE", "LC_MONETARY", "LC_PAPER", "LC_NAME", "LC_ADDRESS",
        "LC_TELEPHONE", "LC_MEASUREMENT", "LC_IDENTIFICATION"}) {
    const char *value = std::getenv(other);
    saved.emplace_back(other, value ? std::optional<std::string>(value) : std::nullopt);
    ::unsetenv(other);
  }
  for (const Case &c : cases) {
    const char *values[] = {c.lcAll, c.lang, c.lcMessages, c.lcCtype};
    for (std::size_t i = 0; i < 4; ++i) {
      if (values[i])
        ::setenv(names[i], values[i], 1);
      else
        ::unsetenv(names[i]);
    }
    EXPECT_EQ(platform::environmentLocaleIsC(), c.isC)
        << (c.lcAll ? c.lcAll : "-") << " " << (c.lang ? c.lang : "-") << " "
        << (c.lcMessages ? c.lcMessages : "-") << " " << (c.lcCtype ? c.lcCtype : "-");
  }
  for (const auto &[name, value] : saved) {
    if (value)
      ::setenv(name.c_str(), value->c_str(), 1);
    else
      ::unsetenv(name.c_str());
  }
}
#endif
