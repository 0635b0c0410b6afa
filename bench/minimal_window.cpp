// The floor for start-up and memory: the least a Qt Widgets program does to
// show one window with one label. --rss prints the peak resident memory.
#include "firstpaint.h"

#include <QLabel>

#include <cstring>

int main(int argc, char *argv[]) {
  const bool rss = argc > 1 && std::strcmp(argv[1], "--rss") == 0;
  QApplication app(argc, argv);
  QuitOnFirstPaint quit(QStringLiteral("minimal"), rss);
  app.installEventFilter(&quit);
  QLabel label(QStringLiteral("Brindavel"));
  label.setObjectName(QStringLiteral("minimal"));
  label.show();
  return QApplication::exec();
}
