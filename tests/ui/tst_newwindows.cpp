// The finder, the all-lines window, the periodic table and the overlaps and
// spectrum window together on a desktop-sized screen: they grow and their
// tables with them, stand clear of the windows they are used with, come
// back where they were left, and are whole for the keyboard.
#include "ui/app/startup.h"
#include "ui/navigation/windownavigator.h"
#include "ui/style/style.h"
#include "ui/windows/datawindow.h"
#include "ui/windows/identificationpanel.h"
#include "ui/windows/quantifypanel.h"
#include "ui/windows/spectrumwindow.h"
#include "uitestsupport.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

using namespace brindavel;
using namespace brindavel::test;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(WindowId)

class tst_NewWindows : public WindowTest {
  Q_OBJECT

private slots:
  void init();
  void cleanup();
  void growingWindowGrowsItsTable_data();
  void growingWindowGrowsItsTable();
  void windowsUsedTogetherStayApart_data();
  void windowsUsedTogetherStayApart();
  void sizeAndPlaceAreRemembered();
  void aRememberedPlaceOffTheScreenComesBack();
  void tabRunsInVisualOrderAndLeavesEveryTable_data();
  void tabRunsInVisualOrderAndLeavesEveryTable();
  void mnemonicsCanBeTypedAndAreUnique_data();
  void mnemonicsCanBeTypedAndAreUnique();
  void tablesBoxesAndThePlotHaveNames_data();
  void tablesBoxesAndThePlotHaveNames();
  void escapeAndCtrlWHideTheWindow_data();
  void escapeAndCtrlWHideTheWindow();
  void copiedFinderRowsCarryHeaderAndCitation();
  void focusedCellIsFramedAtThreeToOne();
  void buttonsAndTextAsInTheOtherWindows_data();
  void buttonsAndTextAsInTheOtherWindows();
  void dataWindowMenuListsTheWindowsAndTheirKeys_data();
  void dataWindowMenuListsTheWindowsAndTheirKeys();
  void noTextIsCutAtTheOpeningSize_data();
  void noTextIsCutAtTheOpeningSize();

private:
  QWidget *show(WindowId id) { return m_navigator->show(id); }
};

void tst_NewWindows::init() {
  QVERIFY(startProgram());
  QVERIFY(m_folder->makeDataFolder());
  const QDir bundled(BRINDAVEL_DATA_DIR);
  for (const char *name : {"16-S.dat", "42-Mo.dat", "82-Pb.dat"})
    QVERIFY(QFile::copy(bundled.filePath(name), m_folder->dataPath(name)));
  registerWindows(*m_navigator);
}

void tst_NewWindows::cleanup() { stopProgram(); }

void tst_NewWindows::growingWindowGrowsItsTable_data() {
  QTest::addColumn<WindowId>("id");
  QTest::addColumn<QString>("table");
  QTest::addColumn<QSize>("size"); // the size it opens at, its smallest too
  QTest::newRow("line finder") << WindowId::LineFinder << u"Results"_s << QSize(920, 660);
  QTest::newRow("all lines") << WindowId::AllLines << u"Lines"_s << QSize(880, 560);
  QTest::newRow("overlaps and spectrum: the plot")
      << WindowId::Emission << u"Plot"_s << QSize(980, 680);
  QTest::newRow("overlaps and spectrum: the pairs")
      << WindowId::Emission << u"Overlaps"_s << QSize(980, 680);
  QTest::newRow("absorption: the plot")
      << WindowId::Absorption << u"AttenuationPlot"_s << QSize(760, 660);
}

void tst_NewWindows::growingWindowGrowsItsTable() {
  QFETCH(WindowId, id);
  QFETCH(QString, table);
  QFETCH(QSize, size);
  QWidget *window = show(id);
  QVERIFY(window);
  QCOMPARE(window->size(), size);
  QCOMPARE(window->minimumSize(), size);
  auto *grows = window->findChild<QWidget *>(table);
  QVERIFY(grows);
  QApplication::processEvents();
  const QSize before = grows->size();
  window->resize(size + QSize(300, 200));
  QApplication::processEvents();
  // A quarter of the height at least: the spectrum window shares it between
  // the pairs and the plot.
  QVERIFY2(grows->width() >= before.width() + 150 && grows->height() >= before.height() + 50,
           qPrintable(u"%1x%2 → %3x%4"_s.arg(before.width())
                          .arg(before.height())
                          .arg(grows->width())
                          .arg(grows->height())));
}

