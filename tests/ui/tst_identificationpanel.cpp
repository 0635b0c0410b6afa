// The identification panel on the shared NIST spectra (public domain; see
// tests/fixtures/spectra/PROVENANCE.md): the elements and peaks it lists,
// what a click, the set button and the calibration button send, and a typed
// tube that turns the Rh lines into scattered ones.
#include "ui/windows/identificationpanel.h"

#include "core/spectrum/spectrum_file.h"

#include <algorithm>

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

using namespace brindavel;

Q_DECLARE_METATYPE(std::vector<int>)

namespace {

MeasuredSpectrum shared(const QString &name) {
  const auto spectrum = readSpectrumFile(std::string(BRINDAVEL_SPECTRA) + "/" + name.toStdString());
  if (!spectrum)
    qFatal("%s", spectrum.error().c_str());
  return *spectrum;
}

QStringList column(const QTableWidget *t, int c) {
  QStringList out;
  for (int r = 0; r < t->rowCount(); ++r)
    out << t->item(r, c)->text();
  return out;
}

int rowOf(const QTableWidget *t, int c, const QString &value) {
  for (int r = 0; r < t->rowCount(); ++r)
    if (t->item(r, c)->text() == value)
      return r;
  return -1;
}

} // namespace

class tst_IdentificationPanel : public QObject {
  Q_OBJECT

private slots:
  void residualRunsBelowItsLabel_data();
  void residualRunsBelowItsLabel();
  void listsTheElementsOfEachFile_data();
  void listsTheElementsOfEachFile();
  void k412SumPeakAndAClickOnIt();
  void sendsTheSetAndTheImpliedCalibration();
  void typedTubeMakesRhLinesScattered();
  void expectAndExcludeAreTypedLists_data();
  void expectAndExcludeAreTypedLists();
  void badTypedValuesSayWhyAndKeepNothing();
  void excitationFollowsTheFileOrThePick();
  void aHeldSpinBoxKeyAsksOnceAndTheLastAnswerStays();
  void oneDecimalSeparatorTheLocales_data();
  void oneDecimalSeparatorTheLocales();
};

// Under a comma locale every number of the panel has the comma, as its
// spin box does; under English the period.
void tst_IdentificationPanel::oneDecimalSeparatorTheLocales_data() {
  QTest::addColumn<QLocale>("locale");
  QTest::addColumn<QChar>("separator");
  QTest::newRow("de_DE") << QLocale(QLocale::German, QLocale::Germany) << QChar(u',');
  QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates) << QChar(u'.');
}

void tst_IdentificationPanel::oneDecimalSeparatorTheLocales() {
  QFETCH(QLocale, locale);
  QFETCH(QChar, separator);
  const QLocale before;
  QLocale::setDefault(locale);
  {
    IdentificationPanel panel;
    const MeasuredSpectrum spectrum = shared("sem-K412-20kV.msa");
    panel.setSpectrum(&spectrum);
    QVERIFY(panel.waitForIdentification());
    const QChar other = separator == u',' ? QChar(u'.') : QChar(u',');
    QStringList texts = {panel.thresholdField()->text()};
    for (QLineEdit *field : panel.findChildren<QLineEdit *>())
      texts << field->placeholderText();
    texts << column(panel.elementTable(), 2) << column(panel.peakTable(), 0)
          << column(panel.peakTable(), 1);
    for (QLabel *label : panel.findChildren<QLabel *>())
      texts << label->text();
    const QRegularExpression wrong(u"[0-9]"_qs + QRegularExpression::escape(other) + u"[0-9]"_qs);
    const QRegularExpression right(u"[0-9]"_qs + QRegularExpression::escape(separator) +
                                   u"[0-9]"_qs);
    bool any = false;
    for (const QString &t : texts) {
      // "#BEAMKV" and file names aside, no number in the other separator.
      QVERIFY2(!wrong.match(t).hasMatch() || t.contains(u".msa"_qs), qPrintable(t));
      any |= right.match(t).hasMatch();
    }
    QVERIFY(any);
  }
  QLocale::setDefault(before);
}

