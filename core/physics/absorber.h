// What a material is made of, the one composition type of samples, window
// films, detector layers, coats and standards: elements by mass fraction,
// from a chemical formula ("SiO2", "Ca(OH)2", "C10H8O4N"), one of the data
// library's NIST compounds by name, or a set's weights (sampleComposition,
// core/physics/sample.h), with the density where it is known. Their μ/ρ is
// the one mixture rule's (core/physics/mixture_rule.h).
#pragma once

#include "core/expected.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brindavel {

struct CompositionPart {
  int z = 0;
  double massFraction = 0.0; // the parts' fractions add to 1
  double atoms = 0.0;        // per formula unit; 0 where given by mass
  bool operator==(const CompositionPart &) const = default;
};

struct Composition {
  std::string name; // as typed, or the compound's name as the library spells it
  std::vector<CompositionPart> parts;
  // A single element's density (ElementDensity) or the NIST compound's;
  // nullopt for a formula, whose phase the library cannot know.
  std::optional<double> densityGPerCm3;
  bool operator==(const Composition &) const = default;
};

// The names of the absorber code that came first.
using AbsorberPart = CompositionPart;
using Absorber = Composition;

// Longest accepted formula and the most atoms of one kind a formula can
// have: enough for any mineral or polymer repeat unit, small enough that a
// typo such as "C1000000000" is refused rather than computed.
inline constexpr std::size_t kMaxFormulaLength = 200;
inline constexpr double kMaxAtomsPerPart = 1e6;

// A formula: element symbols as atomicNumber() takes them, each followed by
// an optional count (a decimal, "Ca0.5"), and parenthesised groups with a
// count ("Ca3(PO4)2"), nested, and a hydrate's parts after its dot
// ("CuSO4·5H2O", or "CuSO4.5H2O" before water). Blanks are not allowed. Fails with a message
// naming where the text stops making sense.
expected<Absorber, std::string> parseFormula(std::string_view text);

// A NIST compound by its name, as the library spells it or ignoring case
// and blanks around it.
std::optional<Absorber> nistCompound(std::string_view name);
// Every NIST compound's name, in the library's order.
std::vector<std::string> nistCompoundNames();

// A NIST compound's name first, else a formula. The message names the
// formula's problem and says the text is no compound either.
expected<Absorber, std::string> parseAbsorber(std::string_view text);

} // namespace brindavel
