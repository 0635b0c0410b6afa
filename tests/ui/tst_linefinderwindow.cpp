// The line finder over the bundled element files: what it finds with a
// detector, escape and sum peaks, how a row reaches the data window, bad
// input, unreadable files, many files, and the window rules.
#include "ui/navigation/windownavigator.h"
#include "ui/windows/datawindow.h"
#include "ui/windows/linefinderwindow.h"
#include "uitestsupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QRegularExpression>

#include <QProcess>
#include <QTableView>
#include <QTest>
#include <QTextDocument>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

using namespace brindavel;
using namespace brindavel::test;
using namespace Qt::StringLiterals;

namespace {

constexpr int kBundledFiles = 92;

// What the controls are set to; the defaults are the window's own.
struct Query {
  QString energy;
  QString halfWidth = u"auto"_s;
  QString families = u"KLM"_s;
  QString minRelative = u"1"_s;
  QString detector = u"Si"_s;
  QString fwhm = u"130"_s;
  bool escapes = false;
  bool sums = false;
  QString sumOf = {};
};

} // namespace

Q_DECLARE_METATYPE(Query)

class tst_LineFinderWindow : public WindowTest {
  Q_OBJECT

private slots:
  void init();
  void cleanup();

  void findsPeaks_data();
  void findsPeaks();
  void likelyLinesFirstAndHeadingsSort();
  void theCommandRanksAsTheWindow_data();
  void theCommandRanksAsTheWindow();
  void findEnergyTypesAMeasuredPeak();
  void rowTexts_data();
  void rowTexts();
  void autoHalfWidthFollowsTheDetector_data();
  void autoHalfWidthFollowsTheDetector();
  void detectorConstantsAreStated();
  void tabFollowsTheLayout();
  void rejectsBadInput_data();
  void rejectsBadInput();

  void rowShowsElementInDataWindow_data();
  void rowShowsElementInDataWindow();
  void rowDoesNothingWithoutDataWindow();
  void nameThatIsNotUtf8ReachesTheDataWindow();
  void namesWithMarkupShowAsText();
  void numbersUnderACommaDecimalLocale_data();
  void numbersUnderACommaDecimalLocale();

  void unreadableFilesAreSkippedAndCounted_data();
  void unreadableFilesAreSkippedAndCounted();
  void manySkippedFilesAreCountedAndListedInPart();
  void missingDataFolderIsReported();
  void refreshRereadsTheFolder();
  void readsAllFilesQuickly();
  void manyFilesAndAWideWindowStayBounded();

