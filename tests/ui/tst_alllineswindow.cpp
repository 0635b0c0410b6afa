// The window of every line and edge of the element shown: what it lists for
// lead and cerium (checked against xraylib 4.0.0 by hand), that it follows
// the data window, its copy, and the window rules.
#include "ui/navigation/windownavigator.h"
#include "ui/windows/alllineswindow.h"
#include "ui/windows/datawindow.h"
#include "uitestsupport.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>

#include <clocale>
#include <string>

using namespace brindavel;
using namespace brindavel::test;
using namespace Qt::StringLiterals;

class tst_AllLinesWindow : public WindowTest {
  Q_OBJECT

private slots:
  void init();
  void cleanup();

  void linesOfLead_data();
  void linesOfLead();
  void edgesOfLead_data();
  void edgesOfLead();
  void unknownRelativeIsDashes();
  void followsTheDataWindow();
  void beforeAnyElement();
  void copiesTablesWithCitation_data();
  void copiesTablesWithCitation();
  void fileNameIsPlainText();
  void numbersUnderACommaDecimalLocale();
  void ctrlLOpensOneWindow();
  void escapeHidesAndFrameCloseDestroysOnlyIt();

private:
  bool copyBundledFiles(const QStringList &names) const;
  DataWindow *openDataWindow();
  // Shows fileName in the data window, then Ctrl+L there.
  QWidget *openAllLines(DataWindow *data, const QString &fileName = {});
  QWidget *allLines() const { return m_navigator->window(WindowId::AllLines); }
  // Every row of the named table, cells tab-separated.
  QStringList tableRows(const char *table) const;
};

void tst_AllLinesWindow::init() {
  QVERIFY(startProgram());
  m_navigator->registerWindow(
      WindowId::Main, [this] { return DataWindow::create(*m_navigator); },
      WindowNavigator::OnFrameClose::EndProgram);
  m_navigator->registerWindow(WindowId::AllLines,
                              [this] { return new AllLinesWindow(*m_navigator); });
}

void tst_AllLinesWindow::cleanup() { stopProgram(); }

bool tst_AllLinesWindow::copyBundledFiles(const QStringList &names) const {
  if (!m_folder->makeDataFolder())
    return false;
  const QDir bundled(BRINDAVEL_DATA_DIR);
  for (const QString &name : names)
    if (!QFile::copy(bundled.filePath(name), m_folder->dataPath(name)))
      return false;
  return true;
}

DataWindow *tst_AllLinesWindow::openDataWindow() {
  return qobject_cast<DataWindow *>(m_navigator->show(WindowId::Main));
}

QWidget *tst_AllLinesWindow::openAllLines(DataWindow *data, const QString &fileName) {
  if (!fileName.isEmpty() && !data->selectFile(QFile::encodeName(fileName).toStdString()))
    return nullptr;
  data->activateWindow();
  if (!QTest::qWaitForWindowActive(data))
    return nullptr;
  QTest::keyClick(data, Qt::Key_L, Qt::ControlModifier);
  return allLines();
}

QStringList tst_AllLinesWindow::tableRows(const char *name) const {
  const auto *model = allLines()->findChild<QTableView *>(name)->model();
  QStringList out;
  for (int row = 0; row < model->rowCount(); ++row) {
    QStringList cells;
    for (int column = 0; column < model->columnCount(); ++column)
      cells.append(model->index(row, column).data().toString());
    out.append(cells.join('\t'));
  }
  return out;
}

