// Identification of the shared NIST spectra (public domain; see
// tests/fixtures/spectra/PROVENANCE.md): what each must name, what it must
// not, and the artefacts it must label.
#include "core/analysis/identification.h"
#include "core/analysis/model_overlay.h"
#include "core/physics/emission.h"
#include "core/physics/set_catalog.h"
#include "core/spectrum/emsa_reader.h"
#include "core/spectrum/spectrum_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <set>
#include <string>

using namespace brindavel;

namespace {

SpectrumIdentification identifyFile(const std::string &name, IdentifySettings settings = {}) {
  const auto spectrum = readEmsaFile(std::string(BRINDAVEL_SPECTRA) + "/" + name);
  EXPECT_TRUE(spectrum) << (spectrum ? "" : spectrum.error());
  if (!spectrum)
    return {};
  auto found = identifySpectrum(*spectrum, settings);
  EXPECT_TRUE(found);
  return found ? std::move(*found) : SpectrumIdentification{};
}

std::set<std::string> symbols(const Identification &id) {
  std::set<std::string> out;
  for (const IdentifiedElement &e : id.elements)
    out.insert(e.symbol);
  return out;
}

const IdentifiedPeak *peakAt(const Identification &id, double energyKeV, double within = 0.03) {
  for (const IdentifiedPeak &p : id.peaks)
    if (std::abs(p.peak.energyKeV - energyKeV) < within)
      return &p;
  return nullptr;
}

} // namespace

TEST(Identification, K412GlassIsExactlyItsElementsAndTheCoat) {
  const SpectrumIdentification found = identifyFile("sem-K412-20kV.msa");
  const Identification &id = found.result;
  EXPECT_EQ(symbols(id), (std::set<std::string>{"C", "O", "Mg", "Al", "Si", "Ca", "Fe"}));
  // O Kα is O's, not V Lα's (V Kα would be far stronger and is absent).
  const IdentifiedPeak *oxygen = peakAt(id, 0.525);
  ASSERT_TRUE(oxygen);
  EXPECT_EQ(oxygen->labels.front().z, 8);
  // The file states no FWHM: it is measured, near the 130 eV of this SDD.
  EXPECT_TRUE(id.fwhmEstimated);
  EXPECT_NEAR(id.fwhmMnEv, 130.0, 8.0);
  EXPECT_EQ(found.excitationSource, "file");
}

TEST(Identification, K412PeakAt5_42IsTheSumOfCaKaAndSiKa) {
  const Identification id = identifyFile("sem-K412-20kV.msa").result;
  const IdentifiedPeak *sum = peakAt(id, 5.42);
  ASSERT_TRUE(sum);
  EXPECT_EQ(sum->labels.front().kind, Assignment::Sum);
  EXPECT_EQ(sum->labels.front().text, "Ca Kα1 + Si Kα1");

  // Without sums the peak is not made Cr Kα: its share is a trace's.
  IdentifySettings noSums;
  noSums.sums = false;
  const Identification plain = identifyFile("sem-K412-20kV.msa", noSums).result;
  EXPECT_FALSE(symbols(plain).contains("Cr"));
  const IdentifiedPeak *again = peakAt(plain, 5.42);
  ASSERT_TRUE(again);
  EXPECT_TRUE(again->unexplained());
}

TEST(Identification, SteelNamesItsMajorsAndTheTubeAsScattered) {
  IdentifySettings settings;
  settings.tubeZ = 45;
  const Identification id = identifyFile("xrf-steel-Rh-50kV.msa", settings).result;
  const auto found = symbols(id);
  for (const char *s : {"Fe", "Cr", "Ni", "Mo"})
    EXPECT_TRUE(found.contains(s)) << s;
  EXPECT_FALSE(found.contains("Rh"));
  // The tube's Kα comes back as scattered, not as an element.
  const IdentifiedPeak *rh = peakAt(id, 20.17, 0.05);
  ASSERT_TRUE(rh);
  EXPECT_EQ(rh->labels.front().kind, Assignment::Rayleigh);
  EXPECT_EQ(rh->labels.front().z, 45);
  // Calibration of this file holds to a few eV on its K lines.
  ASSERT_TRUE(id.calibration.done);
  EXPECT_LT(id.calibration.rmsFileEv, 10.0);
}

