#include "core/physics/l_line_yields_eadl1991.h"

#include <array>

namespace brindavel {

namespace {

struct Row {
  double l3m4, l3m5, l2m4;
};

// ENDL-97 relaxation weights per ionisation of the line's own subshell
// (EPQ relax.csv rows "Z,3,3,7", "Z,3,3,8", "Z,2,2,7"), Z = 24 … 30. Ti
// and V are left out: the library's Ti L is 2.5 times the measured one, but
// EADL's (0.00001243, 0.00014599, 0.00016888) is 6.4 times smaller than the
// library's, and would leave Ti L 2.6 times too weak.
constexpr int kFirstZ = 24;
constexpr std::array<Row, 7> kRows = {{
    {0.00004102, 0.00047029, 0.00052455}, // Cr
    {0.00007066, 0.00079801, 0.00087771}, // Mn
    {0.00011499, 0.00128521, 0.00140199}, // Fe
    {0.00017875, 0.00196340, 0.00216770}, // Co
    {0.00026270, 0.00285977, 0.00312391}, // Ni
    {0.00037092, 0.00397209, 0.00442993}, // Cu
    {0.00049630, 0.00525973, 0.00587348}, // Zn
}};

constexpr int kL2 = 2, kL3 = 3, kM4 = 7, kM5 = 8;

} // namespace

std::optional<double> eadlLLineYield(int z, int initialShell, int finalShell) {
  if (z < kFirstZ || z >= kFirstZ + int(kRows.size()))
    return std::nullopt;
  const Row &row = kRows[std::size_t(z - kFirstZ)];
  if (initialShell == kL3 && finalShell == kM4)
    return row.l3m4;
  if (initialShell == kL3 && finalShell == kM5)
    return row.l3m5;
  if (initialShell == kL2 && finalShell == kM4)
    return row.l2m4;
  return std::nullopt;
}

} // namespace brindavel
