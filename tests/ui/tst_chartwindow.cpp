// Form2: its layout, the chart as the box shows it, and how it comes and
// goes from the data window's "グラフ表示".
#include "ui/app/startup.h"
#include "ui/navigation/windownavigator.h"
#include "ui/widgets/picturebox.h"
#include "uitestsupport.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QFontInfo>
#include <QImage>
#include <QListView>
#include <QPointer>
#include <QScreen>
#include <QTest>

#include <memory>

using namespace brindavel;
using namespace brindavel::test;
using namespace Qt::StringLiterals;

namespace {

constexpr int kTwips = kTwipsPerPixelAt96Dpi;
constexpr int kElements[] = {1, 26, 92};

// What a point of the drawing should look like once drawn; thin lines come
// out antialiased, so grey and colours are ranges rather than exact values.
enum class Ink { White, Black, Grey, Red, Blue };

bool looksLike(QColor c, Ink ink) {
  const int r = c.red(), g = c.green(), b = c.blue();
  switch (ink) {
  case Ink::White:
    return r == 255 && g == 255 && b == 255;
  case Ink::Black:
    return r < 64 && g < 64 && b < 64;
  case Ink::Grey:
    return qAbs(r - g) < 8 && qAbs(g - b) < 8 && r >= 96 && r <= 232;
  case Ink::Red:
    return r > 192 && g < 96 && b < 96;
  case Ink::Blue:
    return b > 192 && r < 96 && g < 96;
  }
  return false;
}

} // namespace

class tst_ChartWindow : public WindowTest {
  Q_OBJECT

private slots:
  void init();
  void cleanup();

  void geometry_data();
  void geometry();
  void captions_data();
  void captions();
  void focusOrder();
  void chartDrawing_data();
  void chartDrawing();
  void drawingOverrunsBox();
  void gridLinesAreCrispDevicePixels_data();
  void gridLinesAreCrispDevicePixels();
  void chartHasAccessibleName();

  void showsOneWindow();
  void comesBack_data();
  void comesBack();
  void sameChartWhateverElement_data();
  void sameChartWhateverElement();

private:
  // Form1 over the files of kElements, then Form2 from its "グラフ表示".
  QWidget *openFromDataWindow();
  void clickButton(WindowId id, const QString &name);
  void loadElement(int z);
  QImage chartPixels() const;
  QWidget *chart() const { return m_navigator->window(WindowId::Chart); }
};

void tst_ChartWindow::init() {
  QVERIFY(startProgram());
  QVERIFY(m_folder->makeDataFolder());
  for (int z : kElements)
    QVERIFY(m_folder->writeDataFile(u"%1.dat"_s.arg(z, 2, 10, QChar('0')), elementFile(z)));
  registerWindows(*m_navigator);
}

void tst_ChartWindow::cleanup() { stopProgram(); }

QWidget *tst_ChartWindow::openFromDataWindow() {
  if (!m_navigator->show(WindowId::Main))
    return nullptr;
  clickButton(WindowId::Main, u"Command1"_s);
  // Text grabbed before the window's first paint comes out with slightly
  // different antialiasing, which is no change of the chart.
  if (!chart() || !QTest::qWaitForWindowExposed(chart()))
    return nullptr;
  return chart();
}

void tst_ChartWindow::clickButton(WindowId id, const QString &name) {
  QWidget *window = m_navigator->window(id);
  QVERIFY(window);
  auto *button = window->findChild<QAbstractButton *>(name);
  QVERIFY(button);
  QTest::mouseClick(button, Qt::LeftButton);
}

void tst_ChartWindow::loadElement(int z) {
  auto *list = m_navigator->window(WindowId::Main)->findChild<QListView *>(u"File1"_s);
  QVERIFY(list);
  const QModelIndexList rows = list->model()->match(list->model()->index(0, 0), Qt::DisplayRole,
                                                    u"%1.dat"_s.arg(z, 2, 10, QChar('0')));
  QCOMPARE(rows.size(), 1);
  list->setCurrentIndex(rows.front());
  // The load fills Form1's cells; a missing file would have ended the program.
  QVERIFY(m_program->messages.isEmpty());
  QCOMPARE(labelText(m_navigator->window(WindowId::Main), u"Label4"_s), u"E%1"_s.arg(z));
}

QImage tst_ChartWindow::chartPixels() const {
  auto *box = chart()->findChild<QWidget *>(u"Picture1"_s);
  return box ? box->grab().toImage() : QImage();
}

void tst_ChartWindow::geometry_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QRect>("twips");
  // The window's own row is its client area, from the screen's top-left.
  QTest::newRow("client area") << u"Form2"_s << QRect(150, 495, 9120, 9120);
  QTest::newRow("chart box") << u"Picture1"_s << QRect(360, 240, 8295, 8295);
  QTest::newRow("Close button") << u"Command1"_s << QRect(7440, 8520, 1095, 495);
}

