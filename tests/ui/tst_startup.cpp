// What the program does before its first window: the options it refuses,
// and the element files found without leaving the user's folder, so that a
// spectrum named relative to it opens.
#include "ui/app/standardinput.h"
#include "ui/app/startup.h"
#include "ui/navigation/localfilename.h"
#include "ui/navigation/windownavigator.h"
#include "ui/widgets/elementset.h"
#include "ui/windows/datawindow.h"
#include "ui/windows/quantifypanel.h"
#include "ui/windows/spectrumwindow.h"
#include "uitestsupport.h"

#include "core/element/data_folder.h"
#include "core/spectrum/spectrum_file.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace brindavel;
using namespace brindavel::test;
using namespace Qt::StringLiterals;

class tst_Startup : public WindowTest {
  Q_OBJECT

private slots:
  void cleanup();
  void unknownOptions_data();
  void unknownOptions();
  void relativePathsOpenFromTheWorkingDirectory();
  void dataInTheWorkingDirectoryComesFirst();
  void openDialogsStartWhereTheUserStands();
  void standardInputIsReadWhileTheWindowsRun_data();
  void standardInputIsReadWhileTheWindowsRun();
  void aTerminalIsNoSpectrum();
  void fileNamesKeepTheirBytes_data();
  void fileNamesKeepTheirBytes();
  void aNameThatIsNotUtf8Opens();
};

void tst_Startup::cleanup() {
  stopProgram();
  useDataFolder("Data");
}

void tst_Startup::unknownOptions_data() {
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<QString>("unknown");
  QTest::newRow("files only") << QStringList{u"a.msa"_s, u"b.spx"_s} << QString();
  QTest::newRow("a made-up option") << QStringList{u"--bogus"_s} << u"--bogus"_s;
  QTest::newRow("after a file") << QStringList{u"a.msa"_s, u"-x"_s} << u"-x"_s;
  QTest::newRow("Qt's with a value")
      << QStringList{u"-platform"_s, u"offscreen"_s, u"a.msa"_s} << QString();
  QTest::newRow("Qt's, two dashes and =") << QStringList{u"--style=Fusion"_s} << QString();
  QTest::newRow("Qt's alone") << QStringList{u"-reverse"_s, u"a.msa"_s} << QString();
  QTest::newRow("a value is not an option")
      << QStringList{u"-style"_s, u"--weird"_s, u"--nope"_s} << u"--nope"_s;
  QTest::newRow("after -- every name is a file")
      << QStringList{u"--"_s, u"--bogus.msa"_s} << QString();
  QTest::newRow("a lone dash is a name") << QStringList{u"-"_s} << QString();
}

void tst_Startup::unknownOptions() {
  QFETCH(QStringList, arguments);
  QFETCH(QString, unknown);
  std::vector<std::string> texts;
  for (const QString &a : arguments)
    texts.push_back(a.toStdString());
  std::vector<char *> argv;
  for (std::string &t : texts)
    argv.push_back(t.data());
  QCOMPARE(QString::fromStdString(unknownOption(argv)), unknown);
}

// Typed in a folder without Data, the program still finds the element files
// (here the copy the build makes, as an installed program finds its own) and
// stays in that folder: the spectrum named relative to it opens, and the data
// window lists the files.
void tst_Startup::relativePathsOpenFromTheWorkingDirectory() {
  QVERIFY(startProgram());
  const QString here = QDir::currentPath();
  QVERIFY(
      QFile::copy(QStringLiteral(BRINDAVEL_SPECTRA "/sem-K412-20kV.msa"), u"sem-K412-20kV.msa"_s));
  const FoundDataFolder found = chooseDataFolder(BRINDAVEL_TEST_INSTALLED_HOME);
  QVERIFY2(found.found, found.path.c_str());
  QCOMPARE(QDir::currentPath(), here);
  QVERIFY(QFileInfo(QString::fromStdString(dataFolder())).isAbsolute());
  QVERIFY(QFileInfo::exists(QString::fromStdString(dataFolder()) + u"/26-Fe.dat"_s));

  auto set = std::make_unique<ElementSet>();
  m_navigator->registerWindow(WindowId::Spectrum,
                              [&] { return new SpectrumWindow(*m_navigator, *set); });
  m_navigator->registerWindow(WindowId::Main, [&] { return DataWindow::create(*m_navigator); });
  openSpectrumFiles(*m_navigator, {u"sem-K412-20kV.msa"_s});
  auto *spectra = qobject_cast<SpectrumWindow *>(m_navigator->window(WindowId::Spectrum));
  QVERIFY(spectra);
  QCOMPARE(spectra->spectrumCount(), std::size_t(1));
  QVERIFY2(m_program->messages.isEmpty(), qPrintable(m_program->messages.join(u'\n')));
  auto *data = qobject_cast<DataWindow *>(m_navigator->show(WindowId::Main));
  QVERIFY(data);
  QVERIFY2(m_program->messages.isEmpty(), qPrintable(m_program->messages.join(u'\n')));
}

