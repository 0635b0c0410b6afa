#include "datafolder.h"

#include <algorithm>
#include <cerrno>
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

} // namespace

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
  std::sort(names.begin(), names.end(),
            [](const std::string &a, const std::string &b) { return naturalLess(a, b); });
  return names;
}

} // namespace brindavel