// The shared spectra split in two (README, "Identifying a measured
// spectrum"): the tuning part (K412 above, CaF2, the Fe standard, calcite,
// the steel and the Fe and Ti metals) and the held-out part (Al2O3, MgO,
// SiO2, albite, the simulated Fe, the Cr and Ni metals).
TEST(Identification, SemStandardsAreTheirElementsAndTheCoat) {
  struct Case {
    const char *file;
    bool heldOut;
    std::set<std::string> expected;
  };
  const Case cases[] = {
      {"sem-CaF2-std-20kV.msa", false, {"Ca", "F", "C"}},
      {"sem-Al2O3-std-20kV.msa", true, {"Al", "O", "C"}},
      {"sem-MgO-std-20kV.msa", true, {"Mg", "O", "C"}},
      {"sem-SiO2-std-20kV.msa", true, {"Si", "O", "C"}},
      {"sem-albite-20kV.spx", true, {"Na", "Al", "Si", "O", "C"}},
      {"sem-calcite.msa", false, {"Ca", "O", "C", "Mg", "Fe", "Mn"}},
      {"sim-Fe-cr-line-ends.msa", true, {"Fe"}},
  };
  for (const Case &c : cases) {
    const auto read = readSpectrumFile(std::string(BRINDAVEL_SPECTRA) + "/" + c.file);
    ASSERT_TRUE(read) << c.file;
    const auto found = identifySpectrum(*read, {});
    ASSERT_TRUE(found) << c.file;
    EXPECT_EQ(symbols(found->result), c.expected) << c.file << (c.heldOut ? " (held out)" : "");
  }
}

// The XRF files of one instrument (Rh tube): the metal alone, or the
// steel's own elements; with the tube typed its lines scattered, not
// named, and without it the tube's own Rh allowed. The detector's own Si Kα
// at 1.74 keV, which Rb Lα once took in the Fe and steel files without the
// tube, is labelled as the detector's, its size fitted and within its bound.
TEST(Identification, XrfSpectraAreExactlyTheirElements) {
  struct Case {
    const char *file;
    bool heldOut;
    std::set<std::string> expected;
  };
  const Case cases[] = {
      {"xrf-Cr-Rh-50kV.msa", true, {"Cr"}},
      {"xrf-Ni-Rh-50kV.msa", true, {"Ni"}},
      {"xrf-Fe-Rh-50kV.msa", false, {"Fe"}},
      {"xrf-Ti-Rh-50kV.msa", false, {"Ti"}},
      {"xrf-steel-Rh-50kV.msa", false, {"Fe", "Cr", "Ni", "Mn", "Mo", "Ti"}},
  };
  for (const std::optional<int> tube : {std::optional<int>(45), std::optional<int>()})
    for (const Case &c : cases) {
      IdentifySettings settings;
      settings.tubeZ = tube;
      const Identification id = identifyFile(c.file, settings).result;
      std::set<std::string> named = symbols(id);
      if (!tube)
        named.erase("Rh");
      const std::string part = std::string(c.file) + (c.heldOut ? " (held out)" : " (tuning)") +
                               (tube ? ", --tube Rh" : ", no tube");
      EXPECT_EQ(named, c.expected) << part;
      EXPECT_LE(id.detectorFluorescenceCounts, id.detectorFluorescenceBound) << part;
      const IdentifiedPeak *own = peakAt(id, 1.740, 0.02);
      if (own == nullptr)
        continue;
      EXPECT_GT(id.detectorFluorescenceCounts, 0.0) << part;
      ASSERT_FALSE(own->labels.empty()) << part;
      EXPECT_EQ(own->labels.front().kind, Assignment::DetectorFluorescence) << part;
      EXPECT_EQ(own->labels.front().z, 14) << part;
      EXPECT_EQ(own->labels.front().text, "Kα1") << part;
    }
}

