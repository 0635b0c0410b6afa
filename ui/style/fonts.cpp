#include "ui/style/fonts.h"

#include <QByteArray>
#include <QFontDatabase>
#include <QResource>
#include <QStringList>

#include <cmath>

namespace brindavel {

namespace {

constexpr double kPixelsPerPoint = 96.0 / 72.0;

QFont fontOf(const QStringList &families, double points) {
  QFont font;
  font.setFamilies(families);
  font.setPixelSize(pointsToPixels(points));
  return font;
}

// The first of families that is installed, else all of them for the
// platform's own substitution. Asking for a missing family first would make
// fontconfig look for a fallback for every font made from it.
QStringList firstInstalled(const QStringList &families) {
  const QStringList installed = QFontDatabase::families();
  for (const QString &family : families)
    if (installed.contains(family, Qt::CaseInsensitive))
      return {family};
  return families;
}

} // namespace

int pointsToPixels(double points) {
  return static_cast<int>(std::lround(points * kPixelsPerPoint));
}

QFont meiryoFont(double points) {
  static const QStringList families = [] {
    QStringList installed =
        firstInstalled({QStringLiteral("Meiryo"), QStringLiteral("Noto Sans CJK JP")});
#ifdef BRINDAVEL_JAPANESE_SUBSET
    // The build's cut of Noto Sans CJK JP first (the same glyphs, drawn alike,
    // a fraction of the memory), the installed family after it for any
    // character the cut lacks; where Meiryo is installed, Meiryo.
    // The font's bytes are lent where they lie in the program (stored
    // uncompressed), not copied onto the heap as a file would be read.
    const QResource cut(QStringLiteral(":/fonts/japanese.otf"));
    if (!installed.contains(QStringLiteral("Meiryo")) && cut.isValid() &&
        cut.compressionAlgorithm() == QResource::NoCompression &&
        QFontDatabase::addApplicationFontFromData(QByteArray::fromRawData(
            reinterpret_cast<const char *>(cut.data()), qsizetype(cut.size()))) >= 0)
      installed.prepend(QStringLiteral(BRINDAVEL_JAPANESE_SUBSET));
#endif
    return installed;
  }();
  return fontOf(families, points);
}

QFont timesFont(double points) {
  static const QStringList families =
      firstInstalled({QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif")});
  QFont font = fontOf(families, points);
  // The English windows' texts are plain Latin, which either family covers;
  // without merging, no list of fallback fonts is looked up at start-up.
  font.setStyleStrategy(QFont::NoFontMerging);
  return font;
}

} // namespace brindavel
