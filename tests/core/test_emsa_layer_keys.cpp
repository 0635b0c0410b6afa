// The one reading of EMSA/MAS detector-layer keys that the file panel and the
// detector model share: a table of key texts as writers put them.
#include "core/spectrum/emsa_layer_keys.h"
#include "core/spectrum/emsa_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

using namespace brindavel;

namespace {

constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

struct KeyCase {
  const char *name; // test label
  const char *key, *unitTag, *value;
  bool taken;
  double um; // NaN: no thickness read
  const char *reasonStarts;
};

const KeyCase kKeyCases[] = {
    // The format's unit, cm, when the keyword names none.
    {"BeInCm", "TBEWIND", "", "0.0008", true, 8.0, "8 µm of Be read in cm (the format's unit)"},
    {"SpacedExponent", "TAUWIND", "cm", "2.0 E-06", true, 0.02, "20 nm of Au read in cm"},
    // A unit of length after the keyword is the writer's own.
    {"Microns", "TBEWIND", "microns", "8", true, 8.0, "8 µm of Be read in µm (the keyword's"},
    {"MicroSign", "TBEWIND", "µm", "12", true, 12.0, "12 µm of Be read in µm"},
    {"Nanometres", "TALWIND", "nm", "40", true, 0.04, "40 nm of Al read in nm"},
    {"Millimetres", "TACTLYR", "mm", "0.45", true, 450.0, "450 µm of Si active layer"},
    {"UnusualButPossible", "TBEWIND", "cm", "0.0125", true, 125.0, "125 µm of Be read in cm"},
    // 0 is no film, but no crystal and no dead layer are never stated so.
    {"ZeroWindowIsNone", "TBEWIND", "", "0.00", true, 0.0, "0: no Be layer; taken"},
    {"ZeroDeadLayerIsNoValue", "TDEADLYR", "", "0", false, 0.0,
     "0: a detector is never without its Si dead layer"},
    {"ZeroCrystalIsNoValue", "TACTLYR", "", "0", false, 0.0, "0: a detector is never without"},
    // Refused, each for its reason.
    {"DtsaAluminium", "TALWIND", "", "0.003", false, 30.0,
     "30 µm of Al read in cm (the format's unit), outside the 0 µm–200 nm any detector has (in "
     "no unit is it a usual one); refused"},
    {"CrystalInWrongUnit", "TACTLYR", "", "4.5", false, 45000.0,
     "45 mm of Si active layer read in cm (the format's unit), outside the 10 µm–20 mm any "
     "detector has (it would be usual in mm); refused"},
    {"Negative", "TBEWIND", "", "-0.0008", false, -8.0, "-0.0008 cm is below 0: refused"},
    {"NoLength", "TDEADLYR", "s", "0.1", false, kNone,
     "\"-s\" after the keyword is no unit of length: refused"},
    {"NoNumber", "TBEWIND", "", "8 um", false, kNone, "\"8 um\" is no number: refused"},
    {"PolymerTooThick", "TPYWIND", "um", "30", false, 30.0, "30 µm of polymer read in µm"},
};

void PrintTo(const KeyCase &c, std::ostream *out) {
  *out << "#" << c.key << (*c.unitTag ? " -" : "") << c.unitTag << ": " << c.value;
}

class EmsaLayerKeyText : public testing::TestWithParam<KeyCase> {};

TEST_P(EmsaLayerKeyText, ReadsOnItsOwn) {
  const KeyCase &c = GetParam();
  const EmsaLayerKey *key = findEmsaLayerKey(c.key);
  ASSERT_NE(key, nullptr) << c.key;
  const EmsaLayerReading r = readEmsaLayerKey(*key, c.unitTag, c.value);
  EXPECT_EQ(r.taken, c.taken) << r.reason;
  if (std::isnan(c.um)) {
    EXPECT_FALSE(r.um) << r.reason;
  } else {
    ASSERT_TRUE(r.um) << r.reason;
    EXPECT_NEAR(*r.um, c.um, 1e-9 * std::max(1.0, std::abs(c.um)));
  }
  EXPECT_TRUE(r.reason.starts_with(c.reasonStarts)) << r.reason;
  EXPECT_TRUE(r.reason.ends_with(c.taken ? "taken" : "refused") || r.reason.ends_with("holds"))
      << r.reason;
}

INSTANTIATE_TEST_SUITE_P(Keys, EmsaLayerKeyText, testing::ValuesIn(kKeyCases),
                         [](const auto &test) { return std::string(test.param.name); });

TEST(EmsaLayerKeys, FoundByNameAnyCaseWithOrWithoutHash) {
  for (const char *name : {"TBEWIND", "#tbewind", "##TBEWIND", " TBeWind "})
    EXPECT_NE(findEmsaLayerKey(name), nullptr) << name;
  for (const char *name : {"BEAMKV", "TBEWINDOW", ""})
    EXPECT_EQ(findEmsaLayerKey(name), nullptr) << name;
  // Every key the format defines, each once.
  EXPECT_EQ(emsaLayerKeys().size(), 9u);
}

// The reader's file panel says what the model takes: `-microns` is µm to both.
TEST(EmsaLayerKeys, TheReaderShowsTheSameReading) {
  const std::string file = "#FORMAT      : EMSA/MAS Spectral Data File\n"
                           "#VERSION     : 1.0\n#NPOINTS     : 2\n#NCOLUMNS    : 1\n"
                           "#XPERCHAN    : 10\n#OFFSET      : 0\n#XUNITS      : eV\n"
                           "#TBEWIND -microns: 8\n#TALWIND     : 0.003\n"
                           "##TDEADLYR   : 5\n#SPECTRUM    :\n1, 2\n#ENDOFDATA   :\n";
  const auto s = readEmsaText(file, "layers.msa");
  ASSERT_TRUE(s) << s.error();
  ASSERT_EQ(s->layers.size(), 2u); // the '##' key is a vendor's, not the format's
  EXPECT_EQ(s->layers[0].key, "TBEWIND");
  EXPECT_TRUE(s->layers[0].taken);
  EXPECT_NEAR(s->layers[0].statedUm.value_or(-1), 8.0, 1e-12);
  EXPECT_FALSE(s->layers[1].taken);
  const auto readings = emsaLayerReadings(s->keys);
  ASSERT_EQ(readings.size(), 2u);
  for (std::size_t i = 0; i < readings.size(); ++i) {
    EXPECT_EQ(readings[i].reason, s->layers[i].implication);
    EXPECT_EQ(readings[i].taken, s->layers[i].taken);
  }
}

} // namespace
