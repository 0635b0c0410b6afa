// The window rules the four windows share, on stand-in windows; the
// shortcuts every window has; and the look the real windows share, on the
// default palette and on a dark one.
#include "ui/app/startup.h"
#include "ui/navigation/windownavigator.h"
#include "ui/style/style.h"
#include "uitestsupport.h"

#include <QApplication>
#include <QBackingStore>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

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
  void hiddenWindowKeepsNoPixelsAndPaintsThemAgain();
  void windowsAreModelessAndIndependent();
  void frameCloseDestroysAndNextShowingRebuilds();
  void frameCloseOfEssentialWindowEndsProgram();
  void endProgramClosesEveryWindowOnce_data();
  void endProgramClosesEveryWindowOnce();
  void failedCreationReportsAndEnds();
  void windowWithoutFactoryIsNotShown();
  void standardFailureMessageIsPlainText_data();
  void standardFailureMessageIsPlainText();
  void requestsReachOnlyTheWindowShownUnderTheirId();

  void shortcuts_data();
  void shortcuts();

  void buttonsAreFlatLightYellow_data();
  void buttonsAreFlatLightYellow();
  void darkPaletteKeepsTextsReadable_data();
  void darkPaletteKeepsTextsReadable();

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
  QApplication::setPalette(QPalette());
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

