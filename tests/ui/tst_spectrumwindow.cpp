// The measured-spectrum window: files opened, refused, overlaid and removed,
// what each says, the marks of the picked elements in proportion to their
// lines, the plot's readout, zoom and log scale, and files dropped on
// another window.
#include "ui/app/startup.h"
#include "ui/navigation/windownavigator.h"
#include "ui/plot/emissionplot.h"
#include "ui/style/style.h"
#include "ui/widgets/elementset.h"
#include "ui/windows/identificationpanel.h"
#include "ui/windows/linefinderwindow.h"
#include "ui/windows/spectrumwindow.h"
#include "uitestsupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QShortcut>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <set>

using namespace brindavel;
using namespace brindavel::test;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(std::vector<int>)
// How a viewer's cones take linear sRGB.
using Matrix = std::array<std::array<double, 3>, 3>;
Q_DECLARE_METATYPE(Matrix)

namespace {

QString fixture(const QString &name) { return QStringLiteral(BRINDAVEL_SPECTRA "/") + name; }

const PlotMarker *findMarker(const std::vector<PlotMarker> &markers, const QString &label) {
  const auto it = std::ranges::find(markers, label, &PlotMarker::label);
  return it == markers.end() ? nullptr : &*it;
}

} // namespace

class tst_SpectrumWindow : public WindowTest {
  Q_OBJECT

private slots:
  void init();
  void cleanup();

  void k412OpensWithItsCalibrationAndWhatTheFileSays();
  void badFilesAreNamedAndChangeNothing_data();
  void badFilesAreNamedAndChangeNothing();
  void eightOverlaidInDistinctColoursThenRefused();
  void coloursStayApartWithoutRedOrGreenCones_data();
  void coloursStayApartWithoutRedOrGreenCones();
  void savesCopiesAndOffersAMenu();
  void homeGoesBackToTheOpenedViewAndTheReadoutFollows();
  void namesStandClearOfCurvesOnLeaders_data();
  void namesStandClearOfCurvesOnLeaders();
  void markersStandInProportionToTheirLines_data();
  void markersStandInProportionToTheirLines();
  void escapesSumsAndEdgesOnlyWhenAsked();
  void markersFollowThePeriodicTable();
  void readoutNamesCountsAndMarkersUnderThePointer();
  void wheelZoomsAndLogScaleKeepsTheCounts();
  void perLiveSecondDividesByEachFilesLiveTime();
  void filesDroppedOnAnotherWindowOpenHere();
  void identificationPanelFollowsTheCurrentSpectrum();
  void k412IsIdentifiedAsItOpens();
  void identificationSendsThePeakTheSetAndTheCalibration();
  void modelOverlayFollowsTheCurrentSpectrum();
  void modelOfTheIdentifiedSet();
  void framesWithEightSpectraStayFast();
  void aCalibrationTheReaderWouldRefuseIsNotApplied_data();
  void aCalibrationTheReaderWouldRefuseIsNotApplied();
  void whatTheFileSaysRowsAreAsHighAsTheirText_data();
  void whatTheFileSaysRowsAreAsHighAsTheirText();
  void everyIdentifiedPeakIsNamedOrSaidUnnamed_data();
  void everyIdentifiedPeakIsNamedOrSaidUnnamed();

private:
  SpectrumWindow *open();
  std::unique_ptr<ElementSet> m_set;
};

void tst_SpectrumWindow::init() {
  QVERIFY(startProgram());
  m_set = std::make_unique<ElementSet>();
  m_navigator->registerWindow(WindowId::Spectrum,
                              [this] { return new SpectrumWindow(*m_navigator, *m_set); });
}

void tst_SpectrumWindow::cleanup() {
  stopProgram();
  m_set.reset();
}

SpectrumWindow *tst_SpectrumWindow::open() {
  return qobject_cast<SpectrumWindow *>(m_navigator->show(WindowId::Spectrum));
}

void tst_SpectrumWindow::k412OpensWithItsCalibrationAndWhatTheFileSays() {
  SpectrumWindow *w = open();
  QVERIFY(w);
  QCOMPARE(w->objectName(), u"SpectrumWindow"_s);
  QVERIFY2(w->openFile(fixture(u"sem-K412-20kV.msa"_s)), qPrintable(w->lastError()));
  const auto &curves = w->plot()->measured();
  QCOMPARE(curves.size(), std::size_t(1));
  QCOMPARE(curves[0].counts.size(), std::size_t(4096));
  QCOMPARE(curves[0].offsetKeV, 0.00163032);
  QCOMPARE(curves[0].gainKeV, 0.00999856);
  QCOMPARE(curves[0].counts[100], 4308.0);
  // Opens on 0 to E0 = 20 keV, not the 41 keV of its channels.
  QVERIFY(w->plot()->viewToKeV() <= 20.0 + 1e-9);
  QVERIFY(w->plot()->viewToKeV() > 19.9);

  const auto *table = w->findChild<QTableWidget *>(u"Metadata"_s);
  QVERIFY(table);
  QMap<QString, QString> rows;
  for (int r = 0; r < table->rowCount(); ++r)
    rows.insert(table->item(r, 0)->text(), table->item(r, 1)->text());
  QCOMPARE(rows.value(u"Live time (s)"_s), u"235.48403"_s);
  QCOMPARE(rows.value(u"Beam or tube (kV)"_s), u"20"_s);
  QCOMPARE(rows.value(u"FWHM at Mn Kα (eV)"_s), u"not stated"_s);
  QVERIFY(rows.value(u"Composition (mass %)"_s).startsWith(u"K412, O 42.758 %"_s));
  QVERIFY2(rows.value(u"Layer TALWIND"_s).contains(u"30 µm of Al"_s),
           qPrintable(rows.value(u"Layer TALWIND"_s)));
  QCOMPARE(rows.value(u"TALWIND"_s), u"0.003"_s); // the raw key too
  QVERIFY(labelText(w, u"Status"_s).contains(u"4096 channels"_s));
  // A screen reader hears what is drawn: the file and the energies in view.
  QCOMPARE(w->plot()->accessibleDescription(),
           u"Measured spectra of sem-K412-20kV.msa, 0.0016 to 20.0000 keV"_s);

  if (const QByteArray dir = qgetenv("BRINDAVEL_SNAPSHOT_DIR"); !dir.isEmpty())
    w->grab().save(QString::fromLocal8Bit(dir) + u"/spectrumwindow-k412.png"_s);
}

