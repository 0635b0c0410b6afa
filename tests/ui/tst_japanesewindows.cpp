// The newer windows on a Japanese desktop: their captions in Japanese, every
// caption whole at the window's opening size, mnemonics still typeable and
// unique, and no text of the translation left untranslated.
// BRINDAVEL_JA_SNAPSHOTS=DIR keeps a picture of each window there; run
// under LANG=ja_JP.UTF-8.
#include "ui/app/startup.h"
#include "ui/app/translations.h"
#include "ui/navigation/windownavigator.h"
#include "ui/plot/emissionplot.h"
#include "ui/widgets/elementnames.h"
#include "ui/windows/datawindow.h"
#include "ui/windows/emissionwindow.h"
#include "ui/windows/identificationpanel.h"
#include "ui/windows/periodictablewindow.h"
#include "ui/windows/quantifypanel.h"
#include "ui/windows/spectrumwindow.h"
#include "uitestsupport.h"

#include "core/output/spectrum_tables.h"
#include "core/physics/line_catalog.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QTranslator>

#include <algorithm>
#include <cmath>

using namespace brindavel;
using namespace brindavel::test;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(WindowId)

class tst_JapaneseWindows : public WindowTest {
  Q_OBJECT

private slots:
  void initTestCase();
  void cleanupTestCase();
  void init();
  void cleanup();
  void captionsAreJapanese_data();
  void captionsAreJapanese();
  void nothingIsCutAtTheOpeningSize_data();
  void nothingIsCutAtTheOpeningSize();
  void mnemonicsStayTypeableAndUnique_data();
  void mnemonicsStayTypeableAndUnique();
  void finderAnswersInJapanese_data();
  void finderAnswersInJapanese();
  void measuredSpectrumAndItsIdentificationInJapanese();
  void dataWindowMenuIsJapanese();
  void theCoresNotesInJapanese();
  void elementNamesAreJapanese_data();
  void elementNamesAreJapanese();
  void everyElementHasItsJapaneseName();
  void everyEntryIsTranslated();
  void noEnglishWordIsShown_data();
  void noEnglishWordIsShown();
  void badFilesAreRefusedInJapanese_data();
  void badFilesAreRefusedInJapanese();
  void filesReadWithAWarningInJapanese_data();
  void filesReadWithAWarningInJapanese();

private:
  QList<QTranslator *> m_installed;
};

void tst_JapaneseWindows::initTestCase() {
  const auto before = QCoreApplication::instance()->findChildren<QTranslator *>();
  // As ui/app/main.cpp does; CTest runs this under LANG=ja_JP.UTF-8.
  QVERIFY2(QLocale::system().language() == QLocale::Japanese,
           "run under LANG=ja_JP.UTF-8, as CTest does");
  installTranslations(*QCoreApplication::instance(), QLocale::system());
  for (QTranslator *t : QCoreApplication::instance()->findChildren<QTranslator *>())
    if (!before.contains(t))
      m_installed.append(t);
  QVERIFY2(!m_installed.isEmpty(), "no Japanese translation was loaded");
}

void tst_JapaneseWindows::cleanupTestCase() {
  for (QTranslator *t : m_installed) {
    QCoreApplication::removeTranslator(t);
    delete t;
  }
}

void tst_JapaneseWindows::init() {
  QVERIFY(startProgram());
  QVERIFY(m_folder->makeDataFolder());
  const QDir bundled(BRINDAVEL_DATA_DIR);
  for (const char *name : {"16-S.dat", "26-Fe.dat", "42-Mo.dat", "82-Pb.dat"})
    QVERIFY(QFile::copy(bundled.filePath(name), m_folder->dataPath(name)));
  registerWindows(*m_navigator);
}

void tst_JapaneseWindows::cleanup() { stopProgram(); }

// What a control shows as its caption; the window's own title for "".
static QString captionOf(QWidget *window, const QString &name) {
  if (name.isEmpty())
    return window->windowTitle();
  QWidget *w = window->findChild<QWidget *>(name);
  if (!w)
    return u"(no control named %1)"_s.arg(name);
  if (auto *label = qobject_cast<QLabel *>(w))
    return label->text();
  if (auto *button = qobject_cast<QAbstractButton *>(w))
    return button->text();
  if (auto *box = qobject_cast<QGroupBox *>(w))
    return box->title();
  if (auto *table = qobject_cast<QTableView *>(w))
    return table->model()->headerData(0, Qt::Horizontal).toString();
  return u"(%1 has no caption)"_s.arg(name);
}

// The caption of the label whose buddy is the named control.
static QString labelFor(QWidget *window, const QString &buddy) {
  for (const QLabel *label : window->findChildren<QLabel *>())
    if (label->buddy() && label->buddy()->objectName() == buddy)
      return label->text();
  return u"(no label for %1)"_s.arg(buddy);
}

