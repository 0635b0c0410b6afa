// The one spectrum call in its two stages: what a change of FWHM, grid,
// escapes or sums may keep of the first, and that keeping it draws the same
// spectrum as computing it anew.
#include "core/physics/simulated_spectrum.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <stop_token>
#include <string>

using namespace brindavel;

namespace {

SimulationRequest ironNickel() {
  SimulationRequest r;
  r.z = {26, 28};
  r.model.excitation.source = ExcitationSource::Electron;
  r.model.excitation.energyKeV = 20.0;
  r.model.excitation.takeoffDeg = 35.0;
  r.model.weights = {70.0, 30.0};
  r.options.continuum = true;
  r.options.grid = {0.5, 10.0, 0.01};
  return r;
}

struct EditCase {
  const char *name;
  std::function<void(SimulationRequest &)> edit;
  bool keeps; // the intensities of the first serve the second
};

// Every kind of column: escapes, sums, continuum and scatter.
void askEverything(SimulationRequest &r) {
  r.options.escapes = r.options.sums = r.options.continuum = r.options.scatter = true;
}

} // namespace

class SimulationEdits : public testing::TestWithParam<EditCase> {};

TEST_P(SimulationEdits, KeepTheIntensitiesOnlyWhereTheyStay) {
  const EditCase &c = GetParam();
  const SimulationRequest before = ironNickel();
  SimulationRequest after = before;
  c.edit(after);
  EXPECT_EQ(sameIntensities(before, after), c.keeps);
  if (!c.keeps)
    return;
  // Kept and revised, the lines draw what the new request draws from scratch.
  auto kept = simulateLines(before);
  ASSERT_TRUE(kept.has_value());
  ASSERT_FALSE(applyPeakOptions(*kept, after).has_value());
  const SimulatedSpectrum revised =
      drawSpectrum(*kept, LineShape::ofDetector(after.detector), after.options.grid);
  const auto fresh = simulateSpectrum(after);
  ASSERT_TRUE(fresh.has_value());
  EXPECT_EQ(revised.columnNames, fresh->columnNames);
  EXPECT_EQ(revised.total, fresh->total);
  EXPECT_EQ(revised.peaks.size(), fresh->peaks.size());
}

INSTANTIATE_TEST_SUITE_P(
    Edits, SimulationEdits,
    testing::Values(
        EditCase{"fwhm", [](SimulationRequest &r) { r.detector.fwhmMnEv = 150.0; }, true},
        EditCase{"grid", [](SimulationRequest &r) { r.options.grid.stepKeV = 0.02; }, true},
        EditCase{"escapes", [](SimulationRequest &r) { r.options.escapes = true; }, true},
        EditCase{"sums", [](SimulationRequest &r) { r.options.sums = true; }, true},
        EditCase{"count_rate",
                 [](SimulationRequest &r) {
                   r.options.sums = true;
                   r.options.pileUp = PileUpRate{40000.0, kSddPileUpInspection};
                 },
                 true},
        EditCase{"e0", [](SimulationRequest &r) { r.model.excitation.energyKeV = 15.0; }, false},
        EditCase{"weights",
                 [](SimulationRequest &r) {
                   r.model.weights = {50.0, 50.0};
                 },
                 false},
        EditCase{"takeoff", [](SimulationRequest &r) { r.model.excitation.takeoffDeg = 40.0; },
                 false},
        EditCase{"crystal",
                 [](SimulationRequest &r) { r.detector.material = DetectorMaterial::Ge; }, false},
        EditCase{"continuum", [](SimulationRequest &r) { r.options.continuum = false; }, false},
        EditCase{"elements",
                 [](SimulationRequest &r) {
                   r.z = {26, 29};
                 },
                 false}),
    [](const testing::TestParamInfo<EditCase> &row) { return std::string(row.param.name); });

// The columns a request's spectrum holds, counted before it is drawn, are
// the columns drawn.
TEST(SimulationColumns, CountWhatIsDrawn) {
  for (const bool electron : {false, true}) {
    SimulationRequest r = ironNickel();
    r.model.excitation.source = electron ? ExcitationSource::Electron : ExcitationSource::Photon;
    askEverything(r);
    const auto spectrum = simulateSpectrum(r);
    ASSERT_TRUE(spectrum.has_value());
    EXPECT_EQ(simulatedColumns(r), spectrum->columns.size()) << electron;
  }
}