  void ctrlFOpensOneWindow();
  void escapeHidesAndFrameCloseDestroysOnlyTheFinder();

private:
  bool copyBundledFiles() const;
  LineFinderWindow *openFinder();
  QWidget *openDataWindow();
  QWidget *finder() const { return m_navigator->window(WindowId::LineFinder); }
  // Sets the controls, the energy last, as a user types them.
  void search(const Query &query);
  QAbstractItemModel *results() const {
    return finder()->findChild<QTableView *>("Results")->model();
  }
  int rowCount() const { return results()->rowCount(); }
  QString cell(int row, int column) const {
    return results()->index(row, column).data().toString();
  }
  QString status() const { return labelText(finder(), "Status"); }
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

void tst_LineFinderWindow::search(const Query &query) {
  QWidget *window = finder();
  QVERIFY(window);
  const auto type = [window](const char *name, const QString &text) {
    auto *edit = window->findChild<QLineEdit *>(name);
    QVERIFY(edit);
    edit->clear();
    QTest::keyClicks(edit, text);
  };
  window->findChild<QCheckBox *>("FamilyK")->setChecked(query.families.contains('K'));
  window->findChild<QCheckBox *>("FamilyL")->setChecked(query.families.contains('L'));
  window->findChild<QCheckBox *>("FamilyM")->setChecked(query.families.contains('M'));
  auto *detector = window->findChild<QComboBox *>("Detector");
  detector->setCurrentIndex(detector->findText(query.detector));
  QCOMPARE(detector->currentText(), query.detector);
  window->findChild<QCheckBox *>("Escapes")->setChecked(query.escapes);
  window->findChild<QCheckBox *>("SumPeaks")->setChecked(query.sums);
  type("FwhmMn", query.fwhm);
  type("MinRelative", query.minRelative);
  type("SumElements", query.sumOf);
  type("HalfWidth", query.halfWidth);
  type("Energy", query.energy);
}

QStringList tst_LineFinderWindow::rows() const {
  QStringList out;
  for (int row = 0; row < rowCount(); ++row)
    out.append(results()->index(row, 0).data(Qt::UserRole).toString() + ' ' + cell(row, 1) + ' ' +
               cell(row, 8));
  return out;
}

QStringList tst_LineFinderWindow::cellTexts() const {
  QStringList out;
  for (int row = 0; row < rowCount(); ++row) {
    QStringList cells;
    for (int column = 0; column < results()->columnCount(); ++column)
      cells.append(cell(row, column));
    out.append(cells.join('\t'));
  }
  return out;
}

void tst_LineFinderWindow::findsPeaks_data() {
  QTest::addColumn<Query>("query");
  // The rows in the order shown; with exact, nothing else.
  QTest::addColumn<QStringList>("expected");
  QTest::addColumn<bool>("exact");
  QTest::addColumn<QStringList>("absent");

  const QStringList iron = {u"26-Fe.dat Kα1 line"_s, u"26-Fe.dat Kα2 line"_s};
  QTest::newRow("iron Kα at 6.40 ± 0.02")
      << Query{.energy = "6.40", .halfWidth = "0.02"} << iron << true << QStringList{};
  QTest::newRow("comma as decimal separator")
      << Query{.energy = "6,40", .halfWidth = "0,02"} << iron << true << QStringList{};
  QTest::newRow("blanks around the numbers")
      << Query{.energy = " 6.40 ", .halfWidth = "0.02 "} << iron << true << QStringList{};
  QTest::newRow("above Kα2's relative only Kα1")
      << Query{.energy = "6.40", .halfWidth = "0.02", .minRelative = "60"}
      << QStringList{u"26-Fe.dat Kα1 line"_s} << true << QStringList{};
  QTest::newRow("galena: sulphur K, molybdenum L and lead M")
      << Query{.energy = "2.3078", .halfWidth = "0.050"}
      << QStringList{u"16-S.dat Kα1 line"_s, u"16-S.dat Kα2 line"_s, u"42-Mo.dat Lα1 line"_s,
                     u"82-Pb.dat Mα1 line"_s}
      << false << QStringList{};
  QTest::newRow("the M family left out")
      << Query{.energy = "2.3078", .halfWidth = "0.050", .families = "KL"}
      << QStringList{u"16-S.dat Kα1 line"_s, u"42-Mo.dat Lα1 line"_s} << false
      << QStringList{u"82-Pb.dat Mα1 line"_s};
  QTest::newRow("tungsten Mα1 over silicon Kα")
      << Query{.energy = "1.7734", .halfWidth = "0.02"} << QStringList{u"74-W.dat Mα1 line"_s}
      << false << QStringList{};
  QTest::newRow("gold Mα1") << Query{.energy = "2.1216", .halfWidth = "0.005"}
                            << QStringList{u"79-Au.dat Mα1 line"_s} << false << QStringList{};
  QTest::newRow("titanium Ll on nitrogen Kα")
      << Query{.energy = "0.3952", .halfWidth = "0.01", .minRelative = "0"}
      << QStringList{u"22-Ti.dat Ll line"_s} << false << QStringList{};
  QTest::newRow("Si escape of lead Lα1: 10.5512 less Si Kα")
      << Query{.energy = "8.8114", .halfWidth = "0.005", .escapes = true}
      << QStringList{u"82-Pb.dat Lα1 − Si Kα escape"_s} << false << QStringList{};
  QTest::newRow("Ge: no escape of lead Lα1, below the Ge K edge")
      << Query{.energy = "0.6650", .halfWidth = "0.05", .detector = "Ge", .escapes = true}
      << QStringList{} << false
      << QStringList{u"82-Pb.dat Lα1 − Ge Kα escape"_s, u"82-Pb.dat Lα1 − Ge Kβ escape"_s};
  QTest::newRow("Ge escape of lead Lβ1, above the Ge K edge")
      << Query{.energy = "2.7282", .halfWidth = "0.02", .detector = "Ge", .escapes = true}
      << QStringList{u"82-Pb.dat Lβ1 − Ge Kα escape"_s} << false << QStringList{};
  QTest::newRow("escape rows only when asked")
      << Query{.energy = "8.8114", .halfWidth = "0.005"} << QStringList{} << false
      << QStringList{u"82-Pb.dat Lα1 − Si Kα escape"_s};
  QTest::newRow("twice iron Kα1") << Query{.energy = "12.8078", .halfWidth = "0.001", .sums = true}
                                  << QStringList{u"26-Fe.dat Kα1 + Kα1 sum"_s} << false
                                  << QStringList{};
  QTest::newRow("iron Kα1 with oxygen Kα, named")
      << Query{.energy = "6.9288", .halfWidth = "0.001", .sumOf = "Fe O"}
      << QStringList{u"26-Fe.dat Fe Kα1 + O Kα sum"_s} << false << QStringList{};
  QTest::newRow("no line or sum within 50 eV of 150 keV")
      << Query{.energy = "150", .halfWidth = "0.05", .escapes = true, .sums = true} << QStringList{}
      << true << QStringList{};
}

// A peak clicked in a spectrum's identification arrives as its energy.
void tst_LineFinderWindow::findEnergyTypesAMeasuredPeak() {
  QVERIFY(copyBundledFiles());
  QVERIFY(openFinder());
  search(Query{.energy = "", .halfWidth = "0.02"});
  static_cast<LineFinderWindow *>(finder())->findEnergy(6.4011);
  QCOMPARE(finder()->findChild<QLineEdit *>("Energy")->text(), u"6.4011"_s);
  QVERIFY2(rows().startsWith(u"26-Fe.dat Kα1 line"_s), qPrintable(rows().join('\n')));
}

void tst_LineFinderWindow::findsPeaks() {
  QFETCH(Query, query);
  QFETCH(QStringList, expected);
  QFETCH(bool, exact);
  QFETCH(QStringList, absent);
  QVERIFY(copyBundledFiles());
  QVERIFY(openFinder());
  search(query);
  const QStringList shown = rows();
  if (exact) {
    QVERIFY2(shown == expected, qPrintable(shown.join('\n')));
  } else {
    qsizetype from = 0;
    for (const QString &row : expected) {
      const qsizetype at = shown.indexOf(row, from);
      QVERIFY2(at >= 0, qPrintable(row + " not in order in\n" + shown.join('\n')));
      from = at + 1;
    }
  }
  for (const QString &row : absent)
    QVERIFY2(!shown.contains(row), qPrintable(row));
  const QString outcome =
      shown.isEmpty()
          ? u"Nothing within"_s
          : QString("%1 match%2 within").arg(shown.size()).arg(shown.size() == 1 ? "" : "es");
  QVERIFY2(status().startsWith(outcome), qPrintable(status()));
  QVERIFY2(status().endsWith(u" · 92 files read"_s), qPrintable(status()));
}

void tst_LineFinderWindow::rowTexts_data() {
  QTest::addColumn<Query>("query");
  QTest::addColumn<QString>("row"); // as rows() names it
  QTest::addColumn<QStringList>("texts");
  // FWHM at the peak, Si 130 eV: √(130² + 2.3548² · 3.85 · 0.114 · (E − 5898.7 eV)).
  QTest::newRow("sulphur Kα1 from its element file")
      << Query{.energy = "2.3078"} << u"16-S.dat Kα1 line"_s
      << QStringList{u"16 S (16-S.dat)"_s, u"Kα1"_s, "2.3078",       "100", "100", "0.0", "0.00",
                     "unresolved",         "line",   "element file", "S K"};
  // Score 100 · exp(−39.9²/(4σ²)), σ = 90.9/2.3548.
  QTest::newRow("lead Mα1 from the library, 39.9 eV off, FWHM 90.9 eV")
      << Query{.energy = "2.3078"} << u"82-Pb.dat Mα1 line"_s
      << QStringList{u"82 Pb (82-Pb.dat)"_s, u"Mα1"_s, "2.3477",  "100", "76.5", "+39.9", "+0.44",
                     "unresolved",           "line",   "library", "Pb M"};
  QTest::newRow("molybdenum Lβ1 resolved at 87.0 eV")
      << Query{.energy = "2.3078", .halfWidth = "0.1"} << u"42-Mo.dat Lβ1 line"_s
      << QStringList{u"42 Mo (42-Mo.dat)"_s,
                     u"Lβ1"_s,
                     "2.3948",
                     "46.8",
                     "13.4",
                     "+87.0",
                     "+0.95",
                     "",
                     "line",
                     "element file",
                     "Mo L"};
  // ½ ω_K (1 − 1/J_K) p [1 − r ln(1 + 1/r)] of Si, r = μ(1.7398 keV) / μ(6.4039 keV);
  // its score the parent's relative times that fraction.
  QTest::newRow("Si escape of iron Kα1: 0.309 % of the parent")
      << Query{.energy = "4.6641", .halfWidth = "0.002", .escapes = true}
      << u"26-Fe.dat Kα1 − Si Kα escape"_s << QStringList{u"26 Fe (26-Fe.dat)"_s,
                                                          u"Kα1 − Si Kα"_s,
                                                          "4.6641",
                                                          "0.309",
                                                          "0.309",
                                                          "0.0",
                                                          "0.00",
                                                          "unresolved",
                                                          "escape",
                                                          "element file",
                                                          u"Fe K − Si Kα"_s};
  QTest::newRow("lanthanum Mα1: the library has no rate")
      << Query{.energy = "0.8317", .halfWidth = "0.0001"} << u"57-La.dat Mα1 line"_s
      << QStringList{u"57 La (57-La.dat)"_s,
                     u"Mα1"_s,
                     "0.8317",
                     "---",
                     "---",
                     "0.0",
                     "0.00",
                     "unresolved",
                     "line",
                     u"library, ≈ edge"_s,
                     "La M"};
}

// At the S Kα energy S, Mo L and Pb M come before the weak lines nearer to
// it; each element's family stands together; the headings sort.
void tst_LineFinderWindow::likelyLinesFirstAndHeadingsSort() {
  QVERIFY(copyBundledFiles());
  QVERIFY(openFinder());
  search(Query{.energy = "2.3078"});
  QVERIFY(rowCount() > 10);
  constexpr int score = 4, group = 10, delta = 5;
  QCOMPARE(cell(0, 1), u"Kα1"_s);
  QCOMPARE(cell(0, group), u"S K"_s);
  QStringList groups;
  for (int row = 0; row < rowCount(); ++row) {
    const QString g = cell(row, group);
    if (groups.isEmpty() || groups.back() != g) {
      QVERIFY2(!groups.contains(g), qPrintable(g + " twice"));
      groups.append(g);
    }
  }
  QVERIFY2(groups.indexOf(u"Mo L"_s) < 5 && groups.indexOf(u"Pb M"_s) < 5,
           qPrintable(groups.join(u", ")));

  auto *table = finder()->findChild<QTableView *>("Results");
  // A click on a row's group folds the group into that row, and unfolds it.
  int sulfurRows = 0;
  while (cell(sulfurRows, group) == u"S K"_s)
    ++sulfurRows;
  QVERIFY(sulfurRows >= 2);
  const int all = rowCount();
  const auto clickGroup = [&](int row) {
    const QRect rect = table->visualRect(results()->index(row, group));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, rect.center());
  };
  table->scrollTo(results()->index(0, group));
  clickGroup(0);
  QCOMPARE(rowCount(), all - (sulfurRows - 1));
  QCOMPARE(cell(0, group), u"S K +%1"_s.arg(sulfurRows - 1));
  QCOMPARE(cell(1, group), u"Mo L"_s);
  clickGroup(0);
  QCOMPARE(rowCount(), all);