// These XRF files hold a fifth or less of the Si escape peaks the detector
// makes (taken out before they were written), the SEM files all of them:
// the share is read from the spectrum, so the Ti metal's Kα escape (2.77
// keV) is no longer drawn three times above the counts, and the peak beside
// it is the tube's Rh Lα. Forced at the detector's share it left a hole that
// Ag Lα once filled, with no Ag Lβ1 in the data.
TEST(Identification, EscapePeaksAsTheFileHoldsThem) {
  struct Case {
    const char *file;
    std::optional<int> tube;
    double parentKeV;       // the largest peak, whose Si Kα escape is looked at
    double lowest, highest; // the share found
    bool clear;             // no other line near the escape
  };
  const Case cases[] = {
      {"sem-Fe-std-20kV.msa", std::nullopt, 6.3995, 0.9, 1.0, true},
      {"sem-CaF2-std-20kV.msa", std::nullopt, 3.6905, 0.9, 1.0, true},
      {"xrf-Cr-Rh-50kV.msa", 45, 5.4116, 0.0, 0.3, true},
      {"xrf-Ti-Rh-50kV.msa", 45, 4.5089, 0.0, 0.5, false},
  };
  for (const Case &c : cases) {
    IdentifySettings settings;
    settings.tubeZ = c.tube;
    const auto spectrum = readEmsaFile(std::string(BRINDAVEL_SPECTRA) + "/" + c.file);
    ASSERT_TRUE(spectrum) << c.file;
    const auto found = identifySpectrum(*spectrum, settings);
    ASSERT_TRUE(found) << c.file;
    const Identification &id = found->result;
    EXPECT_GE(id.escapeShare, c.lowest) << c.file;
    EXPECT_LE(id.escapeShare, c.highest) << c.file;
    // At a clear escape's channel the fit stays within the threshold of the
    // counts: no escape forced that the file lacks, none dropped it holds.
    const auto at =
        std::size_t(std::lround((c.parentKeV - 1.7398 - spectrum->offsetKeV) / spectrum->gainKeV));
    const double counts = spectrum->counts[at];
    if (c.clear) {
      EXPECT_LT(std::abs(id.fitted[at] - counts), id.thresholdSigma * std::sqrt(counts)) << c.file;
    }
  }
  IdentifySettings rh;
  rh.tubeZ = 45;
  const Identification ti = identifyFile("xrf-Ti-Rh-50kV.msa", rh).result;
  const IdentifiedPeak *tube = peakAt(ti, 2.69, 0.02);
  ASSERT_TRUE(tube);
  EXPECT_EQ(tube->labels.front().kind, Assignment::Rayleigh);
}

// The metal is the element the fit needs most, and the tube's lines are
// scattered, not named.
TEST(Identification, MetalsComeFirst) {
  struct Case {
    const char *file;
    std::optional<int> tube;
    const char *metal;
  };
  const Case cases[] = {
      {"sem-Fe-std-20kV.msa", std::nullopt, "Fe"},
      {"sim-Fe-cr-line-ends.msa", std::nullopt, "Fe"},
      {"xrf-Cr-Rh-50kV.msa", 45, "Cr"},
      {"xrf-Fe-Rh-50kV.msa", 45, "Fe"},
      {"xrf-Ni-Rh-50kV.msa", 45, "Ni"},
      {"xrf-Ti-Rh-50kV.msa", 45, "Ti"},
  };
  for (const Case &c : cases) {
    IdentifySettings settings;
    settings.tubeZ = c.tube;
    const Identification id = identifyFile(c.file, settings).result;
    ASSERT_FALSE(id.elements.empty()) << c.file;
    EXPECT_EQ(id.elements.front().symbol, c.metal) << c.file;
    EXPECT_FALSE(symbols(id).contains("Rh")) << c.file;
  }
}

TEST(Identification, EscapeStrobeAndSumsAreLabelledNotNamed) {
  IdentifySettings settings;
  settings.tubeZ = 45;
  const Identification fe = identifyFile("sem-Fe-std-20kV.msa").result;
  const IdentifiedPeak *escape = peakAt(fe, 6.3995 - 1.74);
  ASSERT_TRUE(escape);
  EXPECT_EQ(escape->labels.front().kind, Assignment::Escape);
  EXPECT_EQ(escape->labels.front().text, "Kα1 − Si Kα");
  const IdentifiedPeak *twice = peakAt(fe, 12.80);
  ASSERT_TRUE(twice);
  EXPECT_EQ(twice->labels.front().text, "Fe Kα1 + Fe Kα1");

  const Identification ni = identifyFile("xrf-Ni-Rh-50kV.msa", settings).result;
  const IdentifiedPeak *strobe = peakAt(ni, 0.0);
  ASSERT_TRUE(strobe);
  EXPECT_EQ(strobe->labels.front().kind, Assignment::Strobe);
}