// Drawn a piece at a time, the channels are the whole spectrum's, bit for
// bit, whatever the piece: one channel, a size that does not divide the
// grid, or more than the grid holds. Each case draws every kind of column.
TEST(SpectrumPieces, JoinToTheWholeSpectrum) {
  for (const bool electron : {false, true}) {
    SimulationRequest r = ironNickel();
    r.model.excitation.source = electron ? ExcitationSource::Electron : ExcitationSource::Photon;
    askEverything(r);
    const auto lines = simulateLines(r);
    ASSERT_TRUE(lines.has_value());
    const LineShape shape = LineShape::ofDetector(r.detector);
    const SimulatedSpectrum whole = drawSpectrum(*lines, shape, r.options.grid);
    for (const std::size_t size : {std::size_t(1), std::size_t(7), std::size_t(100000)}) {
      SpectrumPieces pieces(*lines, shape, r.options.grid);
      EXPECT_EQ(pieces.spectrum().columnNames, whole.columnNames);
      EXPECT_EQ(pieces.channels(), whole.channels());
      std::vector<double> total, energies;
      std::vector<std::vector<double>> columns(whole.columns.size());
      while (pieces.next(size)) {
        const SimulatedSpectrum &piece = pieces.spectrum();
        ASSERT_LE(piece.channels(), size);
        total.insert(total.end(), piece.total.begin(), piece.total.end());
        for (std::size_t c = 0; c < piece.channels(); ++c)
          energies.push_back(piece.energyKeV(c));
        for (std::size_t k = 0; k < columns.size(); ++k)
          columns[k].insert(columns[k].end(), piece.columns[k].begin(), piece.columns[k].end());
      }
      EXPECT_EQ(total, whole.total) << electron << " " << size;
      EXPECT_EQ(columns, whole.columns) << electron << " " << size;
      ASSERT_EQ(energies.size(), whole.channels());
      for (std::size_t c = 0; c < energies.size(); ++c)
        ASSERT_EQ(energies[c], whole.energyKeV(c)) << c;
    }
  }
}

// Work stopped ends as Stopped under every excitation, the thin sample's
// cached path included, and leaves the cache as a run never begun would; a
// stop that may come but has not draws what a call without one draws.
TEST(SimulationStop, EndsAsStoppedAndLeavesNothingBehind) {
  struct Case {
    const char *name;
    std::function<void(SimulationRequest &)> setUp;
  };
  const Case cases[] = {
      {"electrons", [](SimulationRequest &) {}},
      {"photons, thin",
       [](SimulationRequest &r) { r.model.excitation.source = ExcitationSource::Photon; }},
      {"photons, thick",
       [](SimulationRequest &r) {
         r.model.excitation.source = ExcitationSource::Photon;
         r.model.excitation.thick = true;
       }},
      {"tube, thick, scatter",
       [](SimulationRequest &r) {
         r.model.excitation.source = ExcitationSource::Photon;
         r.model.excitation.thick = true;
         r.model.tube = XrayTube{};
         r.options.scatter = true;
       }},
  };
  for (const Case &c : cases) {
    SimulationRequest r = ironNickel();
    c.setUp(r);
    const LineShape shape = LineShape::ofDetector(r.detector);
    const auto plain = simulateLines(r);
    ASSERT_TRUE(plain.has_value()) << c.name;
    const SimulatedSpectrum expected = drawSpectrum(*plain, shape, r.options.grid);

    SetElementCache cache;
    std::stop_source stopped;
    stopped.request_stop();
    const auto ended = simulateLines(r, &cache, stopped.get_token());
    ASSERT_FALSE(ended.has_value()) << c.name;
    EXPECT_EQ(ended.error(), CatalogError::Stopped) << c.name;

    const std::stop_source running;
    const auto lines = simulateLines(r, &cache, running.get_token());
    ASSERT_TRUE(lines.has_value()) << c.name;
    const SimulatedSpectrum drawn = drawSpectrum(*lines, shape, r.options.grid);
    EXPECT_EQ(drawn.total, expected.total) << c.name;
    EXPECT_EQ(drawn.columns, expected.columns) << c.name;
  }
}

// Stopped while it works, a long request (a tube on a thick sample of every
// element, more than a second of work) ends at its next element, well
// before it would have ended, as Stopped.
TEST(SimulationStop, EndsSoonAfterTheStopWhileItWorks) {
  SimulationRequest r;
  for (int z = 1; z <= 92; ++z)
    r.z.push_back(z);
  r.model.excitation.source = ExcitationSource::Photon;
  r.model.excitation.energyKeV = 45.0;
  r.model.excitation.thick = true;
  r.model.tube = XrayTube{};
  r.options.scatter = true;
  r.options.grid = {0.5, 40.0, 0.01};
  std::stop_source stop;
  auto lines =
      std::async(std::launch::async, [&] { return simulateLines(r, nullptr, stop.get_token()); });
  ASSERT_EQ(lines.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
  const auto asked = std::chrono::steady_clock::now();
  stop.request_stop();
  const auto ended = lines.get();
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - asked).count();
  ASSERT_FALSE(ended.has_value());
  EXPECT_EQ(ended.error(), CatalogError::Stopped);
  // An element's lines under the tube take some 15 ms: 500 ms leaves room
  // for a loaded machine, and is far below the whole request.
  EXPECT_LT(ms, 500.0);
  RecordProperty("stop_to_end_ms", std::to_string(ms));
}