  QHeaderView *header = table->horizontalHeader();
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                    QPoint(header->sectionViewportPosition(delta) + 5, header->height() / 2));
  for (int row = 1; row < rowCount(); ++row)
    QVERIFY2(std::fabs(cell(row - 1, delta).toDouble()) <= std::fabs(cell(row, delta).toDouble()),
             qPrintable(cell(row, delta)));
  // A new search keeps the sort.
  search(Query{.energy = "2.3079"});
  for (int row = 1; row < rowCount(); ++row)
    QVERIFY(std::fabs(cell(row - 1, delta).toDouble()) <= std::fabs(cell(row, delta).toDouble()));
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                    QPoint(header->sectionViewportPosition(score) + 5, header->height() / 2));
  QCOMPARE(cell(0, group), u"S K"_s);
  QCOMPARE(cell(0, score), u"100"_s);
}

void tst_LineFinderWindow::rowTexts() {
  QFETCH(Query, query);
  QFETCH(QString, row);
  QFETCH(QStringList, texts);
  QVERIFY(copyBundledFiles());
  QVERIFY(openFinder());
  search(query);
  const qsizetype at = rows().indexOf(row);
  QVERIFY2(at >= 0, qPrintable(rows().join('\n')));
  QCOMPARE(cellTexts().at(at), texts.join('\t'));
}