void tst_IdentificationPanel::listsTheElementsOfEachFile_data() {
  QTest::addColumn<QString>("file");
  QTest::addColumn<QString>("tube");
  QTest::addColumn<QStringList>("elements");
  QTest::newRow("K412 glass, C coat") << "sem-K412-20kV.msa"
                                      << "" << QStringList{"Si", "O", "Ca", "Mg", "Al", "Fe", "C"};
  QTest::newRow("MgO standard") << "sem-MgO-std-20kV.msa"
                                << "" << QStringList{"Mg", "O", "C"};
  QTest::newRow("Fe alone, a simulated spectrum") << "sim-Fe-cr-line-ends.msa"
                                                  << "" << QStringList{"Fe"};
  QTest::newRow("albite, Bruker spx") << "sem-albite-20kV.spx"
                                      << "" << QStringList{"Si", "O", "Al", "Na", "C"};
}

void tst_IdentificationPanel::listsTheElementsOfEachFile() {
  QFETCH(QString, file);
  QFETCH(QString, tube);
  QFETCH(QStringList, elements);
  IdentificationPanel panel;
  panel.tubeField()->setText(tube);
  const MeasuredSpectrum spectrum = shared(file);
  panel.setSpectrum(&spectrum);
  QVERIFY(panel.waitForIdentification());
  QCOMPARE(column(panel.elementTable(), 0), elements);
  QVERIFY(panel.peakTable()->rowCount() >= elements.size());
  // The status counts them in words that agree with the numbers.
  const auto counted = [](qsizetype n, const char *one) {
    return n == 1 ? QStringLiteral("1 %1").arg(QLatin1String(one))
                  : QStringLiteral("%1 %2s").arg(n).arg(QLatin1String(one));
  };
  QString status;
  for (const QLabel *label : panel.findChildren<QLabel *>())
    if (label->text().contains(QStringLiteral(" above ")))
      status = label->text();
  QVERIFY2(status.startsWith(counted(elements.size(), "element") + QStringLiteral(", ") +
                             counted(panel.peakTable()->rowCount(), "peak") +
                             QStringLiteral(" above")),
           qPrintable(status));
}

void tst_IdentificationPanel::k412SumPeakAndAClickOnIt() {
  IdentificationPanel panel;
  const MeasuredSpectrum spectrum = shared("sem-K412-20kV.msa");
  panel.setSpectrum(&spectrum);
  QVERIFY(panel.waitForIdentification());
  const int sum = rowOf(panel.peakTable(), 2, "Ca Kα1 + Si Kα1");
  QVERIFY(sum >= 0);
  QCOMPARE(panel.peakTable()->item(sum, 3)->text(), "sum");
  QVERIFY(panel.peakTable()->item(sum, 0)->text().startsWith("5.42"));
  // Unexplained peaks are set in bold, with no assignment.
  for (int r = 0; r < panel.peakTable()->rowCount(); ++r)
    if (panel.peakTable()->item(r, 3)->text() == "unexplained") {
      QVERIFY(panel.peakTable()->item(r, 2)->text().isEmpty());
      QVERIFY(panel.peakTable()->item(r, 0)->font().bold());
    }

  QSignalSpy activated(&panel, &IdentificationPanel::peakActivated);
  panel.peakTable()->show();
  const QRect at = panel.peakTable()->visualItemRect(panel.peakTable()->item(sum, 0));
  QTest::mouseClick(panel.peakTable()->viewport(), Qt::LeftButton, {}, at.center());
  QCOMPARE(activated.size(), 1);
  QVERIFY(std::abs(activated.front().front().toDouble() - 5.4229) < 0.002);
}

void tst_IdentificationPanel::sendsTheSetAndTheImpliedCalibration() {
  qRegisterMetaType<std::vector<int>>();
  IdentificationPanel panel;
  const MeasuredSpectrum spectrum = shared("sem-K412-20kV.msa");
  panel.setSpectrum(&spectrum);
  QVERIFY(panel.waitForIdentification());
  QSignalSpy sent(&panel, &IdentificationPanel::sendElements);
  panel.sendButton()->click();
  QCOMPARE(sent.size(), 1);
  QCOMPARE(sent.front().front().value<std::vector<int>>(),
           (std::vector<int>{14, 8, 20, 12, 13, 26, 6}));

  QSignalSpy applied(&panel, &IdentificationPanel::applyCalibration);
  QVERIFY(panel.applyCalibrationButton()->isEnabled());
  panel.applyCalibrationButton()->click();
  QCOMPARE(applied.size(), 1);
  // The file's own calibration is good: the implied one lies within a few
  // eV of offset 1.63 eV and a gain within 0.1 % of 9.99856 eV.
  QVERIFY(std::abs(applied.front()[0].toDouble() - 0.00163) < 0.005);
  QVERIFY(std::abs(applied.front()[1].toDouble() / 0.00999856 - 1.0) < 1e-3);
}