TEST(Identification, AOneChannelSpikeIsNoPeak) {
  // The K412 glass with one channel (at 5.0 keV) a million counts high, as a
  // noise burst leaves it: no peak, no element for it, the rest unchanged.
  auto spectrum = readEmsaFile(std::string(BRINDAVEL_SPECTRA) + "/sem-K412-20kV.msa");
  ASSERT_TRUE(spectrum);
  const auto spike = std::size_t(std::lround((5.0 - spectrum->offsetKeV) / spectrum->gainKeV));
  spectrum->counts[spike] += 1e6;
  const auto found = identifySpectrum(*spectrum, {});
  ASSERT_TRUE(found);
  EXPECT_FALSE(peakAt(found->result, 5.0, 0.1));
  EXPECT_EQ(symbols(found->result),
            (std::set<std::string>{"C", "O", "Mg", "Al", "Si", "Ca", "Fe"}));
}

TEST(Identification, ResidualAndFitAreTheSpectrumsSize) {
  const Identification id = identifyFile("sem-K412-20kV.msa").result;
  ASSERT_EQ(id.fitted.size(), 4096u);
  ASSERT_EQ(id.residual.size(), 4096u);
  // At Si Kα the fit carries the peak: what is left is a few per cent of it.
  const std::size_t si = std::size_t(std::lround((1.7398 - 0.00163) / 0.00999856));
  const double counts = id.fitted[si] + id.residual[si];
  EXPECT_LT(std::abs(id.residual[si]), 0.05 * counts);
}

TEST(Identification, TooFewChannelsStillReportTheFwhmUsed) {
  // Two channels hold no peak to search; the width said to be assumed was
  // once reported as 0 eV.
  MeasuredSpectrum s;
  s.fileName = "two.msa";
  s.gainKeV = 0.01;
  s.counts = {100.0, 5.0};
  s.beamKv = 20.0;
  const auto found = identifySpectrum(s, {});
  ASSERT_TRUE(found);
  EXPECT_TRUE(found->result.peaks.empty());
  EXPECT_GT(found->result.fwhmMnEv, 100.0);
  EXPECT_LT(found->result.fwhmMnEv, 200.0);
}

// ---- Spectra built from the model: a trace added to the measured K412, a
// Ba-Ti silicate, and a shifted calibration.

namespace {

// The model's counts per channel for `composition` (mass fractions) on the
// K412 file's channels and conditions, scaled onto its counts as the model
// overlay scales them; only the lines of `only` when given (0: all, with
// the continuum).
std::vector<double> modelTraceCounts(const MeasuredSpectrum &k412, const ModelOverlayQuery &q,
                                     int only) {
  const ModelComposition &composition = q.composition;
  const auto overlay = modelOverlay(k412, q);
  EXPECT_TRUE(overlay) << (overlay ? "" : overlay.error());
  if (!overlay)
    return {};
  if (only == 0)
    return overlay->model;
  LineModel lineModel;
  lineModel.excitation = overlay->excitation;
  lineModel.weights = composition.weights;
  auto set = catalogSet(composition.z, lineModel, overlay->detector);
  EXPECT_TRUE(set);
  SpectrumQuery sq;
  sq.shape = LineShape::ofDetector(overlay->detector);
  sq.excitationKeV = overlay->excitation.energyKeV;
  sq.stepKeV = k412.gainKeV;
  sq.fromKeV = k412.energyKeV(1);
  sq.toKeV = k412.energyKeV(k412.counts.size() - 1);
  sq.weights = composition.weights;
  sq.escapes = *escapeRules(DetectorMaterial::Si);
  const SimulatedSpectrum model = computeSpectrum(*set, sq);
  const auto column = std::find(model.columnNames.begin(), model.columnNames.end(),
                                std::string(elementSymbol(only)));
  EXPECT_NE(column, model.columnNames.end());
  std::vector<double> out(k412.counts.size(), 0.0);
  const auto &values = model.columns[std::size_t(column - model.columnNames.begin())];
  for (std::size_t i = 0; i < values.size() && i + 1 < out.size(); ++i)
    out[i + 1] = values[i] * k412.gainKeV * overlay->scale;
  return out;
}

std::vector<double> modelCounts(const MeasuredSpectrum &k412, const ModelComposition &composition,
                                int only) {
  ModelOverlayQuery q;
  q.composition = composition;
  return modelTraceCounts(k412, q, only);
}

ModelComposition k412With(int z, double massFraction) {
  ModelComposition c;
  const std::pair<int, double> glass[] = {{8, 42.758},   {12, 11.6567}, {13, 4.9061},
                                          {14, 21.1982}, {20, 10.899},  {26, 7.7742}};
  double total = 0;
  for (const auto &[element, w] : glass)
    total += w;
  for (const auto &[element, w] : glass) {
    c.z.push_back(element);
    c.weights.push_back(w / total * (1.0 - massFraction));
  }
  c.z.push_back(z);
  c.weights.push_back(massFraction);
  return c;
}

std::vector<double> poisson(std::span<const double> mean, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<double> out(mean.size());
  for (std::size_t i = 0; i < mean.size(); ++i)
    out[i] = mean[i] > 0 ? double(std::poisson_distribution<long>(mean[i])(random)) : 0.0;
  return out;
}

MeasuredSpectrum k412File() {
  auto s = readEmsaFile(std::string(BRINDAVEL_SPECTRA) + "/sem-K412-20kV.msa");
  EXPECT_TRUE(s);
  return s ? *s : MeasuredSpectrum{};
}

} // namespace

