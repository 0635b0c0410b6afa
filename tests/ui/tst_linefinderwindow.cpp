// The line finder over the bundled element files: what it finds, how a row
// reaches the data window, unreadable files, and the window rules.
#include "datawindow.h"
#include "linefinderwindow.h"
#include "uitestsupport.h"
#include "windownavigator.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>

#include <clocale>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

using namespace brindavel;
using namespace brindavel::test;
using namespace Qt::StringLiterals;

namespace {

constexpr int kBundledFiles = 92;

} // namespace

class tst_LineFinderWindow : public WindowTest {
  Q_OBJECT

private slots:
  void init();
  void cleanup();

  void findsLinesNearestFirst_data();
  void findsLinesNearestFirst();
  void rowTexts_data();
  void rowTexts();
  void rejectsWhatIsNotAnEnergy_data();
  void rejectsWhatIsNotAnEnergy();

  void rowShowsElementInDataWindow_data();
  void rowShowsElementInDataWindow();
  void rowDoesNothingWithoutDataWindow();
  void nameThatIsNotUtf8ReachesTheDataWindow();
  void numbersUnderACommaDecimalLocale_data();
  void numbersUnderACommaDecimalLocale();

  void unreadableFilesAreSkippedAndCounted_data();
  void unreadableFilesAreSkippedAndCounted();
  void missingDataFolderIsReported();
  void refreshRereadsTheFolder();
  void readsAllFilesQuickly();

  void ctrlFOpensOneWindow();
  void escapeHidesAndFrameCloseDestroysOnlyTheFinder();

private:
  bool copyBundledFiles() const;
  LineFinderWindow *openFinder();
  QWidget *openDataWindow();
  // Types into the finder; the search follows the keystrokes.
  void search(const QString &energy, const QString &halfWidth = "0.05", bool escapes = false,
              bool sums = false);
  QTableWidget *results() const {
    return m_navigator->window(WindowId::LineFinder)->findChild<QTableWidget *>("Results");
  }
  QString status() const { return labelText(m_navigator->window(WindowId::LineFinder), "Status"); }
  // "26-Fe.dat Kα1 line" per row, in the order shown.
  QStringList rows() const;
  // Every cell's text, row by row, tab-separated.
  QStringList cellTexts() const;
};

void tst_LineFinderWindow::init() {
  QVERIFY(startProgram());
  m_navigator->registerWindow(
      WindowId::Main, [this] { return DataWindow::create(*m_navigator); },
      WindowNavigator::OnFrameClose::EndProgram);
  m_navigator->registerWindow(WindowId::LineFinder,
                              [this] { return new LineFinderWindow(*m_navigator); });
}

void tst_LineFinderWindow::cleanup() { stopProgram(); }

bool tst_LineFinderWindow::copyBundledFiles() const {
  if (!m_folder->makeDataFolder())
    return false;
  const QDir bundled(BRINDAVEL_DATA_DIR);
  const QStringList names = bundled.entryList({"*.dat"}, QDir::Files);
  if (names.size() != kBundledFiles)
    return false;
  for (const QString &name : names)
    if (!QFile::copy(bundled.filePath(name), m_folder->dataPath(name)))
      return false;
  return true;
}

LineFinderWindow *tst_LineFinderWindow::openFinder() {
  return qobject_cast<LineFinderWindow *>(m_navigator->show(WindowId::LineFinder));
}

QWidget *tst_LineFinderWindow::openDataWindow() { return m_navigator->show(WindowId::Main); }

void tst_LineFinderWindow::search(const QString &energy, const QString &halfWidth, bool escapes,
                                  bool sums) {
  QWidget *finder = m_navigator->window(WindowId::LineFinder);
  QVERIFY(finder);
  finder->findChild<QCheckBox *>("SiEscapes")->setChecked(escapes);
  finder->findChild<QCheckBox *>("SumPeaks")->setChecked(sums);
  auto *halfWidthEdit = finder->findChild<QLineEdit *>("HalfWidth");
  halfWidthEdit->clear();
  QTest::keyClicks(halfWidthEdit, halfWidth);
  auto *energyEdit = finder->findChild<QLineEdit *>("Energy");
  energyEdit->clear();
  QTest::keyClicks(energyEdit, energy);
}

QStringList tst_LineFinderWindow::rows() const {
  QStringList out;
  const QTableWidget *table = results();
  for (int row = 0; row < table->rowCount(); ++row)
    out.append(table->item(row, 0)->data(Qt::UserRole).toString() + ' ' +
               table->item(row, 1)->text() + ' ' + table->item(row, 5)->text());
  return out;
}

