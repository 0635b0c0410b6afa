// The model laid over a measured spectrum: NIST's K412 glass at 20 kV
// (tests/fixtures/spectra, public domain), its composition from the file.
#include "core/analysis/model_overlay.h"
#include "core/spectrum/spectrum_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

namespace {

using namespace brindavel;

MeasuredSpectrum k412() {
  auto spectrum = readSpectrumFile(std::string(BRINDAVEL_SPECTRA) + "/sem-K412-20kV.msa");
  EXPECT_TRUE(spectrum);
  return spectrum ? *spectrum : MeasuredSpectrum{};
}

ModelOverlayQuery queryOf(ModelComposition composition) {
  ModelOverlayQuery query;
  query.composition = std::move(composition);
  return query;
}

const FamilyComparison *family(const ModelOverlay &overlay, const std::string &symbol) {
  for (const FamilyComparison &c : overlay.families)
    if (c.symbol == symbol && c.family == LineFamily::K)
      return &c;
  return nullptr;
}

} // namespace

TEST(ModelOverlay, K412ConditionsAndCompositionFromTheFile) {
  const MeasuredSpectrum spectrum = k412();
  const auto composition = fileComposition(spectrum);
  ASSERT_TRUE(composition);
  EXPECT_EQ(composition->z, (std::vector<int>{8, 12, 13, 14, 20, 26}));
  EXPECT_NEAR(composition->weights[3], 21.1982, 1e-9);
  EXPECT_NE(composition->source.find("K412"), std::string::npos);
  const auto overlay = modelOverlay(spectrum, queryOf(*composition));
  ASSERT_TRUE(overlay) << overlay.error();
  EXPECT_EQ(overlay->excitation.source, ExcitationSource::Electron);
  EXPECT_DOUBLE_EQ(overlay->excitation.energyKeV, 20.0);
  EXPECT_DOUBLE_EQ(overlay->excitation.takeoffDeg, 35.0);
  // The file's TALWIND of 0.003 cm would be 30 µm of Al: refused, the
  // polymer window assumed and the reason kept; its crystal is taken.
  EXPECT_EQ(overlay->detector.layers.window.preset, WindowPreset::Polymer);
  EXPECT_TRUE(overlay->layersSource.starts_with("assumed window")) << overlay->layersSource;
  EXPECT_NE(overlay->layersSource.find("TALWIND 30 µm of Al"), std::string::npos);
  EXPECT_NE(overlay->layersSource.find("TACTLYR 450 µm"), std::string::npos);
  EXPECT_EQ(overlay->model.size(), spectrum.channelCount());
  EXPECT_GT(overlay->scale, 0.0);
  // Nothing at or above E0: the continuum ends at the Duane–Hunt limit.
  for (std::size_t i = 0; i < spectrum.channelCount(); ++i) {
    if (spectrum.energyKeV(i) >= 20.0 + 0.1) {
      ASSERT_EQ(overlay->model[i], 0.0) << spectrum.energyKeV(i);
    }
  }
}

// One factor scales the whole model: each line's net area must then come out
// right on its own, not only relative to iron.
TEST(ModelOverlay, K412NetAreasAgainstMeasured) {
  const MeasuredSpectrum spectrum = k412();
  const auto overlay = modelOverlay(spectrum, queryOf(*fileComposition(spectrum)));
  ASSERT_TRUE(overlay) << overlay.error();
  struct Case {
    const char *symbol;
    double lowest, highest; // model / measured
  };
  const Case cases[] = {{"O", 0.5, 2.0},    {"Mg", 0.75, 1.25}, {"Al", 0.75, 1.25},
                        {"Si", 0.75, 1.25}, {"Ca", 0.75, 1.25}, {"Fe", 0.75, 1.25}};
  for (const Case &c : cases) {
    const FamilyComparison *f = family(*overlay, c.symbol);
    ASSERT_NE(f, nullptr) << c.symbol;
    EXPECT_GT(f->measuredArea, 1000.0) << c.symbol;
    // The figures the README quotes.
    std::printf("%s %s: model %.0f, measured %.0f, ratio %.3f\n", c.symbol, f->line.c_str(),
                f->modelArea, f->measuredArea, f->ratio());
    EXPECT_GE(f->ratio(), c.lowest)
        << c.symbol << " model " << f->modelArea << " measured " << f->measuredArea;
    EXPECT_LE(f->ratio(), c.highest)
        << c.symbol << " model " << f->modelArea << " measured " << f->measuredArea;
  }
}

