// Form1: its controls as the tables lay them out, the file list, the
// element load and its failures.
#include "ui/navigation/windownavigator.h"
#include "ui/widgets/picturebox.h"
#include "ui/windows/datawindow.h"
#include "uitestsupport.h"

#include "core/element/cell_texts.h"
#include "core/element/element_record.h"

#include <QAccessible>
#include <QFontMetrics>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <QThread>
#include <QTimer>
#include <fstream>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QPointer>

#include <cerrno>
#include <memory>

using namespace brindavel;
using namespace Qt::StringLiterals;
using namespace brindavel::test;

namespace {

QColor background(const QWidget *w) { return w->palette().color(w->backgroundRole()); }

QColor textColour(const QWidget *w) { return w->palette().color(QPalette::WindowText); }

} // namespace

class tst_DataWindow : public WindowTest {
  Q_OBJECT

private slots:
  void init();
  void cleanup();

  void window();
  void controls_data();
  void controls();
  void captionsFit();
  void stacking();
  void focusOrder();
  void noDefaultOrCancelButton_data();
  void noDefaultOrCancelButton();

  void listsRegularFilesInNaturalOrder();
  void emptyDataFolder();
  void selectionFillsCells_data();
  void selectionFillsCells();
  void keysLoadEachFile_data();
  void keysLoadEachFile();
  void selectionDuringLoadWaitsItsTurn();
  void failures_data();
  void failures();
  void quitButtonEndsProgram();
  void frameCloseEndsProgram();

  void copyShownElement();
  void copyTakesWhatTheCellsShow_data();
  void copyTakesWhatTheCellsShow();
  void headingsHaveEnglishTooltips();
  void glosses_data();
  void glosses();
  void typeToSelectByZAndSymbol_data();
  void typeToSelectByZAndSymbol();
  void typedKeysAfterAPauseStartAnew();
  void typedNameMatchingNothingChangesNothing();

  // The window on other desktops: borders, readers, changed files.
  void everyBorderedCellShowsItsWholeBorder();
  void copyCitesBundledSourceOnlyForBundledBytes_data();
  void copyCitesBundledSourceOnlyForBundledBytes();
  void cellsHaveAccessibleNamesAndValues_data();
  void cellsHaveAccessibleNamesAndValues();
  void everyValueCellHasItsOwnAccessibleName();
  void listAndPicturesHaveAccessibleNames();

  // Keys faster than loads, and what a file holds taken as markup.
  void keysFasterThanLoads_data();
  void keysFasterThanLoads();
  void namesAndFieldsShowAsWritten();
  void readFailuresAreNamed_data();
  void readFailuresAreNamed();

private:
  // Form1 over the files named here (elementFile(z) for each z), loaded.
  DataWindow *openWindow(const QList<int> &elements);
  QListView *fileList() const {
    return m_navigator->window(WindowId::Main)->findChild<QListView *>("File1");
  }
  void select(int row) { fileList()->setCurrentIndex(fileList()->model()->index(row, 0)); }
  // The cells show exactly what makeCellTexts gives for elementFile(z).
  void verifyCellsShow(int z);
  // A load that a key or the mouse starts runs once File1's handler has
  // returned, from the event loop.
  static void finishLoads() { QCoreApplication::processEvents(); }
  // Data with names that share first digits and letters, for typing.
  bool writeElementFiles();
};

void tst_DataWindow::init() {
  QVERIFY(startProgram());
  m_navigator->registerWindow(
      WindowId::Main, [this] { return DataWindow::create(*m_navigator); },
      WindowNavigator::OnFrameClose::EndProgram);
}

void tst_DataWindow::cleanup() { stopProgram(); }

DataWindow *tst_DataWindow::openWindow(const QList<int> &elements) {
  if (!m_folder->makeDataFolder())
    return nullptr;
  for (int z : elements)
    if (!m_folder->writeDataFile(QString("%1.dat").arg(z), elementFile(z)))
      return nullptr;
  return qobject_cast<DataWindow *>(m_navigator->show(WindowId::Main));
}

void tst_DataWindow::verifyCellsShow(int z) {
  const QWidget *w = m_navigator->window(WindowId::Main);
  QVERIFY(w);
  const QByteArray bytes = elementFile(z);
  const auto record = parseElementRecord(std::string_view(bytes.constData(), bytes.size()));
  QVERIFY(record.has_value());
  for (const CellText &cell : makeCellTexts(*record)) {
    const QString name = QString::fromLatin1(cell.cellName.data(), cell.cellName.size());
    QCOMPARE(labelText(w, name), QString::fromStdString(cell.text));
  }
}

void tst_DataWindow::window() {
  QWidget *w = openWindow({});
  QVERIFY(w);
  QCOMPARE(w->objectName(), "Form1");
  QCOMPARE(w->windowTitle(), "Brindavel");
  QCOMPARE(w->size(), QSize(829, 712));
  QCOMPARE(w->minimumSize(), w->maximumSize());
  const Qt::WindowFlags flags = w->windowFlags();
  QVERIFY(flags & Qt::WindowCloseButtonHint);
  QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
  QVERIFY(!w->windowIcon().isNull());
  QCOMPARE(w->geometry().center(), w->screen()->geometry().center());
  QCOMPARE(w->font().pixelSize(), 19);
}

