#include "core/spectrum/small_xml.h"

#include <charconv>
#include <cstdint>

namespace brindavel {

const std::string *XmlElement::attribute(std::string_view key) const {
  for (const auto &[k, v] : attributes)
    if (k == key)
      return &v;
  return nullptr;
}

const XmlElement *XmlElement::find(std::string_view wanted) const {
  if (name == wanted)
    return this;
  for (const XmlElement &child : children)
    if (const XmlElement *hit = child.find(wanted))
      return hit;
  return nullptr;
}

namespace {

bool isNameChar(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return u >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         c == '_' || c == '-' || c == '.' || c == ':';
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

void appendUtf8(std::string &out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

class Parser {
public:
  explicit Parser(std::string_view text) : m_text(text) {}

  expected<XmlElement, std::string> run() {
    if (!skipProlog())
      return unexpected(m_error);
    if (m_pos >= m_text.size() || m_text[m_pos] != '<')
      return unexpected(std::string("no root element"));
    XmlElement root;
    if (!element(root, 1))
      return unexpected(m_error);
    return root;
  }

private:
  std::string_view m_text;
  std::size_t m_pos = 0;
  std::size_t m_elements = 0;
  std::size_t m_attributes = 0;
  std::string m_error;

  bool fail(std::string what) {
    if (m_error.empty())
      m_error = std::move(what) + " (byte " + std::to_string(m_pos) + ")";
    return false;
  }

  bool startsWith(std::string_view s) const { return m_text.substr(m_pos).starts_with(s); }

  bool skipUntil(std::string_view end) {
    const std::size_t at = m_text.find(end, m_pos);
    if (at == std::string_view::npos)
      return fail("unterminated markup");
    m_pos = at + end.size();
    return true;
  }

  void skipBlanks() {
    while (m_pos < m_text.size() && isBlank(m_text[m_pos]))
      ++m_pos;
  }

  // Declarations, comments and processing instructions before the root; a
  // DOCTYPE is refused, since entities declared in it are what this reader
  // will not expand.
  bool skipProlog() {
    if (startsWith("\xEF\xBB\xBF"))
      m_pos += 3;
    for (;;) {
      skipBlanks();
      if (startsWith("<?")) {
        if (!skipUntil("?>"))
          return false;
      } else if (startsWith("<!--")) {
        if (!skipUntil("-->"))
          return false;
      } else if (startsWith("<!")) {
        return fail("a DOCTYPE or entity declaration, which is not read");
      } else {
        return true;
      }
    }
  }

  bool name(std::string &out) {
    const std::size_t start = m_pos;
    while (m_pos < m_text.size() && isNameChar(m_text[m_pos]))
      ++m_pos;
    if (m_pos == start)
      return fail("a name was expected");
    out.assign(m_text.substr(start, m_pos - start));
    return true;
  }

  bool decode(std::string_view raw, std::string &out) {
    for (std::size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] != '&') {
        out += raw[i];
        continue;
      }
      const std::size_t semi = raw.find(';', i);
      if (semi == std::string_view::npos || semi - i > 12)
        return fail("an '&' that starts no entity");
      const std::string_view entity = raw.substr(i + 1, semi - i - 1);
      if (entity == "lt")
        out += '<';
      else if (entity == "gt")
        out += '>';
      else if (entity == "amp")
        out += '&';
      else if (entity == "quot")
        out += '"';
      else if (entity == "apos")
        out += '\'';
      else if (entity.size() > 1 && entity[0] == '#') {
        const bool hex = entity[1] == 'x' || entity[1] == 'X';
        const std::string_view digits = entity.substr(hex ? 2 : 1);
        std::uint32_t cp = 0;
        const auto [end, ec] =
            std::from_chars(digits.data(), digits.data() + digits.size(), cp, hex ? 16 : 10);
        if (ec != std::errc() || end != digits.data() + digits.size() || cp == 0 || cp > 0x10FFFF ||
            (cp >= 0xD800 && cp <= 0xDFFF))
          return fail("a character reference that names no character");
        appendUtf8(out, cp);
      } else {
        return fail("the entity '&" + std::string(entity.substr(0, 12)) + ";', which is not read");
      }
      i = semi;
    }
    return true;
  }

  bool element(XmlElement &out, std::size_t depth) {
    if (depth > kMaxXmlDepth)
      return fail("elements nested deeper than " + std::to_string(kMaxXmlDepth));
    if (++m_elements > kMaxXmlElements)
      return fail("more than " + std::to_string(kMaxXmlElements) + " elements");
    ++m_pos; // '<'
    if (!name(out.name))
      return false;
    for (;;) {
      skipBlanks();
      if (m_pos >= m_text.size())
        return fail("the file ends inside <" + out.name + ">");
      if (startsWith("/>")) {
        m_pos += 2;
        return true;
      }
      if (m_text[m_pos] == '>') {
        ++m_pos;
        break;
      }
      if (++m_attributes > kMaxXmlAttributes)
        return fail("more than " + std::to_string(kMaxXmlAttributes) + " attributes");
      std::string key;
      if (!name(key))
        return false;
      skipBlanks();
      if (m_pos >= m_text.size() || m_text[m_pos] != '=')
        return fail("an attribute without a value");
      ++m_pos;
      skipBlanks();
      if (m_pos >= m_text.size() || (m_text[m_pos] != '"' && m_text[m_pos] != '\''))
        return fail("an attribute value without quotes");
      const char quote = m_text[m_pos++];
      const std::size_t end = m_text.find(quote, m_pos);
      if (end == std::string_view::npos)
        return fail("an unterminated attribute value");
      std::string value;
      if (!decode(m_text.substr(m_pos, end - m_pos), value))
        return false;
      out.attributes.emplace_back(std::move(key), std::move(value));
      m_pos = end + 1;
    }
    // Content.
    for (;;) {
      const std::size_t lt = m_text.find('<', m_pos);
      if (lt == std::string_view::npos)
        return fail("the file ends inside <" + out.name + ">");
      if (!decode(m_text.substr(m_pos, lt - m_pos), out.text))
        return false;
      m_pos = lt;
      if (startsWith("</")) {
        m_pos += 2;
        std::string closing;
        if (!name(closing))
          return false;
        if (closing != out.name)
          return fail("</" + closing + "> closes <" + out.name + ">");
        skipBlanks();
        if (m_pos >= m_text.size() || m_text[m_pos] != '>')
          return fail("an unterminated end tag");
        ++m_pos;
        return true;
      }
      if (startsWith("<!--")) {
        if (!skipUntil("-->"))
          return false;
      } else if (startsWith("<![CDATA[")) {
        const std::size_t start = m_pos + 9;
        if (!skipUntil("]]>"))
          return false;
        out.text.append(m_text.substr(start, m_pos - 3 - start));
      } else if (startsWith("<?")) {
        if (!skipUntil("?>"))
          return false;
      } else if (startsWith("<!")) {
        return fail("a declaration inside an element");
      } else {
        out.children.emplace_back();
        if (!element(out.children.back(), depth + 1))
          return false;
      }
    }
  }
};

} // namespace

expected<XmlElement, std::string> parseSmallXml(std::string_view text) {
  return Parser(text).run();
}

} // namespace brindavel