void tst_LineFinderWindow::autoHalfWidthFollowsTheDetector_data() {
  QTest::addColumn<Query>("query");
  QTest::addColumn<QString>("window");
  // FWHM/2 at the typed energy; √(FWHM_Mn² + 2.3548² ε F (E − 5898.7 eV)).
  QTest::newRow("Si 130 eV at 2.3078 keV: FWHM 90.3 eV")
      << Query{.energy = "2.3078"} << u"2.3078 ± 0.0452 keV (auto: half the FWHM, 90.3 eV)"_s;
  QTest::newRow("Si 130 eV at Mn Kα: the FWHM given")
      << Query{.energy = "5.8987"} << u"5.8987 ± 0.0650 keV (auto: half the FWHM, 130.0 eV)"_s;
  QTest::newRow("Ge 120 eV at 20 keV: FWHM 199.6 eV")
      << Query{.energy = "20", .detector = "Ge", .fwhm = "120"}
      << u"20.0000 ± 0.0998 keV (auto: half the FWHM, 199.6 eV)"_s;
  QTest::newRow("CdTe 250 eV at 60 keV: FWHM 511.7 eV")
      << Query{.energy = "60", .detector = "CdTe", .fwhm = "250"}
      << u"60.0000 ± 0.2559 keV (auto: half the FWHM, 511.7 eV)"_s;
  QTest::newRow("an empty half-width is auto too")
      << Query{.energy = "2.3078", .halfWidth = ""}
      << u"2.3078 ± 0.0452 keV (auto: half the FWHM, 90.3 eV)"_s;
  QTest::newRow("a typed half-width still works")
      << Query{.energy = "2.3078", .halfWidth = "0.2"} << u"2.3078 ± 0.2000 keV · "_s;
}

void tst_LineFinderWindow::autoHalfWidthFollowsTheDetector() {
  QFETCH(Query, query);
  QFETCH(QString, window);
  QVERIFY(copyBundledFiles());
  QVERIFY(openFinder());
  search(query);
  QVERIFY2(status().contains(" within " + window), qPrintable(status()));
}

void tst_LineFinderWindow::detectorConstantsAreStated() {
  QVERIFY(openFinder());
  const struct {
    const char *detector;
    const char *constants;
  } cases[] = {{"Si", "Si: ε 3.85 eV, F 0.114"},
               {"Ge", "Ge: ε 2.96 eV, F 0.11"},
               {"CdTe", "CdTe: ε 4.43 eV, F 0.15"}};
  for (const auto &c : cases) {
    search(Query{.energy = "6.4", .detector = c.detector});
    const QString note = labelText(finder(), "DetectorNote");
    QVERIFY2(note.contains(QString::fromUtf8(c.constants)), qPrintable(note));
    QVERIFY2(note.contains(u"FWHM(E) = √(FWHM_Mn² + 2.3548² · ε · F · (E − 5.8987 keV))"_s),
             qPrintable(note));
  }
}

