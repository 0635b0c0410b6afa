#include "ui/windows/emissionwindowwork.h"

#include "core/physics/line_catalog.h"
#include "core/physics/line_shape.h"

#include <future>
#include <new>

namespace brindavel {

const SimulatedLines *SpectrumWork::linesFor(const SimulationRequest &request,
                                             SpectrumAnswer &answer, std::stop_token stop) {
  if (m_lines && m_linesFor && sameIntensities(*m_linesFor, request)) {
    if (const auto failed = applyPeakOptions(*m_lines, request)) {
      answer.problem = describeWithReason(*failed);
      return nullptr;
    }
    m_linesFor = request;
    return &*m_lines;
  }
  m_lines.reset();
  m_linesFor.reset();
  m_continuumGrid.reset();
  auto lines = simulateLines(request, &m_elementCache, stop);
  if (!lines) {
    answer.stopped = lines.error() == CatalogError::Stopped;
    if (!answer.stopped)
      answer.problem = describeWithReason(lines.error());
    return nullptr;
  }
  m_lines = std::move(*lines);
  m_linesFor = request;
  return &*m_lines;
}

std::span<const double> SpectrumWork::continuumOn(const ChannelGrid &grid) {
  if (!m_lines || !m_lines->continuum)
    return {};
  if (m_continuumGrid != grid) {
    m_continuum = tabulateContinuum(*m_lines, grid);
    m_continuumGrid = grid;
  }
  return m_continuum;
}

SpectrumAnswer SpectrumWork::run(const SpectrumJob &job,
                                 const std::function<void(const SpectrumAnswer &)> &drawn,
                                 std::stop_token stop) {
  SpectrumAnswer answer;
  const SimulatedLines *lines = linesFor(job.request, answer, stop);
  if (!lines)
    return answer;
  if (stop.stop_requested()) {
    answer.stopped = true;
    return answer;
  }
  const LineShape shape = LineShape::ofDetector(job.request.detector);
  const ChannelGrid &grid = job.request.options.grid;
  const std::span<const double> continuum = continuumOn(grid);
  // The spectrum is drawn on a second thread while this one checks the
  // overlaps: at 92 elements they take 7 and 11 ms. Both only read lines.
  answer.set = lines->set;
  answer.scatter = !lines->scatter.empty();
  answer.continuum = bool(lines->continuum);
  // The drawing thread writes only the answer's spectrum and flag, which
  // this one reads after the join.
  std::future<void> spectrum;
  if (!lines->set.empty())
    spectrum =
        std::async(std::launch::async, [lines, &shape, &grid, continuum, &answer, &drawn, stop] {
          try {
            answer.spectrum = drawSpectrum(*lines, shape, grid, continuum);
          } catch (const std::bad_alloc &) {
            answer.outOfMemory = true;
            return;
          }
          if (drawn && !stop.stop_requested())
            drawn(answer);
        });
  std::optional<OverlapReport> overlaps;
  if (job.overlaps && !stop.stop_requested()) {
    if (m_memoDetector != job.request.detector)
      m_overlapMemo = {};
    m_memoDetector = job.request.detector;
    overlaps = checkOverlaps(
        lines->set,
        {shape, job.request.model.excitation.energyKeV, job.minRelative, lines->weights},
        m_overlapMemo);
  }
  if (spectrum.valid())
    spectrum.get();
  if (stop.stop_requested()) {
    answer = {};
    answer.stopped = true;
    return answer;
  }
  answer.overlaps = std::move(overlaps);
  return answer;
}

} // namespace brindavel