void tst_DataWindow::controls_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QRect>("twips");
  QTest::addColumn<QString>("caption");
  QTest::addColumn<QString>("look");
  QTest::addColumn<int>("pixelSize");

  auto row = [](const char *name, QRect twips, const QString &caption, const char *look,
                int pixelSize = 19) {
    QTest::newRow(name) << QString(name) << twips << caption << QString(look) << pixelSize;
  };
  row("File1", {480, 1200, 1575, 8730}, "", "list", 16);
  row("Picture1", {9360, 240, 2775, 2295}, "", "bordered picture");
  row("Picture2", {11400, 8880, 480, 480}, "", "picture");
  row("Command1", {8640, 8040, 2895, 495}, u"グラフ表示"_s, "button");
  row("Command3", {8640, 9600, 1455, 495}, u"文献"_s, "button");
  row("Command2", {10320, 9600, 1215, 495}, u"終了"_s, "button");

  // Value cells are blank after Load, whatever their design-time captions.
  struct Cell {
    const char *name;
    int left, top, width;
  };
  const Cell cells[] = {{"Label2", 3960, 240, 735},    {"Label4", 6120, 240, 3015},
                        {"Label7", 3360, 1440, 1455},  {"Label9", 3360, 1920, 1455},
                        {"Label11", 5520, 1920, 1455}, {"Label13", 7680, 1920, 1455},
                        {"Label52", 8640, 4920, 1335}, {"Label53", 10200, 4920, 1335},
                        {"Label57", 8640, 7440, 1335}, {"Label58", 10200, 7440, 1335}};
  for (const Cell &cell : cells)
    row(cell.name, {cell.left, cell.top, cell.width, 495}, "", "value");

  struct Line {
    int top;
    const char *heading;
    QString caption;
    const char *energy, *relative;
    int relativeWidth;
  };
  const Line lines[] = {
      {4080, "Label16", u"K\u03b11"_s, "Label19", "Label24", 1695},
      {4560, "Label17", u"K\u03b12"_s, "Label20", "Label25", 1935},
      {5040, "Label18", u"K\u03b21"_s, "Label21", "Label26", 1935},
      {5520, "Label63", u"K\u03b22"_s, "Label65", "Label67", 1935},
      {6000, "Label64", u"K\u03b23"_s, "Label66", "Label68", 1935},
      {6600, "Label27", u"L\u03b11"_s, "Label30", "Label33", 1695},
      {7080, "Label28", u"L\u03b12"_s, "Label31", "Label34", 1935},
      {7560, "Label29", u"L\u03b21"_s, "Label32", "Label35", 1935},
      {8040, "Label36", u"L\u03b22"_s, "Label40", "Label44", 1935},
      {8520, "Label37", u"L\u03b23"_s, "Label41", "Label45", 1935},
      {9000, "Label38", u"L\u03b24"_s, "Label42", "Label46", 1935},
      {9480, "Label39", u"L\u03b31"_s, "Label43", "Label47", 1935},
  };
  for (const Line &line : lines) {
    row(line.heading, {2640, line.top, 975, 495}, line.caption, "cyan");
    row(line.energy, {3600, line.top, 1935, 495}, "", "value");
    row(line.relative, {5520, line.top, line.relativeWidth, 495}, "", "value");
  }

  row("Label61", {360, 360, 855, 420}, u"データ"_s, "blue");
  row("Label62", {360, 720, 1710, 420}, u"ファイル選択"_s, "blue");
  row("Label1", {2640, 240, 1335, 495}, u"原子番号"_s, "cyan");
  row("Label3", {4680, 240, 1455, 495}, u"元素名"_s, "cyan");
  row("Label5", {2640, 960, 6495, 495}, u"吸収端エネルギー (keV)"_s, "cyan");
  row("Label6", {2640, 1440, 735, 495}, "K", "cyan");
  row("Label8", {2640, 1920, 735, 495}, u"L\u2160"_s, "cyan");
  row("Label10", {4800, 1920, 735, 495}, u"L\u2161"_s, "cyan");
  row("Label12", {6960, 1920, 735, 495}, u"L\u2162"_s, "cyan");
  row("Label14", {2760, 2400, 3090, 420}, u"\uff08M吸収端以降は省略\uff09"_s, "plain");
  row("Label22", {2640, 3000, 4815, 495}, u"特性\uff38線"_s, "cyan");
  row("Label15", {2640, 3480, 2895, 495}, u"エネルギー(keV)"_s, "cyan");
  row("Label23", {5520, 3480, 1935, 495}, u"相対放出確率"_s, "cyan");
  row("Label59", {7200, 4080, 240, 360}, u"\u203b"_s, "mark", 16);
  row("Label60", {7200, 6600, 240, 360}, u"\u203b"_s, "mark", 16);
  row("Label48", {2880, 10080, 3990, 420}, u"\uff08上記以外の特性\uff38線は省略\uff09"_s, "plain");
  row("Label69", {7800, 2880, 4335, 2655}, "", "group");
  row("Label49", {8040, 3000, 3855, 1335},
      u"K吸収端エネルギー以上の    光子に対する K, L特性\uff38線の発生確率"_s, "wrap");
  row("Label50", {8640, 4440, 1335, 495}, "K", "white");
  row("Label51", {10200, 4440, 1335, 495}, "L", "white");
  row("Label70", {7800, 5760, 4335, 3015}, "", "group");
  row("Label54", {8040, 5880, 4095, 975},
      u"K殻および\uff2c殻の蛍光収率(\u03b7)\u3000 (1-\u03b7 = オージェ電子放出確率)"_s, "wrap");
  row("Label55", {8640, 6960, 1335, 495}, u"\uff2b殻"_s, "white");
  row("Label56", {10200, 6960, 1335, 495}, u"\uff2c殻"_s, "white");
}

