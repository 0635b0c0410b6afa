// Arbitrary bytes read as a spectrum and, when a record is handed out,
// identified: nothing may crash or take long (fuzz/run sets a time limit of
// a few seconds an input); every peak lies within the spectrum, every
// element is one, and the fit's curves are finite and as long as the counts.
//
// The first byte steers the settings: bit 0 a typed FWHM at the bound,
// bit 1 a typed E0, bit 2 photons, bit 3 no sums, bits 4-5 the threshold.
#include "core/analysis/identification.h"
#include "core/spectrum/spectrum_file.h"
#include "core/spectrum/stated_bounds.h"
#include "fuzz/require.h"

#include <cmath>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (size < 1)
    return 0;
  const std::uint8_t steer = data[0];
  const std::string_view bytes(reinterpret_cast<const char *>(data) + 1, size - 1);
  const auto spectrum = brindavel::readSpectrumText(bytes, "fuzz.msa");
  if (!spectrum)
    return 0;
  brindavel::IdentifySettings settings;
  if (steer & 1)
    settings.fwhmMnEv = brindavel::kFwhmBound.high;
  if (steer & 2)
    settings.excitationKeV = 20.0;
  if (steer & 4)
    settings.source = brindavel::ExcitationSource::Photon;
  settings.sums = (steer & 8) == 0;
  settings.thresholdSigma = 3.0 + 3.0 * ((steer >> 4) & 3);
  const auto found = brindavel::identifySpectrum(*spectrum, settings);
  if (!found)
    return 0; // the data library missing: nothing more to check
  const brindavel::Identification &id = found->result;
  const std::size_t n = spectrum->channelCount();
  const double first = spectrum->energyKeV(0), last = spectrum->energyKeV(n - 1);
  const double reach = std::abs(spectrum->gainKeV);
  for (const brindavel::IdentifiedPeak &peak : id.peaks) {
    require(std::isfinite(peak.peak.energyKeV) && std::isfinite(peak.peak.sigma));
    require(peak.peak.energyKeV >= first - reach && peak.peak.energyKeV <= last + reach);
    require(peak.peak.apex < n);
  }
  for (const brindavel::IdentifiedElement &element : id.elements)
    require(element.z >= 1 && element.z <= 92 && !element.lines.empty());
  require(std::isfinite(id.fwhmMnEv) && id.fwhmMnEv > 0.0);
  if (!id.background.empty()) {
    require(id.background.size() == n);
    for (const double b : id.background)
      require(std::isfinite(b) && b >= 0.0);
  }
  for (const auto *curve : {&id.fitted, &id.residual})
    if (!curve->empty()) {
      require(curve->size() == n);
      for (const double v : *curve)
        require(std::isfinite(v));
    }
  return 0;
}
