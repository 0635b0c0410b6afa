// The stored pictures: the yield table behind the chart, the chart's curves
// drawn from it, and every picture loading and drawing as the windows use it.

#include <QFile>
#include <QImage>
#include <QMap>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTest>
#include <QXmlStreamReader>

#include <cmath>
#include <numbers>

namespace {

constexpr double kTwipsPerPixel = 15.0;
constexpr double kChartLeft = 1464.0;
constexpr double kChartBottom = 7309.0;
constexpr double kTwipsPerZ = 70.0;
constexpr double kTwipsPerYield = 7000.0;
constexpr int kLastZ = 92;

// Where the atom diagram puts its centre, nucleus and K shell.
constexpr QPointF kAtomCentre(2900, 2050);
constexpr double kNucleusRadius = 372;
constexpr double kNucleusOutline = 32;
constexpr double kKShellRadius = 708;

QString sourcePath(const char *relative) {
  return QStringLiteral(BRINDAVEL_SOURCE_DIR "/") + QLatin1String(relative);
}

// Yields kept in thousandths, as written, so the anchors compare exactly.
struct YieldRow {
  int z = 0;
  int k = 0;
  int l = 0;
};

int thousandths(const QString &text, bool *ok) {
  // Three decimals exactly: "0.438".
  static const QRegularExpression form(QStringLiteral("^[01]\\.\\d{3}$"));
  *ok = form.match(text).hasMatch();
  return *ok ? qRound(text.toDouble() * 1000) : 0;
}

// Reads the table; on a malformed line returns what it read so far and says why.
QList<YieldRow> readYields(QString *error) {
  QFile file(sourcePath("tools/fluorescence_yields.csv"));
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
    *error = file.errorString();
    return {};
  }
  QList<YieldRow> rows;
  bool header = true;
  while (!file.atEnd()) {
    const QString line = QString::fromUtf8(file.readLine()).trimmed();
    if (line.startsWith(u'#') || line.isEmpty())
      continue;
    if (header) {
      header = false;
      if (line != QLatin1String("Z,K,L"))
        *error = QStringLiteral("header is \"%1\"").arg(line);
      continue;
    }
    const QStringList cells = line.split(u',');
    bool zOk = false, kOk = false, lOk = false;
    YieldRow row;
    if (cells.size() == 3) {
      row.z = cells[0].toInt(&zOk);
      row.k = thousandths(cells[1], &kOk);
      row.l = thousandths(cells[2], &lOk);
    }
    if (!(zOk && kOk && lOk)) {
      *error = QStringLiteral("bad line \"%1\"").arg(line);
      return rows;
    }
    rows.append(row);
  }
  return rows;
}

// The points of the polyline with the given id, or empty when there is none.
QList<QPointF> polylinePoints(const QString &svgPath, const QString &id) {
  QFile file(svgPath);
  if (!file.open(QIODevice::ReadOnly))
    return {};
  QXmlStreamReader xml(&file);
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement ||
        xml.name() != QLatin1String("polyline") || xml.attributes().value("id") != id)
      continue;
    QList<QPointF> points;
    const QStringList pairs =
        xml.attributes().value("points").toString().split(u' ', Qt::SkipEmptyParts);
    for (const QString &pair : pairs) {
      const QStringList xy = pair.split(u',');
      if (xy.size() != 2)
        return {};
      points.append(QPointF(xy[0].toDouble(), xy[1].toDouble()));
    }
    return points;
  }
  return {};
}

QSizeF statedPixelSize(const QString &svgPath) {
  QFile file(svgPath);
  if (!file.open(QIODevice::ReadOnly))
    return {};
  QXmlStreamReader xml(&file);
  if (!xml.readNextStartElement() || xml.name() != QLatin1String("svg"))
    return {};
  auto px = [&](const char *name) {
    QString v = xml.attributes().value(QLatin1String(name)).toString();
    if (v.endsWith(QLatin1String("px")))
      v.chop(2);
    return v.toDouble();
  };
  return {px("width"), px("height")};
}

} // namespace

class tst_ChartDrawing : public QObject {
  Q_OBJECT

private slots:
  void initTestCase();
  void tableCoversEveryElement();
  void anchorRows_data();
  void anchorRows();
  void curvesNeverFall_data();
  void curvesNeverFall();
  void polylinesFollowTable_data();
  void polylinesFollowTable();
  void vectorPictures_data();
  void vectorPictures();
  void drawnColours_data();
  void drawnColours();
  void bitmaps_data();
  void bitmaps();

private:
  QList<YieldRow> m_rows;
  QString m_tableError;
};

void tst_ChartDrawing::initTestCase() { m_rows = readYields(&m_tableError); }

