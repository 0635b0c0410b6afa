// Electron-impact ionisation cross-sections of the K, L and M subshells:
// D. Bote, F. Salvat, A. Jablonski and C. J. Powell, At. Data Nucl. Data
// Tables 95 (2009) 871 (their coefficient tables, data/bote-salvat-2009).
#pragma once

#include <optional>

namespace brindavel {

// Shells numbered as xraylib numbers them: K = 0, L1..L3 = 1..3, M1..M5 = 4..8.
inline constexpr int kLastIonisedShell = 8;

// The ionisation energy the fit was made with, in keV; nullopt where the
// tables have no such shell for Z (Z 1–99).
std::optional<double> ionisationEdgeKeV(int z, int shell);

// σ in cm² for an electron of kinetic energy electronKeV; 0 at or below the
// shell's ionisation energy, nullopt where the tables have no such shell.
// Up to an overvoltage of 16 their fit
//   σ = 4π a0² (U − 1)/U² [a1 + a2 U + a3/(1 + U) + a4/(1 + U)³ + a5/(1 + U)⁵]²,
// above it their corrected Bethe form
//   σ = 4π a0² (A/β²) U/(U + B) [(ln X² − β²)(1 + g1/X) + g2 + g3 (1 − β²)^¼ + g4/X],
// X = γβ.
std::optional<double> ionisationCrossSectionCm2(int z, int shell, double electronKeV);

} // namespace brindavel
