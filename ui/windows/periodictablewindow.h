// The periodic table from H to U: picks the set of elements the overlap
// check and the spectrum share.
#pragma once

#include <QWidget>

#include <array>
#include <string>

class QLabel;
class QLineEdit;

namespace brindavel {

class ElementSet;
class WindowNavigator;

// The cells, drawn in one widget: a click toggles an element in the set, a
// double-click asks for it in the data window and leaves the set as it was.
class PeriodicTableView : public QWidget {
  Q_OBJECT

public:
  static constexpr int kCellPixels = 38;

  explicit PeriodicTableView(const ElementSet &set, QWidget *parent = nullptr);

  // Cells without a file are drawn grey and take no clicks.
  void setAvailable(const std::array<bool, 93> &available);
  bool isAvailable(int z) const { return m_available[std::size_t(z)]; }
  QRect cellRect(int z) const;
  int elementAt(QPoint position) const; // 0 outside every cell

  QSize sizeHint() const override;

  // The cell the keyboard is on: the arrows move it, Space picks, Enter
  // shows the element in the data window.
  int currentElement() const { return m_current; }
  void setCurrentElement(int z);
  // "Sulfur, 16, in the set": what a screen reader says of the cell.
  QString cellDescription(int z) const;
  const ElementSet &set() const { return m_set; }

signals:
  void toggled(int z);
  void opened(int z);
  void hovered(int z); // 0 when the pointer leaves the cells

protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void leaveEvent(QEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void focusInEvent(QFocusEvent *event) override;
  void focusOutEvent(QFocusEvent *event) override;
  bool event(QEvent *event) override;

private:
  // The next cell from z in a direction of the table's grid; z itself where
  // there is none.
  int neighbour(int z, int rowStep, int columnStep) const;
  void announceCurrent();

  const ElementSet &m_set;
  int m_current = 1;
  std::array<bool, 93> m_available{};
  int m_hovered = 0;
  bool m_releaseEndsDoubleClick = false;
};

class PeriodicTableWindow : public QWidget {
  Q_OBJECT

public:
  PeriodicTableWindow(WindowNavigator &navigator, ElementSet &set, QWidget *parent = nullptr);

  // Lists Data again: which elements have a file.
  void reread();
  PeriodicTableView *table() const { return m_table; }

  // "Fe (26)", then its strongest K, L and M lines, one a line.
  static QString strongestLinesText(int z);

private:
  void createControls();
  void applyTyped();
  void showSet();
  void showStatus(const QString &text);
  void toggle(int z);
  void openInDataWindow(int z);

  WindowNavigator &m_navigator;
  ElementSet &m_set;
  PeriodicTableView *m_table = nullptr;
  QLineEdit *m_symbols = nullptr;
  QLabel *m_status = nullptr;
  QLabel *m_hover = nullptr;
  std::array<std::string, 93> m_fileNames; // the first file of each Z in Data
};

} // namespace brindavel