void tst_JapaneseWindows::captionsAreJapanese_data() {
  QTest::addColumn<WindowId>("id");
  QTest::addColumn<QString>("control"); // "" the title; "label:X" the label of X
  QTest::addColumn<QString>("caption");
  QTest::newRow("absorption: title") << WindowId::Absorption << QString() << u"吸収と吸収端"_s;
  QTest::newRow("absorption: absorber")
      << WindowId::Absorption << u"label:Absorber"_s << u"吸収体(&A)"_s;
  QTest::newRow("absorption: thickness")
      << WindowId::Absorption << u"label:Thickness"_s << u"厚さ (µm)(&T)"_s;
  QTest::newRow("absorption: edge table's first heading")
      << WindowId::Absorption << u"Edges"_s << u"元素"_s;
  QTest::newRow("periodic table: title") << WindowId::PeriodicTable << QString() << u"周期表"_s;
  QTest::newRow("periodic table: elements")
      << WindowId::PeriodicTable << u"label:Symbols"_s << u"元素(&E)"_s;
  QTest::newRow("periodic table: clear")
      << WindowId::PeriodicTable << u"Clear"_s << u"クリア(&L)"_s;
  QTest::newRow("periodic table: the spectrum")
      << WindowId::PeriodicTable << u"ShowSpectrum"_s << u"重なりとスペクトル(&O)"_s;
  QTest::newRow("finder: title") << WindowId::LineFinder << QString() << u"ライン検索"_s;
  QTest::newRow("finder: FWHM") << WindowId::LineFinder << u"label:FwhmMn"_s
                                << u"Mn Kα 半値幅 (eV)(&F)"_s;
  QTest::newRow("finder: escape peaks")
      << WindowId::LineFinder << u"Escapes"_s << u"エスケープピーク(&S)"_s;
  QTest::newRow("all lines: title") << WindowId::AllLines << QString() << u"全ラインと吸収端"_s;
  QTest::newRow("all lines: first heading of the lines")
      << WindowId::AllLines << u"Lines"_s << u"系列"_s;
  QTest::newRow("spectrum: thick sample") << WindowId::Emission << u"Thick"_s << u"厚い試料(&H)"_s;
  QTest::newRow("spectrum: weights") << WindowId::Emission << u"label:Weights"_s << u"重み(&W)"_s;
  QTest::newRow("spectrum: how to zoom, from a free function")
      << WindowId::Emission << u"Readout"_s
      << u"ホイールまたは +/−: 拡大縮小 · ドラッグ: 範囲を拡大 · 右ドラッグ、Shift+ドラッグまたは矢印キー: 移動 · ダブルクリックまたは Home: 全体表示"_s;
  QTest::newRow("finder: sum peaks")
      << WindowId::LineFinder << u"SumPeaks"_s << u"サムピーク(&U)"_s;
}

void tst_JapaneseWindows::captionsAreJapanese() {
  QFETCH(WindowId, id);
  QFETCH(QString, control);
  QFETCH(QString, caption);
  QWidget *window = m_navigator->show(id);
  QVERIFY(window);
  const QString shown = control.startsWith(u"label:"_s) ? labelFor(window, control.mid(6))
                                                        : captionOf(window, control);
  QCOMPARE(shown, caption);
}

void tst_JapaneseWindows::nothingIsCutAtTheOpeningSize_data() {
  QTest::addColumn<WindowId>("id");
  QTest::addColumn<QString>("picture");
  QTest::newRow("absorption") << WindowId::Absorption << u"absorption"_s;
  QTest::newRow("periodic table") << WindowId::PeriodicTable << u"periodic-table"_s;
  QTest::newRow("finder") << WindowId::LineFinder << u"finder"_s;
  QTest::newRow("all lines") << WindowId::AllLines << u"all-lines"_s;
  QTest::newRow("overlaps and spectrum") << WindowId::Emission << u"emission"_s;
  QTest::newRow("overlaps and spectrum of S Mo Pb") << WindowId::Emission << u"emission-set"_s;
  QTest::newRow("measured spectrum, none open") << WindowId::Spectrum << u"spectrum-empty"_s;
}

void tst_JapaneseWindows::nothingIsCutAtTheOpeningSize() {
  QFETCH(WindowId, id);
  QFETCH(QString, picture);
  // A picture named "…-set" has S Mo Pb picked first, so its tables are full.
  if (picture.endsWith(u"-set"_s)) {
    QWidget *table = m_navigator->show(WindowId::PeriodicTable);
    auto *symbols = table ? table->findChild<QLineEdit *>(u"Symbols"_s) : nullptr;
    QVERIFY(symbols);
    symbols->setText(u"S Mo Pb"_s);
    QTest::keyClick(symbols, Qt::Key_Return);
  }
  QWidget *window = m_navigator->show(id);
  QVERIFY(window);
  QVERIFY(QTest::qWaitForWindowExposed(window));
  QApplication::processEvents();
  if (const QString dir = qEnvironmentVariable("BRINDAVEL_JA_SNAPSHOTS"); !dir.isEmpty())
    QVERIFY(window->grab().save(QDir(dir).filePath(picture + u".png"_s)));
  const QStringList cut = cutTexts(window);
  QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u"; "_s)));
}

void tst_JapaneseWindows::mnemonicsStayTypeableAndUnique_data() {
  nothingIsCutAtTheOpeningSize_data();
}

