#include "ui/widgets/paragraphlabel.h"

#include <QFontMetrics>

#include <algorithm>

namespace brindavel {

namespace {

// A paragraph's preferred width, in average characters: a readable line.
constexpr int kPreferredCharacters = 80;

} // namespace

ParagraphLabel::ParagraphLabel(QWidget *parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
  setWordWrap(true);
}

QSize ParagraphLabel::sizeHint() const {
  const QMargins m = contentsMargins();
  const int width = fontMetrics().averageCharWidth() * kPreferredCharacters + m.left() + m.right();
  return {width, heightForWidth(width)};
}

QSize ParagraphLabel::minimumSizeHint() const {
  // The widest word across, one line high, as QLabel gives it.
  const QMargins m = contentsMargins();
  const QRect words =
      fontMetrics().boundingRect(QRect(0, 0, 0, 2000), int(alignment()) | Qt::TextWordWrap, text());
  return {words.width() + m.left() + m.right(), fontMetrics().height() + m.top() + m.bottom()};
}

int ParagraphLabel::heightForWidth(int width) const {
  if (width != m_heightWidth || text() != m_heightText) {
    m_height = QLabel::heightForWidth(width);
    m_heightWidth = width;
    m_heightText = text();
  }
  return m_height;
}

} // namespace brindavel
