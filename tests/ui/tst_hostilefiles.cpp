// What a file, a settings file or a save target can make the windows do:
// markup in a title or a name is shown as written, tooltips included; a
// file of a million keys gives a table of a bounded size; a saved place at
// INT_MIN lands on the screen; saving onto a pipe no program reads fails at
// once instead of hanging.
#include "core/spectrum/spectrum_text.h"
#include "ui/style/style.h"
#include "ui/widgets/elementset.h"
#include "ui/widgets/savefile.h"
#include "ui/windows/spectrumwindow.h"
#include "uitestsupport.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QListWidget>
#include <QScreen>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>

#include <climits>
#include <memory>
#include <sys/stat.h>

using namespace brindavel;
using namespace brindavel::test;
using namespace Qt::StringLiterals;

namespace {

QByteArray emsa(const QByteArray &title, const QByteArray &extraKeys = {}) {
  return "#FORMAT      : EMSA/MAS Spectral Data File\n#VERSION     : 1.0\n#TITLE       : " + title +
         "\n#NPOINTS     : 4\n#XUNITS      : eV\n#DATATYPE    : Y\n#XPERCHAN    : 10.0\n"
         "#OFFSET      : 0.0\n" +
         extraKeys + "#SPECTRUM    :\n1, 2, 3, 4\n#ENDOFDATA   :\n";
}

// The tooltip Qt shows when the pointer rests at `at` on the view, as the
// plain text a reader sees.
QString shownToolTip(QAbstractItemView *view, QPoint at) {
  QToolTip::hideText();
  QHelpEvent help(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
  QCoreApplication::sendEvent(view->viewport(), &help);
  if (!QToolTip::isVisible())
    return QStringLiteral("(no tooltip)");
  QTextDocument document;
  if (Qt::mightBeRichText(QToolTip::text()))
    document.setHtml(QToolTip::text());
  else
    document.setPlainText(QToolTip::text());
  return document.toPlainText();
}

} // namespace

class tst_HostileFiles : public WindowTest {
  Q_OBJECT

private slots:
  void init();
  void cleanup();
  void fileTextsAreShownAsWrittenInTooltips_data();
  void fileTextsAreShownAsWrittenInTooltips();
  void theKeyTableHoldsAsManyKeysAsTheRecord();
  void aSavedPlaceAtIntMinLandsOnTheScreen();
  void savingOntoAPipeNoProgramReadsFailsAtOnce();

private:
  SpectrumWindow *open();
  QString write(const QString &name, const QByteArray &bytes);
  std::unique_ptr<ElementSet> m_set;
  QTemporaryDir m_dir;
};

void tst_HostileFiles::init() {
  QVERIFY(startProgram());
  m_set = std::make_unique<ElementSet>();
  m_navigator->registerWindow(WindowId::Spectrum,
                              [this] { return new SpectrumWindow(*m_navigator, *m_set); });
}

void tst_HostileFiles::cleanup() {
  stopProgram();
  m_set.reset();
}

SpectrumWindow *tst_HostileFiles::open() {
  return qobject_cast<SpectrumWindow *>(m_navigator->show(WindowId::Spectrum));
}

QString tst_HostileFiles::write(const QString &name, const QByteArray &bytes) {
  const QString path = m_dir.filePath(name);
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
    qFatal("cannot write %s", qPrintable(path));
  return path;
}

void tst_HostileFiles::fileTextsAreShownAsWrittenInTooltips_data() {
  QTest::addColumn<QString>("title");
  QTest::addColumn<QString>("fileName");
  // An image of /dev/zero was opened, and read, on every hover.
  QTest::newRow("image") << u"<img src=/dev/zero>"_s << u"plain.msa"_s;
  QTest::newRow("bold") << u"<b>bold</b> & <i>more</i>"_s << u"<b>name.msa"_s;
  QTest::newRow("table") << u"<table><tr><td>x"_s << u"<img src=x>.msa"_s;
}

void tst_HostileFiles::fileTextsAreShownAsWrittenInTooltips() {
  QFETCH(QString, title);
  QFETCH(QString, fileName);
  SpectrumWindow *w = open();
  QVERIFY(w);
  const QString path = write(fileName, emsa(title.toUtf8()));
  QVERIFY2(w->openFile(path), qPrintable(w->lastError()));
  w->show();
  QVERIFY(QTest::qWaitForWindowExposed(w));

  auto *table = w->findChild<QTableWidget *>(u"Metadata"_s);
  QVERIFY(table);
  QTableWidgetItem *value = nullptr;
  for (int r = 0; r < table->rowCount() && !value; ++r)
    if (table->item(r, 1)->text() == title)
      value = table->item(r, 1);
  QVERIFY2(value, "no row shows the title as written");
  table->scrollToItem(value);
  QCOMPARE(shownToolTip(table, table->visualItemRect(value).center()), title);

  auto *list = w->findChild<QListWidget *>();
  QVERIFY(list);
  QCOMPARE(list->count(), 1);
  QCOMPARE(shownToolTip(list, list->visualItemRect(list->item(0)).center()), path);
  QToolTip::hideText();
}

// A million keys of three bytes each made a million table rows (721 MB).
void tst_HostileFiles::theKeyTableHoldsAsManyKeysAsTheRecord() {
  QByteArray keys;
  for (int k = 0; k < 20000; ++k)
    keys += "#A : " + QByteArray::number(k) + "\n";
  SpectrumWindow *w = open();
  QVERIFY(w);
  QVERIFY2(w->openFile(write(u"keys.msa"_s, emsa("keys", keys))), qPrintable(w->lastError()));
  auto *table = w->findChild<QTableWidget *>(u"Metadata"_s);
  QVERIFY(table);
  QVERIFY2(table->rowCount() <= int(kMaxSpectrumKeys) + 40,
           qPrintable(QString::number(table->rowCount())));
  QVERIFY(table->rowCount() >= int(kMaxSpectrumKeys));
  bool said = false;
  for (const std::string &warning : w->currentSpectrum()->warnings)
    said = said || warning.find("more header keys are not kept") != std::string::npos;
  QVERIFY(said);
}

void tst_HostileFiles::aSavedPlaceAtIntMinLandsOnTheScreen() {
  QWidget window;
  window.setObjectName(u"Hostile"_s);
  window.resize(300, 200);
  QSettings().setValue(u"windows/Hostile/geometry"_s, QRect(INT_MIN, INT_MIN, 300, 200));
  QVERIFY(restoreRememberedPlace(&window));
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  QVERIFY2(area.intersects(window.geometry()),
           qPrintable(u"%1,%2"_s.arg(window.x()).arg(window.y())));
}

// The write opened the pipe without O_NONBLOCK and waited for a reader
// that never came.
void tst_HostileFiles::savingOntoAPipeNoProgramReadsFailsAtOnce() {
  const QString fifo = m_dir.filePath(u"pipe"_s);
  QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const auto refused = writeWholeFile(fifo, "bytes");
  QVERIFY(refused.has_value());
  QVERIFY2(refused->contains(u"pipe"_s), qPrintable(*refused));
  // A device still takes the bytes in place.
  QCOMPARE(writeWholeFile(u"/dev/null"_s, "bytes"), std::nullopt);
}

QTEST_MAIN(tst_HostileFiles)
#include "tst_hostilefiles.moc"