QStringList tst_LineFinderWindow::cellTexts() const {
  QStringList out;
  const QTableWidget *table = results();
  for (int row = 0; row < table->rowCount(); ++row) {
    QStringList cells;
    for (int column = 0; column < table->columnCount(); ++column)
      cells.append(table->item(row, column)->text());
    out.append(cells.join('\t'));
  }
  return out;
}

void tst_LineFinderWindow::findsLinesNearestFirst_data() {
  QTest::addColumn<QString>("energy");
  QTest::addColumn<QString>("halfWidth");
  QTest::addColumn<bool>("escapes");
  QTest::addColumn<bool>("sums");
  QTest::addColumn<QStringList>("expected");

  const QStringList iron = {u"26-Fe.dat Kα1 line"_s, u"26-Fe.dat Kα2 line"_s};
  QTest::newRow("iron Kα at 6.40 ± 0.02") << u"6.40"_s << u"0.02"_s << false << false << iron;
  QTest::newRow("escape row only when asked")
      << u"6.40"_s << u"0.02"_s << true << false
      << QStringList{u"26-Fe.dat Kα1 line"_s, u"73-Ta.dat Lα1 Si escape"_s,
                     u"26-Fe.dat Kα2 line"_s};
  QTest::newRow("sum peaks") << u"6.40"_s << u"0.02"_s << false << true
                             << QStringList{u"26-Fe.dat Kα1 line"_s, u"47-Ag.dat Lβ4 sum"_s,
                                            u"26-Fe.dat Kα2 line"_s, u"18-Ar.dat Kβ1 sum"_s,
                                            u"18-Ar.dat Kβ3 sum"_s};
  QTest::newRow("comma as decimal separator") << u"6,40"_s << u"0,02"_s << false << false << iron;
  QTest::newRow("blanks around the numbers") << u" 6.40 "_s << u"0.02 "_s << false << false << iron;
  QTest::newRow("arsenic Kα1 and lead Lα1 overlap")
      << u"10.54"_s << u"0.02"_s << false << false
      << QStringList{u"33-As.dat Kα1 line"_s, u"82-Pb.dat Lα1 line"_s};
  QTest::newRow("sulphur K and molybdenum L")
      << u"2.30"_s << u"0.008"_s << false << false
      << QStringList{u"40-Zr.dat Lγ1 line"_s, u"16-S.dat Kα2 line"_s, u"42-Mo.dat Lα1 line"_s,
                     u"16-S.dat Kα1 line"_s};
  QTest::newRow("copper Kα1 just inside the window")
      << u"8.04"_s << u"0.0078"_s << false << false << QStringList{u"29-Cu.dat Kα1 line"_s};
  QTest::newRow("copper Kα1 just outside")
      << u"8.04"_s << u"0.0077"_s << false << false << QStringList{};
  QTest::newRow("sum peaks of radium Kβ1 and francium Kβ2")
      << u"200"_s << u"1"_s << false << true
      << QStringList{u"88-Ra.dat Kβ1 sum"_s, u"87-Fr.dat Kβ2 sum"_s};
  QTest::newRow("above every line and sum") << u"300"_s << u"1"_s << true << true << QStringList{};
}

void tst_LineFinderWindow::findsLinesNearestFirst() {
  QFETCH(QString, energy);
  QFETCH(QString, halfWidth);
  QFETCH(bool, escapes);
  QFETCH(bool, sums);
  QFETCH(QStringList, expected);
  QVERIFY(copyBundledFiles());
  QVERIFY(openFinder());
  search(energy, halfWidth, escapes, sums);
  QCOMPARE(rows(), expected);
  const QString outcome =
      expected.isEmpty()
          ? u"Nothing within"_s
          : QString("%1 match%2 within").arg(expected.size()).arg(expected.size() == 1 ? "" : "es");
  QVERIFY2(status().startsWith(outcome), qPrintable(status()));
  QVERIFY2(status().endsWith(u" · 92 files read"_s), qPrintable(status()));
}

void tst_LineFinderWindow::rowTexts_data() {
  QTest::addColumn<bool>("escapes");
  QTest::addColumn<int>("row");
  QTest::addColumn<QStringList>("texts");
  QTest::newRow("iron Kα1")
      << false << 0
      << QStringList{u"26 鉄 (26-Fe.dat)"_s, u"Kα1"_s, "6.404", "100", "+0.0039", "line"};
  QTest::newRow("iron Kα2 below the energy")
      << false << 1
      << QStringList{u"26 鉄 (26-Fe.dat)"_s, u"Kα2"_s, "6.391", "51.1", "-0.0091", "line"};
  QTest::newRow("tantalum Lα1 escape: 8.146 less 1.740")
      << true << 1
      << QStringList{
             u"73 タンタル (73-Ta.dat)"_s, u"Lα1"_s, "6.406", "100", "+0.0060", "Si escape"};
}

