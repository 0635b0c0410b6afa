#include "core/physics/line_names.h"

#include <algorithm>
#include <array>
#include <vector>

namespace brindavel {

namespace {

// Shells in the library's numbering.
enum : int { K, L1, L2, L3, M1, M2, M3, M4, M5, N1, N2, N3, N4, N5, N6, N7, O1, O2, O3, O4, O5 };

constexpr std::array<std::string_view, O5 + 1> kShellNames = {
    "K",  "L1", "L2", "L3", "M1", "M2", "M3", "M4", "M5", "N1", "N2",
    "N3", "N4", "N5", "N6", "N7", "O1", "O2", "O3", "O4", "O5"};

struct Transition {
  int initialShell;
  int finalShell;
  std::string_view name;
};

// Siegbahn's names by transition (Jenkins, Manne, Robin and Senemaud, Pure
// Appl. Chem. 63 (1991) 735, Table VIII).
constexpr Transition kSiegbahnNames[] = {
    {K, L1, "Kα3"},  {K, L2, "Kα2"},   {K, L3, "Kα1"},   {K, M2, "Kβ3"},  {K, M3, "Kβ1"},
    {L1, M2, "Lβ4"}, {L1, M3, "Lβ3"},  {L1, M4, "Lβ10"}, {L1, M5, "Lβ9"}, {L1, N2, "Lγ2"},
    {L1, N3, "Lγ3"}, {L1, O2, "Lγ4′"}, {L1, O3, "Lγ4"},  {L2, M1, "Lη"},  {L2, M3, "Lβ17"},
    {L2, M4, "Lβ1"}, {L2, N1, "Lγ5"},  {L2, N4, "Lγ1"},  {L2, N6, "Lν"},  {L2, O1, "Lγ8"},
    {L2, O4, "Lγ6"}, {L3, M1, "Ll"},   {L3, M2, "Lt"},   {L3, M3, "Ls"},  {L3, M4, "Lα2"},
    {L3, M5, "Lα1"}, {L3, N1, "Lβ6"},  {L3, N4, "Lβ15"}, {L3, N5, "Lβ2"}, {L3, N6, "Lu"},
    {L3, O1, "Lβ7"}, {M3, N5, "Mγ"},   {M4, N2, "Mζ2"},  {M4, N6, "Mβ"},  {M5, N3, "Mζ1"},
    {M5, N6, "Mα2"}, {M5, N7, "Mα1"},
};

// The lines given as one: K lines as the element files give them, and L3-O4,5
// whose single levels the library has no rates for.
struct Blend {
  std::string_view name;
  int initialShell;
  int firstFinal;
  int secondFinal;
};
constexpr Blend kBlends[] = {
    {"Kβ2", K, N2, N3}, {"Kβ4", K, N4, N5}, {"Kβ5", K, M4, M5}, {"Lβ5", L3, O4, O5}};

struct Letter {
  std::string_view greek;
  char ascii;
};
constexpr Letter kLetters[] = {{"α", 'a'}, {"β", 'b'}, {"γ", 'g'}, {"η", 'n'},
                               {"ν", 'v'}, {"ζ", 'z'}, {"′", '\''}};

bool isDigit(char c) { return c >= '0' && c <= '9'; }
char upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

bool equalFolded(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::ranges::equal(a, b, [](char x, char y) { return upper(x) == upper(y); });
}

// The transitions one name stands for, appended to out; false when none.
bool transitionsOf(std::string_view name, std::vector<std::pair<int, int>> &out) {
  for (const Transition &t : kSiegbahnNames)
    if (t.name == name) {
      out.emplace_back(t.initialShell, t.finalShell);
      return true;
    }
  for (const Blend &b : kBlends)
    if (b.name == name) {
      out.emplace_back(b.initialShell, b.firstFinal);
      out.emplace_back(b.initialShell, b.secondFinal);
      return true;
    }
  return false;
}

// "Kα1,2" as "Kα1" and "Kα2"; "Kα" as "Kα1" and "Kα2"; one name as itself.
bool transitionsOfGroup(std::string_view group, std::vector<std::pair<int, int>> &out) {
  std::size_t stemEnd = group.size();
  while (stemEnd > 0 && (isDigit(group[stemEnd - 1]) || group[stemEnd - 1] == ','))
    --stemEnd;
  const std::string_view stem = group.substr(0, stemEnd);
  std::string_view numbers = group.substr(stemEnd);
  if (numbers.empty())
    return transitionsOf(group, out) || (transitionsOf(std::string(stem) + "1", out) &&
                                         (transitionsOf(std::string(stem) + "2", out), true));
  while (!numbers.empty()) {
    const std::size_t comma = numbers.find(',');
    if (!transitionsOf(std::string(stem) + std::string(numbers.substr(0, comma)), out))
      return false;
    numbers = comma == std::string_view::npos ? std::string_view() : numbers.substr(comma + 1);
  }
  return true;
}

// Greek for what is typed in ASCII: the family letter in capitals, then a,
// b, g, n, v, z, ' as their Greek letters; "Ll", "Ls", "Lt", "Lu" stay.
std::string greekFromTyped(std::string_view typed) {
  std::string out;
  for (std::size_t i = 0; i < typed.size(); ++i) {
    const char c = typed[i];
    if (i == 0) {
      out += upper(c);
      continue;
    }
    const auto letter = std::ranges::find(kLetters, c, &Letter::ascii);
    if (letter != std::end(kLetters) && (i == 1 || c == '\''))
      out += letter->greek;
    else
      out += c;
  }
  return out;
}

} // namespace

std::string_view siegbahnName(int initialShell, int finalShell) {
  for (const Transition &t : kSiegbahnNames)
    if (t.initialShell == initialShell && t.finalShell == finalShell)
      return t.name;
  return {};
}

std::string_view shellName(int shell) {
  return shell >= 0 && shell <= O5 ? kShellNames[std::size_t(shell)] : std::string_view();
}

std::string iupacLineName(std::string_view name) {
  if (name.find('-') != std::string_view::npos)
    return std::string(name);
  std::vector<std::pair<int, int>> transitions;
  for (std::string_view rest = name; !rest.empty();) {
    const std::size_t slash = rest.find('/');
    if (!transitionsOfGroup(rest.substr(0, slash), transitions))
      return {};
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
  }
  // One initial level: its final levels after one dash, in the library's order.
  std::ranges::sort(transitions);
  transitions.erase(std::unique(transitions.begin(), transitions.end()), transitions.end());
  std::string out;
  for (std::size_t i = 0; i < transitions.size(); ++i) {
    const auto [initial, final] = transitions[i];
    if (i > 0 && transitions[i - 1].first == initial) {
      out += ',';
      // "N2,3": the final level's number alone where its letter repeats.
      const std::string_view previous = shellName(transitions[i - 1].second);
      const std::string_view shell = shellName(final);
      out += previous.front() == shell.front() ? shell.substr(1) : shell;
      continue;
    }
    if (i > 0)
      out += '/';
    out += std::string(shellName(initial)) + "-" + std::string(shellName(final));
  }
  return out;
}

std::string iupacLabel(std::string_view label) {
  std::string out;
  bool any = false;
  while (!label.empty()) {
    // The separators of escapes and sums, U+2212 and '+', with their blanks.
    std::size_t cut = std::string_view::npos;
    std::string_view separator;
    for (const std::string_view s : {std::string_view(" − "), std::string_view(" + ")}) {
      const std::size_t at = label.find(s);
      if (at < cut) {
        cut = at;
        separator = s;
      }
    }
    const std::string_view part = label.substr(0, cut);
    const std::size_t space = part.rfind(' ');
    const std::string_view name = space == std::string_view::npos ? part : part.substr(space + 1);
    const std::string iupac = iupacLineName(name);
    any |= !iupac.empty();
    out += iupac.empty() ? std::string(part)
                         : std::string(part.substr(0, part.size() - name.size())) + iupac;
    if (cut == std::string_view::npos)
      break;
    out += separator;
    label.remove_prefix(cut + separator.size());
  }
  return any ? out : std::string();
}

std::string asciiLineName(std::string_view name) {
  std::string out;
  for (std::size_t i = 0; i < name.size();) {
    const auto letter = std::ranges::find_if(
        kLetters, [&](const Letter &l) { return name.substr(i).starts_with(l.greek); });
    if (letter != std::end(kLetters)) {
      out += letter->ascii;
      i += letter->greek.size();
    } else {
      out += name[i++];
    }
  }
  return out;
}

bool lineNameMatches(std::string_view typed, std::string_view name, std::string_view iupac) {
  if (typed.empty())
    return false;
  if (typed.find('-') != std::string_view::npos)
    return equalFolded(typed, iupac);
  const std::string greek = greekFromTyped(typed);
  if (greek == name)
    return true;
  // A stem stands for its numbered lines: "Mα" for Mα1, Mα2 and "Mα1,2".
  return name.starts_with(greek) && name.size() > greek.size() && !isDigit(greek.back()) &&
         std::ranges::all_of(name.substr(greek.size()),
                             [](char c) { return isDigit(c) || c == ','; });
}

} // namespace brindavel
