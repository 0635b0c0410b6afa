// The picture box draws the atom diagram from the bitmap made at build time
// where that looks the same as the SVG, and from the SVG at any other
// device-pixel ratio.
#include "ui/widgets/picturebox.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace brindavel;

namespace {

constexpr qreal kTwipsPerPixel = 15.0;

// What the box shows: drawn by the box onto an image of the given ratio.
QImage drawnByBox(PictureBox &box, qreal ratio) {
  QImage image(box.size() * ratio, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::black);
  box.render(&image);
  return image;
}

// The oracle: the SVG drawn straight onto white inside the border, at the
// drawing's own size in twips.
QImage drawnFromSvg(const QString &svgPath, QSize boxSize, int frame, qreal ratio) {
  QImage image(boxSize * ratio, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::white);
  QSvgRenderer svg(svgPath);
  QPainter painter(&image);
  const QRect inside(frame, frame, boxSize.width() - 2 * frame, boxSize.height() - 2 * frame);
  painter.setClipRect(inside);
  painter.translate(inside.topLeft());
  svg.render(&painter, QRectF(QPointF(), svg.viewBoxF().size() / kTwipsPerPixel));
  return image;
}

} // namespace

class tst_PictureBox : public QObject {
  Q_OBJECT

private slots:
  void atomDiagramLooksAsTheSvg_data();
  void atomDiagramLooksAsTheSvg();
  void pngAtItsOwnSize();
};

void tst_PictureBox::atomDiagramLooksAsTheSvg_data() {
  QTest::addColumn<qreal>("ratio");
  QTest::newRow("ratio 1, from the bitmap") << 1.0;
  QTest::newRow("ratio 2, from the SVG") << 2.0;
  QTest::newRow("ratio 1.5, from the SVG") << 1.5;
}

void tst_PictureBox::atomDiagramLooksAsTheSvg() {
  QFETCH(qreal, ratio);
  PictureBox box;
  box.setPicture(QStringLiteral(":/atom.svg"));
  box.setBordered(true);
  QVERIFY(!box.pictureSize().isEmpty());
  QCOMPARE(box.pictureSize(), QSvgRenderer(QStringLiteral(":/atom.svg")).defaultSize());
  box.resize(box.sizeHint());
  const int frame = box.frameWidth();
  QVERIFY(frame > 0);

  const QImage shown = drawnByBox(box, ratio);
  const QImage expected = drawnFromSvg(QStringLiteral(":/atom.svg"), box.size(), frame, ratio);
  QCOMPARE(shown.size(), expected.size());

  // Inside the border: the same pixels, or off by 1/255 on a few.
  const int inset = static_cast<int>(std::ceil(frame * ratio));
  int offByOne = 0;
  for (int y = inset; y < shown.height() - inset; ++y) {
    for (int x = inset; x < shown.width() - inset; ++x) {
      const QRgb a = shown.pixel(x, y), b = expected.pixel(x, y);
      const int worst = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                  std::abs(qBlue(a) - qBlue(b))});
      if (worst > 1)
        QFAIL(qPrintable(QStringLiteral("pixel (%1, %2): %3 against %4")
                             .arg(x)
                             .arg(y)
                             .arg(a, 8, 16)
                             .arg(b, 8, 16)));
      offByOne += worst;
    }
  }
  QVERIFY2(offByOne <= shown.width() * shown.height() / 1000,
           qPrintable(QString::number(offByOne)));
}

void tst_PictureBox::pngAtItsOwnSize() {
  PictureBox box;
  box.setPicture(QStringLiteral(":/dog.png"));
  QImage expected(QStringLiteral(":/dog.png"));
  QVERIFY(!expected.isNull());
  QCOMPARE(box.pictureSize(), expected.size());
  box.resize(box.sizeHint());
  // Drawn on nothing, so any transparent pixels of the picture stay so.
  QImage shown(box.size(), QImage::Format_ARGB32_Premultiplied);
  shown.fill(Qt::transparent);
  box.render(&shown, QPoint(), QRegion(), QWidget::RenderFlags());
  QCOMPARE(shown, expected.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

QTEST_MAIN(tst_PictureBox)
#include "tst_picturebox.moc"
