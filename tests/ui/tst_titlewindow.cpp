// Form3 and the start of the program: the title window as the tables lay it
// out, and where its three buttons lead.
#include "ui/app/startup.h"
#include "ui/navigation/windownavigator.h"
#include "ui/widgets/picturebox.h"
#include "ui/windows/titlewindow.h"
#include "uitestsupport.h"

#include <QAccessible>
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSvgRenderer>
#include <QTest>

#include <memory>

using namespace brindavel;
using namespace brindavel::test;
using namespace Qt::StringLiterals;

namespace {

constexpr int kTwips = kTwipsPerPixelAt96Dpi;

int px(int twips) { return (twips + kTwips / 2) / kTwips; }

QStringList visibleWindows() {
  QStringList names;
  for (const QWidget *w : QApplication::topLevelWidgets())
    if (w->isVisible())
      names.append(w->objectName());
  names.sort();
  return names;
}

} // namespace

class tst_TitleWindow : public WindowTest {
  Q_OBJECT

private slots:
  void init();
  void cleanup();

  void startUpShowsOnlyTitleWindow();
  void window();
  void controls_data();
  void controls();
  void stacking();
  void focusOrder();

  void okShowsDataWindowAndHidesTitle();
  void okAgainMakesNoSecondDataWindow();
  void referencesThenOkKeepsBothOpen();
  void exitEndsProgram_data();
  void exitEndsProgram();
  void okWithoutDataEndsWithTitleShown();
  void frameCloseEndsProgram();

  void titleLiesOverLowerDiagram_data();
  void titleLiesOverLowerDiagram();
  void pictureShowsItsFocus();
  void picturesHaveAccessibleNames();

private:
  QWidget *title() const { return m_navigator->window(WindowId::Title); }
  void click(const char *button) {
    QTest::mouseClick(title()->findChild<QPushButton *>(button), Qt::LeftButton);
  }
  bool makeData() const {
    return m_folder->makeDataFolder() && m_folder->writeDataFile("1.dat", elementFile(1));
  }
};

void tst_TitleWindow::init() {
  QVERIFY(startProgram());
  // As the program starts.
  registerWindows(*m_navigator);
  QVERIFY(m_navigator->show(WindowId::Title));
}

void tst_TitleWindow::cleanup() { stopProgram(); }

void tst_TitleWindow::startUpShowsOnlyTitleWindow() {
  // No Data folder here: reading anything would have failed loudly.
  QCOMPARE(visibleWindows(), QStringList{"Form3"});
  QCOMPARE(QApplication::topLevelWidgets().size(), 1);
  QVERIFY(!m_navigator->window(WindowId::Main));
  QVERIFY(m_program->messages.isEmpty());
  QCOMPARE(title()->geometry().center(), title()->screen()->geometry().center());
}

void tst_TitleWindow::window() {
  QCOMPARE(title()->objectName(), "Form3");
  QCOMPARE(title()->windowTitle(), " Brindavel");
  QCOMPARE(title()->size(), QSize(567, 570));
  QCOMPARE(title()->minimumSize(), title()->maximumSize());
  const Qt::WindowFlags flags = title()->windowFlags();
  QVERIFY(flags & Qt::WindowCloseButtonHint);
  QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
  QVERIFY(!title()->windowIcon().isNull());
}

