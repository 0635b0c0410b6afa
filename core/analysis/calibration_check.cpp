#include "core/analysis/calibration_check.h"
#include "core/constants.h"

#include <Eigen/Dense>

#include <array>
#include <cmath>

namespace brindavel {

namespace {

double rms(std::span<const CalibrationPoint> points, const Calibration &c) {
  double sum = 0.0, weights = 0.0;
  for (const CalibrationPoint &p : points) {
    const double d = (c.energyKeV(p.channel) - p.tableKeV) * kEvPerKeV;
    sum += p.weight * d * d;
    weights += p.weight;
  }
  return weights > 0 ? std::sqrt(sum / weights) : 0.0;
}

double chi2(std::span<const CalibrationPoint> points, const Calibration &c) {
  double sum = 0.0;
  for (const CalibrationPoint &p : points) {
    const double d = c.energyKeV(p.channel) - p.tableKeV;
    sum += p.weight * d * d;
  }
  return sum;
}

// Weighted least squares of tableKeV on 1, c, c² (the first `terms`),
// relative to the file: the offset alone fits table − file energy.
std::optional<Calibration> solve(std::span<const CalibrationPoint> points, const EnergyScale &file,
                                 int terms) {
  const auto n = Eigen::Index(points.size());
  if (n < terms)
    return std::nullopt;
  // Channels scaled to about 1 so that c² stays conditioned.
  double scale = 1.0;
  for (const CalibrationPoint &p : points)
    scale = std::max(scale, std::abs(p.channel));
  Eigen::MatrixXd a(n, terms);
  Eigen::VectorXd y(n);
  for (Eigen::Index i = 0; i < n; ++i) {
    const CalibrationPoint &p = points[std::size_t(i)];
    const double w = std::sqrt(p.weight), x = p.channel / scale;
    // One term: the gain is the file's, the offset moves.
    y[i] = w * (terms == 1 ? p.tableKeV - file.gainKeV * p.channel : p.tableKeV);
    for (int t = 0; t < terms; ++t)
      a(i, t) = w * std::pow(x, t);
  }
  const Eigen::VectorXd b = a.colPivHouseholderQr().solve(y);
  Calibration c;
  c.linear.offsetKeV = b[0];
  c.linear.gainKeV = terms == 1 ? file.gainKeV : b[1] / scale;
  c.quadraticKeV = terms == 3 ? b[2] / (scale * scale) : 0.0;
  if (!std::isfinite(c.linear.offsetKeV) || !(c.linear.gainKeV > 0.0) ||
      !std::isfinite(c.quadraticKeV))
    return std::nullopt;
  return c;
}

// Upper 1 % points of χ² with 1 to 3 degrees of freedom, and of F(1, ν).
constexpr std::array<double, 3> kChi2Upper1 = {6.635, 9.210, 11.345};
double fUpper1(std::size_t nu) {
  constexpr std::array<double, 10> table = {4052.2, 98.50, 34.12, 21.20, 16.26,
                                            13.75,  12.25, 11.26, 10.56, 10.04};
  return nu == 0 ? INFINITY : nu <= table.size() ? table[nu - 1] : 6.635 + 30.0 / double(nu);
}

void describe(CalibrationCheck &check, std::span<const CalibrationPoint> points,
              const Calibration &implied) {
  const Calibration file{check.file, 0.0};
  check.implied = implied.linear;
  check.quadraticKeV = implied.quadraticKeV;
  check.offsetShiftEv = (implied.linear.offsetKeV - check.file.offsetKeV) * kEvPerKeV;
  check.gainChangePpm = (implied.linear.gainKeV / check.file.gainKeV - 1.0) * 1e6;
  check.chi2File = chi2(points, file);
  check.chi2Implied = chi2(points, implied);
  check.rmsFileEv = rms(points, file);
  check.rmsImpliedEv = rms(points, implied);
  check.lines.clear();
  for (const CalibrationPoint &p : points)
    check.lines.push_back({p.label, p.tableKeV, file.energyKeV(p.channel),
                           (implied.energyKeV(p.channel) - p.tableKeV) * kEvPerKeV});
}

} // namespace

double Calibration::channel(double energyKeV) const {
  double c = linear.channel(energyKeV);
  // Newton on the parabola from the straight line's answer.
  for (int i = 0; i < 4 && quadraticKeV != 0.0; ++i) {
    const double slope = linear.gainKeV + 2.0 * quadraticKeV * c;
    if (!(std::abs(slope) > 0.0))
      break;
    c -= (this->energyKeV(c) - energyKeV) / slope;
  }
  return c;
}

CalibrationCheck checkCalibration(std::span<const CalibrationPoint> points,
                                  const EnergyScale &file) {
  CalibrationCheck check;
  check.file = file;
  check.implied = file;
  if (points.size() < kMinCalibrationLines)
    return check;
  const auto line = solve(points, file, 2);
  if (!line)
    return check;
  check.done = true;
  check.parameters = 2;
  describe(check, points, *line);
  return check;
}

CalibrationCheck fitCalibration(std::span<const CalibrationPoint> points, const EnergyScale &file,
                                std::size_t maxParameters) {
  CalibrationCheck check;
  check.file = file;
  check.implied = file;
  if (points.empty())
    return check;
  const int terms = points.size() >= 2 && maxParameters >= 2 ? 2 : 1;
  auto best = solve(points, file, terms);
  if (!best)
    return check;
  check.parameters = std::size_t(terms);
  if (points.size() >= 4 && maxParameters >= 3) {
    // F = (χ²₂ − χ²₃) / (χ²₃ / (n − 3)), against F(1, n − 3).
    if (const auto parabola = solve(points, file, 3)) {
      const double c2 = chi2(points, *best), c3 = chi2(points, *parabola);
      const std::size_t nu = points.size() - 3;
      if (c3 > 0.0 && (c2 - c3) / (c3 / double(nu)) > fUpper1(nu)) {
        best = parabola;
        check.parameters = 3;
      }
    }
  }
  check.done = true;
  describe(check, points, *best);
  check.applied = check.chi2File - check.chi2Implied > kChi2Upper1[check.parameters - 1];
  return check;
}

} // namespace brindavel
