// The Quantify tab on the shared NIST spectra (public domain; see
// tests/fixtures/spectra/PROVENANCE.md): K412 against its five standards,
// which standard serves which element, the views, the CSV, and what it says
// when it cannot quantify.
#include "ui/windows/quantifypanel.h"

#include "core/output/quant_tables.h"
#include "core/physics/line_catalog.h"
#include "core/spectrum/spectrum_file.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace brindavel;

namespace {

const QString kSpectra = QStringLiteral(BRINDAVEL_SPECTRA);

MeasuredSpectrum shared(const QString &name) {
  const auto spectrum = readSpectrumFile((kSpectra + u'/' + name).toStdString());
  if (!spectrum)
    qFatal("%s", spectrum.error().c_str());
  return *spectrum;
}

QString cellText(const QTableWidget *t, int row, int column) {
  const QTableWidgetItem *item = t->item(row, column);
  return item ? item->text() : QString();
}

int rowOf(const QTableWidget *t, const QString &element) {
  for (int r = 0; r < t->rowCount(); ++r)
    if (cellText(t, r, 0) == element)
      return r;
  return -1;
}

void openFive(QuantifyPanel &panel) {
  for (const char *n : {"Al2O3", "CaF2", "Fe", "MgO", "SiO2"})
    QVERIFY(panel.addStandard(kSpectra + QStringLiteral("/sem-%1-std-20kV.msa").arg(n)));
}

} // namespace

class tst_QuantifyPanel : public QObject {
  Q_OBJECT

private slots:
  void k412AgainstFiveStandards_data();
  void k412AgainstFiveStandards();
  void blanksAreTakenOffWhenAsked();
  void coatsAreTheFilesUnlessTyped_data();
  void coatsAreTheFilesUnlessTyped();
  void standardlessTakesTheIncompleteChargeLayer_data();
  void standardlessTakesTheIncompleteChargeLayer();
  void standardsSayWhomTheyServe();
  void csvHoldsTheTableAndTheMethod();
  void saysWhyItCannotQuantify_data();
  void saysWhyItCannotQuantify();
  void fileNamesAreShownAsText();
  void aRefusedStandardStaysListedWithItsReason();
  void coatTakesTheLocalesDecimalSeparator_data();
  void coatTakesTheLocalesDecimalSeparator();
};

void tst_QuantifyPanel::k412AgainstFiveStandards_data() {
  QTest::addColumn<int>("oxygen");
  QTest::addColumn<int>("view");
  QTest::addColumn<QString>("oxygenLine");
  QTest::addColumn<QString>("siThird"); // Si's value in the view's column, its start
  QTest::newRow("O measured, normalised") << 0 << 0 << "K"
                                          << "20.";
  QTest::newRow("O by stoichiometry, oxides") << 1 << 1 << ""
                                              << "SiO2 44.";
  QTest::newRow("O measured, atomic") << 0 << 2 << "K"
                                      << "16.";
}

void tst_QuantifyPanel::k412AgainstFiveStandards() {
  QFETCH(int, oxygen);
  QFETCH(int, view);
  QFETCH(QString, oxygenLine);
  QFETCH(QString, siThird);
  QuantifyPanel panel;
  panel.coatField()->setText(QStringLiteral("C:20"));
  panel.oxygenField()->setCurrentIndex(oxygen);
  panel.viewField()->setCurrentIndex(view);
  openFive(panel);
  const MeasuredSpectrum glass = shared(QStringLiteral("sem-K412-20kV.msa"));
  panel.setSpectrum(&glass, {14, 8, 20, 12, 13, 26, 6}); // as identified, with the coat's C
  QVERIFY2(panel.result(), qPrintable(panel.statusLabel()->text()));
  const QTableWidget *t = panel.resultTable();
  QCOMPARE(t->rowCount(), 7); // six elements, C taken as the coat's, and the total
  QCOMPARE(cellText(t, rowOf(t, QStringLiteral("O")), 1), oxygenLine);
  QCOMPARE(cellText(t, rowOf(t, QStringLiteral("Fe")), 2), QStringLiteral("sem-Fe-std-20kV"));
  if (oxygenLine.isEmpty())
    QCOMPARE(cellText(t, rowOf(t, QStringLiteral("O")), 8), QStringLiteral("by stoichiometry"));
  QVERIFY2(cellText(t, rowOf(t, QStringLiteral("Si")), 7).startsWith(siThird),
           qPrintable(cellText(t, rowOf(t, QStringLiteral("Si")), 7)));
  QCOMPARE(cellText(t, t->rowCount() - 1, 0), QStringLiteral("Total"));
  // The analytical total as the command line writes it.
  QCOMPARE(cellText(t, t->rowCount() - 1, 5),
           QString::fromStdString(fixedText(100.0 * panel.result()->total, 2)));
  QVERIFY(panel.statusLabel()->text().contains(QStringLiteral("XPP")));
}