void tst_TitleWindow::controls_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("parent");
  QTest::addColumn<QRect>("twips"); // an empty size: sized to its text
  QTest::addColumn<QString>("caption");
  QTest::addColumn<QColor>("colour");
  QTest::addColumn<int>("pixelSize");

  const QColor none;
  QTest::newRow("References button")
      << "Command3"
      << "Form3" << QRect(4800, 7680, 1815, 615) << "References" << none << 21;
  QTest::newRow("dog") << "Picture2"
                       << "Form3" << QRect(7440, 240, 480, 480) << "" << none << 0;
  QTest::newRow("Exit button") << "Command2"
                               << "Form3" << QRect(6840, 7680, 1215, 615) << "Exit" << none << 21;
  QTest::newRow("OK button") << "Command1"
                             << "Form3" << QRect(2760, 7680, 1815, 615) << "OK" << none << 21;
  QTest::newRow("atom diagram") << "Picture1"
                                << "Form3" << QRect(360, 1200, 7695, 6375) << "" << none << 0;
  QTest::newRow("subtitle") << "Label5"
                            << "Form3" << QRect(1800, 600, 0, 0) << "for elements of Z=1 to 92"
                            << QColor(0, 0, 0xFF) << 29;
  QTest::newRow("note") << "Label2"
                        << "Form3" << QRect(360, 8040, 0, 0) << "" << QColor(0x80, 0x80, 0x80)
                        << 13;
  QTest::newRow("heading") << "Label1"
                           << "Form3" << QRect(1080, 120, 0, 0)
                           << "Database on characteristic X-rays" << QColor(0, 0, 0xFF) << 29;
  QTest::newRow("red title") << "Label4"
                             << "Picture1" << QRect(560, 4410, 0, 0) << "Brindavel"
                             << QColor(0xFF, 0, 0) << 64;
  QTest::newRow("yellow shadow") << "Label3"
                                 << "Picture1" << QRect(600, 4440, 0, 0) << "Brindavel"
                                 << QColor(0xFF, 0xFF, 0) << 64;
}

void tst_TitleWindow::controls() {
  QFETCH(QString, name);
  QFETCH(QString, parent);
  QFETCH(QRect, twips);
  QFETCH(QString, caption);
  QFETCH(QColor, colour);
  QFETCH(int, pixelSize);

  const QList<QWidget *> found = title()->findChildren<QWidget *>(name);
  QCOMPARE(found.size(), 1);
  QWidget *control = found.front();
  QCOMPARE(control->parentWidget()->objectName(), parent);
  // Inside a picture box, positions count from the inside of its border.
  const QPoint origin =
      parent == "Form3" ? QPoint() : control->parentWidget()->contentsRect().topLeft();
  const QRect expected(origin + QPoint(px(twips.x()), px(twips.y())),
                       QSize(px(twips.width()), px(twips.height())));

  if (auto *button = qobject_cast<QPushButton *>(control)) {
    QCOMPARE(button->geometry(), expected);
    QCOMPARE(button->text(), caption);
    QCOMPARE(button->font().pixelSize(), pixelSize);
    QCOMPARE(button->palette().color(QPalette::Button), QColor(0xFF, 0xFF, 0xC0));
    QVERIFY(!button->isDefault() && !button->autoDefault());
    return;
  }
  if (auto *box = qobject_cast<PictureBox *>(control)) {
    QCOMPARE(box->geometry(), expected);
    QVERIFY(!box->pictureSize().isEmpty());
    if (name == "Picture1") {
      QVERIFY(box->frameWidth() > 0);
      QCOMPARE(box->palette().color(box->backgroundRole()), QColor(Qt::white));
      // The whole diagram fits inside the border.
      QVERIFY(box->contentsRect().width() >= box->pictureSize().width());
      QVERIFY(box->contentsRect().height() >= box->pictureSize().height());
    } else {
      QCOMPARE(box->size(), box->pictureSize());
    }
    return;
  }
  auto *label = qobject_cast<QLabel *>(control);
  QVERIFY(label);
  QCOMPARE(label->pos(), expected.topLeft());
  if (!caption.isEmpty())
    QCOMPARE(label->text(), caption);
  QCOMPARE(label->font().pixelSize(), pixelSize);
  QCOMPARE(label->font().bold(), pixelSize == 64);
  QCOMPARE(label->font().italic(), pixelSize == 64);
  QCOMPARE(label->palette().color(QPalette::WindowText), colour);
  QVERIFY(!label->autoFillBackground());
  QVERIFY(!label->wordWrap());
  const QFontMetrics metrics(label->font());
  const QSize text = metrics.boundingRect(QRect(), Qt::TextSingleLine, label->text()).size();
  QVERIFY(label->width() >= text.width());
  QCOMPARE(label->height(), text.height());
  QVERIFY(QRect(QPoint(), label->parentWidget()->size()).contains(label->geometry()));
}

