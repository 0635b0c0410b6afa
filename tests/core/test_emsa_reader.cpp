#include "core/spectrum/emsa_reader.h"
#include "core/spectrum/spectrum_text.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <numeric>
#include <string>

using namespace brindavel;

namespace {

std::string fixture(const std::string &name) { return std::string(BRINDAVEL_SPECTRA) + "/" + name; }

// A header every quirk row starts from: 10 eV channels from 0, eV, Y data.
std::string header(const std::string &extra = {}) {
  return "#FORMAT      : EMSA/MAS Spectral Data File\n"
         "#VERSION     : 1.0\n"
         "#TITLE       : quirk\n"
         "#NPOINTS     : 4\n"
         "#NCOLUMNS    : 1\n"
         "#XUNITS      : eV\n"
         "#YUNITS      : counts\n"
         "#DATATYPE    : Y\n"
         "#XPERCHAN    : 10.0\n"
         "#OFFSET      : 0.0\n" +
         extra;
}

struct QuirkCase {
  const char *name;
  std::string text;
  std::vector<double> counts;
  double offsetKeV;
  double gainKeV;
  std::function<void(const MeasuredSpectrum &)> alsoCheck;
};

class EmsaQuirk : public testing::TestWithParam<QuirkCase> {};

TEST_P(EmsaQuirk, ReadsWhatTheFileMeans) {
  const QuirkCase &c = GetParam();
  const auto s = readEmsaText(c.text, "quirk.msa");
  ASSERT_TRUE(s.has_value()) << s.error();
  EXPECT_EQ(s->counts, c.counts);
  EXPECT_NEAR(s->offsetKeV, c.offsetKeV, 1e-12);
  EXPECT_NEAR(s->gainKeV, c.gainKeV, 1e-12);
  if (c.alsoCheck)
    c.alsoCheck(*s);
}

std::string replaceAll(std::string s, const std::string &from, const std::string &to) {
  for (std::size_t p = 0; (p = s.find(from, p)) != std::string::npos; p += to.size())
    s.replace(p, from.size(), to);
  return s;
}

const std::string kFourCounts = "#SPECTRUM    :\n1.,\n2.,\n3.,\n4.,\n#ENDOFDATA   :\n";

INSTANTIATE_TEST_SUITE_P(
    Quirks, EmsaQuirk,
    testing::Values(
        QuirkCase{"CrOnlyLineEnds",
                  replaceAll(header() + kFourCounts, "\n", "\r"),
                  {1, 2, 3, 4},
                  0.0,
                  0.010,
                  {}},
        QuirkCase{"CrLfLineEnds",
                  replaceAll(header() + kFourCounts, "\n", "\r\n"),
                  {1, 2, 3, 4},
                  0.0,
                  0.010,
                  {}},
        QuirkCase{"XUnitsKeV",
                  replaceAll(replaceAll(header() + kFourCounts, "#XUNITS      : eV",
                                        "#XUNITS      : keV"),
                             "#XPERCHAN    : 10.0\n#OFFSET      : 0.0",
                             "#XPERCHAN    : 0.005\n#OFFSET      : -0.25"),
                  {1, 2, 3, 4},
                  -0.25,
                  0.005,
                  [](const MeasuredSpectrum &s) { EXPECT_EQ(s.energyUnit, "keV"); }},
        QuirkCase{
            "XUnitsWordedEnergyEv",
            replaceAll(header() + kFourCounts, "#XUNITS      : eV", "#XUNITS      : Energy (eV)"),
            {1, 2, 3, 4},
            0.0,
            0.010,
            [](const MeasuredSpectrum &s) { EXPECT_EQ(s.energyUnitSource, "#XUNITS"); }},
        QuirkCase{"NoXUnitsGuessedFromTheChannelWidth",
                  replaceAll(header() + kFourCounts, "#XUNITS      : eV\n", ""),
                  {1, 2, 3, 4},
                  0.0,
                  0.010,
                  [](const MeasuredSpectrum &s) {
                    EXPECT_EQ(s.energyUnit, "eV");
                    EXPECT_NE(s.energyUnitSource.find("guessed"), std::string::npos);
                  }},
        QuirkCase{"NPointsWrittenAsReal",
                  replaceAll(header() + kFourCounts, "#NPOINTS     : 4", "#NPOINTS     : 4.0"),
                  {1, 2, 3, 4},
                  0.0,
                  0.010,
                  [](const MeasuredSpectrum &s) { EXPECT_TRUE(s.warnings.empty()); }},
        QuirkCase{"XYPairs",
                  replaceAll(header(), "#DATATYPE    : Y", "#DATATYPE    : XY") +
                      "#SPECTRUM    :\n100.0, 5.\n110.0, 6.\n120.0, 7.\n130.0, 8.\n#ENDOFDATA :\n",
                  {5, 6, 7, 8},
                  0.100,
                  0.010,
                  {}},
        QuirkCase{"XYPairsTwoALine",
                  replaceAll(header(), "#DATATYPE    : Y", "#DATATYPE    : XY") +
                      "#SPECTRUM    :\n100.0, 5., 110.0, 6.\n120.0, 7., 130.0, 8.\n#ENDOFDATA :\n",
                  {5, 6, 7, 8},
                  0.100,
                  0.010,
                  {}},
        QuirkCase{"FiveValuesALine",
                  replaceAll(header(), "#NPOINTS     : 4", "#NPOINTS     : 7") +
                      "#SPECTRUM    :\n1., 2., 3., 4., 5.,\n6., 7.,\n#ENDOFDATA   :\n",
                  {1, 2, 3, 4, 5, 6, 7},
                  0.0,
                  0.010,
                  {}},
        QuirkCase{"UnitsInsideKeywords",
                  header("#LIVETIME  -s: 119.973\n#REALTIME -ms: 131887\n#BEAMKV   -kV: 20.0\n"
                         "#ELEVANGLE-dg: 35.\n") +
                      kFourCounts,
                  {1, 2, 3, 4},
                  0.0,
                  0.010,
                  [](const MeasuredSpectrum &s) {
                    EXPECT_DOUBLE_EQ(s.liveTimeS.value_or(-1), 119.973);
                    EXPECT_DOUBLE_EQ(s.realTimeS.value_or(-1), 131.887);
                    EXPECT_DOUBLE_EQ(s.beamKv.value_or(-1), 20.0);
                    EXPECT_DOUBLE_EQ(s.takeOffAngleDeg.value_or(-1), 35.0);
                  }},
        QuirkCase{"VendorFwhmInKeVAndFano",
                  header("##FANO       : 0.1135598\n##MNFWHM -keV: 0.1437976\n") + kFourCounts,
                  {1, 2, 3, 4},
                  0.0,
                  0.010,
                  [](const MeasuredSpectrum &s) {
                    EXPECT_NEAR(s.fwhmMnKaEv.value_or(-1), 143.7976, 1e-9);
                    EXPECT_DOUBLE_EQ(s.fano.value_or(-1), 0.1135598);
                  }},
        QuirkCase{
            "VendorFwhmInEvUntagged",
            header("##MNFWHM    : 129.5\n") + kFourCounts,
            {1, 2, 3, 4},
            0.0,
            0.010,
            [](const MeasuredSpectrum &s) { EXPECT_DOUBLE_EQ(s.fwhmMnKaEv.value_or(-1), 129.5); }},
        QuirkCase{
            "LeadingBlankLine", "\n  \n" + header() + kFourCounts, {1, 2, 3, 4}, 0.0, 0.010, {}},
        QuirkCase{"CountsPerSecondTimesLiveTime",
                  replaceAll(header("#LIVETIME  -s: 2.5\n"), "#YUNITS      : counts",
                             "#YUNITS      : cps") +
                      kFourCounts,
                  {2.5, 5, 7.5, 10},
                  0.0,
                  0.010,
                  [](const MeasuredSpectrum &s) { ASSERT_EQ(s.warnings.size(), 1u); }},
        QuirkCase{"TrailingCommasAndBlanks",
                  header() + "#SPECTRUM    : \n  1.0,   2.0,  \n 3.0, 4.0, , \n#ENDOFDATA   : \n",
                  {1, 2, 3, 4},
                  0.0,
                  0.010,
                  {}},
        QuirkCase{"ExponentsAndTheFormatsSpacedExponent",
                  header("#TBEWIND  -cm: 8.0 E-04\n") +
                      "#SPECTRUM    :\n1.0E0, 2e+00, .3E1, 4.,\n#ENDOFDATA   :\n",
                  {1, 2, 3, 4},
                  0.0,
                  0.010,
                  [](const MeasuredSpectrum &s) {
                    ASSERT_EQ(s.layers.size(), 1u);
                    EXPECT_NEAR(s.layers[0].statedUm.value_or(-1), 8.0, 1e-9);
                  }},
        QuirkCase{"OnlyChOffsetGivesTheFirstEnergy",
                  replaceAll(header("#CHOFFSET    : 10\n"), "#OFFSET      : 0.0\n", "") +
                      kFourCounts,
                  {1, 2, 3, 4},
                  -0.100,
                  0.010,
                  {}},
        QuirkCase{"NPointsDisagreesAndTheDataWin",
                  replaceAll(header() + kFourCounts, "#NPOINTS     : 4", "#NPOINTS     : 6"),
                  {1, 2, 3, 4},
                  0.0,
                  0.010,
                  [](const MeasuredSpectrum &s) {
                    ASSERT_EQ(s.warnings.size(), 1u);
                    EXPECT_NE(s.warnings[0].find("#NPOINTS says 6 but the data hold 4"),
                              std::string::npos)
                        << s.warnings[0];
                  }},
        // Past any channel count: the warning quotes the file, not a bound.
        QuirkCase{"NPointsBeyondAnySpectrumIsQuotedAsWritten",
                  replaceAll(header() + kFourCounts, "#NPOINTS     : 4", "#NPOINTS     : 1e300"),
                  {1, 2, 3, 4},
                  0.0,
                  0.010,
                  [](const MeasuredSpectrum &s) {
                    ASSERT_EQ(s.warnings.size(), 1u);
                    EXPECT_NE(s.warnings[0].find("#NPOINTS says 1e300 but the data hold 4"),
                              std::string::npos)
                        << s.warnings[0];
                  }}),
    [](const testing::TestParamInfo<QuirkCase> &test) { return std::string(test.param.name); });

// Every measured file reads with the calibration, counts and live time it
// states. The sums and channel 100 were taken from the files' text with a
// separate script, not from this reader.
struct SharedCase {
  const char *file;
  std::size_t channels;
  double offsetKeV;
  double gainKeV;
  std::optional<double> liveTimeS;
  double countSum;
  double channel100;
};

class SharedSpectrum : public testing::TestWithParam<SharedCase> {};

TEST_P(SharedSpectrum, ReadsAsStated) {
  const SharedCase &c = GetParam();
  const auto s = readEmsaFile(fixture(c.file));
  ASSERT_TRUE(s.has_value()) << s.error();
  EXPECT_EQ(s->channelCount(), c.channels);
  EXPECT_NEAR(s->offsetKeV, c.offsetKeV, 1e-12);
  EXPECT_NEAR(s->gainKeV, c.gainKeV, 1e-12);
  EXPECT_EQ(s->liveTimeS.has_value(), c.liveTimeS.has_value());
  if (c.liveTimeS) {
    EXPECT_DOUBLE_EQ(*s->liveTimeS, *c.liveTimeS);
  }
  const double sum = std::accumulate(s->counts.begin(), s->counts.end(), 0.0);
  EXPECT_NEAR(sum, c.countSum, c.countSum * 1e-5);
  EXPECT_DOUBLE_EQ(s->counts[100], c.channel100);
}

INSTANTIATE_TEST_SUITE_P(
    Files, SharedSpectrum,
    testing::Values(
        SharedCase{"sem-K412-20kV.msa", 4096, 0.00163032, 0.00999856, 235.48403, 8.07954e6, 4308},
        SharedCase{"sem-Al2O3-std-20kV.msa", 4096, 0.00163032, 0.00999856, 1172.19288, 4.97373e7,
                   22290},
        SharedCase{"sem-CaF2-std-20kV.msa", 4096, 0.00163032, 0.00999856, 1176.09701, 4.40599e7,
                   15970},
        SharedCase{"sem-Fe-std-20kV.msa", 4096, 0.00163032, 0.00999856, 1171.48439, 5.44504e7,
                   16041},
        SharedCase{"sem-MgO-std-20kV.msa", 4096, 0.00163032, 0.00999856, 1175.78424, 4.98548e7,
                   30000},
        SharedCase{"sem-SiO2-std-20kV.msa", 4096, 0.00163032, 0.00999856, 1173.1648, 4.66484e7,
                   20224},
        SharedCase{"sem-calcite.msa", 3000, 0.0, 0.010, std::nullopt, 160670, 81},
        SharedCase{"sim-Fe-cr-line-ends.msa", 2048, 0.0, 0.010, std::nullopt, 122644,
                   28.34536723331234},
        SharedCase{"xrf-steel-Rh-50kV.msa", 4096, -0.9553045, 0.0099990, 119.973, 6.53648e6, 56542},
        SharedCase{"xrf-Cr-Rh-50kV.msa", 4096, -0.9553045, 0.0099990, 119.994, 6.57793e6, 56228},
        SharedCase{"xrf-Fe-Rh-50kV.msa", 4096, -0.9553045, 0.0099990, 120.005, 7.64397e6, 56567},
        SharedCase{"xrf-Ni-Rh-50kV.msa", 4096, -0.9553045, 0.0099990, 120.027, 8.48678e6, 56681},
        SharedCase{"xrf-Ti-Rh-50kV.msa", 4096, -0.9553045, 0.0099990, 120.012, 5.08665e6, 56141}),
    [](const testing::TestParamInfo<SharedCase> &test) {
      std::string n = test.param.file;
      for (char &ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
          ch = '_';
      return n;
    });

TEST(EmsaMetadata, K412GivesCompositionDetectorAndLayersWithWhatTheyImply) {
  const auto s = readEmsaFile(fixture("sem-K412-20kV.msa"));
  ASSERT_TRUE(s.has_value()) << s.error();
  EXPECT_EQ(s->title, "III-E K412[0][all]");
  EXPECT_EQ(s->signalType, "EDS");
  EXPECT_EQ(s->detectorType, "SDUTW");
  EXPECT_DOUBLE_EQ(s->beamKv.value_or(-1), 20.0);
  EXPECT_DOUBLE_EQ(s->realTimeS.value_or(-1), 286.27913);
  EXPECT_DOUBLE_EQ(s->takeOffAngleDeg.value_or(-1), 35.0);
  EXPECT_FALSE(s->fwhmMnKaEv.has_value());
  EXPECT_EQ(s->compositionName, "K412");
  ASSERT_EQ(s->composition.size(), 6u);
  EXPECT_EQ(s->composition[0].element, "O");
  EXPECT_DOUBLE_EQ(s->composition[0].massPercent, 42.758);
  EXPECT_EQ(s->composition[5].element, "Fe");
  EXPECT_DOUBLE_EQ(s->densityGPerCm3.value_or(-1), 3.5);
  // TDEADLYR 0 (no value: a diode always has one), TACTLYR 0.045 cm =
  // 450 µm (a usual SDD), TALWIND 0.003 cm = 30 µm of Al: that would stop
  // every X-ray below a few keV, so it is refused, not applied.
  ASSERT_EQ(s->layers.size(), 3u);
  EXPECT_FALSE(s->layers[0].taken) << s->layers[0].implication;
  EXPECT_EQ(s->layers[1].material, "Si active layer");
  EXPECT_NEAR(s->layers[1].statedUm.value_or(-1), 450.0, 1e-9);
  EXPECT_NE(s->layers[1].implication.find("usual thickness"), std::string::npos);
  EXPECT_TRUE(s->layers[1].taken);
  EXPECT_EQ(s->layers[2].material, "Al");
  EXPECT_NEAR(s->layers[2].statedUm.value_or(-1), 30.0, 1e-9);
  EXPECT_FALSE(s->layers[2].taken);
  EXPECT_TRUE(s->layers[2].implication.ends_with("refused")) << s->layers[2].implication;
}

TEST(EmsaMetadata, BrukerXrfGivesFwhmFanoAndTheDetectorFromItsOwnKey) {
  const auto s = readEmsaFile(fixture("xrf-steel-Rh-50kV.msa"));
  ASSERT_TRUE(s.has_value()) << s.error();
  EXPECT_EQ(s->energyUnit, "keV");
  EXPECT_NEAR(s->fwhmMnKaEv.value_or(-1), 143.7976, 1e-9);
  EXPECT_DOUBLE_EQ(s->fano.value_or(-1), 0.1135598);
  EXPECT_EQ(s->detectorType, "XFlash 430");
  EXPECT_FALSE(s->beamKv.has_value()); // the kV is only in its title
  ASSERT_EQ(s->layers.size(), 2u);
  EXPECT_NEAR(s->layers[0].statedUm.value_or(-1), 0.03, 1e-12);
  // The first channel sits at CHOFFSET 96: the zero-energy strobe.
  EXPECT_NEAR(s->energyKeV(96), 0.0, 0.5 * s->gainKeV);
}

TEST(EmsaMetadata, NegativeCountsAreKeptAsReadWithANote) {
  // The Bruker file's few -1 to -3, and hundreds below zero as a vendor's
  // background subtraction leaves them: read, noted, not changed.
  const auto s = readEmsaFile(fixture("xrf-Cr-Rh-50kV.msa"));
  ASSERT_TRUE(s.has_value()) << s.error();
  EXPECT_EQ(std::count_if(s->counts.begin(), s->counts.end(), [](double c) { return c < 0; }), 4);
  ASSERT_EQ(s->warnings.size(), 1u);
  EXPECT_NE(s->warnings[0].find("4 channels hold negative counts"), std::string::npos)
      << s->warnings[0];
  const auto deep =
      readEmsaText(header() + "#SPECTRUM    :\n1., -208., -316., 4.,\n#ENDOFDATA :\n", "deep.msa");
  ASSERT_TRUE(deep.has_value()) << deep.error();
  EXPECT_EQ(deep->counts, (std::vector<double>{1.0, -208.0, -316.0, 4.0}));
  ASSERT_EQ(deep->warnings.size(), 1u);
  EXPECT_EQ(deep->warnings[0],
            "2 channels hold negative counts (lowest -316, channel 2), kept as read");
  const auto one =
      readEmsaText(header() + "#SPECTRUM    :\n1., 2., -3., 4.,\n#ENDOFDATA :\n", "one.msa");
  ASSERT_TRUE(one.has_value()) << one.error();
  ASSERT_EQ(one->warnings.size(), 1u);
  EXPECT_EQ(one->warnings[0],
            "1 channel holds negative counts (lowest -3, channel 2), kept as read");
}

TEST(EmsaMetadata, TitlesStayLiteralTextAndBecomeValidUtf8) {
  const std::string markup = replaceAll(header() + kFourCounts, "#TITLE       : quirk",
                                        "#TITLE       : <b>Fe</b> & <script>x</script>");
  const auto a = readEmsaText(markup, "a.msa");
  ASSERT_TRUE(a.has_value()) << a.error();
  EXPECT_EQ(a->title, "<b>Fe</b> & <script>x</script>");
  // "Stahl Nr. 1 \xE9" is Windows-1252 (é), not UTF-8; control bytes go.
  const std::string latin = replaceAll(header() + kFourCounts, "#TITLE       : quirk",
                                       "#TITLE       : Acier \xE9\x1B[31m");
  const auto b = readEmsaText(latin, "b.msa");
  ASSERT_TRUE(b.has_value()) << b.error();
  EXPECT_EQ(b->title, "Acier \xC3\xA9 [31m");
  // Keyword names too: a fuzzed "##Y\xA9AMPLE" once reached the table as is.
  const auto c = readEmsaText(header("##Y\xA9"
                                     "AMPLE -m: 1\n") +
                                  kFourCounts,
                              "c.msa");
  ASSERT_TRUE(c.has_value()) << c.error();
  ASSERT_GE(c->keys.size(), 2u);
  EXPECT_EQ(c->keys[c->keys.size() - 2].name, "##Y\xC2\xA9"
                                              "AMPLE"); // before SPECTRUM
}

struct BadCase {
  const char *name;
  std::string text;
  std::string message; // the whole message, file name first
};

class EmsaBadFile : public testing::TestWithParam<BadCase> {};

TEST_P(EmsaBadFile, IsRefusedWithItsReason) {
  const BadCase &c = GetParam();
  const auto s = readEmsaText(c.text, "bad.msa");
  ASSERT_FALSE(s.has_value()) << "read " << s->channelCount() << " channels";
  EXPECT_EQ(s.error(), c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Refused, EmsaBadFile,
    testing::Values(
        BadCase{"MissingGain", replaceAll(header() + kFourCounts, "#XPERCHAN    : 10.0\n", ""),
                "bad.msa: #XPERCHAN (the energy per channel) is missing, so the channels have no "
                "energies"},
        BadCase{"NonNumericGain",
                replaceAll(header() + kFourCounts, "#XPERCHAN    : 10.0", "#XPERCHAN    : ten"),
                "bad.msa: #XPERCHAN (the energy per channel) is 'ten', not a number"},
        BadCase{"MissingOffset", replaceAll(header() + kFourCounts, "#OFFSET      : 0.0\n", ""),
                "bad.msa: #OFFSET (the energy of the first channel) is missing"},
        BadCase{"ZeroGain",
                replaceAll(header() + kFourCounts, "#XPERCHAN    : 10.0", "#XPERCHAN    : 0"),
                "bad.msa: the energy per channel is 0 keV; it must be above zero"},
        BadCase{"NegativeGain",
                replaceAll(header() + kFourCounts, "#XPERCHAN    : 10.0", "#XPERCHAN    : -10"),
                "bad.msa: the energy per channel is -0.01 keV; it must be above zero"},
        // Past these the identification's peak widths in channels overflowed.
        BadCase{"GainOf1eMinus300",
                replaceAll(header() + kFourCounts, "#XPERCHAN    : 10.0", "#XPERCHAN    : 1e-300"),
                "bad.msa: the energy per channel is 1e-303 keV; it must be 0.0001 to 10 keV"},
        BadCase{"GainOf1e308",
                replaceAll(header() + kFourCounts, "#XPERCHAN    : 10.0", "#XPERCHAN    : 1e308"),
                "bad.msa: the energy per channel is 1e+305 keV; it must be 0.0001 to 10 keV"},
        BadCase{"OffsetOf1e308",
                replaceAll(header() + kFourCounts, "#OFFSET      : 0.0", "#OFFSET      : 1e308"),
                "bad.msa: its channels span 1e+305 to 1e+305 keV; a spectrum lies within ±10000 "
                "keV"},
        BadCase{"NaNCount", header() + "#SPECTRUM    :\n1., nan, 3., 4.,\n#ENDOFDATA   :\n",
                "bad.msa: the count of channel 1 is NaN, not a number of counts"},
        BadCase{"InfiniteCount", header() + "#SPECTRUM    :\n1., 2., 1e999, 4.,\n#ENDOFDATA :\n",
                "bad.msa: the count of channel 2 is infinite, not a number of counts"},
        BadCase{"WordInTheData", header() + "#SPECTRUM    :\n1., 2.,\nthree, 4.,\n#ENDOFDATA :\n",
                "bad.msa: line 13: 'three' is not a number"},
        BadCase{"TruncatedBeforeNPoints", header() + "#SPECTRUM    :\n1., 2.,\n",
                "bad.msa: it is truncated: #NPOINTS says 4 but the data stop at 2 (line 12) with "
                "no #ENDOFDATA"},
        BadCase{"NoSpectrumLine", header(), "bad.msa: it has no #SPECTRUM line, so no data"},
        BadCase{"NoDataAfterSpectrum", header() + "#SPECTRUM    :\n#ENDOFDATA   :\n",
                "bad.msa: it holds no data after #SPECTRUM"},
        BadCase{"NonIntegralNPoints",
                replaceAll(header() + kFourCounts, "#NPOINTS     : 4", "#NPOINTS     : 4.5"),
                "bad.msa: #NPOINTS is '4.5', not a number of points"},
        BadCase{"UnknownDataType",
                replaceAll(header() + kFourCounts, "#DATATYPE    : Y", "#DATATYPE    : XYZ"),
                "bad.msa: #DATATYPE is 'XYZ'; only Y and XY are defined"},
        BadCase{"UnevenXY",
                replaceAll(header(), "#DATATYPE    : Y", "#DATATYPE    : XY") +
                    "#SPECTRUM    :\n100.0, 5.\n110.0, 6.\n150.0, 7.\n160.0, 8.\n#ENDOFDATA :\n",
                "bad.msa: its XY energies are not evenly spaced (point 1: 110)"},
        BadCase{"BinaryBytes", std::string("#FORMAT : EMSA\n\x01\x02\0\x03", 19),
                "bad.msa: it is a binary file, not text (a NUL byte at offset 17)"},
        BadCase{"NonNumericLiveTime", header("#LIVETIME  -s: long\n") + kFourCounts,
                "bad.msa: #LIVETIME (live time) is 'long', not a number"}),
    [](const testing::TestParamInfo<BadCase> &test) { return std::string(test.param.name); });

TEST(EmsaBadFileName, NamesWithMarkupOrBadBytesAreNamedSafely) {
  // The name goes into messages as plain, valid UTF-8: invalid bytes become
  // U+FFFD, control characters '?', markup stays literal.
  const auto s = readEmsaText(header(), "<i>x</i>\xFF\x1B.msa");
  ASSERT_FALSE(s.has_value());
  EXPECT_EQ(s.error(), "<i>x</i>\xEF\xBF\xBD?.msa: it has no #SPECTRUM line, so no data");
}

class TempFile {
public:
  explicit TempFile(const std::string &suffix) {
    static int serial = 0;
    m_path = (std::filesystem::temp_directory_path() /
              ("brindavel-spectrum-" +
               std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + "-" +
               std::to_string(++serial) + suffix))
                 .string();
  }
  ~TempFile() {
    std::error_code ignored;
    std::filesystem::remove(m_path, ignored);
  }
  const std::string &path() const { return m_path; }

private:
  std::string m_path;
};

TEST(EmsaFileBounds, ASparseTwoGigabyteFileIsRefusedWithoutReadingIt) {
  TempFile file("-huge.msa");
  std::fclose(std::fopen(file.path().c_str(), "wb"));
  std::filesystem::resize_file(file.path(), 2ULL * 1024 * 1024 * 1024);
  const auto start = std::chrono::steady_clock::now();
  const auto s = readEmsaFile(file.path());
  const auto took = std::chrono::steady_clock::now() - start;
  ASSERT_FALSE(s.has_value());
  EXPECT_NE(s.error().find(": is 2147.5 MB, larger than any spectrum file"), std::string::npos)
      << s.error();
  EXPECT_LT(took, std::chrono::milliseconds(100));
}

TEST(EmsaFileBounds, MissingEmptyDirectoryAndDevicesAreNamed) {
  const std::string missing = readEmsaFile("/nonexistent/x.msa").error();
  EXPECT_TRUE(missing.starts_with("/nonexistent/x.msa: cannot be opened (")) << missing;
  // Without the trailing separator temp_directory_path() gives on Windows,
  // where _wstat64 refuses a folder named so and the open's EACCES stands.
  const std::string folder = (std::filesystem::temp_directory_path() / "x").parent_path().string();
  EXPECT_EQ(readEmsaFile(folder).error(),
            displayName(folder) + ": is not a regular file (a folder, a device or a pipe)");
#ifndef _WIN32
  EXPECT_EQ(missing, "/nonexistent/x.msa: cannot be opened (No such file or directory)");
  // A device has no size to check: refused before a byte is read.
  EXPECT_EQ(readEmsaFile("/dev/zero").error(),
            "/dev/zero: is not a regular file (a folder, a device or a pipe)");
#endif
  TempFile empty("-empty.msa");
  std::fclose(std::fopen(empty.path().c_str(), "w"));
  EXPECT_EQ(readEmsaFile(empty.path()).error(), empty.path() + ": is empty");
}

} // namespace
