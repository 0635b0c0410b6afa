// Form2: the fluorescence-yield chart, the same whatever element is shown.
#pragma once

#include <QWidget>

namespace brindavel {

class PictureBox;
class WindowNavigator;

class ChartWindow : public QWidget {
  Q_OBJECT

public:
  explicit ChartWindow(WindowNavigator &navigator, QWidget *parent = nullptr);

protected:
  void showEvent(QShowEvent *event) override;

private:
  void createControls();

  WindowNavigator &m_navigator;
  PictureBox *m_chart = nullptr;
};

} // namespace brindavel
