#include "core/physics/absorber.h"

#include "core/messages.h"
#include "core/physics/line_catalog.h"
#include "core/physics/xraylib_data.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>

namespace brindavel {

namespace {

bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool isLower(char c) { return c >= 'a' && c <= 'z'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

class FormulaParser {
public:
  explicit FormulaParser(std::string_view text) : m_text(text) {}

  // Atoms per formula unit by Z, or a message. A hydrate's parts, "CuSO4·5H2O",
  // are added, each times the count that leads it.
  expected<std::map<int, double>, std::string> parse() {
    auto atoms = group(0);
    if (!atoms)
      return atoms;
    while (const std::size_t dot = hydrateDot(m_at)) {
      m_at += dot;
      const std::size_t start = m_at;
      const auto times = count(true);
      if (!times)
        return unexpected(times.error());
      auto part = group(0);
      if (!part)
        return part;
      if (part->empty()) {
        m_at = start;
        return fail(message::kNothingAfterDot);
      }
      for (const auto &[z, n] : *part) {
        (*atoms)[z] += n * *times;
        if ((*atoms)[z] > kMaxAtomsPerPart)
          return fail(message::kTooManyAtoms);
      }
    }
    if (m_at < m_text.size())
      return fail(m_text[m_at] == ')' ? message::kCloseWithoutOpen : message::kUnexpectedCharacter);
    if (atoms->empty())
      return unexpected(std::string(message::kNoElementInFormula));
    return atoms;
  }

private:
  unexpected<std::string> fail(std::string_view what) const {
    // The text as typed, but a control character in it would break the
    // message's line.
    std::string shown(m_text);
    for (char &c : shown)
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
        c = '?';
    return unexpected(
        message::fillMessage(message::kFormulaAt, {what, std::to_string(m_at + 1), shown}));
  }

  // The length of the hydrate's dot at `at`, 0 where there is none: "·"
  // (U+00B7), "•", "⋅" or "*" as typed for it, and "." where what follows
  // is water of crystallisation ("CuSO4.5H2O", "CaSO4.H2O"). Any other "."
  // is a decimal point, as in "Mg1.8Fe0.2SiO4".
  std::size_t hydrateDot(std::size_t at) const {
    const std::string_view rest = m_text.substr(std::min(at, m_text.size()));
    for (const std::string_view dot : {"\u00B7", "\u2022", "\u22C5", "*"})
      if (rest.starts_with(dot))
        return dot.size();
    if (!rest.starts_with('.'))
      return 0;
    std::size_t i = 1;
    while (i < rest.size() && isDigit(rest[i]))
      ++i;
    if (i > 1 && i + 1 < rest.size() && rest[i] == '.' && isDigit(rest[i + 1]))
      for (++i; i < rest.size() && isDigit(rest[i]);)
        ++i;
    const std::string_view water = rest.substr(i);
    return water.starts_with("H2O") && (water.size() == 3 || !isDigit(water[3])) ? 1 : 0;
  }

  // A count after a symbol or ')', or leading a hydrate's part: 1 when none
  // is written. A "." after a leading count or after "0" is its decimal
  // point ("CaSO4·0.5H2O").
  expected<double, std::string> count(bool leading = false) {
    const std::size_t start = m_at;
    while (m_at < m_text.size() && (isDigit(m_text[m_at]) || m_text[m_at] == '.')) {
      const bool zero =
          m_text.substr(start, m_at - start).find_first_not_of('0') == std::string_view::npos;
      if (m_text[m_at] == '.' && !leading && !(zero && m_at > start) && hydrateDot(m_at) != 0)
        break;
      ++m_at;
    }
    if (m_at == start)
      return 1.0;
    double value = 0.0;
    const auto [end, ec] = std::from_chars(m_text.data() + start, m_text.data() + m_at, value);
    if (ec != std::errc() || end != m_text.data() + m_at) {
      m_at = start;
      return fail(message::kCountNoNumber);
    }
    if (!(value > 0)) {
      m_at = start;
      return fail(message::kCountOfZero);
    }
    return value;
  }

  expected<std::map<int, double>, std::string> group(int depth) {
    // Deep enough for any real formula, shallow enough for the stack.
    constexpr int kMaxDepth = 8;
    if (depth > kMaxDepth)
      return fail(message::kNestedTooDeep);
    std::map<int, double> atoms;
    while (m_at < m_text.size() && m_text[m_at] != ')' && hydrateDot(m_at) == 0) {
      const char c = m_text[m_at];
      std::map<int, double> part;
      if (c == '(') {
        const std::size_t open = m_at++;
        auto inner = group(depth + 1);
        if (!inner)
          return inner;
        if (m_at >= m_text.size()) {
          m_at = open;
          return fail(message::kOpenWithoutClose);
        }
        if (inner->empty())
          return fail(message::kEmptyParentheses);
        ++m_at;
        part = std::move(*inner);
      } else if (isUpper(c)) {
        const std::size_t start = m_at++;
        // The longest symbol that is an element: "Co" is cobalt, "CO" two.
        std::size_t end = m_at;
        while (end < m_text.size() && isLower(m_text[end]) && end - start < 2)
          ++end;
        std::optional<int> z;
        for (std::size_t length = end - start; length >= 1 && !z; --length)
          if ((z = atomicNumber(m_text.substr(start, length))))
            m_at = start + length;
        if (!z) {
          m_at = start;
          return fail(message::kUnknownSymbolInFormula);
        }
        part[*z] = 1.0;
      } else {
        return fail(isLower(c) ? message::kLowerCaseSymbol : message::kUnexpectedCharacter);
      }
      const auto n = count();
      if (!n)
        return unexpected(n.error());
      for (auto &[z, atomCount] : part) {
        atoms[z] += atomCount * *n;
        if (atoms[z] > kMaxAtomsPerPart)
          return fail(message::kTooManyAtoms);
      }
    }
    return atoms;
  }

  std::string_view m_text;
  std::size_t m_at = 0;
};

std::string trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
    text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
    text.remove_suffix(1);
  return std::string(text);
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

} // namespace

expected<Absorber, std::string> parseFormula(std::string_view text) {
  if (text.empty())
    return unexpected(std::string(message::kNoFormulaGiven));
  if (text.size() > kMaxFormulaLength)
    return unexpected(
        message::fillMessage(message::kFormulaTooLong, std::to_string(kMaxFormulaLength)));
  auto atoms = FormulaParser(text).parse();
  if (!atoms)
    return unexpected(atoms.error());
  if (!xraylib::available())
    return unexpected(message::fillMessage(message::kLibraryNotLoaded, xraylib::loadError()));
  Absorber material;
  material.name = std::string(text);
  double totalMass = 0.0;
  for (const auto &[z, n] : *atoms) {
    const auto weight = xraylib::atomicWeight(z);
    if (!weight)
      return unexpected(message::fillMessage(message::kNoAtomicWeight, elementSymbol(z)));
    material.parts.push_back({z, n * *weight, n});
    totalMass += n * *weight;
  }
  for (AbsorberPart &part : material.parts)
    part.massFraction /= totalMass;
  if (material.parts.size() == 1)
    material.densityGPerCm3 = xraylib::elementDensityGPerCm3(material.parts.front().z);
  return material;
}

std::optional<Absorber> nistCompound(std::string_view name) {
  const std::string wanted = trimmed(name);
  for (const xraylib::NistCompound &compound : xraylib::nistCompounds()) {
    if (!sameIgnoringCase(compound.name, wanted))
      continue;
    Absorber material;
    material.name = compound.name;
    for (const auto &[z, fraction] : compound.massFractions)
      material.parts.push_back({z, fraction, 0.0});
    material.densityGPerCm3 = compound.densityGPerCm3;
    return material;
  }
  return std::nullopt;
}

std::vector<std::string> nistCompoundNames() {
  std::vector<std::string> names;
  for (const xraylib::NistCompound &compound : xraylib::nistCompounds())
    names.push_back(compound.name);
  return names;
}

expected<Absorber, std::string> parseAbsorber(std::string_view text) {
  if (auto compound = nistCompound(text))
    return *compound;
  auto formula = parseFormula(trimmed(text));
  if (!formula)
    return unexpected(message::fillMessage(message::kNoNistCompound, formula.error()));
  return formula;
}

} // namespace brindavel
