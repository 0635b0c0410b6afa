#include "picturebox.h"

#include "style.h"
#include "twips.h"

#include <QFocusEvent>
#include <QPainter>
#include <QSvgRenderer>

namespace brindavel {

PictureBox::PictureBox(QWidget *parent) : QFrame(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setFrameStyle(QFrame::NoFrame);
}

void PictureBox::setPicture(const QString &resource) {
  delete m_svg;
  m_svg = nullptr;
  m_pixmap = QPixmap();
  if (resource.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
    m_svg = new QSvgRenderer(resource, this);
    if (!m_svg->isValid()) {
      delete m_svg;
      m_svg = nullptr;
    }
  } else {
    m_pixmap.load(resource);
  }
  update();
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
  if (m_svg)
    // The drawings are laid out in twips; defaultSize() would round their
    // fractional pixel size down and shrink them slightly.
    m_svg->render(&painter, QRectF(QPointF(), m_svg->viewBoxF().size() / kTwipsPerPixel));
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
