// The overlap check and the simulated spectrum of the shared set: the pairs
// and free lines of S, Mo and Pb, the spectrum's peaks, escape and sum
// columns, bad input that changes nothing, the plot's zoom, pan and readout,
// the copied table and the saved pictures.
#include "core/physics/line_catalog.h"
#include "ui/navigation/windownavigator.h"
#include "ui/plot/emissionplot.h"
#include "ui/style/style.h"
#include "ui/widgets/elementset.h"
#include "ui/windows/emissionwindow.h"
#include "uitestsupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numeric>

using namespace brindavel;
using namespace brindavel::test;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(std::vector<int>)

Q_DECLARE_METATYPE(std::vector<double>)

class tst_EmissionWindow : public WindowTest {
  Q_OBJECT

private slots:
  void init();
  void cleanup();

  void sulfurMolybdenumLeadOverlaps();
  void excitationAndMinimumChangeWhatCounts();
  void anImpossibleFwhmIsNamedAndDefaultsFollowTheMaterial();
  void oneElementPeaksAtItsKAlpha();
  void lineNamesReadOnTheWhitePlot_data();
  void lineNamesReadOnTheWhitePlot();
  void escapeAndSumColumnsOnlyWhenAsked();
  void weightsScaleTheirElement();
  void badInputChangesNothing_data();
  void badInputChangesNothing();
  void badTubeInputChangesNothing_data();
  void badTubeInputChangesNothing();
  void everyElementAtAFineStepIsRefused();
  void aMissingLibraryIsNamedOnThePlot();
  void wheelZoomsAroundThePointer();
  void dragZoomsToARangeAndPans();
  void hoverNamesTheLinesUnderThePointer();
  void copiesTheSpectrumWithItsCitation();
  void savesPngAndSvg();
  void axisTicksAreFiniteForAnyRange_data();
  void axisTicksAreFiniteForAnyRange();
  void tickTextsArePlainOrPowersOfTen_data();
  void tickTextsArePlainOrPowersOfTen();
  void valuesSideBySideShareOneFormat_data();
  void valuesSideBySideShareOneFormat();
  void senselessInputIsRefusedBeforeDrawing_data();
  void senselessInputIsRefusedBeforeDrawing();
  void extremeIntensitiesStillPaint_data();
  void extremeIntensitiesStillPaint();
  void everyStrongPeakIsNamedClearOfTheCurves_data();
  void everyStrongPeakIsNamedClearOfTheCurves();
  void escapeAndSumPeaksAreNamed();
  void savedFigureCarriesItsConditions();
  void oneInstanceFollowingTheSet();
  void detectorLayersScaleEachPeak_data();
  void detectorLayersScaleEachPeak();
  void userWindowTable();
  void electronsSeeTheMatrixAndTheContinuum();
  void thickSampleAndScatteredSource();
  void theCommandLineDrawsTheWindowsSpectrum_data();
  void theCommandLineDrawsTheWindowsSpectrum();
  void savedEmsaFileIsTheCommandLines_data();
  void savedEmsaFileIsTheCommandLines();
  void keysFasterThanTheWorkEndOnTheLastKeysAnswer_data();
  void keysFasterThanTheWorkEndOnTheLastKeysAnswer();
  void theWindowAnswersEventsWhileItWorks();
  void aChangeOrACloseWhileItWorks_data();
  void aChangeOrACloseWhileItWorks();
  void curvesDrawnBesideTheWorkAreTheOnesPaintDraws_data();
  void curvesDrawnBesideTheWorkAreTheOnesPaintDraws();
  void aLayerIsDrawnOnlyForItsOwnFrame_data();
  void aLayerIsDrawnOnlyForItsOwnFrame();

private:
  EmissionWindow *open(std::vector<int> z);
  QWidget *window() const { return m_navigator->window(WindowId::Emission); }
  template <class T> T *child(const char *name) const { return window()->findChild<T *>(name); }
  void type(const char *field, const QString &text);
  // Each "name=value" typed, a check box's name ticked, a combo box's index picked.
  void setFields(const QStringList &fields);
  // The answer to the fields as they are now is shown.
  bool answered() const { return qobject_cast<EmissionWindow *>(window())->waitForAnswer(); }
  QStringList pairs() const; // "S Kα1 / Mo Lα1" per row
  // The window's spectrum against `brindavel-lines spectrum` with these
  // arguments, channel by channel.
  void drawsAsTheCommandLine(const QStringList &arguments);
  QString cell(int row, int column) const {
    const auto *model = child<QTableView>("Overlaps")->model();
    return model->index(row, column).data().toString();
  }
  int rowCount() const { return child<QTableView>("Overlaps")->model()->rowCount(); }
  QString status() const { return labelText(window(), "Status"); }

  std::unique_ptr<ElementSet> m_set;
};

void tst_EmissionWindow::init() {
  QVERIFY(startProgram());
  m_set = std::make_unique<ElementSet>();
  m_navigator->registerWindow(WindowId::Emission,
                              [this] { return new EmissionWindow(*m_navigator, *m_set); });
}

void tst_EmissionWindow::cleanup() {
  stopProgram();
  m_set.reset();
}

EmissionWindow *tst_EmissionWindow::open(std::vector<int> z) {
  m_set->setElements(z);
  auto *window = qobject_cast<EmissionWindow *>(m_navigator->show(WindowId::Emission));
  if (window && !window->waitForAnswer())
    return nullptr;
  return window;
}

void tst_EmissionWindow::type(const char *field, const QString &text) {
  // All at once: every text typed on the way is a value of its own.
  auto *edit = child<QLineEdit>(field);
  QVERIFY(edit);
  edit->setText(text);
  QVERIFY(answered());
}

void tst_EmissionWindow::setFields(const QStringList &fields) {
  for (const QString &field : fields) {
    const QString name = field.section(u'=', 0, 0), value = field.section(u'=', 1);
    const QByteArray object = name.toLatin1();
    if (auto *box = child<QCheckBox>(object.constData()))
      box->setChecked(true);
    else if (auto *combo = child<QComboBox>(object.constData()))
      combo->setCurrentIndex(value.toInt());
    else
      type(object.constData(), value);
  }
}

QStringList tst_EmissionWindow::pairs() const {
  QStringList out;
  for (int row = 0; row < rowCount(); ++row)
    out.append(cell(row, 0) + ' ' + cell(row, 1) + " / " + cell(row, 3) + ' ' + cell(row, 4));
  return out;
}

void tst_EmissionWindow::sulfurMolybdenumLeadOverlaps() {
  QVERIFY(open({16, 42, 82}));
  // Si detector, 130 eV at Mn Kα, E0 20 keV, minimum 5: FWHM ≈ 90 eV near
  // 2.3 keV, so each element's Kα1,2 / Lα1,2 / Mα1,2 is one line.
  const QStringList rows = pairs();
  QVERIFY2(rows.size() >= 6, qPrintable(rows.join(u"; ")));
  for (const QString &pair : {u"S Kα1,2 / Mo Lα1,2"_s, u"S Kα1,2 / Pb Mα1"_s, u"S Kβ1,3 / Pb Mβ"_s})
    QVERIFY2(rows.contains(pair), qPrintable(pair + " not in " + rows.join(u"; ")));
  double previous = 100.0;
  for (int row = 0; row < rowCount(); ++row) {
    // ΔE signed, a minus sign where negative.
    QVERIFY2(cell(row, 6).startsWith(u'+') || cell(row, 6).startsWith(u'−') ||
                 cell(row, 6) == u"0.0"_s,
             qPrintable(cell(row, 6)));
    const double share = std::max(cell(row, 8).toDouble(), cell(row, 9).toDouble());
    QVERIFY2(share >= 1.0 && share <= previous + 0.05, qPrintable(rows[row]));
    previous = share;
  }
  // Sulfur has no line clear of molybdenum and lead, and the window says why;
  // lead's L lines and molybdenum's K lines lie far from everything.
  const QString free = labelText(window(), "FreeLines");
  QVERIFY2(free.startsWith(u"Free lines: S none (S Kα1,2 overlaps Mo Lα1,2"_s), qPrintable(free));
  QVERIFY2(free.endsWith(u" · Mo Kα1,2 (17.4432 keV) · Pb Lα1,2 (10.5408 keV)"_s),
           qPrintable(free));
}

void tst_EmissionWindow::excitationAndMinimumChangeWhatCounts() {
  QVERIFY(open({16, 42, 82}));
  // Below the Mo K edge (20.000 keV) and the Pb L3 edge (13.035 keV): Pb
  // keeps only M lines, and Mo only L lines, under S Kα and Pb M; Pb is left
  // its weak Mζ (only M lines are excited, so they are its strongest).
  type("Excitation", u"12"_s);
  const QString free = labelText(window(), "FreeLines");
  QVERIFY2(free.contains(u" · Mo none (Mo Lα1,2 overlaps S Kα1,2"_s), qPrintable(free));
  QVERIFY2(free.contains(u"Mo Lβ1 overlaps Pb Mα1"_s), qPrintable(free));
  // A minimum of 60 leaves S only its Kα1,2 (Kβ1,3 is 6 % of it at E0).
  type("MinRelative", u"60"_s);
  for (const QString &pair : pairs())
    QVERIFY2(!pair.startsWith(u"S Kβ"_s), qPrintable(pair));
  QVERIFY(pairs().contains(u"S Kα1,2 / Mo Lα1,2"_s));
}