void tst_LineFinderWindow::rowTexts() {
  QFETCH(bool, escapes);
  QFETCH(int, row);
  QFETCH(QStringList, texts);
  QVERIFY(copyBundledFiles());
  QVERIFY(openFinder());
  search("6.40", "0.02", escapes);
  QVERIFY(row < results()->rowCount());
  QStringList shown;
  for (int column = 0; column < results()->columnCount(); ++column)
    shown.append(results()->item(row, column)->text());
  QCOMPARE(shown, texts);
}

void tst_LineFinderWindow::rejectsWhatIsNotAnEnergy_data() {
  QTest::addColumn<QString>("energy");
  QTest::addColumn<QString>("halfWidth");
  QTest::addColumn<QString>("status");
  QTest::newRow("nothing typed") << u""_s << u"0.05"_s << u"Type an energy in keV"_s;
  QTest::newRow("letters") << u"Fe"_s << u"0.05"_s << u"“Fe” is not an energy in keV"_s;
  QTest::newRow("two decimal points")
      << u"6.4.0"_s << u"0.05"_s << u"“6.4.0” is not an energy in keV"_s;
  QTest::newRow("negative energy") << u"-6.4"_s << u"0.05"_s << u"“-6.4” is not an energy in keV"_s;
  QTest::newRow("negative half-width")
      << u"6.4"_s << u"-1"_s << u"“-1” is not a half-width in keV"_s;
  QTest::newRow("half-width left empty") << u"6.4"_s << u""_s << u"Type a half-width in keV"_s;
}

void tst_LineFinderWindow::rejectsWhatIsNotAnEnergy() {
  QFETCH(QString, energy);
  QFETCH(QString, halfWidth);
  QFETCH(QString, status);
  QVERIFY(copyBundledFiles());
  QVERIFY(openFinder());
  search("6.40"); // rows left over from a good search must go
  QVERIFY(results()->rowCount() > 0);
  search(energy, halfWidth);
  QCOMPARE(results()->rowCount(), 0);
  QCOMPARE(this->status(), status + u" · 92 files read"_s);
}

void tst_LineFinderWindow::rowShowsElementInDataWindow_data() {
  QTest::addColumn<bool>("byKeyboard");
  QTest::newRow("double-click") << false;
  QTest::newRow("Enter") << true;
}

void tst_LineFinderWindow::rowShowsElementInDataWindow() {
  QFETCH(bool, byKeyboard);
  QVERIFY(copyBundledFiles());
  QWidget *data = openDataWindow();
  QVERIFY(data);
  QVERIFY(openFinder());
  search("10.54", "0.02"); // As Kα1, then Pb Lα1
  QTableWidget *table = results();
  QCOMPARE(table->rowCount(), 2);
  if (byKeyboard) {
    table->setCurrentCell(1, 0);
    QTest::keyClick(table, Qt::Key_Return);
  } else {
    const QRect cell = table->visualRect(table->model()->index(1, 0));
    // As a mouse sends it: a click, then the double-click event.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell.center());
  }
  const auto *list = data->findChild<QListView *>("File1");
  QCOMPARE(list->currentIndex().data().toString(), "82-Pb.dat");
  QCOMPARE(labelText(data, "Label2"), "82");
  QCOMPARE(labelText(data, "Label30"), "10.551"); // Lα1 energy
  QVERIFY(data->isVisible());
  QVERIFY(m_program->messages.isEmpty());
  QVERIFY(m_program->exitStatuses.empty());
}

void tst_LineFinderWindow::rowDoesNothingWithoutDataWindow() {
  // Here, unlike in the program, the data window may go alone.
  m_navigator->registerWindow(WindowId::Main, [this] { return DataWindow::create(*m_navigator); });
  QVERIFY(copyBundledFiles());
  QPointer<QWidget> data = openDataWindow();
  QVERIFY(data);
  QVERIFY(openFinder());
  search("6.40", "0.02");
  QVERIFY(data->close());
  flushDeletes();
  QVERIFY(!data);
  results()->setCurrentCell(0, 0);
  QTest::keyClick(results(), Qt::Key_Return);
  QVERIFY(!m_navigator->window(WindowId::Main)); // not brought back
  QVERIFY(m_navigator->window(WindowId::LineFinder)->isVisible());
  QVERIFY(m_program->messages.isEmpty());
  QVERIFY(m_program->exitStatuses.empty());
}

