#include "core/analysis/calibration_check.h"
#include "core/constants.h"

#include <cmath>

namespace brindavel {

namespace {

double rms(std::span<const CalibrationPoint> points, const EnergyScale &scale) {
  double sum = 0.0, weights = 0.0;
  for (const CalibrationPoint &p : points) {
    const double d = (scale.energyKeV(p.channel) - p.tableKeV) * kEvPerKeV;
    sum += p.weight * d * d;
    weights += p.weight;
  }
  return weights > 0 ? std::sqrt(sum / weights) : 0.0;
}

} // namespace

CalibrationCheck checkCalibration(std::span<const CalibrationPoint> points,
                                  const EnergyScale &file) {
  CalibrationCheck check;
  check.file = file;
  check.implied = file;
  if (points.size() < kMinCalibrationLines)
    return check;
  // Weighted least squares of tableKeV = offset + gain · channel.
  double sw = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (const CalibrationPoint &p : points) {
    sw += p.weight;
    sx += p.weight * p.channel;
    sy += p.weight * p.tableKeV;
    sxx += p.weight * p.channel * p.channel;
    sxy += p.weight * p.channel * p.tableKeV;
  }
  const double det = sw * sxx - sx * sx;
  if (!(std::abs(det) > 0.0) || !(sw > 0.0))
    return check;
  check.implied.gainKeV = (sw * sxy - sx * sy) / det;
  check.implied.offsetKeV = (sy - check.implied.gainKeV * sx) / sw;
  if (!(check.implied.gainKeV > 0.0))
    return check;
  check.done = true;
  check.offsetShiftEv = (check.implied.offsetKeV - file.offsetKeV) * kEvPerKeV;
  check.gainChangePpm = (check.implied.gainKeV / file.gainKeV - 1.0) * 1e6;
  check.rmsFileEv = rms(points, file);
  check.rmsImpliedEv = rms(points, check.implied);
  for (const CalibrationPoint &p : points)
    check.lines.push_back({p.label, p.tableKeV, file.energyKeV(p.channel),
                           (check.implied.energyKeV(p.channel) - p.tableKeV) * kEvPerKeV});
  return check;
}

} // namespace brindavel
