// The sample's coat: what it is made of, what it absorbs, and the lines it
// gives under electrons through the one simulated-spectrum call.
#include "core/physics/coat.h"
#include "core/physics/sample.h"
#include "core/physics/simulated_spectrum.h"
#include "core/spectrum/spectrum_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

using namespace brindavel;

namespace {

TEST(Coat, ParsedFromMaterialAndNanometres) {
  const struct {
    const char *text;
    std::vector<int> z;
    double density, nm;
  } good[] = {
      {"C:10", {6}, 1.9, 10.0},          {"Au:5", {79}, 19.3, 5.0},
      {"Au-Pd:5", {46, 79}, 17.23, 5.0}, {"aupd:2.5", {46, 79}, 17.23, 2.5},
      {"Cr:20", {24}, 7.19, 20.0},       {"C:0", {6}, 1.9, 0.0},
  };
  for (const auto &c : good) {
    const auto coat = parseCoat(c.text);
    ASSERT_TRUE(coat) << c.text << ": " << coat.error();
    std::vector<int> z;
    for (const AbsorberPart &part : coat->parts)
      z.push_back(part.z);
    EXPECT_EQ(z, c.z) << c.text;
    EXPECT_NEAR(coat->densityGPerCm3, c.density, 0.05) << c.text;
    EXPECT_DOUBLE_EQ(coat->thicknessNm, c.nm) << c.text;
  }
  const struct {
    const char *text, *message;
  } bad[] = {
      {"C", "a coat is MATERIAL:NM, such as C:10"},
      {"Fe:10", "the coat \"Fe\" is none of C, Au, Au-Pd and Cr"},
      {"C:-1", "the coat's thickness must be a number of nm from 0 to 1000"},
      {"C:ten", "the coat's thickness must be a number of nm from 0 to 1000"},
      {"C:2000", "the coat's thickness must be a number of nm from 0 to 1000"},
  };
  for (const auto &c : bad) {
    const auto coat = parseCoat(c.text);
    ASSERT_FALSE(coat) << c.text;
    EXPECT_EQ(coat.error(), c.message);
  }
}

// A file's own coat as DTSA-II writes it, ##CONDCOATING: thickness, name,
// parts in mass per cent and the film's density, taken as written.
TEST(Coat, ReadAsAFileStatesIt) {
  const struct {
    const char *text;
    std::vector<int> z;
    std::vector<double> fractions;
    double density, nm;
  } good[] = {
      {"10.000 nm of Pure Carbon,(C:100.0),1.9", {6}, {1.0}, 1.9, 10.0},
      {"5 nm of Gold-Palladium,(Au:80),(Pd:20),17.2", {79, 46}, {0.8, 0.2}, 17.2, 5.0},
      {"2.5 nm of half,(Au:40),(Pd:10),17", {79, 46}, {0.8, 0.2}, 17.0, 2.5},
  };
  for (const auto &c : good) {
    const auto coat = parseStatedCoat(c.text);
    ASSERT_TRUE(coat) << c.text << ": " << coat.error();
    ASSERT_EQ(coat->parts.size(), c.z.size()) << c.text;
    for (std::size_t i = 0; i < c.z.size(); ++i) {
      EXPECT_EQ(coat->parts[i].z, c.z[i]) << c.text;
      EXPECT_NEAR(coat->parts[i].massFraction, c.fractions[i], 1e-12) << c.text;
    }
    EXPECT_DOUBLE_EQ(coat->densityGPerCm3, c.density) << c.text;
    EXPECT_DOUBLE_EQ(coat->thicknessNm, c.nm) << c.text;
  }
  for (const char *bad :
       {"of Pure Carbon,(C:100.0),1.9", "10 nm of Carbon,(Xx:100),1.9", "10 nm of Carbon,(C:0),1.9",
        "10 nm of Carbon,(C:100)", "10 nm of Carbon,(C:100),-1", "5000 nm of Carbon,(C:100),1.9"}) {
    const auto coat = parseStatedCoat(bad);
    EXPECT_FALSE(coat) << bad;
  }
  // The shared standards state 10 nm of C; K412's and the Fe standard's files state none.
  const struct {
    const char *file;
    double nm; // -1: none stated
  } files[] = {{"sem-SiO2-std-20kV.msa", 10.0},
               {"sem-MgO-std-20kV.msa", 10.0},
               {"sem-Fe-std-20kV.msa", -1.0},
               {"sem-K412-20kV.msa", -1.0}};
  for (const auto &f : files) {
    const auto spectrum = readSpectrumFile(std::string(BRINDAVEL_SPECTRA) + "/" + f.file);
    ASSERT_TRUE(spectrum) << f.file;
    const auto coat = statedCoat(*spectrum);
    ASSERT_TRUE(coat) << f.file << ": " << coat.error();
    EXPECT_EQ(coat->has_value() ? (*coat)->thicknessNm : -1.0, f.nm) << f.file;
    if (coat->has_value()) {
      EXPECT_DOUBLE_EQ((*coat)->densityGPerCm3, 1.9) << f.file;
    }
  }
}

// Beer–Lambert along the slant path at the take-off angle.
TEST(Coat, AbsorbsAlongTheSlantPath) {
  const Coat carbon = parseCoat("C:10").value();
  const double mu = sampleMassAttenuation(carbon.parts, 0.525).value();
  const double rhoT = 1.9 * 10e-7;
  for (double angle : {35.0, 90.0})
    EXPECT_NEAR(coatTransmission(carbon, 0.525, angle),
                std::exp(-mu * rhoT / std::sin(angle * std::numbers::pi / 180.0)), 1e-12);
  EXPECT_DOUBLE_EQ(coatTransmission(parseCoat("C:0").value(), 0.525, 35.0), 1.0);
  // Harder lines pass nearly whole.
  EXPECT_GT(coatTransmission(carbon, 6.4, 35.0), 0.9999);
}

double columnArea(const SimulatedSpectrum &s, const std::string &name) {
  const auto at = std::ranges::find(s.columnNames, name);
  if (at == s.columnNames.end())
    return -1.0;
  double sum = 0.0;
  for (double v : s.columns[std::size_t(at - s.columnNames.begin())])
    sum += v * s.stepKeV;
  return sum;
}

SimulationRequest oxide(std::optional<Coat> coat, std::vector<int> z = {8, 14},
                        std::vector<double> weights = {53.26, 46.74}) {
  SimulationRequest r;
  r.z = std::move(z);
  r.model.excitation = {ExcitationSource::Electron, 20.0, 35.0, 45.0, false};
  r.model.weights = std::move(weights);
  r.model.coat = std::move(coat);
  r.options.grid = {0.1, 8.0, 0.005};
  return r;
}

// The sample's lines lose exactly the coat's transmission; the coat's own
// line grows with its thickness while thin, and is stronger on a heavy
// substrate, whose backscattered electrons cross the film again (φ(0)).
TEST(Coat, AbsorbsTheLinesAndGivesItsOwn) {
  const auto bare = simulateSpectrum(oxide(std::nullopt));
  const Coat c10 = parseCoat("C:10").value();
  const auto coated = simulateSpectrum(oxide(c10));
  ASSERT_TRUE(bare && coated);
  EXPECT_EQ(columnArea(*bare, "C_coat"), -1.0);
  EXPECT_NEAR(columnArea(*coated, "O") / columnArea(*bare, "O"), coatTransmission(c10, 0.525, 35.0),
              0.002);
  const double carbon10 = columnArea(*coated, "C_coat");
  EXPECT_GT(carbon10, 0.0);
  const auto thicker = simulateSpectrum(oxide(parseCoat("C:20").value()));
  EXPECT_NEAR(columnArea(*thicker, "C_coat") / carbon10, 2.0, 0.05);
  const auto onGold = simulateSpectrum(oxide(c10, {79}, {100.0}));
  const auto onSilicon = simulateSpectrum(oxide(c10, {14}, {100.0}));
  EXPECT_GT(columnArea(*onGold, "C_coat"), 1.3 * columnArea(*onSilicon, "C_coat"));
  // Au-Pd: a column for each metal.
  const auto gold = simulateSpectrum(oxide(parseCoat("Au-Pd:5").value()));
  EXPECT_GT(columnArea(*gold, "Au_coat"), 0.0);
  EXPECT_GT(columnArea(*gold, "Pd_coat"), 0.0);
  // Photons excite no coat line here: the film's own XRF is left out.
  SimulationRequest xrf = oxide(c10);
  xrf.model.excitation.source = ExcitationSource::Photon;
  const auto photons = simulateSpectrum(xrf);
  EXPECT_EQ(columnArea(*photons, "C_coat"), -1.0);
  EXPECT_EQ(simulatedColumns(oxide(c10)), 3u);
}

} // namespace
