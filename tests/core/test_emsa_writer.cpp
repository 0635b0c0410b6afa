// The EMSA/MAS writer: files that keep the format's rules (ISO 22029: 79
// printable ASCII characters a line, CR LF, the keyword in 13 columns, the
// required keywords in their order, each y value a real number and a comma),
// read back by the program's reader with the same calibration and keys; and
// counts that follow the dose, with Poisson noise of the right size.
#include "core/output/emsa_writer.h"
#include "core/spectrum/emsa_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

using namespace brindavel;

namespace {

EmsaDocument sample() {
  EmsaDocument d;
  d.title = "Model: Fe Ni, 20 kV";
  d.owner = "a test";
  d.date = emsaDate(1767225600); // 2026-01-01 00:00 UTC
  d.time = emsaTime(1767225600 + 13 * 3600 + 7 * 60);
  d.offsetEv = -12.5;
  d.evPerChannel = 9.98;
  d.counts = {0.0, 3.0, 1234567.0, 0.25, 1e-7};
  d.keywords = {{"BEAMKV", "kV", "20"},
                {"LIVETIME", "s", "60"},
                {"ELEVANGLE", "dg", "35"},
                {"MNFWHM", "eV", "130", true},
                {"NOTE", "", "Greek α and a tab\tare no ASCII", true}};
  return d;
}

std::vector<std::string> splitLines(const std::string &text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    EXPECT_NE(end, std::string::npos) << "a line without CR LF at " << start;
    if (end == std::string::npos)
      break;
    out.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return out;
}

} // namespace

TEST(EmsaWriter, KeepsTheFormatsRules) {
  const std::string text = emsaText(sample());
  const std::vector<std::string> lines = splitLines(text);
  const char *required[] = {"FORMAT",   "VERSION",  "TITLE",    "DATE",   "TIME",
                            "OWNER",    "NPOINTS",  "NCOLUMNS", "XUNITS", "YUNITS",
                            "DATATYPE", "XPERCHAN", "OFFSET"};
  ASSERT_GT(lines.size(), std::size(required));
  bool inData = false, ended = false, userSeen = false;
  std::size_t values = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string &line = lines[i];
    EXPECT_LE(line.size(), 79u) << line;
    for (const char c : line)
      EXPECT_TRUE(c >= 32 && c < 127) << "not printable ASCII: " << line;
    if (i < std::size(required)) {
      EXPECT_TRUE(line.starts_with(std::string("#") + required[i])) << line;
    }
    if (line.starts_with("#")) {
      ASSERT_GE(line.size(), 15u) << line;
      EXPECT_EQ(line.substr(13, 2), ": ") << line;
      EXPECT_FALSE(ended) << "after #ENDOFDATA: " << line;
      if (line.starts_with("##")) {
        userSeen = true;
      } else if (!line.starts_with("#SPECTRUM") && !line.starts_with("#ENDOFDATA")) {
        EXPECT_FALSE(userSeen) << "a format keyword after a ## one: " << line;
      }
      inData = line.starts_with("#SPECTRUM");
      ended = ended || line.starts_with("#ENDOFDATA");
      continue;
    }
    ASSERT_TRUE(inData) << line;
    EXPECT_TRUE(line.ends_with(",")) << line;
    EXPECT_NE(line.find_first_of(".eE"), std::string::npos) << "no real number: " << line;
    ++values;
  }
  EXPECT_TRUE(ended);
  EXPECT_EQ(values, sample().counts.size());
  EXPECT_NE(text.find("#DATE        : 01-JAN-2026\r\n"), std::string::npos);
  EXPECT_NE(text.find("#TIME        : 13:07\r\n"), std::string::npos);
  EXPECT_NE(text.find("#NPOINTS     : 5.\r\n"), std::string::npos);
}

