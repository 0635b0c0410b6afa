#include "core/physics/set_catalog.h"

#include "core/physics/continuum_castellano2004.h"
#include "core/physics/detector_efficiency.h"
#include "core/physics/electron_excitation.h"
#include "core/physics/photon_excitation.h"
#include "core/physics/sample.h"
#include "core/physics/secondary_fluorescence_reed1965.h"
#include "core/physics/xraylib_data.h"

#include <algorithm>
#include <numeric>

namespace brindavel {

double lineIntensityCm2PerG(int z, const CatalogLine &line, double excitationKeV) {
  const auto cascade = [&](int finalShell) {
    return xraylib::fluorescenceCascadeCm2PerG(z, line.initialShell, finalShell, excitationKeV)
        .value_or(0.0);
  };
  double photons = 0.0;
  switch (line.intensity) {
  case IntensityModel::Cascade:
    photons = cascade(line.finalShell);
    // A blend (Kβ2 as K-N2,3) holds both parts' photons.
    if (line.secondFinalShell >= 0)
      photons += cascade(line.secondFinalShell);
    break;
  case IntensityModel::Borrowed:
    photons = cascade(line.borrowedFinalShell);
    break;
  case IntensityModel::KShellPhoto: {
    const auto edge = xraylib::edgeEnergyKeV(z, xraylib::kShellK);
    if (edge && *edge < excitationKeV)
      photons = xraylib::photoelectricCm2PerG(z, excitationKeV).value_or(0.0);
    break;
  }
  }
  return photons * line.modelScale;
}

namespace {

// The electron model's photons of a line, with the catalog's corrections as
// lineIntensityCm2PerG makes them for photons.
double electronLineIntensity(const ElectronExcitation &electron, std::size_t index,
                             const CatalogLine &line) {
  double photons = 0.0;
  switch (line.intensity) {
  case IntensityModel::Cascade:
    for (int final : {line.finalShell, line.secondFinalShell})
      if (final >= 0)
        photons += electron.lineIntensity(index, line.initialShell, final, line.energyKeV);
    break;
  case IntensityModel::Borrowed:
    photons =
        electron.lineIntensity(index, line.initialShell, line.borrowedFinalShell, line.energyKeV);
    break;
  case IntensityModel::KShellPhoto: // modelScale is ω_K, the line all of K's radiative decay
    photons = electron.vacancyEmission(index, xraylib::kShellK, line.energyKeV);
    break;
  }
  return photons * line.modelScale;
}

// The share of photons of energyKeV leaving the sample that the coat lets
// through toward the detector.
double leavingCoat(const LineModel &model, double energyKeV) {
  return model.coat ? coatTransmission(*model.coat, energyKeV, model.excitation.takeoffDeg) : 1.0;
}

// Under photons the beam crosses the coat on its way in, too.
double throughCoat(const LineModel &model, double energyKeV) {
  if (!model.coat)
    return 1.0;
  return coatTransmission(*model.coat, model.excitation.energyKeV, model.excitation.incidenceDeg) *
         leavingCoat(model, energyKeV);
}

// A tube's beam on the sample, with the lines of the sample that can
// fluoresce others (K and L lines of at least kExciterRelative per cent of
// their family's reference line).
constexpr double kExciterRelative = 1.0;
constexpr double kTubeSampleStepKeV = 0.2;

struct TubeContext {
  TubeBeamExcitation beam;
  std::vector<ExciterLine> exciters;

  std::vector<double> crossSections(int z, const CatalogLine &line, double edgeKeV) const {
    std::vector<double> q;
    q.reserve(beam.beam().size());
    for (const BeamBin &bin : beam.beam())
      q.push_back(bin.energyKeV > edgeKeV ? lineIntensityCm2PerG(z, line, bin.energyKeV) : 0.0);
    return q;
  }

