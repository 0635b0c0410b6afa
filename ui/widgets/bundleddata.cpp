#include "ui/widgets/bundleddata.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QIODevice>

#include <algorithm>
#include <span>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brindavel {

struct BundledFile {
  qint64 size;
  std::string_view sha256; // lower-case hex
};

// Made from data/*.dat at build time (bundleddata_table.cpp).
extern const std::span<const BundledFile> kBundledFiles;

bool isBundledElementFile(QIODevice &file) {
  qint64 largest = 0;
  for (const BundledFile &bundled : kBundledFiles)
    largest = std::max(largest, bundled.size);
  const QByteArray bytes = file.read(largest + 1);
  const QByteArray hash = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
  const std::string_view hex(hash.constData(), std::size_t(hash.size()));
  return std::any_of(kBundledFiles.begin(), kBundledFiles.end(), [&](const BundledFile &bundled) {
    return bundled.size == bytes.size() && bundled.sha256 == hex;
  });
}

bool isBundledElementFile(const std::string &path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0)
    return false;
  struct stat info {};
  QFile file;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
      !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return false;
  }
  return isBundledElementFile(file);
}

} // namespace brindavel
