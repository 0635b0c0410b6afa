// The XPP φ(ρz) model: how deep the electrons of a beam ionise a shell in a
// bulk sample and how much of what they make leaves it toward the detector.
// J.-L. Pouchou and F. Pichoir, "Quantitative analysis of homogeneous or
// stratified microvolumes applying the model PAP", in Electron Probe
// Quantitation, ed. K. F. J. Heinrich and D. E. Newbury (Plenum, New York,
// 1991) 31–75, with their energy loss, mean ionisation potential (Zeller),
// backscatter coefficient and backscatter factor.
#pragma once

#include "core/physics/sample.h"

#include <optional>
#include <span>

namespace brindavel {

// What the model takes from the sample's composition.
struct XppMatrix {
  double bigM = 0.0;     // M = Σ C Z/A, mol/g
  double meanJKeV = 0.0; // ln J = Σ (C Z/A) ln J_i / M, J_i = Z (10.04 + 8.25 e^(−Z/11.22)) eV
  double zBarB = 0.0;    // (Σ C √Z)²
  double eta = 0.0;      // η̄ = 1.75·10⁻³ Z̄b + 0.37 (1 − e^(−0.015 Z̄b^1.3))
  double d[3] = {};      // D_k of the energy loss, with J in keV
  double p[3] = {};      // P_k
};
// nullopt for an empty sample or one the library lacks an atomic weight for.
std::optional<XppMatrix> xppMatrix(std::span<const SampleElement> sample);

// Energy loss of an electron, dE/dρs = (M/J) / Σ D_k (E/J)^P_k, in keV cm²/g.
double stoppingPowerKeVCm2PerG(const XppMatrix &matrix, double electronKeV);

// The fraction of the ionisations the beam would make without backscatter
// that it makes: R = 1 − η̄ W̄ (1 − G(U0)).
double backscatterFactor(const XppMatrix &matrix, double overvoltage);

// The exponent m of the ionisation cross-section the model's shape was fitted
// with, Q ∝ ln U / (U^m E²): K 0.86 + 0.12 e^(−(Z/5)²), L 0.82, M 0.78.
double xppExponent(int z, int shell);

// φ(ρz) = A e^(−a ρz) + (B ρz + φ0 − A) e^(−b ρz), ρz in g/cm².
struct XppDistribution {
  double phi0 = 0.0, bigA = 0.0, a = 0.0, bigB = 0.0, b = 0.0, eps = 0.0;
  double area = 0.0; // F = ∫ φ dρz, g/cm²

  double phi(double rhoZ) const;
  // F(χ) = ∫ φ(ρz) e^(−χ ρz) dρz for χ = μ/ρ · cosec ψ.
  double emitted(double chi) const;
  // f(χ) = F(χ)/F, the share of the generated photons that leave the sample.
  double absorption(double chi) const { return emitted(chi) / area; }
};

// The distribution for a shell of ionisation energy edgeKeV (exponent m) under
// a beam of e0KeV; nullopt unless e0KeV > edgeKeV > 0.
std::optional<XppDistribution> xppDistribution(const XppMatrix &matrix, double edgeKeV,
                                               double e0KeV, double exponentM);

} // namespace brindavel
