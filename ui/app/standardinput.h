// `brindavel -`: a spectrum piped into the program, read a piece at a time
// as its bytes arrive (a QSocketNotifier on the descriptor), so that the
// windows open and answer while the writer is still at work. A terminal or
// an empty input is refused, as the command-line tools refuse them.
#pragma once

#include "core/expected.h"
#include "core/spectrum/measured_spectrum.h"

#include <QObject>

#include <functional>
#include <string>

class QSocketNotifier;

namespace brindavel {

class StandardInputReader : public QObject {
  Q_OBJECT

public:
  using Result = expected<MeasuredSpectrum, std::string>;

  // Reads fd, which it owns and closes, to its end, then calls done once
  // from the event loop with the spectrum or "(standard input): why not".
  StandardInputReader(int fd, std::function<void(Result)> done, QObject *parent = nullptr);
  ~StandardInputReader() override;
  // The same on a copy of the program's own standard input.
  static StandardInputReader *readStandardInput(std::function<void(Result)> done,
                                                QObject *parent = nullptr);

  // Whether done has been called.
  bool finished() const { return !m_done; }

private:
  void readPiece();
  void finish(Result result);

  int m_fd;
  std::string m_bytes;
  QSocketNotifier *m_notifier = nullptr;
  std::function<void(Result)> m_done;
};

} // namespace brindavel
