#include "core/physics/simulated_spectrum.h"

#include <algorithm>
#include <numeric>

namespace brindavel {

namespace {

bool isElectron(const SimulationRequest &request) {
  return request.model.excitation.source == ExcitationSource::Electron;
}

// A continuum under the lines: the electrons' own, or a tube's scattered.
bool hasContinuum(const SimulationRequest &request) {
  return isElectron(request) || request.model.tube.has_value();
}

// The detector as the intensities see it: its resolution plays no part.
Detector withoutResolution(Detector detector) {
  detector.fwhmMnEv = 0.0;
  return detector;
}

} // namespace

expected<SetElement, CatalogError> SetElementCache::get(int z, double excitationKeV,
                                                        const Detector &detector) {
  const Detector key = withoutResolution(detector);
  if (excitationKeV != m_excitationKeV || m_detector != key) {
    m_lines.clear();
    m_excitationKeV = excitationKeV;
    m_detector = key;
  }
  if (const auto found = m_lines.find(z); found != m_lines.end())
    return found->second;
  auto element = catalogSetElement(z, excitationKeV, detector);
  if (element)
    m_lines.emplace(z, *element);
  return element;
}

std::size_t simulatedColumns(const SimulationRequest &request) {
  const SimulationOptions &o = request.options;
  const bool electron = isElectron(request);
  const auto &coat = request.model.coat;
  const std::size_t coatColumns =
      electron && coat && coat->thicknessNm > 0.0 ? coat->parts.size() : 0;
  return request.z.size() + coatColumns + std::size_t(o.escapes) + std::size_t(o.sums) +
         std::size_t(o.continuum && hasContinuum(request)) + std::size_t(o.scatter && !electron);
}

expected<SimulatedLines, CatalogError> simulateLines(const SimulationRequest &request,
                                                     SetElementCache *cache) {
  const Excitation &x = request.model.excitation;
  const bool electron = isElectron(request);
  SimulatedLines lines;
  lines.excitationKeV = x.energyKeV;
  lines.weights = request.model.weights.size() == request.z.size()
                      ? request.model.weights
                      : std::vector<double>(request.z.size(), 1.0);
  if (cache && !electron && !x.thick && !request.model.tube && !request.model.coat) {
    for (int z : request.z) {
      auto element = cache->get(z, x.energyKeV, request.detector);
      if (!element)
        return unexpected(element.error());
      lines.set.push_back(std::move(*element));
    }
  } else {
    // Under electrons and in a thick sample the matrix is the whole set: no
    // element's lines stand alone.
    auto set = catalogSet(request.z, request.model, request.detector);
    if (!set)
      return unexpected(set.error());
    lines.set = std::move(*set);
  }
  // The coat's own lines, a column each, on the sample's weights' scale.
  auto coat = coatSet(request.z, request.model, request.detector);
  if (!coat)
    return unexpected(coat.error());
  const double sampleWeight = std::accumulate(lines.weights.begin(), lines.weights.end(), 0.0);
  for (SetElement &element : *coat) {
    lines.set.push_back(std::move(element));
    lines.weights.push_back(sampleWeight);
  }
  if (const auto failed = applyPeakOptions(lines, request))
    return unexpected(*failed);
  if (request.options.continuum && hasContinuum(request))
    lines.continuum = continuumModel(request.z, request.model, request.detector);
  if (request.options.scatter && !electron)
    lines.scatter = scatterModel(request.z, request.model, request.detector);
  return lines;
}

bool sameIntensities(const SimulationRequest &a, const SimulationRequest &b) {
  SimulationOptions oa = a.options, ob = b.options;
  oa.grid = ob.grid = {};
  oa.escapes = ob.escapes = oa.sums = ob.sums = false;
  oa.pileUp = ob.pileUp = std::nullopt;
  return a.z == b.z && a.model == b.model &&
         withoutResolution(a.detector) == withoutResolution(b.detector) && oa == ob;
}

std::optional<CatalogError> applyPeakOptions(SimulatedLines &lines,
                                             const SimulationRequest &request) {
  lines.sums = request.options.sums;
  lines.pileUp = request.options.pileUp;
  lines.escapes.clear();
  if (!request.options.escapes)
    return std::nullopt;
  auto rules = escapeRules(request.detector.material);
  if (!rules)
    return rules.error();
  lines.escapes = std::move(*rules);
  return std::nullopt;
}

std::vector<double> tabulateContinuum(const SimulatedLines &lines, const ChannelGrid &grid) {
  if (!lines.continuum)
    return {};
  const std::size_t channels = channelCount(grid.fromKeV, grid.toKeV, grid.stepKeV);
  std::vector<double> values(channels);
  for (std::size_t channel = 0; channel < channels; ++channel)
    values[channel] = lines.continuum(grid.fromKeV + double(channel) * grid.stepKeV);
  return values;
}

namespace {

SpectrumQuery spectrumQuery(const SimulatedLines &lines, const LineShape &shape,
                            const ChannelGrid &grid, std::span<const double> continuum) {
  SpectrumQuery query;
  query.shape = shape;
  query.excitationKeV = lines.excitationKeV;
  query.fromKeV = grid.fromKeV;
  query.toKeV = grid.toKeV;
  query.stepKeV = grid.stepKeV;
  query.weights = lines.weights;
  query.escapes = lines.escapes;
  query.sums = lines.sums;
  query.pileUp = lines.pileUp;
  query.scatter = lines.scatter;
  if (continuum.empty())
    query.continuum = lines.continuum;
  else
    query.continuumPerChannel = continuum;
  return query;
}

} // namespace

SimulatedSpectrum drawSpectrum(const SimulatedLines &lines, const LineShape &shape,
                               const ChannelGrid &grid, std::span<const double> continuum) {
  return computeSpectrum(lines.set, spectrumQuery(lines, shape, grid, continuum));
}

SpectrumPieces::SpectrumPieces(const SimulatedLines &lines, const LineShape &shape,
                               const ChannelGrid &grid)
    : m_query(spectrumQuery(lines, shape, grid, {})), m_spectrum(emptySpectrum(lines.set, m_query)),
      m_channels(channelCount(grid.fromKeV, grid.toKeV, grid.stepKeV)) {}

bool SpectrumPieces::next(std::size_t channels) {
  if (m_drawn >= m_channels || channels == 0)
    return false;
  const std::size_t count = std::min(channels, m_channels - m_drawn);
  drawChannels(m_spectrum, m_query, m_drawn, count);
  m_drawn += count;
  return true;
}

expected<SimulatedSpectrum, CatalogError> simulateSpectrum(const SimulationRequest &request) {
  const auto lines = simulateLines(request);
  if (!lines)
    return unexpected(lines.error());
  return drawSpectrum(*lines, LineShape::ofDetector(request.detector), request.options.grid);
}

bool anyLineDrawn(const SimulatedSpectrum &spectrum) {
  return std::ranges::any_of(spectrum.peaks,
                             [](const SpectrumPeak &p) { return p.source == PeakSource::Line; });
}

} // namespace brindavel
