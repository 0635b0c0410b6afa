// Form4: the two published works the data come from.
#pragma once

#include <QWidget>

namespace brindavel {

class WindowNavigator;

class ReferencesWindow : public QWidget {
  Q_OBJECT

public:
  explicit ReferencesWindow(WindowNavigator &navigator, QWidget *parent = nullptr);

private:
  void createControls();

  WindowNavigator &m_navigator;
};

} // namespace brindavel