TEST(EmsaWriter, TheReaderTakesItBackWithItsCalibrationAndKeys) {
  const EmsaDocument d = sample();
  const auto read = readEmsaText(emsaText(d), "model.msa");
  ASSERT_TRUE(read) << read.error();
  EXPECT_DOUBLE_EQ(read->offsetKeV, d.offsetEv / 1000.0);
  EXPECT_DOUBLE_EQ(read->gainKeV, d.evPerChannel / 1000.0);
  ASSERT_EQ(read->counts.size(), d.counts.size());
  for (std::size_t i = 0; i < d.counts.size(); ++i)
    EXPECT_NEAR(read->counts[i], d.counts[i], 1e-8 * std::fabs(d.counts[i])) << i;
  EXPECT_EQ(read->title, d.title);
  ASSERT_TRUE(read->beamKv && read->liveTimeS && read->takeOffAngleDeg && read->fwhmMnKaEv);
  EXPECT_EQ(*read->beamKv, 20.0);
  EXPECT_EQ(*read->liveTimeS, 60.0);
  EXPECT_EQ(*read->takeOffAngleDeg, 35.0);
  EXPECT_EQ(*read->fwhmMnKaEv, 130.0);
  std::vector<std::string> names;
  for (const SpectrumKey &k : read->keys)
    names.push_back(k.name + (k.unitTag.empty() ? "" : " -" + k.unitTag) + "=" + k.value);
  for (const char *key : {"BEAMKV -kV=20", "LIVETIME -s=60", "ELEVANGLE=35", "##MNFWHM -eV=130",
                          "##NOTE=Greek ?? and a tab?are no ASCII"})
    EXPECT_NE(std::ranges::find(names, std::string(key)), names.end()) << key;
}

TEST(EmsaWriter, CountsFollowTheDoseAndTheNoiseIsPoisson) {
  // 1e-6 photons per electron, sr and keV on 1000 channels of 10 eV.
  const std::vector<double> perKeV(1000, 1e-6);
  const ElectronDose dose{100.0, 2.0, 0.01};
  const std::vector<double> expected = countsForDose(perKeV, 0.01, dose, std::nullopt);
  // 2 nA for 100 s is 1.2483e12 electrons; x 0.01 sr x 0.01 keV x 1e-6.
  EXPECT_NEAR(expected[0], 2e-9 * 100.0 / 1.602176634e-19 * 1e-10, 1e-9);
  const ElectronDose twice{200.0, 2.0, 0.01};
  EXPECT_DOUBLE_EQ(countsForDose(perKeV, 0.01, twice, std::nullopt)[5], 2.0 * expected[5]);

  const std::vector<double> a = countsForDose(perKeV, 0.01, dose, 7);
  EXPECT_EQ(a, countsForDose(perKeV, 0.01, dose, 7));
  EXPECT_NE(a, countsForDose(perKeV, 0.01, dose, 8));
  // Counted a piece at a time, the same seed draws the same counts.
  DoseCounts pieces(0.01, dose, 7);
  std::vector<double> joined, piece;
  for (std::size_t at = 0; at < perKeV.size(); at += 300) {
    pieces.count(std::span(perKeV).subspan(at, std::min<std::size_t>(300, perKeV.size() - at)),
                 piece);
    joined.insert(joined.end(), piece.begin(), piece.end());
  }
  EXPECT_EQ(joined, a);
  const double mean = expected[0];
  double sum = 0.0, squares = 0.0;
  for (const double c : a) {
    EXPECT_EQ(c, std::round(c));
    sum += c;
    squares += (c - mean) * (c - mean);
  }
  // The sum of 1000 Poisson draws within 5 sigma of its mean; the variance
  // within 5 of its standard errors (for a Poisson mean m: sqrt(2 m^2 / n)).
  const double n = double(a.size());
  EXPECT_NEAR(sum, mean * n, 5.0 * std::sqrt(mean * n));
  EXPECT_NEAR(squares / n, mean, 5.0 * mean * std::sqrt(2.0 / n));
}
