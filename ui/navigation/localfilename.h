// File names as the folder holds them. Qt decodes a name that is not UTF-8
// with replacement characters, and such a name no longer opens its file;
// here each stray byte is kept as a lone surrogate (U+DC80–U+DCFF, as
// Python's surrogateescape, PEP 383), so the text gives the bytes back.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QUrl>

namespace brindavel {

QString localFileName(QByteArrayView bytes);

// The bytes a name from localFileName came from; for any other text its UTF-8.
QByteArray localFileBytes(const QString &name);

// The name to show: each stray byte a replacement character, as the
// readers' messages write it.
QString shownFileName(const QString &name);

// The local file a dropped or opened URL names, its percent-encoded bytes
// kept (QUrl::toLocalFile decodes them with replacement characters).
QString localFileName(const QUrl &url);

} // namespace brindavel
