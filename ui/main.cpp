#include "startup.h"
#include "windownavigator.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char *argv[]) {
  QApplication app(argc, argv);
  // Fusion draws the buttons' light-yellow background on every desktop.
  QApplication::setStyle(QStringLiteral("Fusion"));
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/icon.png")));
  // The navigator decides when the program ends.
  QApplication::setQuitOnLastWindowClosed(false);

  brindavel::WindowNavigator navigator;
  brindavel::registerWindows(navigator);
  navigator.show(brindavel::WindowId::Title);
  return QApplication::exec();
}