void tst_LineFinderWindow::nameThatIsNotUtf8ReachesTheDataWindow() {
  QVERIFY(copyBundledFiles());
  // "26-鉄.dat" in Shift-JIS: bytes that are not UTF-8, as an old share gives them.
  const QByteArray name = "26-\x93\x53.dat";
  QFile iron(m_folder->dataPath("26-Fe.dat"));
  QVERIFY(iron.open(QIODevice::ReadOnly));
  const QByteArray bytes = iron.readAll();
  iron.close();
  QVERIFY(iron.remove());
  const QByteArray path = QFile::encodeName(m_folder->dataPath()) + '/' + name;
  const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
  QVERIFY(fd >= 0);
  QCOMPARE(::write(fd, bytes.constData(), std::size_t(bytes.size())), ssize_t(bytes.size()));
  ::close(fd);

  QWidget *data = openDataWindow();
  QVERIFY(data);
  QVERIFY(openFinder());
  search("6.40", "0.02");
  QCOMPARE(results()->rowCount(), 2);
  QCOMPARE(results()->item(0, 0)->data(Qt::UserRole).toByteArray(), name);
  results()->setCurrentCell(0, 0);
  QTest::keyClick(results(), Qt::Key_Return);
  QVERIFY2(!status().contains("is not in the data window's list"), qPrintable(status()));
  QCOMPARE(labelText(data, "Label2"), "26");
  QCOMPARE(labelText(data, "Label19"), "6.404"); // Kα1, read from the file so named
  QVERIFY(m_program->messages.isEmpty());
}

void tst_LineFinderWindow::numbersUnderACommaDecimalLocale_data() {
  QTest::addColumn<QString>("energy");
  QTest::addColumn<QString>("halfWidth");
  QTest::addColumn<bool>("escapes");
  QTest::addColumn<bool>("sums");
  QTest::newRow("escape peaks") << u"6.40"_s << u"0.05"_s << true << false;
  QTest::newRow("sum peaks") << u"9.3"_s << u"0.1"_s << false << true;
  QTest::newRow("typed with a comma") << u"4,66"_s << u"0,2"_s << true << true;
}

void tst_LineFinderWindow::numbersUnderACommaDecimalLocale() {
  QFETCH(QString, energy);
  QFETCH(QString, halfWidth);
  QFETCH(bool, escapes);
  QFETCH(bool, sums);
  QVERIFY(copyBundledFiles());
  QVERIFY(openFinder());
  search(energy, halfWidth, escapes, sums);
  const QStringList inC = cellTexts();
  const QString statusInC = status();
  QVERIFY(inC.size() > 2);

  const std::string previous = std::setlocale(LC_ALL, nullptr);
  // Generated by scripts/install-deps; Qt itself sets LC_ALL from the environment.
  QVERIFY2(std::setlocale(LC_ALL, "de_DE.UTF-8"), "de_DE.UTF-8 is not installed");
  search(energy, halfWidth, escapes, sums);
  const QStringList inGerman = cellTexts();
  const QString statusInGerman = status();
  std::setlocale(LC_ALL, previous.c_str());

  QCOMPARE(inGerman, inC);
  QCOMPARE(statusInGerman, statusInC);
  // And the texts of C are the stated ones: a point and the fixed decimals.
  static const QRegularExpression number(u"^[+-]?\\d+\\.\\d{3,4}$"_s);
  for (const QString &row : inC) {
    const QString energyCell = row.split('\t').at(2);
    QVERIFY2(number.match(energyCell).hasMatch(), qPrintable(row));
  }
}

void tst_LineFinderWindow::unreadableFilesAreSkippedAndCounted_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("reason");
  QTest::newRow("file of 33 fields") << elementFile(93, 33) << u"ends before the 34th field"_s;
  QTest::newRow("empty file") << QByteArray() << u"ends before the 34th field"_s;
}

void tst_LineFinderWindow::unreadableFilesAreSkippedAndCounted() {
  QFETCH(QByteArray, bytes);
  QFETCH(QString, reason);
  QVERIFY(copyBundledFiles());
  QVERIFY(m_folder->writeDataFile("93-Np.dat", bytes));
  QVERIFY(openFinder());
  search("6.40", "0.02");
  QCOMPARE(rows(), QStringList({u"26-Fe.dat Kα1 line"_s, u"26-Fe.dat Kα2 line"_s}));
  QCOMPARE(status(),
           "2 matches within 6.400 ± 0.020 keV · 92 files read · 1 skipped: 93-Np.dat " + reason);
  QVERIFY(m_program->messages.isEmpty());
  QVERIFY(m_program->exitStatuses.empty());
}

