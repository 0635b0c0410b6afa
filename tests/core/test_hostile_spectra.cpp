// Files that state values no option would accept, or that are built to make
// a reader hold more than the file cap: each is read within bounds or
// refused with its reason.
#include "core/spectrum/small_xml.h"
#include "core/spectrum/spectrum_file.h"
#include "core/spectrum/spectrum_text.h"
#include "core/spectrum/stated_bounds.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

using namespace brindavel;

namespace {

std::string emsa(const std::string &extra, const std::string &data = "1, 2, 3, 4\n") {
  return "#FORMAT      : EMSA/MAS Spectral Data File\n"
         "#VERSION     : 1.0\n"
         "#NPOINTS     : 4\n"
         "#XUNITS      : eV\n"
         "#DATATYPE    : Y\n"
         "#XPERCHAN    : 10.0\n"
         "#OFFSET      : 0.0\n" +
         extra + "#SPECTRUM    :\n" + data + "#ENDOFDATA   :\n";
}

std::string spx(const std::string &inHeader, const std::string &esma = {}) {
  return "<?xml version=\"1.0\"?>\n<TRTSpectrum><ClassInstance Type=\"TRTSpectrum\" Name=\"t\">"
         "<ClassInstance Type=\"TRTESMAHeader\">" +
         esma +
         "</ClassInstance>"
         "<ClassInstance Type=\"TRTSpectrumHeader\"><CalibAbs>-0.5</CalibAbs>"
         "<CalibLin>0.01</CalibLin>" +
         inHeader + "</ClassInstance><Channels>1,2,3,4</Channels></ClassInstance></TRTSpectrum>";
}

std::string mca(const std::string &header) {
  return "<<PMCA SPECTRUM>>\n" + header +
         "<<CALIBRATION>>\nLABEL - keV\n0 0\n100 1\n<<DATA>>\n1\n2\n3\n4\n<<END>>\n";
}

using Stated = std::optional<double> MeasuredSpectrum::*;

struct StatedCase {
  const char *name;
  std::string text;
  Stated field;
  std::optional<double> expected; // nullopt: set aside
  std::string warning;            // part of the warning that says why; empty: none
};

class StatedValue : public testing::TestWithParam<StatedCase> {};

// A value outside what the option setting it accepts is not used, and the
// record says why; the spectrum is still read.
TEST_P(StatedValue, PassesTheOptionsBoundOrIsSetAsideWithTheReason) {
  const StatedCase &c = GetParam();
  const auto s = readSpectrumText(c.text, "f");
  ASSERT_TRUE(s.has_value()) << s.error();
  EXPECT_EQ((*s).*c.field, c.expected);
  std::string warnings;
  for (const std::string &w : s->warnings)
    warnings += w + "\n";
  if (c.warning.empty())
    EXPECT_EQ(warnings.find("is not used"), std::string::npos) << warnings;
  else
    EXPECT_NE(warnings.find(c.warning), std::string::npos) << warnings;
}

const std::string kFwhmWhy = std::string(kFwhmBound.message);
const std::string kBeamWhy = std::string(kExcitationBound.message);

INSTANTIATE_TEST_SUITE_P(
    Files, StatedValue,
    testing::Values(
        StatedCase{"EmsaFwhmAtTheBound", emsa("##MNFWHM -eV: 1000\n"),
                   &MeasuredSpectrum::fwhmMnKaEv, 1000.0, ""},
        StatedCase{"EmsaFwhmHuge", emsa("##MNFWHM : 1e12\n"), &MeasuredSpectrum::fwhmMnKaEv,
                   std::nullopt, "FWHM at Mn Kα 1e+12 eV is not used: " + kFwhmWhy},
        StatedCase{"EmsaFwhmPastADouble", emsa("##MNFWHM : 1e300\n"), &MeasuredSpectrum::fwhmMnKaEv,
                   std::nullopt, kFwhmWhy},
        StatedCase{"EmsaFwhmUnderflowsToZero", emsa("##MNFWHM : 1e-400\n"),
                   &MeasuredSpectrum::fwhmMnKaEv, std::nullopt, kFwhmWhy},
        StatedCase{"EmsaFwhmNegative", emsa("##MNFWHM -eV: -130\n"), &MeasuredSpectrum::fwhmMnKaEv,
                   std::nullopt, kFwhmWhy},
        StatedCase{"SpxSigmasHuge", spx("<SigmaAbs>1e300</SigmaAbs><SigmaLin>1</SigmaLin>"),
                   &MeasuredSpectrum::fwhmMnKaEv, std::nullopt, kFwhmWhy},
        StatedCase{"EmsaBeamHuge", emsa("#BEAMKV : 1e308\n"), &MeasuredSpectrum::beamKv,
                   std::nullopt, "voltage 1e+308 keV is not used: " + kBeamWhy},
        StatedCase{"EmsaBeamTiny", emsa("#BEAMKV : 0.001\n"), &MeasuredSpectrum::beamKv, 0.001, ""},
        StatedCase{"EmsaBeamZero", emsa("#BEAMKV : 0\n"), &MeasuredSpectrum::beamKv, std::nullopt,
                   kBeamWhy},
        StatedCase{"EmsaBeamAtTheBound", emsa("#BEAMKV : 150\n"), &MeasuredSpectrum::beamKv, 150.0,
                   ""},
        StatedCase{"EmsaElevationPastNinety", emsa("#ELEVANGLE : 135\n"),
                   &MeasuredSpectrum::takeOffAngleDeg, std::nullopt,
                   std::string(kTakeoffBound.message)},
        StatedCase{"EmsaLiveTimeOfCenturies", emsa("#LIVETIME -s: 1e10\n"),
                   &MeasuredSpectrum::liveTimeS, std::nullopt, std::string(kLiveTimeBound.message)},
        StatedCase{"McaLiveTimeNegative", mca("LIVE_TIME - -5\n"), &MeasuredSpectrum::liveTimeS,
                   std::nullopt, std::string(kLiveTimeBound.message)},
        StatedCase{"McaLiveTimeUnderflows", mca("LIVE_TIME - 1e-400\n"),
                   &MeasuredSpectrum::liveTimeS, std::nullopt, std::string(kLiveTimeBound.message)},
        StatedCase{"SpxElevationNegative", spx("", "<ElevationAngle>-35</ElevationAngle>"),
                   &MeasuredSpectrum::takeOffAngleDeg, std::nullopt,
                   std::string(kTakeoffBound.message)},
        StatedCase{"SpxBeamPastTubes", spx("", "<PrimaryEnergy>2E5</PrimaryEnergy>"),
                   &MeasuredSpectrum::beamKv, std::nullopt, kBeamWhy}),
    [](const auto &row) { return std::string(row.param.name); });

// 1e-400 is a number that rounds to zero, not an infinite one.
TEST(StatedNumbers, AnUnderflowIsZeroAndAnOverflowIsInfinite) {
  EXPECT_EQ(parseNumber("1e-400"), 0.0);
  EXPECT_EQ(parseNumber("-2.5 E-999"), 0.0);
  EXPECT_EQ(parseNumber("0.0001e-320"), 0.0);
  EXPECT_EQ(parseNumber("1e400"), std::numeric_limits<double>::infinity());
  EXPECT_EQ(parseNumber("100000e-400"), 0.0);
  EXPECT_EQ(parseNumber("1e-310"), 1e-310);
  const auto s = readSpectrumText(emsa("", "1e-400, 2, 3, 4\n"), "f");
  ASSERT_TRUE(s.has_value()) << s.error();
  EXPECT_EQ(s->counts[0], 0.0);
}

// Stated as 1e300 the channel count was cast to an integer it does not fit.
TEST(StatedNumbers, AChannelCountPastAnyIntegerIsNamedAsWritten) {
  const auto s = readSpectrumText(spx("<ChannelCount>1e300</ChannelCount>"), "f");
  ASSERT_TRUE(s.has_value()) << s.error();
  ASSERT_FALSE(s->warnings.empty());
  EXPECT_EQ(s->warnings.front(), "ChannelCount says 1e+300 but <Channels> holds 4; the data are "
                                 "used");
}

// No detector holds 1e16 counts in a channel; at 1e28 the filter's sums
// lost whole peaks' worth of counts.
TEST(StatedNumbers, CountsPastWhatADetectorHoldsAreRefused) {
  const auto atBound = readSpectrumText(emsa("", "1e15, 1e15, 0, 1\n"), "f");
  EXPECT_TRUE(atBound.has_value()) << atBound.error();
  const auto past = readSpectrumText(emsa("", "1, 2, 1e28, 1\n"), "f");
  ASSERT_FALSE(past.has_value());
  EXPECT_EQ(past.error(),
            "f: channel 2 holds 1e+28 counts; " + std::string(kChannelCountsBound.message));
}

} // namespace