void tst_LineFinderWindow::tabFollowsTheLayout() {
  LineFinderWindow *window = openFinder();
  QVERIFY(window);
  QVERIFY(QTest::qWaitForWindowActive(window));
  QCOMPARE(QApplication::focusWidget()->objectName(), "Energy");
  QStringList order;
  for (int i = 0; i < 15; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    order.append(QApplication::focusWidget()->objectName());
  }
  QCOMPARE(order,
           QStringList({"HalfWidth", "FamilyK", "FamilyL", "FamilyM", "MinRelative", "Detector",
                        "FwhmMn", "Escapes", "SumPeaks", "SumElements", "RankSource",
                        "RankExcitation", "ShowPeriodicTable", "Results", "Energy"}));
}

void tst_LineFinderWindow::rejectsBadInput_data() {
  QTest::addColumn<Query>("query");
  QTest::addColumn<QString>("status");
  QTest::newRow("nothing typed") << Query{.energy = ""} << u"Type an energy in keV"_s;
  QTest::newRow("letters") << Query{.energy = "Fe"} << u"“Fe” is not an energy in keV"_s;
  QTest::newRow("two decimal points")
      << Query{.energy = "6.4.0"} << u"“6.4.0” is not an energy in keV"_s;
  QTest::newRow("negative energy")
      << Query{.energy = "-6.4"} << u"“-6.4” is not an energy in keV"_s;
  QTest::newRow("energy above 150 keV")
      << Query{.energy = "150.5"} << u"“150.5” keV is above 150 keV"_s;
  QTest::newRow("negative half-width")
      << Query{.energy = "6.4", .halfWidth = "-1"} << u"“-1” is not a half-width in keV"_s;
  QTest::newRow("half-width above 150 keV")
      << Query{.energy = "6.4", .halfWidth = "200"} << u"“200” keV is above 150 keV"_s;
  QTest::newRow("FWHM of nothing") << Query{.energy = "6.4", .fwhm = "0"}
                                   << u"“0” is not a FWHM in eV (above 0, at most 1000)"_s;
  QTest::newRow("minimum relative in words")
      << Query{.energy = "6.4", .minRelative = "most"}
      << u"“most” is not a relative probability (0 to 100)"_s;
  QTest::newRow("unknown symbols named")
      << Query{.energy = "6.4", .sumOf = "Fe Xx O Qq"} << u"unknown element symbols: Xx, Qq"_s;
}

