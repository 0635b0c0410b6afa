// What File1 offers: the regular, non-hidden files of Data, in natural order.
#include "core/element/data_folder.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cerrno>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace brindavel;

class tst_DataFolder : public QObject {
  Q_OBJECT

private slots:
  void naturalOrder_data();
  void naturalOrder();
  void sortingAgreesWithNaturalOrder();
  void typeAhead_data();
  void typeAhead();
  void typeAheadAgreesWithScanningTheNames();
  void listsOnlyRegularVisibleFiles();
  void folderFailures_data();
  void folderFailures();
};

void tst_DataFolder::naturalOrder_data() {
  QTest::addColumn<QString>("before");
  QTest::addColumn<QString>("after");
  QTest::newRow("2 before 10") << "2"
                               << "10";
  QTest::newRow("digits inside a name") << "file2.dat"
                                        << "file10.dat";
  QTest::newRow("zero-padded as the bundled files") << "09-F.dat"
                                                    << "10-Ne.dat";
  QTest::newRow("padding does not change the value") << "2.dat"
                                                     << "010.dat";
  QTest::newRow("letters ignore case") << "apple"
                                       << "Banana";
  QTest::newRow("shorter prefix first") << "Fe"
                                        << "Fe.dat";
  QTest::newRow("equal but for case, still an order") << "FE"
                                                      << "fe";
  QTest::newRow("numbers beyond 64 bits") << "99999999999999999999"
                                          << "100000000000000000000";
}

void tst_DataFolder::naturalOrder() {
  QFETCH(QString, before);
  QFETCH(QString, after);
  const std::string a = before.toStdString(), b = after.toStdString();
  QVERIFY(naturalLess(a, b));
  QVERIFY(!naturalLess(b, a));
  QVERIFY(!naturalLess(a, a));
}

// The sort works from keys made once per name; whatever they are, the order
// must be the one the comparison gives, for names full of the awkward cases:
// leading zeros, case, digits beside punctuation that sorts before and after
// them, bytes above 0x7F, runs of digits longer than 255, and names that
// differ only past the keys' sixteen bytes.
void tst_DataFolder::sortingAgreesWithNaturalOrder() {
  const std::string alphabet = "00129aAzZ.-~ \x7f\xc3\xa9";
  QRandomGenerator random(14);
  std::vector<std::string> names;
  for (int i = 0; i < 4000; ++i) {
    std::string name;
    const int length = random.bounded(1, 25);
    for (int j = 0; j < length; ++j)
      name.push_back(alphabet[random.bounded(int(alphabet.size()))]);
    names.push_back(name);
  }
  for (const char *prefix : {"", "a", "a0"}) {
    names.push_back(prefix + std::string(254, '7'));
    names.push_back(prefix + std::string(255, '1'));
    names.push_back(prefix + std::string(256, '1'));
    names.push_back(prefix + std::string(300, '0') + "5");
    names.push_back(prefix + std::string(2, '9') + std::string(300, '0'));
  }
  std::vector<std::string> expected = names;
  std::sort(expected.begin(), expected.end(),
            [](const std::string &a, const std::string &b) { return naturalLess(a, b); });
  // A large folder's chunks, sorted apart and merged: chunks of one name,
  // of a few, and of more than the radix sort's threshold.
  for (const std::size_t chunk : {std::size_t(1), std::size_t(7), std::size_t(1000)})
    QCOMPARE(detail::sortInChunks(names, chunk), expected);
  sortNaturally(names);
  QCOMPARE(names, expected);
}

namespace {

// What typing picked before it had keys: a scan of the names as QStrings.
int scannedRow(const std::vector<std::string> &names, const QString &typed) {
  bool isNumber = false;
  const int z = typed.toInt(&isNumber);
  const bool isSymbol = std::all_of(typed.begin(), typed.end(),
                                    [](QChar c) { return c.isLetter() && c.unicode() < 0x80; });
  for (std::size_t row = 0; row < names.size(); ++row) {
    const QString file = QString::fromStdString(names[row]);
    const qsizetype dash = file.indexOf(QLatin1Char('-'));
    if (isNumber && dash > 0 && file.left(dash).toInt() == z)
      return int(row);
    if (isSymbol && dash > 0 &&
        file.mid(dash + 1).section(QLatin1Char('.'), 0, 0).compare(typed, Qt::CaseInsensitive) == 0)
      return int(row);
  }
  for (std::size_t row = 0; row < names.size(); ++row)
    if (QString::fromStdString(names[row]).startsWith(typed, Qt::CaseInsensitive))
      return int(row);
  return -1;
}

} // namespace

