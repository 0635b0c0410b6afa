// Quantifying a measured spectrum against five standards in one process:
// NIST's K412 glass (4096 channels) read with its Al2O3, CaF2, Fe, MgO and
// SiO2 standards, and the same spread over 2^16 channels.
#include "core/analysis/quantification.h"
#include "core/spectrum/spectrum_file.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using namespace brindavel;

namespace {

const std::string kSpectra = BRINDAVEL_SPECTRA;
const char *const kStandards[] = {"Al2O3", "CaF2", "Fe", "MgO", "SiO2"};

std::vector<QuantStandard> readStandards() {
  std::vector<QuantStandard> out;
  for (const char *n : kStandards) {
    QuantStandard s;
    s.name = std::string("sem-") + n + "-std-20kV.msa";
    s.spectrum = *readSpectrumFile(kSpectra + "/" + s.name);
    s.composition = *statedComposition(s.spectrum);
    out.push_back(std::move(s));
  }
  return out;
}

QuantSettings settings() {
  QuantSettings s;
  s.elements = {8, 12, 13, 14, 20, 26};
  return s;
}

// Reading the six files and quantifying, as `brindavel-lines quant` does.
void BM_ReadAndQuantify_K412_FiveStandards(benchmark::State &state) {
  for (auto _ : state) {
    const auto unknown = readSpectrumFile(kSpectra + "/sem-K412-20kV.msa");
    auto q = quantify(*unknown, readStandards(), settings());
    benchmark::DoNotOptimize(q);
  }
}
BENCHMARK(BM_ReadAndQuantify_K412_FiveStandards)->Unit(benchmark::kMillisecond);

// Each channel split into 16 of a sixteenth of the width and the counts.
MeasuredSpectrum spread(MeasuredSpectrum s) {
  constexpr std::size_t kSplit = 16;
  std::vector<double> counts;
  counts.reserve(s.counts.size() * kSplit);
  for (double c : s.counts)
    for (std::size_t i = 0; i < kSplit; ++i)
      counts.push_back(c / kSplit);
  s.counts = std::move(counts);
  s.offsetKeV -= s.gainKeV * (kSplit - 1) / (2.0 * kSplit);
  s.gainKeV /= kSplit;
  s.fwhmMnKaEv = 130.0; // the identification's estimate on 4096 channels
  return s;
}

void BM_Quantify_65536Channels_FiveStandards(benchmark::State &state) {
  const MeasuredSpectrum unknown = spread(*readSpectrumFile(kSpectra + "/sem-K412-20kV.msa"));
  std::vector<QuantStandard> standards = readStandards();
  for (QuantStandard &s : standards)
    s.spectrum = spread(s.spectrum);
  for (auto _ : state) {
    auto q = quantify(unknown, standards, settings());
    benchmark::DoNotOptimize(q);
  }
}
BENCHMARK(BM_Quantify_65536Channels_FiveStandards)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
