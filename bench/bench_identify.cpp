// Reading and identifying a measured 4096-channel spectrum (the NIST K412
// glass and the steel of the shared fixtures), the steps apart and together.
#include "core/analysis/background.h"
#include "core/analysis/identification.h"
#include "core/analysis/peak_search.h"
#include "core/spectrum/emsa_reader.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace brindavel;

namespace {

const std::string kK412 = std::string(BRINDAVEL_SPECTRA) + "/sem-K412-20kV.msa";
const std::string kSteel = std::string(BRINDAVEL_SPECTRA) + "/xrf-steel-Rh-50kV.msa";

void BM_ReadEmsa4096(benchmark::State &state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(readEmsaFile(kK412));
}
BENCHMARK(BM_ReadEmsa4096);

void BM_TopHatAndPeaks4096(benchmark::State &state) {
  const auto spectrum = readEmsaFile(kK412);
  const EnergyScale scale{spectrum->offsetKeV, spectrum->gainKeV};
  const Detector detector;
  const FwhmModel fwhm = [&](double e) { return fwhmEv(detector, e); };
  for (auto _ : state)
    benchmark::DoNotOptimize(searchPeaks(spectrum->counts, scale, fwhm, kDefaultThresholdSigma));
}
BENCHMARK(BM_TopHatAndPeaks4096);

void BM_Snip4096(benchmark::State &state) {
  const auto spectrum = readEmsaFile(kK412);
  const EnergyScale scale{spectrum->offsetKeV, spectrum->gainKeV};
  const Detector detector;
  const auto widths =
      fwhmChannels(spectrum->counts.size(), scale, [&](double e) { return fwhmEv(detector, e); });
  for (auto _ : state)
    benchmark::DoNotOptimize(snipBackground(spectrum->counts, widths));
}
BENCHMARK(BM_Snip4096);

// The whole: read, peaks, FWHM measured, elements, fit, residual, calibration.
void readAndIdentify(benchmark::State &state, const std::string &path,
                     const IdentifySettings &settings) {
  for (auto _ : state) {
    const auto spectrum = readEmsaFile(path);
    auto found = identifySpectrum(*spectrum, settings);
    benchmark::DoNotOptimize(found);
  }
}

void BM_ReadAndIdentify_K412(benchmark::State &state) { readAndIdentify(state, kK412, {}); }
BENCHMARK(BM_ReadAndIdentify_K412)->Unit(benchmark::kMillisecond);

void BM_ReadAndIdentify_Steel(benchmark::State &state) {
  IdentifySettings settings;
  settings.tubeZ = 45;
  readAndIdentify(state, kSteel, settings);
}
BENCHMARK(BM_ReadAndIdentify_Steel)->Unit(benchmark::kMillisecond);

// K412 on 2¹⁶ channels: each channel split in 16 of a sixteenth of its
// gain and counts, the same spectrum at a finer scale.
void BM_Identify_K412_65536(benchmark::State &state) {
  auto spectrum = readEmsaFile(kK412);
  MeasuredSpectrum fine = *spectrum;
  fine.gainKeV = spectrum->gainKeV / 16.0;
  fine.counts.assign(spectrum->counts.size() * 16, 0.0);
  for (std::size_t i = 0; i < fine.counts.size(); ++i)
    fine.counts[i] = spectrum->counts[i / 16] / 16.0;
  for (auto _ : state) {
    auto found = identifySpectrum(fine, {});
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_Identify_K412_65536)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