void tst_DataWindow::controls() {
  QFETCH(QString, name);
  QFETCH(QRect, twips);
  QFETCH(QString, caption);
  QFETCH(QString, look);
  QFETCH(int, pixelSize);

  QWidget *w = openWindow({});
  QVERIFY(w);
  const QList<QWidget *> found = w->findChildren<QWidget *>(name);
  QCOMPARE(found.size(), 1);
  QWidget *control = found.front();
  QCOMPARE(control->parentWidget(), w);
  QCOMPARE(control->font().pixelSize(), pixelSize);

  const bool sizedToText = look == "blue" || look == "plain" || look == "mark";
  if (sizedToText) {
    QCOMPARE(control->pos(), pixels(twips).topLeft());
    const QSize text =
        QFontMetrics(control->font()).boundingRect(QRect(), Qt::TextSingleLine, caption).size();
    QVERIFY(control->width() >= text.width());
    QCOMPARE(control->height(), text.height());
  } else {
    QCOMPARE(control->geometry(), pixels(twips));
  }

  if (look == "button") {
    auto *button = qobject_cast<QPushButton *>(control);
    QVERIFY(button);
    QCOMPARE(button->text(), caption);
    QCOMPARE(button->palette().color(QPalette::Button), QColor(0xFF, 0xFF, 0xC0));
    return;
  }
  if (look == "list") {
    auto *list = qobject_cast<QListView *>(control);
    QVERIFY(list);
    QCOMPARE(list->selectionMode(), QAbstractItemView::SingleSelection);
    return;
  }
  if (look.endsWith("picture")) {
    auto *box = qobject_cast<PictureBox *>(control);
    QVERIFY(box);
    QVERIFY(!box->pictureSize().isEmpty());
    const bool bordered = look == "bordered picture";
    QCOMPARE(box->frameWidth() > 0, bordered);
    if (bordered) {
      QVERIFY(box->autoFillBackground());
      QCOMPARE(background(box), QColor(Qt::white));
    } else {
      QCOMPARE(box->size(), box->pictureSize()); // takes the size of its picture
    }
    return;
  }

  auto *label = qobject_cast<QLabel *>(control);
  QVERIFY(label);
  QCOMPARE(label->text(), caption);
  QCOMPARE(label->textFormat(), Qt::PlainText);
  static const QHash<QString, QColor> cellColours = {{"value", QColor(0xFF, 0xFF, 0xC0)},
                                                     {"cyan", QColor(0xC0, 0xFF, 0xFF)},
                                                     {"group", QColor(0xC0, 0xFF, 0xFF)},
                                                     {"white", QColor(0xFF, 0xFF, 0xFF)}};
  if (cellColours.contains(look)) {
    QCOMPARE(label->frameShape(), QFrame::Box);
    QCOMPARE(label->frameWidth(), 1);
    QVERIFY(label->autoFillBackground());
    QCOMPARE(background(label), cellColours.value(look));
    QCOMPARE(textColour(label), QColor(Qt::black));
    QCOMPARE(label->alignment(), Qt::AlignHCenter | Qt::AlignTop);
    QCOMPARE(label->indent(), 0); // text starts right under the border
    return;
  }
  QCOMPARE(label->frameWidth(), 0);
  QVERIFY(label->alignment() & Qt::AlignLeft);
  const QColor defaultText = QApplication::palette().color(QPalette::WindowText);
  if (look == "blue")
    QCOMPARE(textColour(label), QColor(0, 0, 0xFF));
  else if (look == "mark")
    QCOMPARE(textColour(label), QColor(0xFF, 0, 0));
  else
    QCOMPARE(textColour(label), defaultText);
  // Only the two notes on the group boxes let the cyan show through.
  QCOMPARE(label->wordWrap(), look == "wrap");
  if (look == "wrap")
    QVERIFY(!label->autoFillBackground());
}

void tst_DataWindow::captionsFit() {
  QWidget *w = openWindow({});
  QVERIFY(w);
  for (const QLabel *label : w->findChildren<QLabel *>()) {
    const QRect inside = label->contentsRect();
    const QFontMetrics metrics(label->font());
    const int flags = label->wordWrap() ? Qt::TextWordWrap : Qt::TextSingleLine;
    const QRect needed =
        metrics.boundingRect(QRect(0, 0, inside.width(), 10000), flags, label->text());
    QVERIFY2(needed.width() <= inside.width() && needed.height() <= inside.height(),
             qPrintable(label->objectName() + " needs " + QString::number(needed.width()) + "x" +
                        QString::number(needed.height()) + " in " +
                        QString::number(inside.width()) + "x" + QString::number(inside.height())));
  }
  for (const QPushButton *button : w->findChildren<QPushButton *>())
    QVERIFY2(button->sizeHint().width() <= button->width() &&
                 QFontMetrics(button->font()).height() < button->height(),
             qPrintable(button->objectName()));
}

void tst_DataWindow::stacking() {
  QWidget *w = openWindow({});
  QVERIFY(w);
  QStringList order; // bottom first
  for (QObject *child : w->children())
    if (child->isWidgetType())
      order.append(child->objectName());
  const auto at = [&](const char *name) { return order.indexOf(name); };

  qsizetype lowestLabel = order.size(), highestLabel = -1;
  for (const QLabel *label : w->findChildren<QLabel *>(Qt::FindDirectChildrenOnly)) {
    const QString name = label->objectName();
    if (name == "Label69" || name == "Label70")
      continue;
    lowestLabel = std::min(lowestLabel, order.indexOf(name));
    highestLabel = std::max(highestLabel, order.indexOf(name));
  }
  QVERIFY(at("Label69") < lowestLabel);
  QVERIFY(at("Label70") < lowestLabel);
  for (const char *name : {"File1", "Picture1", "Picture2", "Command1", "Command2", "Command3"})
    QVERIFY2(at(name) > highestLabel, name);
  QVERIFY(at("Label59") > at("Label24"));
  QVERIFY(at("Label60") > at("Label33"));
}

void tst_DataWindow::focusOrder() {
  QWidget *w = openWindow({});
  QVERIFY(w);
  QCOMPARE(w->focusWidget()->objectName(), "Command1");
  QStringList order;
  QWidget *next = w->focusWidget();
  do {
    if (next->focusPolicy() & Qt::TabFocus && next->isVisibleTo(w))
      order.append(next->objectName());
    next = next->nextInFocusChain();
  } while (next != w->focusWidget());
  QCOMPARE(order,
           QStringList({"Command1", "File1", "Command2", "Picture1", "Command3", "Picture2"}));
}

void tst_DataWindow::noDefaultOrCancelButton_data() {
  QTest::addColumn<int>("key");
  QTest::newRow("Enter") << int(Qt::Key_Return);
  QTest::newRow("Escape") << int(Qt::Key_Escape);
}

