#include "core/analysis/model_overlay.h"

#include "core/analysis/background.h"
#include "core/messages.h"
#include "core/physics/element_set.h"
#include "core/physics/simulated_spectrum.h"
#include "core/spectrum/emsa_layer_keys.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace brindavel {

std::optional<ModelComposition> fileComposition(const MeasuredSpectrum &spectrum) {
  if (spectrum.composition.empty())
    return std::nullopt;
  ModelComposition out;
  for (const CompositionEntry &part : spectrum.composition) {
    const auto z = atomicNumber(part.element);
    if (!z || !(part.massPercent > 0.0))
      return std::nullopt;
    out.z.push_back(*z);
    out.weights.push_back(part.massPercent);
  }
  out.source = spectrum.compositionName.empty()
                   ? std::string(message::kFileComposition)
                   : message::fillMessage(message::kFileNamedComposition, spectrum.compositionName);
  return out;
}

expected<DetectorLayers, std::string> defaultModelLayers(ExcitationSource source) {
  Detector detector;
  applyCrystalPreset(detector, CrystalPreset::Sdd);
  auto window =
      makeWindow(source == ExcitationSource::Electron ? WindowPreset::Polymer : WindowPreset::Be8);
  if (!window)
    return unexpected(window.error());
  detector.layers.window = std::move(*window);
  return detector.layers;
}

expected<ModelConditions, std::string> modelConditions(const MeasuredSpectrum &spectrum,
                                                       const ModelOverlayQuery &query) {
  if (spectrum.channelCount() < 2 || !(spectrum.gainKeV > 0.0))
    return unexpected(std::string("the spectrum has no energy scale"));
  ModelConditions out;
  const double lastKeV = spectrum.energyKeV(spectrum.channelCount() - 1);

  Excitation &x = out.excitation;
  if (query.source)
    x.source = *query.source;
  else
    x.source = spectrum.beamKv && *spectrum.beamKv > 0.0 && spectrum.signalType != "XRF"
                   ? ExcitationSource::Electron
                   : ExcitationSource::Photon;
  // Without a stated E0 the spectrum's end bounds it: no line above shows.
  x.energyKeV = query.excitationKeV                         ? *query.excitationKeV
                : spectrum.beamKv && *spectrum.beamKv > 0.0 ? *spectrum.beamKv
                                                            : lastKeV;
  if (const auto refused = checkExcitation(x.energyKeV))
    return unexpected("E0: " + std::string(*refused));
  const bool electron = x.source == ExcitationSource::Electron;
  const double fileTakeoff = spectrum.takeOffAngleDeg.value_or(0.0);
  x.takeoffDeg = query.takeoffDeg ? *query.takeoffDeg
                 : fileTakeoff > 0.0 && fileTakeoff <= 90.0
                     ? fileTakeoff
                     : (electron ? kDefaultElectronTakeoffDeg : kDefaultPhotonAngleDeg);
  if (const auto refused = checkAngle(x.takeoffDeg, kTakeoffMessage))
    return unexpected(std::string(*refused));
  // A thick sample is what a measured XRF spectrum is of, nearly always.
  x.thick = !electron;

  Detector &detector = out.detector;
  detector.material = query.material;
  if (query.fwhmMnEv) {
    detector.fwhmMnEv = *query.fwhmMnEv;
    out.fwhmSource = "given";
  } else if (spectrum.fwhmMnKaEv && *spectrum.fwhmMnKaEv > 0.0) {
    detector.fwhmMnEv = *spectrum.fwhmMnKaEv;
    out.fwhmSource = "file";
  } else {
    detector.fwhmMnEv = defaultFwhmMnEv(query.material);
    out.fwhmSource = "assumed";
  }
  auto defaults = defaultModelLayers(x.source);
  if (!defaults)
    return unexpected(defaults.error());
  if (query.layers) {
    detector.layers = *query.layers;
    out.layersSource = "given";
  } else if (auto stated = layersFromSpectrum(spectrum, query.material, *defaults)) {
    // Each key on its own: a window the file does not state is still assumed.
    const std::string keys = layerKeysSummary(emsaLayerReadings(spectrum.keys));
    out.layersSource =
        (stated->window == defaults->window ? "assumed window; file: " : "file: ") + keys;
    detector.layers = std::move(*stated);
  } else {
    detector.layers = std::move(*defaults);
    out.layersSource = "assumed (" + stated.error() + ")";
  }
  out.windowTitle = detector.layers.window.preset == WindowPreset::Layers
                        ? std::string(message::kTheFilesLayers)
                        : windowPresetTitle(detector.layers.window.preset);

  // The sums at the file's own rate: its counts over its live time are the
  // pulses that reached the processor, those it lost to dead time included.
  double counted = 0.0;
  for (const double count : spectrum.counts)
    counted += count;
  if (spectrum.liveTimeS && *spectrum.liveTimeS > 0.0 && counted > 0.0)
    out.pileUp = PileUpRate{counted / *spectrum.liveTimeS, kSddPileUpInspection};
  return out;
}

