#include "ui/widgets/paragraphlabel.h"

#include <QFontMetrics>

namespace brindavel {

namespace {

// A paragraph's preferred width, in average characters: a readable line;
// and the least, a long word.
constexpr int kPreferredCharacters = 80;
constexpr int kMinimumCharacters = 12;

} // namespace

ParagraphLabel::ParagraphLabel(QWidget *parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
  setWordWrap(true);
}

QSize ParagraphLabel::sizeHint() const {
  // The height is an estimate from the length: a layout asks the height for
  // the width it gives (heightForWidth) and takes that.
  const QMargins m = contentsMargins();
  const QFontMetrics metrics = fontMetrics();
  const int lines = 1 + int(text().size()) / kPreferredCharacters;
  return {metrics.averageCharWidth() * kPreferredCharacters + m.left() + m.right(),
          metrics.lineSpacing() * lines + m.top() + m.bottom()};
}

QSize ParagraphLabel::minimumSizeHint() const {
  const QMargins m = contentsMargins();
  const QFontMetrics metrics = fontMetrics();
  return {metrics.averageCharWidth() * kMinimumCharacters + m.left() + m.right(),
          metrics.height() + m.top() + m.bottom()};
}

int ParagraphLabel::heightForWidth(int width) const {
  if (text() != m_heightText) {
    m_heights.clear();
    m_heightText = text();
  }
  // A layout asks a few widths in turn (its own, less its margins); each is
  // laid out once a text.
  for (const auto &[w, h] : m_heights)
    if (w == width)
      return h;
  const int height = QLabel::heightForWidth(width);
  m_heights.emplace_back(width, height);
  return height;
}

} // namespace brindavel
