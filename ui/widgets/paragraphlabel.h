// A word-wrapped label for a long paragraph whose text changes as the user
// types. QLabel's size hints for wrapped text try several widths for a
// pleasing shape, laying the text out each time, on every change: for the
// 92 free lines of the simulated-spectrum window (26,000 characters) about
// 18 ms a keystroke. Here the hints lay nothing out (a readable line across,
// a long word at least), the height for each width asked is kept until
// the text changes, and a text taller than the screen is laid out only as
// far as the screen's height.
#pragma once

#include <QLabel>

#include <utility>
#include <vector>

namespace brindavel {

class ParagraphLabel : public QLabel {
public:
  explicit ParagraphLabel(QWidget *parent = nullptr);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  int heightForWidth(int width) const override;

private:
  // The heights asked for this text, by width.
  mutable QString m_heightText;
  mutable std::vector<std::pair<int, int>> m_heights;
};

} // namespace brindavel
