// The electron spectrum of 10 elements (O Na Si S Ca Ti Fe Cu Mo Pb, equal
// mass fractions), 20 kV, 0–20 keV at 5 eV, an SDD behind the polymer
// window: the lines from the model, the continuum and the channels.
//
//   bench_electron    Google Benchmark
#include "core/physics/detector_efficiency.h"
#include "core/physics/emission.h"
#include "core/physics/set_catalog.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

using namespace brindavel;

namespace {

const std::vector<int> kTenElements = {8, 11, 14, 16, 20, 22, 26, 29, 42, 82};

Detector polymerSdd() {
  Detector detector;
  applyCrystalPreset(detector, CrystalPreset::Sdd);
  auto window = makeWindow(WindowPreset::Polymer);
  if (!window)
    std::abort();
  detector.layers.window = *window;
  return detector;
}

LineModel electron(double e0KeV) {
  LineModel model;
  model.excitation.source = ExcitationSource::Electron;
  model.excitation.energyKeV = e0KeV;
  model.excitation.takeoffDeg = 35.0;
  model.weights.assign(kTenElements.size(), 1.0);
  return model;
}

SpectrumQuery channels(const Detector &detector, const LineModel &model) {
  SpectrumQuery query;
  query.shape = fwhmModel(detector);
  query.excitationKeV = model.excitation.energyKeV;
  query.fromKeV = 0.0;
  query.toKeV = 20.0;
  query.stepKeV = 0.005;
  query.weights = model.weights;
  return query;
}

// Everything a new beam energy or composition costs: model, continuum, channels.
void BM_ElectronSpectrum_TenElements(benchmark::State &state) {
  const Detector detector = polymerSdd();
  int run = 0;
  for (auto _ : state) {
    const LineModel model = electron(20.0 - 1e-4 * (run++ % 100));
    const auto set = catalogSet(kTenElements, model, detector);
    if (!set)
      std::abort();
    SpectrumQuery query = channels(detector, model);
    query.continuum = continuumModel(kTenElements, model, detector);
    const SimulatedSpectrum spectrum = computeSpectrum(*set, query);
    benchmark::DoNotOptimize(spectrum.total.data());
  }
  state.SetLabel("4001 channels with the continuum");
}
BENCHMARK(BM_ElectronSpectrum_TenElements)->Unit(benchmark::kMillisecond);

// The same without the continuum column: the lines alone.
void BM_ElectronLines_TenElements(benchmark::State &state) {
  const Detector detector = polymerSdd();
  int run = 0;
  for (auto _ : state) {
    const LineModel model = electron(20.0 - 1e-4 * (run++ % 100));
    const auto set = catalogSet(kTenElements, model, detector);
    if (!set)
      std::abort();
    const SimulatedSpectrum spectrum = computeSpectrum(*set, channels(detector, model));
    benchmark::DoNotOptimize(spectrum.total.data());
  }
}
BENCHMARK(BM_ElectronLines_TenElements)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
