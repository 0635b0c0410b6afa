// The line finder window as a user meets it: opening it (Data read, index
// built, first answer drawn) and each keystroke of a typed energy with the
// table repainted. Prints "name value" lines (milliseconds; the resident
// memory the open window keeps per file, in bytes).
//   bench_finder          in a folder holding the bundled Data
//   bench_finder many     the same folder, then F5 on 100,000 files, each
//                         with twelve lines of its own, in a temporary
//                         folder; a 100 keV half-width with every line,
//                         escape and sum peaks
#include "ui/app/startup.h"
#include "ui/navigation/windownavigator.h"
#include "ui/windows/linefinderwindow.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace brindavel;

namespace {

// A size line of /proc/self/status ("VmRSS:", "VmHWM:"), bytes.
long statusBytes(const QByteArray &key) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly))
    return 0;
  for (const QByteArray &line : status.readAll().split('\n'))
    if (line.startsWith(key))
      return line.mid(key.size()).trimmed().split(' ').front().toLong() * 1024;
  return 0;
}

long residentBytes() { return statusBytes("VmRSS:"); }

// The bundled files over and over, the Kα1 energy of each given digits of
// its own so that no two files share their twelve lines.
bool makeManyFiles(const QDir &into, int count) {
  const QStringList names = QDir(QStringLiteral("Data")).entryList({"*.dat"}, QDir::Files);
  std::vector<QList<QByteArray>> fields;
  for (const QString &name : names) {
    QFile file(QStringLiteral("Data/") + name);
    if (!file.open(QIODevice::ReadOnly))
      return false;
    fields.push_back(file.readAll().split(','));
  }
  if (fields.empty() || !into.mkdir(QStringLiteral("Data")))
    return false;
  for (int i = 0; i < count; ++i) {
    QList<QByteArray> f = fields[std::size_t(i) % fields.size()];
    f[6] += QByteArray::number(i).rightJustified(6, '0');
    QFile out(into.filePath(QStringLiteral("Data/%1.dat").arg(i)));
    const QByteArray bytes = f.join(',');
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
      return false;
  }
  return true;
}

// The floor of a keystroke: a plain QTableView of the finder table's size and
// font, over a model holding the same texts, reset and repainted.
class TextTable : public QAbstractTableModel {
public:
  std::vector<std::vector<QString>> rows;
  QStringList headings;
  int rowCount(const QModelIndex &parent = {}) const override {
    return parent.isValid() ? 0 : int(rows.size());
  }
  int columnCount(const QModelIndex &parent = {}) const override {
    return parent.isValid() ? 0 : int(headings.size());
  }
  QVariant data(const QModelIndex &index, int role) const override {
    if (role != Qt::DisplayRole)
      return {};
    return rows[std::size_t(index.row())][std::size_t(index.column())];
  }
  QVariant headerData(int section, Qt::Orientation o, int role) const override {
    if (role != Qt::DisplayRole || o != Qt::Horizontal)
      return {};
    return headings.value(section);
  }
  void reset(std::vector<std::vector<QString>> texts) {
    beginResetModel();
    rows = std::move(texts);
    endResetModel();
  }
};

// Paint events a window's widgets get, to show that a timed key painted.
class PaintCount : public QObject {
public:
  explicit PaintCount(QWidget *window) : m_window(window) {}
  int paints = 0;
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::Paint && watched->isWidgetType() &&
        static_cast<QWidget *>(watched)->window() == m_window)
      ++paints;
    return false;
  }

private:
  QWidget *m_window;
};

std::vector<std::vector<QString>> textsOf(const QAbstractItemModel &model) {
  std::vector<std::vector<QString>> out(std::size_t(model.rowCount()));
  for (int r = 0; r < model.rowCount(); ++r)
    for (int c = 0; c < model.columnCount(); ++c)
      out[std::size_t(r)].push_back(model.index(r, c).data().toString());
  return out;
}

} // namespace