void tst_SpectrumWindow::badFilesAreNamedAndChangeNothing_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("message"); // after the file's path and ": "

  QTest::newRow("missing calibration")
      << u"nocal.msa"_s
      << QByteArray("#FORMAT : EMSA/MAS Spectral Data File\n#OFFSET : 0\n#SPECTRUM :\n1,2,\n"
                    "#ENDOFDATA :\n")
      << u"#XPERCHAN (the energy per channel) is missing, so the channels have no energies"_s;
  QTest::newRow("binary") << u"image.msa"_s << QByteArray("\x89PNG\r\n\x1a\n\0\0", 10)
                          << u"it is a binary file, not text (a NUL byte at offset 8)"_s;
  QTest::newRow("empty") << u"empty.msa"_s << QByteArray() << u"is empty"_s;
  // Markup in a name is text: the status line never renders it.
  QTest::newRow("markup in the name") << u"<b>bold<i>&amp;.msa"_s << QByteArray("just words\n")
                                      << u"it holds fewer than two lines of energy and counts"_s;
}

void tst_SpectrumWindow::badFilesAreNamedAndChangeNothing() {
  QFETCH(QString, name);
  QFETCH(QByteArray, bytes);
  QFETCH(QString, message);
  SpectrumWindow *w = open();
  QVERIFY(w->openFile(fixture(u"sem-K412-20kV.msa"_s)));
  QFile file(name);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(bytes);
  file.close();
  QSignalSpy changed(w, &SpectrumWindow::currentSpectrumChanged);
  // By its full path, as the Open dialog gives it; named by its name alone.
  QVERIFY(!w->openFile(QFileInfo(name).absoluteFilePath()));
  QCOMPARE(w->lastError(), name + u": "_s + message);
  auto *status = w->findChild<QLabel *>(u"Status"_s);
  QCOMPARE(status->text(), w->lastError());
  QCOMPARE(status->textFormat(), Qt::PlainText);
  QCOMPARE(w->spectrumCount(), std::size_t(1));
  QCOMPARE(w->plot()->measured().size(), std::size_t(1));
  QCOMPARE(changed.count(), 0);
}

void tst_SpectrumWindow::eightOverlaidInDistinctColoursThenRefused() {
  SpectrumWindow *w = open();
  const QStringList files = {u"sem-K412-20kV.msa"_s,     u"sem-Al2O3-std-20kV.msa"_s,
                             u"sem-CaF2-std-20kV.msa"_s, u"sem-Fe-std-20kV.msa"_s,
                             u"sem-MgO-std-20kV.msa"_s,  u"sem-SiO2-std-20kV.msa"_s,
                             u"xrf-steel-Rh-50kV.msa"_s, u"sem-albite-20kV.spx"_s};
  for (const QString &f : files)
    QVERIFY2(w->openFile(fixture(f)), qPrintable(w->lastError()));
  QCOMPARE(w->spectrumCount(), SpectrumWindow::kMaxSpectra);
  std::set<QRgb> colours;
  for (const MeasuredCurve &c : w->plot()->measured())
    colours.insert(c.colour.rgb());
  QCOMPARE(colours.size(), SpectrumWindow::kMaxSpectra);
  // The XRF spectrum's calibration differs: its own channels are drawn.
  QCOMPARE(w->plot()->measured()[6].offsetKeV, -0.9553045);

  QVERIFY(!w->openFile(fixture(u"xrf-Fe-Rh-50kV.msa"_s)));
  QCOMPARE(w->lastError(),
           u"xrf-Fe-Rh-50kV.msa: not opened; 8 spectra are shown at most, remove one first"_s);
  QCOMPARE(w->spectrumCount(), SpectrumWindow::kMaxSpectra);

  // The legend wraps: every name whole, within the width, above the plot,
  // wide and narrow.
  for (const int width : {1000, 500}) {
    const QSize size(width, 400);
    const auto entries = w->plot()->legendLayout(size, w->plot()->font());
    QCOMPARE(entries.size(), SpectrumWindow::kMaxSpectra);
    const QFontMetricsF metrics(w->plot()->font());
    const int top = w->plot()->plotAreaFor(size).top();
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const auto &entry = entries[i];
      QCOMPARE(entry.name, w->plot()->measured()[i].name);
      QVERIFY2(entry.box.width() >= metrics.horizontalAdvance(entry.name) &&
                   entry.box.left() >= 0 && entry.box.right() <= width && entry.box.bottom() <= top,
               qPrintable(entry.name));
      for (std::size_t j = 0; j < i; ++j)
        QVERIFY(!entries[j].box.intersects(entry.box));
    }
  }

  // The colour of one removed goes to the next opened.
  const QColor freed = w->plot()->measured()[2].colour;
  w->removeSpectrum(2);
  QCOMPARE(w->spectrumCount(), std::size_t(7));
  QVERIFY(w->openFile(fixture(u"xrf-Fe-Rh-50kV.msa"_s)));
  QCOMPARE(w->plot()->measured().back().colour, freed);
}