void tst_QuantifyPanel::blanksAreTakenOffWhenAsked() {
  QuantifyPanel panel;
  openFive(panel);
  const MeasuredSpectrum glass = shared(QStringLiteral("sem-K412-20kV.msa"));
  panel.setSpectrum(&glass, {8, 12, 13, 14, 20, 26});
  QVERIFY(panel.result());
  const int fe = rowOf(panel.resultTable(), QStringLiteral("Fe"));
  const double before = cellText(panel.resultTable(), fe, 3).toDouble();
  panel.blanksField()->setChecked(true);
  QVERIFY(panel.result());
  QVERIFY(cellText(panel.resultTable(), fe, 3).toDouble() < before);
  QVERIFY2(cellText(panel.resultTable(), fe, 8).contains(QStringLiteral("blank k")),
           qPrintable(cellText(panel.resultTable(), fe, 8)));
}

// An empty field takes each file's ##CONDCOATING (SiO2's 10 nm of C, and
// its identified C is the coat's); a typed coat, or "none", holds for all.
void tst_QuantifyPanel::coatsAreTheFilesUnlessTyped_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<bool>("carbonIdentified");
  QTest::addColumn<double>("nm");
  QTest::newRow("empty: the file's") << QString() << true << 10.0;
  QTest::newRow("typed") << QStringLiteral("C:20") << true << 20.0;
  QTest::newRow("none") << QStringLiteral("none") << false << 0.0;
}

void tst_QuantifyPanel::coatsAreTheFilesUnlessTyped() {
  QFETCH(QString, typed);
  QFETCH(bool, carbonIdentified);
  QFETCH(double, nm);
  QuantifyPanel panel;
  panel.coatField()->setText(typed);
  QVERIFY(panel.addStandard(kSpectra + QStringLiteral("/sem-SiO2-std-20kV.msa")));
  const MeasuredSpectrum silica = shared(QStringLiteral("sem-SiO2-std-20kV.msa"));
  panel.setSpectrum(&silica,
                    carbonIdentified ? std::vector<int>{14, 8, 6} : std::vector<int>{14, 8});
  QVERIFY2(panel.result(), qPrintable(panel.statusLabel()->text()));
  QVERIFY(panel.result()->unknownCoat);
  QCOMPARE(panel.result()->unknownCoat->thicknessNm, nm);
  QCOMPARE(panel.result()->standardCoats.size(), std::size_t(1));
  QCOMPARE(panel.result()->standardCoats.front().second->thicknessNm, nm);
  QCOMPARE(panel.resultTable()->rowCount(), 3); // O, Si and the total
}

// K412 standardless, its coat taken as the standards' 10 nm: without the
// layer O is some 14 % low (README); with the calibrated 0.25 µm, which the
// field starts at (um −1: left as it is), within ±10 %.
void tst_QuantifyPanel::standardlessTakesTheIncompleteChargeLayer_data() {
  QTest::addColumn<double>("um");
  QTest::addColumn<double>("lowest");
  QTest::addColumn<double>("highest");
  QTest::newRow("none") << 0.0 << 0.0 << 0.90;
  QTest::newRow("0.25 µm") << 0.25 << 0.90 << 1.10;
  QTest::newRow("as the field starts") << -1.0 << 0.90 << 1.10;
}

