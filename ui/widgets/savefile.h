// Writing a file the user named, so that a failure never looks like success
// and never leaves half a file: the bytes go to a temporary file beside the
// target, every write and the close are checked, and only a complete file
// is renamed over the target.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace brindavel {

// Empty on success, else why the file could not be written ("No space left
// on device"). A target that exists and is no regular file (a device, a
// pipe) is written in place, never replaced.
std::optional<QString> writeWholeFile(const QString &path, const QByteArray &bytes);

} // namespace brindavel
