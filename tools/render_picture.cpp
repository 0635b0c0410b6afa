// Renders an SVG once, at build time, into the bitmap PictureBox draws at a
// device-pixel ratio of 1, so the program neither parses nor draws the SVG
// when it starts. Output: four little-endian uint32 (the SVG's default width
// and height, the bitmap's width and height), then the bitmap's rows as
// premultiplied ARGB32 words in native order, ready to be wrapped in a
// QImage without a copy.
//
//   brindavel-render-picture IN.svg OUT.argb
#include "ui/style/twips.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QtEndian>

#include <cmath>
#include <cstdio>

int main(int argc, char *argv[]) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s IN.svg OUT.argb\n", argv[0]);
    return 64;
  }
  QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
  if (!svg.isValid()) {
    std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
    return 1;
  }
  // As PictureBox draws it: the drawing's own size in twips, unrounded.
  const QSizeF drawn = svg.viewBoxF().size() / brindavel::kTwipsPerPixel;
  QImage image(static_cast<int>(std::ceil(drawn.width())),
               static_cast<int>(std::ceil(drawn.height())), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    svg.render(&painter, QRectF(QPointF(), drawn));
  }
  QFile out(QString::fromLocal8Bit(argv[2]));
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
    return 1;
  }
  const QSize defaultSize = svg.defaultSize();
  for (int value : {defaultSize.width(), defaultSize.height(), image.width(), image.height()}) {
    const quint32 little = qToLittleEndian(static_cast<quint32>(value));
    out.write(reinterpret_cast<const char *>(&little), sizeof little);
  }
  for (int y = 0; y < image.height(); ++y)
    out.write(reinterpret_cast<const char *>(image.constScanLine(y)), image.width() * 4);
  return out.error() == QFileDevice::NoError && out.flush() ? 0 : 1;
}
