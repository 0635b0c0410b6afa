#include "core/platform/platform.h"

#include "core/platform/error_texts.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>

namespace brindavel::platform {

int openRegularFile(const std::string &path, int &error) {
  error = 0;
  // O_NONBLOCK keeps a FIFO from hanging the open; it is refused right after.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    error = errno;
    return -1;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    error = S_ISREG(info.st_mode) ? errno : 0;
    ::close(fd);
    return -1;
  }
  return fd;
}

int openListedFile(const std::string &path, int &error) {
  error = 0;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0)
    error = errno;
  return fd;
}

int openForWriteInPlace(const std::string &path, int &error) {
  error = 0;
  const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    error = errno;
    return -1;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    error = errno;
    ::close(fd);
    return -1;
  }
  return fd;
}

bool isStandardInput(std::string_view path) { return path == "-" || path == "/dev/stdin"; }

bool isTerminal(int fd) { return ::isatty(fd) == 1; }

int openInput(const std::string &path, int &error) {
  if (!isStandardInput(path))
    return openRegularFile(path, error);
  error = 0;
  const int fd = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
  if (fd < 0)
    error = errno;
  return fd;
}

std::optional<std::uint64_t> fileSize(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0 || info.st_size < 0)
    return std::nullopt;
  return static_cast<std::uint64_t>(info.st_size);
}

std::ptrdiff_t readFile(int fd, void *buffer, std::size_t size) { return ::read(fd, buffer, size); }

void closeFile(int fd) { ::close(fd); }

namespace {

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

int forEachRegularFile(const std::string &folder,
                       const std::function<void(std::string_view)> &visit) {
  const std::unique_ptr<DIR, int (*)(DIR *)> dir(::opendir(folder.c_str()), ::closedir);
  if (!dir)
    return errno;
  for (;;) {
    errno = 0;
    const dirent *entry = ::readdir(dir.get());
    if (!entry)
      break;
    if (entry->d_name[0] == '.')
      continue;
    if (isRegularFile(folder, *entry))
      visit(entry->d_name);
  }
  return errno;
}

namespace {
// glibc's strerror_r returns the text (maybe a static one, buffer unused);
// the XSI one of macOS and the BSDs fills buffer and returns 0.
[[maybe_unused]] const char *strerrorText(const char *text, const char *) { return text; }
[[maybe_unused]] const char *strerrorText(int, const char *buffer) { return buffer; }
} // namespace

std::string errorText(int errnum) {
  if (const std::string_view own = ownErrorText(errnum); !own.empty())
    return std::string(own);
  char buffer[256] = {};
  return strerrorText(strerror_r(errnum, buffer, sizeof buffer), buffer);
}

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD"; // U+FFFD
constexpr std::size_t kWindow = 256;

// Opening a converter loads a gconv module; one per thread is kept.
class Cp932Converter {
public:
  Cp932Converter() : m_cd(iconv_open("UTF-8", "CP932")) {}
  ~Cp932Converter() {
    if (valid())
      iconv_close(m_cd);
  }
  Cp932Converter(const Cp932Converter &) = delete;
  Cp932Converter &operator=(const Cp932Converter &) = delete;

  bool valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

  std::string convert(std::string_view bytes) {
    // Written in place, never appended: every CP932 byte or pair becomes at
    // most three bytes of UTF-8, U+FFFD included.
    std::string out(bytes.size() * 3, '\0');
    char *outPtr = out.data();
    std::size_t outLeft = out.size();
    char *in = const_cast<char *>(bytes.data());
    std::size_t inLeft = bytes.size();
    iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
    while (inLeft > 0) {
      // A bounded window per call: after a bad byte the next call starts
      // afresh, and one that took all that is left each time would make a
      // field of bad bytes cost the square of its length.
      std::size_t window = std::min(inLeft, kWindow);
      const std::size_t windowBefore = window;
      const std::size_t rc = iconv(m_cd, &in, &window, &outPtr, &outLeft);
      const int error = errno;
      const std::size_t consumed = windowBefore - window;
      inLeft -= consumed;
      if (rc != static_cast<std::size_t>(-1))
        continue;
      if (error == E2BIG || outLeft < kReplacement.size()) {
        // Not with the converters glibc has; grown all the same, not lost.
        const std::size_t written = out.size() - outLeft;
        out.resize(out.size() * 2 + 16);
        outPtr = out.data() + written;
        outLeft = out.size() - written;
        if (error == E2BIG)
          continue;
      }
      // A sequence cut by the window's end is whole in the next window.
      if (error == EINVAL && window < inLeft && consumed > 0)
        continue;
      // EILSEQ, or a sequence cut by the end of the text (EINVAL).
      outPtr = std::copy(kReplacement.begin(), kReplacement.end(), outPtr);
      outLeft -= kReplacement.size();
      ++in;
      --inLeft;
      iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
    }
    out.resize(static_cast<std::size_t>(outPtr - out.data()));
    return out;
  }

private:
  iconv_t m_cd;
};

} // namespace

std::optional<std::string> decodeCp932(std::string_view bytes) {
  thread_local Cp932Converter converter;
  if (!converter.valid())
    return std::nullopt;
  return converter.convert(bytes);
}

void *openLibrary(const std::string &name, std::string &error) {
  void *handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char *why = dlerror();
    error = why ? why : "cannot load " + name;
  }
  return handle;
}

void *librarySymbol(void *library, const char *name) { return dlsym(library, name); }

void keepOutputLineEnds() {}

void holdStandardStreams() {
  for (const int fd : {STDOUT_FILENO, STDERR_FILENO}) {
    if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF)
      continue;
    // The lowest free descriptor is fd itself when it is closed.
    const int held = open("/dev/null", fd == STDOUT_FILENO ? O_RDONLY : O_WRONLY);
    if (held >= 0 && held != fd) {
      dup2(held, fd);
      close(held);
    }
  }
}

std::string libraryFile(const void *symbol) {
  Dl_info info{};
  if (dladdr(symbol, &info) == 0 || !info.dli_fname)
    return {};
  char resolved[PATH_MAX];
  return realpath(info.dli_fname, resolved) ? std::string(resolved) : std::string(info.dli_fname);
}

std::string executableFolder() {
  char path[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0)
    return {};
  std::string folder(path, std::size_t(n));
  const std::size_t slash = folder.rfind('/');
  return slash == std::string::npos ? std::string() : folder.substr(0, slash);
}

bool environmentLocaleIsC() {
  const auto isC = [](const char *name) {
    const std::string_view n = name ? name : "";
    return n.empty() || n == "C" || n == "POSIX" || n == "C.UTF-8" || n == "C.utf8" ||
           n == "C.utf-8" || n == "C.UTF8";
  };
  if (const char *all = std::getenv("LC_ALL"); all && *all)
    return isC(all);
  for (const char *variable :
       {"LANG", "LC_CTYPE", "LC_NUMERIC", "LC_TIME", "LC_COLLATE", "LC_MONETARY", "LC_MESSAGES",
        "LC_PAPER", "LC_NAME", "LC_ADDRESS", "LC_TELEPHONE", "LC_MEASUREMENT", "LC_IDENTIFICATION"})
    if (!isC(std::getenv(variable)))
      return false;
  return true;
}

void useEnvironmentLocale() {
  if (!environmentLocaleIsC())
    std::setlocale(LC_ALL, "");
}

} // namespace brindavel::platform
