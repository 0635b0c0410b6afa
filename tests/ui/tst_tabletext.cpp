// A table copied as text stays a table: whatever a cell holds (a file name
// may hold a tab or a line end, in any of Unicode's spellings), the copy has
// one line a row and as many fields a line as the header, in TSV and in
// the CSV made from it.
#include "ui/widgets/tabletext.h"

#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

using namespace brindavel;

class tst_TableText : public QObject {
  Q_OBJECT

private slots:
  void everyRowStaysOneLine_data();
  void everyRowStaysOneLine();
};

void tst_TableText::everyRowStaysOneLine_data() {
  QTest::addColumn<QString>("cell");
  QTest::newRow("plain") << u"sem-K412-20kV.msa"_qs;
  QTest::newRow("a tab") << u"tab\there.msa"_qs;
  QTest::newRow("a line feed") << u"two\nlines.msa"_qs;
  QTest::newRow("a carriage return") << u"two\rlines.msa"_qs;
  QTest::newRow("CR LF") << u"two\r\nlines.msa"_qs;
  QTest::newRow("Unicode line separator") << u"two\u2028lines.msa"_qs;
  QTest::newRow("Unicode paragraph separator") << u"two\u2029lines.msa"_qs;
  QTest::newRow("a comma and quotes") << u"my,\"std\".msa"_qs;
}

void tst_TableText::everyRowStaysOneLine() {
  QFETCH(QString, cell);
  QStandardItemModel model(2, 3);
  model.setHorizontalHeaderLabels({u"Element"_qs, u"Standard"_qs, u"k"_qs});
  for (int row = 0; row < 2; ++row) {
    model.setItem(row, 0, new QStandardItem(u"Fe"_qs));
    model.setItem(row, 1, new QStandardItem(cell));
    model.setItem(row, 2, new QStandardItem(u"0.5"_qs));
  }
  QTableView view;
  view.setModel(&model);
  const QString tsv = selectedRowsText(&view, {});
  // Every character a spreadsheet or a text editor takes for a line end.
  static const QRegularExpression lineEnd(u"\r\n|[\n\r\u2028\u2029\v\f\u0085]"_qs);
  const QStringList lines = tsv.split(lineEnd, Qt::SkipEmptyParts);
  QCOMPARE(lines.size(), 3);
  for (const QString &line : lines)
    QCOMPARE(line.count(u'\t'), 2);
  QVERIFY(lines[1].startsWith(u"Fe\t"_qs));
  QVERIFY(lines[1].endsWith(u"\t0.5"_qs));

  const QString csv = QString::fromUtf8(csvFromTsv(tsv)).remove(QChar(0xFEFF));
  QCOMPARE(csv.count(u"\r\n"_qs), 3);
  QCOMPARE(csv.split(lineEnd, Qt::SkipEmptyParts).size(), 3);
}

QTEST_MAIN(tst_TableText)
#include "tst_tabletext.moc"