void tst_QuantifyPanel::standardlessTakesTheIncompleteChargeLayer() {
  QFETCH(double, um);
  QFETCH(double, lowest);
  QFETCH(double, highest);
  QuantifyPanel panel;
  panel.coatField()->setText(QStringLiteral("C:10"));
  panel.standardlessField()->setChecked(true);
  if (um >= 0.0)
    panel.incompleteField()->setValue(um);
  const MeasuredSpectrum glass = shared(QStringLiteral("sem-K412-20kV.msa"));
  panel.setSpectrum(&glass, {14, 8, 20, 12, 13, 26, 6});
  QVERIFY2(panel.result(), qPrintable(panel.statusLabel()->text()));
  double oxygen = 0.0;
  for (const QuantifiedElement &e : panel.result()->elements)
    if (e.z == 8)
      oxygen = e.normalized;
  const double certified = 0.42758 / 0.991922; // the file's, normalised
  QVERIFY2(oxygen / certified > lowest && oxygen / certified < highest,
           qPrintable(QString::number(oxygen)));
}

void tst_QuantifyPanel::standardsSayWhomTheyServe() {
  QuantifyPanel panel;
  openFive(panel);
  const MeasuredSpectrum glass = shared(QStringLiteral("sem-K412-20kV.msa"));
  panel.setSpectrum(&glass, {8, 12, 13, 14, 20, 26});
  QVERIFY(panel.result());
  QStringList items;
  for (int i = 0; i < panel.standardList()->count(); ++i)
    items << panel.standardList()->item(i)->text();
  QCOMPARE(items, (QStringList{QStringLiteral("sem-Al2O3-std-20kV.msa: Al"),
                               QStringLiteral("sem-CaF2-std-20kV.msa: Ca"),
                               QStringLiteral("sem-Fe-std-20kV.msa: Fe"),
                               QStringLiteral("sem-MgO-std-20kV.msa: Mg"),
                               QStringLiteral("sem-SiO2-std-20kV.msa: O, Si")}));
}

void tst_QuantifyPanel::csvHoldsTheTableAndTheMethod() {
  QuantifyPanel panel;
  QVERIFY(panel.addStandard(kSpectra + QStringLiteral("/sem-SiO2-std-20kV.msa")));
  MeasuredSpectrum silica = shared(QStringLiteral("sem-SiO2-std-20kV.msa"));
  silica.fileName = "silica.msa";
  panel.setSpectrum(&silica, {8, 14});
  const QStringList lines = panel.csvText().split(QStringLiteral("\r\n"));
  QStringList header;
  for (const TableColumn &c : quantColumns())
    header << QString::fromUtf8(c.name.data(), qsizetype(c.name.size()));
  QCOMPARE(lines.value(0), header.join(u','));
  QVERIFY(lines.value(1).startsWith(QStringLiteral("element,O,K,sem-SiO2-std-20kV.msa,1.00000")));
  QVERIFY(lines.contains(QStringLiteral("\"unknown\",\"silica.msa\"")));
  QVERIFY(lines.contains(QStringLiteral("\"beam_kV\",20.00")));
  QVERIFY(std::any_of(lines.begin(), lines.end(), [](const QString &l) {
    return l.startsWith(u"\"method\",\"SNIP background off, Schamber");
  }));
}

void tst_QuantifyPanel::saysWhyItCannotQuantify_data() {
  QTest::addColumn<QString>("standard");
  QTest::addColumn<QString>("elements");
  QTest::addColumn<bool>("standardless");
  QTest::addColumn<QString>("said");
  QTest::newRow("no standard") << QString() << QString() << false << "Open the standards";
  QTest::newRow("an element no standard holds")
      << "sem-SiO2-std-20kV.msa"
      << "O,Si,Ti" << false << "No standard holds Ti: open one that does";
  QTest::newRow("a file that is no spectrum")
      << "PROVENANCE.md" << QString() << false << "PROVENANCE.md";
  // K412's file states no coat: its identified C is refused as against standards.
  QTest::newRow("standardless, C identified, no coat")
      << QString() << QString() << true << "C is identified and no coat is given or stated";
}

// In the window's own terms: no command-line option named.
void tst_QuantifyPanel::saysWhyItCannotQuantify() {
  QFETCH(QString, standard);
  QFETCH(QString, elements);
  QFETCH(bool, standardless);
  QFETCH(QString, said);
  QuantifyPanel panel;
  panel.elementsField()->setText(elements);
  panel.standardlessField()->setChecked(standardless);
  const MeasuredSpectrum glass = shared(QStringLiteral("sem-K412-20kV.msa"));
  const MeasuredSpectrum silica = shared(QStringLiteral("sem-SiO2-std-20kV.msa"));
  if (standardless)
    panel.setSpectrum(&glass, {14, 8, 20, 12, 13, 26, 6});
  else
    panel.setSpectrum(&silica, {8, 14});
  if (!standard.isEmpty())
    panel.addStandard(kSpectra + u'/' + standard);
  QVERIFY(!panel.result());
  QVERIFY2(panel.statusLabel()->text().contains(said), qPrintable(panel.statusLabel()->text()));
  QVERIFY2(!panel.statusLabel()->text().contains(QStringLiteral("--")),
           qPrintable(panel.statusLabel()->text()));
  QCOMPARE(panel.resultTable()->rowCount(), 0);
}