void tst_Startup::dataInTheWorkingDirectoryComesFirst() {
  QVERIFY(startProgram());
  QVERIFY(m_folder->makeDataFolder());
  const FoundDataFolder found = chooseDataFolder(BRINDAVEL_TEST_INSTALLED_HOME);
  QCOMPARE(QString::fromStdString(found.path), u"Data"_s);
  QCOMPARE(QString::fromStdString(dataFolder()), u"Data"_s);
}

// The spectrum window's Open and the Quantify page's standards both start
// in the folder the program was started from, not in the element files'.
void tst_Startup::openDialogsStartWhereTheUserStands() {
  // Qt's own dialog, whose folder a test can read, whatever the desktop's.
  QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, true);
  QVERIFY(startProgram());
  const QString here = QDir::currentPath();
  QVERIFY(chooseDataFolder(BRINDAVEL_TEST_INSTALLED_HOME).found);
  auto set = std::make_unique<ElementSet>();
  m_navigator->registerWindow(WindowId::Spectrum,
                              [&] { return new SpectrumWindow(*m_navigator, *set); });
  auto *spectra = qobject_cast<SpectrumWindow *>(m_navigator->show(WindowId::Spectrum));
  QVERIFY(spectra);
  // The standards are asked for once there is a spectrum to quantify.
  QVERIFY(
      QFile::copy(QStringLiteral(BRINDAVEL_SPECTRA "/sem-K412-20kV.msa"), u"sem-K412-20kV.msa"_s));
  QVERIFY(spectra->openFile(u"sem-K412-20kV.msa"_s));
  QPushButton *browse = nullptr;
  for (auto *button : spectra->quantifier()->findChildren<QPushButton *>())
    if (button->text().contains(u"Browse"_s))
      browse = button;
  QVERIFY(browse);
  const std::vector<std::pair<QString, std::function<void()>>> dialogs = {
      {u"Open"_s, [&] { spectra->chooseFiles(); }}, {u"standards"_s, [&] { browse->click(); }}};
  for (const auto &[name, openDialog] : dialogs) {
    QString shownFolder;
    // The dialog, once its own event loop runs.
    QTimer poll;
    connect(&poll, &QTimer::timeout, [&] {
      for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<QFileDialog *>(top); dialog && dialog->isVisible()) {
          shownFolder = dialog->directory().absolutePath();
          dialog->reject();
        }
    });
    poll.start(10);
    openDialog();
    QVERIFY2(!shownFolder.isEmpty(), qPrintable(name + u": no dialog"_s));
    QCOMPARE(shownFolder, QDir(here).absolutePath());
    QCOMPARE(spectra->spectrumCount(), std::size_t(1));
  }
}

// `brindavel -`: what a pipe brings, in two pieces with a pause between, as
// a slow writer sends it. The event loop goes on meanwhile (a timer keeps
// firing) and the reader answers once the writer closes its end.
void tst_Startup::standardInputIsReadWhileTheWindowsRun_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("refusal");
  QFile k412(QStringLiteral(BRINDAVEL_SPECTRA "/sem-K412-20kV.msa"));
  QVERIFY(k412.open(QIODevice::ReadOnly));
  QTest::newRow("a spectrum") << k412.readAll() << QString();
  QTest::newRow("nothing") << QByteArray() << u"(standard input): is empty"_s;
  QTest::newRow("text that is no spectrum") << QByteArray("just words\n") << QString();
}