expected<ModelOverlay, std::string> modelOverlay(const MeasuredSpectrum &spectrum,
                                                 const ModelOverlayQuery &query) {
  const ModelComposition &composition = query.composition;
  if (composition.z.empty())
    return unexpected(std::string("no elements to model"));
  if (composition.weights.size() != composition.z.size() ||
      std::any_of(composition.weights.begin(), composition.weights.end(),
                  [](double w) { return !(w > 0.0) || !std::isfinite(w); }))
    return unexpected(std::string("every weight must be a number above 0"));
  const auto conditions = modelConditions(spectrum, query);
  if (!conditions)
    return unexpected(conditions.error());
  ModelOverlay out;
  out.composition = composition;
  out.excitation = conditions->excitation;
  out.detector = conditions->detector;
  out.windowTitle = conditions->windowTitle;
  out.layersSource = conditions->layersSource;
  out.fwhmSource = conditions->fwhmSource;
  const double lastKeV = spectrum.energyKeV(spectrum.channelCount() - 1);
  const Excitation &x = out.excitation;
  const bool electron = x.source == ExcitationSource::Electron;
  const Detector &detector = out.detector;

  // A spectrum that starts below zero energy still has channels the
  // simulated one starts at its own first: drawn from the first above 0.
  const std::size_t n = spectrum.channelCount();
  std::size_t skipped = 0;
  while (skipped < n && spectrum.energyKeV(skipped) <= 0.0)
    ++skipped;
  if (skipped + 2 > n)
    return unexpected(std::string("the spectrum has no channel above 0 keV"));
  SimulationRequest request{
      composition.z, LineModel{x, composition.weights, query.coat}, detector, {}};
  request.options.escapes = true;
  request.options.sums = true;
  request.options.pileUp = conditions->pileUp;
  // The scattered lines of photon excitation are left out: the model's are
  // of a beam of one energy, a tube's are its anode's lines and its
  // bremsstrahlung, which one factor cannot bring together.
  request.options.continuum = electron;
  request.options.grid = {spectrum.energyKeV(skipped), lastKeV, spectrum.gainKeV};
  const ChannelGrid &grid = request.options.grid;
  if (const auto refused = checkRange(grid.fromKeV, grid.toKeV, grid.stepKeV))
    return unexpected(std::string(*refused));
  const auto lines = simulateLines(request);
  if (!lines)
    return unexpected(describeWithReason(lines.error()));
  const LineShape shape = LineShape::ofDetector(detector);
  const SimulatedSpectrum model = drawSpectrum(*lines, shape, grid);
  if (!anyLineDrawn(model))
    return unexpected(std::string(kBelowEveryEdgeMessage));
  const std::vector<SetElement> *set = &lines->set;

  // Per keV to per channel.
  std::vector<double> total(n, 0.0), continuum(n, 0.0);
  const auto continuumColumn =
      std::find(model.columnNames.begin(), model.columnNames.end(), "continuum");
  for (std::size_t i = 0; i < model.channels() && skipped + i < n; ++i) {
    total[skipped + i] = model.total[i] * spectrum.gainKeV;
    if (continuumColumn != model.columnNames.end())
      continuum[skipped + i] =
          model.columns[std::size_t(continuumColumn - model.columnNames.begin())][i] *
          spectrum.gainKeV;
  }

  std::vector<double> fwhmChannels(n);
  for (std::size_t i = 0; i < n; ++i)
    fwhmChannels[i] = shape.fwhmKeV(std::max(spectrum.energyKeV(i), 0.0)) / spectrum.gainKeV;
  out.background = snipBackground(spectrum.counts, fwhmChannels);
  // The photon model has no continuum of its own (a tube's scattered
  // bremsstrahlung): the lines then stand on the measured background.
  const std::vector<double> base = electron ? std::vector<double>(n, 0.0) : out.background;

  // One factor s minimising Σ (y − b − s·m)² / max(y, 1): the Poisson
  // variance of each channel, empty channels weighted as one count.
  double ym = 0.0, mm = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const double e = spectrum.energyKeV(i);
    if (e < kOverlayLowestKeV || e >= x.energyKeV || total[i] <= 0.0)
      continue;
    const double w = 1.0 / std::max(spectrum.counts[i], 1.0);
    ym += w * (spectrum.counts[i] - base[i]) * total[i];
    mm += w * total[i] * total[i];
    ++out.fittedChannels;
  }
  if (!(mm > 0.0))
    return unexpected(std::string("the model has nothing between 0.3 keV and E0"));
  out.scale = ym / mm;
  out.model.resize(n);
  out.continuum.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    out.model[i] = base[i] + out.scale * total[i];
    out.continuum[i] = electron ? out.scale * continuum[i] : base[i];
  }

  // Each element's family by its strongest line.
  std::map<std::pair<std::size_t, LineFamily>, const SpectrumPeak *> strongest;
  for (const SpectrumPeak &peak : model.peaks) {
    if (peak.source != PeakSource::Line)
      continue;
    const SetElement &element = (*set)[peak.element];
    const auto line =
        std::find_if(element.lines.begin(), element.lines.end(), [&](const SetLine &l) {
          return std::abs(l.energyKeV - peak.energyKeV) < 1e-9;
        });
    if (line == element.lines.end())
      continue;
    const auto key = std::make_pair(peak.element, line->family);
    auto &best = strongest[key];
    if (!best || peak.area > best->area)
      best = &peak;
  }
  const auto channelAt = [&](double energyKeV) {
    const double c = std::round((energyKeV - spectrum.offsetKeV) / spectrum.gainKeV);
    return std::size_t(std::clamp(c, 0.0, double(n - 1)));
  };
  double largest = 0.0;
  for (const auto &[key, peak] : strongest) {
    if (peak->energyKeV < kOverlayLowestKeV || peak->energyKeV >= lastKeV)
      continue;
    FamilyComparison c;
    c.z = (*set)[key.first].z;
    c.symbol = (*set)[key.first].symbol;
    c.family = key.second;
    c.line = peak->label;
    if (const auto space = c.line.find(' '); space != std::string::npos)
      c.line = c.line.substr(space + 1);
    c.energyKeV = peak->energyKeV;
    c.halfWidthKeV = kAreaHalfWidthFwhm * shape.fwhmKeV(peak->energyKeV);
    for (std::size_t i = channelAt(c.energyKeV - c.halfWidthKeV);
         i <= channelAt(c.energyKeV + c.halfWidthKeV); ++i) {
      c.modelArea += out.model[i] - out.continuum[i];
      c.measuredArea += spectrum.counts[i] - out.background[i];
    }
    largest = std::max(largest, c.modelArea);
    out.families.push_back(std::move(c));
  }
  std::erase_if(out.families, [&](const FamilyComparison &c) {
    return c.modelArea < kComparedFamilyShare * largest;
  });
  std::sort(out.families.begin(), out.families.end(),
            [](const FamilyComparison &a, const FamilyComparison &b) {
              return a.energyKeV < b.energyKeV;
            });
  return out;
}

} // namespace brindavel
