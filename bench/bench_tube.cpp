// A Rh tube at 45 kV on a thick sample of the first N elements (H on, equal
// weights), the scattered tube lines and continuum asked: the lines the model
// gives, where each line meets every exciter of the sample, so the work
// grows with the lines times the exciters.
//
//   bench_tube    Google Benchmark (N = 10, 20, 40, 92)
#include "core/physics/simulated_spectrum.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

using namespace brindavel;

namespace {

void BM_TubeThickScatterLines(benchmark::State &state) {
  SimulationRequest request;
  for (int z = 1; z <= int(state.range(0)); ++z)
    request.z.push_back(z);
  request.model.excitation.source = ExcitationSource::Photon;
  request.model.excitation.energyKeV = 45.0;
  request.model.excitation.thick = true;
  request.model.tube = XrayTube{};
  request.options.scatter = true;
  request.options.continuum = true;
  for (auto _ : state) {
    const auto lines = simulateLines(request);
    if (!lines)
      std::abort();
    benchmark::DoNotOptimize(lines->set.data());
  }
}
BENCHMARK(BM_TubeThickScatterLines)
    ->Arg(10)
    ->Arg(20)
    ->Arg(40)
    ->Arg(92)
    ->ArgNames({"elements"})
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
