// The absorption calculator: results for an element, a formula and a NIST
// compound; bad input named in the status line; the curve's edges; the edge
// finder and the Kβ filter; Ctrl+A from the data window.
#include "ui/navigation/windownavigator.h"
#include "ui/windows/absorptionwindow.h"
#include "ui/windows/datawindow.h"
#include "uitestsupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QTableWidget>
#include <QTest>

#include <algorithm>

using namespace brindavel;
using namespace brindavel::test;
using namespace Qt::StringLiterals;

class tst_AbsorptionWindow : public WindowTest {
  Q_OBJECT

private slots:
  void init();
  void cleanup();

  void results_data();
  void results();
  void badInputIsNamedAndClearsTheResults_data();
  void badInputIsNamedAndClearsTheResults();
  void curveJumpsUpAtTheAbsorbersEdges_data();
  void curveJumpsUpAtTheAbsorbersEdges();
  void edgeFinderPutsTheNearestFirst_data();
  void edgeFinderPutsTheNearestFirst();
  void kBetaFilterFollowsTheRuleAndItsExceptions_data();
  void kBetaFilterFollowsTheRuleAndItsExceptions();
  void ctrlAOpensOneWindowFromTheDataWindow();
  void tabGoesThroughTheFieldsInOrder();

private:
  AbsorptionWindow *open() {
    return qobject_cast<AbsorptionWindow *>(m_navigator->show(WindowId::Absorption));
  }
  QWidget *window() const { return m_navigator->window(WindowId::Absorption); }
  void type(const char *field, const QString &text) {
    auto *edit = window()->findChild<QLineEdit *>(field);
    QVERIFY(edit);
    edit->setText(text);
  }
  QString resultText() const { return labelText(window(), "Results"); }
  QString status() const { return labelText(window(), "Status"); }
};

void tst_AbsorptionWindow::init() {
  QVERIFY(startProgram());
  m_navigator->registerWindow(
      WindowId::Main, [this] { return DataWindow::create(*m_navigator); },
      WindowNavigator::OnFrameClose::EndProgram);
  m_navigator->registerWindow(WindowId::Absorption,
                              [this] { return new AbsorptionWindow(*m_navigator); });
}

void tst_AbsorptionWindow::cleanup() { stopProgram(); }

void tst_AbsorptionWindow::results_data() {
  QTest::addColumn<QString>("absorber");
  QTest::addColumn<QString>("energy");
  QTest::addColumn<QString>("density");
  QTest::addColumn<QString>("thickness");
  QTest::addColumn<QStringList>("expected");
  QTest::newRow("silica at Si Kα, no density")
      << u"SiO2"_s << u"1.74"_s << QString() << QString()
      << QStringList{u"μ/ρ 715.053 cm²/g"_s, u"density is not known"_s, u"O 53.25 %"_s};
  QTest::newRow("silica with a density and a thickness")
      << u"SiO2"_s << u"1,74"_s << u"2.2"_s << u"10"_s
      << QStringList{u"ρ 2.2 g/cm³ (given)"_s, u"absorption length (1/e) 6.3568 µm"_s,
                     u"10 µm pass 20.74 %"_s};
  QTest::newRow("beryllium window at O Kα")
      << u"Be"_s << u"0.525"_s << QString() << u"8"_s
      << QStringList{u"ρ 1.848 g/cm³ (library)"_s, u"8 µm pass 0.3089 %"_s};
  QTest::newRow("NIST compound by name")
      << u"water, liquid"_s << u"8"_s << QString() << u"1000"_s
      << QStringList{u"Water, Liquid at 8 keV"_s, u"ρ 1 g/cm³ (library)"_s,
                     u"1000 µm pass 35.44 %"_s};
}

void tst_AbsorptionWindow::results() {
  QFETCH(QString, absorber);
  QFETCH(QString, energy);
  QFETCH(QString, density);
  QFETCH(QString, thickness);
  QFETCH(QStringList, expected);
  QVERIFY(open());
  type("Absorber", absorber);
  type("Energy", energy);
  type("Density", density);
  type("Thickness", thickness);
  for (const QString &part : expected)
    QVERIFY2(resultText().contains(part), qPrintable(resultText() + " lacks " + part));
  QCOMPARE(status(), QString());
}