void tst_NewWindows::windowsUsedTogetherStayApart_data() {
  QTest::addColumn<QList<WindowId>>("opened"); // in this order; the last two are checked
  QTest::newRow("periodic table, then the spectrum it drives")
      << QList<WindowId>{WindowId::Main, WindowId::PeriodicTable, WindowId::Emission};
  QTest::newRow("the spectrum, then the periodic table")
      << QList<WindowId>{WindowId::Main, WindowId::Emission, WindowId::PeriodicTable};
  QTest::newRow("finder, then all lines")
      << QList<WindowId>{WindowId::Main, WindowId::LineFinder, WindowId::AllLines};
  QTest::newRow("all lines, then the finder")
      << QList<WindowId>{WindowId::Main, WindowId::AllLines, WindowId::LineFinder};
}

void tst_NewWindows::windowsUsedTogetherStayApart() {
  QFETCH(QList<WindowId>, opened);
  for (WindowId id : opened)
    QVERIFY(show(id));
  const QRect a = m_navigator->window(opened[opened.size() - 2])->frameGeometry();
  const QRect b = m_navigator->window(opened.back())->frameGeometry();
  const QRect area = QApplication::primaryScreen()->availableGeometry();
  QVERIFY(area.contains(a) && area.contains(b));
  QVERIFY2(!a.intersects(b), qPrintable(u"%1,%2 %3x%4 and %5,%6 %7x%8"_s.arg(a.x())
                                            .arg(a.y())
                                            .arg(a.width())
                                            .arg(a.height())
                                            .arg(b.x())
                                            .arg(b.y())
                                            .arg(b.width())
                                            .arg(b.height())));
}

void tst_NewWindows::sizeAndPlaceAreRemembered() {
  QWidget *finder = show(WindowId::LineFinder);
  const QRect moved(120, 90, 1100, 760);
  finder->setGeometry(moved);
  QVERIFY(finder->close()); // through the frame: the window goes
  flushDeletes();
  QVERIFY(!m_navigator->window(WindowId::LineFinder));
  finder = show(WindowId::LineFinder);
  QCOMPARE(finder->geometry(), moved);
}

void tst_NewWindows::aRememberedPlaceOffTheScreenComesBack() {
  // Left last on a larger screen that is no longer there.
  QSettings().setValue(u"windows/AllLines/geometry"_s, QRect(2500, 1400, 2400, 1600));
  QWidget *allLines = show(WindowId::AllLines);
  const QRect area = QApplication::primaryScreen()->availableGeometry();
  // The offscreen platform's frame is two pixels it does not tell of in advance.
  QVERIFY(area.contains(allLines->frameGeometry().topLeft()));
  QVERIFY(allLines->width() <= area.width() && allLines->height() <= area.height());
  QVERIFY(allLines->size().width() >= 880 && allLines->size().height() >= 560);
}

namespace {

QList<WindowId> newWindows() {
  return {WindowId::LineFinder, WindowId::AllLines,   WindowId::PeriodicTable,
          WindowId::Emission,   WindowId::Absorption, WindowId::Spectrum};
}

const char *windowName(WindowId id) {
  switch (id) {
  case WindowId::LineFinder:
    return "line finder";
  case WindowId::AllLines:
    return "all lines";
  case WindowId::PeriodicTable:
    return "periodic table";
  case WindowId::Absorption:
    return "absorption";
  case WindowId::Spectrum:
    return "measured spectra";
  default:
    return "overlaps and spectrum";
  }
}

} // namespace

void tst_NewWindows::tabRunsInVisualOrderAndLeavesEveryTable_data() {
  QTest::addColumn<WindowId>("id");
  for (WindowId id : newWindows())
    QTest::newRow(windowName(id)) << id;
}

