// Saving the spectrum's figure and table where writing fails: a disk that
// fills up after a few kilobytes (write() interposed below), a link to
// /dev/full, a folder in the way. A failure says why, leaves whatever was
// at the target as it was and no temporary file behind.
#include "ui/navigation/windownavigator.h"
#include "ui/widgets/elementset.h"
#include "ui/widgets/savefile.h"
#include "ui/windows/emissionwindow.h"
#include "uitestsupport.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <memory>
#include <unistd.h>

using namespace brindavel;
using namespace brindavel::test;
using namespace Qt::StringLiterals;

namespace {

// Bytes the disk still takes; negative: no limit.
std::atomic<long> g_diskRoom{-1};

} // namespace

// The program's own writes come here first (it is linked into this test);
// past the room left they fail as on a full disk.
extern "C" ssize_t write(int fd, const void *buffer, size_t count) {
  using Write = ssize_t (*)(int, const void *, size_t);
  static const auto real = reinterpret_cast<Write>(dlsym(RTLD_NEXT, "write"));
  const long room = g_diskRoom.load();
  if (room >= 0 && fd > 2) {
    if (room == 0) {
      errno = ENOSPC;
      return -1;
    }
    count = std::min(count, std::size_t(room));
    g_diskRoom -= long(count);
  }
  return real(fd, buffer, count);
}

class tst_SaveFile : public WindowTest {
  Q_OBJECT

private slots:
  void init();
  void cleanup();
  void aFailedSaveSaysWhyAndLeavesNothing_data();
  void aFailedSaveSaysWhyAndLeavesNothing();
  void aSaveReplacesTheFileWhole();

private:
  QString folder() const { return m_folder->dataPath().section(u'/', 0, -2); }
  QStringList filesInFolder() const {
    return QDir(folder()).entryList(QDir::Files | QDir::Hidden | QDir::System);
  }
  std::unique_ptr<ElementSet> m_set;
  EmissionWindow *m_window = nullptr;
};

void tst_SaveFile::init() {
  QVERIFY(startProgram());
  m_set = std::make_unique<ElementSet>();
  m_set->setElements({16, 42, 82});
  m_navigator->registerWindow(WindowId::Emission,
                              [this] { return new EmissionWindow(*m_navigator, *m_set); });
  m_window = qobject_cast<EmissionWindow *>(m_navigator->show(WindowId::Emission));
  QVERIFY(m_window);
  QVERIFY(m_window->waitForAnswer());
}

void tst_SaveFile::cleanup() {
  g_diskRoom = -1;
  stopProgram();
  m_set.reset();
}

void tst_SaveFile::aFailedSaveSaysWhyAndLeavesNothing_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("how"); // "full" after 4 KiB, "link to /dev/full", "folder"
  QTest::addColumn<QString>("reason");
  const QString full = QString::fromLocal8Bit(std::strerror(ENOSPC));
  for (const char *name : {"a.svg", "a.png", "a.csv"}) {
    QTest::addRow("%s on a disk full after 4 KiB", name)
        << QString::fromLatin1(name) << u"full"_s << full;
    QTest::addRow("%s through a link to /dev/full", name)
        << QString::fromLatin1(name) << u"devfull"_s << full;
  }
  QTest::newRow("a folder of that name") << u"a.svg"_s << u"folder"_s << u"it is a folder"_s;
}

void tst_SaveFile::aFailedSaveSaysWhyAndLeavesNothing() {
  QFETCH(QString, name);
  QFETCH(QString, how);
  QFETCH(QString, reason);
  const QString target = folder() + u'/' + name;
  const QByteArray before = "what was there before\n";
  if (how == u"devfull") {
    if (!QFile::exists(u"/dev/full"_s))
      QSKIP("no /dev/full here");
    QVERIFY(QFile::link(u"/dev/full"_s, target));
  } else if (how == u"folder") {
    QVERIFY(QDir(folder()).mkdir(name));
  } else {
    QFile old(target);
    QVERIFY(old.open(QIODevice::WriteOnly));
    QCOMPARE(old.write(before), before.size());
    old.close();
  }
  const QStringList filesBefore = filesInFolder();
  g_diskRoom = how == u"full" ? 4096 : -1;
  const std::optional<QString> failure = m_window->saveTo(target);
  g_diskRoom = -1;
  QVERIFY2(failure, "a failed save was taken for a success");
  QCOMPARE(*failure, reason);
  // Nothing half-written beside it, and the old file whole.
  QCOMPARE(filesInFolder(), filesBefore);
  if (how == u"full") {
    QFile old(target);
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), before);
  }
  if (how == u"devfull")
    QVERIFY(QFileInfo(target).isSymLink() && QFileInfo(u"/dev/full"_s).isFile() == false);
}

void tst_SaveFile::aSaveReplacesTheFileWhole() {
  const QString target = folder() + u"/plot.svg"_s;
  QVERIFY(QFile::link(folder() + u"/real.svg"_s, target));
  QCOMPARE(m_window->saveTo(target), std::nullopt);
  // Written through the link, which stays one, and nothing else left.
  QVERIFY(QFileInfo(target).isSymLink());
  QFile real(folder() + u"/real.svg"_s);
  QVERIFY(real.open(QIODevice::ReadOnly));
  QCOMPARE(real.readAll(), m_window->fileBytes(target));
  QCOMPARE(filesInFolder(), (QStringList{u"plot.svg"_s, u"real.svg"_s}));
}

QTEST_MAIN(tst_SaveFile)
#include "tst_savefile.moc"
