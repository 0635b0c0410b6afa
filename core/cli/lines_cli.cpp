#include "lines_cli.h"

#include "core/element_record.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <system_error>

namespace brindavel::cli {

namespace {

// The order of the data window's list: runs of digits by their value,
// letters without case ("2-He" before "10-Ne").
bool naturalLess(std::string_view a, std::string_view b) {
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  while (!a.empty() && !b.empty()) {
    if (digit(a.front()) && digit(b.front())) {
      std::size_t i = 0, j = 0;
      while (i < a.size() && digit(a[i]))
        ++i;
      while (j < b.size() && digit(b[j]))
        ++j;
      std::string_view x = a.substr(0, i), y = b.substr(0, j);
      while (x.size() > 1 && x.front() == '0')
        x.remove_prefix(1);
      while (y.size() > 1 && y.front() == '0')
        y.remove_prefix(1);
      if (x.size() != y.size())
        return x.size() < y.size();
      if (x != y)
        return x < y;
      a.remove_prefix(i);
      b.remove_prefix(j);
      continue;
    }
    const char x = static_cast<char>(std::tolower(static_cast<unsigned char>(a.front())));
    const char y = static_cast<char>(std::tolower(static_cast<unsigned char>(b.front())));
    if (x != y)
      return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    a.remove_prefix(1);
    b.remove_prefix(1);
  }
  return a.size() < b.size();
}

} // namespace

std::optional<std::vector<ElementFile>> readDataFolder(const std::string &dir) {
  namespace fs = std::filesystem;
  std::error_code ec;
  std::vector<std::string> names;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    // As the data window lists the folder: regular files, none hidden.
    std::error_code typeError;
    std::string name = it->path().filename().string();
    if (!name.starts_with('.') && it->is_regular_file(typeError))
      names.push_back(std::move(name));
  }
  if (ec) {
    fail(kExitDataUnreadable, dir + ": " + ec.message());
    return std::nullopt;
  }
  std::sort(names.begin(), names.end(), [](const std::string &a, const std::string &b) {
    return naturalLess(a, b) || (!naturalLess(b, a) && a < b);
  });
  std::vector<ElementFile> files;
  files.reserve(names.size());
  for (std::string &name : names) {
    auto record = readElementRecordFromPath(dir + "/" + name);
    if (!record) {
      fail(0, "skipped " + name + ": " + std::string(describe(record.error())));
      continue;
    }
    files.push_back({std::move(name), std::move(*record)});
  }
  return files;
}

int fail(int exitCode, std::string_view what) {
  std::fprintf(stderr, "brindavel-lines: %.*s\n", static_cast<int>(what.size()), what.data());
  return exitCode;
}

std::string fixed(double x, int decimals) {
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed, decimals);
  std::string text(buffer, result.ptr);
  if (text.find_first_not_of("-0.") == std::string::npos && text.front() == '-')
    text.erase(0, 1);
  return text;
}

void appendRow(std::string &out, std::initializer_list<std::string_view> columns) {
  bool first = true;
  for (std::string_view c : columns) {
    if (!first)
      out += '\t';
    out += c;
    first = false;
  }
  out += '\n';
}

bool writeOut(const std::string &out) {
  return std::fwrite(out.data(), 1, out.size(), stdout) == out.size() && std::fflush(stdout) == 0;
}

} // namespace brindavel::cli
