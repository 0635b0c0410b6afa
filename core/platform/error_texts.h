// The errors a file most often meets, each with the program's own words
// (core/messages.h), so that the windows translate them as any other
// message. Other errors keep the system's text.
#pragma once

#include "core/messages.h"

#include <array>
#include <cerrno>
#include <string_view>
#include <utility>

namespace brindavel::platform {

inline constexpr std::array kErrorTexts = {
    std::pair{ENOENT, message::kNoSuchFile},       std::pair{EACCES, message::kPermissionDenied},
    std::pair{EISDIR, message::kIsADirectory},     std::pair{ENOTDIR, message::kNotADirectory},
    std::pair{ELOOP, message::kTooManyLinks},      std::pair{ENAMETOOLONG, message::kNameTooLong},
    std::pair{EMFILE, message::kTooManyOpenFiles}, std::pair{ENOSPC, message::kNoSpaceLeft},
    std::pair{EIO, message::kInputOutputError},    std::pair{EROFS, message::kReadOnlyFileSystem},
    std::pair{ETXTBSY, message::kTextFileBusy},    std::pair{EBUSY, message::kDeviceBusy},
    std::pair{EFBIG, message::kFileTooLarge},
};

// The program's own text for errnum, or empty when it has none.
constexpr std::string_view ownErrorText(int errnum) {
  for (const auto &[number, text] : kErrorTexts)
    if (number == errnum)
      return text;
  return {};
}

} // namespace brindavel::platform
