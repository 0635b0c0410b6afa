#include "ui/navigation/localfilename.h"

namespace brindavel {

namespace {

constexpr char16_t kEscapeBase = 0xDC00;

bool isContinuation(unsigned char b, unsigned char low = 0x80, unsigned char high = 0xBF) {
  return b >= low && b <= high;
}

// The length of the well-formed UTF-8 sequence at the start of bytes
// (Unicode 15, table 3-7), 0 where there is none.
qsizetype sequenceLength(QByteArrayView bytes) {
  const auto at = [&](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char lead = at(0);
  if (lead < 0x80)
    return 1;
  qsizetype length = 0;
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF)
    length = 2;
  else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    low = lead == 0xE0 ? 0xA0 : 0x80;
    high = lead == 0xED ? 0x9F : 0xBF;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    low = lead == 0xF0 ? 0x90 : 0x80;
    high = lead == 0xF4 ? 0x8F : 0xBF;
  } else
    return 0;
  if (bytes.size() < length || !isContinuation(at(1), low, high))
    return 0;
  for (qsizetype i = 2; i < length; ++i)
    if (!isContinuation(at(i)))
      return 0;
  return length;
}

bool isEscape(const QString &name, qsizetype i) {
  const char16_t c = name[i].unicode();
  return c >= kEscapeBase + 0x80 && c <= kEscapeBase + 0xFF &&
         (i == 0 || !name[i - 1].isHighSurrogate());
}

} // namespace

QString localFileName(QByteArrayView bytes) {
  QString name;
  name.reserve(bytes.size());
  qsizetype i = 0;
  while (i < bytes.size()) {
    qsizetype valid = 0;
    while (i + valid < bytes.size()) {
      const qsizetype length = sequenceLength(bytes.sliced(i + valid));
      if (length == 0)
        break;
      valid += length;
    }
    name += QString::fromUtf8(bytes.sliced(i, valid));
    i += valid;
    if (i < bytes.size())
      name += QChar(char16_t(kEscapeBase + static_cast<unsigned char>(bytes[i++])));
  }
  return name;
}

QByteArray localFileBytes(const QString &name) {
  QByteArray bytes;
  qsizetype start = 0;
  for (qsizetype i = 0; i < name.size(); ++i)
    if (isEscape(name, i)) {
      bytes += QStringView(name).sliced(start, i - start).toUtf8();
      bytes += char(name[i].unicode() - kEscapeBase);
      start = i + 1;
    }
  return bytes + QStringView(name).sliced(start).toUtf8();
}

QString shownFileName(const QString &name) {
  QString shown = name;
  for (qsizetype i = 0; i < shown.size(); ++i)
    if (isEscape(name, i))
      shown[i] = QChar::ReplacementCharacter;
  return shown;
}

QString localFileName(const QUrl &url) {
  if (!url.isLocalFile())
    return {};
  return localFileName(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
}

} // namespace brindavel
