#include "core/physics/xraylib_data.h"

#include <xraylib.h>

#include "core/platform/platform.h"
#include <array>
#include <bit>
#include <cstdint>
#include <string>
#include <unordered_map>

namespace brindavel::xraylib {

namespace {

constexpr std::array<std::string_view, kLastShell + 1> kShellNames = {
    "K",  "L1", "L2", "L3", "M1", "M2", "M3", "M4", "M5", "N1", "N2", "N3", "N4", "N5", "N6", "N7",
    "O1", "O2", "O3", "O4", "O5", "O6", "O7", "P1", "P2", "P3", "P4", "P5", "Q1", "Q2", "Q3"};

struct LineCode {
  int initialShell;
  int finalShell;
  int code;
};

// Every single-level line of the K, L and M1-M5 shells in the library's own
// numbering (composite codes such as L3O45 are left out).
constexpr LineCode kLineCodes[] = {
    {0, 1, KL1_LINE},   {0, 2, KL2_LINE},   {0, 3, KL3_LINE},   {0, 4, KM1_LINE},
    {0, 5, KM2_LINE},   {0, 6, KM3_LINE},   {0, 7, KM4_LINE},   {0, 8, KM5_LINE},
    {0, 9, KN1_LINE},   {0, 10, KN2_LINE},  {0, 11, KN3_LINE},  {0, 12, KN4_LINE},
    {0, 13, KN5_LINE},  {0, 14, KN6_LINE},  {0, 15, KN7_LINE},  {0, 16, KO1_LINE},
    {0, 17, KO2_LINE},  {0, 18, KO3_LINE},  {0, 19, KO4_LINE},  {0, 20, KO5_LINE},
    {0, 21, KO6_LINE},  {0, 22, KO7_LINE},  {0, 23, KP1_LINE},  {0, 24, KP2_LINE},
    {0, 25, KP3_LINE},  {0, 26, KP4_LINE},  {0, 27, KP5_LINE},  {1, 2, L1L2_LINE},
    {1, 3, L1L3_LINE},  {1, 4, L1M1_LINE},  {1, 5, L1M2_LINE},  {1, 6, L1M3_LINE},
    {1, 7, L1M4_LINE},  {1, 8, L1M5_LINE},  {1, 9, L1N1_LINE},  {1, 10, L1N2_LINE},
    {1, 11, L1N3_LINE}, {1, 12, L1N4_LINE}, {1, 13, L1N5_LINE}, {1, 14, L1N6_LINE},
    {1, 15, L1N7_LINE}, {1, 16, L1O1_LINE}, {1, 17, L1O2_LINE}, {1, 18, L1O3_LINE},
    {1, 19, L1O4_LINE}, {1, 20, L1O5_LINE}, {1, 21, L1O6_LINE}, {1, 22, L1O7_LINE},
    {1, 23, L1P1_LINE}, {1, 24, L1P2_LINE}, {1, 25, L1P3_LINE}, {1, 26, L1P4_LINE},
    {1, 27, L1P5_LINE}, {2, 3, L2L3_LINE},  {2, 4, L2M1_LINE},  {2, 5, L2M2_LINE},
    {2, 6, L2M3_LINE},  {2, 7, L2M4_LINE},  {2, 8, L2M5_LINE},  {2, 9, L2N1_LINE},
    {2, 10, L2N2_LINE}, {2, 11, L2N3_LINE}, {2, 12, L2N4_LINE}, {2, 13, L2N5_LINE},
    {2, 14, L2N6_LINE}, {2, 15, L2N7_LINE}, {2, 16, L2O1_LINE}, {2, 17, L2O2_LINE},
    {2, 18, L2O3_LINE}, {2, 19, L2O4_LINE}, {2, 20, L2O5_LINE}, {2, 21, L2O6_LINE},
    {2, 22, L2O7_LINE}, {2, 23, L2P1_LINE}, {2, 24, L2P2_LINE}, {2, 25, L2P3_LINE},
    {2, 26, L2P4_LINE}, {2, 27, L2P5_LINE}, {2, 28, L2Q1_LINE}, {3, 4, L3M1_LINE},
    {3, 5, L3M2_LINE},  {3, 6, L3M3_LINE},  {3, 7, L3M4_LINE},  {3, 8, L3M5_LINE},
    {3, 9, L3N1_LINE},  {3, 10, L3N2_LINE}, {3, 11, L3N3_LINE}, {3, 12, L3N4_LINE},
    {3, 13, L3N5_LINE}, {3, 14, L3N6_LINE}, {3, 15, L3N7_LINE}, {3, 16, L3O1_LINE},
    {3, 17, L3O2_LINE}, {3, 18, L3O3_LINE}, {3, 19, L3O4_LINE}, {3, 20, L3O5_LINE},
    {3, 21, L3O6_LINE}, {3, 22, L3O7_LINE}, {3, 23, L3P1_LINE}, {3, 24, L3P2_LINE},
    {3, 25, L3P3_LINE}, {3, 26, L3P4_LINE}, {3, 27, L3P5_LINE}, {3, 28, L3Q1_LINE},
    {4, 5, M1M2_LINE},  {4, 6, M1M3_LINE},  {4, 7, M1M4_LINE},  {4, 8, M1M5_LINE},
    {4, 9, M1N1_LINE},  {4, 10, M1N2_LINE}, {4, 11, M1N3_LINE}, {4, 12, M1N4_LINE},
    {4, 13, M1N5_LINE}, {4, 14, M1N6_LINE}, {4, 15, M1N7_LINE}, {4, 16, M1O1_LINE},
    {4, 17, M1O2_LINE}, {4, 18, M1O3_LINE}, {4, 19, M1O4_LINE}, {4, 20, M1O5_LINE},
    {4, 21, M1O6_LINE}, {4, 22, M1O7_LINE}, {4, 23, M1P1_LINE}, {4, 24, M1P2_LINE},
    {4, 25, M1P3_LINE}, {4, 26, M1P4_LINE}, {4, 27, M1P5_LINE}, {5, 6, M2M3_LINE},
    {5, 7, M2M4_LINE},  {5, 8, M2M5_LINE},  {5, 9, M2N1_LINE},  {5, 10, M2N2_LINE},
    {5, 11, M2N3_LINE}, {5, 12, M2N4_LINE}, {5, 13, M2N5_LINE}, {5, 14, M2N6_LINE},
    {5, 15, M2N7_LINE}, {5, 16, M2O1_LINE}, {5, 17, M2O2_LINE}, {5, 18, M2O3_LINE},
    {5, 19, M2O4_LINE}, {5, 20, M2O5_LINE}, {5, 21, M2O6_LINE}, {5, 22, M2O7_LINE},
    {5, 23, M2P1_LINE}, {5, 24, M2P2_LINE}, {5, 25, M2P3_LINE}, {5, 26, M2P4_LINE},
    {5, 27, M2P5_LINE}, {6, 7, M3M4_LINE},  {6, 8, M3M5_LINE},  {6, 9, M3N1_LINE},
    {6, 10, M3N2_LINE}, {6, 11, M3N3_LINE}, {6, 12, M3N4_LINE}, {6, 13, M3N5_LINE},
    {6, 14, M3N6_LINE}, {6, 15, M3N7_LINE}, {6, 16, M3O1_LINE}, {6, 17, M3O2_LINE},
    {6, 18, M3O3_LINE}, {6, 19, M3O4_LINE}, {6, 20, M3O5_LINE}, {6, 21, M3O6_LINE},
    {6, 22, M3O7_LINE}, {6, 23, M3P1_LINE}, {6, 24, M3P2_LINE}, {6, 25, M3P3_LINE},
    {6, 26, M3P4_LINE}, {6, 27, M3P5_LINE}, {6, 28, M3Q1_LINE}, {7, 8, M4M5_LINE},
    {7, 9, M4N1_LINE},  {7, 10, M4N2_LINE}, {7, 11, M4N3_LINE}, {7, 12, M4N4_LINE},
    {7, 13, M4N5_LINE}, {7, 14, M4N6_LINE}, {7, 15, M4N7_LINE}, {7, 16, M4O1_LINE},
    {7, 17, M4O2_LINE}, {7, 18, M4O3_LINE}, {7, 19, M4O4_LINE}, {7, 20, M4O5_LINE},
    {7, 21, M4O6_LINE}, {7, 22, M4O7_LINE}, {7, 23, M4P1_LINE}, {7, 24, M4P2_LINE},
    {7, 25, M4P3_LINE}, {7, 26, M4P4_LINE}, {7, 27, M4P5_LINE}, {8, 9, M5N1_LINE},
    {8, 10, M5N2_LINE}, {8, 11, M5N3_LINE}, {8, 12, M5N4_LINE}, {8, 13, M5N5_LINE},
    {8, 14, M5N6_LINE}, {8, 15, M5N7_LINE}, {8, 16, M5O1_LINE}, {8, 17, M5O2_LINE},
    {8, 18, M5O3_LINE}, {8, 19, M5O4_LINE}, {8, 20, M5O5_LINE}, {8, 21, M5O6_LINE},
    {8, 22, M5O7_LINE}, {8, 23, M5P1_LINE}, {8, 24, M5P2_LINE}, {8, 25, M5P3_LINE},
    {8, 26, M5P4_LINE}, {8, 27, M5P5_LINE},
};

struct GroupCode {
  LineGroup group;
  int code;
};
constexpr GroupCode kGroupCodes[] = {
    {{0, 16, 22}, KO_LINE},    {{0, 23, 27}, KP_LINE},    {{1, 14, 15}, L1N67_LINE},
    {{1, 19, 20}, L1O45_LINE}, {{1, 24, 25}, L1P23_LINE}, {{2, 24, 25}, L2P23_LINE},
    {{3, 19, 20}, L3O45_LINE}, {{3, 24, 25}, L3P23_LINE}, {{3, 26, 27}, L3P45_LINE},
};
constexpr std::array<LineGroup, std::size(kGroupCodes)> kGroups = [] {
  std::array<LineGroup, std::size(kGroupCodes)> groups{};
  for (std::size_t i = 0; i < groups.size(); ++i)
    groups[i] = kGroupCodes[i].group;
  return groups;
}();

constexpr int kInitialShells = kShellM5 + 1;

constexpr std::array<std::array<int, kLastShell + 1>, kInitialShells> makeCodeTable() {
  std::array<std::array<int, kLastShell + 1>, kInitialShells> table{};
  for (const LineCode &line : kLineCodes)
    table[line.initialShell][line.finalShell] = line.code;
  return table;
}
constexpr auto kCodeTable = makeCodeTable();

// The library's entry points, resolved once. Loading it at first use keeps
// its 17 MB of tables and relocations out of the windows' start-up.
struct Library {
  decltype(&::EdgeEnergy) edgeEnergy = nullptr;
  decltype(&::FluorYield) fluorYield = nullptr;
  decltype(&::JumpFactor) jumpFactor = nullptr;
  decltype(&::LineEnergy) lineEnergy = nullptr;
  decltype(&::RadRate) radRate = nullptr;
  decltype(&::CS_FluorLine_Kissel_Cascade) fluorLineCascade = nullptr;
  decltype(&::CS_Total) csTotal = nullptr;
  decltype(&::CS_Total_Kissel) csTotalKissel = nullptr;
  decltype(&::CS_Photo_Total) csPhotoKissel = nullptr;
  decltype(&::AtomicWeight) atomicWeight = nullptr;
  decltype(&::CosKronTransProb) cosKronTransProb = nullptr;
  decltype(&::DCS_Rayl) dcsRayl = nullptr;
  decltype(&::DCS_Compt) dcsCompt = nullptr;
  decltype(&::CS_Photo) csPhoto = nullptr;
  decltype(&::CS_Total_CP) csTotalCompound = nullptr;
  decltype(&::ElementDensity) elementDensity = nullptr;
  decltype(&::GetCompoundDataNISTList) nistList = nullptr;
  decltype(&::GetCompoundDataNISTByName) nistByName = nullptr;
  decltype(&::FreeCompoundDataNIST) nistFree = nullptr;
  decltype(&::xrlFree) free = nullptr;
  std::string error;

