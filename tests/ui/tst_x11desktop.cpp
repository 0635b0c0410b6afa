// The windows on a real X desktop (run-on-x-desktop: Xvfb, openbox and a
// tint2 panel): kept out of the taskbar yet raised and focused, and framed
// within the screen's available area, also on a small, scaled screen.
#include "ui/app/startup.h"
#include "ui/navigation/windownavigator.h"
#include "ui/windows/datawindow.h"
#include "uitestsupport.h"

#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <vector>

using namespace brindavel;
using namespace brindavel::test;

namespace {

xcb_connection_t *connection() {
  auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atom(const char *name) {
  xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
      connection(), xcb_intern_atom(connection(), 0, std::uint16_t(std::strlen(name)), name),
      nullptr);
  const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
  std::free(reply);
  return found;
}

// A property of 32-bit items (atoms or window ids), as the server has it now.
std::vector<std::uint32_t> xProperty(xcb_window_t window, const char *name, xcb_atom_t type) {
  std::vector<std::uint32_t> items;
  xcb_get_property_reply_t *reply = xcb_get_property_reply(
      connection(), xcb_get_property(connection(), 0, window, atom(name), type, 0, 4096), nullptr);
  if (reply && reply->format == 32) {
    const auto *begin = static_cast<const std::uint32_t *>(xcb_get_property_value(reply));
    items.assign(begin, begin + xcb_get_property_value_length(reply) / 4);
  }
  std::free(reply);
  return items;
}

xcb_window_t root() { return xcb_setup_roots_iterator(xcb_get_setup(connection())).data->root; }

bool holds(const std::vector<std::uint32_t> &items, std::uint32_t item) {
  return std::find(items.begin(), items.end(), item) != items.end();
}

// The program's window nearest the top of the stack (the panel stays above
// everything).
std::uint32_t topmostOfOurs() {
  std::vector<std::uint32_t> ours;
  for (const QWidget *w : QApplication::topLevelWidgets())
    if (w->testAttribute(Qt::WA_WState_Created))
      ours.push_back(std::uint32_t(w->winId()));
  const auto stacking = xProperty(root(), "_NET_CLIENT_LIST_STACKING", XCB_ATOM_WINDOW);
  for (auto it = stacking.rbegin(); it != stacking.rend(); ++it)
    if (holds(ours, *it))
      return *it;
  return 0;
}

} // namespace

class tst_X11Desktop : public WindowTest {
  Q_OBJECT

private slots:
  void initTestCase();
  void init();
  void cleanup();

  void outOfTaskbarYetRaisedAndFocused_data();
  void outOfTaskbarYetRaisedAndFocused();
  void framesStayOnAvailableArea_data();
  void framesStayOnAvailableArea();
  void pickedFileShownOnScreen_data();
  void pickedFileShownOnScreen();
  void everyWindowFitsItsArea_data();
  void everyWindowFitsItsArea();

private:
  // The window shown, mapped and given the focus by the window manager.
  QWidget *showAndWait(WindowId id);
  void verifyManagedOutOfTaskbar(QWidget *w);
};

void tst_X11Desktop::initTestCase() {
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    QSKIP("needs an X desktop: run through run-on-x-desktop");
  QVERIFY(connection());
  // The panel is there, so the available area is the screen less its strip.
  const QScreen *screen = QGuiApplication::primaryScreen();
  QTRY_VERIFY2(screen->availableGeometry().height() < screen->geometry().height(),
               "no panel took its strip off the work area");
}

void tst_X11Desktop::init() {
  QVERIFY(startProgram());
  QVERIFY(m_folder->makeDataFolder());
  QVERIFY(m_folder->writeDataFile("26-Fe.dat", elementFile(26)));
  registerWindows(*m_navigator);
}

void tst_X11Desktop::cleanup() { stopProgram(); }

QWidget *tst_X11Desktop::showAndWait(WindowId id) {
  QWidget *w = m_navigator->show(id);
  if (!w || !QTest::qWaitForWindowExposed(w) || !QTest::qWaitForWindowActive(w))
    return nullptr;
  return w;
}