void tst_DataWindow::noDefaultOrCancelButton() {
  QFETCH(int, key);
  QWidget *w = openWindow({});
  QVERIFY(w);
  for (const QPushButton *button : w->findChildren<QPushButton *>())
    QVERIFY(!button->isDefault() && !button->autoDefault());
  QTest::keyClick(fileList(), Qt::Key(key));
  QVERIFY(w->isVisible());
  QVERIFY(m_program->exitStatuses.empty());
}

void tst_DataWindow::listsRegularFilesInNaturalOrder() {
  QVERIFY(m_folder->makeDataFolder());
  for (const char *name : {"10.dat", "2.dat", "1.dat", ".hidden"})
    QVERIFY(m_folder->writeDataFile(name, elementFile(1)));
  QVERIFY(QDir(m_folder->dataPath()).mkdir("folder"));
  QVERIFY(m_navigator->show(WindowId::Main));
  const QAbstractItemModel *model = fileList()->model();
  QStringList rows;
  for (int row = 0; row < model->rowCount(); ++row)
    rows << model->index(row, 0).data().toString();
  QCOMPARE(rows, QStringList({"1.dat", "2.dat", "10.dat"}));
  QVERIFY(fileList()->selectionModel()->selectedIndexes().isEmpty()); // nothing picked for you
}

void tst_DataWindow::emptyDataFolder() {
  QWidget *w = openWindow({});
  QVERIFY(w);
  QCOMPARE(fileList()->model()->rowCount(), 0);
  for (const CellRule &rule : kCellRules)
    QCOMPARE(labelText(w, QString::fromLatin1(rule.cellName.data(), rule.cellName.size())), "");
  QVERIFY(m_program->messages.isEmpty());
}

void tst_DataWindow::selectionFillsCells_data() {
  QTest::addColumn<QList<int>>("picks");
  QTest::newRow("one element") << QList<int>{26};
  QTest::newRow("a second element replaces every cell") << QList<int>{26, 92};
  QTest::newRow("back to the first") << QList<int>{26, 92, 26};
}

void tst_DataWindow::selectionFillsCells() {
  QFETCH(QList<int>, picks);
  QVERIFY(openWindow({26, 92}));
  for (int z : picks) {
    select(z == 26 ? 0 : 1);
    verifyCellsShow(z);
  }
  QVERIFY(m_program->messages.isEmpty());
}

void tst_DataWindow::keysLoadEachFile_data() {
  QTest::addColumn<int>("startRow");
  QTest::addColumn<QList<int>>("keys");
  QTest::addColumn<QList<int>>("shownAfterEach"); // the element the cells show

  QTest::newRow("down through three files")
      << 0 << QList<int>{Qt::Key_Down, Qt::Key_Down} << QList<int>{2, 3};
  QTest::newRow("up") << 2 << QList<int>{Qt::Key_Up} << QList<int>{2};
  QTest::newRow("end then home") << 0 << QList<int>{Qt::Key_End, Qt::Key_Home} << QList<int>{10, 1};
  QTest::newRow("page down") << 0 << QList<int>{Qt::Key_PageDown} << QList<int>{10};
  QTest::newRow("type-ahead") << 0 << QList<int>{Qt::Key_3} << QList<int>{3};
}

void tst_DataWindow::keysLoadEachFile() {
  QFETCH(int, startRow);
  QFETCH(QList<int>, keys);
  QFETCH(QList<int>, shownAfterEach);
  QVERIFY(openWindow({1, 2, 3, 10}));
  select(startRow);
  fileList()->setFocus();
  for (qsizetype i = 0; i < keys.size(); ++i) {
    QTest::keyClick(fileList(), Qt::Key(keys[i]));
    finishLoads();
    verifyCellsShow(shownAfterEach[i]);
  }
}

void tst_DataWindow::selectionDuringLoadWaitsItsTurn() {
  QVERIFY(openWindow({1, 2, 3}));
  // Both keys arrive while the load of the first file processes events.
  for (int i = 0; i < 2; ++i)
    QCoreApplication::postEvent(fileList(),
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier));
  select(0);
  verifyCellsShow(3);
  QCOMPARE(fileList()->currentIndex().row(), 2);
}

void tst_DataWindow::failures_data() {
  QTest::addColumn<QString>("setUp");
  QTest::addColumn<QStringList>("messageNames"); // what the message must name
  QTest::addColumn<bool>("windowMade");
  QTest::newRow("no Data folder") << "missing" << QStringList{"not found", "/Data"} << false;
  QTest::newRow("file of 33 fields")
      << "short" << QStringList{"ends before the 34th field", "Data/2.dat"} << true;
  QTest::newRow("file removed after listing")
      << "removed" << QStringList{"cannot be opened", "Data/2.dat"} << true;
}

