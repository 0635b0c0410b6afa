#include "core/analysis/identification.h"

#include "core/messages.h"

#include "core/analysis/background.h"
#include "core/analysis/range_tables.h"
#include "core/physics/set_catalog.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

namespace brindavel {

namespace {

constexpr double kEvPerKeV = 1000.0;
constexpr double kElectronRestKeV = 510.999; // m_e c²
// A line hides under a peak this many FWHMs away that is larger than it.
constexpr double kMaskFwhm = 1.5;
// The strobe's peak is within this many FWHMs (at 0 keV) of zero.
constexpr double kStrobeFwhm = 1.0;
// Tube lines weaker than this share of the tube's strongest are not looked
// for; the L lines of a Rh tube (2.7 keV) are near 0.3 % of its Kα in the
// model at 40 keV and show in every spectrum here.
constexpr double kTubeLineShare = 0.001;
// Lines below this energy are left out of the calibration: the peaks of the
// lightest elements sit a few eV off on most detectors (incomplete charge).
constexpr double kCalibrationFromKeV = 1.0;
constexpr double kCalibrationFloorEv = 2.0;
// Below this the peaks' tails (incomplete charge collection) leave residuals
// larger than any minor element's peak.
constexpr double kResidualFromKeV = 1.0;
// The background is clipped again with the measured FWHM only when it differs
// from the first guess by more than this share.
constexpr double kSnipRedoShare = 0.1;
// A drop to the neighbours of more than this share of the height is a spike
// (a Gaussian's is at most 0.27; noise on a weak peak adds to it).
constexpr double kSpikeDrop = 0.7;
constexpr double kSpikeSigma = 5.0;
// Per cent within the family (Kα1, Lα1, Mα1 = 100).
constexpr double kPrefilterRelative = 50.0;
// A residual peak names an element only at one of its main lines: at least
// this share of its strongest (else any heavy element's weak line fits the
// misfit of a Kβ).
constexpr double kResidualMainLine = 0.5;

struct ModelLine {
  double energyKeV;
  double intensity;
  LineFamily family;
};

// An element as the model shows it in this spectrum's range.
struct ElementModel {
  int z = 0;
  std::string symbol;
  std::vector<ElementPeak> peaks; // clusters of lines, by energy
  std::vector<ModelLine> lines;
  double strongest = 0; // intensity of its strongest peak
  double total = 0;     // of all its peaks
};

LineFamily familyOf(const std::string &name) {
  return name.starts_with('M')   ? LineFamily::M
         : name.starts_with('L') ? LineFamily::L
                                 : LineFamily::K;
}

struct Context {
  std::span<const double> counts;
  const IdentifyQuery &query;
  EnergyScale scale;
  FwhmModel fwhm;
  TopHat hat;
  double lowKeV = 0, highKeV = 0;
  double totalCounts = 0;