void tst_JapaneseWindows::mnemonicsStayTypeableAndUnique() {
  QFETCH(WindowId, id);
  QWidget *window = m_navigator->show(id);
  QVERIFY(window);
  QStringList captions;
  for (const QLabel *label : window->findChildren<QLabel *>())
    if (label->buddy())
      captions.append(label->text());
  for (const QAbstractButton *button : window->findChildren<QAbstractButton *>())
    captions.append(button->text());
  for (const QGroupBox *box : window->findChildren<QGroupBox *>())
    captions.append(box->title());
  // Japanese writes the key after the caption, "保存(&S)".
  static const QRegularExpression japaneseMnemonic(u"\\(&([A-Za-z0-9])\\)"_s);
  QMap<QChar, QString> used;
  for (const QString &caption : captions) {
    const qsizetype at = caption.indexOf(u'&');
    if (at < 0 || at + 1 >= caption.size() || caption[at + 1] == u'&')
      continue;
    // A caption that is a Latin word or letter itself ("&K") keeps its key.
    const auto match = japaneseMnemonic.match(caption);
    const bool latin =
        std::all_of(caption.begin(), caption.end(), [](QChar c) { return c.unicode() < 0x80; });
    QVERIFY2(match.hasMatch() || latin, qPrintable(caption));
    const QChar key = (match.hasMatch() ? match.captured(1).front() : caption[at + 1]).toLower();
    QVERIFY2((key >= u'a' && key <= u'z') || (key >= u'0' && key <= u'9'), qPrintable(caption));
    QVERIFY2(!used.contains(key), qPrintable(caption + u" and "_s + used.value(key)));
    used.insert(key, caption);
  }
}

void tst_JapaneseWindows::finderAnswersInJapanese_data() {
  QTest::addColumn<QString>("energy");
  QTest::addColumn<bool>("escapes");
  QTest::addColumn<QString>("status"); // a part of it
  QTest::addColumn<QString>("kind");   // of the first row, "" for none
  QTest::newRow("S Kα and its neighbours")
      << u"2.3078"_s << false << u"の範囲に %1 件"_s << u"ライン"_s;
  QTest::newRow("an escape peak of Mo Kα in Si")
      << u"15.70"_s << true << u"の範囲に %1 件"_s << u"エスケープ"_s;
  QTest::newRow("not a number") << u"x"_s << false
                                << u"「x」は keV 単位のエネルギーではありません"_s << QString();
  QTest::newRow("above the range") << u"1000"_s << false << u"「1000」keV は"_s << QString();
}

void tst_JapaneseWindows::finderAnswersInJapanese() {
  QFETCH(QString, energy);
  QFETCH(bool, escapes);
  QFETCH(QString, status);
  QFETCH(QString, kind);
  QWidget *window = m_navigator->show(WindowId::LineFinder);
  QVERIFY(window);
  auto *escapeBox = window->findChild<QAbstractButton *>(u"Escapes"_s);
  QVERIFY(escapeBox);
  escapeBox->setChecked(escapes);
  auto *edit = window->findChild<QLineEdit *>(u"Energy"_s);
  QVERIFY(edit);
  edit->setText(energy);
  auto *table = window->findChild<QTableView *>(u"Results"_s);
  QVERIFY(table);
  const QAbstractItemModel *model = table->model();
  const QString shown = labelText(window, u"Status"_s);
  if (kind.isEmpty()) {
    QCOMPARE(model->rowCount(), 0);
    QVERIFY2(shown.contains(status), qPrintable(shown));
    return;
  }
  QVERIFY(model->rowCount() > 0);
  if (const QString dir = qEnvironmentVariable("BRINDAVEL_JA_SNAPSHOTS"); !dir.isEmpty())
    QVERIFY(window->grab().save(QDir(dir).filePath(u"finder-%1.png"_s.arg(energy))));
  QVERIFY2(shown.contains(status.arg(model->rowCount())), qPrintable(shown));
  int kindColumn = -1;
  for (int column = 0; column < model->columnCount(); ++column)
    if (model->headerData(column, Qt::Horizontal).toString() == u"種類"_s)
      kindColumn = column;
  QVERIFY(kindColumn >= 0);
  QStringList kinds;
  for (int row = 0; row < model->rowCount(); ++row)
    kinds.append(model->index(row, kindColumn).data().toString());
  QVERIFY2(kinds.contains(kind), qPrintable(kinds.join(u", "_s)));
}