void tst_DataWindow::failures() {
  QFETCH(QString, setUp);
  QFETCH(QStringList, messageNames);
  QFETCH(bool, windowMade);

  QString shownWhileFailing = "no failure";
  m_program->onFailure = [&] {
    if (QWidget *w = m_navigator->window(WindowId::Main))
      shownWhileFailing = labelText(w, "Label2");
  };
  if (setUp != "missing") {
    QVERIFY(m_folder->makeDataFolder());
    QVERIFY(m_folder->writeDataFile("1.dat", elementFile(1)));
    QVERIFY(m_folder->writeDataFile("2.dat", elementFile(2, setUp == "short" ? 33 : 34)));
    QVERIFY(m_navigator->show(WindowId::Main));
    select(0);
    if (setUp == "removed")
      QVERIFY(QFile::remove(m_folder->dataPath("2.dat")));
    select(1);
  } else {
    QVERIFY(!m_navigator->show(WindowId::Main));
  }
  QCOMPARE(m_program->messages.size(), 1);
  for (const QString &part : messageNames)
    QVERIFY2(m_program->messages.front().contains(part), qPrintable(m_program->messages.front()));
  QCOMPARE(m_program->exitStatuses.size(), std::size_t(1));
  QVERIFY(m_program->exitStatuses.front() != 0);
  if (windowMade)
    QCOMPARE(shownWhileFailing, "1"); // no partial display of the failed file
  QVERIFY(!m_navigator->window(WindowId::Main));
  flushDeletes();
  QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

void tst_DataWindow::quitButtonEndsProgram() {
  QWidget *w = openWindow({1});
  QVERIFY(w);
  QPointer<QWidget> guard = w;
  QTest::mouseClick(w->findChild<QPushButton *>("Command2"), Qt::LeftButton);
  QCOMPARE(m_program->exitStatuses, std::vector<int>{0});
  flushDeletes();
  QVERIFY(!guard);
}

void tst_DataWindow::frameCloseEndsProgram() {
  QWidget *w = openWindow({1});
  QVERIFY(w);
  QPointer<QWidget> guard = w;
  QVERIFY(w->close());
  QCOMPARE(m_program->exitStatuses, std::vector<int>{0});
  QVERIFY(!m_navigator->window(WindowId::Main));
  flushDeletes();
  QVERIFY(!guard);
}

void tst_DataWindow::copyShownElement() {
  QWidget *w = openWindow({2});
  QVERIFY(w);
  select(0);
  QVERIFY(QTest::qWaitForWindowActive(w));
  fileList()->setFocus(); // where the focus is after picking a file
  QTest::keyClick(fileList(), Qt::Key_C, Qt::ControlModifier);
  QCOMPARE(QGuiApplication::clipboard()->text(),
           u"Atomic number\t2\n"
           "Element\tE2\n"
           "Line\tEnergy (keV)\tRelative emission probability\n"
           "K\u03b11\t---\t2.008\n"
           "K\u03b12\t2.009\t2.01\n"
           "K\u03b21\t2.011\t2.012\n"
           "K\u03b22\t2.013\t---\n"
           "K\u03b23\t2.015\t2.016\n"
           "L\u03b11\t2.017\t2.018\n"
           "L\u03b12\t2.019\t2.02\n"
           "L\u03b21\t---\t2.022\n"
           "L\u03b22\t2.023\t2.024\n"
           "L\u03b23\t2.025\t2.026\n"
           "L\u03b24\t2.027\t---\n"
           "L\u03b31\t2.029\t2.03\n"
           "Absorption edge\tEnergy (keV)\n"
           "K\t2.003\n"
           "L\u2160\t2.004\n"
           "L\u2161\t2.005\n"
           "L\u2162\t2.006\n"
           "K X-ray production probability (photon above the K edge)\t2.031\n"
           "L X-ray production probability (photon above the K edge)\t2.032\n"
           "K-shell fluorescence yield\t2.033\n"
           "L-shell fluorescence yield\t2.034\n"
           "Source: Data/2.dat\n"_s); // not a bundled file: no source vouches for it
}

void tst_DataWindow::copyTakesWhatTheCellsShow_data() {
  QTest::addColumn<QList<int>>("rows"); // picked in File1, in order
  QTest::addColumn<QString>("focus");
  QTest::addColumn<QString>("firstLine"); // empty: the clipboard keeps what it had
  QTest::addColumn<QString>("source");

  QTest::newRow("nothing shown yet") << QList<int>{} << u"Command1"_s << QString() << QString();
  QTest::newRow("the element shown last")
      << QList<int>{0, 1} << u"File1"_s << u"Atomic number\t3"_s << u"Source: Data/3.dat"_s;
  QTest::newRow("focus on a button")
      << QList<int>{0} << u"Command2"_s << u"Atomic number\t2"_s << u"Source: Data/2.dat"_s;
}

void tst_DataWindow::copyTakesWhatTheCellsShow() {
  QFETCH(QList<int>, rows);
  QFETCH(QString, focus);
  QFETCH(QString, firstLine);
  QFETCH(QString, source);
  QWidget *w = openWindow({2, 3});
  QVERIFY(w);
  for (int row : rows)
    select(row);
  QVERIFY(QTest::qWaitForWindowActive(w));
  QGuiApplication::clipboard()->setText("untouched");
  auto *target = w->findChild<QWidget *>(focus);
  target->setFocus();
  QTest::keyClick(target, Qt::Key_C, Qt::ControlModifier);
  const QStringList lines = QGuiApplication::clipboard()->text().split('\n');
  if (firstLine.isEmpty()) {
    QCOMPARE(lines, QStringList{"untouched"});
  } else {
    QCOMPARE(lines.front(), firstLine);
    QVERIFY(lines.back().isEmpty()); // every row ends in LF
    QVERIFY2(lines[lines.size() - 2].startsWith(source), qPrintable(lines[lines.size() - 2]));
  }
  QVERIFY(w->isVisible());
  QVERIFY(m_program->messages.isEmpty());
}

void tst_DataWindow::headingsHaveEnglishTooltips() {
  QWidget *w = openWindow({});
  QVERIFY(w);
  QStringList valueCells;
  for (const CellRule &rule : kCellRules)
    valueCells.append(QString::fromLatin1(rule.cellName.data(), rule.cellName.size()));
  const auto isJapanese = [](QChar c) {
    return (c.unicode() >= 0x3000 && c.unicode() <= 0x9FFF) ||
           (c.unicode() >= 0xFF00 && c.unicode() <= 0xFFEF);
  };
  int headings = 0;
  for (const QLabel *label : w->findChildren<QLabel *>()) {
    if (label->text().isEmpty() || valueCells.contains(label->objectName()))
      continue;
    ++headings;
    const QString tip = label->toolTip();
    QVERIFY2(!tip.isEmpty(), qPrintable(label->objectName()));
    QVERIFY2(std::none_of(tip.begin(), tip.end(), isJapanese),
             qPrintable(label->objectName() + ": " + tip));
  }
  QCOMPARE(headings, 34); // every captioned label but the two group boxes
}

void tst_DataWindow::glosses_data() {
  QTest::addColumn<QString>("label");
  QTest::addColumn<QString>("gloss");
  QTest::newRow("heading of the relative column")
      << u"Label23"_s << u"Relative emission probability"_s;
  QTest::newRow("note on the omitted edges") << u"Label14"_s << u"M edges and beyond omitted"_s;
  QTest::newRow("Kα1 heading names its transition") << u"Label16"_s << u"K\u03b11 line (K–L3)"_s;
  QTest::newRow("edge heading") << u"Label8"_s << u"L\u2160 absorption edge"_s;
}

void tst_DataWindow::glosses() {
  QFETCH(QString, label);
  QFETCH(QString, gloss);
  QWidget *w = openWindow({});
  QVERIFY(w);
  QCOMPARE(w->findChild<QLabel *>(label)->toolTip(), gloss);
}

void tst_DataWindow::typeToSelectByZAndSymbol_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("selected");
  QTest::newRow("atomic number") << u"26"_s << u"26-Fe.dat"_s;
  QTest::newRow("atomic number and symbol") << u"26-F"_s << u"26-Fe.dat"_s;
  QTest::newRow("symbol in lower case") << u"26-fe"_s << u"26-Fe.dat"_s;
  QTest::newRow("leading zero") << u"01"_s << u"01-H.dat"_s;
  QTest::newRow("first digit alone") << u"9"_s << u"92-U.dat"_s;
  QTest::newRow("a number not listed stays on the last match") << u"27"_s << u"02-He.dat"_s;
  // The atomic number, not the first name that starts with the digit.
  QTest::newRow("1 is hydrogen, not neon") << u"1"_s << u"01-H.dat"_s;
  QTest::newRow("6 is carbon, not neodymium") << u"6"_s << u"06-C.dat"_s;
  QTest::newRow("8 is oxygen, not mercury") << u"8"_s << u"08-O.dat"_s;
  QTest::newRow("2 then 6 quickly is iron") << u"26"_s << u"26-Fe.dat"_s;
  QTest::newRow("symbol alone") << u"Fe"_s << u"26-Fe.dat"_s;
  QTest::newRow("symbol in lower case alone") << u"fe"_s << u"26-Fe.dat"_s;
  QTest::newRow("one-letter symbol") << u"U"_s << u"92-U.dat"_s;
  QTest::newRow("symbol that starts another") << u"C"_s << u"06-C.dat"_s;
  QTest::newRow("two-letter symbol after a one-letter one") << u"Cu"_s << u"29-Cu.dat"_s;
}