void tst_EmissionWindow::anImpossibleFwhmIsNamedAndDefaultsFollowTheMaterial() {
  QVERIFY(open({26}));
  QVERIFY(!status().contains(u"Fano"_s));
  type("Fwhm", u"110"_s);
  QVERIFY2(status().startsWith(u"FWHM 110 eV at Mn Kα is below Si's Fano limit of 119.8 eV: "
                               "119.8 eV taken"_s),
           qPrintable(status()));
  // A FWHM left at Si's default takes CdTe's; one the user typed stays.
  type("Fwhm", u"130"_s);
  auto *detector = child<QComboBox>("Detector");
  QVERIFY(detector);
  detector->setCurrentIndex(2);
  QCOMPARE(child<QLineEdit>("Fwhm")->text(), u"500"_s);
  QVERIFY(!status().contains(u"Fano"_s));
  type("Fwhm", u"140"_s);
  QVERIFY2(status().contains(u"below CdTe's Fano limit of 147.4 eV"_s), qPrintable(status()));
  detector->setCurrentIndex(0);
  QCOMPARE(child<QLineEdit>("Fwhm")->text(), u"140"_s);
}

void tst_EmissionWindow::oneElementPeaksAtItsKAlpha() {
  EmissionWindow *spectrum = open({26});
  QVERIFY(spectrum);
  const SimulatedSpectrum &s = spectrum->plot()->spectrum();
  QCOMPARE(s.columnNames, std::vector<std::string>{"Fe"});
  const auto top = std::ranges::max_element(s.total) - s.total.begin();
  // Fe Kα1 6.4039 and Kα2 6.3908 keV (xraylib), half as strong: one peak between.
  QVERIFY2(std::fabs(s.energyKeV(std::size_t(top)) - 6.40) < 0.006,
           qPrintable(QString::number(s.energyKeV(std::size_t(top)))));
  QCOMPARE(s.fromKeV, 0.1);
  QCOMPARE(s.channels(), std::size_t(3981)); // 0.1 to 20 keV at 5 eV
}

void tst_EmissionWindow::lineNamesReadOnTheWhitePlot_data() {
  QTest::addColumn<int>("position"); // in the set, which gives the colour
  for (int position : {0, 3, 5, 7, 9})
    QTest::addRow("element %d of the set", position + 1) << position;
}

void tst_EmissionWindow::lineNamesReadOnTheWhitePlot() {
  QFETCH(int, position);
  // Elements before it whose lines, all below 0.2 keV, are too weak to name.
  std::vector<int> z;
  for (int i = 1; i <= position; ++i)
    z.push_back(i);
  z.push_back(42);
  EmissionWindow *spectrum = open(z);
  QVERIFY(spectrum);
  EmissionPlot *plot = spectrum->plot();
  const QImage image = plot->grab().toImage();
  // Mo Kα1 (17.4793 keV) is the highest point: the darkest pixel of its
  // name's box is the name's colour.
  const std::vector<PlotLabel> labels = plot->labelLayout(plot->size());
  const auto mo = std::ranges::find_if(
      labels, [](const PlotLabel &label) { return label.lines.contains(u"Mo Kα1"_s); });
  QVERIFY(mo != labels.end());
  QColor darkest(Qt::white);
  const QRect box = mo->box.toAlignedRect();
  for (int py = box.top(); py <= box.bottom(); ++py)
    for (int px = box.left(); px <= box.right(); ++px)
      if (const QColor c = image.pixelColor(px, py); c.lightnessF() < darkest.lightnessF())
        darkest = c;
  QVERIFY(darkest != QColor(Qt::white));
  QVERIFY2(contrastRatio(darkest, Qt::white) >= 4.5, qPrintable(darkest.name()));
}

void tst_EmissionWindow::escapeAndSumColumnsOnlyWhenAsked() {
  EmissionWindow *spectrum = open({26});
  const auto header = [&] { return spectrum->spectrumText().section(u'\n', 0, 0); };
  QCOMPARE(header(), u"energy_keV\ttotal_cm2_g_keV\tFe_cm2_g_keV"_s);
  child<QCheckBox>("Escapes")->setChecked(true);
  QVERIFY(answered());
  QCOMPARE(header(), u"energy_keV\ttotal_cm2_g_keV\tFe_cm2_g_keV\tescape_cm2_g_keV"_s);
  child<QCheckBox>("Sums")->setChecked(true);
  QVERIFY(answered());
  QCOMPARE(header(),
           u"energy_keV\ttotal_cm2_g_keV\tFe_cm2_g_keV\tescape_cm2_g_keV\tsum_cm2_g_keV"_s);
  const SimulatedSpectrum &s = spectrum->plot()->spectrum();
  // The Si escape of Fe Kα (6.40 − 1.74 keV) and the sum Kα + Kα (12.8 keV).
  const auto highest = [&](const std::vector<double> &column) {
    return s.energyKeV(std::size_t(std::ranges::max_element(column) - column.begin()));
  };
  QVERIFY(std::fabs(highest(s.columns[1]) - 4.66) < 0.01);
  QVERIFY(std::fabs(highest(s.columns[2]) - 12.80) < 0.01);
  child<QCheckBox>("Escapes")->setChecked(false);
  QVERIFY(answered());
  QCOMPARE(header(), u"energy_keV\ttotal_cm2_g_keV\tFe_cm2_g_keV\tsum_cm2_g_keV"_s);
}

void tst_EmissionWindow::weightsScaleTheirElement() {
  EmissionWindow *spectrum = open({26, 29});
  QCOMPARE(child<QLineEdit>("Weights")->text(), u"1 1"_s);
  const auto peak = [&](std::size_t column) {
    return *std::ranges::max_element(spectrum->plot()->spectrum().columns[column]);
  };
  const double fe = peak(0), cu = peak(1);
  type("Weights", u"1 2,5"_s);
  QCOMPARE(m_set->weights(), (std::vector<double>{1.0, 2.5}));
  QCOMPARE(peak(0), fe);
  QVERIFY(std::fabs(peak(1) / cu - 2.5) < 1e-9);
}

void tst_EmissionWindow::badInputChangesNothing_data() {
  QTest::addColumn<QString>("field");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("message");
  QTest::newRow("E0 zero") << u"Excitation"_s << u"0"_s
                           << u"the excitation energy must be above 0 and at most 150 keV"_s;
  QTest::newRow("E0 above 150 keV")
      << u"Excitation"_s << u"150.5"_s
      << u"the excitation energy must be above 0 and at most 150 keV"_s;
  QTest::newRow("E0 not a number") << u"Excitation"_s << u"2O"_s << u"E0: “2O” is not a number"_s;
  QTest::newRow("from at to") << u"From"_s << u"20"_s << u"the energy range needs from < to"_s;
  QTest::newRow("from above to") << u"From"_s << u"25"_s << u"the energy range needs from < to"_s;
  QTest::newRow("too many channels")
      << u"Step"_s << u"0.000001"_s << u"the range and step give more than 10 million channels"_s;
  QTest::newRow("one channel, no curve")
      << u"Step"_s << u"25"_s << u"the range and step give fewer than two channels"_s;
  QTest::newRow("step zero") << u"Step"_s << u"0"_s << u"the step must be at least 0.000001 keV"_s;
  QTest::newRow("negative weight")
      << u"Weights"_s << u"1 -1"_s
      << u"Weights: a weight must be a number, 0 or above and at most 1e6"_s;
  QTest::newRow("weight not a number")
      << u"Weights"_s << u"1 x"_s
      << u"Weights: a weight must be a number, 0 or above and at most 1e6"_s;
  QTest::newRow("a weight missing")
      << u"Weights"_s << u"1"_s << u"Weights: give one weight per element"_s;
  QTest::newRow("FWHM zero") << u"Fwhm"_s << u"0"_s
                             << u"the FWHM must be above 0 and at most 1000 eV"_s;
  QTest::newRow("minimum relative not a number")
      << u"MinRelative"_s << u"nan"_s << u"minimum relative: “nan” is not a number"_s;
  QTest::newRow("take-off zero") << u"Takeoff"_s << u"0"_s
                                 << u"the take-off angle must be above 0 and at most 90 degrees"_s;
  QTest::newRow("take-off above 90")
      << u"Takeoff"_s << u"95"_s << u"the take-off angle must be above 0 and at most 90 degrees"_s;
}

// 92 columns at 10 million channels took 7 GB and froze the window for
// seconds: refused before anything is computed, with the sizes named.
// Run alone with a libxrl.so.11 that is no library (tst_emissionwindow_no_xrl):
// the plot said "pick elements" with elements picked.
void tst_EmissionWindow::aMissingLibraryIsNamedOnThePlot() {
  if (qEnvironmentVariableIsEmpty("BRINDAVEL_TEST_NO_XRL"))
    QSKIP("needs an unloadable libxrl: ctest -R tst_emissionwindow_no_xrl");
  EmissionWindow *spectrum = open({26});
  child<QCheckBox>("Escapes")->setChecked(true); // the escape rules ask the library
  QVERIFY(answered());
  QVERIFY2(status().startsWith(u"the X-ray data library (libxrl) cannot be loaded: "_s),
           qPrintable(status()));
  QVERIFY2(status().contains(u"file too short"_s), qPrintable(status()));
  QCOMPARE(spectrum->plot()->noSpectrumText(), status());
  QCOMPARE(spectrum->plot()->spectrum().channels(), std::size_t(0));
}