// The scaled continuum against the SNIP background of the counts, in 100 eV
// bins between 2.6 and 10 keV clear of Ca K, Fe K and the Fe Kα escape.
TEST(ModelOverlay, K412ContinuumUnderThePeaks) {
  const MeasuredSpectrum spectrum = k412();
  const auto overlay = modelOverlay(spectrum, queryOf(*fileComposition(spectrum)));
  ASSERT_TRUE(overlay) << overlay.error();
  ASSERT_EQ(overlay->continuum.size(), spectrum.channelCount());
  int bins = 0;
  double lowest = 1e9, highest = 0.0;
  for (const auto &[from, to] : {std::pair{2.6, 2.9}, std::pair{4.2, 4.5}, std::pair{4.8, 5.3},
                                 std::pair{5.6, 6.1}, std::pair{7.3, 10.0}})
    for (double a = from; a < to - 1e-9; a += 0.1) {
      double model = 0.0, measured = 0.0;
      for (std::size_t i = 0; i < spectrum.channelCount(); ++i)
        if (spectrum.energyKeV(i) >= a && spectrum.energyKeV(i) < a + 0.1) {
          model += overlay->continuum[i];
          measured += overlay->background[i];
        }
      EXPECT_NEAR(model / measured, 1.0, 0.15) << a << " keV";
      lowest = std::min(lowest, model / measured);
      highest = std::max(highest, model / measured);
      ++bins;
    }
  EXPECT_GT(bins, 30);
  std::printf("continuum / background, %d bins: %.3f to %.3f; scale %.4g over %zu channels\n", bins,
              lowest, highest, overlay->scale, overlay->fittedChannels);
}

TEST(ModelOverlay, RefusesWhatCannotBeModelled) {
  const MeasuredSpectrum spectrum = k412();
  struct Case {
    const char *name;
    ModelOverlayQuery query;
    const char *message;
  };
  ModelOverlayQuery belowEveryEdge = queryOf({{26}, {1.0}, ""});
  belowEveryEdge.excitationKeV = 0.5; // Fe L3 is at 0.707 keV
  ModelOverlayQuery badTakeoff = queryOf({{26}, {1.0}, ""});
  badTakeoff.takeoffDeg = 95.0;
  const Case cases[] = {
      {"no elements", ModelOverlayQuery{}, "no elements"},
      {"zero weight", queryOf({{8, 14}, {1.0, 0.0}, ""}), "above 0"},
      {"weights missing", queryOf({{8, 14}, {1.0}, ""}), "above 0"},
      {"E0 below every edge", belowEveryEdge, "no line is excited"},
      {"take-off above 90°", badTakeoff, "take-off"},
  };
  for (const Case &c : cases) {
    const auto overlay = modelOverlay(spectrum, c.query);
    ASSERT_FALSE(overlay) << c.name;
    EXPECT_NE(overlay.error().find(c.message), std::string::npos)
        << c.name << ": " << overlay.error();
  }
}

TEST(ModelOverlay, NoCompositionWhereTheFileStatesNone) {
  MeasuredSpectrum spectrum = k412();
  spectrum.composition.clear();
  EXPECT_FALSE(fileComposition(spectrum));
  spectrum.composition = {{"Xx", 50.0}};
  EXPECT_FALSE(fileComposition(spectrum));
}

// Under photons the model has no continuum: its lines stand on the measured
// background, and the scattered lines of its one-energy beam, nothing like
// a tube's, are left out. Pure iron under an Rh tube (no E0 in the file: the
// last channel's 40 keV taken): one factor for Kα and Kβ together.
TEST(ModelOverlay, PhotonLinesStandOnTheMeasuredBackground) {
  auto spectrum = readSpectrumFile(std::string(BRINDAVEL_SPECTRA) + "/xrf-Fe-Rh-50kV.msa");
  ASSERT_TRUE(spectrum);
  const auto overlay = modelOverlay(*spectrum, queryOf({{26}, {100.0}, "typed"}));
  ASSERT_TRUE(overlay) << overlay.error();
  EXPECT_EQ(overlay->excitation.source, ExcitationSource::Photon);
  EXPECT_EQ(overlay->detector.layers.window.preset, WindowPreset::Be8);
  EXPECT_EQ(overlay->continuum, overlay->background);
  const FamilyComparison *iron = family(*overlay, "Fe");
  ASSERT_NE(iron, nullptr);
  std::printf("xrf Fe Kα: ratio %.3f\n", iron->ratio());
  EXPECT_NEAR(iron->ratio(), 1.0, 0.25);
  // Where the model has no line (Rh Kα's scatter, 20.2 keV), only the background.
  for (std::size_t i = 0; i < spectrum->channelCount(); ++i)
    if (std::abs(spectrum->energyKeV(i) - 20.2) < 0.05) {
      EXPECT_DOUBLE_EQ(overlay->model[i], overlay->background[i]) << spectrum->energyKeV(i);
    }
}
