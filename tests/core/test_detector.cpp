// The detector model: resolution against energy and escape fractions, the
// numbers worked out by hand (python3-xraylib for the library's values).
#include "core/physics/detector.h"
#include "core/physics/line_shape.h"

#include <gtest/gtest.h>

using namespace brindavel;

struct FwhmCase {
  DetectorMaterial material;
  double fwhmMnEv;
  double energyKeV;
  double fwhmEv;
};

class Fwhm : public testing::TestWithParam<FwhmCase> {};

// √(FWHM_Mn² + (2√(2 ln 2))² · ε · F · (E − 5898.7 eV)), never below the
// Fano limit 2√(2 ln 2) · √(ε · F · E).
TEST_P(Fwhm, FollowsTheFanoModel) {
  const FwhmCase &c = GetParam();
  EXPECT_NEAR(fwhmEv({c.material, c.fwhmMnEv}, c.energyKeV), c.fwhmEv, 0.001);
}

// The peak search's estimate inverts the law: a width measured at E gives
// back the FWHM at Mn Kα, wherever that lies above the Fano limit.
TEST_P(Fwhm, ItsInverseGivesBackTheFwhmAtMnKAlpha) {
  const FwhmCase &c = GetParam();
  if (c.fwhmMnEv < fanoLimitMnEv(c.material))
    GTEST_SKIP() << "the Fano limit, not the law, gives this width";
  const auto mn = fwhmMnFromWidth(c.material, c.fwhmEv, c.energyKeV);
  ASSERT_TRUE(mn.has_value());
  EXPECT_NEAR(*mn, c.fwhmMnEv, 0.01);
}

INSTANTIATE_TEST_SUITE_P(HandWorked, Fwhm,
                         testing::Values(FwhmCase{DetectorMaterial::Si, 130, 5.8987, 130.0},
                                         FwhmCase{DetectorMaterial::Si, 130, 1.0, 70.552},
                                         FwhmCase{DetectorMaterial::Si, 130, 2.3078, 90.336},
                                         FwhmCase{DetectorMaterial::Si, 130, 10.0, 163.956},
                                         FwhmCase{DetectorMaterial::Ge, 130, 10.0, 155.900},
                                         FwhmCase{DetectorMaterial::CdTe, 150, 60.0, 471.010},
                                         // 130 eV is below CdTe's Fano limit at Mn Kα, 147.4 eV
                                         FwhmCase{DetectorMaterial::CdTe, 130, 60.0, 470.198},
                                         FwhmCase{DetectorMaterial::CdTe, 130, 0.5249, 43.979},
                                         FwhmCase{DetectorMaterial::Si, 150, 5.8987, 150.0},
                                         // the formula's radicand below zero: the Fano limit
                                         FwhmCase{DetectorMaterial::Si, 40, 0.1, 15.601}));

TEST(Detector, MaterialsAndTheirConstants) {
  EXPECT_EQ(materialConstants(DetectorMaterial::Si).pairEnergyEv, 3.85);
  EXPECT_EQ(materialConstants(DetectorMaterial::Si).fano, 0.114);
  EXPECT_EQ(materialConstants(DetectorMaterial::Ge).pairEnergyEv, 2.96);
  EXPECT_EQ(materialConstants(DetectorMaterial::Ge).fano, 0.11);
  EXPECT_EQ(materialConstants(DetectorMaterial::CdTe).pairEnergyEv, 4.43);
  EXPECT_EQ(materialConstants(DetectorMaterial::CdTe).fano, 0.15);
  EXPECT_EQ(parseDetectorMaterial("si"), DetectorMaterial::Si);
  EXPECT_EQ(parseDetectorMaterial("GE"), DetectorMaterial::Ge);
  EXPECT_EQ(parseDetectorMaterial("CdTe"), DetectorMaterial::CdTe);
  EXPECT_EQ(parseDetectorMaterial("Si(Li)"), std::nullopt);
}

TEST(Detector, EscapeLinesOfEachMaterial) {
  const auto si = escapeLines(DetectorMaterial::Si);
  ASSERT_TRUE(si.has_value());
  ASSERT_EQ((*si)->size(), 2u);
  EXPECT_EQ((**si)[0].label, "Si Kα");
  EXPECT_NEAR((**si)[0].energyKeV, 1.7398, 1e-4);
  EXPECT_DOUBLE_EQ((**si)[0].kEdgeKeV, 1.8389);
  EXPECT_EQ((**si)[1].label, "Si Kβ");
  EXPECT_NEAR((**si)[1].energyKeV, 1.8359, 1e-4);
  EXPECT_NEAR((**si)[0].lineShare + (**si)[1].lineShare, 1.0, 1e-12);

  const auto ge = escapeLines(DetectorMaterial::Ge);
  ASSERT_TRUE(ge.has_value());
  EXPECT_NEAR((**ge)[0].energyKeV, 9.8758, 1e-4);
  EXPECT_NEAR((**ge)[0].kEdgeKeV, 11.1031, 1e-4);

  const auto cdte = escapeLines(DetectorMaterial::CdTe);
  ASSERT_TRUE(cdte.has_value());
  ASSERT_EQ((*cdte)->size(), 4u);
  EXPECT_EQ((**cdte)[0].label, "Cd Kα");
  EXPECT_EQ((**cdte)[1].label, "Cd Kβ");
  EXPECT_EQ((**cdte)[2].label, "Te Kα");
  EXPECT_EQ((**cdte)[3].label, "Te Kβ");
}

// Reed–Ware at normal incidence, by hand from ω_K, J_K and CS_Total:
// Si Kα for P Kα (2.0137 keV) 1.589 %, for Fe Kα (6.4039 keV) 0.3086 %;
// Ge Kα for Pb Lβ1 (12.6144 keV) 11.99 %, for Mo Kα1 (17.4793 keV) 8.223 %.
TEST(Detector, EscapeFractions) {
  const auto &si = **escapeLines(DetectorMaterial::Si);
  const auto &ge = **escapeLines(DetectorMaterial::Ge);
  EXPECT_NEAR(escapeFractionPercent(DetectorMaterial::Si, si[0], 2.0137).value(), 1.589, 0.002);
  EXPECT_NEAR(escapeFractionPercent(DetectorMaterial::Si, si[0], 6.4039).value(), 0.3086, 0.0005);
  EXPECT_NEAR(escapeFractionPercent(DetectorMaterial::Ge, ge[0], 12.6144).value(), 11.99, 0.01);
  EXPECT_NEAR(escapeFractionPercent(DetectorMaterial::Ge, ge[0], 17.4793).value(), 8.223, 0.01);
  // No escape from a parent below the detector's K edge.
  EXPECT_EQ(escapeFractionPercent(DetectorMaterial::Si, si[0], 1.80), std::nullopt);
  EXPECT_EQ(escapeFractionPercent(DetectorMaterial::Ge, ge[0], 10.5512), std::nullopt);
  // In CdTe each element escapes for its share of the absorption: Cd alone
  // between the two K edges, then both, each less than a pure element would.
  const auto &cdte = **escapeLines(DetectorMaterial::CdTe);
  const auto cd = escapeFractionPercent(DetectorMaterial::CdTe, cdte[0], 30.0);
  ASSERT_TRUE(cd.has_value());
  EXPECT_GT(*cd, 1.0);
  EXPECT_LT(*cd, 30.0);
  EXPECT_EQ(escapeFractionPercent(DetectorMaterial::CdTe, cdte[2], 30.0), std::nullopt);
  EXPECT_TRUE(escapeFractionPercent(DetectorMaterial::CdTe, cdte[2], 40.0).has_value());
}
