#include "core/physics/emission.h"

#include <algorithm>
#include <cmath>

namespace brindavel {

double pileUpShare(const PileUpRate &rate, double firstKeV, double secondKeV) {
  // Poisson arrivals at rate R: a pulse has a neighbour within ±τ with
  // probability 2Rτ (Knoll 2010, ch. 17).
  const PileUpInspection &inspector = rate.inspection;
  const bool seen = firstKeV >= inspector.thresholdKeV && secondKeV >= inspector.thresholdKeV;
  const double windowNs = seen ? inspector.pairResolvingNs : inspector.unseenPileUpNs;
  return 2.0 * rate.inputRatePerS * windowNs * 1e-9;
}

namespace {

// The continuum's photons on the lines' scale, from the lowest energy a
// file counts to E0: what the lines' sums share a count rate with.
double continuumCounts(const SpectrumQuery &query) {
  if (query.continuum) {
    constexpr double kFromKeV = 0.05; // about a pulse processor's lowest channel in use
    constexpr int kSteps = 400;
    const double to = query.excitationKeV;
    if (!(to > kFromKeV))
      return 0.0;
    const double step = (to - kFromKeV) / kSteps;
    const auto at = [&](double keV) {
      const double value = query.continuum(keV);
      return std::isfinite(value) && value > 0.0 ? value : 0.0;
    };
    double sum = 0.5 * (at(kFromKeV) + at(to));
    for (int i = 1; i < kSteps; ++i)
      sum += at(kFromKeV + i * step);
    return std::max(0.0, sum * step);
  }
  double sum = 0.0;
  for (const double value : query.continuumPerChannel)
    sum += value;
  return std::max(0.0, sum * query.stepKeV);
}

} // namespace

std::vector<SpectrumPeak> spectrumPeaks(std::span<const SetElement> set,
                                        const SpectrumQuery &query) {
  std::vector<SpectrumPeak> peaks;
  std::vector<SpectrumPeak> escapes;
  for (std::size_t e = 0; e < set.size(); ++e) {
    const SetElement &element = set[e];
    const double weight = e < query.weights.size() ? query.weights[e] : 1.0;
    if (!(weight > 0.0))
      continue;
    for (const SetLine &line : element.lines) {
      if (!(line.crossSection > 0.0) || !(line.energyKeV > 0.0) ||
          !(line.initialEdgeKeV < query.excitationKeV))
        continue;
      double area = weight * line.crossSection;
      const std::string label = element.symbol + ' ' + line.name;
      for (const EscapeRule &rule : query.escapes) {
        if (line.energyKeV <= rule.thresholdKeV)
          continue;
        const double escaped = weight * line.crossSection * rule.fraction(line.energyKeV);
        const double energy = line.energyKeV - rule.energyKeV;
        escapes.push_back({PeakSource::Escape, e, label + " − " + rule.name, energy, escaped,
                           query.shape.fwhmEv(energy)});
        area -= escaped;
      }
      // The plot names a line excited only just as such, so that a small peak reads as expected.
      peaks.push_back({PeakSource::Line, e, line.weak ? label + " (weak)" : label, line.energyKeV,
                       area, query.shape.fwhmEv(line.energyKeV), line.weak});
    }
  }

  if (query.sums && !peaks.empty()) {
    // Pile-up after Gardner and Lee's two-photon model (R. P. Gardner, S. H.
    // Lee, X-Ray Spectrom. 28 (1999) 19): each photon arrives with a second
    // one with probability f, the second drawn in proportion to the lines'
    // areas. So a ≠ b gives f·A_a·A_b/T events, a with itself f·A_a²/2T,
    // and each event takes one photon from each parent: the parents lose
    // what the sums hold, and the deposited energy is kept. At a known rate
    // T is every photon counted, the continuum's too.
    double total = 0.0, strongest = 0.0;
    for (const SpectrumPeak &peak : peaks) {
      total += peak.area;
      strongest = std::max(strongest, peak.area);
    }
    if (query.pileUp)
      total += continuumCounts(query);
    std::vector<std::size_t> piling;
    for (std::size_t i = 0; i < peaks.size(); ++i)
      if (peaks[i].area >= kSumLineShare * strongest)
        piling.push_back(i);
    // Strongest first: a line's sums shrink with its partner's area, so the
    // walk stops at the first sum too small to see.
    std::stable_sort(piling.begin(), piling.end(),
                     [&](std::size_t x, std::size_t y) { return peaks[x].area > peaks[y].area; });
    const double smallest = kSumVisibleShare * strongest;
    std::vector<double> lost(peaks.size(), 0.0);
    std::vector<SpectrumPeak> sums;
    for (std::size_t a = 0; a < piling.size(); ++a) {
      for (std::size_t b = a; b < piling.size(); ++b) {
        const SpectrumPeak &first = peaks[piling[a]];
        const SpectrumPeak &second = peaks[piling[b]];
        const double share = query.pileUp
                                 ? pileUpShare(*query.pileUp, first.energyKeV, second.energyKeV)
                                 : kPileUpFraction;
        const double events = share * first.area * second.area / total / (a == b ? 2.0 : 1.0);
        if (events < smallest)
          break; // later partners are weaker still
        lost[piling[a]] += events;
        lost[piling[b]] += events;
        const double energy = first.energyKeV + second.energyKeV;
        sums.push_back({PeakSource::Sum, first.element, first.label + " + " + second.label, energy,
                        events, query.shape.fwhmEv(energy)});
      }
    }
    for (std::size_t i = 0; i < peaks.size(); ++i)
      peaks[i].area -= lost[i];
    peaks.insert(peaks.end(), std::make_move_iterator(sums.begin()),
                 std::make_move_iterator(sums.end()));
  }
  peaks.insert(peaks.end(), std::make_move_iterator(escapes.begin()),
               std::make_move_iterator(escapes.end()));
  for (const ScatterLine &line : query.scatter)
    if (line.crossSection > 0.0)
      peaks.push_back({PeakSource::Scatter, set.size(), line.name, line.energyKeV,
                       line.crossSection, query.shape.fwhmEv(line.energyKeV)});
  return peaks;
}

SimulatedSpectrum emptySpectrum(std::span<const SetElement> set, const SpectrumQuery &query) {
  SimulatedSpectrum spectrum;
  spectrum.fromKeV = query.fromKeV;
  spectrum.stepKeV = query.stepKeV;
  spectrum.shape = query.shape;
  for (const SetElement &element : set)
    spectrum.columnNames.push_back(element.symbol);
  if (!query.escapes.empty())
    spectrum.columnNames.emplace_back("escape");
  if (query.sums)
    spectrum.columnNames.emplace_back("sum");
  if (!query.scatter.empty())
    spectrum.columnNames.emplace_back("scatter");
  if (query.continuum || !query.continuumPerChannel.empty())
    spectrum.columnNames.emplace_back("continuum");
  spectrum.columns.resize(spectrum.columnNames.size());
  spectrum.peaks = spectrumPeaks(set, query);
  return spectrum;
}

void drawChannels(SimulatedSpectrum &spectrum, const SpectrumQuery &query, std::size_t firstChannel,
                  std::size_t count) {
  spectrum.firstChannel = firstChannel;
  for (std::vector<double> &column : spectrum.columns)
    column.assign(count, 0.0);
  spectrum.total.assign(count, 0.0);
  // The columns after the elements' in emptySpectrum's order.
  const bool escapes = !query.escapes.empty(), scatter = !query.scatter.empty();
  const bool continuum = query.continuum || !query.continuumPerChannel.empty();
  const std::size_t escapeColumn = spectrum.columns.size() - std::size_t(escapes) -
                                   std::size_t(query.sums) - std::size_t(scatter) -
                                   std::size_t(continuum);
  const std::size_t sumColumn = escapeColumn + std::size_t(escapes);
  const std::size_t scatterColumn = sumColumn + std::size_t(query.sums);
  for (const SpectrumPeak &peak : spectrum.peaks) {
    const std::size_t column = peak.source == PeakSource::Line     ? peak.element
                               : peak.source == PeakSource::Escape ? escapeColumn
                               : peak.source == PeakSource::Sum    ? sumColumn
                                                                   : scatterColumn;
    query.shape.addToChannels(peak.energyKeV, peak.area, query.fromKeV, query.stepKeV,
                              spectrum.columns[column], firstChannel);
  }
  if (continuum) {
    std::vector<double> &values = spectrum.columns.back();
    const std::span<const double> tabulated = query.continuumPerChannel;
    if (tabulated.size() == channelCount(query.fromKeV, query.toKeV, query.stepKeV) &&
        firstChannel + count <= tabulated.size())
      std::ranges::copy(tabulated.subspan(firstChannel, count), values.begin());
    else if (query.continuum)
      for (std::size_t channel = 0; channel < count; ++channel)
        values[channel] = query.continuum(spectrum.energyKeV(channel));
  }
  for (const std::vector<double> &column : spectrum.columns)
    for (std::size_t channel = 0; channel < count; ++channel)
      spectrum.total[channel] += column[channel];
}

SimulatedSpectrum computeSpectrum(std::span<const SetElement> set, const SpectrumQuery &query) {
  SimulatedSpectrum spectrum = emptySpectrum(set, query);
  drawChannels(spectrum, query, 0, channelCount(query.fromKeV, query.toKeV, query.stepKeV));
  return spectrum;
}

} // namespace brindavel