  Library() {
    void *handle = platform::openLibrary(BRINDAVEL_XRL_SONAME, error);
    if (!handle)
      return;
    const auto resolve = [&](auto &function, const char *name) {
      function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(
          platform::librarySymbol(handle, name));
      if (!function && error.empty())
        error = std::string(BRINDAVEL_XRL_SONAME ": no ") + name;
    };
    resolve(edgeEnergy, "EdgeEnergy");
    resolve(fluorYield, "FluorYield");
    resolve(jumpFactor, "JumpFactor");
    resolve(lineEnergy, "LineEnergy");
    resolve(radRate, "RadRate");
    resolve(fluorLineCascade, "CS_FluorLine_Kissel_Cascade");
    resolve(csTotal, "CS_Total");
    resolve(csTotalKissel, "CS_Total_Kissel");
    resolve(csPhotoKissel, "CS_Photo_Total");
    resolve(atomicWeight, "AtomicWeight");
    resolve(cosKronTransProb, "CosKronTransProb");
    resolve(dcsRayl, "DCS_Rayl");
    resolve(dcsCompt, "DCS_Compt");
    resolve(csPhoto, "CS_Photo");
    resolve(csTotalCompound, "CS_Total_CP");
    resolve(elementDensity, "ElementDensity");
    resolve(nistList, "GetCompoundDataNISTList");
    resolve(nistByName, "GetCompoundDataNISTByName");
    resolve(nistFree, "FreeCompoundDataNIST");
    resolve(free, "xrlFree");
  }