void tst_IdentificationPanel::typedTubeMakesRhLinesScattered() {
  IdentificationPanel panel;
  const MeasuredSpectrum spectrum = shared("xrf-Fe-Rh-50kV.msa");
  panel.setSpectrum(&spectrum);
  QVERIFY(panel.waitForIdentification());
  const auto scattered = [&] {
    return column(panel.peakTable(), 3).filter("scattered (Rayleigh)").size();
  };
  QCOMPARE(scattered(), 0);
  panel.tubeField()->setText("Rh");
  emit panel.tubeField()->editingFinished();
  QVERIFY(panel.waitForIdentification());
  QCOMPARE(scattered(), 3); // Rh Lα, Kα, Kβ
  QCOMPARE(column(panel.elementTable(), 0).value(0), QStringLiteral("Fe"));
  QVERIFY(!column(panel.elementTable(), 0).contains(QStringLiteral("Rh")));
}

void tst_IdentificationPanel::expectAndExcludeAreTypedLists_data() {
  QTest::addColumn<QString>("expect");
  QTest::addColumn<QString>("exclude");
  QTest::addColumn<int>("tried");      // Z that must be among the candidates, 0: none
  QTest::addColumn<QString>("absent"); // never named
  QTest::addColumn<bool>("refused");
  QTest::newRow("Ca excluded") << ""
                               << "Ca" << 0 << "Ca" << false;
  QTest::newRow("Pm expected, tried, not named") << "pm"
                                                 << "" << 61 << "Pm" << false;
  QTest::newRow("two at once") << "Pm, Tc"
                               << "Fe Ca" << 43 << "Fe" << false;
  QTest::newRow("no element") << "Xx"
                              << "" << 0 << "" << true;
}

void tst_IdentificationPanel::expectAndExcludeAreTypedLists() {
  QFETCH(QString, expect);
  QFETCH(QString, exclude);
  QFETCH(int, tried);
  QFETCH(QString, absent);
  QFETCH(bool, refused);
  IdentificationPanel panel;
  const MeasuredSpectrum spectrum = shared("sem-K412-20kV.msa");
  panel.expectField()->setText(expect);
  panel.excludeField()->setText(exclude);
  panel.setSpectrum(&spectrum);
  QVERIFY(panel.waitForIdentification());
  if (refused) {
    QVERIFY(!panel.identification());
    QVERIFY(panel.statusLabel()->text().contains(QStringLiteral("not a list of element symbols")));
    return;
  }
  QVERIFY(panel.identification());
  const QStringList named = column(panel.elementTable(), 0);
  QVERIFY(named.contains(QStringLiteral("Si")));
  if (!absent.isEmpty())
    QVERIFY(!named.contains(absent));
  const std::vector<int> &candidates = panel.identification()->result.candidates;
  if (tried != 0)
    QVERIFY(std::find(candidates.begin(), candidates.end(), tried) != candidates.end());
  // Kept for the next spectrum.
  const MeasuredSpectrum next = shared("sem-MgO-std-20kV.msa");
  panel.setSpectrum(&next);
  QVERIFY(panel.waitForIdentification());
  QVERIFY(panel.identification());
  QCOMPARE(panel.expectField()->text(), expect);
  QCOMPARE(panel.excludeField()->text(), exclude);
}

void tst_IdentificationPanel::badTypedValuesSayWhyAndKeepNothing() {
  IdentificationPanel panel;
  const MeasuredSpectrum spectrum = shared("sem-K412-20kV.msa");
  panel.setSpectrum(&spectrum);
  QVERIFY(panel.waitForIdentification());
  panel.tubeField()->setText("Xx");
  emit panel.tubeField()->editingFinished();
  QVERIFY(panel.waitForIdentification());
  QCOMPARE(panel.elementTable()->rowCount(), 0);
  QVERIFY(panel.statusLabel()->text().contains("Xx"));
  QVERIFY(!panel.sendButton()->isEnabled());
}

