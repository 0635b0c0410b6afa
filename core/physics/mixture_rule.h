// A mixture's mass coefficient (μ/ρ, τ/ρ) as the mass-fraction-weighted sum
// of its elements' (the mixture rule; J. H. Hubbell, Int. J. Appl. Radiat.
// Isot. 33 (1982) 1269), for any list of parts that name z and massFraction
// (absorbers, samples): the one place the rule is written.
#pragma once

#include <concepts>
#include <optional>
#include <type_traits>

namespace brindavel {

// Parts of no mass add nothing, so an element the library lacks a value
// for matters only when it is there; nullopt when one that is there lacks it.
template <class Parts, class PerElement>
requires std::convertible_to<std::invoke_result_t<PerElement, int, double>, std::optional<double>>
    std::optional<double> mixtureRule(const Parts &parts, double energyKeV,
                                      PerElement &&perElement) {
  double sum = 0.0;
  for (const auto &part : parts) {
    if (!(part.massFraction > 0.0))
      continue;
    const std::optional<double> each = perElement(part.z, energyKeV);
    if (!each)
      return std::nullopt;
    sum += part.massFraction * *each;
  }
  return sum;
}

} // namespace brindavel