  bool ok() const { return error.empty(); }
};

const Library &library() {
  static const Library instance;
  return instance;
}

bool validZ(int z) { return z >= 1 && z <= 92; }
bool validShell(int shell) { return shell >= 0 && shell <= kLastShell; }

// Calls a library function without an error slot: the library then reports
// a failure only by returning 0 (it prints nothing), which the callers treat
// as "no value" like any value that is not positive. The slot would cost an
// allocated message for each of the many lines an element does not have.
template <class Function, class... Args>
std::optional<double> call(Function function, Args... args) {
  const Library &lib = library();
  if (!lib.ok())
    return std::nullopt;
  const double value = function(args..., nullptr);
  if (!(value > 0))
    return std::nullopt;
  return value;
}

int lineCode(int initialShell, int finalShell) {
  if (initialShell < 0 || initialShell >= kInitialShells || !validShell(finalShell))
    return 0;
  return kCodeTable[initialShell][finalShell];
}

} // namespace

std::string_view shellName(int shell) { return validShell(shell) ? kShellNames[shell] : ""; }

bool available() { return library().ok(); }
std::string_view loadError() { return library().error; }

std::string loadedFrom() {
  const Library &lib = library();
  return lib.ok() ? platform::libraryFile(reinterpret_cast<const void *>(lib.edgeEnergy))
                  : std::string();
}

std::optional<double> edgeEnergyKeV(int z, int shell) {
  if (!validZ(z) || !validShell(shell))
    return std::nullopt;
  return call(library().edgeEnergy, z, shell);
}

std::optional<double> fluorescenceYield(int z, int shell) {
  if (!validZ(z) || !validShell(shell))
    return std::nullopt;
  return call(library().fluorYield, z, shell);
}

std::optional<double> jumpRatio(int z, int shell) {
  if (!validZ(z) || !validShell(shell))
    return std::nullopt;
  return call(library().jumpFactor, z, shell);
}

std::optional<double> lineEnergyKeV(int z, int initialShell, int finalShell) {
  const int code = lineCode(initialShell, finalShell);
  if (!validZ(z) || code == 0)
    return std::nullopt;
  return call(library().lineEnergy, z, code);
}

std::optional<double> radiativeRate(int z, int initialShell, int finalShell) {
  const int code = lineCode(initialShell, finalShell);
  if (!validZ(z) || code == 0)
    return std::nullopt;
  return call(library().radRate, z, code);
}

std::optional<double> fluorescenceCascadeCm2PerG(int z, int initialShell, int finalShell,
                                                 double excitationKeV) {
  const int code = lineCode(initialShell, finalShell);
  if (!validZ(z) || code == 0 || !(excitationKeV > 0))
    return std::nullopt;
  return call(library().fluorLineCascade, z, code, excitationKeV);
}

std::span<const LineGroup> lineGroups() { return kGroups; }

std::optional<double> groupLineEnergyKeV(int z, std::size_t group) {
  if (!validZ(z) || group >= kGroups.size())
    return std::nullopt;
  return call(library().lineEnergy, z, kGroupCodes[group].code);
}

std::optional<double> groupRadiativeRate(int z, std::size_t group) {
  if (!validZ(z) || group >= kGroups.size())
    return std::nullopt;
  return call(library().radRate, z, kGroupCodes[group].code);
}

std::optional<double> groupFluorescenceCascadeCm2PerG(int z, std::size_t group,
                                                      double excitationKeV) {
  if (!validZ(z) || group >= kGroups.size() || !(excitationKeV > 0))
    return std::nullopt;
  return call(library().fluorLineCascade, z, kGroupCodes[group].code, excitationKeV);
}

std::optional<double> massAttenuationCm2PerG(int z, double energyKeV) {
  if (!validZ(z) || !(energyKeV > 0))
    return std::nullopt;
  return call(library().csTotal, z, energyKeV);
}

std::optional<double> atomicWeight(int z) {
  if (!validZ(z))
    return std::nullopt;
  return call(library().atomicWeight, z);
}

std::optional<double> costerKronig(int z, int fromShell, int toShell) {
  // The library's transitions by (from, to): L1-L2, L1-L3, L2-L3, then M1-M2 … M4-M5.
  struct Transition {
    int from, to, code;
  };
  static constexpr Transition kTransitions[] = {
      {1, 2, FL12_TRANS}, {1, 3, FL13_TRANS}, {2, 3, FL23_TRANS}, {4, 5, FM12_TRANS},
      {4, 6, FM13_TRANS}, {4, 7, FM14_TRANS}, {4, 8, FM15_TRANS}, {5, 6, FM23_TRANS},
      {5, 7, FM24_TRANS}, {5, 8, FM25_TRANS}, {6, 7, FM34_TRANS}, {6, 8, FM35_TRANS},
      {7, 8, FM45_TRANS}};
  if (!validZ(z))
    return std::nullopt;
  for (const Transition &t : kTransitions)
    if (t.from == fromShell && t.to == toShell)
      return call(library().cosKronTransProb, z, t.code);
  return std::nullopt;
}

std::optional<double> rayleighCm2PerGPerSr(int z, double energyKeV, double thetaRad) {
  if (!validZ(z) || !(energyKeV > 0))
    return std::nullopt;
  return call(library().dcsRayl, z, energyKeV, thetaRad);
}

std::optional<double> comptonCm2PerGPerSr(int z, double energyKeV, double thetaRad) {
  if (!validZ(z) || !(energyKeV > 0))
    return std::nullopt;
  return call(library().dcsCompt, z, energyKeV, thetaRad);
}

std::optional<double> photoelectricCm2PerG(int z, double energyKeV) {
  if (!validZ(z) || !(energyKeV > 0))
    return std::nullopt;
  return call(library().csPhoto, z, energyKeV);
}

namespace {

// Kissel's cross sections are a sum over every shell, several times the cost
// of CS_Total, and a matrix correction asks the same few (element, energy)
// pairs at each step: kept per thread, forgotten past kKisselKept.
constexpr std::size_t kKisselKept = 1 << 16;

struct KisselKey {
  int zAndPart; // 2 z, + 1 for the photoelectric part
  double energyKeV;
  bool operator==(const KisselKey &) const = default;
};
struct KisselHash {
  std::size_t operator()(const KisselKey &k) const {
    return std::hash<std::uint64_t>{}(std::bit_cast<std::uint64_t>(k.energyKeV) ^
                                      (std::uint64_t(k.zAndPart) * 0x9E3779B97F4A7C15ull));
  }
};

template <class Function>
std::optional<double> kisselKept(Function function, bool photo, int z, double energyKeV) {
  thread_local std::unordered_map<KisselKey, std::optional<double>, KisselHash> kept;
  const KisselKey key{2 * z + (photo ? 1 : 0), energyKeV};
  if (const auto found = kept.find(key); found != kept.end())
    return found->second;
  if (kept.size() >= kKisselKept)
    kept.clear();
  return kept[key] = call(function, z, energyKeV);
}

} // namespace

std::optional<double> kisselMassAttenuationCm2PerG(int z, double energyKeV) {
  if (!validZ(z) || !(energyKeV > 0))
    return std::nullopt;
  return kisselKept(library().csTotalKissel, false, z, energyKeV);
}

std::optional<double> kisselPhotoelectricCm2PerG(int z, double energyKeV) {
  if (!validZ(z) || !(energyKeV > 0))
    return std::nullopt;
  return kisselKept(library().csPhotoKissel, true, z, energyKeV);
}

std::optional<double> compoundMassAttenuationCm2PerG(const std::string &compound,
                                                     double energyKeV) {
  if (compound.empty() || !(energyKeV > 0))
    return std::nullopt;
  // The library prints nothing but returns 0 for a name it cannot parse.
  return call(library().csTotalCompound, compound.c_str(), energyKeV);
}

std::optional<double> elementDensityGPerCm3(int z) {
  if (!validZ(z))
    return std::nullopt;
  return call(library().elementDensity, z);
}

const std::vector<NistCompound> &nistCompounds() {
  static const std::vector<NistCompound> compounds = [] {
    std::vector<NistCompound> all;
    const Library &lib = library();
    if (!lib.ok())
      return all;
    int count = 0;
    char **names = lib.nistList(&count, nullptr);
    if (!names)
      return all;
    for (int i = 0; i < count; ++i) {
      if (compoundDataNIST *data = lib.nistByName(names[i], nullptr)) {
        NistCompound compound{names[i], data->density, {}};
        for (int e = 0; e < data->nElements; ++e)
          compound.massFractions.emplace_back(data->Elements[e], data->massFractions[e]);
        lib.nistFree(data);
        all.push_back(std::move(compound));
      }
      lib.free(names[i]);
    }
    lib.free(names);
    return all;
  }();
  return compounds;
}

} // namespace brindavel::xraylib
