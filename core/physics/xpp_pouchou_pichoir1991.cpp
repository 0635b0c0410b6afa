#include "core/physics/xpp_pouchou_pichoir1991.h"
#include "core/constants.h"

#include "core/physics/xraylib_data.h"

#include <algorithm>
#include <cmath>

namespace brindavel {

namespace {

// Below this |a − b|/b the two exponentials of φ(ρz) are one; the model's
// own guard against dividing by ε.
constexpr double kTinyEps = 1e-6;

double meanIonisationKeV(int z) { return z * (10.04 + 8.25 * std::exp(-z / 11.22)) / kEvPerKeV; }

} // namespace

std::optional<XppMatrix> xppMatrix(std::span<const SampleElement> sample) {
  XppMatrix m;
  double lnJ = 0.0, sqrtZ = 0.0, total = 0.0;
  for (const SampleElement &e : sample) {
    if (!(e.massFraction > 0.0))
      continue;
    const auto weight = xraylib::atomicWeight(e.z);
    if (!weight)
      return std::nullopt;
    const double perMass = e.massFraction * e.z / *weight;
    m.bigM += perMass;
    lnJ += perMass * std::log(meanIonisationKeV(e.z));
    sqrtZ += e.massFraction * std::sqrt(double(e.z));
    total += e.massFraction;
  }
  if (!(m.bigM > 0.0))
    return std::nullopt;
  m.meanJKeV = std::exp(lnJ / m.bigM);
  m.zBarB = sqrtZ * sqrtZ / (total * total);
  m.eta = 1.75e-3 * m.zBarB + 0.37 * (1.0 - std::exp(-0.015 * std::pow(m.zBarB, 1.3)));
  const double j = m.meanJKeV;
  m.d[0] = 6.6e-6;
  m.d[1] = 1.12e-5 * (1.35 - 0.45 * j * j);
  m.d[2] = 2.2e-6 / j;
  m.p[0] = 0.78;
  m.p[1] = 0.1;
  m.p[2] = -(0.5 - 0.25 * j);
  return m;
}

double stoppingPowerKeVCm2PerG(const XppMatrix &matrix, double electronKeV) {
  const double v = electronKeV / matrix.meanJKeV;
  double f = 0.0;
  for (int k = 0; k < 3; ++k)
    f += matrix.d[k] * std::pow(v, matrix.p[k]);
  return matrix.bigM / (matrix.meanJKeV * f);
}

double backscatterFactor(const XppMatrix &matrix, double u0) {
  const double eta = matrix.eta;
  const double w = 0.595 + eta / 3.7 + std::pow(eta, 4.55);
  const double q = (2.0 * w - 1.0) / (1.0 - w);
  const double ju = 1.0 + u0 * (std::log(u0) - 1.0);
  const double g = (u0 - 1.0 - (1.0 - std::pow(u0, -(1.0 + q))) / (1.0 + q)) / ((2.0 + q) * ju);
  return 1.0 - eta * w * (1.0 - g);
}

double xppExponent(int z, int shell) {
  if (shell == xraylib::kShellK)
    return 0.86 + 0.12 * std::exp(-double(z) * z / 25.0);
  return shell <= xraylib::kShellL3 ? 0.82 : 0.78;
}

double XppDistribution::phi(double rhoZ) const {
  return bigA * std::exp(-a * rhoZ) + (bigB * rhoZ + phi0 - bigA) * std::exp(-b * rhoZ);
}

double XppDistribution::emitted(double chi) const {
  return (phi0 + bigB / (b + chi) - bigA * b * eps / (b * (1.0 + eps) + chi)) / (b + chi);
}

std::optional<XppDistribution> xppDistribution(const XppMatrix &matrix, double edgeKeV,
                                               double e0KeV, double m) {
  if (!(edgeKeV > 0.0) || !(e0KeV > edgeKeV))
    return std::nullopt;
  const double u0 = e0KeV / edgeKeV;
  const double v0 = e0KeV / matrix.meanJKeV;
  // 1/S = ∫ Q(E) / (dE/dρs) dE from the edge to E0, with Q = ln U / (U^m E_edge²).
  double inverseS = 0.0;
  for (int k = 0; k < 3; ++k) {
    const double t = 1.0 + matrix.p[k] - m;
    const double ut = std::pow(u0, t);
    inverseS +=
        matrix.d[k] * std::pow(v0 / u0, matrix.p[k]) * (t * ut * std::log(u0) - ut + 1.0) / (t * t);
  }
  inverseS *= u0 / (v0 * matrix.bigM);
  const double q0 = std::log(u0) / (std::pow(u0, m) * edgeKeV * edgeKeV);

  XppDistribution d;
  d.area = backscatterFactor(matrix, u0) * inverseS / q0;
  const double eta = matrix.eta;
  const double r = 2.0 - 2.3 * eta;
  d.phi0 = 1.0 + 3.3 * (1.0 - std::pow(u0, -r)) * std::pow(eta, 1.2);

  const double zb = matrix.zBarB;
  const double x = 1.0 + 1.3 * std::log(zb);
  const double y = 0.2 + zb / 200.0;
  double rBar =
      d.area / (1.0 + x * std::log(1.0 + y * (1.0 - std::pow(u0, -0.42))) / std::log(1.0 + y));
  if (d.area / rBar < d.phi0)
    rBar = d.area / d.phi0;

  const double g = 0.22 * std::log(4.0 * zb) * (1.0 - 2.0 * std::exp(-zb * (u0 - 1.0) / 15.0));
  const double h = 1.0 - 10.0 * (1.0 - 1.0 / (1.0 + u0 / 10.0)) / (zb * zb);
  d.b = std::sqrt(2.0) * (1.0 + std::sqrt(1.0 - rBar * d.phi0 / d.area)) / rBar;
  const double gh4 =
      std::min(g * std::pow(h, 4.0), 0.9 * d.b * rBar * rBar * (d.b - 2.0 * d.phi0 / d.area));
  const double p = gh4 * d.area / (rBar * rBar);
  d.a = (p + d.b * (2.0 * d.phi0 - d.b * d.area)) / (d.b * d.area * (2.0 - d.b * rBar) - d.phi0);
  d.eps = (d.a - d.b) / d.b;
  if (std::abs(d.eps) < kTinyEps) {
    d.eps = kTinyEps;
    d.a = d.b * (1.0 + d.eps);
  }
  d.bigB = (d.b * d.b * d.area * (1.0 + d.eps) - p - d.phi0 * d.b * (2.0 + d.eps)) / d.eps;
  d.bigA = (d.bigB / d.b + d.phi0 - d.b * d.area) * (1.0 + d.eps) / d.eps;
  return d;
}

} // namespace brindavel