void tst_ChartWindow::geometry() {
  QFETCH(QString, name);
  QFETCH(QRect, twips);
  QWidget *w = m_navigator->show(WindowId::Chart);
  QVERIFY(w);
  if (name == w->objectName()) {
    QCOMPARE(w->geometry().translated(-w->screen()->geometry().topLeft()), pixels(twips));
    QCOMPARE(w->minimumSize(), w->maximumSize());
  } else {
    auto *control = w->findChild<QWidget *>(name);
    QVERIFY(control);
    QCOMPARE(control->geometry(), pixels(twips));
  }
}

void tst_ChartWindow::captions_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("caption");
  QTest::addColumn<int>("fontPixels");
  QTest::newRow("window") << u"Form2"_s << u"Radiation yields"_s << 19;
  QTest::newRow("Close button") << u"Command1"_s << u"Close"_s << 19;
}

void tst_ChartWindow::captions() {
  QFETCH(QString, name);
  QFETCH(QString, caption);
  QFETCH(int, fontPixels);
  QWidget *w = m_navigator->show(WindowId::Chart);
  QVERIFY(w);
  if (name == w->objectName()) {
    QCOMPARE(w->windowTitle(), caption);
    QCOMPARE(w->font().pixelSize(), fontPixels);
  } else {
    auto *button = w->findChild<QAbstractButton *>(name);
    QVERIFY(button);
    QCOMPARE(button->text(), caption);
    QCOMPARE(button->font().pixelSize(), fontPixels);
    // The family drawn with, not merely the first one asked for.
    QCOMPARE(QFontInfo(button->font()).family(), installedTimesFamily());
  }
}

void tst_ChartWindow::focusOrder() {
  QWidget *w = openFromDataWindow();
  QVERIFY(w);
  auto *box = w->findChild<QWidget *>(u"Picture1"_s);
  auto *close = w->findChild<QWidget *>(u"Command1"_s);
  QVERIFY(box && close);
  QCOMPARE(w->focusWidget(), box);
  QCOMPARE(box->nextInFocusChain(), close);

  // "Close" takes the focus when clicked; the next showing starts on the chart again.
  clickButton(WindowId::Chart, u"Command1"_s);
  QCOMPARE(w->focusWidget(), close);
  clickButton(WindowId::Main, u"Command1"_s);
  QCOMPARE(w->focusWidget(), box);
}

void tst_ChartWindow::chartDrawing_data() {
  // Points of the drawing in its own twips, picked off the grid lines
  // unless the line is what the row looks for.
  QTest::addColumn<QPoint>("twips");
  QTest::addColumn<Ink>("ink");
  QTest::newRow("inside the plot") << QPoint(1814, 3459) << Ink::White;
  QTest::newRow("left frame line") << QPoint(1464, 3459) << Ink::Black;
  QTest::newRow("top frame line") << QPoint(1814, 309) << Ink::Black;
  // Where the L-shell yield is zero its curve covers the bottom line.
  QTest::newRow("bottom frame line") << QPoint(4614, 7309) << Ink::Black;
  QTest::newRow("grid line at Z = 90") << QPoint(7764, 3459) << Ink::Grey;
  QTest::newRow("grid line at yield 0.5") << QPoint(1814, 3809) << Ink::Grey;
  QTest::newRow("K-shell at Z = 50, 0.855") << QPoint(4964, 1324) << Ink::Red;
  QTest::newRow("L-shell at Z = 80, 0.350") << QPoint(7064, 4859) << Ink::Blue;
  QTest::newRow("K-shell at Z = 92, 0.963") << QPoint(7904, 568) << Ink::Red;
}

void tst_ChartWindow::chartDrawing() {
  QFETCH(QPoint, twips);
  QFETCH(Ink, ink);
  QWidget *w = m_navigator->show(WindowId::Chart);
  QVERIFY(w);
  auto *box = w->findChild<QFrame *>(u"Picture1"_s);
  QVERIFY(box);
  const QImage image = box->grab().toImage();
  const QPoint at = box->contentsRect().topLeft() + QPoint(twips.x() / kTwips, twips.y() / kTwips);
  QVERIFY(box->contentsRect().contains(at));
  // A line of two pixels or less may fall on either side of the point.
  bool found = false;
  for (int dx = -1; dx <= 1 && !found; ++dx)
    for (int dy = -1; dy <= 1 && !found; ++dy)
      found = looksLike(image.pixelColor(at + QPoint(dx, dy)), ink);
  QVERIFY2(
      found,
      qPrintable(u"%1 at (%2, %3)"_s.arg(image.pixelColor(at).name()).arg(at.x()).arg(at.y())));
}

void tst_ChartWindow::drawingOverrunsBox() {
  QWidget *w = m_navigator->show(WindowId::Chart);
  QVERIFY(w);
  auto *box = w->findChild<PictureBox *>(u"Picture1"_s);
  QVERIFY(box);
  // 8821 x 8357 twips at its own size, from the box's top-left corner.
  QCOMPARE(box->pictureSize(), QSize(588, 557));
  const QRect inside = box->contentsRect();
  QCOMPARE(inside.topLeft(), QPoint(box->frameWidth(), box->frameWidth()));
  // The right-hand frame line (x = 8464 +- 16) lies beyond the box, the last
  // curve points (x = 7904) inside it.
  QVERIFY(inside.width() * kTwips < 8464 - 16);
  QVERIFY(inside.width() * kTwips > 7904 + 24);
}