// A spectrum identified as it opens: the panel, its tables, the plot's
// marks and the status speak Japanese; element symbols and line names do not
// change; nothing is cut with the tables filled.
void tst_JapaneseWindows::measuredSpectrumAndItsIdentificationInJapanese() {
  auto *w = qobject_cast<SpectrumWindow *>(m_navigator->show(WindowId::Spectrum));
  QVERIFY(w);
  QVERIFY2(w->openFile(QStringLiteral(BRINDAVEL_SPECTRA "/sem-K412-20kV.msa")),
           qPrintable(w->lastError()));
  QApplication::processEvents();
  QVERIFY(w->identifier()->waitForIdentification());
  QCOMPARE(w->windowTitle(), u"測定スペクトル"_s);
  QCOMPARE(captionOf(w, u"OpenSpectrum"_s), u"開く(&O)…"_s);
  // What the file says, in Japanese where the program speaks: every row the
  // program names (the file's own keys follow them as written).
  auto *metadata = w->findChild<QTableWidget *>(u"Metadata"_s);
  QVERIFY(metadata);
  const std::size_t named = spectrumMetadata(w->spectrum(0)).size();
  QVERIFY(named > 10 && std::size_t(metadata->rowCount()) >= named);
  const auto japanese = [](const QString &text) {
    return std::ranges::any_of(text, [](QChar c) { return c.unicode() >= 0x3000; });
  };
  bool layerSaid = false;
  for (int row = 0; row < int(named); ++row) {
    const QString item = metadata->item(row, 0)->text();
    const QString value = metadata->item(row, 1)->text();
    QVERIFY2(japanese(item), qPrintable(item));
    QVERIFY2(!value.contains(u"not stated"_s), qPrintable(value));
    if (value.startsWith(u"TDEADLYR"_s)) {
      // The value read once, not again at the head of its sentence.
      QVERIFY2(!value.contains(QRegularExpression(u"= ([^:]+): \\1:"_s)), qPrintable(value));
      layerSaid = true;
    }
  }
  QVERIFY(layerSaid);
  // The Open dialog's title, an order, and the list of files opened: two
  // meanings, two strings.
  QCOMPARE(w->findChild<QWidget *>(u"Spectra"_s)->accessibleName(), u"開いたスペクトル"_s);
  QCOMPARE(QCoreApplication::translate("brindavel::SpectrumWindow", "Open spectra"),
           u"スペクトルを開く"_s);
  auto *tabs = w->findChild<QTabWidget *>(u"SideTabs"_s);
  QVERIFY(tabs);
  int identificationTab = -1;
  for (int i = 0; i < tabs->count(); ++i)
    if (tabs->widget(i)->isAncestorOf(w->identificationPanel()))
      identificationTab = i;
  QCOMPARE(tabs->tabText(identificationTab), u"同定"_s);
  QTableWidget *elements = w->identifier()->elementTable();
  QCOMPARE(elements->horizontalHeaderItem(0)->text(), u"元素"_s);
  QCOMPARE(elements->horizontalHeaderItem(3)->text(), u"検出ライン"_s);
  QVERIFY(elements->rowCount() > 0);
  QCOMPARE(elements->item(0, 0)->text(), u"Si"_s);
  QVERIFY2(elements->item(0, 1)->text().startsWith(u"K"_s),
           qPrintable(elements->item(0, 1)->text()));
  bool unexplained = false, sum = false;
  for (const PlotMarker &m : w->plot()->markers()) {
    unexplained |= m.label == u"未同定"_s && std::fabs(m.energyKeV - 5.8896) < 0.001;
    sum |= m.label == u"Ca Kα1 + Si Kα1"_s;
  }
  QVERIFY(unexplained);
  QVERIFY(sum);
  const QString status = labelText(w, u"Status"_s);
  QVERIFY2(status.contains(u"チャンネル"_s), qPrintable(status));
  if (const QString dir = qEnvironmentVariable("BRINDAVEL_JA_SNAPSHOTS"); !dir.isEmpty())
    QVERIFY(w->grab().save(QDir(dir).filePath(u"spectrum-k412.png"_s)));
  const QStringList cut = cutTexts(w);
  QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u"; "_s)));
}

// The data window keeps its own texts; its menu of the other windows speaks
// the desktop's language, the keys unchanged.
void tst_JapaneseWindows::theCoresNotesInJapanese() {
  // The Kβ filter's note for copper, the window's first element.
  QWidget *absorption = m_navigator->show(WindowId::Absorption);
  QVERIFY(absorption);
  const QString filter = captionOf(absorption, u"Filter"_s);
  QVERIFY2(filter.contains(u"Z−1 則"_s) && !filter.contains(u"rule"_s), qPrintable(filter));
  // The source of each of lead's lines, from its file or the library.
  auto *data = qobject_cast<DataWindow *>(m_navigator->show(WindowId::Main));
  QVERIFY(data && data->selectFile("82-Pb.dat"));
  data->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(data));
  QTest::keyClick(data, Qt::Key_L, Qt::ControlModifier);
  auto *lines = m_navigator->window(WindowId::AllLines)->findChild<QTableView *>(u"Lines"_s);
  QVERIFY(lines && lines->model()->rowCount() > 10);
  const int sourceColumn = lines->model()->columnCount() - 1;
  QSet<QString> sources;
  for (int row = 0; row < lines->model()->rowCount(); ++row)
    sources.insert(lines->model()->index(row, sourceColumn).data().toString());
  for (const QString &source : sources)
    QVERIFY2(!source.contains(u"library"_s) && !source.contains(u"element file"_s) &&
                 !source.contains(u"approximate"_s) && !source.contains(u"doubtful"_s),
             qPrintable(source));
  QVERIFY2(sources.contains(u"元素ファイル"_s) && sources.contains(u"ライブラリ"_s),
           qPrintable(QStringList(sources.begin(), sources.end()).join(u" | "_s)));
}

void tst_JapaneseWindows::dataWindowMenuIsJapanese() {
  QWidget *data = m_navigator->show(WindowId::Main);
  QVERIFY(data);
  QVERIFY(QTest::qWaitForWindowActive(data));
  auto *view = data->findChild<QAbstractItemView *>(u"File1"_s);
  QVERIFY(view);
  const QPoint at = view->viewport()->rect().center();
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
  QApplication::sendEvent(view->viewport(), &event);
  QMenu *menu = data->findChild<QMenu *>(u"WindowsMenu"_s);
  QVERIFY(menu);
  QStringList listed;
  for (const QAction *action : menu->actions())
    listed.append(action->text() + u'\t' + action->shortcut().toString());
  for (const QString &expected : {u"ライン検索\tCtrl+F"_s, u"周期表: 重なりとスペクトル\tCtrl+T"_s,
                                  u"吸収と吸収端\tCtrl+A"_s, u"プログラムを終了\tCtrl+Q"_s})
    QVERIFY2(listed.contains(expected), qPrintable(listed.join(u" | "_s)));
  menu->close();
}

