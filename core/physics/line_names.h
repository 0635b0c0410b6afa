// The names of X-ray lines three ways: Siegbahn as the program shows them
// ("Kα1", "Lβ2,15"), ASCII as scripts type them ("Ka1", "Lb2,15") and IUPAC
// ("K-L3", "L3-N4,5"), one table between them.
#pragma once

#include <string>
#include <string_view>

namespace brindavel {

// The Siegbahn name of the line from initialShell to finalShell (the
// library's shell numbers, K = 0, L1 = 1, ..., O5 = 20); empty when none.
std::string_view siegbahnName(int initialShell, int finalShell);
// "K", "L1", ... "O5"; empty outside them.
std::string_view shellName(int shell);

// The IUPAC name of a line as the tables name it: a Siegbahn name, a blend
// of them ("Kα1,2" = "K-L2,3", "Lβ2,15/Lβ5"), an IUPAC name (as it is), a
// stem without a number ("Kα" = "Kα1,2"). Empty where it names no line.
std::string iupacLineName(std::string_view name);

// A label's lines in IUPAC: "Kα1 − Si Kα" = "K-L3 − Si K-L2,3", "Ca Kα1 +
// Si Kα1" = "Ca K-L3 + Si K-L3"; a part that names no line stays as it is,
// and a label with no line at all gives empty.
std::string iupacLabel(std::string_view label);

// α β γ η ν ζ ′ as a b g n v z ' ("Lγ4′" = "Lg4'"); other names unchanged.
std::string asciiLineName(std::string_view name);

// Whether what a user typed names the line whose name (Siegbahn where it
// has one) and IUPAC name are given: the Siegbahn name in Greek or ASCII,
// in any case of its family letter ("Ka1", "kα1"), a stem standing for its
// numbered lines ("Ma" = Mα1 and Mα2, "Kb" = Kβ1, Kβ3, ...), or the IUPAC
// name in any case ("k-l3").
bool lineNameMatches(std::string_view typed, std::string_view name, std::string_view iupac);

} // namespace brindavel
