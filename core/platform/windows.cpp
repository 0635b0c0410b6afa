#include "core/platform/error_texts.h"
#include "core/platform/platform.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <clocale>
#include <filesystem>
#include <initializer_list>
#include <system_error>

namespace brindavel::platform {

namespace {

// Paths and names are UTF-8 inside the program, UTF-16 for Windows.
std::wstring widen(std::string_view utf8) {
  if (utf8.empty())
    return {};
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
  std::wstring wide(std::size_t(std::max(length, 0)), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), wide.data(), length);
  return wide;
}

std::string narrow(std::wstring_view wide) {
  if (wide.empty())
    return {};
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string utf8(std::size_t(std::max(length, 0)), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), utf8.data(), length, nullptr,
                      nullptr);
  return utf8;
}

// An error of the file-system library as an errno value where one fits, so
// that errorText reads every error number alike.
int errnoOf(const std::error_code &code) {
  const std::error_condition condition = code.default_error_condition();
  return condition.category() == std::generic_category() ? condition.value() : EIO;
}

} // namespace

int openRegularFile(const std::string &path, int &error) {
  error = 0;
  const std::wstring widePath = widen(path);
  const int fd = _wopen(widePath.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
  if (fd < 0) {
    error = errno;
    // Windows refuses to open a folder with EACCES: a folder is no file,
    // but no failure of the system either, as on POSIX.
    // _wstat64 finds no "C:\\folder\\" with its closing separator.
    std::wstring statPath = widePath;
    while (statPath.size() > 1 && (statPath.back() == L'\\' || statPath.back() == L'/') &&
           statPath[statPath.size() - 2] != L':')
      statPath.pop_back();
    struct _stat64 info {};
    if (_wstat64(statPath.c_str(), &info) == 0 && (info.st_mode & _S_IFMT) != _S_IFREG)
      error = 0;
    return -1;
  }
  struct _stat64 info {};
  if (_fstat64(fd, &info) != 0 || (info.st_mode & _S_IFMT) != _S_IFREG) {
    error = (info.st_mode & _S_IFMT) == _S_IFREG ? errno : 0;
    _close(fd);
    return -1;
  }
  return fd;
}

int openListedFile(const std::string &path, int &error) { return openRegularFile(path, error); }

int openForWriteInPlace(const std::string &path, int &error) {
  error = 0;
  const int fd = _wopen(widen(path).c_str(), _O_WRONLY | _O_TRUNC | _O_BINARY | _O_NOINHERIT);
  if (fd < 0)
    error = errno;
  return fd;
}

bool isStandardInput(std::string_view path) { return path == "-"; }

bool isTerminal(int fd) { return _isatty(fd) != 0; }

int openInput(const std::string &path, int &error) {
  if (!isStandardInput(path))
    return openRegularFile(path, error);
  error = 0;
  // Bytes as they come: no CR LF folded, no ^Z taken for the end.
  _setmode(0, _O_BINARY);
  const int fd = _dup(0);
  if (fd < 0)
    error = errno;
  return fd;
}

std::optional<std::uint64_t> fileSize(int fd) {
  struct _stat64 info {};
  if (_fstat64(fd, &info) != 0 || info.st_size < 0)
    return std::nullopt;
  return static_cast<std::uint64_t>(info.st_size);
}

std::ptrdiff_t readFile(int fd, void *buffer, std::size_t size) {
  return _read(fd, buffer, unsigned(std::min<std::size_t>(size, INT_MAX)));
}

void closeFile(int fd) { _close(fd); }

int forEachRegularFile(const std::string &folder,
                       const std::function<void(std::string_view)> &visit) {
  namespace fs = std::filesystem;
  std::error_code code;
  fs::directory_iterator it(fs::path(widen(folder)), code);
  if (code)
    return errnoOf(code);
  for (const fs::directory_iterator end; it != end; it.increment(code)) {
    if (code)
      return errnoOf(code);
    const std::string name = narrow(it->path().filename().native());
    if (name.empty() || name.front() == '.')
      continue;
    std::error_code statusCode;
    if (it->is_regular_file(statusCode)) // follows links, as stat does
      visit(name);
  }
  return code ? errnoOf(code) : 0;
}

std::string errorText(int errnum) {
  if (const std::string_view own = ownErrorText(errnum); !own.empty())
    return std::string(own);
  return std::generic_category().message(errnum);
}

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD"; // U+FFFD
constexpr UINT kCodePage932 = 932;

bool isLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Bytes that Microsoft's CP932 table leaves undefined, which Windows still
// maps to U+0080 and private-use characters: refused as glibc refuses them,
// so that a file reads the same everywhere.
bool isUndefinedByte(unsigned char b) { return b == 0x80 || b == 0xA0 || b >= 0xFD; }

bool decodeStrict(std::string_view bytes, std::wstring &wide) {
  if (!bytes.empty() && isUndefinedByte(static_cast<unsigned char>(bytes.front())))
    return false;
  const int length = MultiByteToWideChar(kCodePage932, MB_ERR_INVALID_CHARS, bytes.data(),
                                         int(bytes.size()), nullptr, 0);
  if (length <= 0)
    return false;
  wide.resize(std::size_t(length));
  MultiByteToWideChar(kCodePage932, MB_ERR_INVALID_CHARS, bytes.data(), int(bytes.size()),
                      wide.data(), length);
  return true;
}

} // namespace

