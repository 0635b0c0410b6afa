// An element's name in the desktop's language: "iron" in English, 鉄 in
// Japanese; empty outside H–U.
#pragma once

#include <QString>

namespace brindavel {

QString shownElementName(int z);

} // namespace brindavel
