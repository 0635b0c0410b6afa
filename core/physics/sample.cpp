#include "core/physics/sample.h"

#include "core/physics/mixture_rule.h"
#include "core/physics/xraylib_data.h"

namespace brindavel {

std::vector<SampleElement> sampleComposition(std::span<const int> z,
                                             std::span<const double> weights) {
  if (z.size() != weights.size())
    return {};
  double total = 0.0;
  for (double w : weights)
    total += w > 0.0 ? w : 0.0;
  if (!(total > 0.0))
    return {};
  std::vector<SampleElement> sample;
  sample.reserve(z.size());
  for (std::size_t i = 0; i < z.size(); ++i)
    sample.push_back({z[i], weights[i] > 0.0 ? weights[i] / total : 0.0});
  return sample;
}

std::optional<double> sampleMassAttenuation(std::span<const SampleElement> sample,
                                            double energyKeV) {
  return mixtureRule(sample, energyKeV, xraylib::massAttenuationCm2PerG);
}

} // namespace brindavel