namespace {

// A colour as a viewer without one kind of cone sees it: Machado, Oliveira
// and Fernandes, IEEE TVCG 15 (2009) 1291, severity 1, on linear sRGB; then
// CIE L*a*b* under D65.

std::array<double, 3> seenLab(QColor colour, const Matrix &m) {
  const auto linear = [](double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  const std::array<double, 3> rgb = {linear(colour.redF()), linear(colour.greenF()),
                                     linear(colour.blueF())};
  std::array<double, 3> seen{};
  for (int i = 0; i < 3; ++i)
    seen[i] = std::clamp(m[i][0] * rgb[0] + m[i][1] * rgb[1] + m[i][2] * rgb[2], 0.0, 1.0);
  const double x = (0.4124 * seen[0] + 0.3576 * seen[1] + 0.1805 * seen[2]) / 0.95047;
  const double y = 0.2126 * seen[0] + 0.7152 * seen[1] + 0.0722 * seen[2];
  const double z = (0.0193 * seen[0] + 0.1192 * seen[1] + 0.9505 * seen[2]) / 1.08883;
  const auto f = [](double t) {
    return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0;
  };
  return {116.0 * f(y) - 16.0, 500.0 * (f(x) - f(y)), 200.0 * (f(y) - f(z))};
}

} // namespace

void tst_SpectrumWindow::coloursStayApartWithoutRedOrGreenCones_data() {
  QTest::addColumn<Matrix>("vision");
  QTest::newRow("every cone") << Matrix{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  QTest::newRow("deuteranopia") << Matrix{{{0.367322, 0.860646, -0.227968},
                                           {0.280085, 0.672501, 0.047413},
                                           {-0.011820, 0.042940, 0.968881}}};
  QTest::newRow("protanopia") << Matrix{{{0.152286, 1.052583, -0.204868},
                                         {0.114503, 0.786281, 0.099216},
                                         {-0.003882, -0.048116, 1.051998}}};
}

// The eight spectra and the identification's two marks: every pair at least
// ΔE*ab 10 apart (about three just-noticeable differences) as such a viewer
// sees them.
void tst_SpectrumWindow::coloursStayApartWithoutRedOrGreenCones() {
  QFETCH(Matrix, vision);
  const std::vector<QColor> colours = SpectrumWindow::plotColours();
  QCOMPARE(colours.size(), SpectrumWindow::kMaxSpectra + 2);
  for (std::size_t i = 0; i < colours.size(); ++i)
    for (std::size_t j = i + 1; j < colours.size(); ++j) {
      const auto a = seenLab(colours[i], vision), b = seenLab(colours[j], vision);
      const double distance = std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
      QVERIFY2(distance >= 10.0, qPrintable(colours[i].name() + u" and "_s + colours[j].name() +
                                            u": ΔE "_s + QString::number(distance, 'f', 1)));
    }
}

// The plot leaves the window as a figure (SVG, PNG at twice its pixels),
// its curves as CSV with the files' conditions, or a picture on the
// clipboard; a right-click that does not pan asks for the menu.
void tst_SpectrumWindow::savesCopiesAndOffersAMenu() {
  SpectrumWindow *w = open();
  QVERIFY(QTest::qWaitForWindowExposed(w));
  QCOMPARE(w->saveTo(u"/nonexistent/x.svg"_s),
           std::optional<QString>(u"there is no spectrum to save"_s));
  QVERIFY2(w->openFile(fixture(u"sem-K412-20kV.msa"_s)), qPrintable(w->lastError()));
  QVERIFY2(w->openFile(fixture(u"sem-Fe-std-20kV.msa"_s)), qPrintable(w->lastError()));
  w->plot()->setView(6.0, 7.0);
  QTemporaryDir dir;
  const auto saved = [&](const QString &name) {
    const std::optional<QString> failure = w->saveTo(dir.filePath(name));
    if (failure)
      qWarning() << *failure;
    QFile f(dir.filePath(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  QVERIFY(saved(u"plot.svg"_s).contains("<svg"));
  QImage png;
  QVERIFY(png.loadFromData(saved(u"plot.png"_s), "PNG"));
  QCOMPARE(png.size(), w->plot()->size() * 2);
  const QList<QByteArray> rows = saved(u"plot.csv"_s).split('\n');
  QCOMPARE(rows.front(), QByteArray("spectrum,energy_keV,value\r"));
  // Both files' channels within 6–7 keV (10 eV a channel), and nothing else.
  qsizetype k412 = 0, fe = 0;
  for (const QByteArray &row : rows.mid(1)) {
    const QList<QByteArray> fields = row.split(',');
    if (fields.size() != 3)
      continue;
    const double e = fields[1].toDouble();
    QVERIFY2(e >= 6.0 && e <= 7.0, row.constData());
    k412 += fields[0] == "sem-K412-20kV.msa";
    fe += fields[0] == "sem-Fe-std-20kV.msa";
  }
  QVERIFY(k412 >= 99 && k412 <= 101);
  QCOMPARE(fe, k412);
  QVERIFY(rows.last().isEmpty() && rows[rows.size() - 2].contains("E0 20 kV"));

  QGuiApplication::clipboard()->clear();
  w->copyPlot();
  QCOMPARE(QGuiApplication::clipboard()->image().size(), w->plot()->size() * 2);

  // The menu as it comes up, read and closed again.
  QStringList offered;
  const auto readMenu = [&offered] {
    if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
      for (const QAction *action : menu->actions())
        offered << action->text();
      menu->close();
    }
  };
  QSignalSpy asked(w->plot(), &EmissionPlot::menuRequested);
  const QPoint at = w->plot()->plotArea().center();
  QTimer::singleShot(100, w, readMenu);
  QTest::mousePress(w->plot(), Qt::RightButton, {}, at);
  QTest::mouseRelease(w->plot(), Qt::RightButton, {}, at);
  QCOMPARE(asked.size(), 1);
  QCOMPARE(offered,
           (QStringList{u"&Save the plot or its curves…"_s, u"&Copy the plot"_s, u"Show &all"_s}));
  QTest::mousePress(w->plot(), Qt::RightButton, {}, at);
  QMouseEvent move(QEvent::MouseMove, QPointF(at + QPoint(60, 0)),
                   w->plot()->mapToGlobal(QPointF(at + QPoint(60, 0))), Qt::NoButton,
                   Qt::RightButton, Qt::NoModifier);
  QApplication::sendEvent(w->plot(), &move);
  QTest::mouseRelease(w->plot(), Qt::RightButton, {}, at + QPoint(60, 0));
  QCOMPARE(asked.size(), 1); // a pan, not a menu
  bool ctrlS = false;
  for (const QShortcut *shortcut : w->findChildren<QShortcut *>())
    ctrlS = ctrlS || shortcut->key() == QKeySequence(QKeySequence::Save);
  QVERIFY(ctrlS);
}

void tst_SpectrumWindow::homeGoesBackToTheOpenedViewAndTheReadoutFollows() {
  SpectrumWindow *w = open();
  QVERIFY(w->openFile(fixture(u"sem-K412-20kV.msa"_s)));
  EmissionPlot *plot = w->plot();
  // Opened on 0 to E0 = 20 kV, short of the file's last channel.
  const double from = plot->viewFromKeV(), to = plot->viewToKeV();
  QVERIFY(std::fabs(to - 20.0) < 0.05);
  // The pointer still over the plot, a zoom: the readout tells the energy
  // now under it.
  const QPoint at(int(plot->xOf(6.4)), plot->plotArea().center().y());
  QMouseEvent move(QEvent::MouseMove, at, plot->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QApplication::sendEvent(plot, &move);
  QVERIFY2(plot->hoverText().contains(QString::number(plot->energyAt(at.x()), 'f', 4)),
           qPrintable(plot->hoverText()));
  const auto *readout = w->findChild<QLabel *>(u"Readout"_s);
  plot->zoom(0.5, 3.0);
  const QString now = QString::number(plot->energyAt(at.x()), 'f', 4);
  QVERIFY2(plot->hoverText().contains(now), qPrintable(plot->hoverText() + u" / "_s + now));
  QVERIFY2(readout->text().contains(now), qPrintable(readout->text()));
  // Home and a double-click go back to the opened view, not the whole file.
  for (const bool key : {true, false}) {
    plot->setView(2.0, 4.0);
    plot->setFocus();
    if (key)
      QTest::keyClick(plot, Qt::Key_Home);
    else
      QTest::mouseDClick(plot, Qt::LeftButton, {}, at);
    QCOMPARE(plot->viewFromKeV(), from);
    QCOMPARE(plot->viewToKeV(), to);
  }
  plot->showAll();
  QVERIFY(plot->viewToKeV() > 40.0); // the menu's Show all: the whole file
}

void tst_SpectrumWindow::namesStandClearOfCurvesOnLeaders_data() {
  QTest::addColumn<QStringList>("files"); // the last is the current one
  QTest::addColumn<bool>("logarithmic");
  QTest::addColumn<QString>("named"); // a strong peak's name, which must find a place
  QTest::newRow("K412") << QStringList{u"sem-K412-20kV.msa"_s} << false << u"Si Kα1"_s;
  QTest::newRow("K412, log scale") << QStringList{u"sem-K412-20kV.msa"_s} << true << u"Ca Kα1"_s;
  // Its names above the other files' curves too, not across them.
  QTest::newRow("K412 over three standards")
      << QStringList{u"sem-SiO2-std-20kV.msa"_s, u"sem-MgO-std-20kV.msa"_s,
                     u"sem-Al2O3-std-20kV.msa"_s, u"sem-K412-20kV.msa"_s}
      << false << u"Si Kα1"_s;
}

void tst_SpectrumWindow::namesStandClearOfCurvesOnLeaders() {
  QFETCH(QStringList, files);
  QFETCH(bool, logarithmic);
  QFETCH(QString, named);
  SpectrumWindow *w = open();
  for (const QString &file : files)
    QVERIFY2(w->openFile(fixture(file)), qPrintable(w->lastError()));
  w->setCurrentIndex(int(files.size()) - 1);
  QVERIFY(w->identifier()->waitForIdentification());
  QApplication::processEvents();
  w->findChild<QCheckBox *>(u"Logarithmic"_s)->setChecked(logarithmic);
  EmissionPlot *plot = w->plot();
  // At the plot's own size, where xOf holds.
  const QSize size = plot->size();
  // The curves and marks alone, as painted without the names.
  QImage bare(size, QImage::Format_RGB32);
  {
    QPainter painter(&bare);
    painter.setFont(plot->font());
    plot->paint(painter, size, EmissionPlot::PaintOptions{.labels = false, .hover = false});
  }
  std::vector<QColor> inks;
  for (const MeasuredCurve &curve : plot->measured())
    inks.push_back(curve.colour);
  for (const PlotMarker &m : plot->markers())
    inks.push_back(readableOn(m.colour, Qt::white));
  const auto inked = [&](QRgb pixel) {
    // Within reach of a curve's or a mark's colour, antialiasing and all;
    // white, the grid's pale grey and the axes' black are not ink here
    // unless a curve is black too.
    const QColor c = QColor::fromRgb(pixel);
    if (c.lightness() > 200)
      return false;
    return std::ranges::any_of(inks, [&](const QColor &ink) {
      return std::abs(ink.red() - c.red()) + std::abs(ink.green() - c.green()) +
                 std::abs(ink.blue() - c.blue()) <
             60;
    });
  };
  const std::vector<PlotLabel> labels = plot->labelLayout(size);
  QVERIFY(!labels.empty());
  QStringList shown;
  for (std::size_t i = 0; i < labels.size(); ++i) {
    const PlotLabel &label = labels[i];
    shown += label.lines;
    const QString what = label.lines.join(u" / "_s);
    // No box over a curve, a mark or another box.
    const QRect box = label.box.toAlignedRect().adjusted(1, 1, -1, -1);
    for (int y = std::max(box.top(), 0); y <= std::min(box.bottom(), size.height() - 1); ++y)
      for (int x = std::max(box.left(), 0); x <= std::min(box.right(), size.width() - 1); ++x)
        QVERIFY2(!inked(bare.pixel(x, y)),
                 qPrintable(u"%1 covers ink at %2,%3"_s.arg(what).arg(x).arg(y)));
    for (std::size_t j = 0; j < i; ++j)
      QVERIFY2(!labels[j].box.intersects(label.box), qPrintable(what));
    // A leader from the top of its mark to the box.
    QVERIFY2(label.leader.size() >= 2, qPrintable(what));
    const double from = label.leader.front().x();
    QVERIFY2(std::ranges::any_of(plot->markers(),
                                 [&](const PlotMarker &m) {
                                   return label.lines.contains(m.label) &&
                                          std::fabs(plot->xOf(m.energyKeV) - from) < 3.5;
                                 }),
             qPrintable(what));
    const QPointF end = label.leader.back();
    QVERIFY2(end.y() >= label.box.top() - 0.5 && end.y() <= label.box.bottom() + 0.5 &&
                 end.x() >= label.box.left() - 0.5 && end.x() <= label.box.right() + 0.5,
             qPrintable(what));
    QVERIFY(QRectF(QPointF(), size).contains(label.box));
  }
  QVERIFY2(shown.contains(named), qPrintable(shown.join(u", "_s)));
}

void tst_SpectrumWindow::markersStandInProportionToTheirLines_data() {
  QTest::addColumn<std::vector<int>>("elements");
  QTest::addColumn<QString>("reference");     // the family's reference line
  QTest::addColumn<double>("highestNearKeV"); // the peak it is scaled to
  QTest::addColumn<QString>("other");         // another line of the family
  QTest::addColumn<double>("otherShare");     // its height over the reference's, by hand
  QTest::addColumn<QString>("absent");        // a line that must not be marked

  // xraylib's K rates: Fe Kβ1 / Kα1 ≈ 0.17 (Kβ1,3 both counted as Kβ1 here:
  // the catalogue's relative), Kα2 / Kα1 ≈ 0.51. On K412 at 20 kV.
  QTest::newRow("Fe K, Kβ1 below Kα1")
      << std::vector<int>{26} << u"Fe Kα1"_s << 6.40 << u"Fe Kα2"_s << 0.51 << u""_s;
  QTest::newRow("Si K, its Kα2 half of Kα1")
      << std::vector<int>{14} << u"Si Kα1"_s << 1.74 << u"Si Kα2"_s << 0.50 << u""_s;
  // Ba's K edge (37.44 keV) is above E0 = 20 keV: no K line, though the
  // channels reach 41 keV; its L lines are marked.
  QTest::newRow("Ba: L marked, K not excited")
      << std::vector<int>{56} << u"Ba Lα1"_s << 4.47 << u""_s << 0.0 << u"Ba Kα1"_s;
}

void tst_SpectrumWindow::markersStandInProportionToTheirLines() {
  QFETCH(std::vector<int>, elements);
  QFETCH(QString, reference);
  QFETCH(double, highestNearKeV);
  QFETCH(QString, other);
  QFETCH(double, otherShare);
  QFETCH(QString, absent);
  SpectrumWindow *w = open();
  // The KLM markers alone: the identification's marks are its own test's.
  w->findChild<QCheckBox *>(u"IdentifiedPeaks"_s)->setChecked(false);
  QVERIFY(w->openFile(fixture(u"sem-K412-20kV.msa"_s)));
  m_set->setElements(elements);
  const std::vector<PlotMarker> &markers = w->plot()->markers();
  const PlotMarker *ref = findMarker(markers, reference);
  QVERIFY2(ref, qPrintable(reference));
  QCOMPARE(ref->kind, PlotMarker::Kind::Line);
  QVERIFY(ref->labelled);
  // The reference reaches the highest count within a FWHM of it (about
  // 0.09 to 0.14 keV here at 130 eV at Mn Kα).
  const MeasuredSpectrum &s = w->spectrum(0);
  const auto highestWithin = [&](double halfWidthKeV) {
    double highest = 0.0;
    for (std::size_t i = 0; i < s.channelCount(); ++i)
      if (std::fabs(s.energyKeV(i) - ref->energyKeV) <= halfWidthKeV)
        highest = std::max(highest, s.counts[i]);
    return highest;
  };
  QVERIFY2(ref->height >= highestWithin(0.08) && ref->height <= highestWithin(0.15),
           qPrintable(QString::number(ref->height)));
  QVERIFY(std::fabs(ref->energyKeV - highestNearKeV) < 0.02);
  if (!other.isEmpty()) {
    const PlotMarker *o = findMarker(markers, other);
    QVERIFY2(o, qPrintable(other));
    QVERIFY2(std::fabs(o->height / ref->height - otherShare) < 0.03,
             qPrintable(QString::number(o->height / ref->height)));
    QVERIFY(!o->labelled); // named in the readout only
  }
  if (!absent.isEmpty())
    QVERIFY2(!findMarker(markers, absent), qPrintable(absent));
  for (const PlotMarker &m : markers)
    QVERIFY(m.kind == PlotMarker::Kind::Line); // escapes, sums, edges only when asked
}

void tst_SpectrumWindow::escapesSumsAndEdgesOnlyWhenAsked() {
  SpectrumWindow *w = open();
  // The KLM markers alone: the identification's marks are its own test's.
  w->findChild<QCheckBox *>(u"IdentifiedPeaks"_s)->setChecked(false);
  QVERIFY(w->openFile(fixture(u"sem-K412-20kV.msa"_s)));
  m_set->setElements({14, 20, 26});
  const auto count = [&](PlotMarker::Kind kind) {
    return std::ranges::count(w->plot()->markers(), kind, &PlotMarker::kind);
  };
  QCOMPARE(count(PlotMarker::Kind::Escape) + count(PlotMarker::Kind::Sum) +
               count(PlotMarker::Kind::Edge),
           0);
  w->findChild<QCheckBox *>(u"EscapesAndSums"_s)->setChecked(true);
  const auto &markers = w->plot()->markers();
  // The glass's 5.42 keV sum peak and Fe Kα's Si escape at 6.40 − 1.74.
  const PlotMarker *sum = findMarker(markers, u"Si Kα1 + Ca Kα1"_s);
  if (!sum)
    sum = findMarker(markers, u"Ca Kα1 + Si Kα1"_s);
  QVERIFY(sum);
  QCOMPARE(sum->kind, PlotMarker::Kind::Sum);
  QVERIFY(std::fabs(sum->energyKeV - 5.43) < 0.01);
  const PlotMarker *escape = findMarker(markers, u"Fe Kα1 − Si Kα"_s);
  QVERIFY(escape);
  QCOMPARE(escape->kind, PlotMarker::Kind::Escape);
  QVERIFY(std::fabs(escape->energyKeV - 4.664) < 0.01);
  const PlotMarker *parent = findMarker(markers, u"Fe Kα1"_s);
  // Reed and Ware's fraction for Fe Kα in Si is about 1 %: far below its parent.
  QVERIFY(escape->height > 0.001 * parent->height && escape->height < 0.05 * parent->height);
  QCOMPARE(count(PlotMarker::Kind::Edge), 0);
  w->findChild<QCheckBox *>(u"Edges"_s)->setChecked(true);
  const PlotMarker *edge = findMarker(w->plot()->markers(), u"Fe K edge"_s);
  QVERIFY(edge);
  QVERIFY(std::fabs(edge->energyKeV - 7.112) < 0.005);
}

void tst_SpectrumWindow::markersFollowThePeriodicTable() {
  SpectrumWindow *w = open();
  // The KLM markers alone: the identification's marks are its own test's.
  w->findChild<QCheckBox *>(u"IdentifiedPeaks"_s)->setChecked(false);
  QVERIFY(w->openFile(fixture(u"sem-K412-20kV.msa"_s)));
  QVERIFY(w->plot()->markers().empty());
  m_set->toggle(26);
  QVERIFY(findMarker(w->plot()->markers(), u"Fe Kα1"_s));
  QCOMPARE(findMarker(w->plot()->markers(), u"Fe Kα1"_s)->colour, setColour(0));
  m_set->toggle(26);
  QVERIFY(w->plot()->markers().empty());
}

void tst_SpectrumWindow::readoutNamesCountsAndMarkersUnderThePointer() {
  SpectrumWindow *w = open();
  QVERIFY(w->openFile(fixture(u"sem-K412-20kV.msa"_s)));
  m_set->setElements({14});
  EmissionPlot *plot = w->plot();
  plot->resize(800, 400);
  const QPoint at(int(std::round(plot->xOf(1.7398))), plot->plotArea().center().y());
  QMouseEvent move(QEvent::MouseMove, at, plot->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QApplication::sendEvent(plot, &move);
  const QString text = labelText(w, u"Readout"_s);
  QVERIFY2(text.contains(u"sem-K412-20kV.msa: "_s) && text.contains(u" counts"_s),
           qPrintable(text));
  QVERIFY2(text.contains(u"Si Kα1"_s), qPrintable(text));
}

void tst_SpectrumWindow::wheelZoomsAndLogScaleKeepsTheCounts() {
  SpectrumWindow *w = open();
  QVERIFY(w->openFile(fixture(u"sem-K412-20kV.msa"_s)));
  EmissionPlot *plot = w->plot();
  plot->resize(800, 400);
  const double before = plot->viewToKeV() - plot->viewFromKeV();
  const QPointF at(plot->xOf(6.4), plot->plotArea().center().y());
  QWheelEvent wheel(at, plot->mapToGlobal(at), QPoint(), QPoint(0, 240), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(plot, &wheel);
  const double after = plot->viewToKeV() - plot->viewFromKeV();
  QVERIFY(after < 0.7 * before);
  QVERIFY(plot->viewFromKeV() < 6.4 && plot->viewToKeV() > 6.4); // around the pointer
  w->findChild<QCheckBox *>(u"Logarithmic"_s)->setChecked(true);
  QVERIFY(plot->isLogarithmic());
  QCOMPARE(plot->measured()[0].counts[100], 4308.0);
}

void tst_SpectrumWindow::perLiveSecondDividesByEachFilesLiveTime() {
  SpectrumWindow *w = open();
  QVERIFY(w->openFile(fixture(u"sem-K412-20kV.msa"_s)));       // 235.48403 s live
  QVERIFY(w->openFile(fixture(u"sem-SiO2-std-20kV.msa"_s)));   // 1173.1648 s
  QVERIFY(w->openFile(fixture(u"sim-Fe-cr-line-ends.msa"_s))); // no live time
  w->setCurrentIndex(0);
  m_set->setElements({14});
  const double siCounts = findMarker(w->plot()->markers(), u"Si Kα1"_s)->height;
  w->findChild<QCheckBox *>(u"PerLiveSecond"_s)->setChecked(true);
  const auto &curves = w->plot()->measured();
  QCOMPARE(curves[0].counts[100], 4308.0 / 235.48403);
  QCOMPARE(curves[1].counts[100], 20224.0 / 1173.1648);
  QCOMPARE(curves[1].unit, u"counts/s"_s);
  QCOMPARE(curves[2].counts[100], 28.34536723331234);
  QCOMPARE(curves[2].name, u"sim-Fe-cr-line-ends.msa (counts: no live time)"_s);
  QCOMPARE(findMarker(w->plot()->markers(), u"Si Kα1"_s)->height, siCounts / 235.48403);
  if (const QByteArray dir = qgetenv("BRINDAVEL_SNAPSHOT_DIR"); !dir.isEmpty())
    w->grab().save(QString::fromLocal8Bit(dir) + u"/spectrumwindow-per-second.png"_s);
  w->findChild<QCheckBox *>(u"PerLiveSecond"_s)->setChecked(false);
  QCOMPARE(w->plot()->measured()[0].counts[100], 4308.0);
}

void tst_SpectrumWindow::filesDroppedOnAnotherWindowOpenHere() {
  // As the program wires it: any window takes the drop.
  m_navigator->registerWindow(WindowId::Chart, [] { return new QWidget; });
  m_navigator->setFileDropHandler(
      [this](const QStringList &paths) { openSpectrumFiles(*m_navigator, paths); });
  QWidget *other = m_navigator->show(WindowId::Chart);
  QVERIFY(other && other->acceptDrops());
  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(fixture(u"sem-K412-20kV.msa"_s)),
                QUrl::fromLocalFile(fixture(u"sem-albite-20kV.spx"_s))});
  const QPoint at(5, 5);
  QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(other, &enter);
  QVERIFY(enter.isAccepted());
  QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(other, &drop);
  auto *w = qobject_cast<SpectrumWindow *>(m_navigator->window(WindowId::Spectrum));
  QVERIFY(w);
  QCOMPARE(w->spectrumCount(), std::size_t(2));
  QCOMPARE(w->spectrum(1).format, SpectrumFormat::BrukerSpx);
  // Text, not files, is no drop for the window.
  QMimeData text;
  text.setText(u"hello"_s);
  QDragEnterEvent textEnter(at, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
  textEnter.ignore();
  QApplication::sendEvent(other, &textEnter);
  QVERIFY(!textEnter.isAccepted());
}

void tst_SpectrumWindow::identificationPanelFollowsTheCurrentSpectrum() {
  SpectrumWindow *w = open();
  QGroupBox *panel = w->identificationPanel();
  QVERIFY(panel);
  QCOMPARE(panel->objectName(), u"IdentificationPanel"_s);
  QSignalSpy changed(w, &SpectrumWindow::currentSpectrumChanged);
  QVERIFY(w->openFile(fixture(u"sem-K412-20kV.msa"_s)));
  QVERIFY(w->openFile(fixture(u"sem-Fe-std-20kV.msa"_s)));
  QVERIFY(changed.count() >= 2);
  QCOMPARE(w->currentSpectrum()->title, u"Fe std"_s.toStdString());
  w->setCurrentIndex(0);
  QCOMPARE(w->currentSpectrum()->title, std::string("III-E K412[0][all]"));
  // The identification's own marks join the KLM markers.
  w->setIdentificationMarkers({{PlotMarker::Kind::Line, 5.42, 900.0, Qt::red, u"peak"_s, true}});
  QVERIFY(findMarker(w->plot()->markers(), u"peak"_s));
  w->removeSpectrum(0);
  w->removeSpectrum(0);
  QCOMPARE(w->currentSpectrum(), nullptr);
}

void tst_SpectrumWindow::k412IsIdentifiedAsItOpens() {
  SpectrumWindow *w = open();
  QElapsedTimer clock;
  clock.start();
  QVERIFY(w->openFile(fixture(u"sem-K412-20kV.msa"_s)));
  QApplication::processEvents();
  QVERIFY(w->identifier()->waitForIdentification());
  qInfo("K412 opened, drawn and identified in %lld ms", clock.elapsed());
  QTableWidget *elements = w->identifier()->elementTable();
  QStringList symbols;
  for (int r = 0; r < elements->rowCount(); ++r)
    symbols << elements->item(r, 0)->text();
  QCOMPARE(symbols, (QStringList{u"Si"_s, u"O"_s, u"Ca"_s, u"Mg"_s, u"Al"_s, u"Fe"_s, u"C"_s}));
  // Every peak is marked on the plot with its assignment, the unexplained
  // one (5.89 keV) as such.
  const PlotMarker *sum = findMarker(w->plot()->markers(), u"Ca Kα1 + Si Kα1"_s);
  QVERIFY(sum);
  QCOMPARE(sum->kind, PlotMarker::Kind::Sum);
  const PlotMarker *unexplained = findMarker(w->plot()->markers(), u"unexplained"_s);
  QVERIFY(unexplained);
  QVERIFY(std::fabs(unexplained->energyKeV - 5.8896) < 0.001);
}

void tst_SpectrumWindow::identificationSendsThePeakTheSetAndTheCalibration() {
  m_navigator->registerWindow(WindowId::LineFinder,
                              [this] { return new LineFinderWindow(*m_navigator); });
  SpectrumWindow *w = open();
  QVERIFY(w->openFile(fixture(u"sem-K412-20kV.msa"_s)));
  IdentificationPanel *panel = w->identifier();
  QVERIFY(panel->waitForIdentification());

  emit panel->peakActivated(3.6949);
  QWidget *finder = m_navigator->window(WindowId::LineFinder);
  QVERIFY(finder);
  QCOMPARE(finder->findChild<QLineEdit *>(u"Energy"_s)->text(), u"3.6949"_s);

  panel->sendButton()->click();
  QCOMPARE(m_set->elements(), (std::vector<int>{14, 8, 20, 12, 13, 26, 6}));

  const CalibrationCheck expected = panel->identification()->result.calibration;
  QVERIFY(expected.done);
  panel->applyCalibrationButton()->click();
  QVERIFY(panel->waitForIdentification());
  QCOMPARE(w->currentSpectrum()->offsetKeV, expected.implied.offsetKeV);
  QCOMPARE(w->currentSpectrum()->gainKeV, expected.implied.gainKeV);
  QCOMPARE(w->plot()->measured()[0].gainKeV, expected.implied.gainKeV);
  // Identified again on the new scale: its lines now sit on it.
  QVERIFY(panel->identification()->result.calibration.rmsFileEv <= expected.rmsImpliedEv + 0.05);
}

// The dashed model curve, or nullptr.
const MeasuredCurve *modelCurve(const SpectrumWindow *w) {
  for (const MeasuredCurve &c : w->plot()->measured())
    if (c.style == Qt::DashLine)
      return &c;
  return nullptr;
}

// Pixels of the plot's picture within a few levels of a colour.
int pixelsOf(const EmissionPlot *plot, QColor colour) {
  QImage image(900, 450, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  QPainter painter(&image);
  plot->paint(painter, image.size());
  painter.end();
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      n += std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
               std::abs(c.blue() - colour.blue()) <
           40;
    }
  return n;
}

void tst_SpectrumWindow::modelOverlayFollowsTheCurrentSpectrum() {
  SpectrumWindow *w = open();
  QVERIFY(w->openFile(fixture(u"sem-K412-20kV.msa"_s)));
  auto *model = w->findChild<QCheckBox *>(u"Model"_s);
  auto *caption = w->findChild<QLabel *>(u"ModelCaption"_s);
  QVERIFY(model && caption);
  QVERIFY(!modelCurve(w));
  QCOMPARE(pixelsOf(w->plot(), SpectrumWindow::modelColour()), 0);

  model->setChecked(true);
  QVERIFY(w->modelOverlay());
  const MeasuredCurve *curve = modelCurve(w);
  QVERIFY(curve);
  QCOMPARE(curve->colour, SpectrumWindow::modelColour());
  QCOMPARE(curve->counts.size(), w->currentSpectrum()->channelCount());
  QCOMPARE(curve->gainKeV, w->currentSpectrum()->gainKeV);
  QVERIFY(pixelsOf(w->plot(), SpectrumWindow::modelColour()) > 200);
  // The caption names the model's conditions, the file's composition and the
  // factor, and each line family's model / measured ratio.
  QVERIFY(!caption->isHidden());
  for (const QString &part : {u"E0 20 kV"_s, u"take-off 35°"_s, u"polymer"_s, u"K412"_s,
                              u"scaled ×"_s, u"Si Kα1"_s, u"Fe Kα1"_s})
    QVERIFY2(caption->text().contains(part), qPrintable(caption->text() + u" lacks "_s + part));
  // The factor as the plot writes its numbers, m × 10ⁿ, not "3.27e+08".
  QVERIFY2(
      caption->text().contains(QRegularExpression(u"scaled ×\\d\\.\\d\\d × 10[⁰¹²³⁴⁵⁶⁷⁸⁹]+"_s)),
      qPrintable(caption->text()));
  const double k412Scale = w->modelOverlay()->scale;
  const double k412Peak = *std::ranges::max_element(curve->counts);

  // Another spectrum opened and so picked: its own composition and scale.
  QVERIFY(w->openFile(fixture(u"sem-SiO2-std-20kV.msa"_s)));
  QVERIFY(w->identifier()->waitForIdentification());
  QCOMPARE(w->currentIndex(), 1);
  curve = modelCurve(w);
  QVERIFY(curve);
  QCOMPARE(curve->counts.size(), w->currentSpectrum()->channelCount());
  QVERIFY(caption->text().contains(u"SiO2"_s));
  QVERIFY(!caption->text().contains(u"Fe Kα1"_s));
  QVERIFY(w->modelOverlay()->scale != k412Scale);
  QVERIFY(*std::ranges::max_element(curve->counts) != k412Peak);
  // The model stands on the measurement: its Si Kα area within a quarter.
  bool siliconCompared = false;
  for (const FamilyComparison &f : w->modelOverlay()->families)
    if (f.symbol == "Si") {
      siliconCompared = true;
      QVERIFY2(f.ratio() > 0.75 && f.ratio() < 1.25, qPrintable(QString::number(f.ratio())));
    }
  QVERIFY(siliconCompared);

  // Per live second, the model is divided like its spectrum.
  const double before = *std::ranges::max_element(modelCurve(w)->counts);
  w->findChild<QCheckBox *>(u"PerLiveSecond"_s)->setChecked(true);
  QCOMPARE(*std::ranges::max_element(modelCurve(w)->counts),
           before / *w->currentSpectrum()->liveTimeS);

  model->setChecked(false);
  QVERIFY(!modelCurve(w));
  QVERIFY(!w->modelOverlay());
  QVERIFY(caption->isHidden());
  w->removeSpectrum(0);
  w->removeSpectrum(0);
  model->setChecked(true);
  QVERIFY(!modelCurve(w));
}

void tst_SpectrumWindow::modelOfTheIdentifiedSet() {
  SpectrumWindow *w = open();
  QVERIFY(w->openFile(fixture(u"sem-K412-20kV.msa"_s)));
  IdentificationPanel *panel = w->identifier();
  QVERIFY(panel->waitForIdentification());
  QVERIFY(panel->modelButton()->isEnabled());
  panel->modelButton()->click();
  QVERIFY(w->findChild<QCheckBox *>(u"Model"_s)->isChecked());
  QVERIFY(w->modelOverlay());
  // The identified elements, carbon (the coat) among them, in equal
  // weights, instead of the file's composition.
  const ModelComposition &c = w->modelOverlay()->composition;
  QCOMPARE(c.z, (std::vector<int>{14, 8, 20, 12, 13, 26, 6}));
  QVERIFY(std::ranges::all_of(c.weights, [](double x) { return x == 1.0; }));
  QVERIFY(w->modelCaption().contains(u"identified"_s));
  QVERIFY(modelCurve(w));

  // Weights typed for the set (the simulated spectrum's) weigh the elements
  // in it; the others keep the default.
  m_set->setElements({8, 14});
  m_set->setWeights({4.0, 2.0});
  QCOMPARE(w->modelOverlay()->composition.weights,
           (std::vector<double>{2.0, 4.0, 1.0, 1.0, 1.0, 1.0, 1.0}));
  QVERIFY(w->modelCaption().contains(u"the set's weights"_s));

  // Another spectrum picked goes back to its file's composition.
  QVERIFY(w->openFile(fixture(u"sem-MgO-std-20kV.msa"_s)));
  QVERIFY(w->identifier()->waitForIdentification());
  QCOMPARE(w->modelOverlay()->composition.z, (std::vector<int>{8, 12}));
}

void tst_SpectrumWindow::framesWithEightSpectraStayFast() {
  // A hover or zoom frame repaints the plot: with eight spectra and the
  // markers of seven elements it must stay well inside a 60 Hz frame. The
  // bound here is loose (debug and sanitizer builds run these too); the
  // figure is printed. Wide antialiased pens once made it 35 ms.
  SpectrumWindow *w = open();
  for (int i = 0; i < 8; ++i)
    QVERIFY(w->openFile(fixture(i % 2 ? u"sem-SiO2-std-20kV.msa"_s : u"sem-K412-20kV.msa"_s)));
  m_set->setElements({6, 8, 12, 13, 14, 20, 26});
  w->findChild<QCheckBox *>(u"EscapesAndSums"_s)->setChecked(true);
  EmissionPlot *plot = w->plot();
  QImage image(1000, 500, QImage::Format_ARGB32_Premultiplied);
  constexpr int kFrames = 20;
  QElapsedTimer timer;
  timer.start();
  for (int i = 0; i < kFrames; ++i) {
    plot->setView(0.1 + 0.01 * i, 10.0 - 0.01 * i);
    QPainter painter(&image);
    plot->paint(painter, image.size());
  }
  const double msPerFrame = double(timer.nsecsElapsed()) / 1e6 / kFrames;
  qInfo("eight spectra, 1000 x 500: %.2f ms a frame", msPerFrame);
  QVERIFY2(msPerFrame < 16.0, qPrintable(QString::number(msPerFrame)));
}

void tst_SpectrumWindow::whatTheFileSaysRowsAreAsHighAsTheirText_data() {
  QTest::addColumn<QString>("file");
  QTest::newRow("EMSA with layer keys") << u"sem-K412-20kV.msa"_s;
  QTest::newRow("Bruker with window layers") << u"sem-albite-20kV.spx"_s;
  QTest::newRow("XRF") << u"xrf-steel-Rh-50kV.msa"_s;
}

// One line a row, the tooltip holding a long value whole: no row stands
// two to four lines high around one line of text.
void tst_SpectrumWindow::whatTheFileSaysRowsAreAsHighAsTheirText() {
  QFETCH(QString, file);
  SpectrumWindow *w = open();
  QVERIFY(w);
  QVERIFY2(w->openFile(fixture(file)), qPrintable(w->lastError()));
  auto *table = w->findChild<QTableWidget *>(u"Metadata"_s);
  QVERIFY(table && table->rowCount() > 5);
  const int line = table->fontMetrics().height();
  for (int row = 0; row < table->rowCount(); ++row) {
    const QString value = table->item(row, 1)->text();
    const int lines = int(value.count(u'\n')) + 1;
    // A line and the cell's margins, up to half a line more.
    QVERIFY2(table->rowHeight(row) <= lines * line + line / 2 + 6,
             qPrintable(u"%1: %2 px for %3 line(s) of %4 px"_s.arg(table->item(row, 0)->text())
                            .arg(table->rowHeight(row))
                            .arg(lines)
                            .arg(line)));
    QVERIFY(table->rowHeight(row) >= line);
  }
}

void tst_SpectrumWindow::everyIdentifiedPeakIsNamedOrSaidUnnamed_data() {
  QTest::addColumn<QString>("file");
  QTest::addColumn<bool>("logarithmic");
  QTest::addColumn<QSize>("plot"); // empty: as the window opens
  QTest::newRow("K412 as it opens") << u"sem-K412-20kV.msa"_s << false << QSize();
  QTest::newRow("K412 on a log scale") << u"sem-K412-20kV.msa"_s << true << QSize();
  QTest::newRow("K412 on a small plot") << u"sem-K412-20kV.msa"_s << false << QSize(320, 240);
  QTest::newRow("steel from a tube") << u"xrf-steel-Rh-50kV.msa"_s << true << QSize();
}

// A name the plot finds no free place for is not lost silently: the plot
// says how many went unnamed and its tooltip names them.
void tst_SpectrumWindow::everyIdentifiedPeakIsNamedOrSaidUnnamed() {
  QFETCH(QString, file);
  QFETCH(bool, logarithmic);
  QFETCH(QSize, plot);
  SpectrumWindow *w = open();
  QVERIFY2(w->openFile(fixture(file)), qPrintable(w->lastError()));
  QVERIFY(w->identifier()->waitForIdentification());
  QApplication::processEvents();
  w->findChild<QCheckBox *>(u"Logarithmic"_s)->setChecked(logarithmic);
  EmissionPlot *p = w->plot();
  const QSize size = plot.isEmpty() ? p->size() : plot;
  int unplaced = 0;
  QStringList shown;
  for (const PlotLabel &label : p->labelLayout(size, &unplaced))
    shown += label.lines;
  const QStringList unnamed = p->unnamed();
  QCOMPARE(unplaced, int(unnamed.size()));
  // Every named mark in view: in a box, or counted and listed.
  for (const PlotMarker &m : p->markers()) {
    if (!m.labelled || m.label.isEmpty() || m.kind != PlotMarker::Kind::Line ||
        m.energyKeV > p->viewToKeV())
      continue;
    QVERIFY2(shown.contains(m.label) || unnamed.contains(m.label) ||
                 std::ranges::any_of(shown, [](const QString &l) { return l.startsWith(u'+'); }),
             qPrintable(m.label + u" neither named nor listed; named: "_s + shown.join(u", "_s)));
  }
  // What the legend says of them, seen in the picture's top margin: some
  // ink beside the legend where names went missing.
  if (!unnamed.isEmpty()) {
    QImage withNote(size, QImage::Format_RGB32), without(size, QImage::Format_RGB32);
    {
      QPainter painter(&withNote);
      painter.setFont(p->font());
      p->paint(painter, size, EmissionPlot::PaintOptions{.hover = false});
    }
    {
      QPainter painter(&without);
      painter.setFont(p->font());
      p->paint(painter, size, EmissionPlot::PaintOptions{.labels = false, .hover = false});
    }
    const int top = p->plotAreaFor(size).top();
    QVERIFY2(withNote.copy(0, 0, size.width(), top) != without.copy(0, 0, size.width(), top),
             "the legend does not say that names are missing");
  }
}

QTEST_MAIN(tst_SpectrumWindow)

void tst_SpectrumWindow::aCalibrationTheReaderWouldRefuseIsNotApplied_data() {
  QTest::addColumn<double>("offsetKeV");
  QTest::addColumn<double>("gainKeV");
  QTest::addColumn<QString>("message"); // after the file's name and ": "
  QTest::newRow("NaN offset") << std::nan("") << 0.01
                              << u"the energy calibration is not a finite number"_s;
  QTest::newRow("zero gain") << 0.0 << 0.0
                             << u"the energy per channel is 0 keV; it must be above zero"_s;
  QTest::newRow("gain of 1e-300 keV")
      << 0.0 << 1e-300 << u"the energy per channel is 1e-300 keV; it must be 0.0001 to 10 keV"_s;
  QTest::newRow("offset of 1e308 keV")
      << 1e308 << 0.01
      << u"its channels span 1e+308 to 1e+308 keV; a spectrum lies within ±10000 keV"_s;
}

void tst_SpectrumWindow::aCalibrationTheReaderWouldRefuseIsNotApplied() {
  QFETCH(double, offsetKeV);
  QFETCH(double, gainKeV);
  QFETCH(QString, message);
  SpectrumWindow *w = open();
  QVERIFY(w->openFile(fixture(u"sem-K412-20kV.msa"_s)));
  const double offsetBefore = w->currentSpectrum()->offsetKeV;
  const double gainBefore = w->currentSpectrum()->gainKeV;
  w->setCalibration(0, offsetKeV, gainKeV);
  QCOMPARE(w->currentSpectrum()->offsetKeV, offsetBefore);
  QCOMPARE(w->currentSpectrum()->gainKeV, gainBefore);
  QCOMPARE(w->plot()->measured()[0].gainKeV, gainBefore);
  QVERIFY2(w->lastError().endsWith(u"sem-K412-20kV.msa: "_s + message), qPrintable(w->lastError()));
}

#include "tst_spectrumwindow.moc"