void tst_NewWindows::tabRunsInVisualOrderAndLeavesEveryTable() {
  QFETCH(WindowId, id);
  QWidget *window = show(id);
  QVERIFY(QTest::qWaitForWindowActive(window));
  QList<QWidget *> focusable;
  for (QWidget *w : window->findChildren<QWidget *>())
    if (w->isVisibleTo(window) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) &&
        !w->focusProxy() && !qobject_cast<QAbstractItemView *>(w->parentWidget()))
      focusable.append(w);
  QVERIFY(!focusable.isEmpty());
  // From the first control a user meets, the top-left one.
  QWidget *first = *std::ranges::min_element(focusable, [&](QWidget *a, QWidget *b) {
    const QPoint p = a->mapTo(window, QPoint()), q = b->mapTo(window, QPoint());
    return std::pair(p.y() / 20, p.x()) < std::pair(q.y() / 20, q.x());
  });
  first->setFocus();
  QList<QWidget *> visited{first};
  for (int press = 0; press < 3 * focusable.size(); ++press) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget *now = QApplication::focusWidget();
    if (now == first)
      break;
    QVERIFY2(!visited.contains(now), qPrintable(u"Tab stays in "_s + now->objectName()));
    visited.append(now);
  }
  QCOMPARE(QApplication::focusWidget(), first); // round, no trap
  QCOMPARE(visited.size(), focusable.size());   // and every control on the way
  // Each stop lies to the right on the same row, or lower down; from one
  // group box to another, the boxes themselves are compared, since a box
  // is read whole before the one beside it.
  const auto block = [&](QWidget *w, QWidget *other) {
    QWidget *box = w;
    for (QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget())
      if (qobject_cast<QGroupBox *>(p) && !p->isAncestorOf(other))
        box = p;
    return QRect(box->mapTo(window, QPoint()), box->size());
  };
  for (qsizetype i = 1; i < visited.size(); ++i) {
    const QRect a = block(visited[i - 1], visited[i]);
    const QRect b = block(visited[i], visited[i - 1]);
    const bool sameRow =
        std::abs(a.center().y() - b.center().y()) < std::max(a.height(), b.height()) / 2;
    QVERIFY2(sameRow ? b.left() > a.left() : b.top() > a.top(),
             qPrintable(visited[i - 1]->objectName() + u" before "_s + visited[i]->objectName()));
  }
}

void tst_NewWindows::mnemonicsCanBeTypedAndAreUnique_data() {
  tabRunsInVisualOrderAndLeavesEveryTable_data();
}

void tst_NewWindows::mnemonicsCanBeTypedAndAreUnique() {
  QFETCH(WindowId, id);
  QWidget *window = show(id);
  QStringList captions;
  for (const QLabel *label : window->findChildren<QLabel *>())
    if (label->buddy())
      captions.append(label->text());
  for (const QAbstractButton *button : window->findChildren<QAbstractButton *>())
    captions.append(button->text());
  QMap<QChar, QString> used;
  for (const QString &caption : captions) {
    const qsizetype at = caption.indexOf(u'&');
    if (at < 0 || at + 1 >= caption.size() || caption[at + 1] == u'&')
      continue;
    const QChar key = caption[at + 1].toLower();
    // On every keyboard: a Latin letter or a digit.
    QVERIFY2((key >= u'a' && key <= u'z') || (key >= u'0' && key <= u'9'), qPrintable(caption));
    QVERIFY2(!used.contains(key), qPrintable(caption + u" and "_s + used.value(key)));
    used.insert(key, caption);
  }
}

void tst_NewWindows::tablesBoxesAndThePlotHaveNames_data() {
  tabRunsInVisualOrderAndLeavesEveryTable_data();
}

