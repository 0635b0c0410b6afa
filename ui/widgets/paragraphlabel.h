// A word-wrapped label for a long paragraph whose text changes as the user
// types. QLabel's size hints for wrapped text try several widths for a
// pleasing shape, laying the text out each time, on every change: for the
// 92 free lines of the simulated-spectrum window about 18 ms a keystroke.
// Here the hints lay nothing out (a readable line across, a long word at
// least), and the height for a width is kept until the text or the width
// changes.
#pragma once

#include <QLabel>

namespace brindavel {

class ParagraphLabel : public QLabel {
public:
  explicit ParagraphLabel(QWidget *parent = nullptr);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  int heightForWidth(int width) const override;

private:
  // The last height asked for, by text and width.
  mutable QString m_heightText;
  mutable int m_heightWidth = -1;
  mutable int m_height = 0;
};

} // namespace brindavel
