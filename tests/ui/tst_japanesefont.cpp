// The Japanese font the windows draw in: the build's cut of Noto Sans CJK JP.
// Every character the windows show for the bundled files must be in the cut
// (a missing one makes Qt load the whole installed font as a fallback, the
// memory the cut is there to save), and the cut must draw them exactly as
// the installed font does.
#include "ui/app/startup.h"
#include "ui/style/fonts.h"
#include "ui/windows/datawindow.h"
#include "uitestsupport.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QRawFont>
#include <QTest>

#include <set>

using namespace brindavel;
using namespace brindavel::test;

class tst_JapaneseFont : public WindowTest {
  Q_OBJECT

private slots:
  void init();
  void cleanup() { stopProgram(); }
  void everyCharacterShownIsInTheCut();
  void drawnAsTheInstalledFont_data();
  void drawnAsTheInstalledFont();

private:
  // The family meiryoFont asks for first, and whether it is the cut.
  static QString firstFamily() { return meiryoFont(12).families().value(0); }
  static bool cutInUse() {
    const QString family = firstFamily();
    return QFile::exists(QStringLiteral(":/fonts/japanese.otf")) &&
           family != QStringLiteral("Meiryo") && family != QStringLiteral("Noto Sans CJK JP");
  }
  // Every text of the data, title and references windows in a Japanese
  // font, each bundled file loaded in turn.
  QString textsShown();
};

void tst_JapaneseFont::init() {
  QVERIFY(startProgram());
  registerWindows(*m_navigator);
}

QString tst_JapaneseFont::textsShown() {
  if (!m_folder->makeDataFolder())
    return {};
  for (const QString &name : QDir(BRINDAVEL_DATA_DIR).entryList({"*.dat"}, QDir::Files)) {
    QFile file(QDir(BRINDAVEL_DATA_DIR).filePath(name));
    if (!file.open(QIODevice::ReadOnly) || !m_folder->writeDataFile(name, file.readAll()))
      return {};
  }
  QString texts;
  const auto collect = [&](const QWidget *window) {
    for (const QWidget *w : window->findChildren<QWidget *>()) {
      if (!w->font().families().contains(firstFamily()))
        continue;
      if (const auto *label = qobject_cast<const QLabel *>(w))
        texts += label->text();
      else if (const auto *button = qobject_cast<const QAbstractButton *>(w))
        texts += button->text();
    }
  };
  QWidget *data = m_navigator->show(WindowId::Main);
  auto *list = data->findChild<QListView *>(QStringLiteral("File1"));
  for (int row = 0; row < list->model()->rowCount(); ++row) {
    list->setCurrentIndex(list->model()->index(row, 0));
    QCoreApplication::processEvents();
    texts += list->model()->index(row, 0).data().toString();
    collect(data);
  }
  for (WindowId id : {WindowId::Title, WindowId::References})
    collect(m_navigator->show(id));
  return texts;
}

void tst_JapaneseFont::everyCharacterShownIsInTheCut() {
  if (!cutInUse())
    QSKIP("built without the cut (no hb-subset or Noto Sans CJK JP), or Meiryo is installed");
  const QString texts = textsShown();
  QVERIFY(texts.size() > 1000);
  QFile cut(QStringLiteral(":/fonts/japanese.otf"));
  QVERIFY(cut.open(QIODevice::ReadOnly));
  const QRawFont font(cut.readAll(), 16);
  QVERIFY(font.isValid());
  std::set<char32_t> missing;
  for (const char32_t c : texts.toUcs4())
    if (c >= 0x20 && !font.supportsCharacter(c))
      missing.insert(c);
  QString named;
  for (const char32_t c : missing)
    named += QStringLiteral(" U+%1").arg(uint(c), 4, 16, QLatin1Char('0'));
  QVERIFY2(missing.empty(), qPrintable("not in the cut:" + named));
}

void tst_JapaneseFont::drawnAsTheInstalledFont_data() {
  QTest::addColumn<double>("points");
  // The sizes the windows use.
  for (const double points : {9.0, 9.75, 12.0, 14.25, 15.75})
    QTest::newRow(qPrintable(QStringLiteral("%1 pt").arg(points))) << points;
}

void tst_JapaneseFont::drawnAsTheInstalledFont() {
  QFETCH(double, points);
  if (!cutInUse() || !QFontDatabase::families().contains(QStringLiteral("Noto Sans CJK JP")))
    QSKIP("needs the cut and the installed Noto Sans CJK JP");
  const QString texts = textsShown();
  QVERIFY(!texts.isEmpty());
  QImage drawn[2];
  for (int k = 0; k < 2; ++k) {
    QFont font = meiryoFont(points);
    if (k == 1)
      font.setFamilies({QStringLiteral("Noto Sans CJK JP")});
    drawn[k] = QImage(1600, 2400, QImage::Format_ARGB32_Premultiplied);
    drawn[k].fill(Qt::white);
    QPainter painter(&drawn[k]);
    painter.setFont(font);
    painter.drawText(drawn[k].rect(), Qt::TextWordWrap, texts.left(4000));
  }
  QVERIFY(drawn[0] == drawn[1]);
}

QTEST_MAIN(tst_JapaneseFont)
#include "tst_japanesefont.moc"