void tst_WindowNavigator::hiddenWindowKeepsNoPixelsAndPaintsThemAgain() {
  m_navigator->registerWindow(WindowId::References, [] {
    auto *w = new QWidget;
    w->setFixedSize(300, 200);
    QPalette palette = w->palette();
    palette.setColor(QPalette::Window, QColor(0xC0, 0xFF, 0xFF));
    w->setPalette(palette);
    auto *label = new QLabel("References", w);
    label->move(20, 30);
    return w;
  });
  QWidget *w = m_navigator->show(WindowId::References);
  QVERIFY(w && QTest::qWaitForWindowExposed(w));
  QApplication::processEvents();
  // The platform's picture of the window, which offscreen is its backing store.
  const auto shown = [w] { return w->screen()->grabWindow(w->winId()).toImage(); };
  const QImage before = shown();
  QCOMPARE(before.size(), w->size());
  QVERIFY(w->backingStore());
  const qint64 pixels =
      qint64(w->backingStore()->size().width()) * w->backingStore()->size().height();

  m_navigator->hide(WindowId::References);
  const QSize kept = w->backingStore()->size();
  QVERIFY2(qint64(kept.width()) * kept.height() < pixels / 100,
           qPrintable(QString("%1 x %2 kept").arg(kept.width()).arg(kept.height())));

  QCOMPARE(m_navigator->show(WindowId::References), w);
  QVERIFY(QTest::qWaitForWindowExposed(w));
  QApplication::processEvents();
  QCOMPARE(w->backingStore()->size(), w->size());
  QCOMPARE(shown(), before);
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

// One window asks another through the navigator: the answer comes from the
// window held under the request's id only (a closed one, or one that is not
// the navigator's, is not asked), no data window is made for a request, and
// the spectra and the finder are shown before they are asked.
void tst_WindowNavigator::requestsReachOnlyTheWindowShownUnderTheirId() {
  std::vector<std::string> selected;
  int choices = 0;
  std::vector<double> energies;
  for (WindowId id : {WindowId::Main, WindowId::Spectrum, WindowId::LineFinder})
    m_navigator->registerWindow(id, [&, id] {
      auto *w = new QWidget;
      w->resize(200, 100);
      ++m_created[id];
      if (id == WindowId::Main)
        m_navigator->answerSelectElementFile(w, [&selected](std::string_view fileName) {
          selected.emplace_back(fileName);
          return fileName == "Fe.dat";
        });
      else if (id == WindowId::Spectrum)
        m_navigator->answerChooseSpectrumFiles(w, [&choices] { ++choices; });
      else
        m_navigator->answerFindEnergy(w, [&energies](double keV) { energies.push_back(keV); });
      return w;
    });

  QCOMPARE(m_navigator->selectElementFile("Fe.dat"), std::nullopt);
  QCOMPARE(m_created[WindowId::Main], 0);
  QPointer<QWidget> data = m_navigator->show(WindowId::Main);
  QVERIFY(data);
  QCOMPARE(m_navigator->selectElementFile("Fe.dat"), std::optional<bool>(true));
  QCOMPARE(m_navigator->selectElementFile("Xx.dat"), std::optional<bool>(false));
  QCOMPARE(selected, (std::vector<std::string>{"Fe.dat", "Xx.dat"}));

  QVERIFY(data->close());
  QCOMPARE(m_navigator->selectElementFile("Fe.dat"), std::nullopt);
  QVERIFY(m_navigator->show(WindowId::Main)); // made anew, it answers again
  QCOMPARE(m_navigator->selectElementFile("Xx.dat"), std::optional<bool>(false));
  QWidget stray;
  m_navigator->answerSelectElementFile(&stray, [](std::string_view) { return true; });
  QCOMPARE(m_navigator->selectElementFile("Fe.dat"), std::nullopt);
  QCOMPARE(selected.size(), std::size_t(3));

  m_navigator->chooseSpectrumFiles();
  QVERIFY(m_navigator->window(WindowId::Spectrum) &&
          m_navigator->window(WindowId::Spectrum)->isVisible());
  QCOMPARE(choices, 1);
  m_navigator->findEnergy(6.404);
  m_navigator->findEnergy(1.486);
  QCOMPARE(m_created[WindowId::LineFinder], 1);
  QCOMPARE(energies, (std::vector<double>{6.404, 1.486}));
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

void tst_WindowNavigator::shortcuts_data() {
  QTest::addColumn<WindowNavigator::OnFrameClose>("onFrameClose");
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("modifiers");
  QTest::addColumn<bool>("ends");
  QTest::addColumn<bool>("hides");
  using enum WindowNavigator::OnFrameClose;
  const int ctrl = int(Qt::ControlModifier), none = int(Qt::NoModifier);
  QTest::newRow("Ctrl+Q on a window the program can do without")
      << DestroyWindow << int(Qt::Key_Q) << ctrl << true << true;
  QTest::newRow("Ctrl+Q on an essential window")
      << EndProgram << int(Qt::Key_Q) << ctrl << true << true;
  QTest::newRow("Ctrl+W hides a window the program can do without")
      << DestroyWindow << int(Qt::Key_W) << ctrl << false << true;
  QTest::newRow("Ctrl+W leaves an essential window")
      << EndProgram << int(Qt::Key_W) << ctrl << false << false;
  QTest::newRow("Escape hides a window the program can do without")
      << DestroyWindow << int(Qt::Key_Escape) << none << false << true;
  QTest::newRow("Escape leaves an essential window")
      << EndProgram << int(Qt::Key_Escape) << none << false << false;
}

void tst_WindowNavigator::shortcuts() {
  QFETCH(WindowNavigator::OnFrameClose, onFrameClose);
  QFETCH(int, key);
  QFETCH(int, modifiers);
  QFETCH(bool, ends);
  QFETCH(bool, hides);
  registerStandIn(WindowId::Chart, onFrameClose);
  QWidget *w = m_navigator->show(WindowId::Chart);
  QVERIFY(w);
  QVERIFY(QTest::qWaitForWindowActive(w));
  QTest::keyClick(w, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
  QCOMPARE(m_program->exitStatuses, ends ? std::vector<int>{0} : std::vector<int>{});
  QCOMPARE(w->isVisible(), !hides);
  if (!ends) // hidden, as "Close" does, not destroyed
    QCOMPARE(m_navigator->window(WindowId::Chart), w);
}

namespace {

struct RealWindows {
  WorkingFolder folder;
  bool ready = folder.isValid() && folder.makeDataFolder() &&
               folder.writeDataFile("26-Fe.dat", elementFile(26));
};

QColor darkest(const QImage &image, const QRect &area) {
  QColor found = Qt::white;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (QColor c = image.pixelColor(x, y); c.lightness() < found.lightness())
        found = c;
  return found;
}

} // namespace

void tst_WindowNavigator::buttonsAreFlatLightYellow_data() {
  QTest::addColumn<WindowId>("id");
  QTest::addColumn<QString>("button");
  QTest::newRow("title window: OK") << WindowId::Title << "Command1";
  QTest::newRow("title window: Exit") << WindowId::Title << "Command2";
  QTest::newRow("title window: References") << WindowId::Title << "Command3";
  QTest::newRow("data window: show graph") << WindowId::Main << "Command1";
  QTest::newRow("data window: quit") << WindowId::Main << "Command2";
  QTest::newRow("data window: literature") << WindowId::Main << "Command3";
  QTest::newRow("chart: Close") << WindowId::Chart << "Command1";
  QTest::newRow("references: Close") << WindowId::References << "Command1";
}

void tst_WindowNavigator::buttonsAreFlatLightYellow() {
  QFETCH(WindowId, id);
  QFETCH(QString, button);
  RealWindows windows;
  QVERIFY(windows.ready);
  registerWindows(*m_navigator);
  QWidget *w = m_navigator->show(id);
  QVERIFY(w);
  auto *b = w->findChild<QPushButton *>(button);
  QVERIFY(b);
  QVERIFY(QTest::qWaitForWindowExposed(w));
  const QImage image = b->grab().toImage();
  const QColor face(0xFF, 0xFF, 0xC0);
  const int width = image.width(), height = image.height();
  // One colour from just under the frame to just above it, where a
  // gradient would shade from row to row, and down both sides.
  const auto sameAsFace = [&](QPoint p) { return image.pixelColor(p) == face; };
  for (int x = 4; x < width - 4; ++x)
    for (int y : {3, 4, height - 5, height - 4})
      QVERIFY2(sameAsFace({x, y}),
               qPrintable(u"%1 at %2,%3"_qs.arg(image.pixelColor(x, y).name()).arg(x).arg(y)));
  for (int y = 3; y < height - 3; ++y)
    for (int x : {3, width - 4})
      QVERIFY2(sameAsFace({x, y}),
               qPrintable(u"%1 at %2,%3"_qs.arg(image.pixelColor(x, y).name()).arg(x).arg(y)));
  // The platform's frame around it, and dark text on it.
  QVERIFY(!sameAsFace({width / 2, 0}) && !sameAsFace({0, height / 2}));
  QVERIFY(contrastRatio(darkest(image, image.rect().adjusted(5, 5, -5, -5)), face) >= 4.5);
}

void tst_WindowNavigator::darkPaletteKeepsTextsReadable_data() {
  QTest::addColumn<bool>("setWhileOpen");
  QTest::addColumn<WindowId>("id");
  QTest::addColumn<QString>("control");
  QTest::addColumn<QString>("ground"); // what the text stands on
  for (bool whileOpen : {false, true}) {
    const char *when = whileOpen ? "palette changed while open" : "palette set before";
    const auto row = [&](const char *what, WindowId id, const char *control, const char *ground) {
      QTest::addRow("%s, %s", when, what) << whileOpen << id << QString(control) << QString(ground);
    };
    row("button", WindowId::Main, "Command1", "button");
    row("button on the title window", WindowId::Title, "Command3", "button");
    row("blue データ", WindowId::Main, "Label61", "window");
    row("blue ファイル選択", WindowId::Main, "Label62", "window");
    row("blue title line", WindowId::Title, "Label1", "window");
    row("blue title line 2", WindowId::Title, "Label5", "window");
    row("caption on the cyan group box", WindowId::Main, "Label49", "cyan");
    row("caption on the second group box", WindowId::Main, "Label54", "cyan");
    row("value cell", WindowId::Main, "Label2", "own");
    row("cyan heading", WindowId::Main, "Label16", "own");
    row("white heading", WindowId::Main, "Label50", "own");
    row("unbordered note", WindowId::Main, "Label14", "own");
  }
}

void tst_WindowNavigator::darkPaletteKeepsTextsReadable() {
  QFETCH(bool, setWhileOpen);
  QFETCH(WindowId, id);
  QFETCH(QString, control);
  QFETCH(QString, ground);
  // As qt6ct's "darker" scheme gives it: light text on dark grounds.
  QPalette dark;
  dark.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
  dark.setColor(QPalette::WindowText, QColor(0xEE, 0xEE, 0xEE));
  dark.setColor(QPalette::Base, QColor(0x2A, 0x2A, 0x2A));
  dark.setColor(QPalette::Text, QColor(0xEE, 0xEE, 0xEE));
  dark.setColor(QPalette::Button, QColor(0x45, 0x45, 0x45));
  dark.setColor(QPalette::ButtonText, QColor(0xEE, 0xEE, 0xEE));
  RealWindows windows;
  QVERIFY(windows.ready);
  registerWindows(*m_navigator);
  if (!setWhileOpen)
    QApplication::setPalette(dark);
  QWidget *w = m_navigator->show(id);
  QVERIFY(w);
  if (setWhileOpen) {
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QApplication::setPalette(dark);
    QCoreApplication::sendPostedEvents();
  }
  QCOMPARE(w->palette().color(QPalette::Window), dark.color(QPalette::Window));
  auto *widget = w->findChild<QWidget *>(control);
  QVERIFY(widget);
  const QPalette &p = widget->palette();
  QColor text = p.color(QPalette::WindowText);
  QColor back;
  if (ground == "button") {
    text = p.color(QPalette::ButtonText);
    back = p.color(QPalette::Button);
  } else if (ground == "window") {
    back = w->palette().color(QPalette::Window);
  } else if (ground == "cyan") {
    back = QColor(0xC0, 0xFF, 0xFF);
  } else {
    back = p.color(widget->backgroundRole());
  }
  const double ratio = contrastRatio(text, back);
  QVERIFY2(ratio >= 4.5, qPrintable(u"%1 on %2: %3:1"_qs.arg(text.name(), back.name()).arg(ratio)));
  if (ground == "window") // blue stays blue, only lighter
    QVERIFY(text.blue() > text.red() && text.blue() > text.green());
  if (ground == "button") { // as drawn: flat light yellow, dark text
    const QImage image = widget->grab().toImage();
    const QRect inside = image.rect().adjusted(5, 5, -5, -5);
    QCOMPARE(image.pixelColor(inside.topLeft()), QColor(0xFF, 0xFF, 0xC0));
    QVERIFY(contrastRatio(darkest(image, inside), QColor(0xFF, 0xFF, 0xC0)) >= 4.5);
  }
}

QTEST_MAIN(tst_WindowNavigator)
#include "tst_windownavigator.moc"
