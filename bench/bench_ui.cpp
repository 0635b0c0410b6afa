// Window-side timings, each beside its floor, printed as "name value" lines
// (milliseconds) for bench/run to tabulate.
//   bench_ui switch        in a folder holding the bundled Data
//   bench_ui large-folder [N]  makes a Data of N files (100,000 unless
//                              given) in a temporary folder
#include "core/element/cell_texts.h"
#include "core/element/data_folder.h"
#include "ui/app/startup.h"
#include "ui/navigation/windownavigator.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <dirent.h>

using namespace brindavel;
using Clock = std::chrono::steady_clock;

namespace {

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

double maximum(const std::vector<double> &v) {
  return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end());
}

void report(const char *name, double value) { std::printf("%s %.4f\n", name, value); }

ProgramHooks failLoudly() {
  return {[](QWidget *, const QString &message) {
            std::fprintf(stderr, "bench_ui: %s\n", qPrintable(message));
            std::exit(1);
          },
          [](int status) { std::exit(status); }};
}

int elementSwitch() {
  WindowNavigator navigator(failLoudly());
  registerWindows(navigator);
  QWidget *window = navigator.show(WindowId::Main);
  // Nothing is painted before the window is exposed (through the event loop).
  if (!window || !QTest::qWaitForWindowExposed(window))
    return 1;
  auto *list = window->findChild<QListView *>(QStringLiteral("File1"));
  const int rows = list->model()->rowCount();
  if (rows == 0) {
    std::fprintf(stderr, "bench_ui: Data is empty\n");
    return 1;
  }
  std::array<QLabel *, kFieldCount> cells{};
  for (std::size_t i = 0; i < kFieldCount; ++i)
    cells[i] = window->findChild<QLabel *>(
        QString::fromLatin1(kCellRules[i].cellName.data(), kCellRules[i].cellName.size()));

  constexpr int kCycles = 10;
  std::vector<double> load, loadPaint, floor, floorPaint;
  std::vector<std::array<QString, kFieldCount>> shown(static_cast<std::size_t>(rows));
  for (int cycle = 0; cycle < kCycles; ++cycle) {
    for (int row = 0; row < rows; ++row) {
      const auto t0 = Clock::now();
      list->setCurrentIndex(list->model()->index(row, 0));
      const auto t1 = Clock::now();
      // What the user sees: the pending paints of what changed, done.
      QApplication::processEvents();
      const auto t2 = Clock::now();
      load.push_back(ms(t1 - t0));
      loadPaint.push_back(ms(t2 - t0));
      for (std::size_t i = 0; i < kFieldCount; ++i)
        shown[static_cast<std::size_t>(row)][i] = cells[i]->text();
    }
  }
  // The floor: the same 34 texts set without reading anything.
  for (int cycle = 0; cycle < kCycles; ++cycle) {
    for (int row = 0; row < rows; ++row) {
      const auto &texts = shown[static_cast<std::size_t>(row)];
      const auto t0 = Clock::now();
      for (std::size_t i = 0; i < kFieldCount; ++i)
        cells[i]->setText(texts[i]);
      const auto t1 = Clock::now();
      QApplication::processEvents();
      const auto t2 = Clock::now();
      floor.push_back(ms(t1 - t0));
      floorPaint.push_back(ms(t2 - t0));
    }
  }
  if (qEnvironmentVariableIsSet("BRINDAVEL_BENCH_PAINTS")) {
    // Which widgets one switch repaints, and how large.
    struct Counter : QObject {
      bool eventFilter(QObject *o, QEvent *e) override {
        if (e->type() == QEvent::Paint)
          std::fprintf(stderr, "paint %s %s\n", o->metaObject()->className(),
                       qPrintable(o->objectName()));
        return false;
      }
    } counter;
    qApp->installEventFilter(&counter);
    list->setCurrentIndex(list->model()->index(1, 0));
    QApplication::processEvents();
    qApp->removeEventFilter(&counter);
  }
  // With the all-lines window open it follows every switch: both windows
  // repainted.
  std::vector<double> withAllLines;
  if (QWidget *all = navigator.show(WindowId::AllLines); all && QTest::qWaitForWindowExposed(all)) {
    for (int cycle = 0; cycle < kCycles; ++cycle) {
      for (int row = 0; row < rows; ++row) {
        const auto t0 = Clock::now();
        list->setCurrentIndex(list->model()->index(row, 0));
        QApplication::processEvents();
        withAllLines.push_back(ms(Clock::now() - t0));
      }
    }
    all->hide();
  }
  report("switch_cells", median(load));
  report("switch_cells_floor", median(floor));
  report("switch_repainted", median(loadPaint));
  report("switch_repainted_floor", median(floorPaint));
  report("switch_repainted_max", maximum(loadPaint));
  report("switch_alllines_median", median(withAllLines));
  report("switch_alllines_max", maximum(withAllLines));
  return 0;
}

// Paint of the data window after "OK", seen from outside the program.
class PaintWatch : public QObject {
public:
  bool painted = false;
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::Paint && watched->objectName() == QLatin1String("Form1"))
      painted = true;
    return false;
  }
};