void tst_IdentificationPanel::excitationFollowsTheFileOrThePick() {
  IdentificationPanel panel;
  const MeasuredSpectrum spectrum = shared("sem-K412-20kV.msa");
  panel.setSpectrum(&spectrum);
  QVERIFY(panel.waitForIdentification());
  // The file gives a beam kV and names no tube: electrons.
  QCOMPARE(panel.identification()->query.source, ExcitationSource::Electron);
  panel.sourceField()->setCurrentIndex(2);
  QVERIFY(panel.waitForIdentification());
  QCOMPARE(panel.identification()->query.source, ExcitationSource::Photon);
  QVERIFY(panel.statusLabel()->text().contains("photons (typed)"));
  // Either model names the glass's elements, and nothing else but the coat
  // (a photon model once named K for the coat's C peak).
  QStringList named = column(panel.elementTable(), 0);
  named.removeAll(QStringLiteral("C"));
  named.sort();
  QCOMPARE(named, (QStringList{"Al", "Ca", "Fe", "Mg", "O", "Si"}));
}

// Twenty auto-repeated Up keys on the threshold: the GUI thread never
// identifies, the answer shown stays until the new one is there, and one
// identification follows once the key rests.
void tst_IdentificationPanel::aHeldSpinBoxKeyAsksOnceAndTheLastAnswerStays() {
  IdentificationPanel panel;
  const MeasuredSpectrum spectrum = shared("sem-K412-20kV.msa");
  panel.setSpectrum(&spectrum);
  QVERIFY(panel.busy()); // setSpectrum returned before the answer
  QVERIFY(panel.waitForIdentification());
  QCOMPARE(panel.elementTable()->rowCount(), 7);
  QSignalSpy answers(&panel, &IdentificationPanel::identified);
  panel.show();
  panel.thresholdField()->setFocus();
  for (int step = 0; step < 20; ++step) {
    QTest::keyClick(panel.thresholdField(), Qt::Key_Up);
    QCOMPARE(answers.size(), 0);
    QVERIFY(panel.identification().has_value());
    QCOMPARE(panel.elementTable()->rowCount(), 7);
  }
  const double raised = kDefaultThresholdSigma + 20 * panel.thresholdField()->singleStep();
  QCOMPARE(panel.thresholdField()->value(), raised);
  QVERIFY(panel.waitForIdentification());
  QCOMPARE(answers.size(), 1);
  QCOMPARE(panel.identification()->result.thresholdSigma, raised);
}

void tst_IdentificationPanel::residualRunsBelowItsLabel_data() {
  QTest::addColumn<double>("sigma"); // every channel's, or alternating ±sigma when negative
  QTest::addColumn<int>("height");
  QTest::newRow("clipped high, the strip at its least") << 40.0 << 50;
  QTest::newRow("clipped high, the strip as it opens") << 40.0 << 70;
  QTest::newRow("clipped low") << -40.0 << 50;
  QTest::newRow("the band's edge") << 2.0 << 50;
  QTest::newRow("a flat fit") << 0.0 << 70;
}

// The fit's residual, however large, runs in its own area beneath the
// strip's label, never through it.
void tst_IdentificationPanel::residualRunsBelowItsLabel() {
  QFETCH(double, sigma);
  QFETCH(int, height);
  ResidualStrip strip;
  strip.resize(400, height);
  std::vector<double> energies, sigmas;
  for (int i = 0; i < 200; ++i) {
    energies.push_back(0.2 + 0.05 * i);
    sigmas.push_back(sigma < 0 && i % 2 ? -sigma : sigma);
  }
  strip.setResidual(energies, sigmas);
  const QRect label = strip.labelRect();
  const QRect area = strip.curveArea();
  QVERIFY(!label.intersects(area));
  QVERIFY(strip.rect().contains(area));
  QVERIFY(label.height() >= strip.fontMetrics().height());
  const QPolygonF curve = strip.curve();
  QCOMPARE(curve.size(), qsizetype(energies.size()));
  for (const QPointF &point : curve)
    QVERIFY2(QRectF(area).adjusted(-0.5, -0.5, 0.5, 0.5).contains(point) &&
                 point.y() > label.bottom(),
             qPrintable(QStringLiteral("%1, %2").arg(point.x()).arg(point.y())));
  strip.grab(); // and it paints
}

QTEST_MAIN(tst_IdentificationPanel)
#include "tst_identificationpanel.moc"