// A standard's name that looks like markup is shown as typed, never bold.
void tst_QuantifyPanel::fileNamesAreShownAsText() {
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QString name = QStringLiteral("markup_<b>x&amp;.msa");
  QVERIFY(QFile::copy(kSpectra + QStringLiteral("/sem-SiO2-std-20kV.msa"), dir.filePath(name)));
  QuantifyPanel panel;
  QVERIFY(panel.addStandard(dir.filePath(name)));
  const MeasuredSpectrum silica = shared(QStringLiteral("sem-SiO2-std-20kV.msa"));
  panel.setSpectrum(&silica, {8, 14});
  QVERIFY2(panel.result(), qPrintable(panel.statusLabel()->text()));
  QVERIFY2(panel.statusLabel()->text().contains(name), qPrintable(panel.statusLabel()->text()));
  QCOMPARE(panel.statusLabel()->textFormat(), Qt::PlainText);
  for (const QLabel *label : panel.findChildren<QLabel *>())
    QVERIFY2(label->textFormat() == Qt::PlainText || !Qt::mightBeRichText(label->text()),
             qPrintable(label->text()));
}

// A file that is no spectrum stays in the list with its reason after the
// next standard is read, until the standards are cleared.
void tst_QuantifyPanel::aRefusedStandardStaysListedWithItsReason() {
  QuantifyPanel panel;
  const MeasuredSpectrum silica = shared(QStringLiteral("sem-SiO2-std-20kV.msa"));
  panel.setSpectrum(&silica, {8, 14});
  QVERIFY(!panel.addStandard(kSpectra + QStringLiteral("/PROVENANCE.md")));
  QVERIFY(panel.addStandard(kSpectra + QStringLiteral("/sem-SiO2-std-20kV.msa")));
  QVERIFY(panel.result());
  QStringList items;
  for (int i = 0; i < panel.standardList()->count(); ++i)
    items << panel.standardList()->item(i)->text();
  QCOMPARE(items.size(), 2);
  QVERIFY2(items.last().startsWith(QStringLiteral("PROVENANCE.md: refused: ")) &&
               items.last().size() > QStringLiteral("PROVENANCE.md: refused: ").size(),
           qPrintable(items.join(u'|')));
  panel.clearStandards();
  QCOMPARE(panel.standardList()->count(), 0);
}

// The coat's thickness in the locale's decimals, as the field beside it
// shows them, or with a period.
void tst_QuantifyPanel::coatTakesTheLocalesDecimalSeparator_data() {
  QTest::addColumn<QString>("locale");
  QTest::addColumn<QString>("typed");
  QTest::newRow("German, comma") << "de_DE"
                                 << "C:10,5";
  QTest::newRow("German, period") << "de_DE"
                                  << "C:10.5";
  QTest::newRow("English, period") << "en_US"
                                   << "C:10.5";
}

void tst_QuantifyPanel::coatTakesTheLocalesDecimalSeparator() {
  QFETCH(QString, locale);
  QFETCH(QString, typed);
  const QLocale before;
  QLocale::setDefault(QLocale(locale));
  QuantifyPanel panel;
  panel.coatField()->setText(typed);
  QVERIFY(panel.addStandard(kSpectra + QStringLiteral("/sem-SiO2-std-20kV.msa")));
  const MeasuredSpectrum silica = shared(QStringLiteral("sem-SiO2-std-20kV.msa"));
  panel.setSpectrum(&silica, {8, 14});
  QLocale::setDefault(before);
  QVERIFY2(panel.result(), qPrintable(panel.statusLabel()->text()));
  QVERIFY(panel.result()->unknownCoat);
  QCOMPARE(panel.result()->unknownCoat->thicknessNm, 10.5);
}

QTEST_MAIN(tst_QuantifyPanel)
#include "tst_quantifypanel.moc"
