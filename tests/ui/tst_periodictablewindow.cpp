// The periodic table: where each element stands, picking the set by clicks
// and by typing, cells without a file, a double-click reaching the data
// window, the strongest lines shown on hover, and the window rules.
#include "ui/navigation/windownavigator.h"
#include "ui/widgets/elementset.h"
#include "ui/windows/datawindow.h"
#include "ui/windows/emissionwindow.h"
#include "ui/windows/linefinderwindow.h"
#include "ui/windows/periodictablewindow.h"
#include "uitestsupport.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

#include <cmath>
#include <memory>
#include <set>

using namespace brindavel;
using namespace brindavel::test;
using namespace Qt::StringLiterals;

class tst_PeriodicTableWindow : public WindowTest {
  Q_OBJECT

private slots:
  void init();
  void cleanup();

  // First: the first table the program builds is the one a listening
  // screen reader meets.
  void cellsAreAccessibleWhileAScreenReaderListens();
  void cellsStandWhereTheTableHasThem_data();
  void cellsStandWhereTheTableHasThem();
  void everyElementHasItsOwnCell();
  void clicksToggleTheSet();
  void typedSymbolsSetTheSet_data();
  void typedSymbolsSetTheSet();
  void cellsWithoutAFileTakeNoClick();
  void doubleClickShowsTheElementAndKeepsTheSet();
  void hoverShowsTheStrongestLines_data();
  void hoverShowsTheStrongestLines();
  void ctrlTOpensOneWindowAndTheSetOutlivesIt();
  void theFinderOpensIt();
  void coloursStayApartUnderColourVisionDeficiency_data();
  void coloursStayApartUnderColourVisionDeficiency();
  void pickedCellsShowTheirCurvesColour();
  void arrowsMoveAndSpacePicks_data();
  void arrowsMoveAndSpacePicks();
  void cellsAreAccessibleChildren();

private:
  // Data holds a file for each of these elements, named as the bundled ones.
  bool writeFiles(std::initializer_list<int> z) const;
  PeriodicTableWindow *openTable();
  void click(int z);
  QString status() const {
    return labelText(m_navigator->window(WindowId::PeriodicTable), "Status");
  }

  std::unique_ptr<ElementSet> m_set;
};

namespace {

QString fileName(int z) {
  static const char *const symbols[] = {"",  "H",  "He", "Li", "Be", "B",  "C", "N", "O",
                                        "F", "Ne", "Na", "Mg", "Al", "Si", "P", "S"};
  if (z < int(std::size(symbols)))
    return u"%1-%2.dat"_s.arg(z, 2, 10, QChar(u'0')).arg(QString::fromLatin1(symbols[z]));
  const QHash<int, QString> named = {{26, "Fe"}, {42, "Mo"}, {58, "Ce"}, {82, "Pb"}, {92, "U"}};
  return u"%1-%2.dat"_s.arg(z).arg(named.value(z, u"X"_s));
}

// A colour as someone with a colour-vision deficiency sees it: Machado,
// Oliveira and Fernandes, IEEE TVCG 15 (2009) 1291, severity 1, applied to
// linear sRGB.
using Matrix = std::array<std::array<double, 3>, 3>;
constexpr Matrix kNormal{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
constexpr Matrix kDeuteranopia{{{0.367322, 0.860646, -0.227968},
                                {0.280085, 0.672501, 0.047413},
                                {-0.011820, 0.042940, 0.968881}}};
constexpr Matrix kProtanopia{{{0.152286, 1.052583, -0.204868},
                              {0.114503, 0.786281, 0.099216},
                              {-0.003882, -0.048116, 1.051998}}};

std::array<double, 3> linearRgb(QColor c) {
  const auto f = [](double v) {
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return {f(c.redF()), f(c.greenF()), f(c.blueF())};
}

// CIELAB (D65) of the colour seen through the matrix.
std::array<double, 3> seenLab(QColor colour, const Matrix &m) {
  const auto l = linearRgb(colour);
  std::array<double, 3> rgb{};
  for (int i = 0; i < 3; ++i)
    rgb[i] = std::clamp(m[i][0] * l[0] + m[i][1] * l[1] + m[i][2] * l[2], 0.0, 1.0);
  const double x = (0.4124 * rgb[0] + 0.3576 * rgb[1] + 0.1805 * rgb[2]) / 0.95047;
  const double y = 0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2];
  const double z = (0.0193 * rgb[0] + 0.1192 * rgb[1] + 0.9505 * rgb[2]) / 1.08883;
  const auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116; };
  return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

double deltaE(QColor a, QColor b, const Matrix &m) {
  const auto p = seenLab(a, m), q = seenLab(b, m);
  return std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]);
}

