// Renders the windows to PNG for a look at them: snapshot OUTDIR [FILE]
// writes form3.png, form1-empty.png and, with FILE picked from Data,
// form1.png. Run it in the folder that holds Data.
#include "datawindow.h"
#include "startup.h"
#include "windownavigator.h"

#include <QApplication>
#include <QDir>
#include <QItemSelectionModel>
#include <QListView>
#include <QStringListModel>
#include <QTextStream>

#include <cstdio>

using namespace brindavel;

int main(int argc, char *argv[]) {
  QApplication app(argc, argv);
  setUpApplication();
  if (argc < 2) {
    std::fprintf(stderr, "usage: snapshot OUTDIR [FILE]\n");
    return 2;
  }
  const QDir out(QString::fromLocal8Bit(argv[1]));
  int failures = 0;
  WindowNavigator navigator({[&](QWidget *, const QString &message) {
                               QTextStream(stderr) << message << '\n';
                               ++failures;
                             },
                             [](int) {}});
  registerWindows(navigator);

  auto save = [&](WindowId id, const char *name) {
    QWidget *window = navigator.window(id);
    QApplication::processEvents();
    if (!window || !window->grab().save(out.filePath(QString::fromLatin1(name))))
      ++failures;
  };
  navigator.show(WindowId::Title);
  save(WindowId::Title, "form3.png");
  navigator.show(WindowId::Main);
  save(WindowId::Main, "form1-empty.png");
  if (argc > 2) {
    auto *list = navigator.window(WindowId::Main)->findChild<QListView *>(QStringLiteral("File1"));
    const QStringList names = static_cast<QStringListModel *>(list->model())->stringList();
    const auto row = names.indexOf(QString::fromLocal8Bit(argv[2]));
    if (row < 0) {
      std::fprintf(stderr, "%s is not in Data\n", argv[2]);
      return 1;
    }
    list->setCurrentIndex(list->model()->index(int(row), 0));
    save(WindowId::Main, "form1.png");
  }
  return failures == 0 ? 0 : 1;
}
