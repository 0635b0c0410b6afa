#include "core/analysis/identification.h"

#include "core/messages.h"

#include "core/analysis/background.h"
#include "core/analysis/linear_fit.h"
#include "core/constants.h"
#include "core/physics/line_shape.h"
#include "core/physics/set_catalog.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <numeric>
#include <set>

namespace brindavel {

bool plausibleElement(int z) {
  return z >= kFirstIdentifiedZ && z <= kLastElement && z != 43 && z != 61 && !(z >= 84 && z <= 91);
}

std::optional<std::vector<int>> parseElementList(std::string_view text) {
  std::vector<int> out;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find_first_of(", ", at);
    const std::string_view symbol = text.substr(at, end == std::string_view::npos ? end : end - at);
    if (!symbol.empty()) {
      const auto z = atomicNumberAnyCase(symbol);
      if (!z)
        return std::nullopt;
      out.push_back(*z);
    }
    if (end == std::string_view::npos)
      break;
    at = end + 1;
  }
  if (out.empty())
    return std::nullopt;
  return out;
}

namespace {

// A line hides under a peak this many FWHMs away that is larger than it.
constexpr double kMaskFwhm = 1.5;
// Lines (and escapes) under this share of their element's strongest are not
// drawn: together they hold under a per cent of its counts, below the shape
// misfit of any peak.
constexpr double kDrawnLineShare = 1e-3;
// Kα1, Lα1, Mα1 and lines of at least this per cent of them are main lines.
constexpr double kMainLineRelative = 50.0;
// The strobe's peak is within this many FWHMs (at 0 keV) of zero.
constexpr double kStrobeFwhm = 1.0;
// Tube lines weaker than this share of the tube's strongest are not drawn;
// the L lines of a Rh tube (2.7 keV) are near 0.3 % of its Kα in the model
// at 40 keV and show in every spectrum here.
constexpr double kTubeLineShare = 0.001;
// Lines below this energy are left out of the calibration: the peaks of the
// lightest elements sit a few eV off on most detectors (incomplete charge).
constexpr double kCalibrationFromKeV = 1.0;
constexpr double kCalibrationFloorEv = 2.0;
// The light elements whose Kα calibrates: C to Zn.
constexpr int kCalibrationFirstZ = 6, kCalibrationLastZ = 30;
// Their K lines weaker than this per cent of Kα1 are no rival in the window.
constexpr double kCalibrationRivalRelative = 5.0;
// The background is clipped again with the measured FWHM only when it differs
// from the first guess by more than this share.
constexpr double kSnipRedoShare = 0.1;
// A drop to the neighbours of more than this share of the height is a spike
// (a Gaussian's is at most 0.27; noise on a weak peak adds to it).
constexpr double kSpikeDrop = 0.7;
constexpr double kSpikeSigma = 5.0;
// A peak the fit gives less than half of its net counts stays unexplained;
// another line is named beside the first when it gives a tenth of them.
constexpr double kExplainedShare = 0.5;
constexpr double kWithShare = 0.1;
// An element is named only where it makes at least a third of some peak's
// counts (net, or fitted where the fit gives more; a tenth, kWithShare, where
// no other element's main line makes that peak): one that is a minor part
// of every peak it touches fits the other lines' misshapes, not a line of
// its own. An algorithmic limit, not a statistical one: a Co Kα trace 128
// eV below Fe Kβ owns no peak by it.
constexpr double kOwnShare = 1.0 / 3.0;
// A candidate's own channels: within this many FWHMs of its lines that hold
// at least kRegionLineShare of its shape's strongest.
constexpr double kRegionFwhm = 1.0;
constexpr double kRegionLineShare = 0.01;
// Forward steps fit exactly only the candidates with the largest one-column
// gain (a lower bound of the joint fit's), alone and over the reduced χ²
// already on their channels. An algorithmic limit, and the answers lean on
// it: ranked over the misfit with the candidate's own column in, so that
// its absence is not counted against it, more candidates reach the exact
// fit and real weak signals that are not the sample's are named (the SEM
// chamber's Fe in the oxide standards, the detector's own Si Kα in the XRF
// files, K and Ca in albite).
constexpr std::size_t kExactTrials = 4;
// Compton peaks are drawn this many times wider than the detector's FWHM.
constexpr double kComptonWiden = 2.0;

LineFamily familyOf(const std::string &name) {
  return name.starts_with('M')   ? LineFamily::M
         : name.starts_with('L') ? LineFamily::L
                                 : LineFamily::K;
}

struct ModelLine {
  double energyKeV;
  double intensity;
  LineFamily family;
  std::string name;
  double edgeKeV; // of its initial level
};

// An element as the model shows it in this spectrum's range.
struct ElementModel {
  int z = 0;
  std::string symbol;
  std::vector<ElementPeak> peaks; // clusters of lines, by energy
  std::vector<ModelLine> lines;
  double strongest = 0; // intensity of its strongest peak
};

struct Context {
  std::span<const double> counts;
  const IdentifyQuery &query;
  EnergyScale scale; // the file's
  Calibration cal;   // what energies are read on: the file's, or the one applied
  FwhmModel fwhm;
  LineShape shape; // the one line shape, of fwhm
  TopHat hat;
  double lowKeV = 0, highKeV = 0;
  std::span<const EscapeRule> escapes;
  double escapeShare = 1.0; // of the detector's escapes, what the spectrum holds