void tst_DataWindow::typeToSelectByZAndSymbol() {
  QFETCH(QString, typed);
  QFETCH(QString, selected);
  QVERIFY(writeElementFiles());
  QVERIFY(m_navigator->show(WindowId::Main));
  fileList()->setFocus();
  QTest::keyClicks(fileList(), typed);
  QCOMPARE(fileList()->currentIndex().data().toString(), selected);
  const int z = selected.section('-', 0, 0).toInt();
  finishLoads();
  verifyCellsShow(z); // the selection loaded it
}

// ---- Keys faster than loads; names and fields that look like markup ----

void tst_DataWindow::keysFasterThanLoads_data() {
  QTest::addColumn<int>("keys");
  QTest::addColumn<int>("keyIntervalMs"); // -1: all queued at once
  QTest::addColumn<int>("readMs");
  QTest::newRow("two keys together") << 2 << -1 << 0;
  QTest::newRow("91 keys queued at once") << 91 << -1 << 0;
  QTest::newRow("91 keys queued at once, slow reads") << 91 << -1 << 5;
  QTest::newRow("91 keys 2 ms apart, reads of 10 ms") << 91 << 2 << 10;
  QTest::newRow("30 keys a second, reads of 50 ms") << 30 << 33 << 50;
}

// However the keys come, every file passed over is loaded once, in order;
// none after the last; and the list and the cells end on the same file.
void tst_DataWindow::keysFasterThanLoads() {
  QFETCH(int, keys);
  QFETCH(int, keyIntervalMs);
  QFETCH(int, readMs);
  QList<int> all;
  for (int z = 1; z <= 92; ++z)
    all.append(z);
  DataWindow *w = openWindow(all);
  QVERIFY(w);
  QStringList reads;
  w->setElementReader([&](const std::string &fileName) {
    reads.append(QString::fromStdString(fileName));
    QThread::msleep(readMs); // a slow network folder
    return readElementRecord(fileName);
  });
  select(0);
  fileList()->setFocus();
  QListView *list = fileList();

  int sent = 0;
  QTimer keyboard;
  if (keyIntervalMs < 0) {
    for (; sent < keys; ++sent) {
      QCoreApplication::postEvent(list,
                                  new QKeyEvent(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier));
      QCoreApplication::postEvent(list,
                                  new QKeyEvent(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier));
    }
  } else {
    // Delivered whenever the event loop runs, a load's own step included.
    connect(&keyboard, &QTimer::timeout, list, [&] {
      if (sent++ < keys)
        QTest::keyClick(list, Qt::Key_Down);
    });
    keyboard.start(keyIntervalMs);
  }
  const QString last = QString("%1.dat").arg(keys + 1);
  QTRY_VERIFY_WITH_TIMEOUT(sent >= keys && !reads.isEmpty() && reads.back() == last, 30000);
  keyboard.stop();
  QTest::qWait(100); // room for a stale load to show itself

  QStringList expected;
  for (int z = 1; z <= keys + 1; ++z)
    expected.append(QString("%1.dat").arg(z));
  QCOMPARE(reads, expected);
  verifyCellsShow(keys + 1);
  QCOMPARE(list->currentIndex().row(), keys);
  const QModelIndexList selected = list->selectionModel()->selectedIndexes();
  QCOMPARE(selected.size(), 1);
  QCOMPARE(selected.front().row(), keys);
}