TEST(Identification, ALonePeakNoFamilyFitsStaysUnexplained) {
  // One Gaussian of 6000 counts at 3.005 keV on 100 counts a channel, under
  // photons: every element with a line there lacks the companions it
  // would show (Ag Lα without Lβ1, Ar Kα 48 eV off). A family that leaves
  // most of the peak unfitted was once named from the residual.
  const double fwhmMnEv = 140.0, e0 = 3.005, area = 6000.0;
  Detector detector;
  detector.fwhmMnEv = fwhmMnEv;
  const double sigmaKeV =
      fwhmEv(detector, e0) / 1000.0 / (2.0 * std::sqrt(2.0 * std::numbers::ln2));
  std::vector<double> mean(4096);
  for (std::size_t i = 0; i < mean.size(); ++i) {
    const double x = (0.01 * double(i) - e0) / sigmaKeV;
    mean[i] = 100.0 +
              area * 0.01 * std::exp(-0.5 * x * x) / (sigmaKeV * std::sqrt(2.0 * std::numbers::pi));
  }
  for (unsigned seed = 1; seed <= 3; ++seed) {
    MeasuredSpectrum s;
    s.fileName = "lone.msa";
    s.gainKeV = 0.01;
    s.counts = poisson(mean, seed);
    IdentifySettings settings;
    settings.fwhmMnEv = fwhmMnEv;
    settings.excitationKeV = 40.0;
    settings.source = ExcitationSource::Photon;
    const auto found = identifySpectrum(s, settings);
    ASSERT_TRUE(found);
    EXPECT_TRUE(found->result.elements.empty())
        << "seed " << seed << ": " << found->result.elements.front().symbol;
    const IdentifiedPeak *peak = peakAt(found->result, e0);
    ASSERT_TRUE(peak) << "seed " << seed;
    EXPECT_TRUE(peak->unexplained()) << "seed " << seed;
  }
}

TEST(Identification, HalfAMassPercentTraceInK412IsNamedAsItself) {
  // The trace's own lines as the model gives them at 0.5 mass % in the
  // glass's matrix, Poisson-drawn and added to the measured K412, five seeds.
  const MeasuredSpectrum k412 = k412File();
  // Co is not met yet: its Kα beside Fe Kβ makes no peak of its own and the
  // selection does not try it (README).
  for (const char *symbol : {"Mn", "Cr", "Na", "S"}) {
    const int z = *atomicNumber(symbol);
    const std::vector<double> trace = modelCounts(k412, k412With(z, 0.005), z);
    ASSERT_EQ(trace.size(), k412.counts.size());
    for (unsigned seed = 1; seed <= 5; ++seed) {
      MeasuredSpectrum s = k412;
      const std::vector<double> drawn = poisson(trace, seed);
      for (std::size_t i = 0; i < s.counts.size(); ++i)
        s.counts[i] += drawn[i];
      const auto found = identifySpectrum(s, {});
      ASSERT_TRUE(found);
      std::set<std::string> expected{"C", "O", "Mg", "Al", "Si", "Ca", "Fe"};
      expected.insert(symbol);
      EXPECT_EQ(symbols(found->result), expected) << symbol << " seed " << seed;
    }
  }
}