void tst_EmissionWindow::everyElementAtAFineStepIsRefused() {
  std::vector<int> all(92);
  std::iota(all.begin(), all.end(), 1);
  EmissionWindow *spectrum = open(all);
  const QString before = spectrum->spectrumText();
  type("Step", u"0.000002"_s);
  QVERIFY2(status().startsWith(u"9950001 channels × 93 columns (with the total) need 7059 MiB, "
                               u"above 256 MiB"_s),
           qPrintable(status()));
  QCOMPARE(spectrum->spectrumText(), before);
  // Just within the bound the window computes (360,508 channels × 93
  // columns); Ctrl+C of that took 2 s and 1.7 GB, and is refused with the sizes.
  QElapsedTimer timer;
  timer.start();
  type("Step", u"0.0000552"_s);
  qInfo("92 elements at the size bound: recompute %lld ms", timer.elapsed());
  QCOMPARE(spectrum->plot()->spectrum().channels(), channelCount(0.1, 20.0, 0.0000552));
  QApplication::clipboard()->setText(u"before"_s);
  QVERIFY(QTest::qWaitForWindowActive(spectrum));
  QTest::keyClick(window(), Qt::Key_C, Qt::ControlModifier);
  QCOMPARE(QApplication::clipboard()->text(), u"before"_s);
  QVERIFY2(status().startsWith(u"360508 channels × 94 columns are too many to copy"_s),
           qPrintable(status()));
}

void tst_EmissionWindow::badInputChangesNothing() {
  QFETCH(QString, field);
  QFETCH(QString, text);
  QFETCH(QString, message);
  EmissionWindow *spectrum = open({16, 42});
  const QString before = spectrum->spectrumText();
  const QStringList pairsBefore = pairs();
  type(field.toLatin1().constData(), text);
  QCOMPARE(status(), message);
  QCOMPARE(spectrum->spectrumText(), before);
  QCOMPARE(pairs(), pairsBefore);
  QCOMPARE(m_set->weights(), (std::vector<double>{1.0, 1.0}));
}

void tst_EmissionWindow::badTubeInputChangesNothing_data() {
  QTest::addColumn<QString>("field");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("message");
  QTest::newRow("window negative")
      << u"TubeWindow"_s << u"-5"_s
      << u"tube window: “-5” is no thickness of Be from 0 to 5000 µm"_s;
  QTest::newRow("window not a number")
      << u"TubeWindow"_s << u"12x"_s
      << u"tube window: “12x” is no thickness of Be from 0 to 5000 µm"_s;
  QTest::newRow("filter without thickness")
      << u"Filters"_s << u"Al"_s << u"filter: a filter is MATERIAL:MICRONS, e.g. Al:100"_s;
  QTest::newRow("second filter of no density")
      << u"Filters"_s << u"Al:100; SiO2:10"_s
      << u"filter: no density is known for SiO2: give an element or a NIST compound"_s;
  QTest::newRow("lens cut-off zero")
      << u"OpticKev"_s << u"0"_s << u"lens: “0” is no cut-off energy from 1 to 150 keV"_s;
  // Far below any tube voltage: the lens passes nothing, said of the lens.
  QTest::newRow("lens cut-off of 1e-300 keV")
      << u"OpticKev"_s << u"1e-300"_s << u"lens: “1e-300” is no cut-off energy from 1 to 150 keV"_s;
  QTest::newRow("lens cut-off not a number")
      << u"OpticKev"_s << u"11x"_s << u"lens: “11x” is no cut-off energy from 1 to 150 keV"_s;
  QTest::newRow("voltage above the tube's")
      << u"Excitation"_s << u"120"_s << u"tube: the tube voltage must be from 1 to 100 kV"_s;
}

// The tube's fields are read as the command reads --tube-window, --filter
// and --kv, and a refused one leaves the tube's spectrum as it was; the
// fields show only while the source is a tube.
void tst_EmissionWindow::badTubeInputChangesNothing() {
  QFETCH(QString, field);
  QFETCH(QString, text);
  QFETCH(QString, message);
  EmissionWindow *spectrum = open({26, 28});
  QVERIFY(!child<QWidget>("TubeWindow")->isVisible());
  const QString photons = spectrum->spectrumText();
  child<QComboBox>("Source")->setCurrentIndex(2);
  QVERIFY(answered());
  QVERIFY(child<QWidget>("TubeWindow")->isVisible());
  const QString before = spectrum->spectrumText();
  QVERIFY(before != photons);
  type(field.toLatin1().constData(), text);
  QCOMPARE(status(), message);
  QCOMPARE(spectrum->spectrumText(), before);
}