void tst_AbsorptionWindow::badInputIsNamedAndClearsTheResults_data() {
  QTest::addColumn<QString>("field");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("message");
  QTest::newRow("thickness 0") << u"Thickness"_s << u"0"_s
                               << u"Thickness: a number of µm above 0, or empty"_s;
  QTest::newRow("thickness negative")
      << u"Thickness"_s << u"-3"_s << u"Thickness: a number of µm above 0, or empty"_s;
  QTest::newRow("density 0") << u"Density"_s << u"0"_s
                             << u"Density: a number of g/cm³ above 0, or empty"_s;
  QTest::newRow("energy not a number")
      << u"Energy"_s << u"abc"_s << u"Energy: a number of keV above 0"_s;
  QTest::newRow("unknown formula")
      << u"Absorber"_s << u"Xq2"_s
      << u"Absorber: an unknown element symbol at character 1 of \"Xq2\", and no NIST "
         "compound of the data library has that name"_s;
}

void tst_AbsorptionWindow::badInputIsNamedAndClearsTheResults() {
  QFETCH(QString, field);
  QFETCH(QString, text);
  QFETCH(QString, message);
  QVERIFY(open());
  type("Thickness", u"5"_s);
  type("Density", u"2.2"_s);
  QVERIFY(!resultText().isEmpty());
  type(field.toLatin1().constData(), text);
  QCOMPARE(status(), message);
  QCOMPARE(resultText(), QString());
}

void tst_AbsorptionWindow::curveJumpsUpAtTheAbsorbersEdges_data() {
  QTest::addColumn<QString>("absorber");
  QTest::addColumn<QStringList>("edges");
  QTest::newRow("silica") << u"SiO2"_s << QStringList{u"O K"_s, u"Si K"_s};
  QTest::newRow("lead") << u"Pb"_s << QStringList{u"Pb M5"_s, u"Pb L3"_s, u"Pb K"_s};
}

void tst_AbsorptionWindow::curveJumpsUpAtTheAbsorbersEdges() {
  QFETCH(QString, absorber);
  QFETCH(QStringList, edges);
  AbsorptionWindow *w = open();
  QVERIFY(w);
  type("Absorber", absorber);
  const AttenuationPlot::Curve &curve = w->plot()->curve();
  QVERIFY(curve.points.size() > 500);
  for (const QString &name : edges) {
    const auto edge = std::ranges::find(curve.edges, name, &AttenuationPlot::Edge::name);
    QVERIFY2(edge != curve.edges.end(), qPrintable(name));
    QVERIFY(edge->labelled);
    // Photoabsorption of the shell starts at its edge: within 3 % above it,
    // for xraylib puts O's K jump of CS_Total at 0.543 keV, 11 eV above its
    // EdgeEnergy, and Pb M5's 0.06 eV above.
    double jump = 1.0;
    for (std::size_t i = 1; i < curve.points.size(); ++i)
      if (curve.points[i].x() > edge->energyKeV * 0.995 &&
          curve.points[i].x() < edge->energyKeV * 1.03)
        jump = std::max(jump, curve.points[i].y() / curve.points[i - 1].y());
    QVERIFY2(jump > 1.5, qPrintable(name + u" jumps ×"_s + QString::number(jump)));
  }
}

void tst_AbsorptionWindow::edgeFinderPutsTheNearestFirst_data() {
  QTest::addColumn<QString>("energy");
  QTest::addColumn<QStringList>("first");
  QTest::newRow("Fe K") << u"7.112"_s << QStringList{u"Fe"_s, u"K"_s, u"7.1120"_s, u"0.0"_s};
  QTest::newRow("S K") << u"2.470"_s << QStringList{u"S"_s, u"K"_s, u"2.4720"_s, u"2.0"_s};
}