  double fwhmKeV(double e) const { return fwhm(std::max(e, 0.0)) / kEvPerKeV; }
  double tolKeV(double e) const { return kMatchFwhm * fwhmKeV(e); }
  double channelAt(double e) const { return cal.channel(e); }
  std::size_t channelOf(double e) const {
    const double c = std::round(channelAt(e));
    return std::size_t(std::clamp(c, 0.0, double(counts.size() - 1)));
  }
  double fwhmChannels(double e) const { return fwhmKeV(e) / std::abs(scale.gainKeV); }
  // What the filter gives at channel i for a line of unit area at e.
  double filterResponse(std::size_t i, double e) const {
    const double sd = fwhmChannels(e) / kFwhmPerSigma, x = channelAt(e) - double(i);
    const double h = 0.5 * hat.centreChannels[i], v = hat.sideChannels[i];
    const auto within = [&](double a, double b) {
      return 0.5 * (std::erfc((a - x) / (std::numbers::sqrt2 * sd)) -
                    std::erfc((b - x) / (std::numbers::sqrt2 * sd)));
    };
    const double centre = within(-h, h);
    const double sides = within(-h - v, h + v) - centre;
    return centre / hat.centreChannels[i] - sides / (2.0 * v);
  }
  // A peak of area `area` at e hides a line of area `line` at lineKeV when
  // the peak search's filter, given the two, would show no maximum of the
  // threshold's significance within FWHM/2 of the line: the line then sits
  // in the peak's flank or its filter's negative lobe.
  bool hides(double area, double e, double line, double lineKeV) const {
    const double tol = tolKeV(lineKeV);
    const std::size_t from = std::max<std::size_t>(channelOf(lineKeV - tol), 1),
                      to = std::min(channelOf(lineKeV + tol), counts.size() - 2);
    const auto f = [&](std::size_t i) {
      return area * filterResponse(i, e) + line * filterResponse(i, lineKeV);
    };
    for (std::size_t i = from; i <= to; ++i) {
      const double here = f(i);
      if (here >= f(i - 1) && here >= f(i + 1) && hat.variance[i] > 0 &&
          here >= query.thresholdSigma * std::sqrt(hat.variance[i]))
        return false;
    }
    return true;
  }
  // What the filter would show for a peak of this area at e.
  double expectedSigma(double e, double area) const {
    const std::size_t c = channelOf(e);
    if (!(hat.variance[c] > 0.0))
      return 0.0;
    const double f =
        area * topHatResponse(fwhmChannels(e), hat.centreChannels[c], hat.sideChannels[c]);
    return f / std::sqrt(hat.variance[c]);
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
    // One cluster, one family: Kα of a light element and its L lines apart.
    const LineFamily family = familyOf(visible[i]->name);
    for (; j < visible.size() && visible[j]->energyKeV - start < reach &&
           familyOf(visible[j]->name) == family;
         ++j) {
      const SetLine &line = *visible[j];
      peak.intensity += line.crossSection;
      weighted += line.crossSection * line.energyKeV;
      if (line.crossSection > best) {
        best = line.crossSection;
        peak.name = line.name;
        peak.family = family;
      }
      model.lines.push_back(
          {line.energyKeV, line.crossSection, family, line.name, line.initialEdgeKeV});
    }
    peak.energyKeV = weighted / peak.intensity;
    model.strongest = std::max(model.strongest, peak.intensity);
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

double comptonKeV(double e, double angleDeg) {
  const double c = std::cos(angleDeg * std::numbers::pi / 180.0);
  return e / (1.0 + e / kElectronRestKeV * (1.0 - c));
}

bool isStrobe(const Context &cx, double e) { return std::abs(e) <= kStrobeFwhm * cx.fwhmKeV(0.0); }

// ---- Phase 1: peaks, the detector's width, the background.

void findPeaks(Identification &result, Context &cx, Detector &detector, bool fwhmGiven) {
  const IdentifyQuery &query = cx.query;
  std::span<const double> counts = cx.counts;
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
}

// ---- Phase 2: the calibration, from peaks only one light Kα can make.

struct KAlpha {
  int z;
  double energyKeV; // Kα1 and Kα2 weighted by their relatives
};

// Every K line of C..Zn (Kα as one), for the calibration's rivals.
std::vector<KAlpha> lightKLines(std::vector<KAlpha> &kAlpha) {
  std::vector<KAlpha> all;
  for (int z = kCalibrationFirstZ; z <= kCalibrationLastZ; ++z) {
    const auto lines = libraryLines(z);
    if (!lines)
      continue;
    double sum = 0, weighted = 0;
    for (const CatalogLine &line : (*lines)->lines) {
      if (line.family != LineFamily::K || !line.relative ||
          *line.relative < kCalibrationRivalRelative)
        continue;
      if (line.siegbahn.starts_with("Kα")) {
        sum += *line.relative;
        weighted += *line.relative * line.energyKeV;
      } else {
        all.push_back({z, line.energyKeV});
      }
    }
    if (sum > 0) {
      kAlpha.push_back({z, weighted / sum});
      all.push_back(kAlpha.back());
    }
  }
  return all;
}

CalibrationCheck calibrateFirst(std::vector<IdentifiedPeak> &peaks, const Context &cx) {
  std::vector<KAlpha> kAlpha;
  const std::vector<KAlpha> rivals = lightKLines(kAlpha);
  const double window = kCalibrationWindowEv / kEvPerKeV;
  std::vector<CalibrationPoint> points;
  for (const IdentifiedPeak &p : peaks) {
    const double e = p.peak.energyKeV;
    if (p.peak.sigma < kCalibrationMinSigma)
      continue;
    // Position variance: the statistical FWHM / (2.355 σ), and a floor for
    // what shifts any peak a little (its shape, unresolved satellites).
    const double statisticalEv = cx.fwhm(std::max(e, 0.0)) / (kFwhmPerSigma * p.peak.sigma);
    const double varianceKeV2 =
        (statisticalEv * statisticalEv + kCalibrationFloorEv * kCalibrationFloorEv) /
        (kEvPerKeV * kEvPerKeV);
    if (isStrobe(cx, e)) {
      points.push_back({"strobe", p.peak.channel, 0.0, 1.0 / varianceKeV2});
      continue;
    }
    if (e < kCalibrationFromKeV - window)
      continue;
    std::size_t near = 0;
    const KAlpha *match = nullptr;
    for (const KAlpha &k : rivals)
      if (std::abs(k.energyKeV - e) <= window)
        ++near;
    for (const KAlpha &k : kAlpha)
      if (std::abs(k.energyKeV - e) <= window)
        match = &k;
    if (near != 1 || !match || match->energyKeV < kCalibrationFromKeV)
      continue;
    // Nor a peak that two larger peaks could sum to, or that one could
    // escape from: an artefact's place says nothing of the scale.
    const bool artefact = std::any_of(peaks.begin(), peaks.end(), [&](const IdentifiedPeak &a) {
      if (a.peak.areaCounts <= p.peak.areaCounts)
        return false;
      const bool escape =
          std::any_of(cx.escapes.begin(), cx.escapes.end(), [&](const EscapeRule &r) {
            return std::abs(a.peak.energyKeV - r.energyKeV - e) <= window;
          });
      return escape || std::any_of(peaks.begin(), peaks.end(), [&](const IdentifiedPeak &b) {
               return b.peak.areaCounts > p.peak.areaCounts && !isStrobe(cx, b.peak.energyKeV) &&
                      std::abs(a.peak.energyKeV + b.peak.energyKeV - e) <= window;
             });
    });
    if (artefact)
      continue;
    points.push_back({std::string(elementSymbol(match->z)) + " Kα", p.peak.channel,
                      match->energyKeV, 1.0 / varianceKeV2});
  }
  // A correction that moves some channel of the points' span further than
  // the window is no correction of a scale that is right to the window: a
  // point was another line, whose pull on the gain the offset alone, from
  // all of them, does not follow.
  double lowest = 0, highest = 0;
  for (const CalibrationPoint &p : points) {
    lowest = std::min(lowest, p.channel);
    highest = std::max(highest, p.channel);
  }
  const auto withinWindow = [&](const CalibrationCheck &c) {
    const Calibration implied = c.calibration();
    for (double ch : {lowest, highest, double(cx.counts.size() - 1)})
      if (std::abs(implied.energyKeV(ch) - cx.scale.energyKeV(ch)) > 2.0 * window)
        return false;
    return true;
  };
  // Two points fix offset and gain exactly, leaving no residual to show that
  // one of them is off (a light line read low by incomplete charge, another
  // line): the gain only from three or more, the offset alone from two.
  CalibrationCheck check = fitCalibration(points, cx.scale, points.size() >= 3 ? 3 : 1);
  if (!withinWindow(check)) {
    check = fitCalibration(points, cx.scale, 1);
    if (!withinWindow(check))
      check.applied = false;
  }
  if (!cx.query.calibrate)
    check.applied = false;
  return check;
}

// ---- Phase 3: the columns of the fit.

// A line the fit draws, for naming the peaks after the fit.
struct DrawnLine {
  Assignment kind = Assignment::Line;
  int z = 0;
  std::string text;
  double energyKeV = 0;
  double area = 0; // at coefficient 1
  LineProfile profile;
  std::size_t first = 0, second = 0; // a sum's peaks
};

// What share of a line falls within [lo, hi].
double shareWithin(const DrawnLine &line, double lo, double hi) {
  return line.profile.share(lo, hi);
}

// A line of `area` on the channels, each holding its integral over the
// channel's width on the calibration in use: one erfc a channel edge.
void addLine(FitColumn &c, const Context &cx, double area, const LineProfile &line) {
  const double e = line.centreKeV;
  const double from = std::max(0.0, std::ceil(cx.channelAt(e - line.reachBelowKeV())));
  const double to =
      std::min(double(cx.counts.size()) - 1.0, std::floor(cx.channelAt(e + line.reachAboveKeV())));
  if (to < from)
    return;
  const auto a = std::size_t(from), b = std::size_t(to) + 1;
  if (c.values.empty()) {
    c.first = a;
    c.values.assign(b - a, 0.0);
  } else if (a < c.first || b > c.end()) {
    const std::size_t lo = std::min(a, c.first), hi = std::max(b, c.end());
    std::vector<double> grown(hi - lo, 0.0);
    std::copy(c.values.begin(), c.values.end(), grown.begin() + std::ptrdiff_t(c.first - lo));
    c.first = lo;
    c.values = std::move(grown);
  }
  double below = line.cumulative(cx.cal.energyKeV(double(a) - 0.5));
  for (std::size_t i = a; i < b; ++i) {
    const double next = line.cumulative(cx.cal.energyKeV(double(i) + 0.5));
    c.values[i - c.first] += area * std::abs(next - below);
    below = next;
  }
}

struct Shape {
  LineFamily family = LineFamily::K;
  double edgeKeV = 0; // the highest initial level's of its lines
  FitColumn column;
  std::vector<DrawnLine> lines;
};

// One family of an element: its lines at the model's ratios, with the
// detector's escape peaks of each at the share the spectrum holds.
// kind: Line for a candidate's, Rayleigh for the tube's scattered lines;
// lines under minShare of the strongest are left out.
Shape familyShape(const ElementModel &model, LineFamily family, const Context &cx,
                  Assignment kind = Assignment::Line, double minShare = kDrawnLineShare) {
  Shape shape;
  shape.family = family;
  for (const ModelLine &line : model.lines) {
    if (line.family != family || line.intensity < minShare * model.strongest)
      continue;
    const double area = line.intensity / model.strongest;
    shape.edgeKeV = std::max(shape.edgeKeV, line.edgeKeV);
    const LineProfile profile = cx.shape.at(line.energyKeV);
    addLine(shape.column, cx, area, profile);
    shape.lines.push_back({kind, model.z, line.name, line.energyKeV, area, profile});
    for (const EscapeRule &rule : cx.escapes) {
      if (line.energyKeV <= rule.thresholdKeV)
        continue;
      const double e = line.energyKeV - rule.energyKeV;
      // Which escapes are drawn is the detector's; how much of them the
      // spectrum still holds, the file's.
      const double detector = area * rule.fraction(line.energyKeV);
      if (e < cx.lowKeV || !(detector >= kDrawnLineShare) || !(cx.escapeShare > 0))
        continue;
      const double a = detector * cx.escapeShare;
      const LineProfile escape = cx.shape.at(e);
      addLine(shape.column, cx, a, escape);
      shape.lines.push_back(
          {Assignment::Escape, model.z, line.name + " − " + rule.name, e, a, escape});
    }
  }
  return shape;
}

struct Candidate {
  int z = 0;
  ElementModel model;
  std::vector<Shape> shapes; // families, highest energy first
  // Columns in the fit: electrons, ray j = Σ_{i ≤ j} slackⁱ shape_i (a
  // lower family at most slack times the one above it); photons, one a
  // family. Family amplitudes a = T c.
  std::vector<std::size_t> columns;
  std::vector<double> transform;                           // families × columns, row-major
  std::vector<std::pair<std::size_t, std::size_t>> region; // channel ranges [a, b)
  bool expected = false;
  bool chained = false; // every family to the one above
};

Candidate makeCandidate(ElementModel model, const Context &cx, double chainBelowEdgeKeV) {
  Candidate c;
  c.z = model.z;
  for (LineFamily family : {LineFamily::K, LineFamily::L, LineFamily::M}) {
    Shape shape = familyShape(model, family, cx);
    if (!shape.column.values.empty())
      c.shapes.push_back(std::move(shape));
  }
  const std::size_t f = c.shapes.size();
  // Family i is chained to the one above when that family's edge lies below
  // chainBelowEdgeKeV; a run of chained families shares its columns.
  std::vector<std::size_t> start(f, 0);
  for (std::size_t i = 1; i < f; ++i)
    start[i] = c.shapes[i - 1].edgeKeV < chainBelowEdgeKeV ? start[i - 1] : i;
  c.chained = f > 1 && start.back() == 0;
  c.transform.assign(f * f, 0.0);
  for (std::size_t i = 0; i < f; ++i)
    for (std::size_t j = i; j < f && start[j] == start[i]; ++j)
      c.transform[i * f + j] = std::pow(kModelSlack, double(i - start[i]));
  // Its own channels, for the reduced χ² that scales its test.
  std::vector<std::pair<std::size_t, std::size_t>> ranges;
  for (const Shape &shape : c.shapes) {
    double largest = 0;
    for (const DrawnLine &line : shape.lines)
      largest = std::max(largest, line.area);
    for (const DrawnLine &line : shape.lines) {
      if (line.kind != Assignment::Line || line.area < kRegionLineShare * largest)
        continue;
      const double w = kRegionFwhm * cx.fwhmKeV(line.energyKeV);
      ranges.emplace_back(cx.channelOf(line.energyKeV - w), cx.channelOf(line.energyKeV + w) + 1);
    }
  }
  std::sort(ranges.begin(), ranges.end());
  for (const auto &r : ranges)
    if (!c.region.empty() && r.first <= c.region.back().second)
      c.region.back().second = std::max(c.region.back().second, r.second);
    else
      c.region.push_back(r);
  c.model = std::move(model);
  return c;
}

FitColumn rayColumn(const Candidate &c, std::size_t j) {
  FitColumn out;
  const std::size_t f = c.shapes.size();
  std::size_t lo = SIZE_MAX, hi = 0;
  for (std::size_t i = 0; i < f; ++i)
    if (c.transform[i * f + j] != 0.0) {
      lo = std::min(lo, c.shapes[i].column.first);
      hi = std::max(hi, c.shapes[i].column.end());
    }
  if (lo >= hi)
    return out;
  out.first = lo;
  out.values.assign(hi - lo, 0.0);
  for (std::size_t i = 0; i < f; ++i) {
    const double t = c.transform[i * f + j];
    if (t == 0.0)
      continue;
    const FitColumn &s = c.shapes[i].column;
    for (std::size_t k = 0; k < s.values.size(); ++k)
      out.values[s.first + k - lo] += t * s.values[k];
  }
  return out;
}

// A column the fit always has, and what it draws.
struct BaseColumn {
  FitColumn column;
  std::vector<DrawnLine> lines;
};

// The pile-up sums of the detected peaks: one column, each pair's share the
// product of their areas (twice for two different peaks), as random
// coincidence makes it; its width that of the two added in quadrature.
std::optional<BaseColumn> pileUpColumn(const std::vector<IdentifiedPeak> &peaks,
                                       const Context &cx) {
  BaseColumn out;
  double largest = 0;
  for (const IdentifiedPeak &a : peaks)
    if (!isStrobe(cx, a.peak.energyKeV))
      largest = std::max(largest, a.peak.areaCounts * a.peak.areaCounts);
  if (!(largest > 0))
    return std::nullopt;
  for (std::size_t a = 0; a < peaks.size(); ++a)
    for (std::size_t b = a; b < peaks.size(); ++b) {
      const DetectedPeak &pa = peaks[a].peak, &pb = peaks[b].peak;
      if (isStrobe(cx, pa.energyKeV) || isStrobe(cx, pb.energyKeV))
        continue;
      const double product = (a == b ? 1.0 : 2.0) * pa.areaCounts * pb.areaCounts;
      const double e = pa.energyKeV + pb.energyKeV;
      if (product < kSumPairShare * largest || e > cx.highKeV)
        continue;
      const double width = std::hypot(cx.fwhm(pa.energyKeV), cx.fwhm(pb.energyKeV));
      const LineProfile shape{e, width / kEvPerKeV / kFwhmPerSigma};
      const double area = product / largest;
      addLine(out.column, cx, area, shape);
      out.lines.push_back({Assignment::Sum, 0, {}, e, area, shape, a, b});
    }
  if (out.column.values.empty())
    return std::nullopt;
  return out;
}

// The detector's escape peaks of the detected peaks: one column, each
// peak's escapes its area times the detector's escape fraction, so that its
// coefficient in a fit is the share of them the spectrum holds: 1 where the
// detector's escapes are all there, less where a vendor's software took them
// out before the file was written (the XRF files here hold a fifth or less
// of them, the SEM files all).
std::optional<BaseColumn> escapeColumn(const std::vector<IdentifiedPeak> &peaks,
                                       const Context &cx) {
  BaseColumn out;
  for (std::size_t p = 0; p < peaks.size(); ++p) {
    const double parent = peaks[p].peak.energyKeV;
    if (isStrobe(cx, parent))
      continue;
    for (const EscapeRule &rule : cx.escapes) {
      const double e = parent - rule.energyKeV;
      if (parent <= rule.thresholdKeV || e < cx.lowKeV)
        continue;
      // One that could not reach one σ changes no χ² by more than 1.
      const double area = peaks[p].peak.areaCounts * rule.fraction(parent);
      if (!(cx.expectedSigma(e, area) >= 1.0))
        continue;
      const LineProfile shape = cx.shape.at(e);
      addLine(out.column, cx, area, shape);
      out.lines.push_back({Assignment::Escape, 0, rule.name, e, area, shape, p, 0});
    }
  }
  if (out.column.values.empty())
    return std::nullopt;
  return out;
}

// The coefficient of `artefact` fitted beside one free line at every
// detected peak but the strobe and those within FWHM/2 of `own` (the
// artefact's places); nullopt where the fit leaves it out.
std::optional<double> fitBesideFreeLines(const FitColumn &artefact, std::span<const double> own,
                                         const std::vector<IdentifiedPeak> &peaks,
                                         std::span<const double> net,
                                         std::span<const double> variance, const Context &cx) {
  std::vector<FitColumn> columns{artefact};
  for (const IdentifiedPeak &p : peaks) {
    const double e = p.peak.energyKeV;
    if (isStrobe(cx, e) || std::any_of(own.begin(), own.end(),
                                       [&](double x) { return std::abs(x - e) <= cx.tolKeV(x); }))
      continue;
    FitColumn c;
    addLine(c, cx, 1.0, cx.shape.at(e));
    columns.push_back(std::move(c));
  }
  LinearFitOptions options;
  options.begin =
      std::size_t(std::clamp(std::ceil(cx.channelAt(kLowestLineKeV)), 0.0, double(net.size())));
  const LinearFitResult fit = fitLinear(net, variance, columns, options);
  if (!fit.active[0])
    return std::nullopt;
  return fit.coefficient[0];
}

// The share of the escapes the spectrum holds, from a fit of the escape
// column beside one free line at every detected peak but the escapes' own
// (those within FWHM/2 of an escape that reaches the threshold): what else
// lies near an escape (the tube's Rh Lα 80 eV from the Ti Kα escape) is
// then not taken for it. At most 1, the detector's; 1 where no escape
// reaches the threshold, so that nothing is said of it.
double escapeShare(const BaseColumn &escape, const std::vector<IdentifiedPeak> &peaks,
                   std::span<const double> net, std::span<const double> variance,
                   const Context &cx) {
  const double t = cx.query.thresholdSigma;
  std::vector<double> significant;
  for (const DrawnLine &line : escape.lines)
    if (cx.expectedSigma(line.energyKeV, line.area) >= t)
      significant.push_back(line.energyKeV);
  if (significant.empty())
    return 1.0;
  const auto share = fitBesideFreeLines(escape.column, significant, peaks, net, variance, cx);
  return share ? std::clamp(*share, 0.0, 1.0) : 0.0;
}

// The detector's own Si Kα: photons absorbed in front of the crystal's
// active volume (its dead layer, the window's Si grid) give Si Kα that the
// active volume counts, a peak at 1.74 keV in every spectrum however little
// Si the sample holds (Goldstein et al., Scanning Electron Microscopy and
// X-ray Microanalysis, 3rd ed., 2003, ch. 7). Fitted at its place beside one
// free line at every other detected peak, and held to its bound, the yield
// times the counts above the Si K edge: what a sample's Si adds beyond that
// is left to Si.
struct DetectorFluorescence {
  DrawnLine line;
  FitColumn column; // at its fitted counts
  double bound = 0;
};

std::optional<DetectorFluorescence>
detectorFluorescence(const std::vector<IdentifiedPeak> &peaks, std::span<const double> counts,
                     std::span<const double> net, std::span<const double> variance,
                     const Context &cx, DetectorMaterial material) {
  if (material != DetectorMaterial::Si || cx.escapes.empty())
    return std::nullopt;
  const auto kAlpha = std::find_if(cx.escapes.begin(), cx.escapes.end(),
                                   [](const EscapeRule &r) { return r.name == "Si Kα"; });
  const EscapeRule &rule = kAlpha != cx.escapes.end() ? *kAlpha : cx.escapes.front();
  const double e = rule.energyKeV;
  if (e < cx.lowKeV || rule.thresholdKeV > cx.highKeV)
    return std::nullopt;
  double above = 0;
  for (std::size_t i = 0; i < counts.size(); ++i)
    if (cx.cal.energyKeV(double(i)) > rule.thresholdKeV)
      above += std::max(counts[i], 0.0);
  DetectorFluorescence out;
  out.bound = kDetectorFluorescenceYield * above;
  const LineProfile shape = cx.shape.at(e);
  FitColumn unit;
  addLine(unit, cx, 1.0, shape);
  if (unit.values.empty())
    return std::nullopt;
  const double place[] = {e};
  const auto fitted = fitBesideFreeLines(unit, place, peaks, net, variance, cx);
  const double area = fitted ? std::clamp(*fitted, 0.0, out.bound) : 0.0;
  if (!(area > 0))
    return std::nullopt;
  out.line = {Assignment::DetectorFluorescence, 14, "Kα1", e, area, shape};
  out.column = std::move(unit);
  for (double &v : out.column.values)
    v *= area;
  return out;
}

// The tube's lines scattered at their own energy (a column a family, the
// anode's ratios) and the peaks in their Compton windows (one each, wider).
std::vector<BaseColumn> tubeColumns(const ElementModel &tube,
                                    const std::vector<IdentifiedPeak> &peaks, const Context &cx) {
  std::vector<BaseColumn> out;
  for (LineFamily family : {LineFamily::K, LineFamily::L, LineFamily::M}) {
    Shape shape = familyShape(tube, family, cx, Assignment::Rayleigh, kTubeLineShare);
    if (!shape.column.values.empty())
      out.push_back({std::move(shape.column), std::move(shape.lines)});
  }
  for (const IdentifiedPeak &p : peaks) {
    const double e = p.peak.energyKeV, tol = cx.tolKeV(e);
    for (const ElementPeak &line : tube.peaks) {
      if (line.intensity < kTubeLineShare * tube.strongest)
        continue;
      const double low = comptonKeV(line.energyKeV, kComptonMaxAngleDeg) - tol;
      const double high = comptonKeV(line.energyKeV, kComptonMinAngleDeg);
      if (e >= low && e <= high && e < line.energyKeV - tol) {
        BaseColumn c;
        const LineProfile wide = cx.shape.widened(kComptonWiden).at(e);
        addLine(c.column, cx, 1.0, wide);
        c.lines.push_back({Assignment::Compton, tube.z, line.name, e, 1.0, wide});
        out.push_back(std::move(c));
        break;
      }
    }
  }
  return out;
}

// ---- Phase 4: selection by the joint fit.

struct Fit {
  LinearFitResult result;
  std::vector<bool> in; // per candidate
  // The fitted counts per channel, once asked for: every candidate's scale
  // reads them.
  mutable std::vector<double> model;
};

class Selector {
public:
  // unitAt[j][p]: what column j gives at coefficient 1 within ±FWHM/2 of peak p;
  // ownAt[j][p]: the same from its lines within FWHM/2 of the peak only.
  // admissible(fit, candidate): its main family's lines that should show do.
  using Admissible = std::function<bool(const LinearFitResult &, const Candidate &)>;
  Selector(const NormalEquations &eq, std::size_t baseColumns, std::vector<Candidate> &candidates,
           double threshold, std::vector<std::vector<double>> unitAt,
           std::vector<std::vector<double>> ownAt, std::vector<std::vector<double>> mainAt,
           Admissible admissible)
      : m_eq(eq), m_base(baseColumns), m_candidates(candidates), m_threshold(threshold),
        m_unitAt(std::move(unitAt)), m_ownAt(std::move(ownAt)), m_mainAt(std::move(mainAt)),
        m_admissible(std::move(admissible)) {}

  // rivals[c]: the candidates with a line within reach of one of c's.
  void setRivals(std::vector<std::vector<std::size_t>> rivals) { m_rivals = std::move(rivals); }
  // Each peak's net counts within ±FWHM/2, which a peak's owner must give half of.
  void setPeakNet(std::vector<double> net, std::vector<double> sigma) {
    m_peakNet = std::move(net);
    m_peakSigma = std::move(sigma);
  }
  const std::vector<std::size_t> &rivals(std::size_t c) const { return m_rivals[c]; }

  bool holds(const Fit &f, const Candidate &c) const {
    return ownsAPeak(f, c) && m_admissible(f.result, c);
  }

  // The candidate makes at least kOwnShare of the fitted counts of some peak.
  bool ownsAPeak(const Fit &f, const Candidate &c) const {
    const std::size_t peaks = m_unitAt.empty() ? 0 : m_unitAt.front().size();
    std::vector<std::size_t> active;
    for (std::size_t j = 0; j < m_eq.columns; ++j)
      if (f.result.active[j] && f.result.coefficient[j] != 0.0)
        active.push_back(j);
    for (std::size_t p = 0; p < peaks; ++p) {
      double total = 0, own = 0, othersMain = 0;
      for (std::size_t j : active) {
        total += f.result.coefficient[j] * m_unitAt[j][p];
        if (std::find(c.columns.begin(), c.columns.end(), j) == c.columns.end())
          othersMain += f.result.coefficient[j] * m_mainAt[j][p];
      }
      for (std::size_t j : c.columns)
        if (f.result.active[j])
          own += f.result.coefficient[j] * m_ownAt[j][p];
      // Its share of the peak must itself pass the test, on the peak
      // search's significance (the filter's, over the local baseline): a
      // share of a significant peak may be noise.
      // On a peak no other element's main line makes, the others' lines
      // there are held by their own main peaks elsewhere (Cr Kβ by Cr Kα),
      // not free to fit a misshape: a tenth of it is then a line of its own.
      const double needed = othersMain > 0 ? kOwnShare : kWithShare;
      // And the fit with it must explain the peak, as the labels ask
      // (kExplainedShare of its net counts): a family that leaves most of a
      // lone peak unfitted, its companions absent, is no explanation of it.
      const double share = own / std::max(total, m_peakNet[p]);
      if (total > 0 && share >= needed && share * m_peakSigma[p] >= std::sqrt(m_threshold) &&
          total >= kExplainedShare * m_peakNet[p])
        return true;
    }
    return false;
  }

  Fit fit(const std::vector<bool> &in, bool covariance = false) const {
    std::vector<bool> use(m_eq.columns, false);
    std::fill(use.begin(), use.begin() + std::ptrdiff_t(m_base), true);
    for (std::size_t c = 0; c < m_candidates.size(); ++c)
      if (in[c])
        for (std::size_t j : m_candidates[c].columns)
          use[j] = true;
    return {solveNormalEquations(m_eq, use, true, covariance), in, {}};
  }

  // χ² over a candidate's channels per channel, at least 1.
  double scale(const Fit &f, const Candidate &c) const {
    // Each channel weighted by what the candidate gives it in this fit (its
    // main family's shape when the fit leaves it out): the misfit where it
    // puts its counts, not where it puts none.
    bool inFit = false;
    for (std::size_t j : c.columns)
      inFit = inFit || (f.result.active[j] && f.result.coefficient[j] > 0);
    double chi2 = 0, profile = 0;
    if (c.region.empty())
      return 1.0;
    const std::vector<double> &model = modelOf(f);
    const auto at = [](const FitColumn &col, std::size_t i) {
      return i >= col.first && i < col.end() ? col.values[i - col.first] : 0.0;
    };
    for (const auto &[a, b] : c.region) {
      for (std::size_t i = a; i < b && i < m_eq.weight.size(); ++i) {
        if (!(m_eq.weight[i] > 0))
          continue;
        double u = 0;
        if (inFit) {
          for (std::size_t j : c.columns)
            if (f.result.active[j])
              u += std::abs(f.result.coefficient[j] * at(m_eq.column(j), i));
        } else {
          u = std::abs(at(m_eq.column(c.columns.front()), i));
        }
        if (!(u > 0))
          continue;
        const double r = m_eq.y[i] - model[i];
        chi2 += u * m_eq.weight[i] * r * r;
        profile += u;
      }
    }
    return profile > 0 ? std::max(1.0, chi2 / profile) : 1.0;
  }

  const std::vector<double> &modelOf(const Fit &f) const {
    if (f.model.empty()) {
      f.model.assign(m_eq.y.size(), 0.0);
      for (std::size_t p = 0; p < m_eq.columns; ++p) {
        const double a = f.result.coefficient[p];
        if (!f.result.active[p] || a == 0.0)
          continue;
        const FitColumn &col = m_eq.column(p);
        for (std::size_t k = 0; k < col.values.size() && col.first + k < f.model.size(); ++k)
          f.model[col.first + k] += a * col.values[k];
      }
    }
    return f.model;
  }

  // The forward–backward selection from the expected elements.
  Fit select() {
    std::vector<bool> in(m_candidates.size(), false);
    Fit current = fit(in);
    std::set<std::vector<bool>> seen{in};
    for (std::size_t step = 0; step < 4 * m_candidates.size() + 4; ++step) {
      bool changed = false;
      // Forward: the candidates whose one-column gain is largest, fitted jointly.
      std::vector<std::pair<double, std::size_t>> gains, relative;
      for (std::size_t c = 0; c < m_candidates.size(); ++c) {
        if (in[c])
          continue;
        double best = 0;
        for (std::size_t j : m_candidates[c].columns) {
          double g = m_eq.rhs[j];
          for (std::size_t p = 0; p < m_eq.columns; ++p)
            if (current.result.active[p])
              g -= m_eq.normal[j * m_eq.columns + p] * current.result.coefficient[p];
          const double d = m_eq.normal[j * m_eq.columns + j];
          if (g > 0 && d > 0)
            best = std::max(best, g * g / d);
        }
        if (best > 0) {
          gains.emplace_back(best, c);
          relative.emplace_back(best / scale(current, m_candidates[c]), c);
        }
      }
      // The largest gains, and the largest over the misfit left where the
      // candidate would put its counts: one that only soaks up the misshape
      // of a large peak ranks low there, a trace with a peak of its own high.
      std::sort(gains.begin(), gains.end(), std::greater<>());
      std::sort(relative.begin(), relative.end(), std::greater<>());
      if (gains.size() > kExactTrials)
        gains.resize(kExactTrials);
      for (std::size_t k = 0; k < relative.size() && k < kExactTrials; ++k)
        if (std::none_of(gains.begin(), gains.end(),
                         [&](const auto &g) { return g.second == relative[k].second; }))
          gains.push_back(relative[k]);
      std::optional<Fit> bestFit;
      double bestScore = m_threshold;
      std::size_t bestC = 0;
      for (std::size_t k = 0; k < gains.size(); ++k) {
        const std::size_t c = gains[k].second;
        std::vector<bool> trial = in;
        trial[c] = true;
        if (seen.contains(trial))
          continue;
        Fit f = fit(trial);
        const double score = (current.result.chi2 - f.result.chi2) / scale(f, m_candidates[c]);
        if (score >= bestScore && holds(f, m_candidates[c])) {
          bestScore = score;
          bestC = c;
          bestFit = std::move(f);
        }
      }
      if (bestFit) {
        in[bestC] = true;
        current = std::move(*bestFit);
        seen.insert(in);
        changed = true;
      }
      // Backward: the accepted element whose removal costs least, if that
      // cost is below the test.
      for (;;) {
        std::optional<std::size_t> weakest;
        double weakestScore = m_threshold;
        std::optional<Fit> without;
        for (std::size_t c = 0; c < m_candidates.size(); ++c) {
          if (!in[c])
            continue;
          std::vector<bool> trial = in;
          trial[c] = false;
          Fit f = fit(trial);
          const double score =
              holds(current, m_candidates[c])
                  ? (f.result.chi2 - current.result.chi2) / scale(current, m_candidates[c])
                  : 0.0;
          if (score < weakestScore) {
            weakestScore = score;
            weakest = c;
            without = std::move(f);
          }
        }
        if (!weakest)
          break;
        in[*weakest] = false;
        current = std::move(*without);
        seen.insert(in);
        changed = true;
      }
      if (!changed)
        break;
    }
    return current;
  }

private:
  const NormalEquations &m_eq;
  std::size_t m_base;
  std::vector<Candidate> &m_candidates;
  double m_threshold;
  std::vector<std::vector<double>> m_unitAt, m_ownAt, m_mainAt;
  Admissible m_admissible;
  std::vector<std::vector<std::size_t>> m_rivals;
  std::vector<double> m_peakNet, m_peakSigma;
};

// Family amplitudes of a candidate in a fit, and their variances (0 when
// the fit has no covariance).
std::vector<std::pair<double, double>> familyAmplitudes(const Candidate &c,
                                                        const LinearFitResult &fit) {
  const std::size_t f = c.shapes.size(), m = fit.coefficient.size();
  std::vector<std::pair<double, double>> out(f, {0.0, 0.0});
  for (std::size_t i = 0; i < f; ++i) {
    for (std::size_t j = 0; j < f; ++j) {
      const double t = c.transform[i * f + j];
      out[i].first += t * fit.coefficient[c.columns[j]];
      for (std::size_t k = 0; k < f && !fit.covariance.empty(); ++k)
        out[i].second +=
            t * c.transform[i * f + k] * fit.covariance[c.columns[j] * m + c.columns[k]];
    }
  }
  return out;
}

} // namespace

namespace {

// ---- Phase 5: what each peak is, and what each element shows.

struct Contribution {
  Assignment kind;
  int z;
  std::string text;
  double counts = 0;
  std::size_t first = 0, second = 0;
};

std::string lineText(const IdentifiedPeak &peak) {
  const PeakLabel &label = peak.labels.front();
  return std::string(elementSymbol(label.z)) + ' ' + label.text;
}

// Each peak's assignment: the fitted line that gives most of its counts
// within ±FWHM/2, the others that give a tenth beside it.
void labelPeaks(std::vector<IdentifiedPeak> &peaks, const Context &cx,
                std::span<const double> background,
                const std::vector<std::pair<const DrawnLine *, double>> &drawn) {
  std::vector<std::vector<Contribution>> sums(peaks.size());
  for (std::size_t p = 0; p < peaks.size(); ++p) {
    IdentifiedPeak &peak = peaks[p];
    const double e = peak.peak.energyKeV;
    if (isStrobe(cx, e)) {
      peak.labels = {{Assignment::Strobe, 0, "strobe", {}}};
      continue;
    }
    const double tol = cx.tolKeV(e);
    double net = 0;
    for (std::size_t i = cx.channelOf(e - tol); i <= cx.channelOf(e + tol); ++i)
      net += cx.counts[i] - background[i];
    std::vector<Contribution> parts;
    for (const auto &[drawnLine, amplitude] : drawn) {
      // A name of its own: a lambda may not capture a structured binding
      // before C++20's rule reached every compiler (clang 14).
      const auto &line = drawnLine;
      const double counts = amplitude * line->area * shareWithin(*line, e - tol, e + tol);
      if (!(counts > 0))
        continue;
      auto same = std::find_if(parts.begin(), parts.end(), [&](const Contribution &c) {
        return c.kind == line->kind && c.z == line->z && c.text == line->text &&
               (c.kind != Assignment::Sum || (c.first == line->first && c.second == line->second));
      });
      if (same == parts.end())
        parts.push_back({line->kind, line->z, line->text, counts, line->first, line->second});
      else
        same->counts += counts;
    }
    std::sort(parts.begin(), parts.end(),
              [](const Contribution &a, const Contribution &b) { return a.counts > b.counts; });
    double total = 0;
    for (const Contribution &c : parts)
      total += c.counts;
    if (parts.empty() || total < kExplainedShare * net) {
      peak.labels = {{Assignment::Unexplained, 0, {}, {}}};
      continue;
    }
    // Kα2 beside Kα1 is the same peak of the same element: named once.
    for (const Contribution &c : parts)
      if (&c == &parts.front() ||
          (c.counts >= kWithShare * total &&
           !(c.kind == parts.front().kind && c.z == parts.front().z && c.z != 0)))
        peak.labels.push_back({c.kind, c.z, c.text, {}});
    sums[p] = std::move(parts);
  }
  // A sum's text from its two peaks' own assignments.
  for (std::size_t p = 0; p < peaks.size(); ++p)
    for (PeakLabel &label : peaks[p].labels) {
      if (label.kind != Assignment::Sum)
        continue;
      const auto part = std::find_if(sums[p].begin(), sums[p].end(), [&](const Contribution &c) {
        return c.kind == Assignment::Sum;
      });
      if (part == sums[p].end())
        continue;
      const IdentifiedPeak &a = peaks[part->first], &b = peaks[part->second];
      const auto named = [](const IdentifiedPeak &x) {
        return x.labels.empty() || x.labels.front().kind == Assignment::Unexplained ||
                       x.labels.front().kind == Assignment::Sum || x.labels.front().z == 0
                   ? std::to_string(int(std::lround(x.peak.energyKeV * kEvPerKeV))) + " eV"
                   : lineText(x);
      };
      const bool aFirst = a.peak.energyKeV >= b.peak.energyKeV;
      label.text = named(aFirst ? a : b) + " + " + named(aFirst ? b : a);
      // Only one sum a peak: the pair that gives it most.
      sums[p].erase(part);
    }
}

} // namespace

expected<Identification, CatalogError> identify(std::span<const double> counts,
                                                const IdentifyQuery &query, bool fwhmGiven) {
  Identification result;
  result.thresholdSigma = query.thresholdSigma;
  result.excitationKeV = query.excitationKeV;
  Context cx{counts, query, query.scale, {query.scale, 0.0}, {}, {}, {}, 0, 0, {}};
  Detector detector = query.detector;
  cx.fwhm = [&detector](double e) { return fwhmEv(detector, e); };
  cx.shape = LineShape(cx.fwhm);
  result.fwhmMnEv = detector.fwhmMnEv; // as assumed, even with no peak to search
  result.calibration.file = result.calibration.implied = query.scale;
  if (counts.size() < 3)
    return result;

  findPeaks(result, cx, detector, fwhmGiven);
  std::vector<IdentifiedPeak> &peaks = result.peaks;

  const auto escapes = escapeRules(detector.material);
  if (!escapes)
    return unexpected(escapes.error());
  cx.escapes = *escapes;
  result.calibration = calibrateFirst(peaks, cx);
  if (result.calibration.applied) {
    cx.cal = result.calibration.calibration();
    for (IdentifiedPeak &p : peaks)
      p.peak.energyKeV = cx.cal.energyKeV(p.peak.channel);
  }
  cx.lowKeV = std::max(kLowestLineKeV, cx.cal.energyKeV(0));
  cx.highKeV = cx.cal.energyKeV(double(counts.size() - 1));
  // The data over the SNIP background; where the counts are not above 0
  // (negative channels as read), the variance is the background's.
  std::vector<double> net(counts.size()), variance(counts.size());
  for (std::size_t i = 0; i < counts.size(); ++i) {
    net[i] = counts[i] - result.background[i];
    variance[i] = counts[i] > 0.0 ? counts[i] : std::max(result.background[i], 1.0);
  }
  if (const auto escape = escapeColumn(peaks, cx))
    cx.escapeShare = result.escapeShare = escapeShare(*escape, peaks, net, variance, cx);
  // The detector's own Si Kα comes out of the data before any element is
  // tried; a peak it explains keeps only the significance of what is left.
  const auto ownFluorescence =
      detectorFluorescence(peaks, counts, net, variance, cx, detector.material);
  std::vector<double> peakLeft(peaks.size(), 1.0); // of each peak's significance
  if (ownFluorescence) {
    const FitColumn &c = ownFluorescence->column;
    for (std::size_t q = 0; q < peaks.size(); ++q) {
      const double e = peaks[q].peak.energyKeV, tol = cx.tolKeV(e);
      if (isStrobe(cx, e) || std::abs(e - ownFluorescence->line.energyKeV) > tol)
        continue;
      double before = 0, taken = 0;
      for (std::size_t i = cx.channelOf(e - tol); i <= cx.channelOf(e + tol); ++i) {
        before += net[i];
        if (i >= c.first && i < c.end())
          taken += c.values[i - c.first];
      }
      if (before > 0)
        peakLeft[q] = std::max(0.0, 1.0 - taken / before);
    }
    for (std::size_t i = 0; i < c.values.size(); ++i)
      net[c.first + i] -= c.values[i];
    result.detectorFluorescenceCounts = ownFluorescence->line.area;
    result.detectorFluorescenceBound = ownFluorescence->bound;
  }

  // Candidates: every plausible element with a main line at a peak (the
  // catalog's relatives pick them; the model then draws them).
  std::set<int> excluded(query.exclude.begin(), query.exclude.end());
  std::set<int> expected(query.expect.begin(), query.expect.end());
  for (int z : expected)
    excluded.erase(z);
  std::set<int> names(expected);
  for (int z = kFirstIdentifiedZ; z <= kLastElement; ++z) {
    if (excluded.contains(z) || !plausibleElement(z) || names.contains(z))
      continue;
    const auto lines = libraryLines(z);
    if (!lines) {
      names.insert(z); // let the model report it
      continue;
    }
    for (const CatalogLine &line : (*lines)->lines) {
      if (line.energyKeV < cx.lowKeV || line.energyKeV > cx.highKeV ||
          (line.relative && *line.relative < kCandidateRelative))
        continue;
      // A main line may hide under a larger peak's flank (Mn Kα beside Cr
      // Kβ): within kMaskFwhm.
      const bool main = line.relative && *line.relative >= kMainLineRelative;
      const double tol = main ? kMaskFwhm * cx.fwhmKeV(line.energyKeV) : cx.tolKeV(line.energyKeV);
      if (std::any_of(peaks.begin(), peaks.end(), [&](const IdentifiedPeak &p) {
            return !isStrobe(cx, p.peak.energyKeV) &&
                   std::abs(p.peak.energyKeV - line.energyKeV) <= tol;
          })) {
        names.insert(z);
        break;
      }
    }
  }

  LineModel lineModel;
  lineModel.excitation.source = query.source;
  lineModel.excitation.energyKeV = query.excitationKeV;
  if (query.source == ExcitationSource::Electron)
    lineModel.excitation.takeoffDeg = query.takeoffDeg;
  // Names need each family's shape, not its absolute intensity: the
  // continuum's fluorescence moves line ratios by a few per cent, under the
  // slack the fit allows, and costs most of the model's time.
  lineModel.continuumFluorescence = false;
  // A lower family may hold at most kModelSlack times the model's share of
  // the family above (the chain) wherever the model's ratio of the two holds
  // to that factor: under electrons, and under a known tube below its
  // strongest line. A tube's photons between the two edges excite the lower
  // family alone; when the upper edge lies above the tube's strongest line,
  // those are most of the photons absorbed, and the measured lower family
  // may far exceed the model's single-energy ratio (Sn L beside Sn K under a
  // Rh tube). Photons from no known tube: the source's spectrum, and so every
  // ratio of families, is unknown; they are fitted apart.
  double chainBelowEdgeKeV =
      query.source == ExcitationSource::Electron ? std::numeric_limits<double>::infinity() : 0.0;
  std::optional<ElementModel> tubeModel;
  if (query.tubeZ) {
    // The tube's own lines as its anode emits them: the spectrum of the
    // beam that scatters, whatever excites the sample.
    const auto element = catalogSetElement(*query.tubeZ, query.excitationKeV, detector);
    if (!element)
      return unexpected(element.error());
    tubeModel = modelOf(*element, cx);
    if (tubeModel && query.source == ExcitationSource::Photon)
      chainBelowEdgeKeV = std::max_element(tubeModel->peaks.begin(), tubeModel->peaks.end(),
                                           [](const ElementPeak &a, const ElementPeak &b) {
                                             return a.intensity < b.intensity;
                                           })
                              ->energyKeV;
  }
  std::vector<Candidate> candidates;
  for (int z : names) {
    const int one[] = {z};
    auto set = catalogSet(one, lineModel, detector);
    if (!set)
      return unexpected(set.error());
    if (auto model = modelOf(set->front(), cx)) {
      candidates.push_back(makeCandidate(std::move(*model), cx, chainBelowEdgeKeV));
      candidates.back().expected = expected.contains(z);
      result.candidates.push_back(z);
    }
  }

  // The columns: the artefacts first, then each candidate's.
  std::vector<FitColumn> columns;
  std::vector<std::vector<DrawnLine>> baseLines;
  const auto addBase = [&](BaseColumn c) {
    columns.push_back(std::move(c.column));
    baseLines.push_back(std::move(c.lines));
  };
  if (query.sums)
    if (auto pileUp = pileUpColumn(peaks, cx))
      addBase(std::move(*pileUp));

  if (tubeModel)
    for (BaseColumn &c : tubeColumns(*tubeModel, peaks, cx))
      addBase(std::move(c));
  const std::size_t base = columns.size();
  for (Candidate &c : candidates)
    for (std::size_t j = 0; j < c.shapes.size(); ++j) {
      c.columns.push_back(columns.size());
      columns.push_back(rayColumn(c, j));
    }

  LinearFitOptions options;
  options.begin =
      std::size_t(std::clamp(std::ceil(cx.channelAt(kLowestLineKeV)), 0.0, double(counts.size())));
  const NormalEquations eq = normalEquations(net, variance, columns, options);
  std::vector<std::vector<double>> unitAt(columns.size(), std::vector<double>(peaks.size(), 0.0));
  std::vector<std::pair<double, double>> windows; // each peak's e and ±FWHM/2
  for (const IdentifiedPeak &p : peaks)
    windows.emplace_back(p.peak.energyKeV,
                         isStrobe(cx, p.peak.energyKeV) ? -1.0 : cx.tolKeV(p.peak.energyKeV));
  // A peak is a candidate's own only through a line of it within FWHM/2 of
  // the peak (kMatchFwhm): a line further off puts counts on the peak's flank
  // only, where any misplaced line would, and its place is many σ from the
  // peak's (a centroid's σ is FWHM / (2.355 · its significance)).
  // mainAt: the same from its main lines (kMainLineRelative of its largest).
  std::vector<std::vector<double>> ownAt = unitAt, mainAt = unitAt;
  const auto unitOf = [&](const std::vector<DrawnLine> &lines, double times,
                          std::vector<double> &into, std::vector<double> &own,
                          std::vector<double> &main) {
    double largest = 0;
    for (const DrawnLine &line : lines)
      largest = std::max(largest, line.area);
    for (const DrawnLine &line : lines) {
      const double reach = line.profile.reachAboveKeV();
      for (std::size_t p = 0; p < peaks.size(); ++p) {
        const auto [e, tol] = windows[p];
        const double d = std::abs(line.energyKeV - e);
        if (!(tol > 0 && d < tol + reach))
          continue;
        const double share = times * line.area * shareWithin(line, e - tol, e + tol);
        into[p] += share;
        if (line.kind == Assignment::Line && d <= tol)
          own[p] += share;
        if (line.area >= kMainLineRelative / 100.0 * largest)
          main[p] += share;
      }
    }
  };
  for (std::size_t j = 0; j < base; ++j)
    unitOf(baseLines[j], 1.0, unitAt[j], ownAt[j], mainAt[j]);
  for (const Candidate &c : candidates) {
    const std::size_t f = c.shapes.size();
    for (std::size_t j = 0; j < f; ++j)
      for (std::size_t i = 0; i < f; ++i)
        if (c.transform[i * f + j] != 0.0)
          unitOf(c.shapes[i].lines, c.transform[i * f + j], unitAt[c.columns[j]],
                 ownAt[c.columns[j]], mainAt[c.columns[j]]);
  }
  // The companion check (Newbury 2005) on the fit: no line of the highest
  // family, nor of the family that carries the element, that the fitted
  // amplitude itself makes significant may lack a peak, unless a peak
  // nearby hides it from the filter (Context::hides; beyond kMaskFwhm the
  // filter's lobes no longer reach). Within a family the model's ratios hold
  // far better than between families: no slack here.
  const auto admissible = [&](const LinearFitResult &fit, const Candidate &c) {
    // The highest family, and the one that carries the element where that
    // is another: the one whose lines the fit makes strongest (Ag's L beside
    // its weak K under a Rh tube).
    const auto amplitudes = familyAmplitudes(c, fit);
    std::size_t f = 0;
    double carried = -1;
    for (std::size_t i = 0; i < c.shapes.size(); ++i) {
      double largest = 0;
      for (const DrawnLine &line : c.shapes[i].lines)
        if (line.kind == Assignment::Line)
          largest = std::max(largest, line.area);
      const double signal =
          cx.expectedSigma(c.shapes[i].lines.front().energyKeV, amplitudes[i].first * largest);
      if (signal > carried) {
        carried = signal;
        f = i;
      }
    }
    for (const ElementPeak &line : c.model.peaks) {
      const std::size_t g = line.family == c.shapes[f].family ? f : 0;
      if (line.family != c.shapes[g].family)
        continue;
      const double predicted = amplitudes[g].first * line.intensity / c.model.strongest;
      if (cx.expectedSigma(line.energyKeV, predicted) < query.thresholdSigma)
        continue;
      const bool shows = std::any_of(peaks.begin(), peaks.end(), [&](const IdentifiedPeak &p) {
        const double d = std::abs(p.peak.energyKeV - line.energyKeV);
        return d <= cx.tolKeV(line.energyKeV) ||
               (d < kMaskFwhm * cx.fwhmKeV(line.energyKeV) &&
                cx.hides(p.peak.areaCounts, p.peak.energyKeV, predicted, line.energyKeV));
      });
      if (!shows)
        return false;
    }
    return true;
  };
  Selector selector(eq, base, candidates, query.thresholdSigma * query.thresholdSigma,
                    std::move(unitAt), std::move(ownAt), std::move(mainAt), admissible);

  std::vector<double> peakNet(peaks.size(), 0.0), peakSignificance(peaks.size(), 0.0);
  for (std::size_t p = 0; p < peaks.size(); ++p) {
    const double e = peaks[p].peak.energyKeV, tol = cx.tolKeV(e);
    for (std::size_t i = cx.channelOf(e - tol); i <= cx.channelOf(e + tol); ++i)
      peakNet[p] += net[i];
    peakSignificance[p] = peaks[p].peak.sigma * peakLeft[p];
  }
  selector.setPeakNet(std::move(peakNet), std::move(peakSignificance));
  const Fit final = selector.fit(selector.select().in, true);
  // Rivals of the accepted: candidates with a line within FWHM/2 of one of theirs.
  std::vector<std::vector<std::size_t>> rivals(candidates.size());
  for (std::size_t a = 0; a < candidates.size(); ++a) {
    if (!final.in[a])
      continue;
    for (const ElementPeak &x : candidates[a].model.peaks) {
      const double tol = cx.tolKeV(x.energyKeV);
      for (std::size_t b = 0; b < candidates.size(); ++b)
        if (b != a && std::find(rivals[a].begin(), rivals[a].end(), b) == rivals[a].end() &&
            std::any_of(
                candidates[b].model.peaks.begin(), candidates[b].model.peaks.end(),
                [&](const ElementPeak &y) { return std::abs(x.energyKeV - y.energyKeV) <= tol; }))
          rivals[a].push_back(b);
    }
  }
  selector.setRivals(std::move(rivals));
  result.chi2 = final.result.chi2;
  result.dof = final.result.dof;

  // What each accepted element cost to leave out, and who could stand in.
  std::vector<std::size_t> accepted;
  for (std::size_t c = 0; c < candidates.size(); ++c)
    if (final.in[c])
      accepted.push_back(c);
  const double test = query.thresholdSigma * query.thresholdSigma;
  std::map<std::size_t, std::vector<std::size_t>> standIns;
  std::vector<std::pair<double, double>> costs(candidates.size(), {0.0, 1.0});
  for (std::size_t c : accepted) {
    std::vector<bool> without = final.in;
    without[c] = false;
    const Fit f = selector.fit(without);
    const double s = selector.scale(final, candidates[c]);
    costs[c] = {f.result.chi2 - final.result.chi2, s};
    for (std::size_t other : selector.rivals(c)) {
      if (final.in[other])
        continue;
      std::vector<bool> swapped = without;
      swapped[other] = true;
      const Fit g = selector.fit(swapped);
      if ((g.result.chi2 - final.result.chi2) / s < test)
        standIns[c].push_back(other);
    }
  }

  // The fitted lines, for the peaks' names.
  std::vector<std::pair<const DrawnLine *, double>> drawn;
  for (std::size_t j = 0; j < base; ++j)
    if (final.result.active[j])
      for (const DrawnLine &line : baseLines[j])
        drawn.emplace_back(&line, final.result.coefficient[j]);
  std::vector<std::vector<std::pair<double, double>>> amplitudes(candidates.size());
  for (std::size_t c : accepted) {
    amplitudes[c] = familyAmplitudes(candidates[c], final.result);
    for (std::size_t i = 0; i < candidates[c].shapes.size(); ++i)
      for (const DrawnLine &line : candidates[c].shapes[i].lines)
        drawn.emplace_back(&line, amplitudes[c][i].first);
  }
  if (ownFluorescence)
    drawn.emplace_back(&ownFluorescence->line, 1.0);
  labelPeaks(peaks, cx, result.background, drawn);

  // The report per element, strongest test first.
  std::sort(accepted.begin(), accepted.end(), [&](std::size_t a, std::size_t b) {
    return costs[a].first / costs[a].second > costs[b].first / costs[b].second;
  });
  for (std::size_t c : accepted) {
    const Candidate &cand = candidates[c];
    const ElementModel &model = cand.model;
    IdentifiedElement element;
    element.z = model.z;
    element.symbol = model.symbol;
    element.expected = cand.expected;
    element.deltaChi2 = costs[c].first;
    element.chi2Scale = costs[c].second;
    for (std::size_t other : standIns[c])
      element.alternatives.push_back(candidates[other].z);
    element.lines = model.peaks;
    const auto familyIndex = [&](LineFamily f) {
      for (std::size_t i = 0; i < cand.shapes.size(); ++i)
        if (cand.shapes[i].family == f)
          return i;
      return std::size_t(0);
    };
    double bestSignificance = -1;
    for (std::size_t k = 0; k < element.lines.size(); ++k) {
      ElementPeak &line = element.lines[k];
      const std::size_t fi = familyIndex(line.family);
      const double unit = line.intensity / model.strongest;
      const auto [a, va] = amplitudes[c][fi];
      line.fittedCounts = a * unit;
      line.fittedSigma = std::sqrt(std::max(va, 0.0)) * unit;
      line.expectedSigma = cx.expectedSigma(line.energyKeV, line.fittedCounts);
      const auto at = peakNear(peaks, line.energyKeV, cx.tolKeV(line.energyKeV));
      if (at &&
          std::any_of(peaks[*at].labels.begin(), peaks[*at].labels.end(), [&](const PeakLabel &l) {
            return l.kind == Assignment::Line && l.z == model.z;
          }))
        line.peak = at;
      // What the model gives it from the main family, unabsorbed: should it
      // show? Where the families are fitted apart, only the main family's own
      // lines are asked for.
      const double predicted = amplitudes[c][0].first * unit;
      if (!line.peak && (cand.chained || fi == 0) &&
          cx.expectedSigma(line.energyKeV, predicted) >= query.thresholdSigma &&
          !std::any_of(peaks.begin(), peaks.end(), [&](const IdentifiedPeak &p) {
            return std::abs(p.peak.energyKeV - line.energyKeV) <
                       kMaskFwhm * cx.fwhmKeV(line.energyKeV) &&
                   cx.hides(p.peak.areaCounts, p.peak.energyKeV, predicted, line.energyKeV);
          }))
        element.missing.push_back(k);
      const double significance = line.fittedSigma > 0 ? line.fittedCounts / line.fittedSigma : 0;
      const double rank = (line.peak ? 1e12 : 0.0) + line.fittedCounts;
      if (rank > bestSignificance) {
        bestSignificance = rank;
        element.strongestSeen = k;
        element.sigma = significance;
      }
    }
    // Alternatives on the peaks it names.
    for (std::size_t other : standIns[c])
      for (const ElementPeak &line : element.lines) {
        if (!line.peak)
          continue;
        PeakLabel &label = peaks[*line.peak].labels.front();
        if (label.z != model.z || label.kind != Assignment::Line)
          continue;
        const Candidate &o = candidates[other];
        const ElementPeak *match = nullptr;
        for (const ElementPeak &op : o.model.peaks)
          if (std::abs(op.energyKeV - peaks[*line.peak].peak.energyKeV) <=
                  cx.tolKeV(op.energyKeV) &&
              (!match || op.intensity > match->intensity))
            match = &op;
        const std::string text =
            match ? std::string(elementSymbol(o.z)) + ' ' + match->name : std::string();
        if (match && std::find(label.alternatives.begin(), label.alternatives.end(), text) ==
                         label.alternatives.end())
          label.alternatives.push_back(text);
      }
    // No peak whose first name is its own: found by the fit under another's.
    const bool ownPeak = std::any_of(peaks.begin(), peaks.end(), [&](const IdentifiedPeak &p) {
      return !p.labels.empty() && p.labels.front().kind == Assignment::Line &&
             p.labels.front().z == model.z;
    });
    if (!ownPeak) {
      element.fromResidual = true;
      const ElementPeak &main = element.lines[element.strongestSeen];
      if (const auto under =
              peakNear(peaks, main.energyKeV, kMaskFwhm * cx.fwhmKeV(main.energyKeV));
          under && !peaks[*under].labels.empty() && peaks[*under].labels.front().z != 0)
        element.hiddenUnder = lineText(peaks[*under]);
    }
    for (std::size_t i = 0; i < cand.shapes.size(); ++i) {
      const auto [a, va] = amplitudes[c][i];
      result.families.push_back(
          {model.z, cand.shapes[i].family, a, va > 0 ? a / std::sqrt(va) : 0.0});
    }
    result.elements.push_back(std::move(element));
  }
  // In the order of their most significant peak, as a user reads them.
  const auto peakSigma = [&](const IdentifiedElement &e) {
    const auto &p = e.lines[e.strongestSeen].peak;
    return p ? peaks[*p].peak.sigma : 0.0;
  };
  std::stable_sort(result.elements.begin(), result.elements.end(),
                   [&](const IdentifiedElement &a, const IdentifiedElement &b) {
                     return peakSigma(a) > peakSigma(b);
                   });
  for (const Candidate &c : candidates)
    if (c.expected && std::none_of(result.elements.begin(), result.elements.end(),
                                   [&](const IdentifiedElement &e) { return e.z == c.z; }))
      result.expectedNotFound.push_back(c.z);
  for (int z : expected)
    if (std::none_of(candidates.begin(), candidates.end(),
                     [&](const Candidate &c) { return c.z == z; }))
      result.expectedNotFound.push_back(z);

  // The fit per channel.
  result.fitted = result.background;
  if (ownFluorescence)
    for (std::size_t i = 0; i < ownFluorescence->column.values.size(); ++i)
      result.fitted[ownFluorescence->column.first + i] += ownFluorescence->column.values[i];
  for (std::size_t j = 0; j < columns.size(); ++j) {
    if (!final.result.active[j])
      continue;
    const double a = final.result.coefficient[j];
    for (std::size_t i = 0; i < columns[j].values.size(); ++i)
      result.fitted[columns[j].first + i] += a * columns[j].values[i];
  }
  result.residual.resize(counts.size());
  for (std::size_t i = 0; i < counts.size(); ++i)
    result.residual[i] = counts[i] - result.fitted[i];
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
  query.sums = settings.sums;
  query.calibrate = settings.calibrate;
  query.expect = settings.expect;
  query.exclude = settings.exclude;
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