  double tolKeV(double e) const { return kMatchFwhm * fwhm(std::max(e, 0.0)) / kEvPerKeV; }
  double fwhmKeV(double e) const { return fwhm(std::max(e, 0.0)) / kEvPerKeV; }
  std::size_t channelOf(double e) const {
    const double c = std::round(scale.channel(e));
    return std::size_t(std::clamp(c, 0.0, double(counts.size() - 1)));
  }
  double fwhmChannels(double e) const { return fwhmKeV(e) / std::abs(scale.gainKeV); }
  // What the filter would show for a peak of this area at e.
  double expectedSigma(double e, double area) const {
    const std::size_t c = channelOf(e);
    if (!(hat.variance[c] > 0.0))
      return 0.0;
    const double f =
        area * topHatResponse(fwhmChannels(e), hat.centreChannels[c], hat.sideChannels[c]);
    return f / std::sqrt(hat.variance[c]);
  }
  double areaFromFiltered(double e, double filtered) const {
    const std::size_t c = channelOf(e);
    const double r = topHatResponse(fwhmChannels(e), hat.centreChannels[c], hat.sideChannels[c]);
    return r > 0 ? filtered / r : 0.0;
  }
};

std::optional<ElementModel> modelOf(const SetElement &element, const Context &cx) {
  ElementModel model;
  model.z = element.z;
  model.symbol = element.symbol;
  std::vector<const SetLine *> visible;
  for (const SetLine &line : element.lines)
    if (line.crossSection > 0.0 && line.initialEdgeKeV < cx.query.excitationKeV &&
        line.energyKeV >= cx.lowKeV && line.energyKeV <= cx.highKeV)
      visible.push_back(&line);
  if (visible.empty())
    return std::nullopt;
  std::sort(visible.begin(), visible.end(),
            [](const SetLine *a, const SetLine *b) { return a->energyKeV < b->energyKeV; });
  for (std::size_t i = 0; i < visible.size();) {
    const double start = visible[i]->energyKeV;
    const double reach = kClusterFwhm * cx.fwhmKeV(start);
    ElementPeak peak;
    double weighted = 0, best = -1;
    std::size_t j = i;
    for (; j < visible.size() && visible[j]->energyKeV - start < reach; ++j) {
      const SetLine &line = *visible[j];
      peak.intensity += line.crossSection;
      weighted += line.crossSection * line.energyKeV;
      if (line.crossSection > best) {
        best = line.crossSection;
        peak.name = line.name;
        peak.family = familyOf(line.name);
      }
      model.lines.push_back({line.energyKeV, line.crossSection, familyOf(line.name)});
    }
    peak.energyKeV = weighted / peak.intensity;
    model.strongest = std::max(model.strongest, peak.intensity);
    model.total += peak.intensity;
    model.peaks.push_back(std::move(peak));
    i = j;
  }
  return model;
}

// A spike of a channel (a noise burst, a stuck count) fills the filter's
// centre as a peak would, but no photon peak is narrower than the detector:
// in a Gaussian of FWHM ≥ 3 channels the channels beside the highest hold at
// least 0.73 of its height over the centre's edges.
bool narrowerThanTheDetector(std::span<const double> counts, const TopHat &hat,
                             const DetectedPeak &peak) {
  const long c = long(peak.apex), h = (hat.centreChannels[peak.apex] - 1) / 2,
             n = long(counts.size());
  if (c - h - 1 < 0 || c + h + 1 >= n)
    return false;
  long top = c - h;
  for (long i = c - h; i <= c + h; ++i)
    if (counts[std::size_t(i)] > counts[std::size_t(top)])
      top = i;
  const double highest = counts[std::size_t(top)];
  const double beside = std::max(counts[std::size_t(top - 1)], counts[std::size_t(top + 1)]);
  const double base = std::min(counts[std::size_t(c - h)], counts[std::size_t(c + h)]);
  // And beyond what the neighbours' own Poisson noise could make.
  return highest > base && highest - beside > kSpikeDrop * (highest - base) &&
         highest - beside > kSpikeSigma * std::sqrt(beside + 1.0);
}

double familyTotal(const ElementModel &model, std::size_t k) {
  double total = 0;
  for (const ElementPeak &peak : model.peaks)
    if (peak.family == model.peaks[k].family)
      total += peak.intensity;
  return total;
}

// The detected peak nearest e within tol, if any.
std::optional<std::size_t> peakNear(const std::vector<IdentifiedPeak> &peaks, double e,
                                    double tol) {
  std::optional<std::size_t> best;
  for (std::size_t i = 0; i < peaks.size(); ++i) {
    const double d = std::abs(peaks[i].peak.energyKeV - e);
    if (d <= tol && (!best || d < std::abs(peaks[*best].peak.energyKeV - e)))
      best = i;
  }
  return best;
}

bool masked(const std::vector<IdentifiedPeak> &peaks, const Context &cx, double e, double area) {
  const double reach = kMaskFwhm * cx.fwhmKeV(e);
  return std::any_of(peaks.begin(), peaks.end(), [&](const IdentifiedPeak &p) {
    return std::abs(p.peak.energyKeV - e) < reach && p.peak.areaCounts >= area;
  });
}

// The element's peaks that, scaled so that peak `matched` has `area`, the
// model says the filter should show (by kModelSlack), and that are neither
// seen nor hidden under a larger peak. slack 1 gives what the report lists.
std::vector<std::size_t> missingPeaks(const ElementModel &model, std::size_t matched, double area,
                                      const std::vector<IdentifiedPeak> &peaks, const Context &cx,
                                      double slack) {
  std::vector<std::size_t> missing;
  const double perIntensity = area / model.peaks[matched].intensity;
  for (std::size_t k = 0; k < model.peaks.size(); ++k) {
    if (k == matched)
      continue;
    const ElementPeak &line = model.peaks[k];
    // A lower family below the line seen (Fe L under Fe Kα) is absorbed in a
    // thick sample and the detector's window by more than any slack: the
    // model has neither, so its absence says nothing.
    if (line.family != model.peaks[matched].family &&
        line.energyKeV < model.peaks[matched].energyKeV)
      continue;
    const double expected = perIntensity * line.intensity;
    if (cx.expectedSigma(line.energyKeV, expected) / slack < cx.query.thresholdSigma)
      continue;
    if (peakNear(peaks, line.energyKeV, cx.tolKeV(line.energyKeV)) ||
        masked(peaks, cx, line.energyKeV, expected / slack))
      continue;
    missing.push_back(k);
  }
  return missing;
}

std::string lineText(const IdentifiedPeak &peak) {
  const PeakLabel &label = peak.labels.front();
  return std::string(elementSymbol(label.z)) + ' ' + label.text;
}

bool isPhotonPeak(const IdentifiedPeak &peak) {
  return !peak.labels.empty() && (peak.labels.front().kind == Assignment::Line ||
                                  peak.labels.front().kind == Assignment::Rayleigh);
}

double comptonKeV(double e, double angleDeg) {
  const double c = std::cos(angleDeg * std::numbers::pi / 180.0);
  return e / (1.0 + e / kElectronRestKeV * (1.0 - c));
}

// An artefact of peaks already explained, checked in the order the issue's
// physics ranks them: strobe, tube, escape, sum, Compton.
std::optional<PeakLabel> artefact(std::size_t p, const std::vector<IdentifiedPeak> &peaks,
                                  const Context &cx, const std::vector<EscapeRule> &escapes,
                                  const std::optional<ElementModel> &tube) {
  const DetectedPeak &peak = peaks[p].peak;
  const double e = peak.energyKeV, tol = cx.tolKeV(e);
  if (std::abs(e) <= kStrobeFwhm * cx.fwhmKeV(0.0))
    return PeakLabel{Assignment::Strobe, 0, "strobe"};
  if (tube) {
    const ElementPeak *strongest = nullptr;
    for (const ElementPeak &line : tube->peaks)
      if (line.intensity >= kTubeLineShare * tube->strongest &&
          std::abs(line.energyKeV - e) <= tol &&
          (!strongest || line.intensity > strongest->intensity))
        strongest = &line;
    if (strongest)
      return PeakLabel{Assignment::Rayleigh, tube->z, strongest->name};
  }
  for (const IdentifiedPeak &parent : peaks) {
    if (!isPhotonPeak(parent))
      continue;
    for (const EscapeRule &rule : escapes) {
      const double pe = parent.peak.energyKeV;
      if (pe <= rule.thresholdKeV || std::abs(pe - rule.energyKeV - e) > tol)
        continue;
      if (peak.areaCounts <= kEscapeSlack * rule.fraction(pe) * parent.peak.areaCounts)
        return PeakLabel{Assignment::Escape, parent.labels.front().z,
                         parent.labels.front().text + " − " + rule.name};
    }
  }
  if (cx.query.sums && cx.totalCounts > 0) {
    std::optional<std::pair<std::size_t, std::size_t>> best;
    double bestBound = 0;
    for (std::size_t a = 0; a < peaks.size(); ++a) {
      if (!isPhotonPeak(peaks[a]))
        continue;
      for (std::size_t b = a; b < peaks.size(); ++b) {
        if (!isPhotonPeak(peaks[b]) ||
            std::abs(peaks[a].peak.energyKeV + peaks[b].peak.energyKeV - e) > tol)
          continue;
        const double pairs = a == b ? 1.0 : 2.0;
        const double bound = kMaxPileUpFraction * pairs * peaks[a].peak.areaCounts *
                             peaks[b].peak.areaCounts / cx.totalCounts;
        if (peak.areaCounts <= bound && bound > bestBound) {
          bestBound = bound;
          best = {a, b};
        }
      }
    }
    if (best) {
      const IdentifiedPeak &first =
          peaks[best->first].peak.energyKeV >= peaks[best->second].peak.energyKeV
              ? peaks[best->first]
              : peaks[best->second];
      const IdentifiedPeak &second =
          &first == &peaks[best->first] ? peaks[best->second] : peaks[best->first];
      return PeakLabel{Assignment::Sum, 0, lineText(first) + " + " + lineText(second)};
    }
  }
  if (tube)
    for (const ElementPeak &line : tube->peaks) {
      if (line.intensity < kTubeLineShare * tube->strongest)
        continue;
      const double low = comptonKeV(line.energyKeV, kComptonMaxAngleDeg) - tol;
      const double high = comptonKeV(line.energyKeV, kComptonMinAngleDeg);
      if (e >= low && e <= high && e < line.energyKeV - tol)
        return PeakLabel{Assignment::Compton, tube->z, line.name};
    }
  return std::nullopt;
}

// One column of the fit: a shape over channels [first, first + values.size()).
struct Component {
  std::size_t first = 0;
  std::vector<double> values;
  int z = 0; // 0 for a single peak
  LineFamily family = LineFamily::K;
};

void addGaussian(Component &c, const Context &cx, const EnergyScale &scale, double e, double area,
                 double fwhmScale) {
  const double sigma = fwhmScale * cx.fwhmKeV(e) / kFwhmPerSigma;
  const double reach = kGaussianReachSigma * sigma;
  const double from = std::max(0.0, std::ceil(scale.channel(e - reach)));
  const double to = std::min(double(cx.counts.size()) - 1.0, std::floor(scale.channel(e + reach)));
  if (to < from)
    return;
  const auto a = std::size_t(from), b = std::size_t(to) + 1;
  if (c.values.empty()) {
    c.first = a;
    c.values.assign(b - a, 0.0);
  } else if (a < c.first || b > c.first + c.values.size()) {
    const std::size_t lo = std::min(a, c.first), hi = std::max(b, c.first + c.values.size());
    std::vector<double> grown(hi - lo, 0.0);
    std::copy(c.values.begin(), c.values.end(), grown.begin() + std::ptrdiff_t(c.first - lo));
    c.first = lo;
    c.values = std::move(grown);
  }
  // Per channel: the Gaussian's density times the channel's width.
  const double height =
      area * std::abs(scale.gainKeV) / (sigma * std::sqrt(2.0 * std::numbers::pi));
  for (std::size_t i = a; i < b; ++i) {
    const double x = scale.energyKeV(double(i)) - e;
    c.values[i - c.first] += height * std::exp(-0.5 * x * x / (sigma * sigma));
  }
}

struct FitResult {
  std::vector<double> amplitude;
  std::vector<double> sigma;
  std::vector<double> model; // net, per channel
  double chi2 = 0;
};

// Weighted linear least squares of counts − background on the components,
// weights 1/max(counts, 1); components that come out negative are dropped
// and the rest refitted.
FitResult fit(const std::vector<Component> &components, const Context &cx,
              std::span<const double> background, double fromKeV) {
  const std::size_t n = cx.counts.size(), m = components.size();
  const auto start = std::size_t(std::clamp(std::ceil(cx.scale.channel(fromKeV)), 0.0, double(n)));
  std::vector<double> weight(n, 0.0), net(n, 0.0);
  for (std::size_t i = start; i < n; ++i) {
    weight[i] = 1.0 / std::max(cx.counts[i], 1.0);
    net[i] = cx.counts[i] - background[i];
  }
  std::vector<bool> active(m, true);
  FitResult result;
  result.amplitude.assign(m, 0.0);
  result.sigma.assign(m, 0.0);
  for (int round = 0; round <= int(m); ++round) {
    std::vector<std::size_t> use;
    for (std::size_t j = 0; j < m; ++j)
      if (active[j] && !components[j].values.empty())
        use.push_back(j);
    const std::size_t k = use.size();
    std::vector<double> a(k * k, 0.0), rhs(k, 0.0);
    for (std::size_t p = 0; p < k; ++p) {
      const Component &cp = components[use[p]];
      for (std::size_t i = 0; i < cp.values.size(); ++i)
        rhs[p] += weight[cp.first + i] * cp.values[i] * net[cp.first + i];
      for (std::size_t q = p; q < k; ++q) {
        const Component &cq = components[use[q]];
        const std::size_t lo = std::max(cp.first, cq.first);
        const std::size_t hi = std::min(cp.first + cp.values.size(), cq.first + cq.values.size());
        double s = 0;
        for (std::size_t i = lo; i < hi; ++i)
          s += weight[i] * cp.values[i - cp.first] * cq.values[i - cq.first];
        a[p * k + q] = a[q * k + p] = s;
      }
    }
    // Cholesky; a column with no weight (outside the fitted range) is held at 0.
    std::vector<double> l(k * k, 0.0);
    std::vector<bool> dead(k, false);
    for (std::size_t p = 0; p < k; ++p) {
      for (std::size_t q = 0; q <= p; ++q) {
        double s = a[p * k + q];
        for (std::size_t r = 0; r < q; ++r)
          s -= l[p * k + r] * l[q * k + r];
        if (p == q) {
          if (!(s > 1e-12 * std::max(a[p * k + p], 1e-300))) {
            dead[p] = true;
            l[p * k + p] = 1.0;
          } else
            l[p * k + p] = std::sqrt(s);
        } else
          l[p * k + q] = dead[q] ? 0.0 : s / l[q * k + q];
      }
    }
    // x = A⁻¹ rhs, and the diagonal of A⁻¹ for the standard deviations.
    const auto solve = [&](std::vector<double> b) {
      for (std::size_t p = 0; p < k; ++p) {
        for (std::size_t r = 0; r < p; ++r)
          b[p] -= l[p * k + r] * b[r];
        b[p] = dead[p] ? 0.0 : b[p] / l[p * k + p];
      }
      for (std::size_t p = k; p-- > 0;) {
        for (std::size_t r = p + 1; r < k; ++r)
          b[p] -= l[r * k + p] * b[r];
        b[p] = dead[p] ? 0.0 : b[p] / l[p * k + p];
      }
      return b;
    };
    const std::vector<double> x = solve(rhs);
    bool negative = false;
    for (std::size_t p = 0; p < k; ++p)
      if (x[p] < 0.0) {
        active[use[p]] = false;
        negative = true;
      }
    if (negative)
      continue;
    std::fill(result.amplitude.begin(), result.amplitude.end(), 0.0);
    std::fill(result.sigma.begin(), result.sigma.end(), 0.0);
    for (std::size_t p = 0; p < k; ++p) {
      result.amplitude[use[p]] = x[p];
      std::vector<double> unit(k, 0.0);
      unit[p] = 1.0;
      const double variance = solve(unit)[p];
      result.sigma[use[p]] = variance > 0 ? x[p] / std::sqrt(variance) : 0.0;
    }
    break;
  }
  result.model.assign(n, 0.0);
  for (std::size_t j = 0; j < m; ++j)
    for (std::size_t i = 0; i < components[j].values.size(); ++i)
      result.model[components[j].first + i] += result.amplitude[j] * components[j].values[i];
  for (std::size_t i = start; i < n; ++i) {
    const double d = net[i] - result.model[i];
    result.chi2 += weight[i] * d * d;
  }
  return result;
}

std::vector<Component> familyComponents(const ElementModel &model, const Context &cx,
                                        const EnergyScale &scale) {
  std::vector<Component> out;
  for (LineFamily family : {LineFamily::K, LineFamily::L, LineFamily::M}) {
    Component c;
    c.z = model.z;
    c.family = family;
    for (const ModelLine &line : model.lines)
      if (line.family == family)
        addGaussian(c, cx, scale, line.energyKeV, line.intensity / model.strongest, 1.0);
    if (!c.values.empty())
      out.push_back(std::move(c));
  }
  return out;
}

} // namespace

expected<Identification, CatalogError> identify(std::span<const double> counts,
                                                const IdentifyQuery &query, bool fwhmGiven) {
  Identification result;
  result.thresholdSigma = query.thresholdSigma;
  result.excitationKeV = query.excitationKeV;
  Context cx{counts, query, query.scale, {}, {}, 0, 0, 0};
  Detector detector = query.detector;
  cx.fwhm = [&detector](double e) { return fwhmEv(detector, e); };
  result.fwhmMnEv = detector.fwhmMnEv; // as assumed, even with no peak to search
  if (counts.size() < 3)
    return result;
  cx.lowKeV = std::max(kLowestLineKeV, query.scale.energyKeV(0));
  cx.highKeV = query.scale.energyKeV(double(counts.size() - 1));
  for (double y : counts)
    cx.totalCounts += std::max(y, 0.0);

  cx.hat = topHatFilter(counts, cx.scale, cx.fwhm);
  std::vector<DetectedPeak> found = peaksOf(cx.hat, cx.scale, cx.fwhm, query.thresholdSigma);
  result.background = snipBackground(counts, fwhmChannels(counts.size(), cx.scale, cx.fwhm));
  if (!fwhmGiven) {
    if (const auto estimate =
            estimateFwhmMn(counts, result.background, cx.scale, found, detector)) {
      detector.fwhmMnEv = estimate->fwhmMnEv;
      result.fwhmEstimated = true;
      result.fwhmPeaksKeV = estimate->peakEnergiesKeV;
      cx.hat = topHatFilter(counts, cx.scale, cx.fwhm);
      found = peaksOf(cx.hat, cx.scale, cx.fwhm, query.thresholdSigma);
      // The clipping window is 1.5 FWHMs: a width a tenth off moves it by
      // less than a channel over most of the range.
      if (std::abs(estimate->fwhmMnEv / query.detector.fwhmMnEv - 1.0) > kSnipRedoShare)
        result.background = snipBackground(counts, fwhmChannels(counts.size(), cx.scale, cx.fwhm));
    }
  }
  result.fwhmMnEv = detector.fwhmMnEv;
  for (const DetectedPeak &peak : found)
    if (!narrowerThanTheDetector(counts, cx.hat, peak))
      result.peaks.push_back({peak, {}});
  std::vector<IdentifiedPeak> &peaks = result.peaks;

  // Only an element with a line near a peak can be named, at once or from
  // the residual (within kMaskFwhm of a peak): the model's intensities,
  // which need the data library, are computed for those alone. Only the
  // main lines count here (half their family's reference line or more): an
  // element's weaker lines are explained once a main line, a larger peak
  // looked at earlier, has named it, and the residual names only at main
  // lines.
  // An element has a main line within reach of e.
  const auto mainLineNear = [&](int z, double e, double reach) {
    const auto lines = libraryLines(z);
    if (!lines)
      return true; // let the model report it
    for (const CatalogLine &line : (*lines)->lines)
      if (line.energyKeV >= cx.lowKeV && line.energyKeV <= cx.highKeV &&
          !(line.relative && *line.relative < kPrefilterRelative) &&
          std::abs(e - line.energyKeV) <= reach)
        return true;
    return false;
  };
  // The one model's intensities, each element as if it were the sample.
  LineModel lineModel;
  lineModel.excitation.source = query.source;
  lineModel.excitation.energyKeV = query.excitationKeV;
  if (query.source == ExcitationSource::Electron)
    lineModel.excitation.takeoffDeg = query.takeoffDeg;
  std::vector<ElementModel> models;
  std::vector<bool> accepted;
  // Per Z: its index in models once computed, kNoModel when it shows no line.
  constexpr std::ptrdiff_t kNotYet = -1, kNoModel = -2;
  std::vector<std::ptrdiff_t> modelIndex(kLastElement + 1, kNotYet);
  std::optional<CatalogError> failure;
  const auto modelFor = [&](int z) -> std::optional<std::size_t> {
    if (modelIndex[std::size_t(z)] == kNotYet) {
      const int one[] = {z};
      auto set = catalogSet(one, lineModel, detector);
      if (!set) {
        failure = set.error();
        modelIndex[std::size_t(z)] = kNoModel;
      } else if (auto model = modelOf(set->front(), cx)) {
        modelIndex[std::size_t(z)] = std::ptrdiff_t(models.size());
        models.push_back(std::move(*model));
        accepted.push_back(false);
      } else {
        modelIndex[std::size_t(z)] = kNoModel;
      }
    }
    const std::ptrdiff_t at = modelIndex[std::size_t(z)];
    return at >= 0 ? std::optional<std::size_t>(std::size_t(at)) : std::nullopt;
  };
  std::optional<ElementModel> tube;
  if (query.tubeZ) {
    // The tube's own lines as its anode emits them: the spectrum of the
    // beam that scatters, whatever excites the sample.
    const auto element = catalogSetElement(*query.tubeZ, query.excitationKeV, detector);
    if (!element)
      return unexpected(element.error());
    tube = modelOf(*element, cx);
  }
  const auto escapes = escapeRules(detector.material);
  if (!escapes)
    return unexpected(escapes.error());

  double strongestElementArea = 0;
  const auto accept = [&](std::size_t m, std::size_t matched, double area, bool fromResidual,
                          const std::string &hiddenUnder) {
    accepted[m] = true;
    const ElementModel &model = models[m];
    IdentifiedElement element;
    element.z = model.z;
    element.symbol = model.symbol;
    element.lines = model.peaks;
    element.fromResidual = fromResidual;
    element.hiddenUnder = hiddenUnder;
    const double perIntensity = area / model.peaks[matched].intensity;
    for (ElementPeak &line : element.lines) {
      line.expectedSigma = cx.expectedSigma(line.energyKeV, perIntensity * line.intensity);
      line.peak = peakNear(peaks, line.energyKeV, cx.tolKeV(line.energyKeV));
      if (!line.peak)
        continue;
      IdentifiedPeak &peak = peaks[*line.peak];
      if (!peak.labels.empty() && peak.labels.front().kind == Assignment::Unexplained)
        peak.labels.clear();
      peak.labels.push_back({Assignment::Line, model.z, line.name});
    }
    element.missing = missingPeaks(model, matched, area, peaks, cx, 1.0);
    // The line a user sees strongest: the most significant of the peaks
    // assigned to it first (not those it only shares).
    element.strongestSeen = matched;
    const auto seenSigma = [&](std::size_t k) {
      const auto &p = element.lines[k].peak;
      return p && peaks[*p].labels.front().z == model.z ? peaks[*p].peak.sigma : 0.0;
    };
    for (std::size_t k = 0; k < element.lines.size(); ++k)
      if (seenSigma(k) > seenSigma(element.strongestSeen))
        element.strongestSeen = k;
    const auto &strongest = element.lines[element.strongestSeen];
    element.sigma = strongest.peak ? peaks[*strongest.peak].peak.sigma : 0.0;
    strongestElementArea = std::max(strongestElementArea, area * familyTotal(model, matched) /
                                                              model.peaks[matched].intensity);
    result.elements.push_back(std::move(element));
  };

  // The candidates for a peak at e of this area: (model, its peak there),
  // those whose companions do not rule them out, the strongest-predicted first.
  const auto candidates = [&](double e, double area) {
    std::vector<std::pair<std::size_t, std::size_t>> out;
    // The model's intensities only for elements with a main line near e:
    // the cluster that matches lies within kClusterFwhm of its lines.
    const double reach = (kMatchFwhm + kClusterFwhm) * cx.fwhmKeV(e);
    for (int z = kFirstIdentifiedZ; z <= kLastElement; ++z) {
      if (!mainLineNear(z, e, reach))
        continue;
      const auto at = modelFor(z);
      if (!at || accepted[*at])
        continue;
      const std::size_t m = *at;
      const ElementModel &model = models[m];
      std::optional<std::size_t> matched;
      for (std::size_t k = 0; k < model.peaks.size(); ++k)
        if (std::abs(model.peaks[k].energyKeV - e) <= cx.tolKeV(e) &&
            (!matched || model.peaks[k].intensity > model.peaks[*matched].intensity))
          matched = k;
      if (!matched || !missingPeaks(model, *matched, area, peaks, cx, kModelSlack).empty())
        continue;
      out.emplace_back(m, *matched);
    }
    std::sort(out.begin(), out.end(), [&](const auto &a, const auto &b) {
      const double ra = models[a.first].peaks[a.second].intensity / models[a.first].strongest;
      const double rb = models[b.first].peaks[b.second].intensity / models[b.first].strongest;
      if (ra != rb)
        return ra > rb;
      return std::abs(models[a.first].peaks[a.second].energyKeV - e) <
             std::abs(models[b.first].peaks[b.second].energyKeV - e);
    });
    return out;
  };
  // The element's emission in the family of the peak, as the model scales it
  // from the one peak, against the largest such of the elements named. Only
  // that family: the others' ratios to it are what the model knows least.
  const auto shareOf = [&](std::size_t m, std::size_t k, double area) {
    const double whole = area * familyTotal(models[m], k) / models[m].peaks[k].intensity;
    const double reference = std::max(strongestElementArea, whole);
    return reference > 0 ? whole / reference : 0.0;
  };

  std::vector<std::size_t> order(peaks.size());
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return peaks[a].peak.sigma > peaks[b].peak.sigma;
  });
  for (std::size_t p : order) {
    if (!peaks[p].labels.empty())
      continue;
    if (auto label = artefact(p, peaks, cx, *escapes, tube)) {
      peaks[p].labels.push_back(std::move(*label));
      continue;
    }
    const double e = peaks[p].peak.energyKeV, area = peaks[p].peak.areaCounts;
    bool named = false;
    for (const auto &[m, k] : candidates(e, area)) {
      if (shareOf(m, k, area) < query.minElementShare)
        break;
      accept(m, k, area, false, {});
      named = true;
      break;
    }
    if (!named && peaks[p].labels.empty())
      peaks[p].labels.push_back({Assignment::Unexplained, 0, {}});
  }

  if (failure)
    return unexpected(*failure);

  // The calibration the named lines imply: each line weighted by its
  // position's uncertainty, the statistical FWHM / (2.355 σ) and a floor for
  // what shifts any peak a little (its shape, unresolved satellites).
  const auto calibrate = [&] {
    std::vector<CalibrationPoint> points;
    for (const IdentifiedElement &element : result.elements)
      for (const ElementPeak &line : element.lines) {
        if (!line.peak || line.energyKeV < kCalibrationFromKeV)
          continue;
        const IdentifiedPeak &peak = peaks[*line.peak];
        if (peak.labels.size() != 1 || peak.labels.front().kind != Assignment::Line)
          continue;
        const double statisticalEv = cx.fwhm(line.energyKeV) / (kFwhmPerSigma * peak.peak.sigma);
        const double variance =
            statisticalEv * statisticalEv + kCalibrationFloorEv * kCalibrationFloorEv;
        points.push_back(
            {element.symbol + ' ' + line.name, peak.peak.channel, line.energyKeV, 1.0 / variance});
      }
    return checkCalibration(points, query.scale);
  };
  result.calibration = calibrate();
  const EnergyScale fitScale =
      result.calibration.done && result.calibration.rmsImpliedEv < result.calibration.rmsFileEv
          ? result.calibration.implied
          : query.scale;

  // The fit: each named element's families, and each other peak alone.
  std::vector<Component> components;
  const auto addElement = [&](const ElementModel &model) {
    for (Component &c : familyComponents(model, cx, fitScale))
      components.push_back(std::move(c));
  };
  for (const IdentifiedElement &element : result.elements)
    for (const ElementModel &model : models)
      if (model.z == element.z)
        addElement(model);
  for (const IdentifiedPeak &peak : peaks) {
    if (peak.labels.empty() || peak.labels.front().kind == Assignment::Line ||
        peak.labels.front().kind == Assignment::Strobe)
      continue;
    Component c;
    const double widen = peak.labels.front().kind == Assignment::Compton ? 2.0 : 1.0;
    addGaussian(c, cx, cx.scale, peak.peak.energyKeV, 1.0, widen);
    components.push_back(std::move(c));
  }
  FitResult fitted = fit(components, cx, result.background, kLowestLineKeV);

  // Minor elements under larger peaks: peaks of the residual.
  for (int round = 0; round < kResidualRounds; ++round) {
    std::vector<double> residual(counts.size());
    for (std::size_t i = 0; i < counts.size(); ++i)
      residual[i] = counts[i] - result.background[i] - fitted.model[i];
    TopHat rhat = topHatFilter(counts, cx.scale, cx.fwhm); // variances of the counts
    const TopHat onResidual = [&] {
      // The filter is linear: run it on the residual with the counts' widths.
      TopHat h = rhat;
      const RangeMaximum fittedMax(fitted.model);
      std::vector<double> sum(counts.size() + 1, 0.0);
      for (std::size_t i = 0; i < counts.size(); ++i)
        sum[i + 1] = sum[i] + residual[i];
      const long n = long(counts.size());
      for (std::size_t i = 0; i < counts.size(); ++i) {
        const long c = long(i), hw = (h.centreChannels[i] - 1) / 2, v = h.sideChannels[i];
        if (c - hw - v < 0 || c + hw + v >= n || !(h.variance[i] > 0)) {
          h.filtered[i] = 0;
          continue;
        }
        const auto total = [&](long a, long b) {
          return sum[std::size_t(b)] - sum[std::size_t(a)];
        };
        const double centre = total(c - hw, c + hw + 1);
        const double sides = total(c - hw - v, c - hw) + total(c + hw + 1, c + hw + 1 + v);
        h.filtered[i] = centre / double(h.centreChannels[i]) - sides / (2.0 * double(v));
        // A misfit of a peak's shape reaches across the peak: the largest
        // fitted height within kMaskFwhm sets it.
        const auto reach =
            long(std::ceil(kMaskFwhm * cx.fwhmChannels(cx.scale.energyKeV(double(i)))));
        const double nearby = std::max(0.0, fittedMax.max(std::size_t(std::max(0L, c - reach)),
                                                          std::size_t(std::min(n - 1, c + reach))));
        const double shape = kShapeErrorShare * nearby;
        h.variance[i] += shape * shape;
      }
      return h;
    }();
    std::vector<DetectedPeak> hidden = peaksOf(onResidual, cx.scale, cx.fwhm, query.thresholdSigma);
    std::sort(hidden.begin(), hidden.end(),
              [](const DetectedPeak &a, const DetectedPeak &b) { return a.sigma > b.sigma; });
    bool added = false;
    for (const DetectedPeak &h : hidden) {
      if (h.energyKeV < kResidualFromKeV)
        continue;
      // Only under a named line: a peak of its own was named or left
      // unexplained above.
      const auto under = peakNear(peaks, h.energyKeV, kMaskFwhm * cx.fwhmKeV(h.energyKeV));
      if (!under || peaks[*under].labels.empty() ||
          peaks[*under].labels.front().kind != Assignment::Line)
        continue;
      const double area = cx.areaFromFiltered(h.energyKeV, onResidual.filtered[h.apex]);
      // Of the candidates whose main line lies there, the one that lowers
      // χ² most. The residual's own significance, which allows for the
      // shapes' tails, decides, not the fit's: with millions of counts a
      // Gaussian's misfit is itself "significant".
      std::optional<std::size_t> best, bestMatched;
      FitResult bestFit;
      for (const auto &[m, k] : candidates(h.energyKeV, area)) {
        if (models[m].peaks[k].intensity < kResidualMainLine * models[m].strongest ||
            shareOf(m, k, area) < query.minElementShare)
          continue;
        std::vector<Component> trial = components;
        for (Component &c : familyComponents(models[m], cx, fitScale))
          trial.push_back(std::move(c));
        FitResult f = fit(trial, cx, result.background, kLowestLineKeV);
        if (f.chi2 < (best ? bestFit.chi2 : fitted.chi2)) {
          best = m;
          bestMatched = k;
          bestFit = std::move(f);
        }
      }
      if (!best)
        continue;
      const std::string hiddenUnder =
          peaks[*under].labels.empty() ? std::string() : lineText(peaks[*under]);
      accept(*best, *bestMatched, area, true, hiddenUnder);
      result.elements.back().sigma = h.sigma;
      addElement(models[*best]);
      fitted = std::move(bestFit);
      added = true;
      break;
    }
    if (!added)
      break;
  }

  if (failure)
    return unexpected(*failure);
  // Reported without the peaks the residual found a second element under.
  result.calibration = calibrate();

  // The families' amplitudes, in the components' order.
  for (std::size_t j = 0; j < components.size(); ++j)
    if (components[j].z != 0)
      result.families.push_back({components[j].z, components[j].family,
                                 j < fitted.amplitude.size() ? fitted.amplitude[j] : 0.0,
                                 j < fitted.sigma.size() ? fitted.sigma[j] : 0.0});
  result.fitted.resize(counts.size());
  result.residual.resize(counts.size());
  for (std::size_t i = 0; i < counts.size(); ++i) {
    result.fitted[i] = result.background[i] + fitted.model[i];
    result.residual[i] = counts[i] - result.fitted[i];
  }
  return result;
}

} // namespace brindavel

