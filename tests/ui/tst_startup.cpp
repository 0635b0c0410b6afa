// What the program does before its first window: the options it refuses,
// and the element files found without leaving the user's folder, so that a
// spectrum named relative to it opens.
#include "ui/app/startup.h"
#include "ui/navigation/windownavigator.h"
#include "ui/widgets/elementset.h"
#include "ui/windows/datawindow.h"
#include "ui/windows/spectrumwindow.h"
#include "uitestsupport.h"

#include "core/element/data_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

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

QTEST_MAIN(tst_Startup)
#include "tst_startup.moc"