void tst_DataFolder::typeAhead_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<int>("row");
  // Rows of the list below.
  QTest::newRow("atomic number") << "26" << 3;
  QTest::newRow("number with leading zeros") << "09" << 1;
  QTest::newRow("symbol in any case") << "fE" << 3;
  QTest::newRow("number before the symbol's row") << "1" << 0;
  QTest::newRow("start of the name") << "26-f" << 3;
  QTest::newRow("start longer than eight bytes") << "26-fe.da" << 3;
  QTest::newRow("whole name, longer than eight bytes") << "26-Fe-old.dat" << 4;
  QTest::newRow("symbol longer than eight letters") << "unobtanium" << 6;
  QTest::newRow("no number before the dash reads as 0") << "0" << 5;
  QTest::newRow("nothing matches") << "Xx" << -1;
  QTest::newRow("past the longest name") << "26-Fe-old.datx" << -1;
}

void tst_DataFolder::typeAhead() {
  QFETCH(QString, typed);
  QFETCH(int, row);
  const std::vector<std::string> names = {"01-H.dat",        "9-F.dat",       "10-Ne.dat",
                                          "26-Fe.dat",       "26-Fe-old.dat", "abc-x.dat",
                                          "7-Unobtanium.dat"};
  const TypeAhead keys(names);
  QCOMPARE(int(keys.find(typed.toStdString())), row);
  QCOMPARE(scannedRow(names, typed), row);
}

// Against the scan of the names, for random names and random typing built
// from the characters that decide: digits, '-', '.', letters of both cases,
// blanks and signs.
void tst_DataFolder::typeAheadAgreesWithScanningTheNames() {
  const std::string alphabet = "0126-.aAfFeE +";
  QRandomGenerator random(25);
  const auto text = [&](int maxLength) {
    std::string t;
    const int length = random.bounded(1, maxLength + 1);
    for (int j = 0; j < length; ++j)
      t.push_back(alphabet[random.bounded(int(alphabet.size()))]);
    return t;
  };
  std::vector<std::string> names;
  for (int i = 0; i < 3000; ++i)
    names.push_back(text(12));
  const TypeAhead keys(names);
  for (int i = 0; i < 3000; ++i) {
    const std::string typed = text(10);
    QCOMPARE(int(keys.find(typed)), scannedRow(names, QString::fromStdString(typed)));
  }
}

void tst_DataFolder::listsOnlyRegularVisibleFiles() {
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QDir data(dir.path());
  auto touch = [&](const QString &name) {
    QFile file(data.filePath(name));
    return file.open(QIODevice::WriteOnly);
  };
  for (const char *name : {"10-Ne.dat", "2-He.dat", "1-H.dat", ".hidden.dat", "readme"})
    QVERIFY(touch(name));
  QVERIFY(data.mkdir("folder"));
  QVERIFY(::mkfifo(data.filePath("fifo").toLocal8Bit().constData(), 0600) == 0);
  QVERIFY(QFile::link(data.filePath("1-H.dat"), data.filePath("link-to-file")));
  QVERIFY(QFile::link(data.filePath("folder"), data.filePath("link-to-folder")));
  QVERIFY(QFile::link(data.filePath("nowhere"), data.filePath("dangling-link")));

  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  QVERIFY(sock >= 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const QByteArray socketPath = data.filePath("socket").toLocal8Bit();
  QVERIFY(std::size_t(socketPath.size()) < sizeof address.sun_path);
  std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
  QVERIFY(::bind(sock, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0);
  ::close(sock);

  const auto names = listDataFolder(dir.path().toStdString());
  QVERIFY(names.has_value());
  const std::vector<std::string> expected = {"1-H.dat", "2-He.dat", "10-Ne.dat", "link-to-file",
                                             "readme"};
  QCOMPARE(*names, expected);
}

void tst_DataFolder::folderFailures_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<int>("error");
  QTest::newRow("missing folder") << "missing" << ENOENT;
  QTest::newRow("a file, not a folder") << "file" << ENOTDIR;
}

void tst_DataFolder::folderFailures() {
  QFETCH(QString, kind);
  QFETCH(int, error);
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QString path = dir.filePath("Data");
  if (kind == "file") {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
  }
  const auto names = listDataFolder(path.toStdString());
  QVERIFY(!names.has_value());
  QCOMPARE(names.error(), error);
}

QTEST_APPLESS_MAIN(tst_DataFolder)
#include "tst_datafolder.moc"
