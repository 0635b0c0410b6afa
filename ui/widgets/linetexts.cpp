#include "ui/widgets/linetexts.h"

#include <QFile>
#include <QTextDocument>

namespace brindavel {

QString shownName(std::string_view fileName) {
  return QFile::decodeName(QByteArray(fileName.data(), qsizetype(fileName.size())));
}

QString fromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

QString plainToolTip(const QString &text) {
  return text.isEmpty() ? text : Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}

} // namespace brindavel