  double operator()(std::span<const SampleElement> sample, std::size_t index,
                    const CatalogLine &line, double edgeKeV) const {
    const int z = sample[index].z;
    const double muLine = beam.thick() ? beam.muAt(line.energyKeV) : 0.0;
    double photons = beam.primaryOfMu(crossSections(z, line, edgeKeV), muLine);
    if (exciters.empty())
      return photons;
    const std::vector<double> geometry = beam.lineGeometry(muLine);
    for (const ExciterLine &exciter : exciters)
      if (exciter.energyKeV > edgeKeV)
        photons += beam.secondaryOfPrepared(
            exciter, lineIntensityCm2PerG(z, line, exciter.energyKeV), muLine, geometry);
    return photons;
  }
};

std::optional<TubeContext> tubeContext(std::span<const SampleElement> sample,
                                       const LineModel &model, bool exciters = true) {
  if (!model.tube || model.excitation.source != ExcitationSource::Photon)
    return std::nullopt;
  XrayTube tube = *model.tube;
  tube.kV = model.excitation.energyKeV;
  const auto spectrum = ebel1999Spectrum(tube, kTubeSampleStepKeV);
  if (!spectrum)
    return std::nullopt;
  TubeContext context{TubeBeamExcitation({sample.begin(), sample.end()}, *spectrum,
                                         model.excitation.incidenceDeg, model.excitation.takeoffDeg,
                                         model.excitation.thick),
                      {}};
  if (!model.excitation.thick || !exciters)
    return context;
  for (std::size_t j = 0; j < sample.size(); ++j) {
    const auto lines = libraryLines(sample[j].z);
    if (!lines || !(sample[j].massFraction > 0.0))
      continue;
    for (const CatalogLine &line : (*lines)->lines) {
      const auto edge = xraylib::edgeEnergyKeV(sample[j].z, line.initialShell);
      if (line.family == LineFamily::M || !line.relative || *line.relative < kExciterRelative ||
          !edge || !(*edge < tube.kV))
        continue;
      ExciterLine exciter;
      exciter.element = j;
      exciter.energyKeV = line.energyKeV;
      exciter.crossSection = context.crossSections(sample[j].z, line, *edge);
      context.beam.prepare(exciter);
      context.exciters.push_back(std::move(exciter));
    }
  }
  return context;
}

// What the model counts of a line of element `index` of the sample, per
// unit weight, before ε.
struct LineIntensity {
  const LineModel &model;
  const Detector &detector;
  std::span<const SampleElement> sample;
  const ElectronExcitation *electron = nullptr;
  const TubeContext *tube = nullptr;
  const ReedFluorescence *fluorescence = nullptr;
  // A thick sample's μ at E0, the same for every line; nullopt without one.
  std::optional<double> muBeam = std::nullopt;