double luminanceContrast(QColor a, QColor b) {
  const auto lum = [](QColor c) {
    const auto l = linearRgb(c);
    return 0.2126 * l[0] + 0.7152 * l[1] + 0.0722 * l[2];
  };
  const double x = lum(a), y = lum(b);
  return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

} // namespace

Q_DECLARE_METATYPE(Matrix)

void tst_PeriodicTableWindow::init() {
  QVERIFY(startProgram());
  m_set = std::make_unique<ElementSet>();
  m_navigator->registerWindow(
      WindowId::Main, [this] { return DataWindow::create(*m_navigator); },
      WindowNavigator::OnFrameClose::EndProgram);
  m_navigator->registerWindow(WindowId::PeriodicTable,
                              [this] { return new PeriodicTableWindow(*m_navigator, *m_set); });
  m_navigator->registerWindow(WindowId::Emission,
                              [this] { return new EmissionWindow(*m_navigator, *m_set); });
}

void tst_PeriodicTableWindow::cleanup() {
  stopProgram();
  m_set.reset();
}

bool tst_PeriodicTableWindow::writeFiles(std::initializer_list<int> z) const {
  if (!m_folder->makeDataFolder())
    return false;
  for (int each : z)
    if (!m_folder->writeDataFile(fileName(each), elementFile(each)))
      return false;
  return true;
}

PeriodicTableWindow *tst_PeriodicTableWindow::openTable() {
  return qobject_cast<PeriodicTableWindow *>(m_navigator->show(WindowId::PeriodicTable));
}

void tst_PeriodicTableWindow::click(int z) {
  PeriodicTableView *table = openTable()->table();
  QTest::mouseClick(table, Qt::LeftButton, {}, table->cellRect(z).center());
}

void tst_PeriodicTableWindow::cellsStandWhereTheTableHasThem_data() {
  QTest::addColumn<int>("z");
  QTest::addColumn<int>("row"); // 0–6 the periods, 7 the lanthanides, 8 the actinides
  QTest::addColumn<int>("group");
  QTest::newRow("H") << 1 << 0 << 1;
  QTest::newRow("He") << 2 << 0 << 18;
  QTest::newRow("B") << 5 << 1 << 13;
  QTest::newRow("Al") << 13 << 2 << 13;
  QTest::newRow("Fe") << 26 << 3 << 8;
  QTest::newRow("Mo") << 42 << 4 << 6;
  QTest::newRow("Ba") << 56 << 5 << 2;
  QTest::newRow("Hf") << 72 << 5 << 4;
  QTest::newRow("Pb") << 82 << 5 << 14;
  QTest::newRow("Rn") << 86 << 5 << 18;
  QTest::newRow("Ra") << 88 << 6 << 2;
  QTest::newRow("La, first lanthanide") << 57 << 7 << 3;
  QTest::newRow("Lu, last lanthanide") << 71 << 7 << 17;
  QTest::newRow("Ac") << 89 << 8 << 3;
  QTest::newRow("U") << 92 << 8 << 6;
}