void tst_EmissionWindow::wheelZoomsAroundThePointer() {
  EmissionWindow *spectrum = open({16, 42, 82});
  EmissionPlot *plot = spectrum->plot();
  QCOMPARE(plot->viewFromKeV(), 0.1);
  QCOMPARE(plot->viewToKeV(), 20.0);
  const QPoint at(int(plot->xOf(2.3)), plot->plotArea().center().y());
  const double under = plot->energyAt(at.x());
  QWheelEvent wheel(at, plot->mapToGlobal(at), {}, QPoint(0, 240), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(plot, &wheel);
  QVERIFY(std::fabs((plot->viewToKeV() - plot->viewFromKeV()) - 19.9 * 0.64) < 1e-9);
  QVERIFY(std::fabs(plot->energyAt(at.x()) - under) < 1e-9);
  // Out again, past the whole: it stops at the spectrum's ends.
  QWheelEvent out(at, plot->mapToGlobal(at), {}, QPoint(0, -1200), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
  QApplication::sendEvent(plot, &out);
  QCOMPARE(plot->viewFromKeV(), 0.1);
  QCOMPARE(plot->viewToKeV(), 20.0);
}

void tst_EmissionWindow::dragZoomsToARangeAndPans() {
  EmissionWindow *spectrum = open({16, 42, 82});
  EmissionPlot *plot = spectrum->plot();
  const int y = plot->plotArea().center().y();
  const int from = int(plot->xOf(2.0)), to = int(plot->xOf(3.0));
  const double fromKeV = plot->energyAt(from), toKeV = plot->energyAt(to);
  QTest::mousePress(plot, Qt::LeftButton, {}, QPoint(from, y));
  QTest::mouseMove(plot, QPoint(to, y));
  QTest::mouseRelease(plot, Qt::LeftButton, {}, QPoint(to, y));
  QVERIFY(std::fabs(plot->viewFromKeV() - fromKeV) < 1e-9);
  QVERIFY(std::fabs(plot->viewToKeV() - toKeV) < 1e-9);
  // Right-drag by a tenth of the plot's width moves the view a tenth lower.
  const double width = plot->viewToKeV() - plot->viewFromKeV();
  const int tenth = plot->plotArea().width() / 10;
  const int x = plot->plotArea().center().x();
  QTest::mousePress(plot, Qt::RightButton, {}, QPoint(x, y));
  QTest::mouseMove(plot, QPoint(x + tenth, y));
  QTest::mouseRelease(plot, Qt::RightButton, {}, QPoint(x + tenth, y));
  QVERIFY(std::fabs(plot->viewFromKeV() - (fromKeV - width * tenth / plot->plotArea().width())) <
          1e-9);
  QVERIFY(std::fabs(plot->viewToKeV() - plot->viewFromKeV() - width) < 1e-9);
  QTest::mouseDClick(plot, Qt::LeftButton, {}, QPoint(x, y));
  QCOMPARE(plot->viewFromKeV(), 0.1);
  QCOMPARE(plot->viewToKeV(), 20.0);
}

void tst_EmissionWindow::hoverNamesTheLinesUnderThePointer() {
  EmissionWindow *spectrum = open({16, 42, 82});
  EmissionPlot *plot = spectrum->plot();
  plot->setView(2.0, 3.0);
  const QPoint at(int(std::round(plot->xOf(2.3078))), plot->plotArea().center().y());
  QMouseEvent move(QEvent::MouseMove, at, plot->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QApplication::sendEvent(plot, &move);
  const QString readout = labelText(window(), "Readout");
  QCOMPARE(readout, plot->hoverText());
  // The channel (5 eV) nearest the pixel's energy.
  QVERIFY2(std::fabs(readout.section(u' ', 0, 0).toDouble() - 2.3078) <= 0.0035,
           qPrintable(readout));
  // Within FWHM/2 (≈ 46 eV): S Kα1, Kα2, Mo Lα1, Lα2, Pb Mα1; not Mo Lβ1 (87 eV away).
  for (const QString &line : {u"S Kα1"_s, u"S Kα2"_s, u"Mo Lα1"_s, u"Pb Mα1"_s})
    QVERIFY2(readout.contains(line), qPrintable(readout));
  QVERIFY2(!readout.contains(u"Mo Lβ1"_s), qPrintable(readout));
  QVERIFY(readout.contains(u" · total "_s));
}

void tst_EmissionWindow::copiesTheSpectrumWithItsCitation() {
  EmissionWindow *spectrum = open({16, 42, 82});
  QVERIFY(QTest::qWaitForWindowActive(spectrum));
  QTest::keyClick(window(), Qt::Key_C, Qt::ControlModifier);
  const QStringList lines = QApplication::clipboard()->text().split(u'\n', Qt::SkipEmptyParts);
  QCOMPARE(lines.size(), 1 + 3981 + 1);
  QCOMPARE(lines.front(),
           u"energy_keV\ttotal_cm2_g_keV\tS_cm2_g_keV\tMo_cm2_g_keV\tPb_cm2_g_keV"_s);
  QCOMPARE(lines[1].section(u'\t', 0, 0), u"0.1000"_s);
  QCOMPARE(lines[3981].section(u'\t', 0, 0), u"20.0000"_s);
  for (const QString &row : lines.mid(1, 3981)) {
    const QStringList cells = row.split(u'\t');
    QCOMPARE(cells.size(), 5);
    double sum = 0.0;
    for (const QString &cell : cells.mid(2))
      sum += cell.toDouble();
    QVERIFY(std::fabs(sum - cells[1].toDouble()) <= 1e-5 * std::max(1.0, cells[1].toDouble()));
  }
  QVERIFY(lines.back().startsWith(u"Simulated from xraylib 4.0.0"_s));
  QVERIFY(lines.back().contains(
      u"thin sample, ideal detector; E0 20 keV; Si detector, FWHM 130 eV at Mn Kα"_s));
  QCOMPARE(spectrum->spectrumText(), QApplication::clipboard()->text());
}

void tst_EmissionWindow::savesPngAndSvg() {
  EmissionWindow *spectrum = open({16, 42, 82});
  const QString png = m_folder->dataPath().section(u'/', 0, -2) + u"/plot.png"_s;
  const QString svg = m_folder->dataPath().section(u'/', 0, -2) + u"/plot.svg"_s;
  QCOMPARE(spectrum->saveTo(png), std::nullopt);
  QCOMPARE(spectrum->saveTo(svg), std::nullopt);
  QImage image(png);
  QCOMPARE(image.size(), spectrum->plot()->size() * 2);
  QFile file(svg);
  QVERIFY(file.open(QIODevice::ReadOnly));
  const QByteArray text = file.readAll();
  QVERIFY(text.contains("<svg"));
  QVERIFY(text.contains("Energy (keV)"));
  QVERIFY(text.contains("Mo K")); // the Greek letters may come from a font of their own
  QVERIFY(text.contains("<polyline"));
}

void tst_EmissionWindow::oneInstanceFollowingTheSet() {
  QPointer<QWidget> first = open({16});
  QVERIFY(first);
  QCOMPARE(labelText(first, "SetText"), u"S"_s);
  m_set->toggle(42);
  QCOMPARE(labelText(first, "SetText"), u"S Mo"_s);
  QCOMPARE(child<QLineEdit>("Weights")->text(), u"1 1"_s);
  QCOMPARE(m_navigator->show(WindowId::Emission), first.data());
  QVERIFY(QTest::qWaitForWindowActive(first));
  QTest::keyClick(first, Qt::Key_Escape);
  QVERIFY(!first->isVisible());
  QCOMPARE(m_navigator->show(WindowId::Emission), first.data());
  QVERIFY(first->close());
  flushDeletes();
  QVERIFY(!first);
  QVERIFY(m_program->exitStatuses.empty());
}

void tst_EmissionWindow::axisTicksAreFiniteForAnyRange_data() {
  QTest::addColumn<bool>("logarithmic");
  QTest::addColumn<double>("from");
  QTest::addColumn<double>("to");
  QTest::addColumn<bool>("usable"); // at least two labelled ticks expected
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  QTest::newRow("full view 0.1-20 keV") << false << 0.1 << 20.0 << true;
  QTest::newRow("zoomed 1.7-2.9 keV") << false << 1.7 << 2.9 << true;
  QTest::newRow("from 0 to 1e-20, step 1e-22") << false << 0.0 << 1e-20 << true;
  QTest::newRow("from 1e18, one keV wide") << false << 1e18 << 1e18 + 1e3 << false;
  QTest::newRow("weights 1e308: top beyond a double") << false << 0.0 << inf << false;
  QTest::newRow("top at the largest double") << false << 0.0 << 1.7e308 << true;
  QTest::newRow("tiny weights: a subnormal top") << false << 0.0 << 1e-320 << false;
  QTest::newRow("not a number") << false << nan << 1.0 << false;
  QTest::newRow("empty range") << false << 2.0 << 2.0 << false;
  QTest::newRow("log five decades") << true << -2.75 << 2.5 << true;
  QTest::newRow("log of 1e308 and a subnormal") << true << -323.0 << 308.0 << true;
  QTest::newRow("log far beyond any double") << true << -1e300 << 1e300 << false;
  QTest::newRow("log without a bottom") << true << -inf << 2.0 << false;
}

void tst_EmissionWindow::axisTicksAreFiniteForAnyRange() {
  QFETCH(bool, logarithmic);
  QFETCH(double, from);
  QFETCH(double, to);
  QFETCH(bool, usable);
  const std::vector<AxisTick> ticks =
      logarithmic ? logTicks(from, to, 8) : linearTicks(from, to, 8);
  QVERIFY(ticks.size() <= kMaxAxisTicks);
  int majors = 0;
  for (std::size_t i = 0; i < ticks.size(); ++i) {
    QVERIFY(std::isfinite(ticks[i].value));
    if (i > 0)
      QVERIFY2(ticks[i].value > ticks[i - 1].value, "ticks repeat or run backwards");
    if (ticks[i].major) {
      ++majors;
      QVERIFY(!ticks[i].text.isEmpty());
    }
  }
  if (usable)
    QVERIFY2(majors >= 2 && majors <= 16, qPrintable(QString::number(majors)));
}

void tst_EmissionWindow::tickTextsArePlainOrPowersOfTen_data() {
  QTest::addColumn<bool>("logarithmic");
  QTest::addColumn<double>("from");
  QTest::addColumn<double>("to");
  QTest::addColumn<QStringList>("majors");
  QTest::newRow("thousands plainly")
      << false << 0.0 << 6100.0 << QStringList{"0", "2000", "4000", "6000"};
  QTest::newRow("keV with one decimal")
      << false << 1.7 << 2.9 << QStringList{"1.8", "2.0", "2.2", "2.4", "2.6", "2.8"};
  QTest::newRow("millions as × 10ⁿ")
      << false << 0.0 << 6.1e6 << QStringList{"0", u"2 × 10⁶"_s, u"4 × 10⁶"_s, u"6 × 10⁶"_s};
  QTest::newRow("a zoom on millions in steps of 10⁵: one power, of the largest")
      << false << 4.22e6 << 4.81e6 << QStringList{u"4.3 × 10⁶"_s, u"4.4 × 10⁶"_s, u"4.5 × 10⁶"_s,
                                                  u"4.6 × 10⁶"_s, u"4.7 × 10⁶"_s, u"4.8 × 10⁶"_s};
  QTest::newRow("from hundred thousands to millions: the largest's power")
      << false << 0.0 << 1.25e6 << QStringList{"0", u"0.5 × 10⁶"_s, u"1.0 × 10⁶"_s};
  QTest::newRow("tens of millions zoomed")
      << false << 1.21e7 << 1.79e7
      << QStringList{u"1.3 × 10⁷"_s, u"1.4 × 10⁷"_s, u"1.5 × 10⁷"_s, u"1.6 × 10⁷"_s,
                     u"1.7 × 10⁷"_s};
  QTest::newRow("negative millions")
      << false << -6.1e6 << 0.0 << QStringList{u"−6 × 10⁶"_s, u"−4 × 10⁶"_s, u"−2 × 10⁶"_s, "0"};
  QTest::newRow("log within 0.01-1000 plainly")
      << true << -2.2 << 3.1 << QStringList{"0.01", "0.1", "1", "10", "100", "1000"};
  QTest::newRow("log beyond as 10ⁿ")
      << true << -3.5 << 1.5 << QStringList{u"10⁻³"_s, u"10⁻²"_s, u"10⁻¹"_s, u"10⁰"_s, u"10¹"_s};
}

void tst_EmissionWindow::tickTextsArePlainOrPowersOfTen() {
  QFETCH(bool, logarithmic);
  QFETCH(double, from);
  QFETCH(double, to);
  QFETCH(QStringList, majors);
  const std::vector<AxisTick> ticks =
      logarithmic ? logTicks(from, to, 6) : linearTicks(from, to, 6);
  QStringList texts;
  int minors = 0;
  for (const AxisTick &tick : ticks)
    tick.major ? void(texts.append(tick.text)) : void(++minors);
  QCOMPARE(texts, majors);
  QVERIFY2(minors >= majors.size(), "minor ticks between the labelled ones");
}

void tst_EmissionWindow::valuesSideBySideShareOneFormat_data() {
  QTest::addColumn<std::vector<double>>("values");
  QTest::addColumn<QStringList>("texts");
  QTest::newRow("counts beside a model")
      << std::vector<double>{17844.0, 138.04} << QStringList{"17844", "138"};
  QTest::newRow("counts of two files, whole")
      << std::vector<double>{35951.0, 12.0} << QStringList{"35951", "12"};
  QTest::newRow("per live second")
      << std::vector<double>{2.5, 0.318} << QStringList{"2.500", "0.318"};
  QTest::newRow("a negative one, its minus a minus")
      << std::vector<double>{-99.2, 5.1} << QStringList{u"−99.20"_s, "5.10"};
  QTest::newRow("tens of millions")
      << std::vector<double>{1.2e8, 3.0e7} << QStringList{u"1.200 × 10⁸"_s, u"3.000 × 10⁷"_s};
}

void tst_EmissionWindow::valuesSideBySideShareOneFormat() {
  QFETCH(std::vector<double>, values);
  QFETCH(QStringList, texts);
  QCOMPARE(sideBySideTexts(values), texts);
}

void tst_EmissionWindow::senselessInputIsRefusedBeforeDrawing_data() {
  QTest::addColumn<QString>("field");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("reason");
  QTest::newRow("weights 1e308") << u"Weights"_s << u"1e308 1 1"_s << u"at most"_s;
  QTest::newRow("step 1e-22 keV") << u"Step"_s << u"1e-22"_s << u"step"_s;
  QTest::newRow("to beyond 150 keV") << u"To"_s << u"1e18"_s << u"150 keV"_s;
}

void tst_EmissionWindow::senselessInputIsRefusedBeforeDrawing() {
  QFETCH(QString, field);
  QFETCH(QString, text);
  QFETCH(QString, reason);
  EmissionWindow *spectrum = open({16, 42, 82});
  if (field == u"Step") {
    type("From", u"0"_s);
    type("To", u"1e-20"_s);
  }
  const std::size_t channels = spectrum->plot()->spectrum().channels();
  type(field.toLatin1().constData(), text);
  QVERIFY2(status().contains(reason), qPrintable(status()));
  QCOMPARE(spectrum->plot()->spectrum().channels(), channels);
  spectrum->plot()->grab(); // and the plot still paints
}

void tst_EmissionWindow::extremeIntensitiesStillPaint_data() {
  QTest::addColumn<double>("value");
  QTest::addColumn<bool>("logarithmic");
  QTest::newRow("largest double, linear") << 1.7e308 << false;
  QTest::newRow("infinite, linear") << std::numeric_limits<double>::infinity() << false;
  QTest::newRow("subnormal, linear") << 1e-320 << false;
  QTest::newRow("subnormal, log") << 1e-320 << true;
  QTest::newRow("largest double, log") << 1.7e308 << true;
}

void tst_EmissionWindow::extremeIntensitiesStillPaint() {
  QFETCH(double, value);
  QFETCH(bool, logarithmic);
  // A spectrum made by hand, whatever the window would allow: the plot
  // itself must never loop or grow without end.
  SimulatedSpectrum spectrum;
  spectrum.fromKeV = 0.0;
  spectrum.stepKeV = 1e-22;
  spectrum.columnNames = {"Fe"};
  spectrum.total.assign(100, value);
  spectrum.columns = {spectrum.total};
  spectrum.peaks = {{PeakSource::Line, 0, "Fe Kα1", 5e-21, value, 1e-19}};
  EmissionPlot plot;
  plot.resize(600, 300);
  plot.setLogarithmic(logarithmic);
  plot.setSpectrum(spectrum, {QColor(Qt::blue)});
  QElapsedTimer timer;
  timer.start();
  const QImage image = plot.grab().toImage();
  QVERIFY(!image.isNull());
  QVERIFY2(timer.elapsed() < 2000, qPrintable(QString::number(timer.elapsed())));
}

void tst_EmissionWindow::everyStrongPeakIsNamedClearOfTheCurves_data() {
  QTest::addColumn<std::vector<int>>("set");
  QTest::addColumn<double>("from");
  QTest::addColumn<double>("to");
  QTest::addColumn<QStringList>("named");
  QTest::newRow("S Mo Pb at 1.7-2.9 keV") << std::vector<int>{16, 42, 82} << 1.7 << 2.9
                                          << QStringList{u"S Kα1"_s, u"Mo Lα1"_s, u"Pb Mα1"_s};
  QTest::newRow("S Mo Pb, all of it") << std::vector<int>{16, 42, 82} << 0.0 << 0.0
                                      << QStringList{u"S Kα1"_s, u"Mo Kα1"_s, u"Pb Lα1"_s};
  QTest::newRow("ten elements, all of it")
      << std::vector<int>{11, 12, 13, 14, 15, 16, 17, 19, 20, 26} << 0.0 << 0.0
      << QStringList{u"Ca Kα1"_s, u"Fe Kα1"_s, u"K Kα1"_s};
}

void tst_EmissionWindow::everyStrongPeakIsNamedClearOfTheCurves() {
  QFETCH(std::vector<int>, set);
  QFETCH(double, from);
  QFETCH(double, to);
  QFETCH(QStringList, named);
  EmissionWindow *spectrum = open(set);
  EmissionPlot *plot = spectrum->plot();
  if (from < to)
    plot->setView(from, to);
  int unplaced = 0;
  const std::vector<PlotLabel> labels = plot->labelLayout(plot->size(), &unplaced);
  QStringList shown;
  for (const PlotLabel &label : labels)
    shown += label.lines;
  for (const QString &line : named)
    QVERIFY2(shown.contains(line), qPrintable(line + u" not in "_s + shown.join(u", ")));

  // Drawn without the names, the boxes they take hold nothing but the
  // white ground and the grid: no curve runs through a name.
  QImage curves(plot->size(), QImage::Format_RGB32);
  {
    QPainter painter(&curves);
    painter.setFont(plot->font());
    plot->paint(painter, plot->size(), {.labels = false, .caption = false, .hover = false});
  }
  const QRect area = plot->plotArea();
  if (qEnvironmentVariableIsSet("DUMP_LABELS")) {
    curves.save("/tmp/curves.png");
    plot->grab().save("/tmp/labels.png");
    for (const PlotLabel &label : labels)
      qDebug() << label.lines << label.box;
  }
  for (const PlotLabel &label : labels) {
    QVERIFY(area.contains(label.box.toAlignedRect()));
    const QRect box = label.box.toAlignedRect();
    for (int py = box.top(); py <= box.bottom(); ++py)
      for (int px = box.left(); px <= box.right(); ++px) {
        const QRgb pixel = curves.pixel(px, py) & 0xFFFFFF;
        QVERIFY2(pixel == 0xFFFFFF || pixel == 0xE4E4E4,
                 qPrintable(u"%1 crossed at %2,%3"_s.arg(label.lines.join(u'/')).arg(px).arg(py)));
      }
    for (const PlotLabel &other : labels)
      QVERIFY(&other == &label || !other.box.intersects(label.box));
  }
}

void tst_EmissionWindow::escapeAndSumPeaksAreNamed() {
  EmissionWindow *spectrum = open({26});
  child<QCheckBox>("Escapes")->setChecked(true);
  QVERIFY(answered());
  child<QCheckBox>("Sums")->setChecked(true);
  QVERIFY(answered());
  QStringList shown;
  for (const PlotLabel &label : spectrum->plot()->labelLayout(spectrum->plot()->size()))
    shown += label.lines;
  const QString all = shown.join(u", ");
  QVERIFY2(all.contains(u"Fe Kα1 − Si Kα"_s), qPrintable(all));
  QVERIFY2(all.contains(u"Fe Kα1 + Fe Kα1"_s), qPrintable(all));
}

void tst_EmissionWindow::savedFigureCarriesItsConditions() {
  EmissionWindow *spectrum = open({16, 42, 82});
  const QByteArray svg = spectrum->fileBytes(u"a.svg"_s);
  // The caption under the plot, as text a reader of the file can find.
  for (const char *part : {"E0 20 keV", "Si detector", "FWHM 130 eV"})
    QVERIFY2(svg.contains(part), part);
  const QByteArray csv = spectrum->fileBytes(u"a.csv"_s);
  QVERIFY(csv.startsWith("\xEF\xBB\xBF"));
  const QList<QByteArray> rows = csv.mid(3).split('\n');
  QCOMPARE(rows.front(),
           QByteArray("energy_keV,total_cm2_g_keV,S_cm2_g_keV,Mo_cm2_g_keV,Pb_cm2_g_keV\r"));
  // The citation holds commas: one quoted field.
  QVERIFY(rows[rows.size() - 2].startsWith("\"Simulated from xraylib 4.0.0"));
  QVERIFY(rows[rows.size() - 2].endsWith("\"\r"));
}

void tst_EmissionWindow::detectorLayersScaleEachPeak_data() {
  QTest::addColumn<QString>("windowName");
  QTest::addColumn<QString>("crystal");
  QTest::addColumn<double>("efficiency"); // at O Kα, 0.525 keV
  QTest::addColumn<QString>("detector");
  QTest::newRow("Si(Li) behind Be 8 µm")
      << u"Be 8 µm"_s << u"Si(Li): Si 3 mm, 20 nm Au, 0.1 µm dead Si"_s << 0.0018 << u"Si"_s;
  QTest::newRow("SDD behind the polymer")
      << u"polymer 0.3 µm + Al 40 nm, grid 77 % open"_s
      << u"SDD: Si 0.45 mm, 10 nm Al, 30 nm dead Si"_s << 0.4733 << u"Si"_s;
  QTest::newRow("CdTe, no window") << u"none (windowless)"_s << u"CdTe 1 mm"_s << 1.0 << u"CdTe"_s;
}

// The spectrum's O Kα peak loses all but the efficiency at its energy, the
// curve of ε is drawn, and a crystal brings its material into the detector box.
void tst_EmissionWindow::detectorLayersScaleEachPeak() {
  QFETCH(QString, windowName);
  QFETCH(QString, crystal);
  QFETCH(double, efficiency);
  QFETCH(QString, detector);
  EmissionWindow *spectrum = open({8});
  QVERIFY(spectrum);
  type("From", u"0.45"_s);
  type("To", u"0.6"_s);
  QVERIFY(spectrum->plot()->efficiency().empty());
  // Areas, not heights: CdTe's Fano factor changes the widths too.
  const auto strongest = [&] {
    double area = 0.0;
    for (const SpectrumPeak &peak : spectrum->plot()->spectrum().peaks)
      area = std::max(area, peak.area);
    return area;
  };
  const double ideal = strongest();
  auto *windows = child<QComboBox>("Window");
  auto *crystals = child<QComboBox>("Crystal");
  QVERIFY(windows->findText(windowName) >= 0 && crystals->findText(crystal) >= 0);
  windows->setCurrentIndex(windows->findText(windowName));
  crystals->setCurrentIndex(crystals->findText(crystal));
  QVERIFY(answered());
  QCOMPARE(child<QComboBox>("Detector")->currentText(), detector);
  const double counted = strongest();
  QVERIFY2(std::fabs(counted / ideal - efficiency) < 0.002,
           qPrintable(QString::number(counted / ideal)));
  QVERIFY(!spectrum->plot()->efficiency().empty());
  QVERIFY(labelText(window(), "Model").contains(u"× ε"_s));
}

// A flat table passes a quarter at every energy; a table that is none is
// named and the window stays as it was.
void tst_EmissionWindow::userWindowTable() {
  EmissionWindow *spectrum = open({8});
  QVERIFY(spectrum);
  double ideal = 0.0;
  for (const SpectrumPeak &peak : spectrum->plot()->spectrum().peaks)
    ideal = std::max(ideal, peak.area);
  QTemporaryDir dir;
  const QString flat = dir.filePath(u"flat.txt"_s);
  {
    QFile file(flat);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("# keV T\n0.1 0.25\n30 0.25\n");
  }
  QVERIFY(spectrum->loadWindowTable(flat));
  QVERIFY(answered());
  QCOMPARE(child<QComboBox>("Window")->currentText(), u"user table…"_s);
  double counted = 0.0;
  for (const SpectrumPeak &peak : spectrum->plot()->spectrum().peaks)
    counted = std::max(counted, peak.area);
  QVERIFY(std::fabs(counted / ideal - 0.25) < 1e-9);

  const QString falling = dir.filePath(u"falling.txt"_s);
  {
    QFile file(falling);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("1 0.5\n0.5 0.4\n");
  }
  QVERIFY(!spectrum->loadWindowTable(falling));
  QCOMPARE(status(), u"falling.txt: point 2: the energies must rise"_s);
  QVERIFY(!spectrum->loadWindowTable(dir.filePath(u"absent.txt"_s)));
  QVERIFY(status().startsWith(u"Cannot read "_s));
}

// Under electrons the set is one sample: O Kα of SiO2 loses to absorption
// what a thin photon-excited sample keeps, and a steeper take-off gives it
// back; the continuum is a column of its own, ending at E0.
void tst_EmissionWindow::electronsSeeTheMatrixAndTheContinuum() {
  EmissionWindow *spectrum = open({8, 14});
  type("Weights", u"53.26 46.74"_s);
  const auto header = [&] { return spectrum->spectrumText().section(u'\n', 0, 0); };
  const auto peak = [&](std::size_t column) {
    return *std::ranges::max_element(spectrum->plot()->spectrum().columns[column]);
  };
  const double photonRatio = peak(0) / peak(1);
  child<QComboBox>("Source")->setCurrentIndex(1);
  QVERIFY(answered());
  QVERIFY2(child<QLabel>("Model")->text().startsWith(u"Electron excitation at E0 = 20 keV"_s),
           qPrintable(child<QLabel>("Model")->text()));
  const double grazing = peak(0) / peak(1);
  QVERIFY(grazing > 0.0);
  QVERIFY(std::fabs(grazing / photonRatio - 1.0) > 0.2); // another model, not a relabelling
  type("Takeoff", u"75"_s);
  QVERIFY(peak(0) / peak(1) > grazing);
  QCOMPARE(header(), u"energy_keV\ttotal_per_e_sr_keV\tO_per_e_sr_keV\tSi_per_e_sr_keV"_s);
  child<QCheckBox>("Continuum")->setChecked(true);
  QVERIFY(answered());
  QCOMPARE(
      header(),
      u"energy_keV\ttotal_per_e_sr_keV\tO_per_e_sr_keV\tSi_per_e_sr_keV\tcontinuum_per_e_sr_keV"_s);
  const SimulatedSpectrum &s = spectrum->plot()->spectrum();
  const std::vector<double> &continuum = s.columns[2];
  QVERIFY(continuum[s.channels() / 2] > 0.0); // 10 keV
  QCOMPARE(continuum.back(), 0.0);            // 20 keV: E0
}

// Photons on a thick Fe–Cu sample: iron absorbs Cu Kα, so Cu loses against
// Fe; the scattered source shows at E0 and at its Compton energy.
void tst_EmissionWindow::thickSampleAndScatteredSource() {
  EmissionWindow *spectrum = open({26, 29});
  type("Excitation", u"17.48"_s);
  const auto header = [&] { return spectrum->spectrumText().section(u'\n', 0, 0); };
  const auto peak = [&](std::size_t column) {
    return *std::ranges::max_element(spectrum->plot()->spectrum().columns[column]);
  };
  const double thin = peak(1) / peak(0);
  child<QCheckBox>("Thick")->setChecked(true);
  QVERIFY(answered());
  QVERIFY(peak(1) / peak(0) < 0.7 * thin);
  QVERIFY(child<QLabel>("Model")->text().contains(u"thick sample"_s));
  child<QCheckBox>("Scatter")->setChecked(true);
  QVERIFY(answered());
  QCOMPARE(
      header(),
      u"energy_keV\ttotal_per_photon_keV\tFe_per_photon_keV\tCu_per_photon_keV\tscatter_per_photon_keV"_s);
  QStringList scattered;
  for (const SpectrumPeak &p : spectrum->plot()->spectrum().peaks)
    if (p.source == PeakSource::Scatter)
      scattered.append(
          QStringLiteral("%1 %2").arg(QString::fromStdString(p.label)).arg(p.energyKeV, 0, 'f', 2));
  // θ = 45° + 35° (the window's take-off; beam and detector on either side of
  // the normal): 17.48 / (1 + 17.48/511 · (1 − cos θ)).
  QCOMPARE(scattered, (QStringList{u"Rayleigh 17.48"_s, u"Compton 17.00"_s}));
}

QTEST_MAIN(tst_EmissionWindow)
// One request, two callers: `brindavel-lines spectrum` and the window give
// the same numbers channel by channel, for each excitation and option.
void tst_EmissionWindow::theCommandLineDrawsTheWindowsSpectrum_data() {
  QTest::addColumn<std::vector<int>>("z");
  // The window's fields and boxes, then the same request as arguments.
  QTest::addColumn<QStringList>("fields"); // name=value, or a check box's or combo box's name
  QTest::addColumn<QStringList>("arguments");
  // Photons on a thin sample, with escapes and sums, an SDD behind Be.
  QTest::newRow("photons, thin") << std::vector<int>{16, 42, 82}
                                 << QStringList{u"Fwhm=140"_s, u"Excitation=25"_s, u"Escapes"_s,
                                                u"Sums"_s,     u"Window=1"_s,      u"Crystal=1"_s}
                                 << QStringList{u"S"_s,        u"Mo"_s,        u"Pb"_s,
                                                u"--fwhm"_s,   u"140"_s,       u"--excitation"_s,
                                                u"25"_s,       u"--escapes"_s, u"--sums"_s,
                                                u"--window"_s, u"be8"_s,       u"--crystal"_s,
                                                u"sdd"_s};
  // A bulk sample absorbing beam and lines, and the scattered source.
  QTest::newRow("photons, thick, scatter")
      << std::vector<int>{26, 29}
      << QStringList{u"Excitation=17.48"_s, u"Takeoff=40"_s, u"Weights=70 30"_s, u"Thick"_s,
                     u"Scatter"_s,          u"Escapes"_s}
      << QStringList{u"Fe"_s,        u"Cu"_s,      u"--excitation"_s, u"17.48"_s,
                     u"--takeoff"_s, u"40"_s,      u"--weights"_s,    u"70"_s,
                     u"30"_s,        u"--thick"_s, u"--scatter"_s,    u"--escapes"_s};
  // Electrons: the matrix of the weights, the continuum, a polymer window.
  QTest::newRow("electrons, continuum")
      << std::vector<int>{8, 14}
      << QStringList{u"Source=1"_s,   u"Weights=53.26 46.74"_s, u"Excitation=15"_s,
                     u"Takeoff=35"_s, u"Continuum"_s,           u"Sums"_s,
                     u"Window=4"_s,   u"Crystal=1"_s,           u"To=10"_s,
                     u"Step=0.01"_s}
      << QStringList{u"O"_s,         u"Si"_s,        u"--source"_s, u"electron"_s,
                     u"--weights"_s, u"53.26"_s,     u"46.74"_s,    u"--excitation"_s,
                     u"15"_s,        u"--takeoff"_s, u"35"_s,       u"--continuum"_s,
                     u"--sums"_s,    u"--window"_s,  u"polymer"_s,  u"--crystal"_s,
                     u"sdd"_s,       u"--to"_s,      u"10"_s,       u"--step"_s,
                     u"0.01"_s};
  // An X-ray tube: a Mo anode behind 75 µm Be, an Al filter and a lens on a
  // bulk sample, its lines scattered and its continuum too.
  QTest::newRow("tube, thick, scatter, continuum")
      << std::vector<int>{26, 28}
      << QStringList{u"Source=2"_s,      u"Anode=2"_s,    u"TubeWindow=75"_s, u"Filters=Al:50"_s,
                     u"Excitation=40"_s, u"Takeoff=45"_s, u"Thick"_s,         u"Scatter"_s,
                     u"Continuum"_s,     u"OpticKev=11"_s}
      << QStringList{u"Fe"_s,        u"Ni"_s,          u"--source"_s,
                     u"tube"_s,      u"--anode"_s,     u"Mo"_s,
                     u"--kv"_s,      u"40"_s,          u"--tube-window"_s,
                     u"be75"_s,      u"--filter"_s,    u"Al:50"_s,
                     u"--takeoff"_s, u"45"_s,          u"--thick"_s,
                     u"--scatter"_s, u"--continuum"_s, u"--optic-kev"_s,
                     u"11"_s};
  // A W anode on a thin sample through two filters.
  QTest::newRow("tube, thin, two filters")
      << std::vector<int>{22, 26}
      << QStringList{u"Source=2"_s, u"Anode=5"_s, u"Filters=Al:100; Cu:10"_s, u"Excitation=30"_s}
      << QStringList{u"Ti"_s,   u"Fe"_s, u"--source"_s, u"tube"_s,   u"--anode"_s,  u"W"_s,
                     u"--kv"_s, u"30"_s, u"--filter"_s, u"Al:100"_s, u"--filter"_s, u"Cu:10"_s};
  // Germanium: its own escapes and Fano term.
  QTest::newRow("germanium") << std::vector<int>{26, 28}
                             << QStringList{u"Detector=1"_s, u"Escapes"_s, u"From=0"_s, u"To=12"_s}
                             << QStringList{u"Fe"_s, u"Ni"_s,        u"--detector"_s,
                                            u"ge"_s, u"--escapes"_s, u"--from"_s,
                                            u"0"_s,  u"--to"_s,      u"12"_s};
}

void tst_EmissionWindow::theCommandLineDrawsTheWindowsSpectrum() {
  QFETCH(std::vector<int>, z);
  QFETCH(QStringList, fields);
  QFETCH(QStringList, arguments);
  EmissionWindow *window = open(z);
  QVERIFY(window);
  setFields(fields);
  QVERIFY(answered());
  drawsAsTheCommandLine(arguments);
}

void tst_EmissionWindow::drawsAsTheCommandLine(const QStringList &arguments) {
  auto *window = qobject_cast<EmissionWindow *>(this->window());
  const SimulatedSpectrum &shown = window->plot()->spectrum();
  QVERIFY(shown.channels() > 0);

  QProcess tool;
  tool.start(QStringLiteral(BRINDAVEL_LINES_TOOL), QStringList{u"spectrum"_s} + arguments);
  QVERIFY(tool.waitForFinished(60'000));
  QCOMPARE(tool.exitCode(), 0);
  const QStringList rows =
      QString::fromUtf8(tool.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
  QCOMPARE(rows.front(), window->spectrumText().section(u'\n', 0, 0));
  QCOMPARE(qsizetype(shown.channels()), rows.size() - 1);
  // The command prints six significant digits; the window holds doubles.
  for (std::size_t channel = 0; channel < shown.channels(); ++channel) {
    const QStringList cells = rows[qsizetype(channel) + 1].split(u'\t');
    QCOMPARE(cells.size(), qsizetype(shown.columns.size()) + 2);
    std::vector<double> heldRow = {shown.energyKeV(channel), shown.total[channel]};
    for (const std::vector<double> &column : shown.columns)
      heldRow.push_back(column[channel]);
    for (qsizetype i = 0; i < cells.size(); ++i) {
      const double printed = cells[i].toDouble(), held = heldRow[std::size_t(i)];
      QVERIFY2(std::fabs(printed - held) <= 5e-6 * std::fabs(held) + 1e-300,
               qPrintable(u"channel %1, column %2: %3 printed, %4 in the window"_s.arg(channel)
                              .arg(i)
                              .arg(cells[i])
                              .arg(held, 0, 'g', 17)));
    }
  }
}

// Save as .msa writes what `brindavel-lines --format emsa spectrum` writes
// for the same request at the command line's default dose (1 nA, 100 s,
// 0.01 sr), but for the date and the writer; a photon beam's flux is not
// modelled, so there it is refused.
void tst_EmissionWindow::savedEmsaFileIsTheCommandLines_data() {
  QTest::addColumn<std::vector<int>>("z");
  QTest::addColumn<QStringList>("fields");    // as in theCommandLineDrawsTheWindowsSpectrum
  QTest::addColumn<QStringList>("arguments"); // empty: the window refuses
  QTest::newRow("electrons") << std::vector<int>{26, 28}
                             << QStringList{u"Source=1"_s, u"To=10"_s, u"Step=0.01"_s}
                             << QStringList{u"Fe"_s,   u"Ni"_s, u"--source"_s, u"electron"_s,
                                            u"--to"_s, u"10"_s, u"--step"_s,   u"0.01"_s};
  QTest::newRow("electrons, continuum, 15 kV")
      << std::vector<int>{8, 14} << QStringList{u"Source=1"_s,      u"Weights=53.26 46.74"_s,
                                                u"Excitation=15"_s, u"Continuum"_s,
                                                u"To=8"_s,          u"Step=0.02"_s}
      << QStringList{u"O"_s,     u"Si"_s,    u"--source"_s,     u"electron"_s, u"--weights"_s,
                     u"53.26"_s, u"46.74"_s, u"--excitation"_s, u"15"_s,       u"--continuum"_s,
                     u"--to"_s,  u"8"_s,     u"--step"_s,       u"0.02"_s};
  QTest::newRow("photons") << std::vector<int>{26, 28} << QStringList{} << QStringList{};
}

void tst_EmissionWindow::savedEmsaFileIsTheCommandLines() {
  QFETCH(std::vector<int>, z);
  QFETCH(QStringList, fields);
  QFETCH(QStringList, arguments);
  EmissionWindow *window = open(z);
  QVERIFY(window);
  setFields(fields);
  const QString path = m_folder->dataPath().section(u'/', 0, -2) + u"/model.msa"_s;
  const std::optional<QString> refused = window->saveTo(path);
  if (arguments.isEmpty()) {
    QVERIFY(refused);
    QVERIFY2(refused->contains(u"electron"_s), qPrintable(*refused));
    QVERIFY(!QFile::exists(path));
    return;
  }
  QVERIFY2(!refused, qPrintable(refused.value_or(QString())));
  QFile saved(path);
  QVERIFY(saved.open(QIODevice::ReadOnly));
  const QByteArray bytes = saved.readAll();

  QProcess tool;
  tool.start(QStringLiteral(BRINDAVEL_LINES_TOOL),
             QStringList{u"--format"_s, u"emsa"_s, u"spectrum"_s} + arguments);
  QVERIFY(tool.waitForFinished(60'000));
  QCOMPARE(tool.exitCode(), 0);
  const QList<QByteArray> expected = tool.readAllStandardOutput().split('\n');
  const QList<QByteArray> lines = bytes.split('\n');
  QCOMPARE(lines.size(), expected.size());
  for (qsizetype i = 0; i < lines.size(); ++i) {
    if (lines[i].startsWith("#DATE") || lines[i].startsWith("#TIME") ||
        lines[i].startsWith("#OWNER"))
      continue;
    QVERIFY2(lines[i] == expected[i],
             qPrintable(u"line %1: %2 saved, %3 from the command"_s.arg(i + 1)
                            .arg(QString::fromLatin1(lines[i]))
                            .arg(QString::fromLatin1(expected[i]))));
  }
}

namespace {

std::vector<int> everyElement() {
  std::vector<int> all(92);
  std::iota(all.begin(), all.end(), 1);
  return all;
}

QStringList everySymbol() {
  QStringList symbols;
  for (const int z : everyElement())
    symbols.append(QString::fromStdString(std::string(elementSymbol(z))));
  return symbols;
}

} // namespace

// Keys typed while the work of the first runs: the answers to the texts on
// the way are never shown, and what is shown at the end is the last text's,
// the same as a window that computed that text from scratch and as the
// command line.
void tst_EmissionWindow::keysFasterThanTheWorkEndOnTheLastKeysAnswer_data() {
  QTest::addColumn<QString>("field");
  QTest::addColumn<QString>("keys");
  QTest::addColumn<QStringList>("source"); // the box's text, then the command line's
  QTest::addColumn<QStringList>("arguments");
  QTest::newRow("FWHM, photons") << u"Fwhm"_s << u"145"_s << QStringList{}
                                 << QStringList{u"--fwhm"_s, u"145"_s};
  QTest::newRow("FWHM, electrons with the continuum")
      << u"Fwhm"_s << u"98"_s << QStringList{u"Continuum"_s}
      << QStringList{u"--fwhm"_s, u"98"_s, u"--source"_s, u"electron"_s, u"--continuum"_s};
  // A new E0: every cross section again, while the keys come.
  QTest::newRow("E0, photons") << u"Excitation"_s << u"17.5"_s << QStringList{}
                               << QStringList{u"--excitation"_s, u"17.5"_s};
}

void tst_EmissionWindow::keysFasterThanTheWorkEndOnTheLastKeysAnswer() {
  QFETCH(QString, field);
  QFETCH(QString, keys);
  QFETCH(QStringList, source);
  QFETCH(QStringList, arguments);
  const QByteArray name = field.toLatin1();
  const auto setUp = [&] {
    EmissionWindow *window = open(everyElement());
    if (!source.isEmpty()) {
      child<QComboBox>("Source")->setCurrentIndex(1);
      child<QCheckBox>(source.front().toLatin1().constData())->setChecked(true);
    }
    return window && window->waitForAnswer() ? window : nullptr;
  };
  EmissionWindow *window = setUp();
  QVERIFY(window);
  QSignalSpy shown(window, &EmissionWindow::answerShown);
  auto *edit = child<QLineEdit>(name.constData());
  edit->setFocus();
  edit->selectAll();
  // Key events go straight to the field: no answer can come between them.
  QTest::keyClicks(edit, keys);
  QCOMPARE(edit->text(), keys);
  QVERIFY(window->busy());
  QCOMPARE(shown.count(), 0);
  QVERIFY(window->waitForAnswer());
  QCOMPARE(shown.count(), 1);
  const QStringList rows = pairs();
  const QString freeLines = labelText(window, "FreeLines");
  const QString status = this->status();
  QVERIFY(rowCount() > 0);
  drawsAsTheCommandLine(everySymbol() + arguments);
  if (QTest::currentTestFailed())
    return;

  // A window made anew, the text set at once.
  QVERIFY(window->close());
  flushDeletes();
  QVERIFY(!m_navigator->window(WindowId::Emission));
  // Its work, a second or more at 92 elements, is stopped and waited for as
  // the window goes: nothing of it runs on once the application may be gone.
  QVERIFY(QThreadPool::globalInstance()->waitForDone(500));
  window = setUp();
  QVERIFY(window);
  child<QLineEdit>(name.constData())->setText(keys);
  QVERIFY(window->waitForAnswer());
  QCOMPARE(pairs(), rows);
  QCOMPARE(labelText(window, "FreeLines"), freeLines);
  QCOMPARE(this->status(), status);
}

// While the lines of 92 elements are worked out (a new E0 under electrons
// with the continuum, at a fine step) the GUI thread keeps handling events;
// past 100 ms the status line says the work goes on, and the last answer
// stays on the plot until the new one comes.
void tst_EmissionWindow::theWindowAnswersEventsWhileItWorks() {
  EmissionWindow *window = open(everyElement());
  QVERIFY(window);
  child<QComboBox>("Source")->setCurrentIndex(1);
  child<QCheckBox>("Continuum")->setChecked(true);
  type("Step", u"0.001"_s);
  const std::size_t before = window->plot()->spectrum().channels();
  const double totalBefore = window->plot()->spectrum().total[before / 2];

  QElapsedTimer work;
  work.start();
  child<QLineEdit>("Excitation")->setText(u"25"_s);
  QVERIFY(window->busy());
  // The event loop's longest wait between two passes while the work runs.
  qint64 longest = 0;
  bool signShown = false;
  QElapsedTimer pass;
  pass.start();
  while (window->busy()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (!window->busy())
      break; // the pass that showed the answer
    longest = std::max(longest, pass.restart());
    signShown = signShown || status() == u"Computing…"_s;
    QCOMPARE(window->plot()->spectrum().total[before / 2], totalBefore);
    QVERIFY(work.elapsed() < 60'000);
  }
  const qint64 took = work.elapsed();
  qInfo("new E0 at 92 elements: %lld ms of work, the event loop waited at most %lld ms", took,
        longest);
  // Were the work done on the GUI thread, one pass would take all of it.
  constexpr qint64 kResponsiveMs = 50;
  QVERIFY2(took > 2 * kResponsiveMs, "the work was too quick to tell");
  QVERIFY2(longest < kResponsiveMs, qPrintable(QString::number(longest)));
  QVERIFY(signShown);
  QVERIFY(status().endsWith(u" channels"_s));
  QVERIFY(window->plot()->spectrum().total[before / 2] != totalBefore);
}

// A tube's thick sample with scatter at 92 elements takes a while: the source
// changed meanwhile ends on the new source's answer, as the command line
// draws it; the window closed meanwhile goes without the answer reaching it,
// and the next window answers as usual.
void tst_EmissionWindow::aChangeOrACloseWhileItWorks_data() {
  QTest::addColumn<bool>("close");
  QTest::newRow("source changed to electrons") << false;
  QTest::newRow("window closed") << true;
}

void tst_EmissionWindow::aChangeOrACloseWhileItWorks() {
  QFETCH(bool, close);
  EmissionWindow *window = open(everyElement());
  QVERIFY(window);
  child<QComboBox>("Source")->setCurrentIndex(2);
  child<QCheckBox>("Thick")->setChecked(true);
  child<QCheckBox>("Scatter")->setChecked(true);
  QVERIFY(window->waitForAnswer());
  child<QLineEdit>("Excitation")->setText(u"45"_s);
  QVERIFY(window->busy());
  if (!close) {
    child<QComboBox>("Source")->setCurrentIndex(1);
    QVERIFY(window->waitForAnswer());
    QVERIFY(status().endsWith(u" channels"_s));
    drawsAsTheCommandLine(everySymbol() +
                          QStringList{u"--excitation"_s, u"45"_s, u"--source"_s, u"electron"_s});
    return;
  }
  QVERIFY(window->close());
  flushDeletes();
  QVERIFY(!m_navigator->window(WindowId::Emission));
  // Its work, a second or more at 92 elements, is stopped and waited for as
  // the window goes: nothing of it runs on once the application may be gone.
  QVERIFY(QThreadPool::globalInstance()->waitForDone(500));
  QElapsedTimer wait;
  wait.start();
  while (wait.elapsed() < 3000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  window = open({26, 28});
  QVERIFY(window);
  QVERIFY(window->waitForAnswer());
  QVERIFY(status().endsWith(u" channels"_s));
}

// The element curves of a large set come drawn with the answer, off the GUI
// thread: the plot shows the very pixels it draws itself.
void tst_EmissionWindow::curvesDrawnBesideTheWorkAreTheOnesPaintDraws_data() {
  QTest::addColumn<int>("elements"); // the first of every element
  QTest::addColumn<bool>("logarithmic");
  QTest::addColumn<bool>("zoomed");
  QTest::newRow("13 elements") << 13 << false << false;
  QTest::newRow("92 elements") << 92 << false << false;
  QTest::newRow("92 elements, log scale") << 92 << true << false;
  QTest::newRow("92 elements, zoomed to 5-8 keV") << 92 << false << true;
}

void tst_EmissionWindow::curvesDrawnBesideTheWorkAreTheOnesPaintDraws() {
  QFETCH(int, elements);
  QFETCH(bool, logarithmic);
  QFETCH(bool, zoomed);
  std::vector<int> z = everyElement();
  z.resize(std::size_t(elements));
  EmissionWindow *window = open(z);
  QVERIFY(window);
  EmissionPlot *plot = window->plot();
  child<QCheckBox>("Logarithmic")->setChecked(logarithmic);
  if (zoomed)
    plot->setView(5.0, 8.0);
  type("Fwhm", u"140"_s); // an answer for the view as it is now
  // None at a ratio between whole device pixels (QT_SCALE_FACTOR=1.25).
  const qreal ratio = plot->devicePixelRatioF();
  QCOMPARE(plot->curveLayer().has_value(), ratio == std::round(ratio));
  const QImage withLayer = plot->grab().toImage();
  plot->setSpectrum(SimulatedSpectrum(plot->spectrum()), plot->colours());
  QVERIFY(!plot->curveLayer());
  QCOMPARE(plot->viewFromKeV(), zoomed ? 5.0 : 0.1);
  const QImage drawnHere = plot->grab().toImage();
  QCOMPARE(withLayer, drawnHere);
}

// A layer whose image is marked shows the mark only where it was drawn for
// the frame paint() lays out; elsewhere paint() draws the curves itself.
void tst_EmissionWindow::aLayerIsDrawnOnlyForItsOwnFrame_data() {
  QTest::addColumn<double>("fromKeV"); // of the view the layer is drawn for
  QTest::addColumn<bool>("logarithmic");
  QTest::addColumn<int>("widthLess"); // pixels less of the plot's width
  QTest::addColumn<qreal>("ratio");   // times the plot's device pixel ratio
  QTest::addColumn<bool>("shown");
  QTest::newRow("its frame") << 0.1 << false << 0 << 1.0 << true;
  QTest::newRow("another view") << 0.1 + 1e-9 << false << 0 << 1.0 << false;
  QTest::newRow("another scale") << 0.1 << true << 0 << 1.0 << false;
  QTest::newRow("another size") << 0.1 << false << 40 << 1.0 << false;
  QTest::newRow("another device ratio") << 0.1 << false << 0 << 2.0 << false;
}

void tst_EmissionWindow::aLayerIsDrawnOnlyForItsOwnFrame() {
  QFETCH(double, fromKeV);
  QFETCH(bool, logarithmic);
  QFETCH(int, widthLess);
  QFETCH(qreal, ratio);
  QFETCH(bool, shown);
  std::vector<int> z = everyElement();
  z.resize(20);
  EmissionWindow *window = open(z);
  QVERIFY(window);
  EmissionPlot *plot = window->plot();
  const SimulatedSpectrum spectrum = plot->spectrum();
  const std::vector<QColor> colours = plot->colours();
  EmissionPlot::CurveView view = plot->curveView();
  view.from = fromKeV;
  view.logarithmic = logarithmic;
  view.area.setWidth(view.area.width() - widthLess);
  view.ratio *= ratio;
  std::optional<EmissionPlot::CurveLayer> layer =
      EmissionPlot::drawCurveLayer(spectrum, colours, view);
  // None at a ratio between whole device pixels (QT_SCALE_FACTOR=1.25).
  QCOMPARE(layer.has_value(), view.ratio == std::round(view.ratio));
  if (!layer)
    return;
  const QColor mark(0x12, 0xFE, 0x34);
  layer->image.fill(mark);
  plot->setSpectrum(spectrum, colours, std::move(layer));
  const QImage image = plot->grab().toImage();
  const QPoint inside = plot->plotArea().center() * image.devicePixelRatio();
  QCOMPARE(image.pixelColor(inside) == mark, shown);
}

#include "tst_emissionwindow.moc"
