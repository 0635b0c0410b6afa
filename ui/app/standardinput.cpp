#include "ui/app/standardinput.h"

#include "core/platform/platform.h"
#include "core/spectrum/spectrum_file.h"
#include "core/spectrum/spectrum_text.h"

#include <QSocketNotifier>
#include <QTimer>

#include <array>
#include <cerrno>
#include <utility>

namespace brindavel {

namespace {

constexpr std::string_view kName = "(standard input)";

std::string refusal(const QString &why) { return std::string(kName) + ": " + why.toStdString(); }

} // namespace

StandardInputReader::StandardInputReader(int fd, std::function<void(Result)> done, QObject *parent)
    : QObject(parent), m_fd(fd), m_done(std::move(done)) {
  // Called back from the event loop even when the answer is known at once,
  // so that whoever made the reader has its windows up by then.
  if (m_fd < 0) {
    QTimer::singleShot(0, this, [this] { finish(unexpected(refusal(tr("cannot be opened")))); });
    return;
  }
  if (platform::isTerminal(m_fd)) {
    QTimer::singleShot(0, this, [this] {
      finish(unexpected(refusal(
          tr("is a terminal, not a spectrum; pipe one in (brindavel - < FILE) or name the file"))));
    });
    return;
  }
  m_notifier = new QSocketNotifier(qintptr(m_fd), QSocketNotifier::Read, this);
  connect(m_notifier, &QSocketNotifier::activated, this, &StandardInputReader::readPiece);
}

StandardInputReader::~StandardInputReader() {
  if (m_fd >= 0)
    platform::closeFile(m_fd);
}

StandardInputReader *StandardInputReader::readStandardInput(std::function<void(Result)> done,
                                                            QObject *parent) {
  int error = 0;
  return new StandardInputReader(platform::openInput("-", error), std::move(done), parent);
}

// One read a wake-up: a pipe that has bytes gives them without waiting, and
// the event loop runs between pieces however long the writer takes.
void StandardInputReader::readPiece() {
  std::array<char, 65536> buffer{};
  const std::ptrdiff_t got = platform::readFile(m_fd, buffer.data(), buffer.size());
  if (got < 0) {
    if (errno == EINTR || errno == EAGAIN)
      return;
    finish(unexpected(refusal(
        tr("reading it failed (%1)").arg(QString::fromStdString(platform::errorText(errno))))));
    return;
  }
  if (got > 0) {
    m_bytes.append(buffer.data(), std::size_t(got));
    if (m_bytes.size() > kMaxSpectrumFileBytes)
      finish(unexpected(refusal(tr("is larger than any spectrum file (the limit is %1 MB)")
                                    .arg(kMaxSpectrumFileBytes / (1024u * 1024u)))));
    return;
  }
  if (m_bytes.empty()) {
    finish(unexpected(refusal(tr("is empty; pipe a spectrum in (brindavel - < FILE)"))));
    return;
  }
  finish(readSpectrumText(m_bytes, kName));
}

void StandardInputReader::finish(Result result) {
  if (m_notifier)
    m_notifier->setEnabled(false);
  if (m_fd >= 0) {
    platform::closeFile(m_fd);
    m_fd = -1;
  }
  m_bytes = std::string();
  if (auto done = std::exchange(m_done, nullptr))
    done(std::move(result));
}

} // namespace brindavel