void tst_PeriodicTableWindow::cellsStandWhereTheTableHasThem() {
  QFETCH(int, z);
  QFETCH(int, row);
  QFETCH(int, group);
  PeriodicTableWindow *window = openTable();
  QVERIFY(window);
  const PeriodicTableView *table = window->table();
  const QRect hydrogen = table->cellRect(1);
  const QRect cell = table->cellRect(z);
  const int size = PeriodicTableView::kCellPixels;
  QCOMPARE(cell.size(), QSize(size, size));
  QCOMPARE((cell.left() - hydrogen.left()) / size, group - 1);
  // The lanthanides and actinides stand apart, below the seventh period.
  const int rowTop = row < 7 ? hydrogen.top() + row * size
                             : table->cellRect(87).bottom() + 1 + size / 2 + (row - 7) * size;
  QCOMPARE(cell.top(), rowTop);
  QVERIFY(table->rect().contains(cell));
  QCOMPARE(table->elementAt(cell.center()), z);
}

void tst_PeriodicTableWindow::everyElementHasItsOwnCell() {
  const PeriodicTableView *table = openTable()->table();
  std::set<std::pair<int, int>> corners;
  for (int z = 1; z <= 92; ++z) {
    const QRect cell = table->cellRect(z);
    QVERIFY2(corners.insert({cell.left(), cell.top()}).second, qPrintable(QString::number(z)));
    QCOMPARE(table->elementAt(cell.center()), z);
  }
  QCOMPARE(
      table->elementAt(table->cellRect(3).center() +
                       QPoint(PeriodicTableView::kCellPixels, PeriodicTableView::kCellPixels * 0)),
      4);
  QCOMPARE(
      table->elementAt(table->cellRect(4).center() + QPoint(PeriodicTableView::kCellPixels, 0)),
      0); // the gap in period 2
}

void tst_PeriodicTableWindow::clicksToggleTheSet() {
  QVERIFY(writeFiles({16, 42, 82}));
  PeriodicTableWindow *window = openTable();
  auto *symbols = window->findChild<QLineEdit *>("Symbols");
  click(16);
  click(42);
  click(82);
  QCOMPARE(m_set->elements(), (std::vector<int>{16, 42, 82}));
  QCOMPARE(symbols->text(), u"S Mo Pb"_s);
  QCOMPARE(status(), u"Set: S Mo Pb"_s);
  click(16);
  QCOMPARE(m_set->elements(), (std::vector<int>{42, 82}));
  QCOMPARE(symbols->text(), u"Mo Pb"_s);
  QTest::mouseClick(window->findChild<QPushButton *>("Clear"), Qt::LeftButton);
  QVERIFY(m_set->elements().empty());
  QCOMPARE(symbols->text(), QString());
}

void tst_PeriodicTableWindow::typedSymbolsSetTheSet_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<std::vector<int>>("set");
  QTest::addColumn<QString>("status");
  const std::vector<int> before{26};
  QTest::newRow("three symbols") << u"S Mo Pb"_s << std::vector<int>{16, 42, 82}
                                 << u"Set: S Mo Pb"_s;
  QTest::newRow("commas, another order") << u"Pb,S"_s << std::vector<int>{82, 16} << u"Set: Pb S"_s;
  QTest::newRow("unknown symbols")
      << u"S Xx Qq"_s << before << u"unknown element symbols: Xx, Qq"_s;
  QTest::newRow("lower case") << u"mo"_s << before << u"unknown element symbol: mo"_s;
  QTest::newRow("an element twice") << u"S Mo S"_s << before << u"given twice: S"_s;
  QTest::newRow("no file in Data") << u"S C U"_s << before << u"no file in Data for C, U"_s;
}