namespace {

// Lines at CR LF, CR or LF alike, walked one at a time.
TEST(HeldMemory, LinesSplitAtEveryLineEndWithoutAListOfThem) {
  const struct {
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {}},       {"a", {"a"}},
      {"a\n", {"a"}}, {"a\n\n", {"a", ""}},
      {"\n", {""}},   {"a\r\nb\rc\nd", {"a", "b", "c", "d"}},
      {"a\r", {"a"}}, {"\r\n\r\n", {"", ""}},
  };
  for (const auto &c : cases) {
    std::vector<std::string> got;
    for (const std::string_view line : splitLines(c.text))
      got.emplace_back(line);
    EXPECT_EQ(got, c.lines) << testing::PrintToString(c.text);
  }
}

// Twenty thousand keys: the first kMaxSpectrumKeys are kept and the rest
// counted, and a key that matters after them is still read.
TEST(HeldMemory, HeaderKeysAreKeptUpToTheirBound) {
  std::string keys;
  for (int k = 0; k < 20000; ++k)
    keys += "#A" + std::to_string(k) + " : x\n";
  const auto emsaFile = readSpectrumText(emsa(keys + "#BEAMKV : 15\n"), "f");
  ASSERT_TRUE(emsaFile.has_value()) << emsaFile.error();
  EXPECT_EQ(emsaFile->keys.size(), kMaxSpectrumKeys);
  EXPECT_EQ(emsaFile->beamKv, 15.0);
  ASSERT_FALSE(emsaFile->warnings.empty());
  EXPECT_NE(emsaFile->warnings.back().find("more header keys are not kept"), std::string::npos);

  std::string mcaKeys;
  for (int k = 0; k < 20000; ++k)
    mcaKeys += "K" + std::to_string(k) + " - v\n";
  const auto mcaFile = readSpectrumText(mca(mcaKeys + "LIVE_TIME - 12\n"), "f");
  ASSERT_TRUE(mcaFile.has_value()) << mcaFile.error();
  EXPECT_EQ(mcaFile->keys.size(), kMaxSpectrumKeys);
  EXPECT_EQ(mcaFile->liveTimeS, 12.0);

  // Long values: the byte bound holds before the count does.
  const std::string value(1000, 'v');
  std::string wide;
  for (int k = 0; k < 3000; ++k)
    wide += "#B" + std::to_string(k) + " : " + value + "\n";
  const auto wideFile = readSpectrumText(emsa(wide), "f");
  ASSERT_TRUE(wideFile.has_value()) << wideFile.error();
  std::size_t bytes = 0;
  for (const SpectrumKey &k : wideFile->keys)
    bytes += k.name.size() + k.value.size();
  EXPECT_LE(bytes, kMaxSpectrumKeyBytes);
  EXPECT_LT(wideFile->keys.size(), 3000u);
}

// Twelve million attributes on one element took 1.1 GB.
TEST(HeldMemory, XmlAttributesAreBounded) {
  std::string attributes;
  for (std::size_t k = 0; k <= kMaxXmlAttributes; ++k)
    attributes += " a=\"\"";
  const auto s = readSpectrumText(spx("<X" + attributes + "/>"), "f");
  ASSERT_FALSE(s.has_value());
  EXPECT_NE(s.error().find("more than 200000 attributes"), std::string::npos) << s.error();
}

} // namespace