void tst_ChartDrawing::tableCoversEveryElement() {
  QVERIFY2(m_tableError.isEmpty(), qPrintable(m_tableError));
  QCOMPARE(m_rows.size(), kLastZ);
  for (int i = 0; i < m_rows.size(); ++i)
    QCOMPARE(m_rows[i].z, i + 1);
}

void tst_ChartDrawing::anchorRows_data() {
  QTest::addColumn<int>("z");
  QTest::addColumn<int>("k");
  QTest::addColumn<int>("l");
  for (int z = 1; z <= 5; ++z)
    QTest::addRow("Z = %d, no fluorescence", z) << z << 0 << 0;
  QTest::newRow("Z = 6, first K yield") << 6 << 1 << 0;
  QTest::newRow("Z = 10") << 10 << 8 << 0;
  QTest::newRow("Z = 12") << 12 << 28 << 0;
  QTest::newRow("Z = 20, last zero L yield") << 20 << 170 << 0;
  QTest::newRow("Z = 30, first L yield") << 30 << 438 << 6;
  QTest::newRow("Z = 40, end of the K rise") << 40 << 737 << 20;
  QTest::newRow("Z = 50") << 50 << 855 << 65;
  QTest::newRow("Z = 60") << 60 << 902 << 140;
  QTest::newRow("Z = 70") << 70 << 938 << 245;
  QTest::newRow("Z = 80") << 80 << 961 << 350;
  QTest::newRow("Z = 90") << 90 << 963 << 475;
  QTest::newRow("Z = 92, uranium") << 92 << 963 << 500;
}

void tst_ChartDrawing::anchorRows() {
  QFETCH(int, z);
  QFETCH(int, k);
  QFETCH(int, l);
  QVERIFY(z <= m_rows.size());
  const YieldRow &row = m_rows[z - 1];
  QCOMPARE(row.z, z);
  QCOMPARE(row.k, k);
  QCOMPARE(row.l, l);
}

void tst_ChartDrawing::curvesNeverFall_data() {
  QTest::addColumn<bool>("kShell");
  QTest::newRow("K shell") << true;
  QTest::newRow("L shell") << false;
}

void tst_ChartDrawing::curvesNeverFall() {
  QFETCH(bool, kShell);
  QVERIFY(!m_rows.isEmpty());
  for (int i = 1; i < m_rows.size(); ++i) {
    const int before = kShell ? m_rows[i - 1].k : m_rows[i - 1].l;
    const int after = kShell ? m_rows[i].k : m_rows[i].l;
    QVERIFY2(after >= before, qPrintable(QStringLiteral("falls at Z = %1").arg(m_rows[i].z)));
  }
}

void tst_ChartDrawing::polylinesFollowTable_data() {
  QTest::addColumn<QString>("id");
  QTest::addColumn<bool>("kShell");
  QTest::newRow("red K-shell curve") << "K-shell" << true;
  QTest::newRow("blue L-shell curve") << "L-shell" << false;
}

void tst_ChartDrawing::polylinesFollowTable() {
  QFETCH(QString, id);
  QFETCH(bool, kShell);
  const QList<QPointF> points = polylinePoints(sourcePath("assets/chart.svg"), id);
  QCOMPARE(points.size(), kLastZ);
  QCOMPARE(m_rows.size(), kLastZ);
  for (int i = 0; i < kLastZ; ++i) {
    const YieldRow &row = m_rows[i];
    const double yield = (kShell ? row.k : row.l) / 1000.0;
    const QPointF expected(kChartLeft + kTwipsPerZ * row.z, kChartBottom - kTwipsPerYield * yield);
    // Coordinates are written to a tenth of a twip.
    const QPointF off = points[i] - expected;
    QVERIFY2(std::abs(off.x()) <= 0.05 && std::abs(off.y()) <= 0.05,
             qPrintable(QStringLiteral("Z = %1 drawn at %2,%3, expected %4,%5")
                            .arg(row.z)
                            .arg(points[i].x())
                            .arg(points[i].y())
                            .arg(expected.x())
                            .arg(expected.y())));
  }
}

void tst_ChartDrawing::vectorPictures_data() {
  QTest::addColumn<QString>("file");
  QTest::addColumn<QSizeF>("viewBox");
  QTest::addColumn<QSizeF>("pixels");
  QTest::newRow("chart, in twips") << "assets/chart.svg" << QSizeF(8821, 8357)
                                   << QSizeF(8821 / kTwipsPerPixel, 8357 / kTwipsPerPixel);
  QTest::newRow("atom diagram, in twips") << "assets/atom.svg" << QSizeF(5771, 4843)
                                          << QSizeF(5771 / kTwipsPerPixel, 4843 / kTwipsPerPixel);
  QTest::newRow("window icon") << "assets/icon.svg" << QSizeF(32, 32) << QSizeF(32, 32);
}