void tst_JapaneseWindows::elementNamesAreJapanese_data() {
  QTest::addColumn<int>("z");
  QTest::addColumn<QString>("hover"); // the first line of the periodic table's
  QTest::newRow("hydrogen") << 1 << u"H 水素 (1)"_s;
  QTest::newRow("sulfur, a kanji of its own") << 16 << u"S 硫黄 (16)"_s;
  QTest::newRow("iron") << 26 << u"Fe 鉄 (26)"_s;
  QTest::newRow("platinum") << 78 << u"Pt 白金 (78)"_s;
  QTest::newRow("uranium, the last") << 92 << u"U ウラン (92)"_s;
}

// Where a window names an element beside its symbol: the periodic table's
// hover line and the spectrum's legend share the one lookup.
void tst_JapaneseWindows::elementNamesAreJapanese() {
  QFETCH(int, z);
  QFETCH(QString, hover);
  QCOMPARE(PeriodicTableWindow::strongestLinesText(z).section(u'\n', 0, 0), hover);
  QCOMPARE(shownElementName(z), hover.section(u' ', 1, 1));
}

void tst_JapaneseWindows::everyElementHasItsJapaneseName() {
  QStringList english;
  for (int z = 1; z <= 92; ++z) {
    const QString name = shownElementName(z);
    if (name.isEmpty() ||
        std::any_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 0x80; }))
      english.append(u"%1 %2"_s.arg(z).arg(name));
  }
  QVERIFY2(english.isEmpty(), qPrintable(english.join(u", "_s)));
  QCOMPARE(shownElementName(0), QString());
  QCOMPARE(shownElementName(93), QString());
}

void tst_JapaneseWindows::everyEntryIsTranslated() {
  QFile ts(QStringLiteral(BRINDAVEL_JA_TS));
  QVERIFY2(ts.open(QIODevice::ReadOnly), qPrintable(ts.fileName()));
  const QString text = QString::fromUtf8(ts.readAll());
  static const QRegularExpression message(
      u"<message>\\s*<source>(.*?)</source>.*?<translation([^>]*)>(.*?)</translation>"_s,
      QRegularExpression::DotMatchesEverythingOption);
  QStringList unfinished;
  int count = 0;
  for (auto it = message.globalMatch(text); it.hasNext();) {
    const auto m = it.next();
    ++count;
    if (m.captured(2).contains(u"unfinished"_s) || m.captured(3).trimmed().isEmpty())
      unfinished.append(m.captured(1));
  }
  QVERIFY(count > 0);
  QVERIFY2(unfinished.isEmpty(), qPrintable(unfinished.join(u" | "_s)));
}

// Every text a window shows: captions, fields, tabs, every cell and heading
// of its tables and lists, the plot's caption, marks and legend.
static QStringList shownTexts(QWidget *window) {
  QStringList texts{window->windowTitle()};
  const auto add = [&texts](QString text) {
    text.remove(QRegularExpression(u"<[^>]*>"_s)); // rich text's tags
    text.replace(u"&&"_s, u"\x01"_s).remove(u'&').replace(u"\x01"_s, u"&"_s);
    if (!text.trimmed().isEmpty())
      texts.append(text);
  };
  for (QWidget *w : window->findChildren<QWidget *>()) {
    if (!w->isVisibleTo(window) || w->window() != window)
      continue;
    if (auto *label = qobject_cast<QLabel *>(w))
      add(label->text());
    else if (auto *button = qobject_cast<QAbstractButton *>(w))
      add(button->text());
    else if (auto *box = qobject_cast<QComboBox *>(w))
      for (int i = 0; i < box->count(); ++i)
        add(box->itemText(i));
    else if (auto *edit = qobject_cast<QLineEdit *>(w))
      add(edit->text().isEmpty() ? edit->placeholderText() : edit->text());
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(w))
      add(plain->toPlainText());
    else if (auto *rich = qobject_cast<QTextEdit *>(w))
      add(rich->toPlainText());
    else if (auto *bar = qobject_cast<QTabBar *>(w))
      for (int i = 0; i < bar->count(); ++i)
        add(bar->tabText(i));
    else if (auto *view = qobject_cast<QAbstractItemView *>(w);
             view && !qobject_cast<QHeaderView *>(w) && view->model()) {
      const QAbstractItemModel *model = view->model();
      for (int column = 0; column < model->columnCount(); ++column)
        add(model->headerData(column, Qt::Horizontal).toString());
      for (int row = 0; row < model->rowCount(); ++row)
        for (int column = 0; column < model->columnCount(); ++column)
          add(model->index(row, column).data().toString());
    }
    if (auto *box = qobject_cast<QGroupBox *>(w))
      add(box->title());
    if (auto *plot = qobject_cast<EmissionPlot *>(w)) {
      add(plot->caption());
      add(plot->readout(plot->energyAt(plot->plotArea().center().x())));
      for (const PlotMarker &m : plot->markers())
        add(m.label);
      for (const auto &entry : plot->legendLayout(plot->size(), plot->font()))
        add(entry.name);
    }
  }
  return texts;
}

// Whether word is a formula of element symbols ("SiO", "CdTe").
static bool isFormula(QStringView word) {
  if (word.isEmpty())
    return true;
  for (const qsizetype length : {2, 1})
    if (word.size() >= length && atomicNumber(word.left(length).toString().toStdString()) &&
        isFormula(word.mid(length)))
      return true;
  return false;
}

