#include "datafolder.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <memory>

#include <dirent.h>
#include <sys/stat.h>

namespace brindavel {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

char foldCase(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// <0, 0, >0 for the digit runs at the front of a and b, compared by value.
int compareNumbers(std::string_view &a, std::string_view &b) {
  auto take = [](std::string_view &s) {
    std::size_t end = 0;
    while (end < s.size() && isDigit(s[end]))
      ++end;
    std::string_view run = s.substr(0, end);
    s.remove_prefix(end);
    const std::size_t firstNonZero = run.find_first_not_of('0');
    return firstNonZero == std::string_view::npos ? std::string_view() : run.substr(firstNonZero);
  };
  const std::string_view x = take(a);
  const std::string_view y = take(b);
  if (x.size() != y.size())
    return x.size() < y.size() ? -1 : 1;
  return x.compare(y);
}

int naturalCompare(std::string_view a, std::string_view b) {
  while (!a.empty() && !b.empty()) {
    if (isDigit(a.front()) && isDigit(b.front())) {
      if (const int c = compareNumbers(a, b))
        return c;
      continue;
    }
    const char x = foldCase(a.front());
    const char y = foldCase(b.front());
    if (x != y)
      return static_cast<unsigned char>(x) < static_cast<unsigned char>(y) ? -1 : 1;
    a.remove_prefix(1);
    b.remove_prefix(1);
  }
  return a.empty() ? (b.empty() ? 0 : -1) : 1;
}

bool isRegularFile(const std::string &folder, const dirent &entry) {
  switch (entry.d_type) {
  case DT_REG:
    return true;
  case DT_LNK:
  case DT_UNKNOWN: {
    // Only these need a stat: the entry type alone does not tell.
    struct stat info {};
    const std::string path = folder + '/' + entry.d_name;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
  }
  default:
    return false;
  }
}

// A string whose byte order is the natural order: letters folded, and each
// run of digits as '0', its length without leading zeros (one byte, or 0xFF
// and eight more), then those digits. The '0' compares with any other
// character as the run's first digit would, since that one is no digit.
void appendSortKey(std::string_view name, std::string &key) {
  key.clear();
  while (!name.empty()) {
    if (!isDigit(name.front())) {
      key.push_back(foldCase(name.front()));
      name.remove_prefix(1);
      continue;
    }
    std::size_t end = 0;
    while (end < name.size() && isDigit(name[end]))
      ++end;
    std::string_view run = name.substr(0, end);
    name.remove_prefix(end);
    const std::size_t firstNonZero = run.find_first_not_of('0');
    run = firstNonZero == std::string_view::npos ? std::string_view() : run.substr(firstNonZero);
    key.push_back('0');
    if (run.size() < 0xFF) {
      key.push_back(static_cast<char>(run.size()));
    } else {
      key.push_back(static_cast<char>(0xFF));
      for (int shift = 56; shift >= 0; shift -= 8)
        key.push_back(static_cast<char>((std::uint64_t(run.size()) >> shift) & 0xFF));
    }
    key.append(run);
  }
}

} // namespace

void sortNaturally(std::vector<std::string> &names) {
  // Each key is made once; comparing keys is a plain byte comparison.
  struct Entry {
    std::string key;
    std::uint32_t index;
  };
  std::vector<Entry> entries(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    appendSortKey(names[i], entries[i].key);
    entries[i].index = static_cast<std::uint32_t>(i);
  }
  std::sort(entries.begin(), entries.end(), [&names](const Entry &a, const Entry &b) {
    if (const int c = a.key.compare(b.key))
      return c < 0;
    return names[a.index] < names[b.index];
  });
  std::vector<std::string> sorted;
  sorted.reserve(names.size());
  for (const Entry &entry : entries)
    sorted.push_back(std::move(names[entry.index]));
  names = std::move(sorted);
}

bool naturalLess(std::string_view a, std::string_view b) {
  if (const int c = naturalCompare(a, b))
    return c < 0;
  return a < b;
}

expected<std::vector<std::string>, int> listDataFolder(const std::string &folder) {
  const std::unique_ptr<DIR, int (*)(DIR *)> dir(::opendir(folder.c_str()), ::closedir);
  if (!dir)
    return unexpected(errno);
  std::vector<std::string> names;
  for (;;) {
    errno = 0;
    const dirent *entry = ::readdir(dir.get());
    if (!entry)
      break;
    if (entry->d_name[0] == '.')
      continue;
    if (isRegularFile(folder, *entry))
      names.emplace_back(entry->d_name);
  }
  if (errno != 0)
    return unexpected(errno);
  sortNaturally(names);
  return names;
}

} // namespace brindavel
