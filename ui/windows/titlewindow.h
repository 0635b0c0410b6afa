// Form3: the title window the program starts on.
#pragma once

#include <QWidget>

namespace brindavel {

class WindowNavigator;

class TitleWindow : public QWidget {
  Q_OBJECT

public:
  explicit TitleWindow(WindowNavigator &navigator, QWidget *parent = nullptr);

private:
  void createControls();
  void goToDataWindow();

  WindowNavigator &m_navigator;
};

} // namespace brindavel