void tst_ChartDrawing::vectorPictures() {
  QFETCH(QString, file);
  QFETCH(QSizeF, viewBox);
  QFETCH(QSizeF, pixels);
  const QString path = sourcePath(qPrintable(file));
  QSvgRenderer renderer(path);
  QVERIFY(renderer.isValid());
  QCOMPARE(renderer.viewBoxF(), QRectF(QPointF(0, 0), viewBox));
  // Written to a thousandth of a pixel; Qt's own default size is rounded.
  const QSizeF stated = statedPixelSize(path);
  QVERIFY(std::abs(stated.width() - pixels.width()) < 0.001);
  QVERIFY(std::abs(stated.height() - pixels.height()) < 0.001);
  QVERIFY(std::abs(renderer.defaultSize().width() - pixels.width()) < 1.0);
  QVERIFY(std::abs(renderer.defaultSize().height() - pixels.height()) < 1.0);
}

void tst_ChartDrawing::drawnColours_data() {
  QTest::addColumn<QString>("file");
  QTest::addColumn<QPointF>("twips");
  QTest::addColumn<QColor>("colour");
  // Points on features wide enough to keep their colour through anti-aliasing.
  const double kAt60 = kChartBottom - kTwipsPerYield * 0.902;
  const double lAt80 = kChartBottom - kTwipsPerYield * 0.350;
  QTest::newRow("K curve at Z = 60")
      << "assets/chart.svg" << QPointF(5664, kAt60) << QColor(Qt::red);
  QTest::newRow("L curve at Z = 80")
      << "assets/chart.svg" << QPointF(7064, lAt80) << QColor(Qt::blue);
  QTest::newRow("left frame line")
      << "assets/chart.svg" << QPointF(1464, 2000) << QColor(Qt::black);
  QTest::newRow("plot above the L curve")
      << "assets/chart.svg" << QPointF(6714, 2759) << QColor(Qt::white);
  QTest::newRow("nucleus outline, left")
      << "assets/atom.svg" << kAtomCentre - QPointF(kNucleusRadius - kNucleusOutline / 2, 0)
      << QColor(Qt::red);
  const double diagonal = kKShellRadius / std::numbers::sqrt2;
  QTest::newRow("struck K electron, lower left")
      << "assets/atom.svg" << kAtomCentre + QPointF(-diagonal, diagonal) << QColor(Qt::black);
  QTest::newRow("icon ground, corner") << "assets/icon.svg" << QPointF(1, 1) << QColor(Qt::blue);
  QTest::newRow("icon disc") << "assets/icon.svg" << QPointF(16, 3) << QColor(Qt::white);
  QTest::newRow("icon cross, centre") << "assets/icon.svg" << QPointF(16, 16) << QColor(Qt::red);
}

void tst_ChartDrawing::drawnColours() {
  QFETCH(QString, file);
  QFETCH(QPointF, twips);
  QFETCH(QColor, colour);
  QSvgRenderer renderer(sourcePath(qPrintable(file)));
  QVERIFY(renderer.isValid());
  // Three times the windows' scale, so thin features cover whole pixels.
  const double scale = 3.0;
  const QRectF viewBox = renderer.viewBoxF();
  const double perUnit = viewBox.width() > 1000 ? scale / kTwipsPerPixel : scale;
  QImage image((viewBox.size() * perUnit).toSize(), QImage::Format_ARGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  renderer.render(&painter, QRectF(QPointF(0, 0), viewBox.size() * perUnit));
  painter.end();
  const QPoint pixel = (twips * perUnit).toPoint();
  QCOMPARE(image.pixelColor(pixel).name(), colour.name());
}

void tst_ChartDrawing::bitmaps_data() {
  QTest::addColumn<QString>("file");
  QTest::addColumn<int>("colours");
  QTest::addColumn<bool>("transparent");
  QTest::newRow("window icon, 16 colours") << "assets/icon.png" << 16 << false;
  QTest::newRow("small dog picture, 256 colours") << "assets/dog.png" << 256 << true;
}

void tst_ChartDrawing::bitmaps() {
  QFETCH(QString, file);
  QFETCH(int, colours);
  QFETCH(bool, transparent);
  const QImage image(sourcePath(qPrintable(file)));
  QCOMPARE(image.size(), QSize(32, 32));
  QCOMPARE(image.format(), QImage::Format_Indexed8);
  QCOMPARE(image.colorCount(), colours);
  // The picture box lays the dog on its own background, so its corners must not hide it.
  QCOMPARE(image.pixelColor(0, 0).alpha() == 0, transparent);
  QCOMPARE(image.pixelColor(31, 31).alpha() == 0, transparent);
}

QTEST_MAIN(tst_ChartDrawing)
#include "tst_chart_drawing.moc"
