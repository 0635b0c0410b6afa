// Form4: its citations and layout, and the one window that both the title
// window's "References" and the data window's "文献" show.
#include "ui/app/startup.h"
#include "ui/navigation/windownavigator.h"
#include "uitestsupport.h"

#include <QAbstractButton>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QScreen>
#include <QTest>

#include <memory>

using namespace brindavel;
using namespace brindavel::test;
using namespace Qt::StringLiterals;

class tst_ReferencesWindow : public WindowTest {
  Q_OBJECT

private slots:
  void init();
  void cleanup();

  void geometry_data();
  void geometry();
  void labels_data();
  void labels();
  void labelsKeepClearOfEachOther();
  void onlyCloseTakesFocus();

  void sameWindowFromTitleAndDataWindow_data();
  void sameWindowFromTitleAndDataWindow();

private:
  QWidget *references() const { return m_navigator->window(WindowId::References); }
  void clickButton(WindowId id, const QString &name);
};

void tst_ReferencesWindow::init() {
  QVERIFY(startProgram());
  QVERIFY(m_folder->makeDataFolder());
  QVERIFY(m_folder->writeDataFile(u"26.dat"_s, elementFile(26)));
  registerWindows(*m_navigator);
}

void tst_ReferencesWindow::cleanup() { stopProgram(); }

void tst_ReferencesWindow::clickButton(WindowId id, const QString &name) {
  QWidget *window = m_navigator->window(id);
  QVERIFY(window);
  auto *button = window->findChild<QAbstractButton *>(name);
  QVERIFY(button);
  QTest::mouseClick(button, Qt::LeftButton);
}

void tst_ReferencesWindow::geometry_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QRect>("twips");
  QTest::addColumn<QString>("caption");
  // The window's own row is its client area, from the screen's top-left.
  QTest::newRow("client area") << u"Form4"_s << QRect(150, 495, 12870, 2505) << u"References"_s;
  QTest::newRow("Close button") << u"Command1"_s << QRect(10920, 1920, 1335, 375) << u"Close"_s;
}

void tst_ReferencesWindow::geometry() {
  QFETCH(QString, name);
  QFETCH(QRect, twips);
  QFETCH(QString, caption);
  QWidget *w = m_navigator->show(WindowId::References);
  QVERIFY(w);
  if (name == w->objectName()) {
    QCOMPARE(w->geometry().translated(-w->screen()->geometry().topLeft()), pixels(twips));
    QCOMPARE(w->minimumSize(), w->maximumSize());
    QCOMPARE(w->windowTitle(), caption);
  } else {
    auto *button = w->findChild<QAbstractButton *>(name);
    QVERIFY(button);
    QCOMPARE(button->geometry(), pixels(twips));
    QCOMPARE(button->text(), caption);
    QCOMPARE(button->font().pixelSize(), 19);
  }
}

void tst_ReferencesWindow::labels_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QPoint>("twips");
  QTest::addColumn<int>("fontPixels");
  QTest::addColumn<QString>("text");
  QTest::newRow("heading") << u"Label5"_s << QPoint(600, 120) << 21 << u"References"_s;
  QTest::newRow("first citation")
      << u"Label1"_s << QPoint(600, 600) << 19
      << u"1) E. Storm and H. I. Israel : Photon cross sections from 1 keV to 100 MeV for "
         "elements Z=1 to Z=100."_s;
  QTest::newRow("first journal line, indented")
      << u"Label2"_s << QPoint(960, 960) << 19 << u"Nuclear data Tables A7, 565-681 (1970)"_s;
  QTest::newRow("second citation")
      << u"Label3"_s << QPoint(600, 1440) << 19
      << u"2) R. W. Fink, R. C. Jopson, H. Mark and C. D. Swift : Atomic fluorescence yields"_s;
  QTest::newRow("second journal line, two trailing spaces")
      << u"Label4"_s << QPoint(960, 1920) << 19
      << u"Reviews of Modern Physics, 38 (3), 513-540 (1966)  "_s;
}