// The words of ASCII letters in text that no Japanese reader should meet:
// all but formulas, units and symbols, keys, acronyms, the names of the
// models' authors and makers, identifiers of code, and the words of the
// files themselves (their names, keys and values).
static QStringList englishWords(const QString &text, const QSet<QString> &theFiles) {
  static const QSet<QString> allowed{
      u"keV"_s,        u"eV"_s,     u"kV"_s,   u"nA"_s,   u"mA"_s,      u"nm"_s,      u"mm"_s,
      u"cm"_s,         u"sr"_s,     u"ms"_s,   u"cps"_s,  u"rms"_s,     u"ppm"_s,     u"Ctrl"_s,
      u"Shift"_s,      u"Alt"_s,    u"Home"_s, u"Esc"_s,  u"Tab"_s,     u"Enter"_s,   u"Ll"_s,
      u"Ls"_s,         u"Lt"_s,     u"Lv"_s,   u"Mz"_s,   u"xraylib"_s, u"Bote"_s,    u"Salvat"_s,
      u"Castellano"_s, u"Kissel"_s, u"Ebel"_s, u"Elam"_s, u"Reed"_s,    u"Bruker"_s,  u"Amptek"_s,
      u"Schamber"_s,   u"Esprit"_s, u"msa"_s,  u"spx"_s,  u"mca"_s,     u"Pouchou"_s, u"Pichoir"_s,
      u"Li"_s};
  QStringList english;
  static const QRegularExpression word(u"[A-Za-z_]+"_s);
  for (auto it = word.globalMatch(text); it.hasNext();) {
    const QString w = it.next().captured();
    if (w.size() == 1 || w == w.toUpper() || w.contains(u'_') || allowed.contains(w) ||
        isFormula(w) || theFiles.contains(w))
      continue;
    english.append(w);
  }
  return english;
}

// The words of a spectrum file's path and of its header lines (all of an
// XML file): what the file says is shown as written.
static QSet<QString> wordsOfFile(const QString &path) {
  QSet<QString> words;
  QFile file(path);
  QString text = path + u'\n';
  const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.read(1 << 20) : QByteArray();
  if (bytes.startsWith("<") || bytes.startsWith("\xef\xbb\xbf<"))
    text += QString::fromUtf8(bytes);
  else
    for (const QByteArray &line : bytes.split('\n'))
      if (line.startsWith('#'))
        text += QString::fromLatin1(line) + u'\n';
  static const QRegularExpression word(u"[A-Za-z]+"_s);
  for (auto it = word.globalMatch(text); it.hasNext();)
    words.insert(it.next().captured());
  return words;
}

void tst_JapaneseWindows::noEnglishWordIsShown_data() {
  QTest::addColumn<WindowId>("id");
  QTest::addColumn<QString>("set");       // elements picked first
  QTest::addColumn<QStringList>("files"); // opened in the measured window
  QTest::addColumn<bool>("model");        // its model shown; the overlaps' tube
  QTest::addColumn<bool>("standards");    // K412's five standards added
  const QStringList k412{u"sem-K412-20kV.msa"_s};
  QTest::newRow("periodic table") << WindowId::PeriodicTable << QString() << QStringList() << false
                                  << false;
  QTest::newRow("absorption, copper")
      << WindowId::Absorption << QString() << QStringList() << false << false;
  QTest::newRow("finder") << WindowId::LineFinder << QString() << QStringList() << false << false;
  QTest::newRow("all lines of lead")
      << WindowId::AllLines << u"Pb"_s << QStringList() << false << false;
  QTest::newRow("overlaps and spectrum of S Mo Pb")
      << WindowId::Emission << u"S Mo Pb"_s << QStringList() << false << false;
  QTest::newRow("overlaps and spectrum of Fe Ni from a tube")
      << WindowId::Emission << u"Fe Ni"_s << QStringList() << true << false;
  QTest::newRow("K412 identified") << WindowId::Spectrum << QString() << k412 << false << false;
  QTest::newRow("K412 with its model") << WindowId::Spectrum << QString() << k412 << true << false;
  QTest::newRow("K412 quantified against its standards")
      << WindowId::Spectrum << QString() << k412 << false << true;
  QTest::newRow("XRF steel from a rhodium tube")
      << WindowId::Spectrum << QString() << QStringList{u"xrf-steel-Rh-50kV.msa"_s} << true
      << false;
  QTest::newRow("albite from a Bruker file")
      << WindowId::Spectrum << QString() << QStringList{u"sem-albite-20kV.spx"_s} << true << false;
}