  double operator()(std::size_t index, const CatalogLine &line, double edgeKeV) const {
    const Excitation &x = model.excitation;
    if (!(edgeKeV < x.energyKeV))
      return 0.0;
    // Electrons on a sample of no weight: nothing, never the photon model.
    if (x.source == ExcitationSource::Electron && !electron)
      return 0.0;
    if (electron)
      return electronLineIntensity(*electron, index, line) *
             (1.0 + (fluorescence ? fluorescence->ratio(index, line.initialShell, line.energyKeV)
                                  : 0.0)) *
             leavingCoat(model, line.energyKeV);
    if (tube)
      return (*tube)(sample, index, line, edgeKeV) * leavingCoat(model, line.energyKeV);
    double value = lineIntensityCm2PerG(sample[index].z, line, x.energyKeV);
    if (x.thick)
      value *= muBeam ? thickSampleFactorOfMu(sample, *muBeam, line.energyKeV, x.incidenceDeg,
                                              x.takeoffDeg)
                            .value_or(0.0)
                      : 0.0;
    return value * throughCoat(model, line.energyKeV);
  }
};

std::vector<double> weightsOf(std::span<const int> z, const LineModel &model) {
  if (model.weights.size() == z.size())
    return model.weights;
  return std::vector<double>(z.size(), 1.0);
}

std::optional<ElectronExcitation> electronOf(std::span<const int> z, const LineModel &model) {
  if (model.excitation.source != ExcitationSource::Electron)
    return std::nullopt;
  return ElectronExcitation::make(sampleComposition(z, weightsOf(z, model)),
                                  model.excitation.energyKeV, model.excitation.takeoffDeg);
}

template <class Intensity>
expected<SetElement, CatalogError> buildElement(std::size_t index, int z,
                                                const Intensity &intensity) {
  const auto lines = libraryLines(z);
  if (!lines)
    return unexpected(lines.error());
  const bool electron = intensity.electron != nullptr;
  SetElement element;
  element.z = z;
  element.symbol = std::string(elementSymbol(z));
  element.lines.reserve((*lines)->lines.size());
  for (const CatalogLine &line : (*lines)->lines) {
    SetLine set;
    set.name = std::string(line.name());
    set.energyKeV = line.energyKeV;
    set.relative = line.relative;
    const auto edge =
        std::find_if((*lines)->edges.begin(), (*lines)->edges.end(),
                     [&](const CatalogEdge &e) { return e.shell == line.initialShell; });
    set.initialEdgeKeV = edge != (*lines)->edges.end() ? edge->energyKeV : line.energyKeV;
    set.family = line.family;
    set.doubtful = line.doubtful;
    set.relativeApproximate = line.relativeApproximate;
    set.efficiency = detectorEfficiency(intensity.detector, set.energyKeV);
    set.crossSection = intensity(index, line, set.initialEdgeKeV) * set.efficiency;
    const double e0 = intensity.model.excitation.energyKeV;
    set.weak = electron && set.initialEdgeKeV < e0 && e0 < kWeakOvervoltage * set.initialEdgeKeV;
    element.lines.push_back(std::move(set));
  }
  return element;
}

} // namespace

expected<SetElement, CatalogError> catalogSetElement(int z, double excitationKeV,
                                                     const Detector &detector) {
  LineModel model;
  model.excitation.energyKeV = excitationKeV;
  const SampleElement alone[] = {{z, 1.0}};
  return buildElement(0, z, LineIntensity{model, detector, alone});
}

expected<std::vector<SetElement>, CatalogError>
catalogSet(std::span<const int> z, double excitationKeV, const Detector &detector) {
  LineModel model;
  model.excitation.energyKeV = excitationKeV;
  return catalogSet(z, model, detector);
}

expected<std::vector<SetElement>, CatalogError> catalogSet(std::span<const int> z,
                                                           const LineModel &model,
                                                           const Detector &detector,
                                                           std::stop_token stop) {
  if (!xraylib::available())
    return unexpected(CatalogError::LibraryUnavailable);
  const std::vector<SampleElement> sample = [&] {
    auto composition = sampleComposition(z, weightsOf(z, model));
    if (composition.empty()) // every weight 0: still a set, nothing to weigh
      for (int each : z)
        composition.push_back({each, 0.0});
    return composition;
  }();
  const auto electron = electronOf(z, model);
  const bool thick = model.excitation.source == ExcitationSource::Photon && model.excitation.thick;
  const auto tube = tubeContext(sample, model);
  const std::optional<ReedFluorescence> fluorescence =
      electron && model.continuumFluorescence
          ? std::optional<ReedFluorescence>(std::in_place, *electron)
          : std::nullopt;
  const LineIntensity intensity{model,
                                detector,
                                sample,
                                electron ? &*electron : nullptr,
                                tube ? &*tube : nullptr,
                                fluorescence ? &*fluorescence : nullptr,
                                thick ? sampleMassAttenuation(sample, model.excitation.energyKeV)
                                      : std::nullopt};
  std::vector<SetElement> set;
  set.reserve(z.size());
  for (std::size_t i = 0; i < z.size(); ++i) {
    if (stop.stop_requested())
      return unexpected(CatalogError::Stopped);
    auto element = buildElement(i, z[i], intensity);
    if (!element)
      return unexpected(element.error());
    set.push_back(std::move(*element));
  }
  return set;
}

std::optional<TubeBeamExcitation> tubeExcitation(std::span<const int> z, const LineModel &model) {
  const std::vector<SampleElement> sample = sampleComposition(z, weightsOf(z, model));
  if (sample.empty())
    return std::nullopt;
  auto context = tubeContext(sample, model, false);
  if (!context)
    return std::nullopt;
  return std::move(context->beam);
}

std::function<double(double)> continuumModel(std::span<const int> z, const LineModel &model,
                                             const Detector &detector) {
  // weight × crossSection carries the weights' sum (crossSection is per unit
  // mass fraction); the continuum takes the same factor.
  const std::vector<double> weights = weightsOf(z, model);
  const double scale = std::accumulate(weights.begin(), weights.end(), 0.0);
  if (auto tube = tubeExcitation(z, model))
    return [beam = std::move(*tube), scale, detector, model](double energyKeV) {
      // Scattered, the photons cross the coat twice at their own energy.
      const double coat =
          model.coat ? coatTransmission(*model.coat, energyKeV, model.excitation.incidenceDeg) *
                           leavingCoat(model, energyKeV)
                     : 1.0;
      return scale * beam.scatteredContinuum(energyKeV) * coat *
             detectorEfficiency(detector, energyKeV);
    };
  auto electron = electronOf(z, model);
  if (!electron)
    return {};
  return [excitation = std::move(*electron), scale, detector, model](double energyKeV) {
    return scale * emittedContinuum(excitation, energyKeV) * leavingCoat(model, energyKeV) *
           detectorEfficiency(detector, energyKeV);
  };
}

std::vector<ScatterLine> scatterModel(std::span<const int> z, const LineModel &model,
                                      const Detector &detector) {
  const Excitation &x = model.excitation;
  if (x.source != ExcitationSource::Photon)
    return {};
  const std::vector<double> weights = weightsOf(z, model);
  const double scale = std::accumulate(weights.begin(), weights.end(), 0.0);
  std::vector<ScatterLine> lines;
  const auto tube = tubeExcitation(z, model);
  if (tube)
    lines = tube->scatteredLines();
  else
    lines = scatterLines(sampleComposition(z, weights), x.energyKeV, x.incidenceDeg, x.takeoffDeg,
                         x.thick);
  // A tube's lines come in at about the energy they leave with; a nm coat
  // barely touches them there, so only their way out is counted.
  for (ScatterLine &line : lines)
    line.crossSection *=
        scale * (tube ? leavingCoat(model, line.energyKeV) : throughCoat(model, line.energyKeV)) *
        detectorEfficiency(detector, line.energyKeV);
  return lines;
}

namespace {

// A coat element's lines, per electron and sr, before ε.
struct CoatIntensity {
  const LineModel &model;
  const Detector &detector;
  const ElectronExcitation *electron;
  int coatZ;