void tst_Startup::standardInputIsReadWhileTheWindowsRun() {
  QFETCH(QByteArray, bytes);
  QFETCH(QString, refusal);
  int ends[2];
  QCOMPARE(::pipe(ends), 0);
  std::optional<StandardInputReader::Result> answer;
  StandardInputReader reader(ends[0],
                             [&](StandardInputReader::Result r) { answer = std::move(r); });
  int ticks = 0;
  QTimer timer;
  connect(&timer, &QTimer::timeout, [&] { ++ticks; });
  timer.start(5);

  // Both halves fit the pipe's buffer: the writer never waits here.
  const qsizetype half = bytes.size() / 2;
  QCOMPARE(::write(ends[1], bytes.constData(), std::size_t(half)), ssize_t(half));
  QTest::qWait(100);
  QVERIFY2(ticks >= 5, "the event loop stood still while the pipe stayed open");
  QVERIFY(!answer);
  QVERIFY(!reader.finished());
  QCOMPARE(::write(ends[1], bytes.constData() + half, std::size_t(bytes.size() - half)),
           ssize_t(bytes.size() - half));
  ::close(ends[1]);
  QTRY_VERIFY(answer.has_value());
  QVERIFY(reader.finished());

  // What a file of the same bytes gives, or the refusal of nothing at all.
  const auto expected = readSpectrumText(
      std::string_view(bytes.constData(), std::size_t(bytes.size())), "(standard input)");
  if (!refusal.isEmpty()) {
    QVERIFY(!*answer);
    QVERIFY2(QString::fromStdString(answer->error()).startsWith(refusal), answer->error().c_str());
  } else if (expected) {
    // The message is built whether or not the check fails: no error() of a value.
    QVERIFY2(*answer, *answer ? "" : answer->error().c_str());
    QCOMPARE((*answer)->channelCount(), expected->channelCount());
    QCOMPARE((*answer)->counts, expected->counts);
  } else {
    QVERIFY(!*answer);
    QCOMPARE(QString::fromStdString(answer->error()), QString::fromStdString(expected.error()));
  }
}

// A terminal on standard input is someone typing, not a spectrum: refused
// at once, from the event loop, without waiting for an end of input.
void tst_Startup::aTerminalIsNoSpectrum() {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0)
    QSKIP("no pseudo-terminal here");
  const int terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
  QVERIFY(terminal >= 0);
  std::optional<StandardInputReader::Result> answer;
  StandardInputReader reader(terminal,
                             [&](StandardInputReader::Result r) { answer = std::move(r); });
  QVERIFY(!answer);
  QTRY_VERIFY_WITH_TIMEOUT(answer.has_value(), 1000);
  QVERIFY(!*answer);
  QVERIFY2(answer->error().starts_with("(standard input): is a terminal"), answer->error().c_str());
  ::close(master);
}

// A name from the folder, as text and back to the very bytes; shown, each
// byte that is no part of a UTF-8 character is one replacement character,
// as the readers' messages write it.
void tst_Startup::fileNamesKeepTheirBytes_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<int>("replaced");
  QTest::newRow("ASCII") << QByteArray("sem-K412-20kV.msa") << 0;
  QTest::newRow("UTF-8 of two, three and four bytes")
      << QByteArray("\xc3\xa9\xe6\x97\xa5\xf0\x9f\x94\xac.msa") << 0;
  QTest::newRow("Latin-1 bytes") << QByteArray("bad\xff\xfename.msa") << 2;
  QTest::newRow("a character cut short") << QByteArray("a\xe6\x97.msa") << 2;
  QTest::newRow("an overlong slash") << QByteArray("a\xc0\xaf.msa") << 2;
  QTest::newRow("a surrogate written in UTF-8") << QByteArray("a\xed\xa0\x80.msa") << 3;
  QTest::newRow("beyond U+10FFFF") << QByteArray("a\xf4\x90\x80\x80") << 4;
  QTest::newRow("a stray continuation after a character") << QByteArray("\xc3\xa9\xa9") << 1;
}