std::optional<std::string> decodeCp932(std::string_view bytes) {
  if (bytes.size() > std::size_t(INT_MAX))
    return std::nullopt;
  CPINFO info;
  if (!GetCPInfo(kCodePage932, &info))
    return std::nullopt;
  std::wstring wide;
  const bool undefinedBytes = std::any_of(bytes.begin(), bytes.end(), [](char c) {
    return isUndefinedByte(static_cast<unsigned char>(c));
  });
  if (!undefinedBytes && decodeStrict(bytes, wide))
    return narrow(wide);
  // Some byte starts no character: one character at a time, so that only
  // the bad byte becomes U+FFFD and the next one starts afresh.
  std::string out;
  out.reserve(bytes.size() * 3);
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t length =
        isLeadByte(static_cast<unsigned char>(bytes[i])) && i + 1 < bytes.size() ? 2 : 1;
    if (decodeStrict(bytes.substr(i, length), wide)) {
      out += narrow(wide);
      i += length;
    } else {
      out += kReplacement;
      ++i;
    }
  }
  return out;
}

void *openLibrary(const std::string &name, std::string &error) {
  HMODULE module = LoadLibraryW(widen(name).c_str());
  if (!module)
    error = name + ": " + std::system_category().message(int(GetLastError()));
  return reinterpret_cast<void *>(module);
}

void *librarySymbol(void *library, const char *name) {
  return reinterpret_cast<void *>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void keepOutputLineEnds() { _setmode(1, _O_BINARY); }

void holdStandardStreams() {
  for (const int fd : {1, 2}) {
    if (_get_osfhandle(fd) != -1)
      continue;
    const int held = _open("NUL", fd == 1 ? _O_RDONLY : _O_WRONLY);
    if (held >= 0 && held != fd) {
      _dup2(held, fd);
      _close(held);
    }
  }
}

std::string libraryFile(const void *symbol) {
  HMODULE module = nullptr;
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                              GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          static_cast<LPCWSTR>(symbol), &module))
    return {};
  wchar_t path[MAX_PATH];
  const DWORD n = GetModuleFileNameW(module, path, MAX_PATH);
  return n == 0 || n == MAX_PATH ? std::string() : [&] {
    const std::u8string u = std::filesystem::path(path, path + n).u8string();
    return std::string(u.begin(), u.end());
  }();
}

std::string executableFolder() {
  wchar_t path[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  if (n == 0 || n == MAX_PATH)
    return {};
  const std::u8string folder = std::filesystem::path(path, path + n).parent_path().u8string();
  return std::string(folder.begin(), folder.end());
}

bool environmentLocaleIsC() { return false; }

void useEnvironmentLocale() { std::setlocale(LC_ALL, ""); }

} // namespace brindavel::platform