// A sample's Si is still named beside the detector's own: the glasses
// with Si far above the bound; in the XRF Fe metal, the model's Si K lines
// (their shape; the size set in counts), Poisson-drawn, five seeds: Si's
// where they exceed what the bound leaves to the artefact by margins of the
// threshold in σ (the counts at the peak, widened by the fit's reduced χ²
// there), the detector's within the bound. 0.5 mass % Si in Fe gives only
// ~24 counts under Rh Kα alone (the tube's continuum would excite more):
// well within the bound, so not told from the detector's own.
TEST(Identification, ASamplesSiIsNamedBesideTheDetectorsOwn) {
  for (const char *file : {"sem-K412-20kV.msa", "sem-SiO2-std-20kV.msa"}) {
    const Identification id = identifyFile(file).result;
    EXPECT_TRUE(symbols(id).contains("Si")) << file;
    EXPECT_LE(id.detectorFluorescenceCounts, id.detectorFluorescenceBound) << file;
  }
  const auto iron = readEmsaFile(std::string(BRINDAVEL_SPECTRA) + "/xrf-Fe-Rh-50kV.msa");
  ASSERT_TRUE(iron);
  const Identification plain = identifyFile("xrf-Fe-Rh-50kV.msa").result;
  ModelOverlayQuery q;
  q.composition.z = {26, 14};
  q.composition.weights = {0.995, 0.005};
  q.source = ExcitationSource::Photon;
  q.excitationKeV = 20.216; // Rh Kα
  const std::vector<double> trace = modelTraceCounts(*iron, q, 14);
  ASSERT_EQ(trace.size(), iron->counts.size());
  // The counts at the peak, and the fit's reduced χ² there (its misfit,
  // which widens σ beyond the counts' own).
  double added = 0, atPeak = 0, chi2 = 0, channels = 0;
  for (std::size_t i = 0; i < trace.size(); ++i) {
    added += trace[i];
    if (std::abs(iron->energyKeV(i) - 1.740) < 0.1) {
      atPeak += iron->counts[i];
      chi2 += plain.residual[i] * plain.residual[i] / std::max(iron->counts[i], 1.0);
      channels += 1;
    }
  }
  ASSERT_GT(added, 0.0);
  ASSERT_GT(channels, 0.0);
  // What the artefact may still take, and the margin that makes the rest
  // significant.
  const double room = plain.detectorFluorescenceBound - plain.detectorFluorescenceCounts;
  const double margin =
      kDefaultThresholdSigma * std::sqrt(std::max(1.0, chi2 / channels) * (atPeak + room));

  struct Case {
    double counts; // of Si K added
    bool named;
  };
  // Named at 20 margins (~10⁴ counts over the bound, five seeds of five);
  // at 3 to 10 margins not in most seeds: the Fe misfits rank above Si
  // among the candidates tried exactly each step (kExactTrials; README),
  // not the artefact, which the bound holds. Within the bound: the
  // detector's, as it should be.
  const Case cases[] = {{room + 20.0 * margin, true}, {0.5 * room, false}};
  for (const Case &c : cases)
    for (unsigned seed = 1; seed <= 5; ++seed) {
      MeasuredSpectrum s = *iron;
      std::vector<double> mean(trace);
      for (double &v : mean)
        v *= c.counts / added;
      const std::vector<double> drawn = poisson(mean, seed);
      for (std::size_t i = 0; i < s.counts.size(); ++i)
        s.counts[i] += drawn[i];
      const auto found = identifySpectrum(s, {});
      ASSERT_TRUE(found);
      std::set<std::string> named = symbols(found->result);
      named.erase("Rh");
      std::set<std::string> expected{"Fe"};
      if (c.named)
        expected.insert("Si");
      EXPECT_EQ(named, expected) << c.counts << " Si counts, seed " << seed;
    }
}