void tst_NewWindows::tablesBoxesAndThePlotHaveNames() {
  QFETCH(WindowId, id);
  QWidget *window = show(id);
  // The window itself a window, by its title, not a bare "client" area.
  QAccessibleInterface *self = QAccessible::queryAccessibleInterface(window);
  QCOMPARE(self->role(), QAccessible::Window);
  QCOMPARE(self->text(QAccessible::Name), window->windowTitle());
  const auto name = [](QWidget *w) {
    return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name);
  };
  for (QAbstractItemView *view : window->findChildren<QAbstractItemView *>()) {
    // The tables, not their headers nor a box's drop-down list.
    if (qobject_cast<QHeaderView *>(view) || qobject_cast<QComboBox *>(view->window()) ||
        view->window() != window)
      continue;
    QVERIFY2(!name(view).isEmpty(), qPrintable(view->objectName()));
    // Told as what it is: a table or a list, not a bare "filler".
    const QAccessible::Role role = QAccessible::queryAccessibleInterface(view)->role();
    QVERIFY2(role == (qobject_cast<QTableView *>(view) ? QAccessible::Table : QAccessible::List),
             qPrintable(view->objectName()));
    // Headings a screen reader can tell apart.
    QStringList headings;
    for (int column = 0; column < view->model()->columnCount(); ++column)
      headings.append(view->model()->headerData(column, Qt::Horizontal).toString());
    QCOMPARE(QSet<QString>(headings.begin(), headings.end()).size(), headings.size());
  }
  for (QComboBox *box : window->findChildren<QComboBox *>())
    QVERIFY2(!name(box).isEmpty() && name(box) != box->currentText(), qPrintable(name(box)));
  // Every plot a chart with a name.
  for (const QString &plotName : {u"Plot"_s, u"AttenuationPlot"_s})
    if (QWidget *plot = window->findChild<QWidget *>(plotName)) {
      QCOMPARE(QAccessible::queryAccessibleInterface(plot)->role(), QAccessible::Chart);
      QVERIFY(!name(plot).isEmpty());
    }
  if (QWidget *plot = window->findChild<QWidget *>(u"Plot"_s); plot && id == WindowId::Emission) {
    QCOMPARE(name(plot), u"Simulated spectrum"_s);
    const QString description =
        QAccessible::queryAccessibleInterface(plot)->text(QAccessible::Description);
    QVERIFY(description.contains(u"sulfur"_s) || description.contains(u"No elements"_s));
  }
}

void tst_NewWindows::escapeAndCtrlWHideTheWindow_data() {
  QTest::addColumn<WindowId>("id");
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("modifiers");
  QList<WindowId> ids = newWindows();
  ids << WindowId::Chart << WindowId::References;
  for (WindowId id : ids) {
    const QByteArray name = id == WindowId::Chart        ? QByteArray("chart")
                            : id == WindowId::References ? QByteArray("references")
                                                         : QByteArray(windowName(id));
    QTest::newRow(name + ", Escape") << id << int(Qt::Key_Escape) << int(Qt::NoModifier);
    QTest::newRow(name + ", Ctrl+W") << id << int(Qt::Key_W) << int(Qt::ControlModifier);
  }
}