void tst_Startup::fileNamesKeepTheirBytes() {
  QFETCH(QByteArray, bytes);
  QFETCH(int, replaced);
  const QString name = localFileName(bytes);
  QCOMPARE(localFileBytes(name), bytes);
  const QString shown = shownFileName(name);
  QCOMPARE(shown.count(QChar::ReplacementCharacter), replaced);
  QVERIFY(shown.isValidUtf16());
  if (replaced == 0) {
    QCOMPARE(name, QString::fromUtf8(bytes));
  }
  // Through a dropped URL, percent-encoded as a file manager sends it.
  const QUrl url = QUrl::fromEncoded("file:///tmp/" + bytes.toPercentEncoding("/"));
  QCOMPARE(localFileBytes(localFileName(url)), "/tmp/" + bytes);
}

// A spectrum whose name is not UTF-8 opens from the command line (bytes as
// main has them in argv) and from a drop, and is shown with replacement
// characters; one that is not there is named so in the status line.
void tst_Startup::aNameThatIsNotUtf8Opens() {
  QVERIFY(startProgram());
  QVERIFY(chooseDataFolder(BRINDAVEL_TEST_INSTALLED_HOME).found);
  const std::string name = "bad\xff\xfename.msa";
  {
    QFile k412(QStringLiteral(BRINDAVEL_SPECTRA "/sem-K412-20kV.msa"));
    QVERIFY(k412.open(QIODevice::ReadOnly));
    std::ofstream copy(name, std::ios::binary);
    const QByteArray bytes = k412.readAll();
    copy.write(bytes.constData(), bytes.size());
    QVERIFY(copy.good());
  }
  auto set = std::make_unique<ElementSet>();
  m_navigator->registerWindow(WindowId::Spectrum,
                              [&] { return new SpectrumWindow(*m_navigator, *set); });
  std::string dashes = "--", missing = "bad\xff\xfemissing.msa";
  std::string given = name;
  const std::vector<char *> argv = {dashes.data(), given.data(), missing.data()};
  openSpectrumFiles(*m_navigator, commandLineFiles(argv));
  auto *spectra = qobject_cast<SpectrumWindow *>(m_navigator->window(WindowId::Spectrum));
  QVERIFY(spectra);
  QCOMPARE(spectra->spectrumCount(), std::size_t(1));
  const QString shown = u"bad\uFFFD\uFFFDname.msa"_s;
  auto *list = spectra->findChild<QListWidget *>(u"Spectra"_s);
  QVERIFY(list && list->count() == 1);
  QCOMPARE(list->item(0)->text(), shown);
  auto *status = spectra->findChild<QLabel *>(u"Status"_s);
  QVERIFY(status);
  QVERIFY2(status->text().startsWith(u"bad\uFFFD\uFFFDmissing.msa: cannot be opened"_s),
           qPrintable(status->text()));

  m_navigator->setFileDropHandler(
      [this](const QStringList &paths) { openSpectrumFiles(*m_navigator, paths); });
  QMimeData mime;
  const QByteArray here = QFile::encodeName(QDir::currentPath());
  mime.setUrls({QUrl::fromEncoded("file://" + (here + '/' + name.c_str()).toPercentEncoding("/"))});
  const QPoint at(5, 5);
  QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(spectra, &enter);
  QVERIFY(enter.isAccepted());
  QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(spectra, &drop);
  QCOMPARE(spectra->spectrumCount(), std::size_t(2));
  QCOMPARE(list->item(1)->text(), shown);
  // QTemporaryDir removes by decoded names and would leave this one behind.
  QCOMPARE(std::remove(name.c_str()), 0);
}

QTEST_MAIN(tst_Startup)
#include "tst_startup.moc"