TEST(Identification, BaTiSilicateFromTheModelNamesBaAndTi) {
  // BaTiSi3O9 (benitoite): Ba Lα on Ti Kα, Ba Lβ1 on Ti Kβ; the model's
  // spectrum with its continuum on K412's channels, Poisson-drawn.
  const MeasuredSpectrum k412 = k412File();
  ModelComposition c;
  c.z = {56, 22, 14, 8};
  c.weights = {33.21, 11.58, 20.38, 34.83};
  const std::vector<double> mean = modelCounts(k412, c, 0);
  for (unsigned seed = 1; seed <= 5; ++seed) {
    MeasuredSpectrum s = k412;
    s.counts = poisson(mean, seed);
    const auto found = identifySpectrum(s, {});
    ASSERT_TRUE(found);
    // Its four elements, and none of the names Ba's L lines once went to.
    // Not met yet: that nothing else is named (a Co Lα at Ba's M peak in
    // most seeds; README).
    const auto named = symbols(found->result);
    for (const char *symbol : {"Ba", "Ti", "Si", "O"})
      EXPECT_TRUE(named.contains(symbol)) << symbol << " seed " << seed;
    for (const char *symbol : {"Ce", "I", "Eu", "Nd", "Pm", "La"})
      EXPECT_FALSE(named.contains(symbol)) << symbol << " seed " << seed;
    // Ba's own L peaks name it, not the residual under Ti's.
    for (const IdentifiedElement &e : found->result.elements)
      if (e.symbol == "Ba") {
        EXPECT_FALSE(e.fromResidual) << "seed " << seed;
      }
  }
}

TEST(Identification, CalibrationShiftedBy20eVGivesTheSameElements) {
  // Every shared spectrum with its offset moved by ±20 eV: the correction
  // found from the light elements' Kα (and the strobe) moves by the shift
  // and is applied before anything is named.
  for (const char *file : {"sem-K412-20kV.msa", "sem-albite-20kV.spx", "sem-CaF2-std-20kV.msa",
                           "sem-Al2O3-std-20kV.msa", "sem-MgO-std-20kV.msa",
                           "sem-SiO2-std-20kV.msa", "sem-Fe-std-20kV.msa", "sem-calcite.msa",
                           "sim-Fe-cr-line-ends.msa", "xrf-Cr-Rh-50kV.msa", "xrf-Fe-Rh-50kV.msa",
                           "xrf-Ni-Rh-50kV.msa", "xrf-Ti-Rh-50kV.msa", "xrf-steel-Rh-50kV.msa"}) {
    auto read = readSpectrumFile(std::string(BRINDAVEL_SPECTRA) + "/" + file);
    ASSERT_TRUE(read) << file;
    IdentifySettings settings;
    if (std::string_view(file).starts_with("xrf"))
      settings.tubeZ = 45;
    const auto plain = identifySpectrum(*read, settings);
    ASSERT_TRUE(plain);
    for (double shiftEv : {-20.0, 20.0}) {
      MeasuredSpectrum s = *read;
      s.offsetKeV += shiftEv / 1000.0;
      const auto shifted = identifySpectrum(s, settings);
      ASSERT_TRUE(shifted);
      EXPECT_EQ(symbols(shifted->result), symbols(plain->result)) << file << " " << shiftEv;
      EXPECT_TRUE(shifted->result.calibration.applied) << file << " " << shiftEv;
      EXPECT_NEAR(shifted->result.calibration.offsetShiftEv -
                      plain->result.calibration.offsetShiftEv,
                  -shiftEv, 5.0)
          << file << " " << shiftEv;
    }
  }
}

TEST(Identification, ImplausibleElementsOnlyWhenExpectedAndExcludedNever) {
  // Tc, Pm, Po..Pa are never tried unless asked; an excluded element is
  // never named, whatever its peaks.
  for (int z : {43, 61, 84, 85, 86, 87, 88, 89, 90, 91})
    EXPECT_FALSE(plausibleElement(z)) << z;
  for (int z : {4, 26, 42, 60, 62, 83, 92})
    EXPECT_TRUE(plausibleElement(z)) << z;
  const MeasuredSpectrum k412 = k412File();
  IdentifySettings settings;
  settings.exclude = {20};
  settings.expect = {61};
  const auto found = identifySpectrum(k412, settings);
  ASSERT_TRUE(found);
  EXPECT_FALSE(symbols(found->result).contains("Ca"));
  EXPECT_TRUE(std::find(found->result.candidates.begin(), found->result.candidates.end(), 61) !=
              found->result.candidates.end());
  const auto plain = identifySpectrum(k412, {});
  EXPECT_TRUE(std::find(plain->result.candidates.begin(), plain->result.candidates.end(), 61) ==
              plain->result.candidates.end());
}

