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

// K412 on finer channels, each of its channels shared among `split`: 2^16
// channels of 0.625 eV, and the readers' bounds, 2^18 channels of 0.1 eV.
MeasuredSpectrum k412Split(std::size_t split, double gainKeV, std::size_t channels) {
  MeasuredSpectrum s = *readEmsaFile(kK412);
  std::vector<double> counts;
  for (const double c : s.counts)
    for (std::size_t k = 0; k < split && counts.size() < channels; ++k)
      counts.push_back(c / double(split));
  s.counts = std::move(counts);
  s.gainKeV = gainKeV;
  return s;
}

void identifyLong(benchmark::State &state, const MeasuredSpectrum &spectrum,
                  const IdentifySettings &settings) {
  for (auto _ : state) {
    auto found = identifySpectrum(spectrum, settings);
    benchmark::DoNotOptimize(found);
  }
}

void BM_Identify_65536Channels(benchmark::State &state) {
  identifyLong(state, k412Split(16, 0.00999856 / 16, 1u << 16), {});
}
BENCHMARK(BM_Identify_65536Channels)->Unit(benchmark::kMillisecond);

void BM_Identify_262144Channels(benchmark::State &state) {
  identifyLong(state, k412Split(100, 1e-4, 1u << 18), {});
}
BENCHMARK(BM_Identify_262144Channels)->Unit(benchmark::kMillisecond);

void BM_Identify_262144Channels_Fwhm1000(benchmark::State &state) {
  IdentifySettings settings;
  settings.fwhmMnEv = 1000.0;
  identifyLong(state, k412Split(100, 1e-4, 1u << 18), settings);
}
BENCHMARK(BM_Identify_262144Channels_Fwhm1000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
