// The program's own start-up, ending at the first paint of the title window.
// With --rss it goes on, as a user would once the title window is painted,
// to "OK" and then the chart and the references from the data window, and
// prints the peak resident memory once the last one has been painted.
#include "firstpaint.h"
#include "ui/app/startup.h"
#include "ui/navigation/windownavigator.h"

#include <QAbstractButton>

#include <cstring>

using namespace brindavel;

int main(int argc, char *argv[]) {
  const bool rss = argc > 1 && std::strcmp(argv[1], "--rss") == 0;
  QApplication app(argc, argv);
  setUpApplication();
  WindowNavigator navigator;
  registerWindows(navigator);
  QuitOnFirstPaint quit(rss ? QStringLiteral("Form4") : QStringLiteral("Form3"), rss);
  app.installEventFilter(&quit);
  AfterFirstPaint openTheOthers(QStringLiteral("Form3"), [&navigator] {
    // "OK", then the chart and the references from the data window.
    navigator.window(WindowId::Title)->findChild<QAbstractButton *>("Command1")->click();
    QWidget *main = navigator.window(WindowId::Main);
    main->findChild<QAbstractButton *>("Command1")->click();
    main->findChild<QAbstractButton *>("Command3")->click();
  });
  if (rss)
    app.installEventFilter(&openTheOthers);
  navigator.show(WindowId::Title);
  return QApplication::exec();
}
