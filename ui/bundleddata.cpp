#include "bundleddata.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QIODevice>

#include <algorithm>
#include <span>
#include <string_view>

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

} // namespace brindavel
