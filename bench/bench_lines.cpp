// The line finder's engine: opening it on the bundled files, and each
// keystroke's query with 100,000 files loaded.
//
//   bench_lines                 Google Benchmark: mean times of typical queries
//   bench_lines figures         one "name value" line per figure for bench/run:
//                               open + first answer (cold, in this process),
//                               keystroke p99 and max, bytes kept per file
#include "core/analysis/line_finder.h"
#include "testsupport/bundled_files.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace brindavel;
using Clock = std::chrono::steady_clock;

namespace {

constexpr std::size_t kManyFiles = 100'000;

std::vector<ElementFile> bundledFiles() { return readBundledFiles(BRINDAVEL_DATA_DIR); }

// 100,000 files: copies of the bundled ones, or each with its own numbers
// (every line moved by a different fraction of an eV), the index's worst case.
std::vector<ElementFile> manyFiles(const std::vector<ElementFile> &bundled, bool distinct) {
  std::vector<ElementFile> out;
  out.reserve(kManyFiles);
  for (std::size_t i = 0; i < kManyFiles; ++i) {
    ElementFile f = bundled[i % bundled.size()];
    f.fileName = std::to_string(i) + "-" + f.fileName;
    if (distinct)
      for (const XRayLine &line : kXRayLines) {
        FieldValue &e = f.record.fields[line.energyField - 1];
        if (e.isNumber() && e.number > 0)
          e = FieldValue::makeNumber(e.number + 1e-7 * static_cast<double>(i));
      }
    out.push_back(std::move(f));
  }
  return out;
}

// What typing gives: each prefix of each energy, with the finder's options on.
std::vector<LineQuery> keystrokes(bool wide) {
  const char *energies[] = {"2.3078",  "6.4039", "1.7734", "0.3952", "8.0478", "12.6144",
                            "17.4793", "59.318", "98.4",   "0.5249", "4.5109", "22.163"};
  std::vector<LineQuery> out;
  for (const char *e : energies)
    for (std::size_t n = 1; n <= std::strlen(e); ++n) {
      const auto energy = parseKeV(std::string_view(e, n), "energy");
      if (!energy)
        continue;
      for (DetectorMaterial m : {DetectorMaterial::Si, DetectorMaterial::CdTe}) {
        LineQuery q;
        q.energyKeV = *energy;
        if (wide)
          q.halfWidthKeV = 100.0;
        q.detector.material = m;
        q.escapes = true;
        q.sums = true;
        q.sumElements = {26, 8, 82, 16};
        out.push_back(q);
      }
    }
  return out;
}

struct Timing {
  double p99Ms, maxMs;
};

Timing timeQueries(const PeakIndex &index, const std::vector<LineQuery> &queries, int rounds) {
  std::vector<double> ms;
  for (int r = 0; r < rounds; ++r)
    for (const LineQuery &q : queries) {
      const auto t0 = Clock::now();
      const auto result = index.search(q);
      benchmark::DoNotOptimize(result);
      ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
  std::sort(ms.begin(), ms.end());
  return {ms[static_cast<std::size_t>(0.99 * static_cast<double>(ms.size() - 1))], ms.back()};
}

int figures() {
  const auto t0 = Clock::now();
  const std::vector<ElementFile> bundled = bundledFiles();
  const auto index = PeakIndex::build(bundled);
  if (!index)
    return 1;
  LineQuery first;
  first.energyKeV = 2.3078;
  const auto answer = index->search(first);
  benchmark::DoNotOptimize(answer);
  std::printf("lines_open_92 %.2f\n",
              std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  std::printf("lines_key_p99_92 %.4f\n", timeQueries(*index, keystrokes(false), 20).p99Ms);

  for (bool distinct : {false, true}) {
    const char *name = distinct ? "distinct" : "copies";
    std::vector<ElementFile> files = manyFiles(bundled, distinct);
    const auto t1 = Clock::now();
    const auto many = PeakIndex::build(files);
    const double buildMs = std::chrono::duration<double, std::milli>(Clock::now() - t1).count();
    files = {};
    if (!many)
      return 1;
    const Timing typed = timeQueries(*many, keystrokes(false), 5);
    const Timing wide = timeQueries(*many, keystrokes(true), 2);
    std::printf("lines_build_100k_%s %.1f\n", name, buildMs);
    std::printf("lines_key_p99_100k_%s %.4f\n", name, typed.p99Ms);
    std::printf("lines_key_max_100k_%s %.4f\n", name, typed.maxMs);
    std::printf("lines_wide_p99_100k_%s %.4f\n", name, wide.p99Ms);
    std::printf("lines_wide_max_100k_%s %.4f\n", name, wide.maxMs);
    std::printf("lines_bytes_per_file_100k_%s %.0f\n", name,
                static_cast<double>(many->memoryBytes()) / kManyFiles);
  }
  return 0;
}

const std::vector<ElementFile> &bundledOnce() {
  static const std::vector<ElementFile> files = bundledFiles();
  return files;
}

void BM_LinesBuildIndex92(benchmark::State &state) {
  for (auto _ : state) {
    auto index = PeakIndex::build(bundledOnce());
    benchmark::DoNotOptimize(index);
  }
}

void BM_LinesQuery(benchmark::State &state) {
  static const PeakIndex copies = PeakIndex::build(manyFiles(bundledOnce(), false)).value();
  const auto queries = keystrokes(state.range(0) != 0);
  std::size_t i = 0;
  for (auto _ : state) {
    auto result = copies.search(queries[i++ % queries.size()]);
    benchmark::DoNotOptimize(result);
  }
}

} // namespace

BENCHMARK(BM_LinesBuildIndex92)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinesQuery)->Arg(0)->Arg(1)->ArgNames({"wide"})->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv) {
  if (argc > 1 && std::strcmp(argv[1], "figures") == 0)
    return figures();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