// In a Japanese window every text is Japanese but for what is written the
// same in any language; core's texts too, through their identifiers.
void tst_JapaneseWindows::noEnglishWordIsShown() {
  QFETCH(WindowId, id);
  QFETCH(QString, set);
  QFETCH(QStringList, files);
  QFETCH(bool, model);
  QFETCH(bool, standards);
  if (!set.isEmpty()) {
    QWidget *table = m_navigator->show(WindowId::PeriodicTable);
    auto *symbols = table ? table->findChild<QLineEdit *>(u"Symbols"_s) : nullptr;
    QVERIFY(symbols);
    symbols->setText(set);
    QTest::keyClick(symbols, Qt::Key_Return);
  }
  QWidget *window = m_navigator->show(id);
  QVERIFY(window);
  // The overlaps window's "model" is its tube: the source's third choice.
  if (id == WindowId::Emission && model) {
    auto *source = window->findChild<QComboBox *>(u"Source"_s);
    QVERIFY(source && source->count() > 2);
    source->setCurrentIndex(2);
    QTRY_VERIFY_WITH_TIMEOUT(window->findChild<QWidget *>(u"TubeWindow"_s)->isVisible(), 20000);
  }
  // Its answer worked out, off the GUI thread, and shown.
  if (auto *emission = qobject_cast<EmissionWindow *>(window))
    QVERIFY(emission->waitForAnswer());
  QSet<QString> theFiles;
  if (auto *measured = qobject_cast<SpectrumWindow *>(window)) {
    for (const QString &name : files) {
      const QString path = QStringLiteral(BRINDAVEL_SPECTRA "/") + name;
      QVERIFY2(measured->openFile(path), qPrintable(measured->lastError()));
      theFiles.unite(wordsOfFile(path));
    }
    QApplication::processEvents();
    QVERIFY(measured->identifier()->waitForIdentification());
    if (model)
      measured->findChild<QCheckBox *>(u"Model"_s)->setChecked(true);
    if (standards) {
      for (const char *n : {"Al2O3", "CaF2", "Fe", "MgO", "SiO2"}) {
        const QString path = QStringLiteral(BRINDAVEL_SPECTRA "/sem-%1-std-20kV.msa").arg(n);
        QVERIFY(measured->quantifier()->addStandard(path));
        theFiles.unite(wordsOfFile(path));
      }
      // The glass's carbon is its coat's, as a user types it; quantified,
      // so that its notes and method show.
      QLineEdit *coat = measured->quantifier()->coatField();
      coat->setText(u"C:20"_s);
      QMetaObject::invokeMethod(coat, &QLineEdit::editingFinished);
      QVERIFY2(measured->quantifier()->result(),
               qPrintable(measured->quantifier()->statusLabel()->text()));
    }
  }
  QVERIFY(QTest::qWaitForWindowExposed(window));
  QApplication::processEvents();
  // What each page of a window with tabs shows, page by page.
  QStringList texts;
  auto *tabs = window->findChild<QTabWidget *>(u"SideTabs"_s);
  for (int page = 0; page < (tabs ? tabs->count() : 1); ++page) {
    if (tabs)
      tabs->setCurrentIndex(page);
    QApplication::processEvents();
    texts += shownTexts(window);
  }
  QStringList english;
  for (const QString &text : texts)
    if (const QStringList words = englishWords(text, theFiles); !words.isEmpty())
      english.append(u"\"%1\" (%2)"_s.arg(text.left(160), words.join(u' ')));
  english.removeDuplicates();
  QVERIFY2(english.isEmpty(), qPrintable(english.join(u"\n"_s)));
}

// A small EMSA file of four channels, its header's own lines before the
// data.
static QByteArray emsaFile(const QByteArray &header, const QByteArray &data = "1\n2\n3\n4\n") {
  return "#FORMAT : EMSA/MAS Spectral Data File\n#VERSION : 1.0\n#NPOINTS : 4\n" + header +
         "#SPECTRUM :\n" + data + "#ENDOFDATA :\n";
}

void tst_JapaneseWindows::badFilesAreRefusedInJapanese_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QByteArray>("bytes"); // a folder of that name where empty
  QTest::addColumn<QString>("link");     // else a symbolic link to this
  QTest::newRow("binary") << u"counts.msa"_s << QByteArray("#FORMAT\0\0\0\0", 12) << QString();
  QTest::newRow("control bytes") << u"noise.msa"_s << QByteArray(200, '\x01') << QString();
  QTest::newRow("markup of another kind")
      << u"page.xml"_s << QByteArray("<html><body/></html>") << QString();
  QTest::newRow("a folder") << u"folder.msa"_s << QByteArray() << QString();
  QTest::newRow("a link to nothing")
      << u"gone.msa"_s << QByteArray() << u"no-such-folder/no-such.msa"_s;
  QTest::newRow("a link that loops") << u"loop.msa"_s << QByteArray() << u"loop.msa"_s;
  QTest::newRow("EMSA cut short")
      << u"short.msa"_s
      << QByteArray("#FORMAT : EMSA/MAS Spectral Data File\n#VERSION : 1.0\n#NPOINTS : 10\n"
                    "#NCOLUMNS : 1\n#XPERCHAN : 10\n#OFFSET : 0\n#DATATYPE : Y\n"
                    "#SPECTRUM :\n1\n2\n3\n")
      << QString();
  QTest::newRow("EMSA without data")
      << u"empty.msa"_s
      << QByteArray("#FORMAT : EMSA/MAS Spectral Data File\n#VERSION : 1.0\n#NPOINTS : 10\n"
                    "#XPERCHAN : 10\n#OFFSET : 0\n#SPECTRUM :\n#ENDOFDATA :\n")
      << QString();
  QTest::newRow("EMSA key that is not a number")
      << u"beam.msa"_s << emsaFile("#XPERCHAN : 10\n#OFFSET : 0\n#BEAMKV : 2O\n") << QString();
  QTest::newRow("EMSA live time that is not a number")
      << u"live.msa"_s << emsaFile("#XPERCHAN : 10\n#OFFSET : 0\n#LIVETIME : 6.0.1\n") << QString();
  QTest::newRow("EMSA energy per channel that is not a number")
      << u"gain.msa"_s << emsaFile("#XPERCHAN : 1O\n#OFFSET : 0\n") << QString();
  QTest::newRow("EMSA without an energy per channel")
      << u"nogain.msa"_s << emsaFile("#OFFSET : 0\n") << QString();
  QTest::newRow("EMSA count that is not a number")
      << u"count.msa"_s << emsaFile("#XPERCHAN : 10\n#OFFSET : 0\n", "1\n2..\n3\n4\n") << QString();
  QTest::newRow("EMSA of an undefined data type")
      << u"type.msa"_s << emsaFile("#XPERCHAN : 10\n#OFFSET : 0\n#DATATYPE : Z\n") << QString();
  QTest::newRow("columns that do not increase")
      << u"flat.txt"_s << QByteArray("0.00 5\n0.00 6\n0.00 7\n") << QString();
  QTest::newRow("columns unevenly spaced")
      << u"uneven.txt"_s << QByteArray("0.00 5\n0.01 6\n0.01 7\n") << QString();
  QTest::newRow("a column without its count")
      << u"pair.txt"_s << QByteArray("0.00 5\n0.01 6\n0.02 7\n0.03\n") << QString();
  QTest::newRow("a single line of columns") << u"one.txt"_s << QByteArray("0.00 5\n") << QString();
  QTest::newRow("Amptek live time that is not a number")
      << u"live.mca"_s << QByteArray("<<PMCA SPECTRUM>>\nLIVE_TIME - 1..5\n<<DATA>>\n1\n<<END>>\n")
      << QString();
  QTest::newRow("Amptek without a calibration")
      << u"nocal.mca"_s << QByteArray("<<PMCA SPECTRUM>>\n<<DATA>>\n1\n2\n<<END>>\n") << QString();
  QTest::newRow("Bruker energy per channel that is not a number")
      << u"gain.spx"_s
      << QByteArray("<TRTSpectrum><ClassInstance Type=\"TRTSpectrum\"><Channels>1,2,3</Channels>"
                    "<ClassInstance Type=\"TRTSpectrumHeader\"><CalibAbs>0</CalibAbs>"
                    "<CalibLin>x</CalibLin></ClassInstance></ClassInstance></TRTSpectrum>")
      << QString();
}