void tst_AbsorptionWindow::edgeFinderPutsTheNearestFirst() {
  QFETCH(QString, energy);
  QFETCH(QStringList, first);
  QVERIFY(open());
  type("EdgeEnergy", energy);
  const auto *table = window()->findChild<QTableWidget *>("Edges");
  QCOMPARE(table->rowCount(), 10);
  QStringList row;
  for (int column = 0; column < 4; ++column)
    row << table->item(0, column)->text();
  QCOMPARE(row, first);
  // Edges below the energy are written with a minus sign, as the other
  // windows write one, not a hyphen.
  bool below = false;
  for (int r = 0; r < table->rowCount(); ++r) {
    const QString delta = table->item(r, 3)->text();
    QVERIFY2(!delta.contains(u'-'), qPrintable(delta));
    below = below || delta.startsWith(QChar(0x2212));
  }
  QVERIFY(below);
  for (const QString &refused : {u"-1"_s, u"1e308"_s}) {
    type("EdgeEnergy", energy);
    type("EdgeEnergy", refused);
    QCOMPARE(table->rowCount(), 0);
    QCOMPARE(status(), u"Edge finder: a number of keV above 0"_s);
  }
}

void tst_AbsorptionWindow::kBetaFilterFollowsTheRuleAndItsExceptions_data() {
  QTest::addColumn<QString>("element");
  QTest::addColumn<QStringList>("expected");
  QTest::newRow("Cu: Ni") << u"Cu"_s
                          << QStringList{u"→ Ni (K 8.3328 keV): 22.4 µm passes 37.8 % of Kα"_s,
                                         u"Z−1 rule"_s};
  QTest::newRow("Mo: Zr by convention")
      << u"Mo"_s << QStringList{u"→ Zr"_s, u"Nb (K"_s, u"Zr (Z−2) by convention"_s};
  QTest::newRow("Ti: none") << u"Ti"_s
                            << QStringList{u"no element's K edge lies between Kα1 and Kβ1"_s};
}

void tst_AbsorptionWindow::kBetaFilterFollowsTheRuleAndItsExceptions() {
  QFETCH(QString, element);
  QFETCH(QStringList, expected);
  QVERIFY(open());
  type("FilterElement", element);
  const QString text = labelText(window(), "Filter");
  for (const QString &part : expected)
    QVERIFY2(text.contains(part), qPrintable(text + " lacks " + part));
  type("FilterElement", u"Qq"_s);
  QCOMPARE(status(), u"Kβ filter: an element symbol (Cu, Mo)"_s);
}

void tst_AbsorptionWindow::ctrlAOpensOneWindowFromTheDataWindow() {
  QVERIFY(m_folder->makeDataFolder());
  QVERIFY(m_folder->writeDataFile(u"Fe.txt"_s, elementFile(26)));
  QWidget *data = m_navigator->show(WindowId::Main);
  QVERIFY(QTest::qWaitForWindowActive(data));
  QTest::keyClick(data->findChild<QListView *>("File1"), Qt::Key_A, Qt::ControlModifier);
  QPointer<QWidget> first = m_navigator->window(WindowId::Absorption);
  QVERIFY(first);
  QVERIFY(first->isVisible());
  data->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(data));
  QTest::keyClick(data->findChild<QListView *>("File1"), Qt::Key_A, Qt::ControlModifier);
  QCOMPARE(m_navigator->window(WindowId::Absorption), first.data());
}

void tst_AbsorptionWindow::tabGoesThroughTheFieldsInOrder() {
  // The edge finder and the filter sit in group boxes, not on the window.
  QWidget *w = open();
  QVERIFY(w);
  const QStringList order = {u"Absorber"_s,   u"Energy"_s, u"Density"_s,      u"Thickness"_s,
                             u"EdgeEnergy"_s, u"Edges"_s,  u"FilterElement"_s};
  for (qsizetype i = 0; i + 1 < order.size(); ++i) {
    QWidget *next = w->findChild<QWidget *>(order[i])->nextInFocusChain();
    while (next && !(next->focusPolicy() & Qt::TabFocus))
      next = next->nextInFocusChain();
    QVERIFY(next);
    QCOMPARE(next->objectName(), order[i + 1]);
  }
}

QTEST_MAIN(tst_AbsorptionWindow)
#include "tst_absorptionwindow.moc"