TEST(Identification, EachElementCarriesItsFitAndTest) {
  const Identification id = identifyFile("sem-K412-20kV.msa").result;
  for (const IdentifiedElement &e : id.elements) {
    // Accepted by the stated test: Δχ² over the scale at least threshold².
    EXPECT_GE(e.deltaChi2 / e.chi2Scale, id.thresholdSigma * id.thresholdSigma) << e.symbol;
    const ElementPeak &main = e.lines[e.strongestSeen];
    EXPECT_TRUE(main.peak) << e.symbol;
    EXPECT_GT(main.fittedCounts, id.thresholdSigma * main.fittedSigma) << e.symbol;
  }
}

TEST(Identification, NegativeChannelsAreTakenAsTheyAre) {
  // Seven channels at −208 to −316, as a vendor's background subtraction
  // left them in a real XRF file (there near 0.3 keV; here on K412's
  // continuum at 9 keV, clear of its lines): read, fitted with the model's
  // weights there, the answer unchanged.
  auto spectrum = readEmsaFile(std::string(BRINDAVEL_SPECTRA) + "/sem-K412-20kV.msa");
  ASSERT_TRUE(spectrum);
  const auto at = std::size_t(std::lround((9.0 - spectrum->offsetKeV) / spectrum->gainKeV));
  for (std::size_t k = 0; k < 7; ++k)
    spectrum->counts[at + k] = -208.0 - 18.0 * double(k);
  const auto found = identifySpectrum(*spectrum, {});
  ASSERT_TRUE(found);
  EXPECT_EQ(symbols(found->result),
            (std::set<std::string>{"C", "O", "Mg", "Al", "Si", "Ca", "Fe"}));
  for (double r : found->result.residual)
    ASSERT_TRUE(std::isfinite(r));
  EXPECT_TRUE(std::isfinite(found->result.chi2));
}

TEST(CalibrationFit, TermsAsThePointsAskAndAppliedWhenSignificant) {
  // Points 2 eV apart in position (weight 1/(2 eV)²) on a true scale; the
  // fit takes as many terms as the points allow and the F-test asks for.
  struct Case {
    const char *what;
    std::vector<double> energiesKeV;
    double offsetEv, gainPpm, quadraticKeV; // the true scale against the file's
    std::size_t parameters;
    bool applied;
  };
  const Case cases[] = {
      {"one point: the offset alone", {3.6905}, 20.0, 0.0, 0.0, 1, true},
      {"two: offset and gain", {1.4867, 6.3995}, -15.0, 800.0, 0.0, 2, true},
      {"five on a line: no quadratic", {1.0, 1.74, 3.69, 6.40, 8.05}, 10.0, 500.0, 0.0, 2, true},
      {"five on a parabola: quadratic", {1.0, 1.74, 3.69, 6.40, 8.05}, 0.0, 0.0, 5e-8, 3, true},
      {"a shift within the points' noise: not applied", {1.74, 6.40}, 1.0, 0.0, 0.0, 2, false},
  };
  const EnergyScale file{0.0, 0.01};
  for (const Case &c : cases) {
    const Calibration truth{{c.offsetEv / 1000.0, 0.01 * (1.0 + c.gainPpm * 1e-6)}, c.quadraticKeV};
    std::vector<CalibrationPoint> points;
    const double weight = 1.0 / (0.002 * 0.002);
    for (double e : c.energiesKeV)
      points.push_back({"line", truth.channel(e), e, weight});
    const CalibrationCheck check = fitCalibration(points, file);
    ASSERT_TRUE(check.done) << c.what;
    EXPECT_EQ(check.parameters, c.parameters) << c.what;
    EXPECT_EQ(check.applied, c.applied) << c.what;
    if (c.parameters < 3) {
      EXPECT_NEAR(check.offsetShiftEv, c.offsetEv, 1e-3) << c.what;
    }
    for (double e : c.energiesKeV)
      EXPECT_NEAR(check.calibration().energyKeV(truth.channel(e)), e, 1e-6) << c.what;
  }
}
