// A box that shows one picture at its own size from the top-left corner.
#pragma once

#include <QFrame>
#include <QImage>
#include <QPixmap>
#include <QString>

class QSvgRenderer;

namespace brindavel {

// Draws a vector picture at its default size (1 px = 15 twips, rendered at
// the device-pixel ratio, so sharp on any screen; at a ratio of 1 from the
// bitmap made of it at build time, when there is one) or a pixmap unscaled,
// clipped to the inside of the box. Optionally white with the platform's
// single sunken border, which sits inside the box's geometry. Takes focus
// like the other controls, so it has a place in a window's focus order, and
// shows it with a dotted frame just inside the border.
class PictureBox : public QFrame {
  Q_OBJECT

public:
  explicit PictureBox(QWidget *parent = nullptr);

  // ":/atom.svg" or ":/dog.png": SVG by extension, anything else as a pixmap.
  void setPicture(const QString &resource);
  void setBordered(bool bordered);

  // The picture's own size in pixels; empty when none could be loaded.
  QSize pictureSize() const;

  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;
  void focusInEvent(QFocusEvent *event) override;
  void focusOutEvent(QFocusEvent *event) override;
  // Drawn under the picture, in the picture's coordinates (logical pixels
  // from the inside of the border); nothing by default.
  virtual void paintBackdrop(QPainter &painter);

private:
  // The SVG is parsed only when a paint needs it.
  QSvgRenderer *svgRenderer();

  QString m_svgResource;
  QSvgRenderer *m_svg = nullptr;
  QImage m_bitmap;
  QSize m_bitmapPictureSize;
  QPixmap m_pixmap;
};

} // namespace brindavel