  double operator()(std::size_t, const CatalogLine &line, double edgeKeV) const {
    if (!(edgeKeV < model.excitation.energyKeV) || line.intensity != IntensityModel::Cascade)
      return 0.0;
    double photons = 0.0;
    for (int final : {line.finalShell, line.secondFinalShell})
      if (final >= 0)
        photons += coatLineIntensity(*model.coat, coatZ, *electron, line.initialShell, final,
                                     line.energyKeV);
    return photons * line.modelScale;
  }
};

} // namespace

expected<std::vector<SetElement>, CatalogError>
coatSet(std::span<const int> z, const LineModel &model, const Detector &detector) {
  std::vector<SetElement> set;
  if (!model.coat || !(model.coat->thicknessNm > 0.0))
    return set;
  const auto electron = electronOf(z, model);
  if (!electron)
    return set;
  if (!xraylib::available())
    return unexpected(CatalogError::LibraryUnavailable);
  for (const AbsorberPart &part : model.coat->parts) {
    const CoatIntensity intensity{model, detector, &*electron, part.z};
    auto element = buildElement(0, part.z, intensity);
    if (!element)
      return unexpected(element.error());
    element->symbol += "_coat";
    set.push_back(std::move(*element));
  }
  return set;
}

expected<FamilyStrengths, CatalogError> familyStrengths(const LineModel &model,
                                                        const Detector &detector) {
  FamilyStrengths table(kLastElement + 1, {0.0, 0.0, 0.0});
  double strongest = 0.0;
  LineModel pure = model;
  pure.weights = {1.0};
  for (int z = 1; z <= kLastElement; ++z) {
    const int one[] = {z};
    const auto set = catalogSet(one, pure, detector);
    if (!set)
      return unexpected(set.error());
    for (const SetLine &line : (*set)[0].lines) {
      double &cell = table[std::size_t(z)][std::size_t(line.family)];
      cell = std::max(cell, line.crossSection);
      strongest = std::max(strongest, line.crossSection);
    }
  }
  if (strongest > 0.0)
    for (auto &row : table)
      for (double &cell : row)
        cell /= strongest;
  return table;
}

FwhmModel fwhmModel(const Detector &detector) {
  return [detector](double energyKeV) { return fwhmEv(detector, energyKeV); };
}

expected<std::vector<EscapeRule>, CatalogError> escapeRules(DetectorMaterial material) {
  const auto lines = escapeLines(material);
  if (!lines)
    return unexpected(lines.error());
  std::vector<EscapeRule> rules;
  for (const EscapeLine &line : **lines)
    rules.push_back({std::string(line.label), line.energyKeV, line.kEdgeKeV,
                     [material, line](double parentKeV) {
                       return escapeFractionPercent(material, line, parentKeV).value_or(0.0) /
                              100.0;
                     }});
  return rules;
}

} // namespace brindavel