// Core's refusals of a file reach the status line in Japanese, the file
// named as the list names it.
void tst_JapaneseWindows::badFilesAreRefusedInJapanese() {
  QFETCH(QString, name);
  QFETCH(QByteArray, bytes);
  QFETCH(QString, link);
  const QString path = QDir::current().filePath(name);
  if (!link.isEmpty()) {
    QVERIFY(QFile::link(link, path));
  } else if (bytes.isEmpty()) {
    QVERIFY(QDir::current().mkdir(name));
  } else {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
  }
  auto *w = qobject_cast<SpectrumWindow *>(m_navigator->show(WindowId::Spectrum));
  QVERIFY(w);
  QVERIFY(!w->openFile(path));
  const QString status = labelText(w, u"Status"_s);
  QVERIFY2(status.startsWith(name + u": "_s), qPrintable(status));
  const QStringList english = englishWords(status, wordsOfFile(path));
  QVERIFY2(english.isEmpty(), qPrintable(status + u" ("_s + english.join(u' ') + u')'));
}

void tst_JapaneseWindows::filesReadWithAWarningInJapanese_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QByteArray>("bytes");
  QTest::newRow("EMSA with more points than it says")
      << u"more.msa"_s
      << emsaFile("#XPERCHAN : 10\n#OFFSET : 0\n#BEAMKV : 20\n", "1\n2\n3\n4\n5\n");
  QTest::newRow("EMSA whose count of points is written as a power of ten")
      << u"power.msa"_s
      << QByteArray("#FORMAT : EMSA/MAS Spectral Data File\n#VERSION : 1.0\n#NPOINTS : 1e1\n"
                    "#XPERCHAN : 10\n#OFFSET : 0\n#BEAMKV : 20\n#SPECTRUM :\n"
                    "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n#ENDOFDATA :\n");
  QTest::newRow("EMSA whose first energy comes from its channel offset")
      << u"choffset.msa"_s << emsaFile("#XPERCHAN : 10\n#CHOFFSET : 0\n#BEAMKV : 20\n");
  QTest::newRow("EMSA of rates without a live time")
      << u"rates.msa"_s << emsaFile("#XPERCHAN : 10\n#OFFSET : 0\n#YUNITS : cps\n#BEAMKV : 20\n");
}

// A file read with a warning: the warning beside its name in Japanese.
void tst_JapaneseWindows::filesReadWithAWarningInJapanese() {
  QFETCH(QString, name);
  QFETCH(QByteArray, bytes);
  const QString path = QDir::current().filePath(name);
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
  file.close();
  auto *w = qobject_cast<SpectrumWindow *>(m_navigator->show(WindowId::Spectrum));
  QVERIFY(w);
  QVERIFY2(w->openFile(path), qPrintable(w->lastError()));
  const QString status = labelText(w, u"Status"_s);
  QVERIFY2(status.contains(u" · "_s), qPrintable(status + u": no warning shown"_s));
  const QStringList english = englishWords(status, wordsOfFile(path));
  QVERIFY2(english.isEmpty(), qPrintable(status + u" ("_s + english.join(u' ') + u')'));
}

QTEST_MAIN(tst_JapaneseWindows)
#include "tst_japanesewindows.moc"