// A file name in a message and a field in a cell are text as written: a name
// that looks like markup neither hides itself nor makes the window load
// anything.
void tst_DataWindow::namesAndFieldsShowAsWritten() {
  QVERIFY(m_folder->makeDataFolder());
  QByteArray markupName = elementFile(26);
  markupName.replace("\"E26\"", "\"<img src=\"&#47;dev&#47;zero\"><b>Fe</b>\"");
  QVERIFY(m_folder->writeDataFile("01.dat", markupName));
  const QString hiding = u"<b>26-Fe.dat<!--"_s;
  QVERIFY(m_folder->writeDataFile(hiding, elementFile(26, 33)));
  QVERIFY(m_navigator->show(WindowId::Main));
  const QWidget *w = m_navigator->window(WindowId::Main);
  for (const CellRule &rule : kCellRules) {
    const auto *cell = w->findChild<QLabel *>(
        QString::fromLatin1(rule.cellName.data(), qsizetype(rule.cellName.size())));
    QVERIFY(cell);
    QCOMPARE(cell->textFormat(), Qt::PlainText);
  }
  select(0);
  // The field holds quotes, so it ends at the first one after the opening one.
  QCOMPARE(labelText(w, "Label4"), u"<img src="_s);
  select(1);
  QCOMPARE(m_program->messages,
           QStringList{u"The data file Data/<b>26-Fe.dat<!-- ends before the 34th field."_s});
}

void tst_DataWindow::readFailuresAreNamed_data() {
  QTest::addColumn<int>("failure");
  QTest::addColumn<int>("systemError");
  QTest::addColumn<QString>("message");
  QTest::newRow("read error") << int(ReadError::ReadFailed) << EIO
                              << u"The data file Data/2.dat cannot be read (Input/output error)."_s;
  QTest::newRow("field too long")
      << int(ReadError::FieldTooLong) << 0
      << u"The data file Data/2.dat has a field longer than 65536 bytes."_s;
}

// The new failures end the program like the others, with their own message
// and nothing of the file shown.
void tst_DataWindow::readFailuresAreNamed() {
  QFETCH(int, failure);
  QFETCH(int, systemError);
  QFETCH(QString, message);
  DataWindow *w = openWindow({1, 2});
  QVERIFY(w);
  w->setElementReader([&](const std::string &fileName) -> ReadResult {
    if (fileName == "2.dat")
      return unexpected(ReadFailure(ReadError(failure), systemError));
    return readElementRecord(fileName);
  });
  select(0);
  select(1);
  QCOMPARE(m_program->messages, QStringList{message});
  QCOMPARE(m_program->exitStatuses, std::vector<int>{1});
  QVERIFY(!m_navigator->window(WindowId::Main));
  flushDeletes();
}

bool tst_DataWindow::writeElementFiles() {
  if (!m_folder->makeDataFolder())
    return false;
  // Names that start with the same digit or letter as others.
  const QList<std::pair<int, const char *>> files = {
      {1, "01-H.dat"},   {2, "02-He.dat"},  {6, "06-C.dat"},   {8, "08-O.dat"},
      {10, "10-Ne.dat"}, {20, "20-Ca.dat"}, {25, "25-Mn.dat"}, {26, "26-Fe.dat"},
      {29, "29-Cu.dat"}, {60, "60-Nd.dat"}, {80, "80-Hg.dat"}, {92, "92-U.dat"}};
  for (const auto &[z, name] : files)
    if (!m_folder->writeDataFile(name, elementFile(z)))
      return false;
  return true;
}

void tst_DataWindow::typedKeysAfterAPauseStartAnew() {
  QVERIFY(writeElementFiles());
  QVERIFY(m_navigator->show(WindowId::Main));
  fileList()->setFocus();
  QTest::keyClick(fileList(), Qt::Key_2);
  QCOMPARE(fileList()->currentIndex().data().toString(), u"02-He.dat"_s);
  QTest::qWait(QApplication::keyboardInputInterval() + 100);
  QTest::keyClick(fileList(), Qt::Key_6);
  QCOMPARE(fileList()->currentIndex().data().toString(), u"06-C.dat"_s);
}

void tst_DataWindow::typedNameMatchingNothingChangesNothing() {
  QVERIFY(writeElementFiles());
  QVERIFY(m_navigator->show(WindowId::Main));
  select(7); // 26-Fe.dat
  verifyCellsShow(26);
  fileList()->setFocus();
  QTest::qWait(QApplication::keyboardInputInterval() + 100);
  QTest::keyClicks(fileList(), u"Zq"_s);
  QCOMPARE(fileList()->currentIndex().data().toString(), u"26-Fe.dat"_s);
  verifyCellsShow(26);
  QCOMPARE(fileList()->selectionModel()->selectedIndexes().size(), 1);
}

void tst_DataWindow::everyBorderedCellShowsItsWholeBorder() {
  QWidget *w = openWindow({26});
  QVERIFY(w);
  select(0);
  const QImage image = w->grab().toImage();
  // The red marks lie over the right edge of their cells, as laid out.
  const QRect marks[] = {w->findChild<QWidget *>("Label59")->geometry(),
                         w->findChild<QWidget *>("Label60")->geometry()};
  int cells = 0;
  for (const QLabel *label : w->findChildren<QLabel *>()) {
    if (label->frameShape() != QFrame::Box)
      continue;
    ++cells;
    const QRect r = label->geometry();
    QList<QPoint> border;
    for (int x = r.left(); x <= r.right(); ++x)
      border << QPoint(x, r.top()) << QPoint(x, r.bottom());
    for (int y = r.top(); y <= r.bottom(); ++y)
      border << QPoint(r.left(), y) << QPoint(r.right(), y);
    int broken = 0;
    for (const QPoint &p : std::as_const(border))
      if (image.pixelColor(p) != QColor(Qt::black) &&
          std::none_of(std::begin(marks), std::end(marks),
                       [&](const QRect &m) { return m.contains(p); }))
        ++broken;
    QVERIFY2(broken == 0,
             qPrintable(u"%1: %2 border pixels not black"_s.arg(label->objectName()).arg(broken)));
  }
  QCOMPARE(cells, 34 + 26 + 2); // value cells, headings and the two group boxes
}