void tst_AllLinesWindow::linesOfLead_data() {
  QTest::addColumn<QString>("row"); // family, Siegbahn, IUPAC, energy, relative, source
  // The twelve as the element file has them; the others from the library,
  // relatives from CS_FluorLine_Kissel_Cascade at 1.01 × the K edge.
  QTest::newRow("Kα1 from the file") << u"K\tKα1\tK-L3\t74.9693\t100\telement file"_s;
  QTest::newRow("Lβ2 from the file") << u"L\tLβ2\tL3-N5\t12.6223\t19.2\telement file"_s;
  QTest::newRow("Ll from the library") << u"L\tLl\tL3-M1\t9.1845\t5.87\tlibrary"_s;
  QTest::newRow("Mα1, the M reference") << u"M\tMα1\tM5-N7\t2.3477\t100\tlibrary"_s;
  QTest::newRow("Mα2") << u"M\tMα2\tM5-N6\t2.3428\t6.82\tlibrary"_s;
  QTest::newRow("Mβ") << u"M\tMβ\tM4-N6\t2.4444\t60.7\tlibrary"_s;
  QTest::newRow("Mγ") << u"M\tMγ\tM3-N5\t2.6535\t3.76\tlibrary"_s;
}

void tst_AllLinesWindow::linesOfLead() {
  QFETCH(QString, row);
  QVERIFY(copyBundledFiles({"82-Pb.dat"}));
  DataWindow *data = openDataWindow();
  QVERIFY(data);
  QVERIFY(openAllLines(data, "82-Pb.dat"));
  const QStringList rows = tableRows("Lines");
  QVERIFY2(rows.contains(row), qPrintable(rows.join('\n')));
  // The twelve, no more, from the file.
  QCOMPARE(rows.filter(u"\telement file"_s).size(), 12);
}

void tst_AllLinesWindow::edgesOfLead_data() {
  QTest::addColumn<QString>("row"); // edge, energy, fluorescence yield, jump ratio
  QTest::newRow("K") << u"K\t88.0045\t0.963\t4.73"_s;
  QTest::newRow("L1") << u"L1\t15.8608\t0.128\t1.16"_s;
  QTest::newRow("L3") << u"L3\t13.0352\t0.36\t2.51"_s;
  QTest::newRow("M5") << u"M5\t2.4840\t0.0308\t1.76"_s;
  QTest::newRow("N1") << u"N1\t0.8936\t0.000213\t1.03"_s;
}

void tst_AllLinesWindow::edgesOfLead() {
  QFETCH(QString, row);
  QVERIFY(copyBundledFiles({"82-Pb.dat"}));
  DataWindow *data = openDataWindow();
  QVERIFY(data);
  QVERIFY(openAllLines(data, "82-Pb.dat"));
  const QStringList rows = tableRows("Edges");
  QVERIFY2(rows.contains(row), qPrintable(rows.join('\n')));
  QCOMPARE(rows.front().section('\t', 0, 0), "K");
}

void tst_AllLinesWindow::unknownRelativeIsDashes() {
  QVERIFY(copyBundledFiles({"57-La.dat"}));
  DataWindow *data = openDataWindow();
  QVERIFY(data);
  QVERIFY(openAllLines(data, "57-La.dat"));
  const QStringList rows = tableRows("Lines");
  // xraylib 4.0.0 has no M5 yield and no 4f rates for La: its Mα1 stands at
  // the M5 edge, every M relative unknown.
  QVERIFY2(rows.contains(u"M\tMα1\tM5-N7\t0.8317\t---\tlibrary (approximate: edge energy)"_s),
           qPrintable(rows.join('\n')));
  for (const QString &row : rows.filter(QRegularExpression(u"^M\t"_s)))
    QVERIFY2(row.section('\t', 4, 4) == "---", qPrintable(row));
}

void tst_AllLinesWindow::followsTheDataWindow() {
  QVERIFY(copyBundledFiles({"26-Fe.dat", "82-Pb.dat"}));
  DataWindow *data = openDataWindow();
  QVERIFY(data);
  QWidget *window = openAllLines(data, "82-Pb.dat");
  QVERIFY(window);
  QCOMPARE(labelText(window, "Heading"), u"82 Pb lead 鉛 (82-Pb.dat)"_s);
  QVERIFY(data->selectFile("26-Fe.dat"));
  QCOMPARE(labelText(window, "Heading"), u"26 Fe iron 鉄 (26-Fe.dat)"_s);
  QCOMPARE(window->windowTitle(), "All lines and edges: Fe");
  QVERIFY(tableRows("Lines").contains(u"K\tKα1\tK-L3\t6.4039\t100\telement file"_s));
  // Hidden, it still follows, and shows the last element when it comes back.
  m_navigator->hide(WindowId::AllLines);
  QVERIFY(data->selectFile("82-Pb.dat"));
  QCOMPARE(m_navigator->show(WindowId::AllLines), window);
  QCOMPARE(labelText(window, "Heading"), u"82 Pb lead 鉛 (82-Pb.dat)"_s);
  QVERIFY(m_program->messages.isEmpty());
}

