// The floors for start-up and memory: the least a Qt Widgets program does to
// show one window with one label, either the label alone or, with
// --same-size, the label in a window of the title window's size
// (8505 x 8550 twips, 567 x 570 pixels). --rss prints the peak resident
// memory.
#include "firstpaint.h"

#include <QLabel>

#include <cstring>
#include <memory>

int main(int argc, char *argv[]) {
  bool rss = false, sameSize = false;
  for (int i = 1; i < argc; ++i) {
    rss = rss || std::strcmp(argv[i], "--rss") == 0;
    sameSize = sameSize || std::strcmp(argv[i], "--same-size") == 0;
  }
  QApplication app(argc, argv);
  QuitOnFirstPaint quit(QStringLiteral("minimal"), rss);
  app.installEventFilter(&quit);
  std::unique_ptr<QWidget> window;
  if (sameSize) {
    window = std::make_unique<QWidget>();
    window->setFixedSize(567, 570);
    new QLabel(QStringLiteral("Brindavel"), window.get());
  } else {
    window = std::make_unique<QLabel>(QStringLiteral("Brindavel"));
  }
  window->setObjectName(QStringLiteral("minimal"));
  window->show();
  return QApplication::exec();
}