namespace brindavel {

std::optional<int> tubeAnodeOf(const MeasuredSpectrum &spectrum) {
  for (const SpectrumKey &key : spectrum.keys) {
    std::string_view name = key.name;
    while (name.starts_with('#'))
      name.remove_prefix(1);
    if (name == "TUBE" || name == "ANODE" || name == "TUBEANODE")
      if (const auto z = atomicNumber(key.value))
        return z;
  }
  return std::nullopt;
}

expected<SpectrumIdentification, CatalogError> identifySpectrum(const MeasuredSpectrum &spectrum,
                                                                const IdentifySettings &settings) {
  SpectrumIdentification out;
  IdentifyQuery &query = out.query;
  query.scale = {spectrum.offsetKeV, spectrum.gainKeV};
  query.detector.material = settings.material;
  query.thresholdSigma = settings.thresholdSigma;
  query.minElementShare = settings.minElementShare;
  query.sums = settings.sums;
  const double lastKeV =
      spectrum.counts.empty() ? 0.0 : spectrum.energyKeV(spectrum.counts.size() - 1);
  if (settings.excitationKeV) {
    query.excitationKeV = *settings.excitationKeV;
    out.excitationSource = message::kTyped;
  } else if (spectrum.beamKv && *spectrum.beamKv > 0.0) {
    query.excitationKeV = *spectrum.beamKv;
    out.excitationSource = message::kFile;
  } else {
    // No line above the spectrum's end can show, so taking E0 there loses
    // none that could.
    query.excitationKeV = std::clamp(lastKeV, 1.0, kMaxExcitationKeV);
    out.excitationSource = message::kAssumedLastChannel;
  }
  bool fwhmGiven = true;
  if (settings.fwhmMnEv) {
    query.detector.fwhmMnEv = *settings.fwhmMnEv;
    out.fwhmSource = message::kTyped;
  } else if (spectrum.fwhmMnKaEv && *spectrum.fwhmMnKaEv > 0.0) {
    query.detector.fwhmMnEv = *spectrum.fwhmMnKaEv;
    out.fwhmSource = message::kFile;
  } else {
    fwhmGiven = false;
  }
  if (settings.tubeZ) {
    query.tubeZ = settings.tubeZ;
    out.tubeSource = message::kTyped;
  } else if (const auto z = tubeAnodeOf(spectrum)) {
    query.tubeZ = z;
    out.tubeSource = message::kFile;
  }
  if (settings.source) {
    query.source = *settings.source;
    out.sourceSource = message::kTyped;
  } else if (spectrum.beamKv && *spectrum.beamKv > 0.0 && !query.tubeZ &&
             spectrum.signalType != "XRF") {
    query.source = ExcitationSource::Electron;
    out.sourceSource = message::kFileBeamKvNoTube;
  } else {
    query.source = ExcitationSource::Photon;
    out.sourceSource = query.tubeZ ? message::kATube : message::kNoBeamKv;
  }
  if (spectrum.takeOffAngleDeg && *spectrum.takeOffAngleDeg > 0.0 &&
      *spectrum.takeOffAngleDeg <= 90.0)
    query.takeoffDeg = *spectrum.takeOffAngleDeg;
  auto result = identify(spectrum.counts, query, fwhmGiven);
  if (!result)
    return unexpected(result.error());
  out.result = std::move(*result);
  if (!fwhmGiven)
    out.fwhmSource = out.result.fwhmEstimated
                         ? message::fillMessage(message::kEstimatedFromPeaks,
                                                std::to_string(out.result.fwhmPeaksKeV.size()))
                         : std::string(message::kAssumedNoIsolatedPeak);
  query.detector.fwhmMnEv = out.result.fwhmMnEv;
  return out;
}

} // namespace brindavel