void tst_X11Desktop::verifyManagedOutOfTaskbar(QWidget *w) {
  const auto id = xcb_window_t(w->winId());
  QTRY_VERIFY(
      holds(xProperty(id, "_NET_WM_STATE", XCB_ATOM_ATOM), atom("_NET_WM_STATE_SKIP_TASKBAR")));
  QVERIFY(holds(xProperty(id, "_NET_WM_WINDOW_TYPE", XCB_ATOM_ATOM),
                atom("_NET_WM_WINDOW_TYPE_UTILITY")));
  // Managed, on top and focused: reachable without the taskbar.
  QTRY_VERIFY(holds(xProperty(root(), "_NET_CLIENT_LIST", XCB_ATOM_WINDOW), id));
  QTRY_COMPARE(topmostOfOurs(), id);
  QTRY_COMPARE(xProperty(root(), "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW),
               std::vector<std::uint32_t>{id});
}

void tst_X11Desktop::outOfTaskbarYetRaisedAndFocused_data() {
  QTest::addColumn<WindowId>("id");
  QTest::newRow("title window") << WindowId::Title;
  QTest::newRow("data window") << WindowId::Main;
  QTest::newRow("chart") << WindowId::Chart;
  QTest::newRow("references") << WindowId::References;
  QTest::newRow("line finder") << WindowId::LineFinder;
  QTest::newRow("all lines") << WindowId::AllLines;
  QTest::newRow("periodic table") << WindowId::PeriodicTable;
  QTest::newRow("spectrum") << WindowId::Emission;
}

void tst_X11Desktop::outOfTaskbarYetRaisedAndFocused() {
  QFETCH(WindowId, id);
  QWidget *w = showAndWait(id);
  QVERIFY(w);
  verifyManagedOutOfTaskbar(w);

  // Another window in front, then this one shown again: raised and focused.
  const WindowId other = id == WindowId::Main ? WindowId::Chart : WindowId::Main;
  QVERIFY(showAndWait(other));
  QVERIFY(showAndWait(id) == w);
  verifyManagedOutOfTaskbar(w);

  // The window manager drops the state of a withdrawn window; the next
  // showing brings it back.
  m_navigator->hide(id);
  QTRY_VERIFY(
      !holds(xProperty(root(), "_NET_CLIENT_LIST", XCB_ATOM_WINDOW), xcb_window_t(w->winId())));
  QVERIFY(showAndWait(id) == w);
  verifyManagedOutOfTaskbar(w);
}

void tst_X11Desktop::framesStayOnAvailableArea_data() {
  QTest::addColumn<QList<WindowId>>("shown"); // in this order; the last is checked
  QTest::newRow("title window, the program's first") << QList<WindowId>{WindowId::Title};
  QTest::newRow("data window, the first") << QList<WindowId>{WindowId::Main};
  QTest::newRow("data window after the title") << QList<WindowId>{WindowId::Title, WindowId::Main};
  QTest::newRow("chart after the data window") << QList<WindowId>{WindowId::Main, WindowId::Chart};
  QTest::newRow("references after the title")
      << QList<WindowId>{WindowId::Title, WindowId::References};
  // Laid out by Qt rather than in twips, so they shrink to fit a small screen.
  QTest::newRow("line finder after the data window")
      << QList<WindowId>{WindowId::Main, WindowId::LineFinder};
  QTest::newRow("all lines after the data window")
      << QList<WindowId>{WindowId::Main, WindowId::AllLines};
  QTest::newRow("spectrum after the periodic table")
      << QList<WindowId>{WindowId::PeriodicTable, WindowId::Emission};
}

void tst_X11Desktop::framesStayOnAvailableArea() {
  QFETCH(QList<WindowId>, shown);
  QWidget *w = nullptr;
  for (WindowId id : shown)
    QVERIFY(w = showAndWait(id));
  // The frame as the window manager has drawn it.
  QTRY_VERIFY(w->frameGeometry() != w->geometry());
  QTRY_VERIFY(w->frameGeometry().top() < w->geometry().top());
  const QRect frame = w->frameGeometry();
  const QRect area = w->screen()->availableGeometry();
  const QString where = QStringLiteral("frame %1,%2 %3x%4 on %5,%6 %7x%8")
                            .arg(frame.x())
                            .arg(frame.y())
                            .arg(frame.width())
                            .arg(frame.height())
                            .arg(area.x())
                            .arg(area.y())
                            .arg(area.width())
                            .arg(area.height());
  QVERIFY2(area.contains(frame.topLeft()), qPrintable(where));
  const WindowId id = shown.back();
  if (id == WindowId::LineFinder || id == WindowId::AllLines || id == WindowId::Emission)
    QVERIFY2(area.contains(frame), qPrintable(where)); // status lines in view
  if (frame.width() <= area.width())
    QVERIFY2(frame.left() >= area.left() && frame.right() <= area.right(), qPrintable(where));
  if (frame.height() <= area.height())
    QVERIFY2(frame.top() >= area.top() && frame.bottom() <= area.bottom(), qPrintable(where));
  // The title and data windows sit in the middle of the area where they fit
  // with room to spare, centred again once the frame is drawn.
  const QSize room = area.size() - frame.size();
  if ((id == WindowId::Title || id == WindowId::Main) && room.width() > 80 && room.height() > 80) {
    QTRY_VERIFY2(std::abs((w->frameGeometry().center() - area.center()).x()) <= 2 &&
                     std::abs((w->frameGeometry().center() - area.center()).y()) <= 2,
                 qPrintable(where));
  }
}

void tst_X11Desktop::pickedFileShownOnScreen_data() {
  QTest::addColumn<int>("how"); // 0 typed, 1 picked elsewhere, 2 the arrow keys
  QTest::newRow("typed in the list") << 0;
  QTest::newRow("picked in another window") << 1; // the finder, the periodic table
  QTest::newRow("down the list by the arrow keys") << 2;
}

void tst_X11Desktop::pickedFileShownOnScreen() {
  QFETCH(int, how);
  // Enough files that 26-Fe.dat lies below the list's first page.
  for (int z = 1; z <= 40; ++z)
    QVERIFY(z == 26 || m_folder->writeDataFile(
                           QStringLiteral("%1-E%2.dat").arg(z, 2, 10, QLatin1Char('0')).arg(z),
                           elementFile(z)));
  auto *w = qobject_cast<DataWindow *>(showAndWait(WindowId::Main));
  QVERIFY(w);
  QTRY_VERIFY(w->frameGeometry().top() < w->geometry().top());
  auto *list = w->findChild<QListView *>(QStringLiteral("File1"));
  QVERIFY(list);
  list->setFocus();
  if (how == 0) {
    QTest::keyClicks(list, QStringLiteral("26"));
  } else if (how == 1) {
    QVERIFY(w->selectFile("26-Fe.dat"));
  } else {
    list->setCurrentIndex(list->model()->index(0, 0));
    for (int row = 1; row < 26; ++row)
      QTest::keyClick(list, Qt::Key_Down);
  }
  QTRY_COMPARE(list->currentIndex().data().toString(), QStringLiteral("26-Fe.dat"));
  const QRect row = list->visualRect(list->currentIndex());
  QVERIFY(list->viewport()->rect().contains(row));
  QRect onScreen(list->viewport()->mapToGlobal(row.topLeft()), row.size());
  // Clipped by what holds the list: a window that scrolls its layout shows
  // only part of it.
  for (const QWidget *up = list->parentWidget(); up; up = up->parentWidget())
    onScreen &= QRect(up->mapToGlobal(QPoint()), up->size());
  QCOMPARE(onScreen.size(), row.size());
  const QRect area = w->screen()->availableGeometry();
  QVERIFY2(area.contains(onScreen), qPrintable(QStringLiteral("row at %1,%2 %3x%4, area to y %5")
                                                   .arg(onScreen.x())
                                                   .arg(onScreen.y())
                                                   .arg(onScreen.width())
                                                   .arg(onScreen.height())
                                                   .arg(area.bottom())));
}

namespace {

QString describe(const QRect &r) {
  return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The part of a control the user sees: within every widget it lies in, the
// window's client area among them, after the scroll area that holds it, if
// any, has brought it into view as a user would.
QRect seenOnScreen(QWidget *control) {
  for (QWidget *up = control->parentWidget(); up; up = up->parentWidget())
    if (auto *scroll = qobject_cast<QScrollArea *>(up))
      scroll->ensureWidgetVisible(control, 0, 0);
  QRect seen(control->mapToGlobal(QPoint()), control->size());
  for (QWidget *up = control->parentWidget(); up; up = up->parentWidget())
    seen &= QRect(up->mapToGlobal(QPoint()), up->size());
  return seen;
}

} // namespace

void tst_X11Desktop::everyWindowFitsItsArea_data() {
  QTest::addColumn<WindowId>("id");
  // Controls that have to be in reach, by object name; every button besides.
  QTest::addColumn<QStringList>("controls");
  QTest::newRow("title window") << WindowId::Title << QStringList{};
  QTest::newRow("data window") << WindowId::Main << QStringList{"File1", "Label47", "Label58"};
  QTest::newRow("chart") << WindowId::Chart << QStringList{"Picture1"};
  QTest::newRow("references") << WindowId::References << QStringList{};
  QTest::newRow("line finder") << WindowId::LineFinder << QStringList{};
  QTest::newRow("all lines") << WindowId::AllLines << QStringList{};
  QTest::newRow("periodic table") << WindowId::PeriodicTable << QStringList{};
  QTest::newRow("simulated spectrum") << WindowId::Emission << QStringList{};
  QTest::newRow("absorption") << WindowId::Absorption << QStringList{};
  QTest::newRow("measured spectrum")
      << WindowId::Spectrum << QStringList{"Readout", "Status", "Spectra", "SideTabs"};
}

void tst_X11Desktop::everyWindowFitsItsArea() {
  QFETCH(WindowId, id);
  QFETCH(QStringList, controls);
  QWidget *w = showAndWait(id);
  QVERIFY(w);
  QTRY_VERIFY(w->frameGeometry().top() < w->geometry().top());
  const QRect area = w->screen()->availableGeometry();
  // Settled: the window manager has framed and placed it.
  QTest::qWait(100);
  const QRect frame = w->frameGeometry();
  QVERIFY2(area.contains(frame),
           qPrintable(QStringLiteral("frame %1 on %2").arg(describe(frame), describe(area))));

  QList<QWidget *> reach;
  for (QPushButton *button : w->findChildren<QPushButton *>())
    if (button->isVisibleTo(w) && button->window() == w)
      reach.append(button);
  for (const QString &name : controls) {
    auto *control = w->findChild<QWidget *>(name);
    QVERIFY2(control, qPrintable(name));
    reach.append(control);
  }
  for (QWidget *control : reach) {
    if (!control->isVisibleTo(w))
      continue; // on a tab or a folded panel not open now
    const QRect seen = seenOnScreen(control);
    // Half of it at least, and all of a button.
    const bool enough = qobject_cast<QPushButton *>(control)
                            ? seen.size() == control->size()
                            : seen.width() * 2 >= control->width() &&
                                  seen.height() * 2 >= std::min(control->height(), 120);
    QVERIFY2(enough && area.contains(seen),
             qPrintable(QStringLiteral("%1 \"%2\" seen at %3 of %4x%5, area %6")
                            .arg(control->objectName(),
                                 qobject_cast<QPushButton *>(control)
                                     ? qobject_cast<QPushButton *>(control)->text()
                                     : QString(),
                                 describe(seen))
                            .arg(control->width())
                            .arg(control->height())
                            .arg(describe(area))));
  }

  // Where a designed window fits with its frame, nothing scrolls: its exact
  // layout stands.
  const bool designed = id == WindowId::Title || id == WindowId::Main || id == WindowId::Chart ||
                        id == WindowId::References;
  if (designed && w->minimumSize() == w->maximumSize()) {
    const QMargins margins(w->geometry().left() - frame.left(), w->geometry().top() - frame.top(),
                           frame.right() - w->geometry().right(),
                           frame.bottom() - w->geometry().bottom());
    auto *scroll = w->findChild<QScrollArea *>();
    const QWidget *content = scroll ? scroll->widget() : w;
    if (area.size().shrunkBy(margins).expandedTo(content->size()) == area.size().shrunkBy(margins))
      QVERIFY2(!scroll, "a window that fits scrolls");
  }
  // The newer windows' texts whole at the size they open at on this screen
  // (the designed ones keep the layout they were drawn with).
  if (!designed) {
    const QStringList cut = cutTexts(w);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
  }
}

QTEST_MAIN(tst_X11Desktop)
#include "tst_x11desktop.moc"