void tst_TitleWindow::stacking() {
  auto order = [](const QWidget *w) {
    QStringList names; // bottom first
    for (QObject *child : w->children())
      if (child->isWidgetType())
        names.append(child->objectName());
    return names;
  };
  QCOMPARE(order(title()), QStringList({"Label1", "Label2", "Label5", "Picture1", "Command1",
                                        "Command2", "Picture2", "Command3"}));
  QCOMPARE(order(title()->findChild<QWidget *>("Picture1")), QStringList({"Label3", "Label4"}));
}

void tst_TitleWindow::focusOrder() {
  QWidget *first = title()->focusWidget();
  QVERIFY(first);
  QCOMPARE(first->objectName(), "Picture1");
  QStringList order;
  QWidget *next = first;
  do {
    if (next->focusPolicy() & Qt::TabFocus)
      order.append(next->objectName());
    next = next->nextInFocusChain();
  } while (next != first);
  QCOMPARE(order, QStringList({"Picture1", "Command1", "Command2", "Picture2", "Command3"}));
}

void tst_TitleWindow::okShowsDataWindowAndHidesTitle() {
  QVERIFY(makeData());
  QPointer<QWidget> titleWindow = title();
  click("Command1");
  QWidget *main = m_navigator->window(WindowId::Main);
  QVERIFY(main);
  QVERIFY(main->isVisible());
  QCOMPARE(main->findChild<QListView *>("File1")->model()->rowCount(), 1); // its Load ran
  flushDeletes();
  QVERIFY(titleWindow); // hidden, not destroyed
  QCOMPARE(m_navigator->window(WindowId::Title), titleWindow.data());
  QVERIFY(!titleWindow->isVisible());
  QCOMPARE(visibleWindows(), QStringList{"Form1"});
}

void tst_TitleWindow::okAgainMakesNoSecondDataWindow() {
  QVERIFY(makeData());
  click("Command1");
  QWidget *main = m_navigator->window(WindowId::Main);
  QVERIFY(main);
  QVERIFY(m_navigator->show(WindowId::Title));
  click("Command1");
  QCOMPARE(m_navigator->window(WindowId::Main), main);
  qsizetype dataWindows = 0;
  for (const QWidget *w : QApplication::topLevelWidgets())
    dataWindows += w->objectName() == "Form1";
  QCOMPARE(dataWindows, 1);
}

void tst_TitleWindow::referencesThenOkKeepsBothOpen() {
  QVERIFY(makeData());
  click("Command3");
  QWidget *references = m_navigator->window(WindowId::References);
  QVERIFY(references);
  QVERIFY(references->isVisible());
  click("Command1");
  QCOMPARE(m_navigator->window(WindowId::References), references);
  QCOMPARE(visibleWindows(), QStringList({"Form1", "Form4"}));
}

void tst_TitleWindow::exitEndsProgram_data() {
  QTest::addColumn<bool>("referencesOpen");
  QTest::newRow("title window alone") << false;
  QTest::newRow("references window open too") << true;
}