void tst_ChartWindow::gridLinesAreCrispDevicePixels_data() {
  QTest::addColumn<double>("scale"); // device pixels per logical pixel
  QTest::newRow("1x") << 1.0;
  QTest::newRow("1.5x") << 1.5;
  QTest::newRow("2x") << 2.0;
}

void tst_ChartWindow::gridLinesAreCrispDevicePixels() {
  QFETCH(double, scale);
  QWidget *w = m_navigator->show(WindowId::Chart);
  QVERIFY(w);
  auto *box = w->findChild<PictureBox *>(u"Picture1"_s);
  QVERIFY(box);
  QImage image((QSizeF(box->size()) * scale).toSize(), QImage::Format_RGB32);
  image.setDevicePixelRatio(scale);
  image.fill(Qt::magenta);
  box->render(&image);
  const QPointF inside = box->contentsRect().topLeft();
  const auto device = [&](double twipsX, double twipsY) {
    return (inside + QPointF(twipsX, twipsY) / kTwips) * scale;
  };
  // Across each line where nothing else is drawn: at yield 0.55 for the Z
  // lines, at Z = 5 for the yield lines. One grey device pixel between white.
  const QColor grey(0x80, 0x80, 0x80), white(Qt::white);
  for (int step = 1; step <= 9; ++step) {
    const double at = 700.0 * step;
    for (bool vertical : {true, false}) {
      const QPointF centre = vertical ? device(1464 + at, 3459) : device(1814, 7309 - at);
      QString seen;
      int greys = 0;
      for (int d = -4; d <= 4; ++d) {
        const QPoint p = vertical ? QPoint(int(centre.x()) + d, int(centre.y()))
                                  : QPoint(int(centre.x()), int(centre.y()) + d);
        const QColor c = image.pixelColor(p);
        seen += c.name() + ' ';
        if (c == grey)
          ++greys;
        else
          QVERIFY2(c == white, qPrintable(seen));
      }
      QVERIFY2(greys == 1,
               qPrintable(
                   (vertical ? u"Z = %1: "_s : u"yield 0.%1: "_s).arg(vertical ? 10 * step : step) +
                   seen));
    }
  }
}

void tst_ChartWindow::chartHasAccessibleName() {
  QWidget *w = m_navigator->show(WindowId::Chart);
  QVERIFY(w);
  QCOMPARE(QAccessible::queryAccessibleInterface(w->findChild<QWidget *>(u"Picture1"_s))
               ->text(QAccessible::Name),
           u"Fluorescence yields of the K and L shells against atomic number"_s);
}

void tst_ChartWindow::showsOneWindow() {
  QWidget *first = openFromDataWindow();
  QVERIFY(first);
  clickButton(WindowId::Main, u"Command1"_s);
  QCOMPARE(chart(), first);
  QVERIFY(first->isVisible());
  int charts = 0;
  for (QWidget *w : QApplication::topLevelWidgets())
    charts += w->objectName() == u"Form2"_s;
  QCOMPARE(charts, 1);
}

void tst_ChartWindow::comesBack_data() {
  QTest::addColumn<bool>("closeThroughFrame");
  QTest::addColumn<bool>("sameWindow");
  QTest::addColumn<bool>("wherePlaced");
  QTest::newRow("Close keeps it where the user left it") << false << true << false;
  QTest::newRow("frame close builds it anew at its first place") << true << false << true;
}

void tst_ChartWindow::comesBack() {
  QFETCH(bool, closeThroughFrame);
  QFETCH(bool, sameWindow);
  QFETCH(bool, wherePlaced);
  QPointer<QWidget> first = openFromDataWindow();
  QVERIFY(first);
  const QPoint placed = first->pos();
  const QPoint moved = placed + QPoint(120, 45);
  first->move(moved);
  QCOMPARE(first->pos(), moved);

  if (closeThroughFrame) {
    first->close();
    flushDeletes();
  } else {
    clickButton(WindowId::Chart, u"Command1"_s);
    QVERIFY(first);
    QVERIFY(!first->isVisible());
  }
  clickButton(WindowId::Main, u"Command1"_s);
  QWidget *again = chart();
  QVERIFY(again);
  QVERIFY(again->isVisible());
  QCOMPARE(again == first.data(), sameWindow);
  QCOMPARE(again->pos(), wherePlaced ? placed : moved);
}

void tst_ChartWindow::sameChartWhateverElement_data() {
  QTest::addColumn<int>("z");
  QTest::newRow("hydrogen") << 1;
  QTest::newRow("iron") << 26;
  QTest::newRow("uranium") << 92;
}

void tst_ChartWindow::sameChartWhateverElement() {
  QFETCH(int, z);
  QVERIFY(openFromDataWindow());
  const QImage before = chartPixels();
  QVERIFY(!before.isNull());
  loadElement(z);
  QCOMPARE(chartPixels(), before);
}

QTEST_MAIN(tst_ChartWindow)
#include "tst_chartwindow.moc"
