// The window rules the four windows share, on stand-in windows.
#include "uitestsupport.h"
#include "windownavigator.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QPointer>
#include <QTest>

#include <memory>

using namespace brindavel;
using namespace brindavel::test;

class tst_WindowNavigator : public QObject {
  Q_OBJECT

private slots:
  void init();
  void cleanup();

  void createdOnFirstShowingOnly();
  void hiddenWindowComesBackAsItWas();
  void windowsAreModelessAndIndependent();
  void frameCloseDestroysAndNextShowingRebuilds();
  void frameCloseOfEssentialWindowEndsProgram();
  void endProgramClosesEveryWindowOnce_data();
  void endProgramClosesEveryWindowOnce();
  void failedCreationReportsAndEnds();
  void windowWithoutFactoryIsNotShown();
  void standardFailureMessageIsPlainText_data();
  void standardFailureMessageIsPlainText();

private:
  // A plain window named after its id and counted per creation.
  void registerStandIn(WindowId id, WindowNavigator::OnFrameClose onClose =
                                        WindowNavigator::OnFrameClose::DestroyWindow);

  std::unique_ptr<RecordedProgram> m_program;
  std::unique_ptr<WindowNavigator> m_navigator;
  std::map<WindowId, int> m_created;
};

void tst_WindowNavigator::init() {
  m_program = std::make_unique<RecordedProgram>();
  m_navigator = std::make_unique<WindowNavigator>(m_program->hooks());
  m_created.clear();
}