void tst_DataWindow::copyCitesBundledSourceOnlyForBundledBytes_data() {
  QTest::addColumn<QByteArray>("name"); // as the folder gives it
  QTest::addColumn<QString>("change");  // done to the bundled 26-Fe.dat's bytes
  QTest::addColumn<bool>("bundled");
  QTest::newRow("the bundled file as shipped") << "26-Fe.dat"_ba << u""_s << true;
  QTest::newRow("the same bytes under another name") << "iron.dat"_ba << u""_s << true;
  // Shift-JIS for 鉄: no UTF-8 decoding gives these bytes back.
  QTest::newRow("the same bytes under a name that is not UTF-8")
      << "\x93\x53.dat"_ba << u""_s << true;
  QTest::newRow("one value changed") << "26-Fe.dat"_ba << u"one value"_s << false;
  QTest::newRow("a blank line added") << "26-Fe.dat"_ba << u"line added"_s << false;
}

void tst_DataWindow::copyCitesBundledSourceOnlyForBundledBytes() {
  QFETCH(QByteArray, name);
  QFETCH(QString, change);
  QFETCH(bool, bundled);
  QFile shipped(QStringLiteral(BRINDAVEL_DATA_DIR "/26-Fe.dat"));
  QVERIFY(shipped.open(QIODevice::ReadOnly));
  QByteArray bytes = shipped.readAll();
  if (change == "one value") {
    const qsizetype at = bytes.indexOf("6.40"); // the Kα1 energy
    QVERIFY(at > 0);
    bytes[at + 3] = '1';
  } else if (change == "line added") {
    bytes += "\r\n";
  }
  QVERIFY(m_folder->makeDataFolder());
  {
    std::ofstream out("Data/" + name.toStdString(), std::ios::binary); // the working folder
    out.write(bytes.constData(), bytes.size());
    QVERIFY(out.good());
  }
  QWidget *w = m_navigator->show(WindowId::Main);
  QVERIFY(w);
  select(0);
  QVERIFY(QTest::qWaitForWindowActive(w));
  QTest::keyClick(fileList(), Qt::Key_C, Qt::ControlModifier);
  const QStringList lines = QGuiApplication::clipboard()->text().split('\n');
  QVERIFY(lines.size() > 2);
  const QString source = u"Source: Data/"_s + QString::fromUtf8(name);
  QCOMPARE(lines[lines.size() - 2],
           bundled ? source + u"; bundled element files generated from xraylib 4.0.0 "
                              "(T. Schoonjans et al., Spectrochim. Acta B 66 (2011) 776-784)"_s
                   : source);
}

void tst_DataWindow::cellsHaveAccessibleNamesAndValues_data() {
  QTest::addColumn<QString>("cell");
  QTest::addColumn<QString>("name");
  QTest::newRow("atomic number") << u"Label2"_s << u"Atomic number"_s;
  QTest::newRow("element name") << u"Label4"_s << u"Element name"_s;
  QTest::newRow("LⅠ edge") << u"Label9"_s << u"L\u2160 absorption-edge energy (keV)"_s;
  QTest::newRow("Kα1 energy") << u"Label19"_s << u"K\u03b11 energy (keV)"_s;
  QTest::newRow("Kα1 relative probability")
      << u"Label24"_s << u"K\u03b11 relative emission probability"_s;
  QTest::newRow("Lγ1 energy") << u"Label43"_s << u"L\u03b31 energy (keV)"_s;
  QTest::newRow("K production probability") << u"Label52"_s << u"K X-ray production probability"_s;
  QTest::newRow("K-shell yield") << u"Label57"_s << u"K-shell fluorescence yield"_s;
  QTest::newRow("L-shell yield") << u"Label58"_s << u"L-shell fluorescence yield"_s;
}

void tst_DataWindow::cellsHaveAccessibleNamesAndValues() {
  QFETCH(QString, cell);
  QFETCH(QString, name);
  QWidget *w = openWindow({26});
  QVERIFY(w);
  auto *label = w->findChild<QLabel *>(cell);
  QVERIFY(label);
  QAccessibleInterface *before = QAccessible::queryAccessibleInterface(label);
  QVERIFY(before);
  QCOMPARE(before->text(QAccessible::Name), name);
  QCOMPARE(before->text(QAccessible::Value), QString()); // blank until a load
  select(0);
  QVERIFY(!label->text().isEmpty());
  QAccessibleInterface *cellInterface = QAccessible::queryAccessibleInterface(label);
  QCOMPARE(cellInterface->text(QAccessible::Name), name); // the heading, not the number
  QCOMPARE(cellInterface->text(QAccessible::Value), label->text());
  QAccessibleTextInterface *text = cellInterface->textInterface();
  QVERIFY(text);
  QCOMPARE(text->text(0, text->characterCount()), label->text());
}

void tst_DataWindow::everyValueCellHasItsOwnAccessibleName() {
  QWidget *w = openWindow({});
  QVERIFY(w);
  QStringList names;
  for (const CellRule &rule : kCellRules) {
    auto *label =
        w->findChild<QLabel *>(QString::fromLatin1(rule.cellName.data(), rule.cellName.size()));
    QVERIFY(label);
    const QString name = QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name);
    QVERIFY2(!name.isEmpty() && !names.contains(name),
             qPrintable(label->objectName() + ": " + name));
    names.append(name);
  }
}

void tst_DataWindow::listAndPicturesHaveAccessibleNames() {
  QWidget *w = openWindow({});
  QVERIFY(w);
  const auto nameOf = [&](const char *control) {
    return QAccessible::queryAccessibleInterface(w->findChild<QWidget *>(control))
        ->text(QAccessible::Name);
  };
  QCOMPARE(nameOf("File1"), u"Element data files"_s);
  QCOMPARE(nameOf("Picture1"),
           u"Atom diagram: photoabsorption, characteristic X-ray and Auger electron"_s);
  QCOMPARE(nameOf("Picture2"), u"Small dog"_s);
}

QTEST_MAIN(tst_DataWindow)
#include "tst_datawindow.moc"