void tst_PeriodicTableWindow::typedSymbolsSetTheSet() {
  QFETCH(QString, typed);
  QFETCH(std::vector<int>, set);
  QFETCH(QString, status);
  QVERIFY(writeFiles({16, 26, 42, 82}));
  m_set->setElements({26});
  PeriodicTableWindow *window = openTable();
  auto *symbols = window->findChild<QLineEdit *>("Symbols");
  symbols->clear();
  QTest::keyClicks(symbols, typed);
  QCOMPARE(m_set->elements(), std::vector<int>{26}); // not before Enter
  QTest::keyClick(symbols, Qt::Key_Return);
  QCOMPARE(m_set->elements(), set);
  QCOMPARE(this->status(), status);
  QCOMPARE(symbols->text(), typed); // what was typed stays to be corrected
}

void tst_PeriodicTableWindow::cellsWithoutAFileTakeNoClick() {
  QVERIFY(writeFiles({16}));
  PeriodicTableWindow *window = openTable();
  QVERIFY(window->table()->isAvailable(16));
  QVERIFY(!window->table()->isAvailable(26));
  click(26);
  QTest::mouseDClick(window->table(), Qt::LeftButton, {}, window->table()->cellRect(26).center());
  QVERIFY(m_set->elements().empty());
  // F5 reads Data again.
  QVERIFY(m_folder->writeDataFile(fileName(26), elementFile(26)));
  QVERIFY(QTest::qWaitForWindowActive(window));
  QTest::keyClick(window, Qt::Key_F5);
  click(26);
  QCOMPARE(m_set->elements(), std::vector<int>{26});
  // Data renamed away: F5 greys every cell and says why, not silently.
  QVERIFY(QDir().rename(m_folder->dataPath(), m_folder->dataPath() + u".old"_s));
  QTest::keyClick(window, Qt::Key_F5);
  QVERIFY(!window->table()->isAvailable(26));
  QVERIFY2(status().startsWith(u"Data cannot be read ("_s) &&
               status().endsWith(u"): no element has a file"_s),
           qPrintable(status()));
  // Back again, F5 shows the set as before.
  QVERIFY(QDir().rename(m_folder->dataPath() + u".old"_s, m_folder->dataPath()));
  QTest::keyClick(window, Qt::Key_F5);
  QVERIFY(window->table()->isAvailable(26));
  QVERIFY(!status().startsWith(u"Data cannot be read"_s));
}

void tst_PeriodicTableWindow::doubleClickShowsTheElementAndKeepsTheSet() {
  QVERIFY(writeFiles({16, 42, 82}));
  QWidget *data = m_navigator->show(WindowId::Main);
  QVERIFY(data);
  m_set->setElements({16});
  PeriodicTableView *table = openTable()->table();
  // As the mouse sends it: a click, then the double-click and its release.
  QTest::mouseClick(table, Qt::LeftButton, {}, table->cellRect(42).center());
  QTest::mouseDClick(table, Qt::LeftButton, {}, table->cellRect(42).center());
  QTest::mouseRelease(table, Qt::LeftButton, {}, table->cellRect(42).center());
  QCOMPARE(m_set->elements(), std::vector<int>{16});
  QCOMPARE(data->findChild<QListView *>("File1")->currentIndex().data().toString(), u"42-Mo.dat"_s);
  QCOMPARE(labelText(data, "Label2"), u"42"_s);
  QVERIFY(m_program->messages.isEmpty());
}

void tst_PeriodicTableWindow::hoverShowsTheStrongestLines_data() {
  QTest::addColumn<int>("z");
  QTest::addColumn<QString>("text");
  // Energies from xraylib 4.0.0, with 4 decimals as brindavel-lines element lists them.
  QTest::newRow("Fe: no M line")
      << 26 << u"Fe iron (26)\nK: Kα1 6.4039 keV\nL: Lα1 0.7045 keV\nM: none known"_s;
  QTest::newRow("Pb: all three")
      << 82 << u"Pb lead (82)\nK: Kα1 74.9693 keV\nL: Lα1 10.5512 keV\nM: Mα1 2.3477 keV"_s;
  QTest::newRow("La: M lines without rates")
      << 57 << u"La lanthanum (57)\nK: Kα1 33.4419 keV\nL: Lα1 4.6510 keV\nM: none known"_s;
  QTest::newRow("Ce: M lines estimated, Mβ the strongest")
      << 58 << u"Ce cerium (58)\nK: Kα1 34.7196 keV\nL: Lα1 4.8401 keV\nM: Mβ 0.9012 keV"_s;
  QTest::newRow("H: no line") << 1
                              << u"H hydrogen (1)\nK: none known\nL: none known\nM: none known"_s;
}