void tst_TitleWindow::exitEndsProgram() {
  QFETCH(bool, referencesOpen);
  if (referencesOpen)
    click("Command3");
  click("Command2");
  QCOMPARE(m_program->exitStatuses, std::vector<int>{0});
  QVERIFY(visibleWindows().isEmpty());
  for (WindowId id : {WindowId::Title, WindowId::Main, WindowId::Chart, WindowId::References})
    QVERIFY(!m_navigator->window(id));
  flushDeletes();
  QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

void tst_TitleWindow::okWithoutDataEndsWithTitleShown() {
  bool titleShownWithMessage = false;
  m_program->onFailure = [&] { titleShownWithMessage = title() && title()->isVisible(); };
  click("Command1");
  QCOMPARE(m_program->messages.size(), 1);
  QVERIFY(m_program->messages.front().contains("not found"));
  QVERIFY(titleShownWithMessage);
  QCOMPARE(m_program->exitStatuses.size(), std::size_t(1));
  QVERIFY(m_program->exitStatuses.front() != 0);
  QVERIFY(!m_navigator->window(WindowId::Main));
  QVERIFY(!visibleWindows().contains("Form1"));
}

void tst_TitleWindow::frameCloseEndsProgram() {
  QVERIFY(title()->close());
  QCOMPARE(m_program->exitStatuses, std::vector<int>{0});
  flushDeletes();
  QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

void tst_TitleWindow::titleLiesOverLowerDiagram_data() {
  QTest::addColumn<QString>("element"); // of the atom diagram
  QTest::addColumn<bool>("covered");
  QTest::newRow("the photoelectron") << u"photoelectron"_s << true;
  QTest::newRow("its label") << u"label-Photoelectron"_s << true;
  QTest::newRow("not the nucleus") << u"nucleus"_s << false;
  QTest::newRow("not the nucleus's label") << u"label-Nucleus"_s << false;
  for (const char *shell : {"K", "L", "M", "N"})
    QTest::addRow("not the shell letter %s", shell) << u"label-"_s + shell << false;
}

void tst_TitleWindow::titleLiesOverLowerDiagram() {
  QFETCH(QString, element);
  QFETCH(bool, covered);
  auto *box = title()->findChild<PictureBox *>("Picture1");
  QVERIFY(box);
  // The ink of the title and its shadow, in the box.
  QRect ink;
  for (const char *name : {"Label3", "Label4"}) {
    auto *label = box->findChild<QLabel *>(name);
    QVERIFY(label);
    QImage image(label->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    label->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (qAlpha(image.pixel(x, y)) > 0)
          ink |= QRect(label->pos() + QPoint(x, y), QSize(1, 1));
  }
  QVERIFY(!ink.isEmpty());
  QSvgRenderer diagram(u":/atom.svg"_s);
  QVERIFY(diagram.elementExists(element));
  const QRectF twips = diagram.boundsOnElement(element);
  const QRectF drawn(QPointF(box->contentsRect().topLeft()) +
                         twips.topLeft() / kTwipsPerPixelAt96Dpi,
                     twips.size() / kTwipsPerPixelAt96Dpi);
  QCOMPARE(QRectF(ink).intersects(drawn), covered);
}

void tst_TitleWindow::pictureShowsItsFocus() {
  QVERIFY(QTest::qWaitForWindowActive(title()));
  auto *box = title()->findChild<PictureBox *>("Picture1");
  QVERIFY(box && box->hasFocus());
  const QImage focused = box->grab().toImage();
  title()->findChild<QWidget *>("Command1")->setFocus();
  QVERIFY(!box->hasFocus());
  const QImage unfocused = box->grab().toImage();
  // A dotted frame just inside the border, and nothing else changed.
  const QRect ring = box->contentsRect().adjusted(1, 1, -1, -1);
  int dots = 0, ringPixels = 0;
  for (int y = 0; y < focused.height(); ++y)
    for (int x = 0; x < focused.width(); ++x) {
      const bool onRing =
          (x == ring.left() || x == ring.right()) && y >= ring.top() && y <= ring.bottom();
      const bool onRow =
          (y == ring.top() || y == ring.bottom()) && x >= ring.left() && x <= ring.right();
      if (!onRing && !onRow) {
        QVERIFY2(focused.pixel(x, y) == unfocused.pixel(x, y),
                 qPrintable(u"%1,%2"_s.arg(x).arg(y)));
        continue;
      }
      ++ringPixels;
      if (focused.pixelColor(x, y) == QColor(Qt::black) &&
          unfocused.pixelColor(x, y) == QColor(Qt::white))
        ++dots;
    }
  QVERIFY2(dots > ringPixels / 4, qPrintable(u"%1 dots on %2 pixels"_s.arg(dots).arg(ringPixels)));
}

void tst_TitleWindow::picturesHaveAccessibleNames() {
  const auto nameOf = [&](const char *control) {
    return QAccessible::queryAccessibleInterface(title()->findChild<QWidget *>(control))
        ->text(QAccessible::Name);
  };
  QCOMPARE(nameOf("Picture1"),
           u"Atom diagram: photoabsorption, characteristic X-ray and Auger electron"_s);
  QCOMPARE(nameOf("Picture2"), u"Small dog"_s);
  // Pictures, not frames, which AT-SPI would announce as windows.
  QCOMPARE(QAccessible::queryAccessibleInterface(title()->findChild<QWidget *>("Picture1"))->role(),
           QAccessible::Graphic);
}

QTEST_MAIN(tst_TitleWindow)
#include "tst_titlewindow.moc"