void tst_AllLinesWindow::beforeAnyElement() {
  QVERIFY(copyBundledFiles({"82-Pb.dat"}));
  DataWindow *data = openDataWindow();
  QVERIFY(data);
  QWidget *window = openAllLines(data);
  QVERIFY(window);
  QCOMPARE(labelText(window, "Heading"), "Pick an element in the data window");
  QVERIFY(tableRows("Lines").isEmpty());
  QGuiApplication::clipboard()->setText("untouched");
  QVERIFY(QTest::qWaitForWindowActive(window));
  QTest::keyClick(window, Qt::Key_C, Qt::ControlModifier);
  QCOMPARE(QGuiApplication::clipboard()->text(), "untouched");
  // The first element picked afterwards shows.
  QVERIFY(data->selectFile("82-Pb.dat"));
  QCOMPARE(labelText(window, "Heading"), u"82 Pb lead 鉛 (82-Pb.dat)"_s);
}

void tst_AllLinesWindow::copiesTablesWithCitation_data() {
  QTest::addColumn<QByteArray>("change"); // appended to the bundled file's bytes
  QTest::addColumn<QString>("file");      // the citation's part for the file
  QTest::newRow("the bundled file")
      << QByteArray()
      << u"Data/82-Pb.dat; bundled element files generated from xraylib "
         "4.0.0 (T. Schoonjans et al., Spectrochim. Acta B 66 (2011) 776-784)"_s;
  QTest::newRow("a changed file cites itself alone") << QByteArray("\r\n") << u"Data/82-Pb.dat"_s;
}

void tst_AllLinesWindow::copiesTablesWithCitation() {
  QFETCH(QByteArray, change);
  QFETCH(QString, file);
  QVERIFY(copyBundledFiles({"82-Pb.dat"}));
  if (!change.isEmpty()) {
    QFile changed(m_folder->dataPath("82-Pb.dat"));
    QVERIFY(changed.open(QIODevice::Append));
    QCOMPARE(changed.write(change), change.size());
  }
  DataWindow *data = openDataWindow();
  QVERIFY(data);
  QWidget *window = openAllLines(data, "82-Pb.dat");
  QVERIFY(window);
  QVERIFY(QTest::qWaitForWindowActive(window));
  QTest::keyClick(window, Qt::Key_C, Qt::ControlModifier);
  QStringList copied = QGuiApplication::clipboard()->text().split('\n');
  QVERIFY(copied.size() > 4);
  QCOMPARE(copied.takeLast(), QString()); // every row ends in LF
  QCOMPARE(copied.takeLast(),
           "Source: " + file +
               u" for the lines from the element file; xraylib 4.0.0 (T. Schoonjans et al., "
               "Spectrochim. Acta B 66 (2011) 776-784) for the others and the edges"_s);
  const QStringList lines = tableRows("Lines");
  const QStringList edges = tableRows("Edges");
  QStringList expected{u"82 Pb lead 鉛 (82-Pb.dat)"_s,
                       u"Family\tLine\tIUPAC\tEnergy (keV)\tRelative\tSource"_s};
  expected += lines;
  expected.append(u"Edge\tEnergy (keV)\tFluorescence yield\tJump ratio"_s);
  expected += edges;
  QCOMPARE(copied, expected);
}