int main(int argc, char *argv[]) {
  QApplication app(argc, argv);
  setUpApplication();
  const bool many = argc > 1 && std::strcmp(argv[1], "many") == 0;
  QTemporaryDir dir;
  if (many && (!dir.isValid() || !makeManyFiles(QDir(dir.path()), 100'000))) {
    std::fprintf(stderr, "cannot make the files\n");
    return 1;
  }
  WindowNavigator navigator({[](QWidget *, const QString &) {}, [](int) {}});
  registerWindows(navigator);

  // Opened on the bundled files first, so that what the window and the
  // library take alone is not counted against the 100,000.
  QElapsedTimer open;
  open.start();
  auto *finder = static_cast<LineFinderWindow *>(navigator.show(WindowId::LineFinder));
  // Painting needs the window on the screen: in X that is a round trip.
  if (!QTest::qWaitForWindowExposed(finder))
    return 1;
  auto *energy = finder->findChild<QLineEdit *>(QStringLiteral("Energy"));
  QTest::keyClicks(energy, QStringLiteral("6.4"));
  finder->repaint();
  const char *prefix = many ? "finder_100k" : "finder_92";
  if (many) {
    const long before = residentBytes();
    QDir::setCurrent(dir.path());
    open.start();
    finder->reread();
    finder->repaint();
    std::printf("%s_reread %.2f\n", prefix, double(open.nsecsElapsed()) / 1e6);
    std::printf("%s_kept_bytes_per_file %.0f\n", prefix,
                double(residentBytes() - before) / 100'000.0);
    // The process's peak, the window and the bundled files' index included.
    std::printf("%s_peak_mib %.1f\n", prefix, double(statusBytes("VmHWM:")) / (1 << 20));
  } else {
    std::printf("%s_open %.2f\n", prefix, double(open.nsecsElapsed()) / 1e6);
  }

  if (many) {
    finder->findChild<QLineEdit *>(QStringLiteral("HalfWidth"))->setText(QStringLiteral("100"));
    finder->findChild<QLineEdit *>(QStringLiteral("MinRelative"))->setText(QStringLiteral("0"));
    finder->findChild<QCheckBox *>(QStringLiteral("Escapes"))->setChecked(true);
    finder->findChild<QCheckBox *>(QStringLiteral("SumPeaks"))->setChecked(true);
  }
  auto *table = finder->findChild<QTableView *>();
  PaintCount paints(finder);
  app.installEventFilter(&paints);
  std::vector<double> ms;
  std::vector<std::vector<std::vector<QString>>> answers;
  for (int round = 0; round < 20; ++round) {
    energy->clear();
    for (const char c : {'1', '2', '.', '3', '4', '5', '6'}) {
      QElapsedTimer timer;
      timer.start();
      QTest::keyClick(energy, c);
      finder->repaint();
      ms.push_back(double(timer.nsecsElapsed()) / 1e6);
      if (round == 0 && table && table->model())
        answers.push_back(textsOf(*table->model()));
    }
  }
  app.removeEventFilter(&paints);
  std::printf("%s_paints_per_key %.1f\n", prefix, double(paints.paints) / double(ms.size()));
  std::sort(ms.begin(), ms.end());
  std::printf("%s_key_median %.3f\n%s_key_p99 %.3f\n%s_key_max %.3f\n", prefix, ms[ms.size() / 2],
              prefix, ms[ms.size() * 99 / 100], prefix, ms.back());
  if (many || !table || answers.empty())
    return 0;

  // The same answers shown by the floor table, in a window of the finder's
  // size where the finder's table is.
  QWidget floorWindow;
  floorWindow.setFixedSize(finder->size());
  QTableView floorTable(&floorWindow);
  floorTable.setGeometry(table->geometry());
  floorTable.setFont(table->font());
  TextTable texts;
  for (int c = 0; c < table->model()->columnCount(); ++c)
    texts.headings << table->model()->headerData(c, Qt::Horizontal).toString();
  floorTable.setModel(&texts);
  floorWindow.show();
  finder->hide();
  if (!QTest::qWaitForWindowExposed(&floorWindow))
    return 1;
  std::vector<double> floor;
  for (int round = 0; round < 20; ++round)
    for (const auto &answer : answers) {
      QElapsedTimer timer;
      timer.start();
      texts.reset(answer);
      floorWindow.repaint();
      floor.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
  std::sort(floor.begin(), floor.end());
  std::printf("%s_key_floor_median %.3f\n%s_key_floor_p99 %.3f\n", prefix, floor[floor.size() / 2],
              prefix, floor[floor.size() * 99 / 100]);
  return 0;
}
