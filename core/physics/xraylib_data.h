// The field's data library, xraylib (libxrl.so.11), behind one narrow unit.
// The library is loaded on the first call, not at program start: it carries
// 17 MB of tables and some 20,000 relocations that the windows do not need
// until a line window opens.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace brindavel::xraylib {

// Shells numbered as the library numbers them: K = 0, L1..L3 = 1..3,
// M1..M5 = 4..8, N1..N7 = 9..15.
inline constexpr int kShellK = 0;
inline constexpr int kShellL1 = 1;
inline constexpr int kShellL3 = 3;
inline constexpr int kShellM1 = 4;
inline constexpr int kShellM4 = 7;
inline constexpr int kShellM5 = 8;
inline constexpr int kShellN1 = 9;
inline constexpr int kShellN7 = 15;
// Final levels of the radiative lines reach the P shells (index 27).
inline constexpr int kLastShell = 30;

// "K", "L1", ..., "N7", ..., "Q3"; empty outside 0..kLastShell.
std::string_view shellName(int shell);

// True once the library is loaded; the first call loads it. When it cannot
// be loaded every query below gives nullopt and loadError() says why.
bool available();
std::string_view loadError();
// The file the library was loaded from ("/usr/lib/…/libxrl.so.11.1.0"),
// loading it; empty when it could not be loaded.
std::string loadedFrom();

// Each query gives nullopt where the library has no value (it reports an
// error, for this Z or shell) or gives a value that is not positive, the
// same rule tools/make_element_data.py applies. Z outside 1..92 gives nullopt.
std::optional<double> edgeEnergyKeV(int z, int shell);
std::optional<double> fluorescenceYield(int z, int shell);
std::optional<double> jumpRatio(int z, int shell);
// The line from a vacancy in initialShell filled from finalShell.
std::optional<double> lineEnergyKeV(int z, int initialShell, int finalShell);
std::optional<double> radiativeRate(int z, int initialShell, int finalShell);
// CS_FluorLine_Kissel_Cascade, cm²/g, at the excitation energy.
std::optional<double> fluorescenceCascadeCm2PerG(int z, int initialShell, int finalShell,
                                                 double excitationKeV);
// Lines the library gives only for a group of final levels (K-O, K-P,
// L1-N6,7, L1-O4,5, L1-P2,3, L2-P2,3, L3-O4,5, L3-P2,3, L3-P4,5), with the
// same three queries as a single line.
struct LineGroup {
  int initialShell;
  int firstFinalShell;
  int lastFinalShell;
};
std::span<const LineGroup> lineGroups();
std::optional<double> groupLineEnergyKeV(int z, std::size_t group);
std::optional<double> groupRadiativeRate(int z, std::size_t group);
std::optional<double> groupFluorescenceCascadeCm2PerG(int z, std::size_t group,
                                                      double excitationKeV);
// CS_Total (mass attenuation coefficient), cm²/g.
std::optional<double> massAttenuationCm2PerG(int z, double energyKeV);
std::optional<double> atomicWeight(int z);
// Coster–Kronig probability that a vacancy in fromShell moves to toShell
// (L1..L3, M1..M5 with fromShell < toShell in the same shell), nullopt
// elsewhere or where the library has none.
std::optional<double> costerKronig(int z, int fromShell, int toShell);
// Differential cross sections for scattering through thetaRad, cm²/g/sr.
std::optional<double> rayleighCm2PerGPerSr(int z, double energyKeV, double thetaRad);
std::optional<double> comptonCm2PerGPerSr(int z, double energyKeV, double thetaRad);
// CS_Photo (photoelectric absorption), cm²/g.
std::optional<double> photoelectricCm2PerG(int z, double energyKeV);
// The same two from L. Kissel's partial photoelectric cross sections, as the
// library ships them: CS_Total_Kissel (with its Rayleigh and Compton) and
// CS_Photo_Total, cm²/g.
std::optional<double> kisselMassAttenuationCm2PerG(int z, double energyKeV);
std::optional<double> kisselPhotoelectricCm2PerG(int z, double energyKeV);
// CS_Total_CP: the library's own parse of a formula or NIST compound name.
std::optional<double> compoundMassAttenuationCm2PerG(const std::string &compound, double energyKeV);
// ElementDensity, g/cm³, of the element at room temperature.
std::optional<double> elementDensityGPerCm3(int z);

// One of the library's NIST compounds ("Water, Liquid", "Kapton Polyimide
// Film"): its mass fractions and density.
struct NistCompound {
  std::string name;
  double densityGPerCm3 = 0.0;
  std::vector<std::pair<int, double>> massFractions; // (Z, fraction)
};
// Every compound, read once; empty when the library cannot be loaded.
const std::vector<NistCompound> &nistCompounds();

} // namespace brindavel::xraylib
