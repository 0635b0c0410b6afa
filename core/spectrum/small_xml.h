// A small XML reader for vendor spectrum files: elements, attributes and
// text, nothing more. No DTD is read and no entity but the five predefined
// ones and character references is expanded, so a file cannot make it
// fetch anything or grow without bound ("billion laughs"); depth and node
// count are bounded too.
#pragma once

#include "core/expected.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace brindavel {

struct XmlElement {
  std::string name;
  std::vector<std::pair<std::string, std::string>> attributes;
  std::string text; // character data directly inside, entities decoded
  std::vector<XmlElement> children;

  const std::string *attribute(std::string_view key) const;
  // The first element named `name` at or below this one, depth first.
  const XmlElement *find(std::string_view name) const;
};

inline constexpr std::size_t kMaxXmlDepth = 64;
inline constexpr std::size_t kMaxXmlElements = 200000;
// Esprit writes a few per element; each held costs some 100 bytes, so this
// bounds them to 20 MB however the file is built.
inline constexpr std::size_t kMaxXmlAttributes = 200000;

// The root element, or why the text is not XML this reader accepts.
expected<XmlElement, std::string> parseSmallXml(std::string_view text);

} // namespace brindavel
