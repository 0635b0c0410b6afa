#include "core/analysis/spectrum_markers.h"

#include "core/physics/emission.h"
#include "core/physics/line_catalog.h"
#include "core/physics/line_shape.h"
#include "core/physics/set_catalog.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace brindavel {

namespace {

// The highest count of the spectrum within ±halfWidthKeV of energyKeV.
double highestNear(const MeasuredSpectrum &s, double energyKeV, double halfWidthKeV) {
  const double last = double(s.channelCount() - 1);
  const auto from = std::size_t(
      std::clamp(std::floor((energyKeV - halfWidthKeV - s.offsetKeV) / s.gainKeV), 0.0, last));
  const auto to = std::size_t(
      std::clamp(std::ceil((energyKeV + halfWidthKeV - s.offsetKeV) / s.gainKeV), 0.0, last));
  double high = 0.0;
  for (std::size_t i = from; i <= to; ++i)
    high = std::max(high, s.counts[i]);
  return high;
}

} // namespace

expected<std::vector<SpectrumMarker>, std::string>
spectrumMarkers(const MeasuredSpectrum &s, std::span<const int> z, const Excitation &excitation,
                const Detector &detector, const MarkerOptions &options) {
  std::vector<SpectrumMarker> markers;
  if (s.channelCount() < 2 || z.empty())
    return markers;
  const double firstKeV = s.energyKeV(0);
  const double lastKeV = s.energyKeV(s.channelCount() - 1);
  const auto inRange = [&](double e) { return e >= firstKeV && e <= lastKeV; };
  // The set as one sample of equal weights: a family's lines keep their
  // order under any weights, only the matrix's absorption differs.
  const auto set = catalogSet(z, LineModel{excitation, {}, std::nullopt}, detector);
  if (!set)
    return unexpected(describeWithReason(set.error()));
  const LineShape shape = LineShape::ofDetector(detector);

  // Each line's height, the pile-up and escape model's input: the measured
  // height for a line (its area on the spectrum's scale, widths alike).
  std::vector<SetElement> heights(set->size());
  for (std::size_t k = 0; k < set->size(); ++k) {
    const SetElement &element = (*set)[k];
    heights[k].z = element.z;
    heights[k].symbol = element.symbol;
    for (const LineFamily family : {LineFamily::K, LineFamily::L, LineFamily::M}) {
      const SetLine *strongest = nullptr;
      for (const SetLine &line : element.lines)
        if (line.family == family && line.crossSection > 0.0 && inRange(line.energyKeV) &&
            (!strongest || line.crossSection > strongest->crossSection))
          strongest = &line;
      if (!strongest)
        continue;
      const double scale =
          highestNear(s, strongest->energyKeV, shape.fwhmKeV(strongest->energyKeV));
      for (const SetLine &line : element.lines) {
        if (line.family != family || !inRange(line.energyKeV))
          continue;
        const double share = line.crossSection / strongest->crossSection;
        if (!(share * 100.0 >= kMinMarkerRelative))
          continue;
        SetLine drawn = line;
        drawn.crossSection = scale * share;
        drawn.weak = false; // named as the catalogue names it
        heights[k].lines.push_back(drawn);
        // Only the family's strongest line is named on the plot; the rest
        // show in the readout, or Kα2 would sit on Kα1's name.
        markers.push_back({SpectrumMarker::Kind::Line, line.energyKeV, scale * share, k,
                           element.symbol + ' ' + line.name, &line == strongest});
      }
      if (options.edges) {
        const auto lines = libraryLines(element.z);
        if (lines)
          for (const CatalogEdge &edge : (*lines)->edges)
            if (std::abs(edge.energyKeV - strongest->initialEdgeKeV) < 1e-9 &&
                inRange(edge.energyKeV)) {
              markers.push_back({SpectrumMarker::Kind::Edge, edge.energyKeV, scale, k,
                                 std::string(edge.name), true});
              break;
            }
      }
    }
  }

  if (options.escapesAndSums) {
    auto rules = escapeRules(detector.material);
    if (!rules)
      return unexpected(describeWithReason(rules.error()));
    SpectrumQuery query;
    query.shape = shape;
    query.excitationKeV = excitation.energyKeV;
    query.escapes = std::move(*rules);
    query.sums = true;
    std::map<std::string, bool> named; // the lines named on the plot
    for (const SpectrumMarker &m : markers)
      if (m.kind == SpectrumMarker::Kind::Line)
        named[m.label] = m.labelled;
    for (const SpectrumPeak &peak : spectrumPeaks(heights, query)) {
      if (peak.source == PeakSource::Line || !inRange(peak.energyKeV) || !(peak.area > 0.0))
        continue;
      const bool escape = peak.source == PeakSource::Escape;
      // An escape is named with its parent, a sum when both its lines are.
      const std::string parents = escape ? peak.label.substr(0, peak.label.find(" − ")) : "";
      bool labelled = escape ? named[parents] : true;
      if (!escape) {
        const auto plus = peak.label.find(" + ");
        labelled = named[peak.label.substr(0, plus)] && named[peak.label.substr(plus + 3)];
      }
      markers.push_back({escape ? SpectrumMarker::Kind::Escape : SpectrumMarker::Kind::Sum,
                         peak.energyKeV, peak.area, peak.element, peak.label, labelled});
    }
  }
  // The tallest first: they get the names where names would collide.
  std::ranges::stable_sort(markers, [](const SpectrumMarker &a, const SpectrumMarker &b) {
    return a.height > b.height;
  });
  return markers;
}

} // namespace brindavel
