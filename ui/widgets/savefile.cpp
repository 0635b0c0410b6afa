#include "ui/widgets/savefile.h"

#include "core/platform/platform.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace brindavel {

namespace {

QString reason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Every byte, through short writes and interruptions; the errno of the first
// failure otherwise.
int writeAll(int fd, const QByteArray &bytes) {
  const char *at = bytes.constData();
  qsizetype left = bytes.size();
  while (left > 0) {
    const ssize_t written = ::write(fd, at, std::size_t(left));
    if (written < 0) {
      if (errno == EINTR)
        continue;
      return errno;
    }
    if (written == 0)
      return EIO;
    at += written;
    left -= written;
  }
  return 0;
}

std::optional<QString> writeInPlace(const std::string &path, const QByteArray &bytes) {
  int openError = 0;
  const int fd = platform::openForWriteInPlace(path, openError);
  if (fd < 0)
    return openError == ENXIO ? QStringLiteral("it is a pipe no program reads from")
                              : reason(openError);
  const int error = writeAll(fd, bytes);
  const int closed = ::close(fd) == 0 ? 0 : errno;
  if (error != 0 || closed != 0)
    return reason(error != 0 ? error : closed);
  return std::nullopt;
}

} // namespace

std::optional<QString> writeWholeFile(const QString &path, const QByteArray &bytes) {
  // Through links to the file they name: the link stays a link.
  QString target = path;
  constexpr int kMaxLinks = 40; // as the kernel's own limit on following links
  for (int links = 0; QFileInfo(target).isSymLink(); ++links) {
    if (links == kMaxLinks)
      return reason(ELOOP);
    target = QFileInfo(target).symLinkTarget();
  }
  const std::string targetPath = QFile::encodeName(target).toStdString();
  struct stat status {};
  if (::stat(targetPath.c_str(), &status) == 0) {
    if (S_ISDIR(status.st_mode))
      return QStringLiteral("it is a folder");
    if (!S_ISREG(status.st_mode))
      return writeInPlace(targetPath, bytes);
  }

  const QString folder = QFileInfo(target).absolutePath();
  std::string temporary =
      QFile::encodeName(
          QDir(folder).filePath(QStringLiteral(".%1.XXXXXX").arg(QFileInfo(target).fileName())))
          .toStdString();
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0)
    return reason(errno);
  // mkstemp makes it private; a saved figure gets the usual permissions.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  mode_t mode = 0666 & ~mask;
  if (::stat(targetPath.c_str(), &status) == 0)
    mode = status.st_mode & 07777;
  ::fchmod(fd, mode);

  int error = writeAll(fd, bytes);
  // A full disk or a lost network share may say so only here.
  if (error == 0 && ::fsync(fd) != 0 && errno != EINVAL && errno != EROFS)
    error = errno;
  if (::close(fd) != 0 && error == 0)
    error = errno;
  if (error == 0 && ::rename(temporary.c_str(), targetPath.c_str()) != 0)
    error = errno;
  if (error != 0) {
    ::unlink(temporary.c_str());
    return reason(error);
  }
  return std::nullopt;
}

} // namespace brindavel
