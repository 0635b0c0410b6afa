// A bulk sample: its elements by mass fraction, and what it absorbs.
#pragma once

#include "core/physics/absorber.h"

#include <optional>
#include <span>
#include <vector>

namespace brindavel {

// A sample's element is a part of the one composition type.
using SampleElement = CompositionPart;

// The set's elements with their weights as mass fractions, normalised to a
// sum of 1; elements of weight 0 stay with fraction 0. Empty when no weight
// is above 0 or the counts differ.
std::vector<SampleElement> sampleComposition(std::span<const int> z,
                                             std::span<const double> weights);

// μ/ρ of the sample (cm²/g), the mass-fraction sum of its elements' CS_Total;
// nullopt when the library lacks one.
std::optional<double> sampleMassAttenuation(std::span<const SampleElement> sample,
                                            double energyKeV);

} // namespace brindavel
