#include "ui/widgets/paragraphlabel.h"

#include <QFontMetrics>
#include <QScreen>
#include <QTextLayout>

#include <cmath>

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
  // No label is seen taller than its screen: lines past that height are not
  // laid out (92 free lines run to 150 lines of text, 4 ms a width).
  const QMargins m = contentsMargins();
  const int room = screen() ? screen()->availableGeometry().height() : QWIDGETSIZE_MAX;
  QTextLayout layout(text(), font());
  QTextOption option;
  option.setWrapMode(QTextOption::WordWrap);
  layout.setTextOption(option);
  layout.beginLayout();
  qreal lines = 0.0;
  bool cut = false;
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width - m.left() - m.right() - 2 * margin());
    lines += line.height();
    if (lines > room) {
      cut = true;
      break;
    }
  }
  layout.endLayout();
  // A text that fits is measured as the label measures it.
  const int height = cut ? int(std::ceil(lines)) + m.top() + m.bottom() + 2 * margin()
                         : QLabel::heightForWidth(width);
  m_heights.emplace_back(width, height);
  return height;
}

} // namespace brindavel