void tst_PeriodicTableWindow::hoverShowsTheStrongestLines() {
  QFETCH(int, z);
  QFETCH(QString, text);
  QCOMPARE(PeriodicTableWindow::strongestLinesText(z), text);
  QVERIFY(writeFiles({z}));
  PeriodicTableWindow *window = openTable();
  const QPoint at = window->table()->cellRect(z).center();
  QMouseEvent move(QEvent::MouseMove, at, window->table()->mapToGlobal(at), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(window->table(), &move);
  QCOMPARE(labelText(window, "Hover"), QString(text).replace(u'\n', u" · "_s));
}

void tst_PeriodicTableWindow::ctrlTOpensOneWindowAndTheSetOutlivesIt() {
  QVERIFY(writeFiles({16}));
  QWidget *data = m_navigator->show(WindowId::Main);
  QVERIFY(QTest::qWaitForWindowActive(data));
  QTest::keyClick(data->findChild<QListView *>("File1"), Qt::Key_T, Qt::ControlModifier);
  QPointer<QWidget> first = m_navigator->window(WindowId::PeriodicTable);
  QVERIFY(first);
  QVERIFY(first->isVisible());
  QTest::keyClick(data->findChild<QListView *>("File1"), Qt::Key_T, Qt::ControlModifier);
  QCOMPARE(m_navigator->window(WindowId::PeriodicTable), first.data());
  click(16);
  // The button opens the overlap check and spectrum on the same set.
  QTest::mouseClick(first->findChild<QPushButton *>("ShowSpectrum"), Qt::LeftButton);
  QWidget *spectrum = m_navigator->window(WindowId::Emission);
  QVERIFY(spectrum && spectrum->isVisible());
  QCOMPARE(labelText(spectrum, "SetText"), u"S"_s);
  // Closed through its frame the table goes; the set stays for the next one.
  QVERIFY(first->close());
  flushDeletes();
  QVERIFY(!first);
  QVERIFY(m_program->exitStatuses.empty());
  PeriodicTableWindow *again = openTable();
  QCOMPARE(again->findChild<QLineEdit *>("Symbols")->text(), u"S"_s);
}

void tst_PeriodicTableWindow::theFinderOpensIt() {
  QVERIFY(writeFiles({16}));
  m_navigator->registerWindow(WindowId::LineFinder,
                              [this] { return new LineFinderWindow(*m_navigator); });
  QWidget *finder = m_navigator->show(WindowId::LineFinder);
  QVERIFY(QTest::qWaitForWindowActive(finder));
  QTest::keyClick(finder, Qt::Key_T, Qt::ControlModifier);
  QPointer<QWidget> table = m_navigator->window(WindowId::PeriodicTable);
  QVERIFY(table && table->isVisible());
  // And its button, once the table has gone.
  QVERIFY(table->close());
  flushDeletes();
  QVERIFY(!table);
  QTest::mouseClick(finder->findChild<QPushButton *>("ShowPeriodicTable"), Qt::LeftButton);
  table = m_navigator->window(WindowId::PeriodicTable);
  QVERIFY(table && table->isVisible());
}

void tst_PeriodicTableWindow::coloursStayApartUnderColourVisionDeficiency_data() {
  QTest::addColumn<Matrix>("vision");
  QTest::newRow("normal vision") << kNormal;
  QTest::newRow("deuteranopia") << kDeuteranopia;
  QTest::newRow("protanopia") << kProtanopia;
}

void tst_PeriodicTableWindow::coloursStayApartUnderColourVisionDeficiency() {
  QFETCH(Matrix, vision);
  // The ten colours of a set and the total's black, as curves on the white
  // plot and as borders of picked cells: Tableau 10's third and fifth
  // (red and green) were ΔE 0.9 apart for a deuteranope.
  constexpr double kApart = 10.0;
  std::vector<QColor> colours;
  for (std::size_t i = 0; i < 10; ++i)
    colours.push_back(setColour(i));
  colours.push_back(Qt::black);
  for (std::size_t i = 0; i < colours.size(); ++i) {
    QVERIFY2(luminanceContrast(colours[i], Qt::white) >= 3.0, qPrintable(colours[i].name()));
    for (std::size_t j = i + 1; j < colours.size(); ++j)
      QVERIFY2(deltaE(colours[i], colours[j], vision) >= kApart,
               qPrintable(u"%1 and %2: ΔE %3"_s.arg(colours[i].name(), colours[j].name())
                              .arg(deltaE(colours[i], colours[j], vision))));
  }
  // Every tint reads as picked beside a white cell and under black text.
  for (std::size_t i = 0; i < 10; ++i) {
    QVERIFY2(luminanceContrast(setFillColour(i), Qt::white) >= 2.0,
             qPrintable(setFillColour(i).name()));
    QVERIFY(luminanceContrast(setFillColour(i), Qt::black) >= 7.0);
  }
}

void tst_PeriodicTableWindow::pickedCellsShowTheirCurvesColour() {
  QVERIFY(writeFiles({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  PeriodicTableWindow *window = openTable();
  m_set->setElements({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  const QImage image = window->table()->grab().toImage();
  for (int z = 1; z <= 10; ++z) {
    const QRect cell = window->table()->cellRect(z);
    // The border in the curve's colour, the ground its tint; the eleventh
    // element, not picked, stays white.
    QCOMPARE(image.pixelColor(cell.left() + 2, cell.center().y()), setColour(std::size_t(z - 1)));
    QCOMPARE(image.pixelColor(cell.left() + 6, cell.bottom() - 5),
             setFillColour(std::size_t(z - 1)));
  }
  const QRect sodium = window->table()->cellRect(11);
  QCOMPARE(image.pixelColor(sodium.left() + 6, sodium.bottom() - 5), QColor(Qt::white));
}

void tst_PeriodicTableWindow::arrowsMoveAndSpacePicks_data() {
  QTest::addColumn<int>("from");
  QTest::addColumn<QList<int>>("keys");
  QTest::addColumn<int>("to");
  QTest::newRow("right from H over the gap to He") << 1 << QList<int>{Qt::Key_Right} << 2;
  QTest::newRow("down from H to Li") << 1 << QList<int>{Qt::Key_Down} << 3;
  QTest::newRow("down from He to Ne") << 2 << QList<int>{Qt::Key_Down} << 10;
  QTest::newRow("left from Al over the gap to Mg") << 13 << QList<int>{Qt::Key_Left} << 12;
  QTest::newRow("down from Pb past period 7 to the lanthanides")
      << 82 << QList<int>{Qt::Key_Down} << 68;
  QTest::newRow("up from Fe to the nearest of period 3") << 26 << QList<int>{Qt::Key_Up} << 13;
  QTest::newRow("up from the lanthanides to period 6") << 60 << QList<int>{Qt::Key_Up} << 74;
  QTest::newRow("right stops at the edge") << 2 << QList<int>{Qt::Key_Right} << 2;
  QTest::newRow("up stops at the top") << 1 << QList<int>{Qt::Key_Up} << 1;
}

void tst_PeriodicTableWindow::arrowsMoveAndSpacePicks() {
  QFETCH(int, from);
  QFETCH(QList<int>, keys);
  QFETCH(int, to);
  QVERIFY(writeFiles({1, 2, 3, 10, 12, 13, 16, 26, 60, 68, 72, 74, 82}));
  PeriodicTableWindow *window = openTable();
  QVERIFY(QTest::qWaitForWindowActive(window));
  PeriodicTableView *table = window->table();
  // Tab reaches the table from the field of symbols.
  window->findChild<QLineEdit *>("Symbols")->setFocus();
  for (int i = 0; i < 4 && !table->hasFocus(); ++i)
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QVERIFY(table->hasFocus());
  table->setCurrentElement(from);
  for (int key : keys)
    QTest::keyClick(table, Qt::Key(key));
  QCOMPARE(table->currentElement(), to);
  QTest::keyClick(table, Qt::Key_Space);
  QCOMPARE(m_set->elements(), std::vector<int>{to});
  // The line under the table names the cell the keyboard is on.
  QVERIFY(window->findChild<QLabel *>("Hover")->text().startsWith(
      PeriodicTableWindow::strongestLinesText(to).section(u'\n', 0, 0)));
  QTest::keyClick(table, Qt::Key_Space);
  QVERIFY(m_set->elements().empty());
}

void tst_PeriodicTableWindow::cellsAreAccessibleChildren() {
  QVERIFY(writeFiles({16, 42}));
  PeriodicTableWindow *window = openTable();
  m_set->setElements({16});
  QAccessibleInterface *table = QAccessible::queryAccessibleInterface(window->table());
  QVERIFY(table);
  QCOMPARE(table->text(QAccessible::Name), u"Periodic table"_s);
  QCOMPARE(table->childCount(), 92);
  const auto name = [&](int z) { return table->child(z - 1)->text(QAccessible::Name); };
  QCOMPARE(name(16), u"Sulfur, 16, in the set"_s);
  QCOMPARE(name(42), u"Molybdenum, 42"_s);
  QCOMPARE(name(55), u"Caesium, 55, no file in Data"_s);
  QAccessibleInterface *sulfur = table->child(15);
  QVERIFY(sulfur->state().checked);
  QVERIFY(!table->child(41)->state().checked);
  QVERIFY(table->child(54)->state().disabled);
  QCOMPARE(table->indexOfChild(sulfur), 15);
  QCOMPARE(sulfur->parent(), table);
  // Where the cell is drawn, on the screen.
  const QRect cell = window->table()->cellRect(16);
  QCOMPARE(sulfur->rect(), QRect(window->table()->mapToGlobal(cell.topLeft()), cell.size()));
  QCOMPARE(table->childAt(sulfur->rect().center().x(), sulfur->rect().center().y()), sulfur);
  QVERIFY(sulfur->text(QAccessible::Description).contains(u"Kα1"_s));
}

void tst_PeriodicTableWindow::cellsAreAccessibleWhileAScreenReaderListens() {
  // As the AT-SPI bridge has it once a screen reader registers: every
  // change of name or focus is told as it happens.
  QAccessible::setActive(true);
  const auto inactive = qScopeGuard([] { QAccessible::setActive(false); });
  QVERIFY(writeFiles({16}));
  PeriodicTableWindow *window = openTable();
  window->table()->setFocus();
  QTest::keyClick(window->table(), Qt::Key_Right);
  QAccessibleInterface *table = QAccessible::queryAccessibleInterface(window->table());
  QVERIFY(table);
  QCOMPARE(table->role(), QAccessible::Table);
  QCOMPARE(table->childCount(), 92);
  QVERIFY(table->child(15));
  QCOMPARE(table->child(15)->text(QAccessible::Name), u"Sulfur, 16"_s);
}

QTEST_MAIN(tst_PeriodicTableWindow)
#include "tst_periodictablewindow.moc"
