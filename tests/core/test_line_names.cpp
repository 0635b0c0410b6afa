// Line names three ways: Siegbahn, ASCII as typed, IUPAC; and what a typed
// name picks.
#include "core/physics/line_names.h"

#include <gtest/gtest.h>

#include <string>

using namespace brindavel;

TEST(LineNames, IupacOfSiegbahnNamesAndBlends) {
  const std::pair<const char *, const char *> cases[] = {
      {"Kα1", "K-L3"},
      {"Kα2", "K-L2"},
      {"Kα1,2", "K-L2,3"},
      {"Kα", "K-L2,3"},
      {"Kβ1,3", "K-M2,3"},
      {"Kβ2", "K-N2,3"},
      {"Lα1", "L3-M5"},
      {"Lβ2,15", "L3-N4,5"},
      {"Lβ2,15/Lβ5", "L3-N4,5,O4,5"},
      {"Lβ1/Lβ3", "L1-M3/L2-M4"},
      {"Lη", "L2-M1"},
      {"Ll", "L3-M1"},
      {"Mα1,2", "M5-N6,7"},
      {"Mζ1", "M5-N3"},
      {"Lγ4′", "L1-O2"},
      {"M2-N4", "M2-N4"},
      {"Qx", ""},
      {"Kα9", ""},
  };
  for (const auto &[name, iupac] : cases)
    EXPECT_EQ(iupacLineName(name), iupac) << name;
}

TEST(LineNames, AsciiSpellings) {
  const std::pair<const char *, const char *> cases[] = {
      {"Kα1", "Ka1"}, {"Lβ2,15", "Lb2,15"}, {"Lγ4′", "Lg4'"}, {"Lη", "Ln"},
      {"Lν", "Lv"},   {"Mζ1", "Mz1"},       {"Ll", "Ll"},     {"K-L3", "K-L3"}};
  for (const auto &[name, ascii] : cases)
    EXPECT_EQ(asciiLineName(name), ascii) << name;
}

TEST(LineNames, WhatATypedNamePicks) {
  struct Case {
    const char *typed;
    const char *name;
    const char *iupac;
    bool picks;
  };
  const Case cases[] = {
      {"Ka1", "Kα1", "K-L3", true},    {"ka1", "Kα1", "K-L3", true},
      {"Kα1", "Kα1", "K-L3", true},    {"K-L3", "Kα1", "K-L3", true},
      {"k-l3", "Kα1", "K-L3", true},   {"Ka", "Kα2", "K-L2", true},
      {"Ka", "Kα1,2", "K-L2,3", true}, {"Ma", "Mα1", "M5-N7", true},
      {"Lb1", "Lβ1", "L2-M4", true},   {"Lb1", "Lβ15", "L3-N4", false},
      {"Ka2", "Kα1", "K-L3", false},   {"Kb", "Kα1", "K-L3", false},
      {"Ln", "Lη", "L2-M1", true},     {"Ll", "Ll", "L3-M1", true},
      {"Ll", "Lη", "L2-M1", false},    {"Lg4'", "Lγ4′", "L1-O2", true},
      {"Lg4", "Lγ4′", "L1-O2", false}, {"", "Kα1", "K-L3", false},
      {"K-L2", "Kα1", "K-L3", false},
  };
  for (const Case &c : cases)
    EXPECT_EQ(lineNameMatches(c.typed, c.name, c.iupac), c.picks) << c.typed << " " << c.name;
}

TEST(LineNames, LabelsOfEscapesAndSums) {
  const std::pair<const char *, const char *> cases[] = {
      {"Kα1", "K-L3"},
      {"Kα1 − Si Kα", "K-L3 − Si K-L2,3"},
      {"Ca Kα1 + Si Kα1", "Ca K-L3 + Si K-L3"},
      {"Kα1 + Kα", "K-L3 + K-L2,3"},
      {"strobe", ""},
      {"Rayleigh", ""},
  };
  for (const auto &[label, iupac] : cases)
    EXPECT_EQ(iupacLabel(label), iupac) << label;
}
