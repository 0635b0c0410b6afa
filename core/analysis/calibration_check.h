// The energy calibration a spectrum's peaks imply: a weighted least-squares
// line (a parabola where the data ask for one) through their measured
// channels and their table energies, and how far each sits from it.
#pragma once

#include "core/analysis/peak_search.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace brindavel {

// A peak whose assignment is one line of one element, no other near it.
struct CalibrationPoint {
  std::string label; // "Fe Kα1"
  double channel = 0;
  double tableKeV = 0;
  double weight = 1; // 1 / variance of the position, keV⁻²
};

struct CalibrationResidual {
  std::string label;
  double tableKeV = 0;
  double measuredKeV = 0; // on the file's calibration
  double residualEv = 0;  // on the implied one: measured less table
};

// E = offset + gain·c + quadratic·c². The linear part is an EnergyScale.
struct Calibration {
  EnergyScale linear;
  double quadraticKeV = 0; // per channel²
  double energyKeV(double channel) const {
    return linear.energyKeV(channel) + quadraticKeV * channel * channel;
  }
  double channel(double energyKeV) const;
};

// Below this many lines no check (two give a line with no residual).
inline constexpr std::size_t kMinCalibrationLines = 3;
// The correction is applied only when it lowers the points' χ² on the file's
// calibration by more than the χ² quantile of its parameters at this
// false-alarm probability; a quadratic term only when an F-test at the same
// probability asks for it.
inline constexpr double kCalibrationFalseAlarm = 0.01;

struct CalibrationCheck {
  bool done = false; // false: too few lines for a check
  EnergyScale file;
  EnergyScale implied; // its linear part
  double quadraticKeV = 0;
  bool applied = false;       // the identification used it
  std::size_t parameters = 0; // 1 offset, 2 and gain, 3 and quadratic
  double chi2File = 0;        // of the points on the file's calibration
  double chi2Implied = 0;
  double offsetShiftEv = 0; // implied less the file's offset
  double gainChangePpm = 0;
  double rmsFileEv = 0;    // of the lines on the file's calibration, weighted as the fit
  double rmsImpliedEv = 0; // on the implied one
  std::vector<CalibrationResidual> lines;
  Calibration calibration() const { return {implied, quadraticKeV}; }
};

// The straight line through three or more points, for the report.
CalibrationCheck checkCalibration(std::span<const CalibrationPoint> points,
                                  const EnergyScale &file);

// The calibration to apply: offset alone from one point, offset and gain
// from two or more, a quadratic term from four or more where the F-test
// asks for it; applied when significant as above.
// maxParameters 1: the offset alone, whatever the number of points.
CalibrationCheck fitCalibration(std::span<const CalibrationPoint> points, const EnergyScale &file,
                                std::size_t maxParameters = 3);

} // namespace brindavel