int largeFolder(int files) {
  // Only the names matter to the list; past this many the files are empty,
  // which keeps a million of them to a million inodes and no data blocks.
  constexpr int kFilesWithData = 100'000;
  QTemporaryDir dir;
  QFile source(QStringLiteral("Data/26-Fe.dat"));
  if (!dir.isValid() || !source.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "bench_ui: run in the folder that holds the bundled Data\n");
    return 1;
  }
  const QByteArray bytes = source.readAll();
  QDir(dir.path()).mkdir(QStringLiteral("Data"));
  // Names as collections grow them, not the sort's best case: copies
  // numbered in front of the element's own name, numbered samples with
  // their copies, and symbols with a number.
  static const char *const kSymbols[] = {"H", "He", "Fe", "Pb", "U", "Mo", "Ca", "Si"};
  const auto name = [&](int i) {
    switch (i % 3) {
    case 0:
      return QStringLiteral("Data/%1-%2-%3.dat")
          .arg(i / 92, 5, 10, QLatin1Char('0'))
          .arg(i % 92 + 1, 2, 10, QLatin1Char('0'))
          .arg(QLatin1String(kSymbols[i % 8]));
    case 1:
      return QStringLiteral("Data/Sample %1 (copy %2).dat").arg(i % 5000).arg(i / 5000);
    default:
      return QStringLiteral("Data/%1%2.dat").arg(QLatin1String(kSymbols[i % 8])).arg(i);
    }
  };
  for (int i = 0; i < files; ++i) {
    QFile f(dir.filePath(name(i)));
    if (!f.open(QIODevice::WriteOnly))
      return 1;
    if (i < kFilesWithData && f.write(bytes) != bytes.size())
      return 1;
  }
  QDir::setCurrent(dir.path());
  // Let the file system settle the way a folder already on disk is.
  QDir(QStringLiteral("Data")).entryList();

  WindowNavigator navigator(failLoudly());
  registerWindows(navigator);
  QWidget *title = navigator.show(WindowId::Title);
  QApplication::processEvents();
  PaintWatch watch;
  qApp->installEventFilter(&watch);
  const auto t0 = Clock::now();
  title->findChild<QAbstractButton *>(QStringLiteral("Command1"))->click();
  while (!watch.painted)
    QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  const double shown = ms(Clock::now() - t0);
  QWidget *window = navigator.window(WindowId::Main);
  auto *list = window->findChild<QListView *>(QStringLiteral("File1"));
  report("large_folder_shown", shown);
  report("large_folder_rows", list->model()->rowCount());
  // The floor: the kernel handing over the folder's names, nothing kept.
  std::vector<double> reads;
  for (int i = 0; i < 3; ++i) {
    const auto t = Clock::now();
    DIR *data = ::opendir("Data");
    long entries = 0;
    while (data && ::readdir(data))
      ++entries;
    if (data)
      ::closedir(data);
    reads.push_back(ms(Clock::now() - t));
    if (entries < files)
      return 1;
  }
  report("large_folder_readdir", median(reads));
  // The names listed in order as the window takes them, without the window.
  std::vector<double> listings;
  for (int i = 0; i < 3; ++i) {
    const auto t = Clock::now();
    const auto names = listDataFolder("Data");
    listings.push_back(ms(Clock::now() - t));
    if (!names || names->size() != std::size_t(files))
      return 1;
  }
  report("large_folder_listed", median(listings));

  // Type-ahead where nothing matches, the longest search: every row is
  // looked at, and the list repainted.
  list->setFocus();
  std::vector<double> typed;
  for (int i = 0; i < 20; ++i) {
    const QString text = i % 2 ? QStringLiteral("q") : QStringLiteral("Q");
    const auto t = Clock::now();
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier, text);
    QApplication::sendEvent(list, &down);
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_Q, Qt::NoModifier, text);
    QApplication::sendEvent(list, &up);
    window->repaint();
    typed.push_back(ms(Clock::now() - t));
  }
  report("large_folder_typeahead_median", median(typed));
  report("large_folder_typeahead_max", maximum(typed));
  if (files > kFilesWithData)
    return 0; // the files past the first ones are empty, not for loading

  // Responsiveness: keys that move the selection load an element each time.
  list->setFocus();
  const auto press = [&](int key) {
    const auto t = Clock::now();
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(list, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(list, &up);
    window->repaint();
    return ms(Clock::now() - t);
  };
  std::vector<double> arrows, pages, scrolls;
  for (int i = 0; i < 200; ++i)
    arrows.push_back(press(Qt::Key_Down));
  for (int i = 0; i < 50; ++i)
    pages.push_back(press(Qt::Key_PageDown));
  arrows.push_back(press(Qt::Key_End));
  arrows.push_back(press(Qt::Key_Home));
  QScrollBar *bar = list->verticalScrollBar();
  for (int i = 0; i <= 50; ++i) {
    const auto t = Clock::now();
    bar->setValue(bar->maximum() * i / 50);
    window->repaint();
    scrolls.push_back(ms(Clock::now() - t));
  }
  report("large_folder_key_median", median(arrows));
  report("large_folder_key_max", std::max(maximum(arrows), maximum(pages)));
  report("large_folder_scroll_max", maximum(scrolls));
  return 0;
}

} // namespace

int main(int argc, char *argv[]) {
  QApplication app(argc, argv);
  setUpApplication();
  if (argc > 1 && std::strcmp(argv[1], "switch") == 0)
    return elementSwitch();
  if (argc > 1 && std::strcmp(argv[1], "large-folder") == 0)
    return largeFolder(argc > 2 ? std::atoi(argv[2]) : 100'000);
  std::fprintf(stderr, "usage: bench_ui switch|large-folder\n");
  return 64;
}
