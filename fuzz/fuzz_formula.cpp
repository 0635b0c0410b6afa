// Arbitrary text through the formula parser and what is computed from it:
// nothing may crash; a refusal is one line naming the text; an absorber
// handed out has its atoms within the bound, mass fractions that sum to 1,
// and a finite, positive μ/ρ wherever the data library gives one.
#include "core/physics/absorber.h"
#include "core/physics/absorption.h"
#include "fuzz/require.h"

#include <cmath>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string text(reinterpret_cast<const char *>(data), size);
  // parseAbsorber also looks the text up among the NIST compounds.
  const auto absorber = size > 0 && data[0] == '!' ? brindavel::parseAbsorber(text.substr(1))
                                                   : brindavel::parseFormula(text);
  if (!absorber) {
    require(!absorber.error().empty());
    require(absorber.error().find('\n') == std::string::npos);
    return 0;
  }
  require(!absorber->parts.empty());
  double fractions = 0.0;
  for (const brindavel::AbsorberPart &part : absorber->parts) {
    require(part.z >= 1 && part.z <= 92);
    require(std::isfinite(part.atoms) && part.atoms >= 0.0 &&
            part.atoms <= brindavel::kMaxAtomsPerPart);
    require(std::isfinite(part.massFraction) && part.massFraction > 0.0);
    fractions += part.massFraction;
  }
  // A formula's fractions are computed to sum to 1; a NIST compound's are
  // the library's table, rounded to a few digits.
  const bool byMass = absorber->parts.front().atoms == 0.0;
  require(std::abs(fractions - 1.0) < (byMass ? 1e-3 : 1e-9));
  for (const double energyKeV : {1.0, 8.0, 60.0})
    if (const auto mu = brindavel::massAttenuationCm2PerG(*absorber, energyKeV))
      require(std::isfinite(*mu) && *mu > 0.0);
  return 0;
}
