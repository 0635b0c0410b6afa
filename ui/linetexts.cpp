#include "linetexts.h"

#include <QFile>

namespace brindavel {

QString shownName(std::string_view fileName) {
  return QFile::decodeName(QByteArray(fileName.data(), qsizetype(fileName.size())));
}

QString fromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace brindavel