void tst_LineFinderWindow::rejectsBadInput() {
  QFETCH(Query, query);
  QFETCH(QString, status);
  QVERIFY(copyBundledFiles());
  QVERIFY(openFinder());
  search(Query{.energy = "6.40"}); // rows left over from a good search must go
  QVERIFY(rowCount() > 0);
  search(query);
  QCOMPARE(rowCount(), 0);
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
  search(Query{.energy = "10.54", .halfWidth = "0.02"}); // As Kα1, Pb Lα1, Ir Lβ6
  QCOMPARE(rows(), QStringList({u"33-As.dat Kα1 line"_s, u"82-Pb.dat Lα1 line"_s,
                                u"77-Ir.dat Lβ6 line"_s}));
  auto *table = finder()->findChild<QTableView *>("Results");
  if (byKeyboard) {
    table->setCurrentIndex(table->model()->index(1, 0));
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
  search(Query{.energy = "6.40", .halfWidth = "0.02"});
  QVERIFY(data->close());
  flushDeletes();
  QVERIFY(!data);
  auto *table = finder()->findChild<QTableView *>("Results");
  table->setCurrentIndex(table->model()->index(0, 0));
  QTest::keyClick(table, Qt::Key_Return);
  QVERIFY(!m_navigator->window(WindowId::Main)); // not brought back
  QVERIFY(finder()->isVisible());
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
  search(Query{.energy = "6.40", .halfWidth = "0.02"});
  QCOMPARE(rowCount(), 2);
  QCOMPARE(results()->index(0, 0).data(Qt::UserRole).toByteArray(), name);
  auto *table = finder()->findChild<QTableView *>("Results");
  table->setCurrentIndex(table->model()->index(0, 0));
  QTest::keyClick(table, Qt::Key_Return);
  QVERIFY2(!status().contains("is not in the data window's list"), qPrintable(status()));
  QCOMPARE(labelText(data, "Label2"), "26");
  QCOMPARE(labelText(data, "Label19"), "6.404"); // Kα1, read from the file so named
  QVERIFY(m_program->messages.isEmpty());
}

void tst_LineFinderWindow::namesWithMarkupShowAsText() {
  QVERIFY(copyBundledFiles());
  const QString iron = u"<b>26-Fe.dat<!--"_s;
  const QString broken = u"<img src=\"x\">.dat"_s;
  QVERIFY(QFile::rename(m_folder->dataPath("26-Fe.dat"), m_folder->dataPath(iron)));
  QVERIFY(m_folder->writeDataFile(broken, elementFile(93, 33)));
  QVERIFY(openFinder());
  search(Query{.energy = "6.40", .halfWidth = "0.02"});
  // What a tooltip shows: Qt renders one that looks like markup as rich text.
  const auto shown = [](const QString &toolTip) {
    if (!Qt::mightBeRichText(toolTip))
      return toolTip;
    QTextDocument document;
    document.setHtml(toolTip);
    return document.toPlainText();
  };
  QCOMPARE(rows().front(), iron + u" Kα1 line"_s);
  QCOMPARE(cell(0, 0), "26 Fe (" + iron + ")");
  QVERIFY2(shown(results()->index(0, 0).data(Qt::ToolTipRole).toString()).contains(iron),
           qPrintable(results()->index(0, 0).data(Qt::ToolTipRole).toString()));
  auto *statusLabel = finder()->findChild<QLabel *>("Status");
  QCOMPARE(statusLabel->textFormat(), Qt::PlainText);
  QVERIFY2(status().endsWith("1 skipped: " + broken + " ends before the 34th field"),
           qPrintable(status()));
  QCOMPARE(shown(statusLabel->toolTip()), broken + " ends before the 34th field");
}

void tst_LineFinderWindow::numbersUnderACommaDecimalLocale_data() {
  QTest::addColumn<Query>("query");
  QTest::newRow("escape peaks") << Query{.energy = "6.40", .halfWidth = "0.05", .escapes = true};
  QTest::newRow("sum peaks and pairs")
      << Query{.energy = "9.3", .halfWidth = "0.1", .sums = true, .sumOf = "Fe O"};
  QTest::newRow("typed with a comma, CdTe escapes") << Query{
      .energy = "4,66", .halfWidth = "", .detector = "CdTe", .fwhm = "250,5", .escapes = true};
}

void tst_LineFinderWindow::numbersUnderACommaDecimalLocale() {
  QFETCH(Query, query);
  QVERIFY(copyBundledFiles());
  QVERIFY(openFinder());
  search(query);
  const QStringList inC = cellTexts();
  const QString statusInC = status();
  const QString noteInC = labelText(finder(), "DetectorNote");
  QVERIFY(inC.size() > 2);

  const std::string previous = std::setlocale(LC_ALL, nullptr);
  // Generated by scripts/install-deps; Qt itself sets LC_ALL from the environment.
  QVERIFY2(std::setlocale(LC_ALL, "de_DE.UTF-8"), "de_DE.UTF-8 is not installed");
  search(query);
  const QStringList inGerman = cellTexts();
  const QString statusInGerman = status();
  const QString noteInGerman = labelText(finder(), "DetectorNote");
  std::setlocale(LC_ALL, previous.c_str());

  QCOMPARE(inGerman, inC);
  QCOMPARE(statusInGerman, statusInC);
  QCOMPARE(noteInGerman, noteInC);
  // And the texts in C are the stated ones: a point and the fixed decimals.
  static const QRegularExpression energy(u"^\\d+\\.\\d{4}$"_s);
  static const QRegularExpression delta(u"^[+−]?\\d+\\.\\d$"_s); // a minus sign, U+2212
  for (const QString &row : inC) {
    const QStringList cells = row.split('\t');
    QVERIFY2(energy.match(cells.at(2)).hasMatch(), qPrintable(row));
    QVERIFY2(delta.match(cells.at(5)).hasMatch(), qPrintable(row));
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
  search(Query{.energy = "6.40", .halfWidth = "0.02"});
  QCOMPARE(rows(), QStringList({u"26-Fe.dat Kα1 line"_s, u"26-Fe.dat Kα2 line"_s}));
  QCOMPARE(status(),
           "2 matches within 6.4000 ± 0.0200 keV · 92 files read · 1 skipped: 93-Np.dat " + reason);
  QVERIFY(m_program->messages.isEmpty());
  QVERIFY(m_program->exitStatuses.empty());
}

void tst_LineFinderWindow::manySkippedFilesAreCountedAndListedInPart() {
  QVERIFY(copyBundledFiles());
  for (int i = 0; i < 100; ++i)
    QVERIFY(m_folder->writeDataFile(u"93-Np-%1.dat"_s.arg(i, 3, 10, QLatin1Char('0')), {}));
  QVERIFY(openFinder());
  search(Query{.energy = "6.40", .halfWidth = "0.02"});
  QCOMPARE(status(), u"2 matches within 6.4000 ± 0.0200 keV · 92 files read · 100 skipped: "
                     "93-Np-000.dat ends before the 34th field; 93-Np-001.dat ends before the "
                     "34th field; 93-Np-002.dat ends before the 34th field; …"_s);
  // Every name in the tooltip would make it taller than any screen.
  QTextDocument document;
  document.setHtml(finder()->findChild<QLabel *>("Status")->toolTip());
  const QStringList lines = document.toPlainText().split(u'\n');
  QCOMPARE(lines.size(), 41);
  QCOMPARE(lines.front(), u"93-Np-000.dat ends before the 34th field"_s);
  QCOMPARE(lines[39], u"93-Np-039.dat ends before the 34th field"_s);
  QCOMPARE(lines.back(), u"… and 60 more"_s);
}

void tst_LineFinderWindow::missingDataFolderIsReported() {
  QVERIFY(openFinder());
  search(Query{.energy = "6.40"});
  QCOMPARE(rowCount(), 0);
  QVERIFY2(status().contains("the folder Data cannot be read"), qPrintable(status()));
  QVERIFY(m_program->exitStatuses.empty());
}

void tst_LineFinderWindow::refreshRereadsTheFolder() {
  QVERIFY(copyBundledFiles());
  LineFinderWindow *window = openFinder();
  QVERIFY(window);
  search(Query{.energy = "6.40", .halfWidth = "0.02"});
  QCOMPARE(rowCount(), 2);
  QVERIFY(QFile::remove(m_folder->dataPath("26-Fe.dat")));
  QVERIFY(m_folder->writeDataFile("99-X.dat", elementFile(99, 1)));
  QCOMPARE(rowCount(), 2); // read when opened, not on every search
  QVERIFY(QTest::qWaitForWindowActive(window));
  QTest::keyClick(window, Qt::Key_F5);
  QCOMPARE(rowCount(), 0);
  QCOMPARE(status(), u"Nothing within 6.4000 ± 0.0200 keV · 91 files read · 1 skipped: "
                     "99-X.dat ends before the 34th field"_s);
}

void tst_LineFinderWindow::readsAllFilesQuickly() {
  QVERIFY(copyBundledFiles());
  LineFinderWindow *window = openFinder();
  QVERIFY(window);
  search(Query{.energy = "6.40", .halfWidth = "0.05", .escapes = true, .sums = true});
  // The best of a few runs, so a busy machine does not make it fail.
  qint64 best = std::numeric_limits<qint64>::max();
  for (int run = 0; run < 5; ++run) {
    QElapsedTimer timer;
    timer.start();
    window->reread();
    best = std::min(best, timer.nsecsElapsed());
  }
  QVERIFY2(status().endsWith(u" · 92 files read"_s), qPrintable(status()));
  QTest::setBenchmarkResult(qreal(best), QTest::WalltimeNanoseconds);
  // About 2 ms in a release build; reading, indexing and answering take some
  // 30 ms under the sanitizers' debug build, which this bound must also pass.
  QVERIFY2(best < 50'000'000, qPrintable(QString("%1 ms").arg(qreal(best) / 1e6)));
}

void tst_LineFinderWindow::manyFilesAndAWideWindowStayBounded() {
  // 100,000 files: the bundled 92 over and over, under names of their own.
  constexpr int kFiles = 100'000;
  QVERIFY(m_folder->makeDataFolder());
  const QDir bundled(BRINDAVEL_DATA_DIR);
  const QStringList names = bundled.entryList({"*.dat"}, QDir::Files);
  QCOMPARE(names.size(), kBundledFiles);
  std::vector<QByteArray> contents;
  for (const QString &name : names) {
    QFile file(bundled.filePath(name));
    QVERIFY(file.open(QIODevice::ReadOnly));
    contents.push_back(file.readAll());
  }
  const QByteArray folder = QFile::encodeName(m_folder->dataPath());
  for (int i = 0; i < kFiles; ++i) {
    const QByteArray path = folder + '/' + QByteArray::number(i) + ".dat";
    const QByteArray &bytes = contents[std::size_t(i) % contents.size()];
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    QVERIFY(fd >= 0);
    QCOMPARE(::write(fd, bytes.constData(), std::size_t(bytes.size())), ssize_t(bytes.size()));
    ::close(fd);
  }
  QVERIFY(openFinder());
  search(
      Query{.energy = "50", .halfWidth = "100", .minRelative = "0", .escapes = true, .sums = true});
  QCOMPARE(rowCount(), 1000);
  static const QRegularExpression nearest(u"^The nearest 1000 of (\\d+) matches within "_s);
  const QRegularExpressionMatch match = nearest.match(status());
  QVERIFY2(match.hasMatch(), qPrintable(status()));
  QVERIFY(match.captured(1).toLongLong() > 1'000'000);
  QVERIFY2(status().contains(u" · 100000 files read"_s), qPrintable(status()));
  // Nearest first: |ΔE| never falls down the table.
  double previous = 0;
  for (int row = 0; row < rowCount(); ++row) {
    const double delta = std::fabs(cell(row, 4).toDouble());
    QVERIFY2(delta >= previous, qPrintable(QString::number(row)));
    previous = delta;
  }

  // Every keystroke answers at once; the slowest of a typed energy, with the
  // table drawn, is the figure.
  auto *energy = finder()->findChild<QLineEdit *>("Energy");
  energy->clear();
  qint64 slowest = 0;
  for (const QChar c : u"12.345"_s) {
    QElapsedTimer timer;
    timer.start();
    QTest::keyClick(energy, c.toLatin1());
    finder()->repaint();
    slowest = std::max(slowest, timer.nsecsElapsed());
  }
  QCOMPARE(rowCount(), 1000);
  qInfo("100,000 files, 100 keV half-width, escapes and sums: slowest keystroke %.2f ms",
        double(slowest) / 1e6);
  // Far above the measured figure: this guards against a freeze, not a goal.
  QVERIFY2(slowest < 250'000'000, qPrintable(QString("%1 ms").arg(qreal(slowest) / 1e6)));
}

void tst_LineFinderWindow::ctrlFOpensOneWindow() {
  QVERIFY(copyBundledFiles());
  QWidget *data = openDataWindow();
  QVERIFY(data);
  QVERIFY(QTest::qWaitForWindowActive(data));
  QTest::keyClick(data, Qt::Key_F, Qt::ControlModifier);
  QWidget *window = finder();
  QVERIFY(window);
  QVERIFY(window->isVisible());
  QCOMPARE(window->objectName(), "LineFinder");
  // A close box and, as it may grow, a maximise box; no minimise box, as
  // on the other windows.
  QVERIFY(window->minimumSize() != window->maximumSize());
  QVERIFY(window->windowFlags() & Qt::WindowCloseButtonHint);
  QVERIFY(window->windowFlags() & Qt::WindowMaximizeButtonHint);
  QVERIFY(!(window->windowFlags() & Qt::WindowMinimizeButtonHint));
  QVERIFY(!window->windowIcon().isNull());
  data->activateWindow(); // the finder came up in front
  QVERIFY(QTest::qWaitForWindowActive(data));
  QTest::keyClick(data->findChild<QListView *>("File1"), Qt::Key_F, Qt::ControlModifier);
  QCOMPARE(finder(), window); // one instance
  QCOMPARE(QApplication::topLevelWidgets().size(), 2);
}

void tst_LineFinderWindow::escapeHidesAndFrameCloseDestroysOnlyTheFinder() {
  QVERIFY(copyBundledFiles());
  QWidget *data = openDataWindow();
  QVERIFY(data);
  QPointer<QWidget> window = openFinder();
  QVERIFY(window);
  search(Query{.energy = "6.40", .halfWidth = "0.02"});
  QVERIFY(QTest::qWaitForWindowActive(window));
  QTest::keyClick(window, Qt::Key_Escape);
  QVERIFY(!window->isVisible());
  QCOMPARE(openFinder(), window.data()); // hidden, kept as it was
  QCOMPARE(rowCount(), 2);
  QVERIFY(QTest::qWaitForWindowActive(window));
  QTest::keyClick(window, Qt::Key_W, Qt::ControlModifier); // as Escape
  QVERIFY(!window->isVisible());
  QCOMPARE(openFinder(), window.data());

  QVERIFY(window->close());
  flushDeletes();
  QVERIFY(!window);
  QVERIFY(data->isVisible());
  QVERIFY(m_program->exitStatuses.empty());
  QVERIFY(openFinder()); // built anew, with its first contents
  QCOMPARE(rowCount(), 0);
  QCOMPARE(finder()->findChild<QLineEdit *>("HalfWidth")->text(), "auto");
}

// One ranking for the command and the window: the same energy under the same
// excitation lists the same groups and lines in the same order. At 6.93 keV
// under 10 keV electrons Co K leads and Tb L, not Er L (Er's L3 edge, 8.36
// keV, is barely passed), comes next; without an excitation Er Lα1 does.
void tst_LineFinderWindow::theCommandRanksAsTheWindow_data() {
  QTest::addColumn<int>("source"); // the window's box: any, photons, electrons
  QTest::addColumn<QString>("excitationKeV");
  QTest::addColumn<QStringList>("arguments");
  QTest::newRow("families alike") << 0 << u"20"_s << QStringList{};
  QTest::newRow("electrons at 10 keV")
      << 2 << u"10"_s << QStringList{u"--source"_s, u"electron"_s, u"--excitation"_s, u"10"_s};
  QTest::newRow("photons at 9 keV")
      << 1 << u"9"_s << QStringList{u"--source"_s, u"photon"_s, u"--excitation"_s, u"9"_s};
}

void tst_LineFinderWindow::theCommandRanksAsTheWindow() {
  QFETCH(int, source);
  QFETCH(QString, excitationKeV);
  QFETCH(QStringList, arguments);
  QVERIFY(copyBundledFiles());
  QVERIFY(openFinder());
  finder()->findChild<QComboBox *>("RankSource")->setCurrentIndex(source);
  finder()->findChild<QLineEdit *>("RankExcitation")->setText(excitationKeV);
  search(Query{.energy = u"6.93"_s});
  constexpr int line = 1, group = 10;
  const int compared = rowCount();
  QVERIFY(compared >= 5);
  QStringList shown;
  for (int row = 0; row < compared; ++row)
    shown.append(cell(row, group) + u" | "_s + cell(row, line));

  QProcess tool;
  tool.start(QStringLiteral(BRINDAVEL_LINES_TOOL),
             QStringList{u"--data"_s, QStringLiteral(BRINDAVEL_DATA_DIR), u"find"_s, u"6.93"_s} +
                 arguments);
  QVERIFY(tool.waitForFinished(60'000));
  QCOMPARE(tool.exitCode(), 0);
  const QStringList rows =
      QString::fromUtf8(tool.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
  QCOMPARE(rows.size(), compared + 1);
  QStringList printed;
  for (int row = 1; row <= compared; ++row) {
    const QStringList cells = rows[row].split(u'\t');
    printed.append(cells[9] + u" | "_s + cells[2]);
  }
  QCOMPARE(shown, printed);
  QCOMPARE(shown[2].section(u' ', 0, 1), source == 2 ? u"Tb L"_s : u"Er L"_s);
}

QTEST_MAIN(tst_LineFinderWindow)
#include "tst_linefinderwindow.moc"
