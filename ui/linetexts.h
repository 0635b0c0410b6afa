// Texts the line windows share.
#pragma once

#include <QString>

#include <string_view>

namespace brindavel {

// File names stay the folder's bytes; only what is shown is decoded.
QString shownName(std::string_view fileName);

QString fromUtf8(std::string_view text);

} // namespace brindavel
