#include "ui/widgets/picturebox.h"

#include "ui/style/style.h"
#include "ui/style/twips.h"

#include <QAccessibleWidget>
#include <QFileInfo>
#include <QFocusEvent>
#include <QImageReader>
#include <QPaintEngine>
#include <QPainter>
#include <QResource>
#include <QSvgRenderer>
#include <QtEndian>

#include <cstdint>

namespace brindavel {

namespace {

// The bitmap tools/render_picture.cpp made of an SVG: four little-endian
// uint32 (the SVG's default size, the bitmap's size), then premultiplied
// ARGB32 rows. The image wraps the resource's bytes; null when there is none.
QImage prerenderedBitmap(const QString &svgResource, QSize *pictureSize) {
  const QResource resource(QStringLiteral(":/bitmaps/") +
                           QFileInfo(svgResource).completeBaseName() + QStringLiteral(".argb"));
  if (!resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression)
    return {};
  constexpr qint64 kHeader = 4 * sizeof(quint32);
  const uchar *data = resource.data();
  if (resource.size() < kHeader || reinterpret_cast<std::uintptr_t>(data + kHeader) % 4 != 0)
    return {};
  auto word = [data](int i) { return static_cast<int>(qFromLittleEndian<quint32>(data + 4 * i)); };
  const int width = word(2), height = word(3);
  if (qint64(width) * height * 4 != resource.size() - kHeader)
    return {};
  *pictureSize = QSize(word(0), word(1));
  return QImage(data + kHeader, width, height, width * 4, QImage::Format_ARGB32_Premultiplied);
}

// To assistive technology a picture, not a frame (a window, to AT-SPI).
QAccessibleInterface *pictureFactory(const QString &, QObject *object) {
  if (auto *box = qobject_cast<PictureBox *>(object))
    return new QAccessibleWidget(box, QAccessible::Graphic);
  return nullptr;
}

} // namespace

PictureBox::PictureBox(QWidget *parent) : QFrame(parent) {
  static const bool factoryInstalled = [] {
    QAccessible::installFactory(pictureFactory);
    return true;
  }();
  Q_UNUSED(factoryInstalled);
  setFocusPolicy(Qt::StrongFocus);
  setFrameStyle(QFrame::NoFrame);
}

void PictureBox::setPicture(const QString &resource) {
  delete m_svg;
  m_svg = nullptr;
  m_svgResource.clear();
  m_bitmap = QImage();
  m_pixmap = QPixmap();
  const QString suffix = QFileInfo(resource).suffix().toLower();
  if (suffix == QLatin1String("svg")) {
    m_svgResource = resource;
    m_bitmap = prerenderedBitmap(resource, &m_bitmapPictureSize);
    if (m_bitmap.isNull())
      svgRenderer(); // at once, so pictureSize() knows whether it loaded
  } else {
    // Named, so only that reader is asked; guessing loads every plugin.
    QImageReader reader(resource, suffix.toLatin1());
    reader.setAutoDetectImageFormat(false);
    m_pixmap = QPixmap::fromImage(reader.read());
  }
  update();
}

QSvgRenderer *PictureBox::svgRenderer() {
  if (!m_svg && !m_svgResource.isEmpty()) {
    m_svg = new QSvgRenderer(m_svgResource, this);
    if (!m_svg->isValid()) {
      delete m_svg;
      m_svg = nullptr;
      m_svgResource.clear();
    }
  }
  return m_svg;
}

void PictureBox::setBordered(bool bordered) {
  if (bordered) {
    // WinPanel is the two-pixel sunken edge of a classic picture box.
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    fillBackground(this, kWhite);
  } else {
    setFrameStyle(QFrame::NoFrame);
    setAutoFillBackground(false);
  }
}

QSize PictureBox::pictureSize() const {
  if (!m_bitmap.isNull())
    return m_bitmapPictureSize;
  if (m_svg)
    return m_svg->defaultSize();
  return m_pixmap.deviceIndependentSize().toSize();
}

QSize PictureBox::sizeHint() const {
  return pictureSize() + QSize(2 * frameWidth(), 2 * frameWidth());
}

void PictureBox::paintEvent(QPaintEvent *event) {
  QFrame::paintEvent(event);
  const QRect inside = contentsRect();
  QPainter painter(this);
  painter.setClipRect(inside);
  painter.save();
  painter.translate(inside.topLeft());
  paintBackdrop(painter);
  // The ratio of what is painted on: the backing store, or grab()'s image.
  const qreal ratio = painter.paintEngine()->paintDevice()->devicePixelRatio();
  if (!m_bitmap.isNull() && ratio == 1.0)
    painter.drawImage(0, 0, m_bitmap);
  else if (QSvgRenderer *svg = svgRenderer())
    // The drawings are laid out in twips; defaultSize() would round their
    // fractional pixel size down and shrink them slightly.
    svg->render(&painter, QRectF(QPointF(), svg->viewBoxF().size() / kTwipsPerPixel));
  else if (!m_pixmap.isNull())
    painter.drawPixmap(0, 0, m_pixmap);
  painter.restore();
  if (hasFocus()) {
    // Black dots on white: the bordered boxes fix their background.
    QPen dots(Qt::black, 0, Qt::DotLine);
    painter.setPen(dots);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(inside.adjusted(1, 1, -2, -2));
  }
}

void PictureBox::paintBackdrop(QPainter &) {}

void PictureBox::focusInEvent(QFocusEvent *event) {
  QFrame::focusInEvent(event);
  update();
}

void PictureBox::focusOutEvent(QFocusEvent *event) {
  QFrame::focusOutEvent(event);
  update();
}

} // namespace brindavel
