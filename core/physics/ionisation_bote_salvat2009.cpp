#include "core/physics/ionisation_bote_salvat2009.h"
#include "core/constants.h"

#include <cmath>
#include <numbers>
#include <span>

namespace brindavel {

namespace {

constexpr int kShells = kLastIonisedShell + 1;

struct EdgeRow {
  int z;
  int shells;
  double edgeEv[kShells];
};
struct LowRow {
  int z;
  int shells;
  double a[kShells * 5];
};
struct HighRow {
  int z;
  int shells;
  double b[kShells * 6];
};

#include "bote_salvat_2009.inc"

// Bohr radius (cm) and the electron's rest energy (eV), the values of the
// authors' own program xion.f.
constexpr double kBohrRadiusCm = 5.291772108e-9;
constexpr double kElectronRestEv = 5.10998918e5;
constexpr double kFourPiA0Squared = 4.0 * std::numbers::pi * kBohrRadiusCm * kBohrRadiusCm;
// The low-energy fit holds up to this overvoltage, the Bethe form above.
constexpr double kFitLimitOvervoltage = 16.0;

template <class Row> const Row *rowOf(std::span<const Row> rows, int z, int shell) {
  if (z < 1 || std::size_t(z) > rows.size() || shell < 0)
    return nullptr;
  const Row &row = rows[std::size_t(z - 1)];
  return row.z == z && shell < row.shells ? &row : nullptr;
}

} // namespace

std::optional<double> ionisationEdgeKeV(int z, int shell) {
  const EdgeRow *row = rowOf<EdgeRow>(kEdgeRows, z, shell);
  if (!row)
    return std::nullopt;
  return row->edgeEv[shell] / kEvPerKeV;
}

std::optional<double> ionisationCrossSectionCm2(int z, int shell, double electronKeV) {
  const EdgeRow *edges = rowOf<EdgeRow>(kEdgeRows, z, shell);
  const LowRow *low = rowOf<LowRow>(kLowRows, z, shell);
  const HighRow *high = rowOf<HighRow>(kHighRows, z, shell);
  if (!edges || !low || !high)
    return std::nullopt;
  const double energyEv = electronKeV * kEvPerKeV;
  const double u = energyEv / edges->edgeEv[shell];
  if (!(u > 1.0))
    return 0.0;
  if (u <= kFitLimitOvervoltage) {
    const double *a = low->a + 5 * shell;
    const double w = 1.0 / (1.0 + u);
    const double fit = a[0] + a[1] * u + w * (a[2] + w * w * (a[3] + w * w * a[4]));
    return kFourPiA0Squared * (u - 1.0) / (u * u) * fit * fit;
  }
  const double *b = high->b + 6 * shell;
  const double be = b[0], anlj = b[1];
  const double gammaBeta = std::sqrt(energyEv * (energyEv + 2.0 * kElectronRestEv));
  const double x = gammaBeta / kElectronRestEv; // X = γβ
  const double beta2 =
      gammaBeta * gammaBeta / ((energyEv + kElectronRestEv) * (energyEv + kElectronRestEv));
  const double bracket = (2.0 * std::log(x) - beta2) * (1.0 + b[2] / x) + b[3] +
                         b[4] * std::sqrt(kElectronRestEv / (energyEv + kElectronRestEv)) +
                         b[5] / x;
  return kFourPiA0Squared * anlj / beta2 * u / (u + be) * bracket;
}

} // namespace brindavel