void tst_AllLinesWindow::fileNameIsPlainText() {
  QVERIFY(copyBundledFiles({"82-Pb.dat"}));
  const QString markup = u"<b>82-Pb.dat<!--"_s;
  QVERIFY(QFile::rename(m_folder->dataPath("82-Pb.dat"), m_folder->dataPath(markup)));
  DataWindow *data = openDataWindow();
  QVERIFY(data);
  QWidget *window = openAllLines(data, markup);
  QVERIFY(window);
  for (const char *name : {"Heading", "Status"})
    QCOMPARE(window->findChild<QLabel *>(name)->textFormat(), Qt::PlainText);
  QCOMPARE(labelText(window, "Heading"), u"82 Pb lead 鉛 (<b>82-Pb.dat<!--)"_s);
}

void tst_AllLinesWindow::numbersUnderACommaDecimalLocale() {
  QVERIFY(copyBundledFiles({"26-Fe.dat", "82-Pb.dat"}));
  DataWindow *data = openDataWindow();
  QVERIFY(data);
  QVERIFY(openAllLines(data, "82-Pb.dat"));
  const QStringList lines = tableRows("Lines");
  const QStringList edges = tableRows("Edges");
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  // Generated by scripts/install-deps; Qt itself sets LC_ALL from the environment.
  QVERIFY2(std::setlocale(LC_ALL, "de_DE.UTF-8"), "de_DE.UTF-8 is not installed");
  QVERIFY(data->selectFile("26-Fe.dat"));
  QVERIFY(data->selectFile("82-Pb.dat"));
  const QStringList linesInGerman = tableRows("Lines");
  const QStringList edgesInGerman = tableRows("Edges");
  std::setlocale(LC_ALL, previous.c_str());
  QCOMPARE(linesInGerman, lines);
  QCOMPARE(edgesInGerman, edges);
  QVERIFY(lines.contains(u"M\tMα1\tM5-N7\t2.3477\t100\tlibrary"_s));
}

void tst_AllLinesWindow::ctrlLOpensOneWindow() {
  QVERIFY(copyBundledFiles({"82-Pb.dat"}));
  DataWindow *data = openDataWindow();
  QVERIFY(data);
  QWidget *window = openAllLines(data, "82-Pb.dat");
  QVERIFY(window);
  QVERIFY(window->isVisible());
  QCOMPARE(window->objectName(), "AllLines");
  QCOMPARE(window->windowTitle(), "All lines and edges: Pb");
  // A close box and, as it may grow, a maximise box; no minimise box, as
  // on the other windows.
  QVERIFY(window->minimumSize() != window->maximumSize());
  QVERIFY(window->windowFlags() & Qt::WindowCloseButtonHint);
  QVERIFY(window->windowFlags() & Qt::WindowMaximizeButtonHint);
  QVERIFY(!(window->windowFlags() & Qt::WindowMinimizeButtonHint));
  data->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(data));
  QTest::keyClick(data->findChild<QListView *>("File1"), Qt::Key_L, Qt::ControlModifier);
  QCOMPARE(allLines(), window); // one instance
  QCOMPARE(QApplication::topLevelWidgets().size(), 2);
}

void tst_AllLinesWindow::escapeHidesAndFrameCloseDestroysOnlyIt() {
  QVERIFY(copyBundledFiles({"82-Pb.dat"}));
  DataWindow *data = openDataWindow();
  QVERIFY(data);
  QPointer<QWidget> window = openAllLines(data, "82-Pb.dat");
  QVERIFY(window);
  for (const QKeyCombination key :
       {QKeyCombination(Qt::Key_Escape), QKeyCombination(Qt::ControlModifier, Qt::Key_W)}) {
    QVERIFY(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window, key.key(), key.keyboardModifiers());
    QVERIFY(!window->isVisible());
    QCOMPARE(m_navigator->show(WindowId::AllLines), window.data()); // kept as it was
  }
  QVERIFY(window->close());
  flushDeletes();
  QVERIFY(!window);
  QVERIFY(data->isVisible());
  QVERIFY(m_program->exitStatuses.empty());
  // Built anew by Ctrl+L, with the element the data window shows.
  QWidget *again = openAllLines(data);
  QVERIFY(again);
  QCOMPARE(labelText(again, "Heading"), u"82 Pb lead 鉛 (82-Pb.dat)"_s);
}

QTEST_MAIN(tst_AllLinesWindow)
#include "tst_alllineswindow.moc"