void tst_WindowNavigator::cleanup() {
  m_navigator.reset();
  flushDeletes();
  QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

void tst_WindowNavigator::registerStandIn(WindowId id, WindowNavigator::OnFrameClose onClose) {
  m_navigator->registerWindow(
      id,
      [this, id] {
        auto *w = new QWidget;
        w->setObjectName(QString("window %1 #%2").arg(int(id)).arg(++m_created[id]));
        w->resize(200, 100);
        return w;
      },
      onClose);
}

void tst_WindowNavigator::createdOnFirstShowingOnly() {
  registerStandIn(WindowId::Chart);
  QVERIFY(!m_navigator->window(WindowId::Chart));
  QCOMPARE(m_created[WindowId::Chart], 0);
  QWidget *first = m_navigator->show(WindowId::Chart);
  QVERIFY(first && first->isVisible());
  QCOMPARE(m_navigator->window(WindowId::Chart), first);
  QCOMPARE(m_navigator->show(WindowId::Chart), first); // visible: raised, not rebuilt
  QCOMPARE(m_created[WindowId::Chart], 1);
}

void tst_WindowNavigator::hiddenWindowComesBackAsItWas() {
  registerStandIn(WindowId::References);
  QWidget *w = m_navigator->show(WindowId::References);
  QVERIFY(w);
  w->move(123, 45);
  w->setWindowTitle("changed by the user");
  m_navigator->hide(WindowId::References);
  flushDeletes();
  QCOMPARE(m_navigator->window(WindowId::References), w);
  QVERIFY(!w->isVisible());
  QCOMPARE(m_navigator->show(WindowId::References), w);
  QVERIFY(w->isVisible());
  QCOMPARE(w->pos(), QPoint(123, 45));
  QCOMPARE(w->windowTitle(), "changed by the user");
  QCOMPARE(m_created[WindowId::References], 1);
}

void tst_WindowNavigator::windowsAreModelessAndIndependent() {
  registerStandIn(WindowId::Chart);
  registerStandIn(WindowId::References);
  QWidget *chart = m_navigator->show(WindowId::Chart);
  QWidget *references = m_navigator->show(WindowId::References);
  QVERIFY(chart && references && chart != references);
  QCOMPARE(chart->windowModality(), Qt::NonModal);
  QCOMPARE(references->windowModality(), Qt::NonModal);
  QVERIFY(chart->isVisible() && references->isVisible());
  m_navigator->hide(WindowId::Chart);
  QVERIFY(references->isVisible());
}

void tst_WindowNavigator::frameCloseDestroysAndNextShowingRebuilds() {
  registerStandIn(WindowId::Chart);
  QPointer<QWidget> first = m_navigator->show(WindowId::Chart);
  QVERIFY(first);
  first->move(300, 200);
  QVERIFY(first->close());
  QVERIFY(!m_navigator->window(WindowId::Chart)); // gone at once for the navigator
  flushDeletes();
  QVERIFY(!first);
  QWidget *second = m_navigator->show(WindowId::Chart);
  QVERIFY(second);
  QCOMPARE(m_created[WindowId::Chart], 2);
  QCOMPARE(second->objectName(), QString("window %1 #2").arg(int(WindowId::Chart)));
  QVERIFY(m_program->exitStatuses.empty());
}

void tst_WindowNavigator::frameCloseOfEssentialWindowEndsProgram() {
  registerStandIn(WindowId::Main, WindowNavigator::OnFrameClose::EndProgram);
  registerStandIn(WindowId::Chart);
  QVERIFY(m_navigator->show(WindowId::Chart));
  QWidget *main = m_navigator->show(WindowId::Main);
  QVERIFY(main);
  QVERIFY(main->close());
  QCOMPARE(m_program->exitStatuses, std::vector<int>{0});
  QVERIFY(!m_navigator->window(WindowId::Chart));
  flushDeletes();
  QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

void tst_WindowNavigator::endProgramClosesEveryWindowOnce_data() {
  QTest::addColumn<int>("status");
  QTest::newRow("quit") << 0;
  QTest::newRow("failure") << 1;
}

void tst_WindowNavigator::endProgramClosesEveryWindowOnce() {
  QFETCH(int, status);
  for (WindowId id : {WindowId::Title, WindowId::Main, WindowId::References})
    registerStandIn(id);
  for (WindowId id : {WindowId::Title, WindowId::Main, WindowId::References})
    QVERIFY(m_navigator->show(id));
  m_navigator->hide(WindowId::Title); // hidden windows go too
  m_navigator->endProgram(status);
  m_navigator->endProgram(status + 1);
  QCOMPARE(m_program->exitStatuses, std::vector<int>{status});
  QVERIFY(m_navigator->isEnding());
  QVERIFY(!m_navigator->show(WindowId::Main)); // nothing comes back
  flushDeletes();
  QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

void tst_WindowNavigator::failedCreationReportsAndEnds() {
  registerStandIn(WindowId::Title);
  QVERIFY(m_navigator->show(WindowId::Title));
  m_navigator->registerWindow(WindowId::Main, [this]() -> QWidget * {
    m_navigator->fail(nullptr, "cannot build");
    return nullptr;
  });
  QVERIFY(!m_navigator->show(WindowId::Main));
  QCOMPARE(m_program->messages, QStringList{"cannot build"});
  QCOMPARE(m_program->exitStatuses, std::vector<int>{1});
  QVERIFY(!m_navigator->window(WindowId::Main));
}

void tst_WindowNavigator::windowWithoutFactoryIsNotShown() {
  QVERIFY(!m_navigator->show(WindowId::Chart));
  QVERIFY(QApplication::topLevelWidgets().isEmpty());
  QVERIFY(m_program->exitStatuses.empty());
}

void tst_WindowNavigator::standardFailureMessageIsPlainText_data() {
  QTest::addColumn<QString>("message");
  QTest::newRow("name that opens a comment")
      << QStringLiteral("The data file Data/<b>26-Fe.dat<!-- ends before the 34th field.");
  QTest::newRow("name that is an image")
      << QStringLiteral("The data file Data/<img src=\"&#47;dev&#47;zero\"> cannot be opened.");
}

// The message box shows the message's characters, whatever they spell.
void tst_WindowNavigator::standardFailureMessageIsPlainText() {
  QFETCH(QString, message);
  QString shown, boxText;
  Qt::TextFormat format = Qt::RichText;
  QTimer::singleShot(0, [&] {
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box)
      return;
    format = box->textFormat();
    boxText = box->text();
    if (const auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))) {
      if (label->textFormat() == Qt::PlainText)
        shown = label->text();
    }
    box->done(QMessageBox::Ok);
  });
  ProgramHooks::standard().showFailure(nullptr, message);
  QCOMPARE(format, Qt::PlainText);
  QCOMPARE(boxText, message);
  QCOMPARE(shown, message);
}

QTEST_MAIN(tst_WindowNavigator)
#include "tst_windownavigator.moc"
