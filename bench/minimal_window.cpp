// The floors for start-up and memory: the least a Qt Widgets program does to
// show one window with one label, either the label alone or, with
// --same-size, the label in a window of the title window's size
// (8505 x 8550 twips, 567 x 570 pixels). With --four-windows it goes on as
// the program does once that one is painted: hides it, giving up its
// pixels, and shows three more of the other windows' sizes, a label in
// each. --rss prints the peak resident memory once the last is painted.
#include "firstpaint.h"

#include <QBackingStore>
#include <QLabel>

#include <cstring>
#include <memory>
#include <vector>

namespace {

std::unique_ptr<QWidget> labelledWindow(QSize size) {
  auto window = std::make_unique<QWidget>();
  window->setFixedSize(size);
  new QLabel(QStringLiteral("Brindavel"), window.get());
  return window;
}

} // namespace

int main(int argc, char *argv[]) {
  bool rss = false, sameSize = false, fourWindows = false;
  for (int i = 1; i < argc; ++i) {
    rss = rss || std::strcmp(argv[i], "--rss") == 0;
    sameSize = sameSize || std::strcmp(argv[i], "--same-size") == 0;
    fourWindows = fourWindows || std::strcmp(argv[i], "--four-windows") == 0;
  }
  QApplication app(argc, argv);
  QuitOnFirstPaint quit(QStringLiteral("minimal"), rss);
  app.installEventFilter(&quit);
  std::unique_ptr<QWidget> window;
  std::vector<std::unique_ptr<QWidget>> others;
  AfterFirstPaint openTheOthers(QStringLiteral("title"), [&] {
    window->hide();
    window->backingStore()->resize(QSize(1, 1));
    // The data, chart and references windows' sizes.
    for (const QSize size : {QSize(829, 712), QSize(608, 608), QSize(858, 167)}) {
      others.push_back(labelledWindow(size));
      others.back()->show();
    }
    others.back()->setObjectName(QStringLiteral("minimal"));
  });
  if (fourWindows) {
    window = labelledWindow(QSize(567, 570));
    window->setObjectName(QStringLiteral("title"));
    app.installEventFilter(&openTheOthers);
  } else if (sameSize) {
    window = labelledWindow(QSize(567, 570));
    window->setObjectName(QStringLiteral("minimal"));
  } else {
    window = std::make_unique<QLabel>(QStringLiteral("Brindavel"));
    window->setObjectName(QStringLiteral("minimal"));
  }
  window->show();
  return QApplication::exec();
}
