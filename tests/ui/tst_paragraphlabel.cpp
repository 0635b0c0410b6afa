// A paragraph label is as tall as a plain word-wrapped QLabel for any text
// that fits on the screen, and a text taller than the screen still fills
// all of it, at every width a layout may ask.
#include "ui/widgets/paragraphlabel.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

using namespace brindavel;

class tst_ParagraphLabel : public QObject {
  Q_OBJECT

private slots:
  void heightForWidthAsQLabelWithinTheScreen_data();
  void heightForWidthAsQLabelWithinTheScreen();
};

void tst_ParagraphLabel::heightForWidthAsQLabelWithinTheScreen_data() {
  QTest::addColumn<int>("clauses"); // of "Fe Kα1,2 (6.4039 keV) · "
  QTest::addColumn<int>("width");
  QTest::addColumn<bool>("tallerThanTheScreen");
  for (const int width : {120, 500, 960}) {
    QTest::addRow("empty at %d px", width) << 0 << width << false;
    QTest::addRow("one clause at %d px", width) << 1 << width << false;
    QTest::addRow("a few lines at %d px", width) << 20 << width << false;
  }
  // At 120 px a clause is a line or two: 2,000 of them pass any screen.
  QTest::newRow("past the screen at 120 px") << 2000 << 120 << true;
  QTest::newRow("past the screen at 500 px") << 8000 << 500 << true;
  QTest::newRow("past the screen at 960 px") << 12000 << 960 << true;
}

void tst_ParagraphLabel::heightForWidthAsQLabelWithinTheScreen() {
  QFETCH(int, clauses);
  QFETCH(int, width);
  QFETCH(bool, tallerThanTheScreen);
  QString text;
  for (int i = 0; i < clauses; ++i)
    text += QStringLiteral("Fe Kα1,2 (6.4039 keV) · ");
  QLabel plain;
  plain.setTextFormat(Qt::PlainText);
  plain.setWordWrap(true);
  plain.setText(text);
  ParagraphLabel paragraph;
  paragraph.setText(text);
  const int screen = QGuiApplication::primaryScreen()->availableGeometry().height();
  const int full = plain.heightForWidth(width);
  QCOMPARE(full > screen, tallerThanTheScreen);
  const int height = paragraph.heightForWidth(width);
  if (tallerThanTheScreen) {
    QVERIFY2(height > screen && height <= full,
             qPrintable(QStringLiteral("%1 of %2 (screen %3)").arg(height).arg(full).arg(screen)));
  } else {
    QCOMPARE(height, full);
  }
  // Asked again, and after a change of text, it answers for the text it has.
  QCOMPARE(paragraph.heightForWidth(width), height);
  paragraph.setText(QStringLiteral("Fe"));
  plain.setText(QStringLiteral("Fe"));
  QCOMPARE(paragraph.heightForWidth(width), plain.heightForWidth(width));
}

QTEST_MAIN(tst_ParagraphLabel)
#include "tst_paragraphlabel.moc"
