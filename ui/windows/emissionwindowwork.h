// What the simulated-spectrum window works out for one state of its fields,
// away from the GUI thread and one request at a time: the set's lines, kept
// while only the FWHM, the peaks' options or the grid change; the continuum
// on the grid; the spectrum; and, when asked, the overlap check.
#pragma once

#include "core/analysis/overlaps.h"
#include "core/physics/set_catalog.h"
#include "core/physics/simulated_spectrum.h"

#include <functional>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <vector>

namespace brindavel {

struct SpectrumJob {
  SimulationRequest request;
  double minRelative = 5.0; // of the overlap check, per cent
  bool overlaps = true;     // check the overlaps as well
};

struct SpectrumAnswer {
  std::string problem; // the library failed: nothing below is set
  bool outOfMemory = false;
  bool stopped = false; // stopped before it ended: nothing below is set
  std::vector<SetElement> set;
  bool scatter = false;   // a scattered-source column
  bool continuum = false; // a continuum column
  SimulatedSpectrum spectrum;
  std::optional<OverlapReport> overlaps;
};

class SpectrumWork {
public:
  // drawn, when given, is called with the spectrum on the thread that drew
  // it, while the overlaps may still be checked on this one. A stop
  // requested on stop ends the work at its next check, drawn not called.
  SpectrumAnswer run(const SpectrumJob &job,
                     const std::function<void(const SpectrumAnswer &)> &drawn = {},
                     std::stop_token stop = {});

private:
  const SimulatedLines *linesFor(const SimulationRequest &request, SpectrumAnswer &answer,
                                 std::stop_token stop);
  std::span<const double> continuumOn(const ChannelGrid &grid);

  // Each element's lines of a thin sample under photons, the set's lines
  // and the request they are of (its FWHM and grid aside), the continuum and
  // the grid it is on.
  SetElementCache m_elementCache;
  std::optional<SimulatedLines> m_lines;
  std::optional<SimulationRequest> m_linesFor;
  std::vector<double> m_continuum;
  std::optional<ChannelGrid> m_continuumGrid;
  // The last overlap check's, kept while the detector (the line shape) stays:
  // a click in the periodic table judges again only what it reaches.
  OverlapMemo m_overlapMemo;
  std::optional<Detector> m_memoDetector;
};

} // namespace brindavel
