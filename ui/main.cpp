#include "startup.h"
#include "windownavigator.h"

#include <QApplication>

int main(int argc, char *argv[]) {
  QApplication app(argc, argv);
  brindavel::setUpApplication();
  brindavel::WindowNavigator navigator;
  brindavel::registerWindows(navigator);
  navigator.show(brindavel::WindowId::Title);
  return QApplication::exec();
}