void tst_LineFinderWindow::missingDataFolderIsReported() {
  QVERIFY(openFinder());
  search("6.40");
  QCOMPARE(results()->rowCount(), 0);
  QVERIFY2(status().contains("the folder Data cannot be read"), qPrintable(status()));
  QVERIFY(m_program->exitStatuses.empty());
}

void tst_LineFinderWindow::refreshRereadsTheFolder() {
  QVERIFY(copyBundledFiles());
  LineFinderWindow *finder = openFinder();
  QVERIFY(finder);
  search("6.40", "0.02");
  QCOMPARE(results()->rowCount(), 2);
  QVERIFY(QFile::remove(m_folder->dataPath("26-Fe.dat")));
  QVERIFY(m_folder->writeDataFile("99-X.dat", elementFile(99, 1)));
  QCOMPARE(results()->rowCount(), 2); // read when opened, not on every search
  QVERIFY(QTest::qWaitForWindowActive(finder));
  QTest::keyClick(finder, Qt::Key_F5);
  QCOMPARE(results()->rowCount(), 0);
  QCOMPARE(status(), u"Nothing within 6.400 ± 0.020 keV · 91 files read · 1 skipped: "
                     "99-X.dat ends before the 34th field"_s);
}

void tst_LineFinderWindow::readsAllFilesQuickly() {
  QVERIFY(copyBundledFiles());
  LineFinderWindow *finder = openFinder();
  QVERIFY(finder);
  search("6.40", "0.05", true, true);
  // The best of a few runs, so a busy machine does not make it fail.
  qint64 best = std::numeric_limits<qint64>::max();
  for (int run = 0; run < 5; ++run) {
    QElapsedTimer timer;
    timer.start();
    finder->reread();
    best = std::min(best, timer.nsecsElapsed());
  }
  QVERIFY2(status().endsWith(u" · 92 files read"_s), qPrintable(status()));
  QTest::setBenchmarkResult(qreal(best), QTest::WalltimeNanoseconds);
  QVERIFY2(best < 20'000'000, qPrintable(QString("%1 ms").arg(qreal(best) / 1e6)));
}

void tst_LineFinderWindow::ctrlFOpensOneWindow() {
  QVERIFY(copyBundledFiles());
  QWidget *data = openDataWindow();
  QVERIFY(data);
  QVERIFY(QTest::qWaitForWindowActive(data));
  QTest::keyClick(data, Qt::Key_F, Qt::ControlModifier);
  QWidget *finder = m_navigator->window(WindowId::LineFinder);
  QVERIFY(finder);
  QVERIFY(finder->isVisible());
  QCOMPARE(finder->objectName(), "LineFinder");
  // The frame of the other windows: fixed size, close box only.
  QCOMPARE(finder->minimumSize(), finder->maximumSize());
  QVERIFY(finder->windowFlags() & Qt::WindowCloseButtonHint);
  QVERIFY(!(finder->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
  QVERIFY(!finder->windowIcon().isNull());
  data->activateWindow(); // the finder came up in front
  QVERIFY(QTest::qWaitForWindowActive(data));
  QTest::keyClick(data->findChild<QListView *>("File1"), Qt::Key_F, Qt::ControlModifier);
  QCOMPARE(m_navigator->window(WindowId::LineFinder), finder); // one instance
  QCOMPARE(QApplication::topLevelWidgets().size(), 2);
}

void tst_LineFinderWindow::escapeHidesAndFrameCloseDestroysOnlyTheFinder() {
  QVERIFY(copyBundledFiles());
  QWidget *data = openDataWindow();
  QVERIFY(data);
  QPointer<QWidget> finder = openFinder();
  QVERIFY(finder);
  search("6.40", "0.02");
  QVERIFY(QTest::qWaitForWindowActive(finder));
  QTest::keyClick(finder, Qt::Key_Escape);
  QVERIFY(!finder->isVisible());
  QCOMPARE(openFinder(), finder.data()); // hidden, kept as it was
  QCOMPARE(results()->rowCount(), 2);

  QVERIFY(finder->close());
  flushDeletes();
  QVERIFY(!finder);
  QVERIFY(data->isVisible());
  QVERIFY(m_program->exitStatuses.empty());
  QVERIFY(openFinder()); // built anew, with its first contents
  QCOMPARE(results()->rowCount(), 0);
  QCOMPARE(m_navigator->window(WindowId::LineFinder)->findChild<QLineEdit *>("HalfWidth")->text(),
           "0.05");
}

QTEST_MAIN(tst_LineFinderWindow)
#include "tst_linefinderwindow.moc"
