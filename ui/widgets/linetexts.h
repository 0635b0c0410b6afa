// Texts the line windows share.
#pragma once

#include <QString>

#include <string_view>

namespace brindavel {

// File names stay the folder's bytes; only what is shown is decoded.
QString shownName(std::string_view fileName);

QString fromUtf8(std::string_view text);

// A tooltip that shows text exactly, whatever markup a file name carries:
// Qt takes a tooltip that looks like markup for rich text, so it is given
// as escaped rich text.
QString plainToolTip(const QString &text);

} // namespace brindavel
