#include "fonts.h"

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

} // namespace

int pointsToPixels(double points) {
  return static_cast<int>(std::lround(points * kPixelsPerPoint));
}

QFont meiryoFont(double points) {
  return fontOf({QStringLiteral("Meiryo"), QStringLiteral("Noto Sans CJK JP")}, points);
}

QFont timesFont(double points) {
  QFont font =
      fontOf({QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif")}, points);
  // The English windows' texts are plain Latin, which either family covers;
  // without merging, no list of fallback fonts is looked up at start-up.
  font.setStyleStrategy(QFont::NoFontMerging);
  return font;
}

} // namespace brindavel