void tst_ReferencesWindow::labels() {
  QFETCH(QString, name);
  QFETCH(QPoint, twips);
  QFETCH(int, fontPixels);
  QFETCH(QString, text);
  QWidget *w = m_navigator->show(WindowId::References);
  QVERIFY(w);
  auto *label = w->findChild<QLabel *>(name);
  QVERIFY(label);
  QCOMPARE(label->text(), text);
  QCOMPARE(label->textFormat(), Qt::PlainText);
  QCOMPARE(label->font().pixelSize(), fontPixels);
  // The family drawn with, not merely the first one asked for.
  QCOMPARE(QFontInfo(label->font()).family(), installedTimesFamily());
  QCOMPARE(label->geometry().topLeft(), pixels(QRect(twips, QSize())).topLeft());
  // Plain text on the window's background, in its text colour.
  QCOMPARE(label->frameWidth(), 0);
  QVERIFY(!label->autoFillBackground());
  QVERIFY(label->alignment() & Qt::AlignLeft);
  QCOMPARE(label->palette().color(QPalette::WindowText), w->palette().color(QPalette::WindowText));
  // Sized to one line of its text, trailing spaces included.
  const QFontMetrics metrics(label->font());
  QVERIFY(label->width() >= metrics.horizontalAdvance(text));
  QVERIFY(label->height() >= metrics.height());
  QVERIFY(label->height() < 2 * metrics.lineSpacing());
}

void tst_ReferencesWindow::labelsKeepClearOfEachOther() {
  // The authors' names make the citations longer than the window's design
  // sizes; they must still fit beside the button and inside the window.
  QWidget *w = m_navigator->show(WindowId::References);
  QVERIFY(w);
  QList<QWidget *> controls;
  for (const char *name : {"Label1", "Label2", "Label3", "Label4", "Label5", "Command1"}) {
    auto *control = w->findChild<QWidget *>(QString::fromLatin1(name));
    QVERIFY(control);
    QVERIFY2(w->rect().contains(control->geometry()), name);
    for (const QWidget *other : controls)
      QVERIFY2(!control->geometry().intersects(other->geometry()),
               qPrintable(control->objectName() + u" overlaps "_s + other->objectName()));
    controls.append(control);
  }
}

void tst_ReferencesWindow::onlyCloseTakesFocus() {
  QWidget *w = m_navigator->show(WindowId::References);
  QVERIFY(w);
  QStringList focusable;
  for (const QWidget *child : w->findChildren<QWidget *>())
    if (child->focusPolicy() != Qt::NoFocus)
      focusable.append(child->objectName());
  QCOMPARE(focusable, QStringList{u"Command1"_s});
  QCOMPARE(w->focusWidget(), w->findChild<QWidget *>(u"Command1"_s));
}

void tst_ReferencesWindow::sameWindowFromTitleAndDataWindow_data() {
  QTest::addColumn<bool>("closeInBetween");
  QTest::newRow("closed before going on to the data window") << true;
  QTest::newRow("left open while the data window is used") << false;
}

void tst_ReferencesWindow::sameWindowFromTitleAndDataWindow() {
  QFETCH(bool, closeInBetween);
  QVERIFY(m_navigator->show(WindowId::Title));
  clickButton(WindowId::Title, u"Command3"_s);
  QPointer<QWidget> first = references();
  QVERIFY(first);
  QVERIFY(first->isVisible());
  const QPoint moved = first->pos() + QPoint(200, 80);
  first->move(moved);

  if (closeInBetween) {
    clickButton(WindowId::References, u"Command1"_s);
    QVERIFY(first);
    QVERIFY(!first->isVisible());
  }
  clickButton(WindowId::Title, u"Command1"_s);
  QWidget *main = m_navigator->window(WindowId::Main);
  QVERIFY(main && main->isVisible());
  auto *list = main->findChild<QListView *>(u"File1"_s);
  QVERIFY(list);
  list->setCurrentIndex(list->model()->index(0, 0));
  QCOMPARE(labelText(main, u"Label4"_s), u"E26"_s);
  QCOMPARE(first && first->isVisible(), !closeInBetween);

  clickButton(WindowId::Main, u"Command3"_s);
  QCOMPARE(references(), first.data());
  QVERIFY(first->isVisible());
  QCOMPARE(first->pos(), moved);
  QVERIFY(m_program->messages.isEmpty());
}

QTEST_MAIN(tst_ReferencesWindow)
#include "tst_referenceswindow.moc"