// From wherever the focus is, as the man page says: the window hides and
// comes back as it was.
void tst_NewWindows::escapeAndCtrlWHideTheWindow() {
  QFETCH(WindowId, id);
  QFETCH(int, key);
  QFETCH(int, modifiers);
  QWidget *window = show(id);
  QVERIFY(QTest::qWaitForWindowActive(window));
  QWidget *focus = QApplication::focusWidget() ? QApplication::focusWidget() : window;
  QTest::keyClick(focus, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
  QVERIFY(!window->isVisible());
  QCOMPARE(m_navigator->window(id), window);
}

void tst_NewWindows::copiedFinderRowsCarryHeaderAndCitation() {
  QWidget *finder = show(WindowId::LineFinder);
  QVERIFY(QTest::qWaitForWindowActive(finder));
  finder->findChild<QLineEdit *>(u"Energy"_s)->setText(u"2.3078"_s);
  auto *results = finder->findChild<QTableView *>(u"Results"_s);
  QVERIFY(results->model()->rowCount() >= 3);
  results->setFocus();
  results->selectionModel()->select(results->model()->index(0, 0),
                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
  results->selectionModel()->select(results->model()->index(2, 0),
                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
  QApplication::clipboard()->clear();
  QTest::keyClick(results, Qt::Key_C, Qt::ControlModifier);
  const QStringList lines = QApplication::clipboard()->text().split(u'\n', Qt::SkipEmptyParts);
  QCOMPARE(lines.size(), 4);
  QVERIFY2(lines[0].startsWith(u"Element\tLine\tEnergy (keV)"_s), qPrintable(lines[0]));
  const auto row = [&](int r) {
    QStringList cells;
    for (int c = 0; c < results->model()->columnCount(); ++c)
      cells.append(results->model()->index(r, c).data().toString());
    return cells.join(u'\t');
  };
  QCOMPARE(lines[1], row(0));
  QCOMPARE(lines[2], row(2));
  QVERIFY2(lines[3].startsWith(u"Sources: the element files in Data; xraylib 4.0.0"_s),
           qPrintable(lines[3]));
  QVERIFY(lines[3].contains(u"Si detector, FWHM 130 eV"_s));
  // With nothing selected, every row.
  results->clearSelection();
  QTest::keyClick(results, Qt::Key_C, Qt::ControlModifier);
  QCOMPARE(QApplication::clipboard()->text().count(u'\n'), results->model()->rowCount() + 2);
}

void tst_NewWindows::focusedCellIsFramedAtThreeToOne() {
  QWidget *finder = show(WindowId::LineFinder);
  QVERIFY(QTest::qWaitForWindowActive(finder));
  finder->findChild<QLineEdit *>(u"Energy"_s)->setText(u"2.3078"_s);
  auto *results = finder->findChild<QTableView *>(u"Results"_s);
  results->setFocus();
  results->setCurrentIndex(results->model()->index(1, 1));
  results->clearSelection();
  QApplication::processEvents();
  const QImage image = results->viewport()->grab().toImage();
  const QRect cell = results->visualRect(results->currentIndex());
  const QColor ground = image.pixelColor(cell.center().x(), cell.top() + 1 + 2 + 1);
  // The frame's pixel on the cell's left edge, a little below its top.
  const QColor frame = image.pixelColor(cell.left() + 1, cell.center().y());
  QVERIFY2(contrastRatio(frame, image.pixelColor(cell.left() + 5, cell.bottom() - 2)) >= 3.0,
           qPrintable(frame.name() + u" on "_s + ground.name()));
}

void tst_NewWindows::buttonsAndTextAsInTheOtherWindows_data() {
  tabRunsInVisualOrderAndLeavesEveryTable_data();
}

void tst_NewWindows::buttonsAndTextAsInTheOtherWindows() {
  QFETCH(WindowId, id);
  QWidget *window = show(id);
  // One text size in the four, that of the periodic table.
  QCOMPARE(QFontInfo(window->font()).pixelSize(), 12);
  // Placeholders read at 4.5:1 on the field.
  for (QLineEdit *edit : window->findChildren<QLineEdit *>()) {
    if (edit->placeholderText().isEmpty())
      continue;
    // As drawn: a half-transparent colour over the field's ground.
    const QColor text = edit->palette().color(QPalette::PlaceholderText);
    const QColor ground = edit->palette().color(QPalette::Base);
    const auto over = [&](int t, int g) {
      return int(t * text.alphaF() + g * (1 - text.alphaF()));
    };
    const QColor seen(over(text.red(), ground.red()), over(text.green(), ground.green()),
                      over(text.blue(), ground.blue()));
    QVERIFY2(contrastRatio(seen, ground) >= 4.5,
             qPrintable(edit->objectName() + u' ' + seen.name()));
  }
  for (QPushButton *button : window->findChildren<QPushButton *>()) {
    const QImage face = button->grab().toImage();
    // Before the caption, inside the frame: the data window's #FFFFC0.
    QVERIFY2(face.pixelColor(3, face.height() / 2) == QColor(0xFF, 0xFF, 0xC0),
             qPrintable(button->objectName() + u' ' + button->text()));
  }
}

void tst_NewWindows::dataWindowMenuListsTheWindowsAndTheirKeys_data() {
  QTest::addColumn<QString>("on");
  QTest::newRow("the file list") << u"File1"_s;
  QTest::newRow("the atom diagram") << u"Picture1"_s;
  QTest::newRow("the dog") << u"Picture2"_s;
}

void tst_NewWindows::dataWindowMenuListsTheWindowsAndTheirKeys() {
  QFETCH(QString, on);
  QWidget *data = show(WindowId::Main);
  QVERIFY(QTest::qWaitForWindowActive(data));
  auto *widget = data->findChild<QWidget *>(on);
  QVERIFY(widget);
  QWidget *target = widget;
  if (auto *view = qobject_cast<QAbstractItemView *>(widget))
    target = view->viewport();
  const QPoint at = target->rect().center();
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
  QApplication::sendEvent(target, &event);
  QMenu *menu = data->findChild<QMenu *>(u"WindowsMenu"_s);
  QVERIFY(menu);
  QStringList listed;
  for (const QAction *action : menu->actions())
    listed.append(action->text() + u'\t' + action->shortcut().toString());
  for (const QString &expected :
       {u"Line finder\tCtrl+F"_s, u"All lines and edges of this element\tCtrl+L"_s,
        u"Periodic table: overlaps and spectrum\tCtrl+T"_s, u"End the program\tCtrl+Q"_s})
    QVERIFY2(listed.contains(expected), qPrintable(listed.join(u" | ")));
  // Picking an entry does what its key does.
  menu->actions().front()->trigger();
  QVERIFY(m_navigator->window(WindowId::LineFinder));
  QVERIFY(m_navigator->window(WindowId::LineFinder)->isVisible());
  menu->close();
}

void tst_NewWindows::noTextIsCutAtTheOpeningSize_data() {
  QTest::addColumn<WindowId>("id");
  QTest::addColumn<QString>("set");  // picked first; "standards": K412's five added
  QTest::addColumn<QString>("file"); // opened in the measured window
  QTest::newRow("line finder at Fe Kα") << WindowId::LineFinder << QString() << QString();
  QTest::newRow("all lines of lead") << WindowId::AllLines << u"Pb"_s << QString();
  QTest::newRow("periodic table") << WindowId::PeriodicTable << u"S Mo Pb"_s << QString();
  QTest::newRow("overlaps and spectrum") << WindowId::Emission << u"S Mo Pb"_s << QString();
  QTest::newRow("absorption") << WindowId::Absorption << QString() << QString();
  QTest::newRow("measured spectrum, K412")
      << WindowId::Spectrum << QString() << u"sem-K412-20kV.msa"_s;
  QTest::newRow("measured spectrum, albite")
      << WindowId::Spectrum << QString() << u"sem-albite-20kV.spx"_s;
  QTest::newRow("measured spectrum, K412 quantified")
      << WindowId::Spectrum << u"standards"_s << u"sem-K412-20kV.msa"_s;
}

// Every caption, field, heading and cell whole at the size a window opens
// at, or elided with its whole text in its tooltip; each page of its tabs.
void tst_NewWindows::noTextIsCutAtTheOpeningSize() {
  QFETCH(WindowId, id);
  QFETCH(QString, set);
  QFETCH(QString, file);
  const bool standards = set == u"standards"_s; // K412's five, the coat typed
  if (!set.isEmpty() && !standards) {
    QWidget *table = show(WindowId::PeriodicTable);
    auto *symbols = table->findChild<QLineEdit *>(u"Symbols"_s);
    QVERIFY(symbols);
    symbols->setText(set);
    QTest::keyClick(symbols, Qt::Key_Return);
  }
  if (id == WindowId::AllLines) {
    auto *data = qobject_cast<DataWindow *>(show(WindowId::Main));
    QVERIFY(data && data->selectFile("82-Pb.dat"));
  }
  QWidget *window = show(id);
  QVERIFY(QTest::qWaitForWindowExposed(window));
  if (id == WindowId::LineFinder) {
    auto *energy = window->findChild<QLineEdit *>(u"Energy"_s);
    QVERIFY(energy);
    energy->setText(u"6.40"_s);
  }
  if (auto *measured = qobject_cast<SpectrumWindow *>(window); measured && !file.isEmpty()) {
    QVERIFY2(measured->openFile(QStringLiteral(BRINDAVEL_SPECTRA "/") + file),
             qPrintable(measured->lastError()));
    QVERIFY(measured->identifier()->waitForIdentification());
    if (standards) {
      for (const char *n : {"Al2O3", "CaF2", "Fe", "MgO", "SiO2"})
        QVERIFY(measured->quantifier()->addStandard(
            QStringLiteral(BRINDAVEL_SPECTRA "/sem-%1-std-20kV.msa").arg(n)));
      QLineEdit *coat = measured->quantifier()->coatField();
      coat->setText(u"C:20"_s);
      QMetaObject::invokeMethod(coat, &QLineEdit::editingFinished);
      QVERIFY2(measured->quantifier()->result(),
               qPrintable(measured->quantifier()->statusLabel()->text()));
    }
  }
  QStringList cut;
  auto *tabs = window->findChild<QTabWidget *>(u"SideTabs"_s);
  for (int page = 0; page < (tabs ? tabs->count() : 1); ++page) {
    if (tabs)
      tabs->setCurrentIndex(page);
    QApplication::processEvents();
    cut += cutTexts(window);
  }
  cut.removeDuplicates();
  QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u"\n"_s)));
}

QTEST_MAIN(tst_NewWindows)
#include "tst_newwindows.moc"
