#include "core/spectrum/small_xml.h"
#include "core/spectrum/spectrum_file.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>

using namespace brindavel;

namespace {

std::string fixture(const std::string &name) { return std::string(BRINDAVEL_SPECTRA) + "/" + name; }

TEST(SpxReader, AlbiteReadsWithCalibrationTimesAndDetector) {
  const auto s = readSpectrumFile(fixture("sem-albite-20kV.spx"));
  ASSERT_TRUE(s.has_value()) << s.error();
  EXPECT_EQ(s->format, SpectrumFormat::BrukerSpx);
  EXPECT_EQ(s->channelCount(), 4096u);
  EXPECT_DOUBLE_EQ(s->offsetKeV, -0.47730452);
  EXPECT_DOUBLE_EQ(s->gainKeV, 0.004999);
  // Sum and channel 100 from the file's text by a separate script.
  EXPECT_DOUBLE_EQ(std::accumulate(s->counts.begin(), s->counts.end(), 0.0), 28085185.0);
  EXPECT_DOUBLE_EQ(s->counts[100], 246081.0);
  // Esprit's milliseconds: 4000005 ms live at ~7000 counts/s matches the
  // file's PulseDensity of 5835.
  EXPECT_DOUBLE_EQ(s->liveTimeS.value_or(-1), 4000.005);
  EXPECT_DOUBLE_EQ(s->realTimeS.value_or(-1), 4028.702);
  EXPECT_DOUBLE_EQ(s->beamKv.value_or(-1), 20.0);
  EXPECT_DOUBLE_EQ(s->takeOffAngleDeg.value_or(-1), 35.0);
  EXPECT_EQ(s->detectorType, "XFlash 6|30 (SDDpr)");
  // sqrt(SigmaAbs + SigmaLin * 5.8987 keV) * 2.3548, by hand: 125.18 eV.
  EXPECT_NEAR(s->fwhmMnKaEv.value_or(-1), 125.183, 0.001);
  ASSERT_EQ(s->layers.size(), 8u); // detector, dead layer, six window layers
  EXPECT_NEAR(s->layers[0].statedUm.value_or(-1), 450.0, 1e-9);
  EXPECT_EQ(s->layers[2].material, "B");
  EXPECT_NE(s->layers[7].implication.find("support grid"), std::string::npos);
}

std::string spx(const std::string &header, const std::string &channels = "1,2,3,4") {
  return "<?xml version=\"1.0\" encoding=\"WINDOWS-1252\"?>\n" + header +
         "<TRTSpectrum><ClassInstance Type=\"TRTSpectrum\" Name=\"t\">"
         "<ClassInstance Type=\"TRTSpectrumHeader\"><CalibAbs>-0.5</CalibAbs>"
         "<CalibLin>0.01</CalibLin></ClassInstance><Channels>" +
         channels + "</Channels></ClassInstance></TRTSpectrum>";
}

struct BadText {
  const char *name;
  std::string text;
  std::string message;
};

class BadSpectrumText : public testing::TestWithParam<BadText> {};

TEST_P(BadSpectrumText, IsRefusedWithItsReason) {
  const auto s = readSpectrumText(GetParam().text, "f");
  ASSERT_FALSE(s.has_value());
  EXPECT_EQ(s.error(), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Refused, BadSpectrumText,
    testing::Values(
        BadText{"SpxDoctypeWithEntities",
                spx("<!DOCTYPE lolz [<!ENTITY lol \"lol\"><!ENTITY lol2 \"&lol;&lol;\">]>\n"),
                "f: it is not XML this reader accepts: a DOCTYPE or entity declaration, which is "
                "not read (byte 46)"},
        BadText{"SpxExternalEntityReference",
                "<TRTSpectrum><ClassInstance Type=\"TRTSpectrum\"><Channels>&xxe;</Channels>"
                "</ClassInstance></TRTSpectrum>",
                "f: it is not XML this reader accepts: the entity '&xxe;', which is not read "
                "(byte 57)"},
        BadText{"SpxWithoutCalibLin",
                "<TRTSpectrum><ClassInstance Type=\"TRTSpectrum\"><CalibAbs>0</CalibAbs>"
                "<Channels>1,2</Channels></ClassInstance></TRTSpectrum>",
                "f: it has no <CalibLin> (the energy per channel), so the channels have no "
                "energies"},
        BadText{"SpxNonNumericChannel", spx("", "1,2,x,4"), "f: channel 2: 'x' is not a number"},
        BadText{"SpxTruncated", spx("").substr(0, spx("").find("-0.5") + 2),
                "f: it is not XML this reader accepts: the file ends inside <CalibAbs> (byte 152)"},
        BadText{"SpxTooDeep",
                [] {
                  std::string s = "<TRTSpectrum>";
                  for (int i = 0; i < 100; ++i)
                    s += "<a>";
                  return s;
                }(),
                "f: it is not XML this reader accepts: elements nested deeper than 64 (byte 202)"},
        BadText{"SpxEndTagOfBytesNotUtf8", "<TRTSpectrum><a></a\xDC\xDC></TRTSpectrum>",
                "f: it is not XML this reader accepts: </a\xC3\x9C\xC3\x9C> closes <a> (byte 21)"},
        BadText{"McaWithoutCalibration",
                "<<PMCA SPECTRUM>>\nLIVE_TIME - 10\n<<DATA>>\n1\n2\n<<END>>\n",
                "f: it has no <<CALIBRATION>> of two or more points, so the channels have no "
                "energies"},
        BadText{"McaTruncated",
                "<<PMCA SPECTRUM>>\n<<CALIBRATION>>\nLABEL - keV\n0 0\n100 1\n<<DATA>>\n1\n2\n",
                "f: it is truncated: <<DATA>> has no <<END>> (2 channels read)"},
        BadText{"ColumnsUnevenlySpaced", "1.0,5\n1.1,6\n1.5,7\n",
                "f: its energies are not evenly spaced (line of energy 1.1)"},
        BadText{"ColumnsDecreasing", "2.0,5\n1.0,6\n", "f: its energies do not increase (2 to 1)"},
        BadText{"ColumnsWordAmongNumbers", "1,5\n2,6\nthree,7\n",
                "f: line 3: 'three,7' is not an energy and a count"},
        BadText{"HtmlIsNoSpectrum", "<html><body>404</body></html>",
                "f: it is markup but not a spectrum this program reads (Bruker spx, Amptek mca)"},
        BadText{"PngIsBinary", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16),
                "f: it is a binary file, not text (a NUL byte at offset 8)"},
        BadText{"ProseIsNoSpectrum", "just some words\n",
                "f: it holds fewer than two lines of energy and counts"}),
    [](const testing::TestParamInfo<BadText> &test) { return std::string(test.param.name); });

TEST(McaReader, ReadsCountsTimesAndAFittedCalibration) {
  const std::string text = "<<PMCA SPECTRUM>>\r\nTAG - live_data_rev0\r\nDESCRIPTION - brass\r\n"
                           "GAIN - 2\r\nLIVE_TIME - 29.5\r\nREAL_TIME - 30.0\r\n"
                           "<<CALIBRATION>>\r\nLABEL - keV\r\n100 1.0\r\n300 3.0\r\n500 5.0\r\n"
                           "<<DATA>>\r\n0\r\n7\r\n9\r\n<<END>>\r\n<<DP5 CONFIGURATION>>\r\n"
                           "HVSE=-500;\r\n<<DP5 CONFIGURATION END>>\r\n";
  const auto s = readSpectrumText(text, "brass.mca");
  ASSERT_TRUE(s.has_value()) << s.error();
  EXPECT_EQ(s->format, SpectrumFormat::AmptekMca);
  EXPECT_EQ(s->counts, (std::vector<double>{0, 7, 9}));
  EXPECT_NEAR(s->gainKeV, 0.01, 1e-12); // the amplifier GAIN - 2 is not an energy
  EXPECT_NEAR(s->offsetKeV, 0.0, 1e-12);
  EXPECT_DOUBLE_EQ(s->liveTimeS.value_or(-1), 29.5);
  EXPECT_DOUBLE_EQ(s->realTimeS.value_or(-1), 30.0);
  EXPECT_EQ(s->title, "brass");
}

struct ColumnCase {
  const char *name;
  std::string text;
  double offsetKeV;
  double gainKeV;
  std::string unit;
  std::string sourceContains;
};

class ColumnText : public testing::TestWithParam<ColumnCase> {};

TEST_P(ColumnText, GuessesOrReadsTheEnergyUnitAndSaysWhich) {
  const ColumnCase &c = GetParam();
  const auto s = readSpectrumText(c.text, "columns.csv");
  ASSERT_TRUE(s.has_value()) << s.error();
  EXPECT_EQ(s->format, SpectrumFormat::ColumnText);
  EXPECT_EQ(s->counts, (std::vector<double>{5, 6, 7}));
  EXPECT_NEAR(s->offsetKeV, c.offsetKeV, 1e-12);
  EXPECT_NEAR(s->gainKeV, c.gainKeV, 1e-12);
  EXPECT_EQ(s->energyUnit, c.unit);
  EXPECT_NE(s->energyUnitSource.find(c.sourceContains), std::string::npos) << s->energyUnitSource;
}

INSTANTIATE_TEST_SUITE_P(
    Units, ColumnText,
    testing::Values(
        ColumnCase{"KeVGuessedFromRange", "0.10,5\n0.11,6\n0.12,7\n", 0.10, 0.01, "keV", "guessed"},
        ColumnCase{"EvGuessedFromRange", "1000 5\n1010 6\n1020 7\n", 1.0, 0.01, "eV", "guessed"},
        ColumnCase{"KeVNamedInHeader", "Energy (keV),Counts\n100,5\n110,6\n120,7\n", 100.0, 10.0,
                   "keV", "header"},
        ColumnCase{"EvNamedInHeaderTabs", "Energy (eV)\tCounts\n0.5\t5\n1.0\t6\n1.5\t7\n", 0.0005,
                   0.0005, "eV", "header"},
        ColumnCase{"DecimalCommaWithSemicolons", "0,10;5\n0,11;6\n0,12;7\n", 0.10, 0.01, "keV",
                   "guessed"},
        ColumnCase{"CrOnlyAndTrailingSeparators", "0.10,5,\r0.11,6,\r0.12,7,\r", 0.10, 0.01, "keV",
                   "guessed"}),
    [](const testing::TestParamInfo<ColumnCase> &test) { return std::string(test.param.name); });

TEST(SpectrumFile, TheReaderIsPickedByContentNotByName) {
  const std::string emsa = "#FORMAT : EMSA/MAS Spectral Data File\n#XPERCHAN : 10\n#OFFSET : 0\n"
                           "#SPECTRUM :\n1,2,3,\n#ENDOFDATA :\n";
  const auto a = readSpectrumText(emsa, "spectrum.txt");
  ASSERT_TRUE(a.has_value()) << a.error();
  EXPECT_EQ(a->format, SpectrumFormat::Emsa);
  // Headers in another order: a comment line and the owner before #FORMAT.
  const auto reordered = readSpectrumText("#OWNER : lab\n#TITLE : x\n" + emsa, "reordered.txt");
  ASSERT_TRUE(reordered.has_value()) << reordered.error();
  EXPECT_EQ(reordered->format, SpectrumFormat::Emsa);
  EXPECT_EQ(reordered->counts, (std::vector<double>{1, 2, 3}));
  const auto b = readSpectrumText(spx(""), "spectrum.msa");
  ASSERT_TRUE(b.has_value()) << b.error();
  EXPECT_EQ(b->format, SpectrumFormat::BrukerSpx);
  EXPECT_EQ(b->counts, (std::vector<double>{1, 2, 3, 4}));
}

TEST(SmallXml, DecodesThePredefinedEntitiesAndCharacterReferencesOnly) {
  const auto root = parseSmallXml("<a t=\"&lt;&amp;&quot;\">x&#233;&#x3B1;<![CDATA[<b>]]><!-- c "
                                  "--><b/></a>");
  ASSERT_TRUE(root.has_value()) << root.error();
  EXPECT_EQ(*root->attribute("t"), "<&\"");
  EXPECT_EQ(root->text, "x\xC3\xA9\xCE\xB1<b>");
  ASSERT_EQ(root->children.size(), 1u);
  EXPECT_EQ(parseSmallXml("<a>&#0;</a>").error(),
            "a character reference that names no character (byte 3)");
  EXPECT_EQ(parseSmallXml("<a></b>").error(), "</b> closes <a> (byte 6)");
}

} // namespace
