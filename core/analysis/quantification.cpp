#include "core/analysis/quantification.h"

#include "core/analysis/background.h"
#include "core/analysis/identification.h"
#include "core/analysis/linear_fit.h"
#include "core/analysis/model_overlay.h"
#include "core/analysis/peak_search.h"
#include "core/citations.h"
#include "core/messages.h"
#include "core/physics/absorber.h"
#include "core/physics/emission.h"
#include "core/physics/ionisation_bote_salvat2009.h"
#include "core/physics/set_catalog.h"
#include "core/physics/xraylib_data.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>

namespace brindavel {

namespace {

constexpr int kCarbon = 6;
constexpr int kOxygen = 8;
constexpr double kElementaryChargeC = 1.602176634e-19;
constexpr double kCoulombPerNaS = 1e-9;
// The lowest line fitted: below it lie the strobe and the detector's noise.
constexpr double kLowestFittedKeV = kLowestLineKeV;

// Valences of the oxide formulas in which silicate and oxide analyses are
// written (Deer, Howie and Zussman, An Introduction to the Rock-Forming
// Minerals, 2nd ed., Longman 1992: Na2O, MgO, Al2O3, SiO2, P2O5, SO3, K2O,
// CaO, TiO2, Cr2O3, MnO, FeO …).
constexpr std::pair<int, int> kValences[] = {
    {1, 1},  {3, 1},  {4, 2},  {5, 3},   {6, 4},  {7, 5},  {9, -1}, {11, 1}, {12, 2}, {13, 3},
    {14, 4}, {15, 5}, {16, 6}, {17, -1}, {19, 1}, {20, 2}, {21, 3}, {22, 4}, {23, 5}, {24, 3},
    {25, 2}, {26, 2}, {27, 2}, {28, 2},  {29, 2}, {30, 2}, {31, 3}, {32, 4}, {33, 5}, {37, 1},
    {38, 2}, {39, 3}, {40, 4}, {41, 5},  {42, 6}, {47, 1}, {48, 2}, {49, 3}, {50, 4}, {51, 3},
    {55, 1}, {56, 2}, {57, 3}, {58, 4},  {59, 3}, {60, 3}, {62, 3}, {63, 3}, {64, 3}, {66, 3},
    {68, 3}, {70, 3}, {72, 4}, {73, 5},  {74, 6}, {82, 2}, {83, 3}, {90, 4}, {92, 4}};

double atomicWeightOf(int z) { return xraylib::atomicWeight(z).value_or(2.0 * z); }

std::string familyText(int z, LineFamily family) {
  return std::string(elementSymbol(z)) + " " + std::string(familyName(family));
}

std::size_t channelAt(const MeasuredSpectrum &s, double energyKeV) {
  const double c = std::round((energyKeV - s.offsetKeV) / s.gainKeV);
  return std::size_t(std::clamp(c, 0.0, double(s.channelCount() - 1)));
}

// The family quantified: K while E0 is at least 1.5 times its edge (the
// overvoltage below which a line is weak), else L, else M.
std::optional<LineFamily> quantifiedFamily(int z, double e0KeV) {
  for (const auto &[family, shell] :
       {std::pair{LineFamily::K, xraylib::kShellK}, std::pair{LineFamily::L, xraylib::kShellL3},
        std::pair{LineFamily::M, 8}}) {
    const auto edge = ionisationEdgeKeV(z, shell);
    if (!edge || !(e0KeV >= kWeakOvervoltage * *edge))
      continue;
    const auto lines = familyLines(z, family, e0KeV);
    if (std::any_of(lines.begin(), lines.end(),
                    [](const FamilyLine &l) { return l.energyKeV >= kLowestFittedKeV; }))
      return family;
  }
  return std::nullopt;
}

// The lines that set a family's region: those above the lowest fitted energy
// with at least kRegionLineRelative per cent of the family's strongest.
struct FamilySpan {
  double lowKeV = 0.0, highKeV = 0.0, strongestKeV = 0.0;
};
std::optional<FamilySpan> familySpan(int z, LineFamily family, double e0KeV, double lastKeV) {
  const auto lines = libraryLines(z);
  if (!lines)
    return std::nullopt;
  FamilySpan span{1e9, 0.0, 0.0};
  double best = 0.0;
  for (const CatalogLine &line : (*lines)->lines) {
    if (line.family != family || line.energyKeV < kLowestFittedKeV || line.energyKeV > lastKeV)
      continue;
    const auto edge = ionisationEdgeKeV(z, line.initialShell);
    if (!edge || !(*edge < e0KeV) || !line.relative || *line.relative < kRegionLineRelative)
      continue;
    span.lowKeV = std::min(span.lowKeV, line.energyKeV);
    span.highKeV = std::max(span.highKeV, line.energyKeV);
    if (*line.relative > best) {
      best = *line.relative;
      span.strongestKeV = line.energyKeV;
    }
  }
  if (!(best > 0.0))
    return std::nullopt;
  return span;
}

// A reference: one family of one element, from a standard or the model.
struct Reference {
  int z = 0;
  LineFamily family = LineFamily::K;
  FamilySpan span;
  std::size_t first = 0, end = 0;      // its region before the filter's widening, channels
  std::optional<std::size_t> standard; // index; nullopt: the model
  std::vector<double> model;           // the model's counts over the spectrum (standardless)
  bool quantified = false;             // the element's quantified family
  std::string level;                   // "L3": one initial level's lines only
  // From a standard that holds other elements with lines in the fit group:
  // the standard's net counts less their share (the whole spectrum's
  // channels, zero outside the group's reach); empty: the standard's own.
  std::vector<double> cleaned;
  // Fit results.
  double coefficient = 0.0, sigma = 0.0, reducedChi2 = 0.0;
  std::vector<double> blankK;         // per standard without the element
  std::vector<std::string> blankFrom; // their names
  std::size_t group = 0;
};

struct SpectrumWork {
  std::vector<double> background;
};

// SNIP runs this many FWHMs (at the run's ends) beyond the channels read.
constexpr double kSnipMarginFwhm = 10.0;

// SNIP's cost grows with the channels times the FWHM in channels; the
// background is smooth over a FWHM, so a spectrum with more than this many
// channels to its narrowest FWHM is summed in bins first and the background
// spread back linearly.
constexpr double kSnipChannelsPerFwhm = 8.0;

// The background over channels [from, to) (0 elsewhere): the fit reads it
// only there, and SNIP near the ends of a run is as good as within once the
// run reaches some FWHMs beyond what is read.
SpectrumWork workOf(const MeasuredSpectrum &s, const Detector &detector, std::size_t from,
                    std::size_t to) {
  SpectrumWork w;
  const std::size_t n = s.channelCount();
  to = std::min(to, n);
  from = std::min(from, to);
  w.background.assign(n, 0.0);
  const std::size_t run = to - from;
  if (run == 0)
    return w;
  std::vector<double> fwhm(run);
  double narrowest = 1e300;
  for (std::size_t i = 0; i < run; ++i) {
    fwhm[i] = fwhmEv(detector, std::max(s.energyKeV(from + i), 0.05)) * 1e-3 / s.gainKeV;
    narrowest = std::min(narrowest, fwhm[i]);
  }
  const std::span<const double> counts(s.counts.data() + from, run);
  const auto bin = std::size_t(std::max(1.0, std::floor(narrowest / kSnipChannelsPerFwhm)));
  if (bin == 1) {
    const std::vector<double> b = snipBackground(counts, fwhm);
    std::copy(b.begin(), b.end(), w.background.begin() + std::ptrdiff_t(from));
    return w;
  }
  const std::size_t m = (run + bin - 1) / bin;
  std::vector<double> summed(m, 0.0), widths(m, 0.0);
  for (std::size_t i = 0; i < run; ++i) {
    summed[i / bin] += counts[i];
    widths[i / bin] += fwhm[i] / double(bin * bin);
  }
  const std::vector<double> coarse = snipBackground(summed, widths);
  for (std::size_t i = 0; i < run; ++i) {
    // Bin j's value stands at its centre, channel (j + ½)·bin − ½.
    const double x = (double(i) + 0.5) / double(bin) - 0.5;
    const auto j = std::size_t(std::clamp(std::floor(x), 0.0, double(m - 1)));
    const std::size_t k = std::min(j + 1, m - 1);
    const double t = std::clamp(x - double(j), 0.0, 1.0);
    w.background[from + i] = ((1.0 - t) * coarse[j] + t * coarse[k]) / double(bin);
  }
  return w;
}

// Σ over [lo, hi] of the net (counts − background) and of the background.
std::pair<double, double> windowSums(const std::vector<double> &counts,
                                     const std::vector<double> &background, std::size_t lo,
                                     std::size_t hi) {
  double net = 0.0, bkg = 0.0;
  for (std::size_t i = lo; i <= hi && i < counts.size(); ++i) {
    net += counts[i] - background[i];
    bkg += background[i];
  }
  return {net, bkg};
}

} // namespace

std::optional<int> defaultValence(int z) {
  for (const auto &[element, valence] : kValences)
    if (element == z)
      return valence > 0 ? std::optional<int>(valence) : std::nullopt;
  return std::nullopt;
}

std::string oxideFormula(int z, int valence) {
  const std::string symbol(elementSymbol(z));
  if (valence % 2 == 0)
    return symbol + "O" + (valence / 2 > 1 ? std::to_string(valence / 2) : std::string());
  return symbol + "2O" + (valence > 1 ? std::to_string(valence) : std::string());
}

std::optional<std::vector<SampleElement>> statedComposition(const MeasuredSpectrum &spectrum) {
  const auto stated = fileComposition(spectrum);
  if (!stated)
    return std::nullopt;
  std::vector<SampleElement> out;
  for (std::size_t i = 0; i < stated->z.size(); ++i)
    out.push_back({stated->z[i], stated->weights[i] / 100.0});
  return out;
}

expected<std::vector<SampleElement>, std::string> formulaComposition(std::string_view formula) {
  const auto parsed = parseFormula(formula);
  if (!parsed)
    return unexpected(parsed.error());
  return parsed->parts; // a formula's parts are a sample's elements
}

expected<Quantification, std::string> quantify(const MeasuredSpectrum &unknown,
                                               const std::vector<QuantStandard> &standards,
                                               const QuantSettings &settings) {
  const std::string &uname = unknown.fileName;
  if (unknown.channelCount() < 16 || !(unknown.gainKeV > 0.0))
    return unexpected(message::fillMessage(message::kQuantNoEnergyScale, uname));
  if (unknown.signalType == "XRF")
    return unexpected(message::fillMessage(message::kQuantXrf, uname));
  if (!unknown.beamKv || !(*unknown.beamKv > 0.0))
    return unexpected(message::fillMessage(message::kQuantNoBeam, uname));
  if (!unknown.takeOffAngleDeg || !(*unknown.takeOffAngleDeg > 0.0) ||
      !(*unknown.takeOffAngleDeg <= 90.0))
    return unexpected(message::fillMessage(message::kQuantNoTakeoff, uname));
  if (!unknown.liveTimeS || !(*unknown.liveTimeS > 0.0))
    return unexpected(message::fillMessage(message::kQuantNoLiveTime, uname));
  if (!settings.standardless && standards.empty())
    return unexpected(std::string(message::kQuantNoStandard));

  Quantification out;
  out.e0KeV = *unknown.beamKv;
  out.takeoffDeg = *unknown.takeOffAngleDeg;
  const double lastKeV = std::min(unknown.energyKeV(unknown.channelCount() - 1), out.e0KeV);
  const auto near = [](double a, double b) { return std::abs(a - b) <= kConditionTolerance * b; };
  for (const QuantStandard &s : standards) {
    const MeasuredSpectrum &m = s.spectrum;
    if (!m.beamKv || !near(*m.beamKv, out.e0KeV))
      return unexpected(message::fillMessage(
          message::kQuantBeamApart,
          {s.name, m.beamKv ? fixedText(*m.beamKv, 2) + " kV" : std::string(message::kNotStated),
           fixedText(out.e0KeV, 2)}));
    if (!m.takeOffAngleDeg || !near(*m.takeOffAngleDeg, out.takeoffDeg))
      return unexpected(message::fillMessage(
          message::kQuantTakeoffApart, {s.name,
                                        m.takeOffAngleDeg ? fixedText(*m.takeOffAngleDeg, 2) + "°"
                                                          : std::string(message::kNotStated),
                                        fixedText(out.takeoffDeg, 2)}));
    if (!m.liveTimeS || !(*m.liveTimeS > 0.0))
      return unexpected(message::fillMessage(message::kQuantNoLiveTime, s.name));
    if (s.composition.empty())
      return unexpected(message::fillMessage(message::kQuantNoComposition, s.name));
    if (m.channelCount() != unknown.channelCount() ||
        std::abs(m.gainKeV - unknown.gainKeV) > 1e-3 * unknown.gainKeV ||
        std::abs(m.offsetKeV - unknown.offsetKeV) > 0.5 * unknown.gainKeV)
      return unexpected(message::fillMessage(
          message::kQuantChannelsDiffer,
          {s.name, std::to_string(m.channelCount()), fixedText(m.gainKeV * 1000.0, 3)}));
  }

  // Each spectrum's coat: the one given, else its file's own (DTSA-II
  // writes ##CONDCOATING); a coat alike on unknown and standard cancels for
  // each line, one on the standards alone (K412's file states none) does not.
  const auto coatOf = [&](const MeasuredSpectrum &m,
                          const std::string &name) -> expected<std::optional<Coat>, std::string> {
    if (settings.coat)
      return settings.coat;
    auto stated = statedCoat(m);
    if (!stated)
      return unexpected(name + ": " + stated.error());
    return *stated;
  };
  {
    auto coat = coatOf(unknown, uname);
    if (!coat)
      return unexpected(coat.error());
    out.unknownCoat = std::move(*coat);
    for (const QuantStandard &s : standards) {
      auto sc = coatOf(s.spectrum, s.name);
      if (!sc)
        return unexpected(sc.error());
      out.standardCoats.emplace_back(s.name, std::move(*sc));
    }
    const auto described = [&](const std::string &name, const std::optional<Coat> &c) {
      return c ? message::fillMessage(message::kCoatOfFile,
                                      {name, coatTitle(*c), fixedText(c->densityGPerCm3, 2)})
               : message::fillMessage(message::kNoCoatOfFile, name);
    };
    std::string said = described(uname, out.unknownCoat);
    for (const auto &[name, c] : out.standardCoats)
      said += ", " + described(name, c);
    out.notes.push_back(message::fillMessage(
        settings.coat ? message::kCoatGivenNote : message::kCoatsFromFilesNote, said));
  }
  const Coat *unknownCoat = out.unknownCoat ? &*out.unknownCoat : nullptr;

  // The detector: the file's FWHM, else the identification's estimate.
  Detector detector;
  detector.tails.incompleteLayerUm = settings.standardless ? settings.incompleteLayerUm : 0.0;
  std::optional<SpectrumIdentification> identified;
  if (settings.elements.empty()) {
    IdentifySettings is;
    is.source = ExcitationSource::Electron;
    auto found = identifySpectrum(unknown, is);
    if (!found)
      return unexpected(uname + ": " + describeWithReason(found.error()));
    identified = std::move(*found);
  }
  if (unknown.fwhmMnKaEv && *unknown.fwhmMnKaEv > 0.0) {
    detector.fwhmMnEv = *unknown.fwhmMnKaEv;
    out.fwhmSource = "file (##MNFWHM)";
  } else if (identified) {
    detector.fwhmMnEv = identified->result.fwhmMnEv;
    out.fwhmSource = identified->fwhmSource;
  } else {
    // As the identification measures it, on the isolated strong peaks.
    const EnergyScale scale{unknown.offsetKeV, unknown.gainKeV};
    const FwhmModel assumed = [&](double e) { return fwhmEv(detector, e); };
    const auto peaks = searchPeaks(unknown.counts, scale, assumed, kDefaultThresholdSigma);
    const auto background =
        snipBackground(unknown.counts, fwhmChannels(unknown.channelCount(), scale, assumed));
    if (const auto estimate = estimateFwhmMn(unknown.counts, background, scale, peaks, detector)) {
      detector.fwhmMnEv = estimate->fwhmMnEv;
      out.fwhmSource = message::fillMessage(message::kEstimatedFromPeaks,
                                            std::to_string(estimate->peakEnergiesKeV.size()));
    } else {
      out.fwhmSource = "assumed";
      out.notes.push_back(message::fillMessage(message::kQuantFwhmAssumed,
                                               {uname, fixedText(detector.fwhmMnEv, 0)}));
    }
  }
  out.fwhmMnEv = detector.fwhmMnEv;
  {
    auto defaults = defaultModelLayers(ExcitationSource::Electron);
    if (!defaults)
      return unexpected(defaults.error());
    if (auto stated = layersFromSpectrum(unknown, DetectorMaterial::Si, *defaults))
      detector.layers = std::move(*stated);
    else
      detector.layers = std::move(*defaults);
  }
  const auto fwhmKeV = [&](double e) { return fwhmEv(detector, std::max(e, 0.05)) * 1e-3; };

  // The elements.
  std::vector<int> elements = settings.elements;
  if (elements.empty()) {
    for (const IdentifiedElement &e : identified->result.elements) {
      const bool coat = unknownCoat && unknownCoat->thicknessNm > 0.0 &&
                        std::any_of(unknownCoat->parts.begin(), unknownCoat->parts.end(),
                                    [&](const SampleElement &p) { return p.z == e.z; });
      if (coat) {
        out.notes.push_back(message::fillMessage(message::kQuantCoatElement, e.symbol));
        continue;
      }
      // Against standards an identified C with no coat finds no standard and
      // is refused; the model would quantify it, but the usual source is the
      // coat or the beam's contamination: standardless refuses it alike.
      if (settings.standardless && e.z == kCarbon)
        return unexpected(message::fillMessage(message::kQuantCoatUnstated, e.symbol));
      elements.push_back(e.z);
    }
    if (elements.empty())
      return unexpected(message::fillMessage(message::kQuantNothingIdentified, uname));
  }
  const bool oxygenByStoichiometry = settings.oxygen == OxygenMode::Stoichiometry;
  if (oxygenByStoichiometry &&
      std::find(elements.begin(), elements.end(), kOxygen) == elements.end())
    elements.push_back(kOxygen);
  if (settings.balance &&
      std::find(elements.begin(), elements.end(), *settings.balance) == elements.end())
    elements.push_back(*settings.balance);
  const auto computed = [&](int z) {
    return (oxygenByStoichiometry && z == kOxygen) || (settings.balance && *settings.balance == z);
  };
  std::map<int, int> valence;
  if (oxygenByStoichiometry) {
    for (int z : elements) {
      if (z == kOxygen)
        continue;
      const auto given = std::find_if(settings.valence.begin(), settings.valence.end(),
                                      [&](const auto &v) { return v.first == z; });
      const auto v =
          given != settings.valence.end() ? std::optional<int>(given->second) : defaultValence(z);
      if (!v)
        return unexpected(message::fillMessage(message::kQuantNoValence, elementSymbol(z)));
      valence[z] = *v;
    }
  }

  // Doses: live time × probe current (EMSA's #PROBECUR, nA); other
  // vendors' current keys name no unit this could trust.
  const auto current = [](const MeasuredSpectrum &m) -> std::optional<double> {
    for (const SpectrumKey &key : m.keys)
      if (key.name == "PROBECUR") {
        const auto v = parseTypedNumber(key.value);
        if (v && *v > 0.0)
          return v;
      }
    return std::nullopt;
  };
  bool allCurrents = current(unknown).has_value();
  for (const QuantStandard &s : standards)
    allCurrents = allCurrents && current(s.spectrum).has_value();
  std::vector<double> standardDose(standards.size());
  if (allCurrents) {
    out.doseUnit = "nA s";
    out.unknownDose = *unknown.liveTimeS * *current(unknown);
    for (std::size_t i = 0; i < standards.size(); ++i)
      standardDose[i] = *standards[i].spectrum.liveTimeS * *current(standards[i].spectrum);
    if (settings.currentRatio)
      out.notes.push_back(std::string(message::kQuantDoseRatioIgnored));
  } else {
    out.doseUnit = "s";
    out.unknownDose = *unknown.liveTimeS * settings.currentRatio.value_or(1.0);
    for (std::size_t i = 0; i < standards.size(); ++i)
      standardDose[i] = *standards[i].spectrum.liveTimeS;
    std::string which = current(unknown) ? std::string() : uname;
    for (const QuantStandard &s : standards)
      if (!current(s.spectrum))
        which += (which.empty() ? "" : ", ") + s.name;
    out.notes.push_back(
        settings.currentRatio
            ? message::fillMessage(message::kQuantNoCurrentRatio,
                                   {which, formatSignificant(*settings.currentRatio, 4)})
            : message::fillMessage(message::kQuantNoCurrentEqual, which));
  }
  for (std::size_t i = 0; i < standards.size(); ++i)
    out.standardDoses.emplace_back(standards[i].name, standardDose[i]);

  // Each element's standard: the one named, else the one holding most of it.
  const auto fractionIn = [](const QuantStandard &s, int z) {
    for (const SampleElement &e : s.composition)
      if (e.z == z)
        return e.massFraction;
    return 0.0;
  };
  std::map<int, std::optional<std::size_t>> standardOf;
  for (int z : elements) {
    std::optional<std::size_t> chosen;
    if (!settings.standardless) {
      for (const auto &[element, index] : settings.standardFor)
        if (element == z)
          chosen = index;
      if (chosen && !(fractionIn(standards[*chosen], z) > 0.0))
        return unexpected(message::fillMessage(message::kQuantHoldsNo,
                                               {standards[*chosen].name, elementSymbol(z)}));
      if (!chosen) {
        double most = 0.0;
        for (std::size_t i = 0; i < standards.size(); ++i)
          if (fractionIn(standards[i], z) > most) {
            most = fractionIn(standards[i], z);
            chosen = i;
          }
      }
      if (!chosen && !computed(z))
        return unexpected(message::fillMessage(message::kQuantNoStandardHolds, elementSymbol(z)));
    }
    standardOf[z] = chosen;
  }

  // The standards' backgrounds, once each.

  // The model's peaks of a pure element's family (standardless), counts a
  // channel for the unknown's dose, per steradian.
  const double electrons = out.doseUnit == "nA s"
                               ? out.unknownDose * kCoulombPerNaS / kElementaryChargeC
                               : *unknown.liveTimeS;
  // The model's overlap lines in the detector's shape as standardless
  // draws it, with its incomplete-charge layer.
  Detector overlapDetector = detector;
  overlapDetector.tails.incompleteLayerUm = settings.incompleteLayerUm;
  // A pure element's lines under the beam, once per element and detector
  // (an overlap's levels and the family's edges ask it again).
  std::map<std::pair<int, double>, SetElement> pureSets;
  const auto pureSet = [&](int z,
                           const Detector &modelled) -> expected<const SetElement *, std::string> {
    const auto key = std::make_pair(z, modelled.tails.incompleteLayerUm);
    if (const auto found = pureSets.find(key); found != pureSets.end())
      return &found->second;
    LineModel lineModel;
    lineModel.excitation.source = ExcitationSource::Electron;
    lineModel.excitation.energyKeV = out.e0KeV;
    lineModel.excitation.takeoffDeg = out.takeoffDeg;
    lineModel.weights = {1.0};
    const int zs[] = {z};
    auto set = catalogSet(zs, lineModel, modelled);
    if (!set)
      return unexpected(describeWithReason(set.error()));
    return &pureSets.emplace(key, std::move((*set)[0])).first->second;
  };
  // The detector's line shape (its tails a table worth keeping) per incomplete-charge layer.
  std::map<double, LineShape> lineShapes;
  // edgeKeV: only the lines from that initial level; drawn up to channel
  // upTo (escapes lie below their lines), else over the whole spectrum.
  const auto modelFamily =
      [&](int z, LineFamily family, std::optional<double> edgeKeV = {},
          const Detector *shapeOf = nullptr,
          std::optional<std::size_t> upTo = {}) -> expected<std::vector<double>, std::string> {
    const Detector &modelled = shapeOf ? *shapeOf : detector;
    const auto set = pureSet(z, modelled);
    if (!set)
      return unexpected(set.error());
    SetElement element = **set;
    std::erase_if(element.lines, [&](const SetLine &l) {
      return l.family != family || (edgeKeV && std::abs(l.initialEdgeKeV - *edgeKeV) > 1e-6);
    });
    for (SetLine &l : element.lines)
      l.crossSection *= coatTransmission(unknownCoat, l.energyKeV, out.takeoffDeg);
    auto escapes = escapeRules(detector.material);
    if (!escapes)
      return unexpected(describeWithReason(escapes.error()));
    SpectrumQuery sq;
    auto shape = lineShapes.find(modelled.tails.incompleteLayerUm);
    if (shape == lineShapes.end())
      shape = lineShapes.emplace(modelled.tails.incompleteLayerUm, LineShape::ofDetector(modelled))
                  .first;
    sq.shape = shape->second;
    sq.excitationKeV = out.e0KeV;
    sq.stepKeV = unknown.gainKeV;
    std::size_t skipped = 0;
    while (skipped < unknown.channelCount() && unknown.energyKeV(skipped) <= 0.0)
      ++skipped;
    sq.fromKeV = unknown.energyKeV(skipped);
    sq.toKeV = unknown.energyKeV(std::max(
        skipped, std::min(upTo.value_or(unknown.channelCount()), unknown.channelCount()) - 1));
    sq.weights = {1.0};
    sq.escapes = std::move(*escapes);
    const std::vector<SetElement> one{element};
    const SimulatedSpectrum spectrum = computeSpectrum(one, sq);
    std::vector<double> counts(unknown.channelCount(), 0.0);
    for (std::size_t i = 0; i < spectrum.channels() && skipped + i < counts.size(); ++i)
      counts[skipped + i] = spectrum.columns[0][i] * unknown.gainKeV * electrons;
    return counts;
  };

  // The initial levels of a pure element's family lines, each once.
  const auto familyEdges = [&](int z,
                               LineFamily family) -> expected<std::vector<double>, std::string> {
    const auto set = pureSet(z, overlapDetector);
    if (!set)
      return unexpected(set.error());
    std::vector<double> edges;
    for (const SetLine &l : (*set)->lines)
      if (l.family == family && l.crossSection > 0.0 &&
          std::none_of(edges.begin(), edges.end(),
                       [&](double e) { return std::abs(e - l.initialEdgeKeV) <= 1e-6; }))
        edges.push_back(l.initialEdgeKeV);
    return edges;
  };

  // The filter's width: one FWHM in channels, odd, at least 3.
  const auto widthAt = [&](double energyKeV) {
    return std::max<std::size_t>(3, std::size_t(std::lround(fwhmKeV(energyKeV) / unknown.gainKeV)));
  };

  // The references.
  std::vector<Reference> refs;
  for (int z : elements) {
    const auto quantFamily = quantifiedFamily(z, out.e0KeV);
    if (!quantFamily && !computed(z))
      return unexpected(message::fillMessage(
          message::kQuantNoLineExcited,
          {elementSymbol(z), fixedText(out.e0KeV, 1), fixedText(kLowestFittedKeV, 1)}));
    if (!settings.standardless && !standardOf[z])
      continue; // computed, and no standard to strip its peaks with
    for (LineFamily family : {LineFamily::K, LineFamily::L, LineFamily::M}) {
      const auto span = familySpan(z, family, out.e0KeV, lastKeV);
      if (!span)
        continue;
      Reference r;
      r.z = z;
      r.family = family;
      r.span = *span;
      r.quantified = quantFamily && *quantFamily == family && !computed(z);
      r.first = channelAt(unknown, span->lowKeV - kRegionHalfWidthFwhm * fwhmKeV(span->lowKeV));
      r.end = channelAt(unknown, span->highKeV + kRegionHalfWidthFwhm * fwhmKeV(span->highKeV)) + 1;
      const std::size_t lo = channelAt(
          unknown, span->strongestKeV - kRegionHalfWidthFwhm * fwhmKeV(span->strongestKeV));
      const std::size_t hi = channelAt(
          unknown, span->strongestKeV + kRegionHalfWidthFwhm * fwhmKeV(span->strongestKeV));
      if (!settings.standardless && !r.quantified && settings.overlapsByLevel) {
        const auto edges = familyEdges(z, family);
        if (!edges)
          return unexpected(edges.error());
        if (edges->size() > 1) {
          // Numbered as the levels are, from the deepest: L1 the highest edge.
          std::vector<double> deepest = *edges;
          std::sort(deepest.begin(), deepest.end(), std::greater<>());
          for (std::size_t level = 0; level < deepest.size(); ++level) {
            // The filter and the σ's filtered weights reach two filter widths past the region.
            auto model = modelFamily(z, family, deepest[level], &overlapDetector,
                                     r.end + 4 * widthAt(span->highKeV));
            if (!model)
              return unexpected(model.error());
            if (!(std::accumulate(model->begin() + std::ptrdiff_t(r.first),
                                  model->begin() + std::ptrdiff_t(std::min(r.end, model->size())),
                                  0.0) > 0.0))
              continue;
            Reference part = r;
            part.model = std::move(*model);
            part.level = std::to_string(level + 1);
            refs.push_back(std::move(part));
          }
          continue;
        }
      }
      if (settings.standardless) {
        auto model = modelFamily(z, family);
        if (!model)
          return unexpected(model.error());
        r.model = std::move(*model);
        double area = 0.0;
        for (std::size_t i = lo; i <= hi; ++i)
          area += r.model[i];
        if (!(area > 0.0)) {
          if (r.quantified)
            return unexpected(
                message::fillMessage(message::kQuantNoIntensity, familyText(z, family)));
          continue;
        }
      } else {
        r.standard = standardOf[z];
        const QuantStandard &s = standards[*r.standard];
        // Shown: the top-hat filter of one FWHM at the family's strongest
        // line stands kDetectionSigma of its own standard deviations above
        // zero (a SNIP net area would not do: SNIP lies under the noise).
        const std::size_t width = widthAt(span->strongestKeV) | 1u;
        const std::size_t at = channelAt(unknown, span->strongestKeV);
        const std::vector<double> around(
            s.spectrum.counts.begin() + std::ptrdiff_t(lo > 2 * width ? lo - 2 * width : 0),
            s.spectrum.counts.begin() +
                std::ptrdiff_t(std::min(s.spectrum.channelCount(), hi + 2 * width)));
        const std::size_t offset = lo > 2 * width ? lo - 2 * width : 0;
        const std::vector<double> filtered = topHatFilter(around, width);
        const std::vector<double> spread = topHatVariance(around, width);
        const double significance = spread[at - offset] > 0.0
                                        ? filtered[at - offset] / std::sqrt(spread[at - offset])
                                        : 0.0;
        if (!(significance > kDetectionSigma)) {
          if (r.quantified)
            return unexpected(
                message::fillMessage(message::kQuantDoesNotShow, {s.name, familyText(z, family),
                                                                  fixedText(span->strongestKeV, 3),
                                                                  fixedText(significance, 1)}));
          continue;
        }
        // Other elements of the standard with lines in the region would enter the reference.
        for (const SampleElement &other : s.composition) {
          if (other.z == z)
            continue;
          for (LineFamily f : {LineFamily::K, LineFamily::L, LineFamily::M}) {
            const auto os = familySpan(other.z, f, out.e0KeV, lastKeV);
            if (os && os->highKeV >= unknown.energyKeV(r.first) &&
                os->lowKeV <= unknown.energyKeV(r.end - 1) && r.quantified)
              out.notes.push_back(
                  message::fillMessage(message::kQuantInRegion,
                                       {s.name, familyText(other.z, f), familyText(z, family)}));
          }
        }
      }
      refs.push_back(std::move(r));
    }
  }

  // The backgrounds, over the channels the regions and their filters reach.
  std::size_t snipFrom = unknown.channelCount(), snipTo = 0;
  for (const Reference &r : refs) {
    const auto margin = [&](double energyKeV) {
      return std::size_t(kSnipMarginFwhm * fwhmKeV(energyKeV) / unknown.gainKeV);
    };
    snipFrom =
        std::min(snipFrom, r.first > margin(r.span.lowKeV) ? r.first - margin(r.span.lowKeV) : 0);
    snipTo = std::max(snipTo, r.end + margin(r.span.highKeV));
  }
  const SpectrumWork unknownWork = workOf(unknown, detector, snipFrom, snipTo);
  std::vector<std::optional<SpectrumWork>> standardWork(standards.size());
  const auto workFor = [&](std::size_t i) -> const SpectrumWork & {
    if (!standardWork[i])
      standardWork[i] = workOf(standards[i].spectrum, detector, snipFrom, snipTo);
    return *standardWork[i];
  };

  // Groups of overlapping regions, each widened by the filter's half-width.
  std::vector<std::size_t> order(refs.size());
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(),
            [&](std::size_t a, std::size_t b) { return refs[a].first < refs[b].first; });
  std::vector<std::vector<std::size_t>> members;
  std::size_t reach = 0;
  for (std::size_t k : order) {
    const std::size_t h = widthAt(refs[k].span.lowKeV);
    const std::size_t from = refs[k].first > h ? refs[k].first - h : 0;
    if (members.empty() || from >= reach)
      members.emplace_back();
    members.back().push_back(k);
    reach = std::max(reach, refs[k].end + widthAt(refs[k].span.highKeV));
  }

  // The unknown's variance: its counts, the background model's where a
  // channel holds none (or, as read, less).
  const std::size_t n = unknown.channelCount();
  std::vector<double> variance(n);
  for (std::size_t i = 0; i < n; ++i)
    variance[i] =
        unknown.counts[i] > 0.0 ? unknown.counts[i] : std::max(unknownWork.background[i], 1.0);
  for (const std::string &w : unknown.warnings)
    if (w.find("negative") != std::string::npos)
      out.notes.push_back(message::fillMessage(message::kQuantNegative, {uname, w}));

  const auto netOf = [](const std::vector<double> &counts, const std::vector<double> &bkg) {
    std::vector<double> net(counts.size());
    for (std::size_t i = 0; i < counts.size(); ++i)
      net[i] = counts[i] - bkg[i];
    return net;
  };
  const std::vector<double> unknownNet = netOf(unknown.counts, unknownWork.background);
  out.fitted = unknownWork.background;
  out.residualSigma.assign(n, 0.0);
  std::vector<bool> inGroup(n, false);
  std::map<std::size_t, std::vector<double>> filteredData, filteredVariance;
  std::map<std::pair<std::size_t, std::size_t>, std::vector<double>> filteredStandard;
  for (std::size_t g = 0; g < members.size(); ++g) {
    const auto &group = members[g];
    double lowest = 1e9;
    for (std::size_t k : group)
      lowest = std::min(lowest, refs[k].span.lowKeV);
    const std::size_t width = widthAt(lowest) | 1u;
    const std::size_t h = width / 2 + (width + 1) / 2;
    if (!filteredData.count(width)) {
      filteredData[width] = topHatFilter(unknownNet, width);
      filteredVariance[width] = topHatVariance(variance, width);
    }
    const std::vector<double> &y = filteredData[width];
    const std::vector<double> &fv = filteredVariance[width];
    FitGroup fg;
    fg.topHatWidth = width;
    fg.begin = n;
    for (std::size_t k : group) {
      fg.begin = std::min(fg.begin, refs[k].first > h ? refs[k].first - h : 0);
      fg.end = std::max(fg.end, std::min(n, refs[k].end + h));
    }
    // A standard that holds other elements with lines in the group's
    // channels would give the unknown's neighbours to its reference, and a
    // multi-element standard against itself would count them twice. Its
    // net counts are shared out among the families of all its elements in
    // proportion to the model's lines (in the detector's shape), each
    // family's scale fitted to the standard through the same filter; the
    // reference keeps its own family's share, so that the references of one
    // standard still add up to its counts. References free of other
    // elements' lines are what NeXLSpectrum and DTSA-II ask of a standard
    // (N. W. M. Ritchie, Microsc. Microanal. 15 (2009) 454).
    const std::size_t reachFrom = fg.begin > 2 * h ? fg.begin - 2 * h : 0;
    const std::size_t reachTo = std::min(n, fg.end + 2 * h);
    std::map<std::size_t, std::vector<std::pair<std::pair<int, LineFamily>, std::vector<double>>>>
        sharesOf; // per standard: each family's fitted model counts over the reach
    // The reason it could not, or nothing.
    const auto shareOut = [&](std::size_t t) -> std::optional<std::string> {
      if (sharesOf.count(t))
        return std::nullopt;
      auto &shares = sharesOf[t];
      std::vector<std::pair<int, LineFamily>> families;
      for (const SampleElement &part : standards[t].composition)
        for (LineFamily f : {LineFamily::K, LineFamily::L, LineFamily::M}) {
          const auto span = familySpan(part.z, f, out.e0KeV, lastKeV);
          if (span &&
              span->highKeV + kRegionHalfWidthFwhm * fwhmKeV(span->highKeV) >=
                  unknown.energyKeV(reachFrom) &&
              span->lowKeV - kRegionHalfWidthFwhm * fwhmKeV(span->lowKeV) <=
                  unknown.energyKeV(reachTo - 1))
            families.emplace_back(part.z, f);
        }
      if (families.size() < 2)
        return std::nullopt;
      const std::vector<double> net = netOf(standards[t].spectrum.counts, workFor(t).background);
      const std::vector<double> filteredNet = topHatFilter(net, width);
      std::vector<double> tv(standards[t].spectrum.counts);
      for (double &c : tv)
        c = std::max(c, 1.0);
      std::vector<std::vector<double>> models;
      std::vector<FitColumn> modelColumns;
      for (const auto &[z, f] : families) {
        auto model = modelFamily(z, f, {}, &overlapDetector, reachTo + 2 * h);
        if (!model)
          return model.error();
        const std::vector<double> filtered = topHatFilter(*model, width);
        FitColumn c;
        c.first = fg.begin;
        c.values.assign(filtered.begin() + std::ptrdiff_t(fg.begin),
                        filtered.begin() + std::ptrdiff_t(fg.end));
        modelColumns.push_back(std::move(c));
        models.push_back(std::move(*model));
      }
      LinearFitOptions modelOptions;
      modelOptions.begin = fg.begin;
      modelOptions.end = fg.end;
      modelOptions.nonNegative = true;
      const LinearFitResult fit =
          fitLinear(filteredNet, topHatVariance(tv, width), modelColumns, modelOptions);
      for (std::size_t p = 0; p < families.size(); ++p) {
        std::vector<double> part(reachTo - reachFrom, 0.0);
        if (fit.active[p] && fit.coefficient[p] > 0.0)
          for (std::size_t i = reachFrom; i < reachTo; ++i)
            part[i - reachFrom] = fit.coefficient[p] * models[p][i];
        shares.emplace_back(families[p], std::move(part));
      }
      return std::nullopt;
    };
    const auto cleanedNet = [&](const Reference &r) -> expected<std::vector<double>, std::string> {
      const std::size_t t = *r.standard;
      if (const auto failed = shareOut(t))
        return unexpected(*failed);
      const auto &shares = sharesOf[t];
      const auto own = std::find_if(shares.begin(), shares.end(), [&](const auto &sh) {
        return sh.first == std::make_pair(r.z, r.family);
      });
      if (shares.empty() || own == shares.end())
        return std::vector<double>{};
      // Families with a reference of their own from this standard here.
      const auto sharing = [&](const std::pair<int, LineFamily> &family) {
        return std::any_of(group.begin(), group.end(), [&](std::size_t k) {
          return refs[k].standard == t && refs[k].level.empty() &&
                 std::make_pair(refs[k].z, refs[k].family) == family;
        });
      };
      std::size_t sharers = 0;
      for (const auto &sh : shares)
        sharers += sharing(sh.first) ? 1 : 0;
      const std::vector<double> &counts = standards[t].spectrum.counts;
      const std::vector<double> &bkg = workFor(t).background;
      std::vector<double> cleaned(n, 0.0);
      for (std::size_t i = reachFrom; i < reachTo; ++i) {
        // The others' fitted lines off, the rest shared in proportion.
        double rest = counts[i] - bkg[i], total = 0.0;
        for (const auto &sh : shares) {
          if (sharing(sh.first))
            total += sh.second[i - reachFrom];
          else
            rest -= sh.second[i - reachFrom];
        }
        cleaned[i] = total > 0.0 ? rest * own->second[i - reachFrom] / total
                                 : rest / double(std::max<std::size_t>(sharers, 1));
      }
      return cleaned;
    };
    std::vector<FitColumn> columns;
    for (std::size_t k : group) {
      Reference &r = refs[k];
      r.group = g;
      const std::size_t from = r.first > h ? r.first - h : 0;
      const std::size_t to = std::min(n, r.end + h);
      fg.families.push_back(familyText(r.z, r.family) + r.level);
      const std::vector<double> *source = nullptr;
      std::vector<double> modelFiltered;
      if (r.standard) {
        auto cleaned = cleanedNet(r);
        if (!cleaned)
          return unexpected(cleaned.error());
        r.cleaned = std::move(*cleaned);
      }
      if (r.standard && !r.cleaned.empty()) {
        modelFiltered = topHatFilter(r.cleaned, width);
        source = &modelFiltered;
      } else if (r.standard) {
        auto key = std::make_pair(*r.standard, width);
        if (!filteredStandard.count(key))
          filteredStandard[key] = topHatFilter(
              netOf(standards[*r.standard].spectrum.counts, workFor(*r.standard).background),
              width);
        source = &filteredStandard[key];
      } else {
        modelFiltered = topHatFilter(r.model, width);
        source = &modelFiltered;
      }
      FitColumn c;
      c.first = from;
      c.values.assign(source->begin() + std::ptrdiff_t(from), source->begin() + std::ptrdiff_t(to));
      columns.push_back(std::move(c));
    }
    LinearFitOptions options;
    options.begin = fg.begin;
    options.end = fg.end;
    options.nonNegative = true;
    const LinearFitResult fit = fitLinear(y, fv, columns, options);
    fg.reducedChi2 = fit.reducedChi2();
    fg.chi2 = fit.chi2;
    fg.dof = int(fit.dof);
    // Blanks: the same fit of each standard that holds none of a family's
    // element; what it finds there is the instrument's, per dose.
    if (settings.blanks && !settings.standardless) {
      for (std::size_t t = 0; t < standards.size(); ++t) {
        // A standard with a family in the group's channels that the group
        // has no reference for (CaF2's F K among O K and Fe L) would give
        // its peak to the references: no blank of this group from it.
        const bool unmodelled =
            std::any_of(standards[t].composition.begin(), standards[t].composition.end(),
                        [&](const SampleElement &part) {
                          for (LineFamily f : {LineFamily::K, LineFamily::L, LineFamily::M}) {
                            const auto span = familySpan(part.z, f, out.e0KeV, lastKeV);
                            if (!span || span->highKeV < unknown.energyKeV(fg.begin) ||
                                span->lowKeV > unknown.energyKeV(fg.end - 1))
                              continue;
                            const bool referenced =
                                std::any_of(group.begin(), group.end(), [&](std::size_t k) {
                                  return refs[k].z == part.z && refs[k].family == f;
                                });
                            if (!referenced)
                              return true;
                          }
                          return false;
                        });
        if (unmodelled)
          continue;
        const auto key = std::make_pair(t, width);
        if (!filteredStandard.count(key))
          filteredStandard[key] =
              topHatFilter(netOf(standards[t].spectrum.counts, workFor(t).background), width);
        std::vector<double> tv(standards[t].spectrum.counts);
        for (double &c : tv)
          c = std::max(c, 1.0);
        const LinearFitResult blank =
            fitLinear(filteredStandard[key], topHatVariance(tv, width), columns, options);
        for (std::size_t p = 0; p < columns.size(); ++p) {
          Reference &r = refs[group[p]];
          if (!r.quantified || !r.standard || fractionIn(standards[t], r.z) > 0.0)
            continue;
          const double perDose = standardDose[*r.standard] / standardDose[t];
          r.blankK.push_back(blank.coefficient[p] * perDose);
          r.blankFrom.push_back(standards[t].name);
        }
      }
    }
    // The coefficients are linear in the raw counts: x_p = Σ_i g_p[i] y_i
    // with g_p = Fᵀ W A (AᵀWA)⁻¹ e_p, F the (symmetric) filter.
    const std::size_t m = columns.size();
    for (std::size_t p = 0; p < m; ++p) {
      Reference &r = refs[group[p]];
      r.coefficient = fit.coefficient[p];
      r.reducedChi2 = fg.reducedChi2;
      if (!fit.active[p])
        continue;
      // v lies within the group; g = Fᵀ v reaches h beyond it, and the
      // filter leaves h channels at either end of what it is given: 2h each side.
      const std::size_t from = fg.begin > 2 * h ? fg.begin - 2 * h : 0;
      const std::size_t to = std::min(n, fg.end + 2 * h);
      std::vector<double> v(to - from, 0.0);
      for (std::size_t q = 0; q < m; ++q) {
        const double cov = fit.covariance[q * m + p];
        if (cov == 0.0)
          continue;
        for (std::size_t i = columns[q].first; i < columns[q].end(); ++i)
          if (i >= fg.begin && i < fg.end && fv[i] > 0.0)
            v[i - from] += columns[q].values[i - columns[q].first] * cov / fv[i];
      }
      const std::vector<double> gp = topHatFilter(v, width);
      double var = 0.0;
      for (std::size_t i = 0; i < gp.size(); ++i)
        var += gp[i] * gp[i] * variance[from + i];
      r.sigma = std::sqrt(var);
    }
    for (std::size_t i = fg.begin; i < fg.end; ++i) {
      double model = 0.0;
      for (std::size_t p = 0; p < m; ++p)
        if (fit.active[p] && i >= columns[p].first && i < columns[p].end())
          model += fit.coefficient[p] * columns[p].values[i - columns[p].first];
      out.residualSigma[i] = fv[i] > 0.0 ? (y[i] - model) / std::sqrt(fv[i]) : 0.0;
      inGroup[i] = true;
    }
    // The fit in counts: each standard's net counts over its region.
    for (std::size_t p = 0; p < m; ++p) {
      const Reference &r = refs[group[p]];
      if (!(r.coefficient > 0.0))
        continue;
      if (r.standard) {
        const std::vector<double> &counts = standards[*r.standard].spectrum.counts;
        const std::vector<double> &bkg = workFor(*r.standard).background;
        for (std::size_t i = r.first; i < r.end; ++i)
          out.fitted[i] += r.coefficient * (r.cleaned.empty() ? counts[i] - bkg[i] : r.cleaned[i]);
      } else {
        for (std::size_t i = 0; i < n; ++i)
          out.fitted[i] += r.coefficient * r.model[i];
      }
    }
    out.groups.push_back(std::move(fg));
  }
  out.residual.assign(n, 0.0);
  for (std::size_t i = 0; i < n; ++i) {
    if (!inGroup[i])
      out.fitted[i] = unknown.counts[i];
    out.residual[i] = unknown.counts[i] - out.fitted[i];
  }

  // k-ratios and their detection limits.
  CorrectionQuery cq;
  cq.e0KeV = out.e0KeV;
  cq.takeoffDeg = out.takeoffDeg;
  cq.coat = out.unknownCoat;
  cq.normalise = settings.standardless;
  // Standardless, the references are the model's own spectra, which absorb
  // with the library's table: the correction takes the same.
  cq.attenuation = settings.standardless ? AttenuationTable::Library : settings.attenuation;
  std::vector<QuantifiedElement> measured;
  for (const Reference &r : refs) {
    if (!r.quantified)
      continue;
    QuantifiedElement e;
    e.z = r.z;
    e.symbol = std::string(elementSymbol(r.z));
    e.family = r.family;
    e.intensity = r.coefficient;
    e.intensitySigma = r.sigma;
    e.reducedChi2 = r.reducedChi2;
    const std::size_t lo = channelAt(
        unknown, r.span.strongestKeV - kRegionHalfWidthFwhm * fwhmKeV(r.span.strongestKeV));
    const std::size_t hi = channelAt(
        unknown, r.span.strongestKeV + kRegionHalfWidthFwhm * fwhmKeV(r.span.strongestKeV));
    double backgroundUnder = 0.0;
    for (std::size_t i = lo; i <= hi; ++i)
      backgroundUnder += unknownWork.background[i];
    double referenceNet = 0.0, standardRelative = 0.0, doseRatio = 1.0;
    std::vector<SampleElement> standardComposition;
    if (r.standard) {
      const QuantStandard &s = standards[*r.standard];
      e.standard = s.name;
      const auto [net, bkg] =
          windowSums(s.spectrum.counts, workFor(*r.standard).background, lo, hi);
      // A cleaned reference's own counts; the neighbours' add to its scatter.
      referenceNet = net;
      if (!r.cleaned.empty())
        referenceNet = std::accumulate(r.cleaned.begin() + std::ptrdiff_t(lo),
                                       r.cleaned.begin() + std::ptrdiff_t(hi + 1), 0.0);
      standardRelative = std::sqrt(std::max(net + 2.0 * bkg, 0.0)) / referenceNet;
      doseRatio = standardDose[*r.standard] / out.unknownDose;
      standardComposition = s.composition;
    } else {
      e.standard = "model";
      for (std::size_t i = lo; i <= hi; ++i)
        referenceNet += r.model[i];
      standardComposition = {{r.z, 1.0}};
    }
    e.k = r.coefficient * doseRatio;
    e.kSigmaUnknown = r.sigma * doseRatio;
    e.kSigma = std::hypot(e.kSigmaUnknown, e.k * standardRelative);
    if (r.blankK.size() == 1)
      e.notes.push_back(
          message::fillMessage(message::kQuantNoBlank, {r.blankFrom.front(), e.symbol}));
    if (r.blankK.size() >= 2) {
      // Their median taken off, so that one standard with a trace of the
      // element (polishing Si on the Fe standard) does not decide; its
      // standard error, 1.2533 σ/√n of a normal sample's median, added to σ.
      std::vector<double> b = r.blankK;
      std::sort(b.begin(), b.end());
      const std::size_t nb = b.size();
      const double median = nb % 2 ? b[nb / 2] : 0.5 * (b[nb / 2 - 1] + b[nb / 2]);
      double mean = 0.0, squares = 0.0;
      for (double x : b)
        mean += x / double(nb);
      for (double x : b)
        squares += (x - mean) * (x - mean);
      const double error =
          nb > 1 ? 1.2533 * std::sqrt(squares / double(nb - 1)) / std::sqrt(double(nb)) : 0.0;
      // The standard's own intensity holds the blank too: k = (k' − b)/(1 − b),
      // so that a standard against itself still gives 1.
      e.blankK = median;
      e.k = (e.k - median) / (1.0 - median);
      e.kSigmaUnknown /= 1.0 - median;
      e.kSigma = std::hypot(e.kSigma / (1.0 - median), error);
      e.notes.push_back(message::fillMessage(message::kQuantBlankOff,
                                             {fixedText(median, 5), std::to_string(nb), e.symbol}));
    }
    e.detectionK =
        kDetectionSigma * std::sqrt(std::max(backgroundUnder, 1.0)) / referenceNet * doseRatio;
    e.detected = e.k > 0.0 && e.k > e.detectionK;
    // Standardless, the model's pure element wears the unknown's coat, as its references do.
    cq.measured.push_back({r.z, r.family, e.detected ? e.k : 0.0, standardComposition,
                           r.standard ? out.standardCoats[*r.standard].second : out.unknownCoat});
    measured.push_back(std::move(e));
  }
  if (measured.empty() && !settings.balance)
    return unexpected(message::fillMessage(message::kQuantNothingToQuantify, uname));

  // O by stoichiometry and an element by difference, from the others.
  const double oxygenWeight = atomicWeightOf(kOxygen);
  const auto oxygenPerMass = [&](int z) {
    const auto v = valence.find(z);
    return v == valence.end() ? 0.0 : 0.5 * v->second * oxygenWeight / atomicWeightOf(z);
  };
  cq.complete = [&](std::vector<SampleElement> &sample) {
    const std::size_t fixed = cq.measured.size();
    sample.resize(fixed);
    double measuredSum = 0.0, oxygen = 0.0;
    for (const SampleElement &e : sample) {
      measuredSum += e.massFraction;
      if (oxygenByStoichiometry)
        oxygen += e.massFraction * oxygenPerMass(e.z);
    }
    if (settings.balance) {
      const int b = *settings.balance;
      const double perB = oxygenByStoichiometry ? oxygenPerMass(b) : 0.0;
      const double cb = std::max(0.0, (1.0 - measuredSum - oxygen) / (1.0 + perB));
      sample.push_back({b, cb});
      oxygen += cb * perB;
    }
    if (oxygenByStoichiometry)
      sample.push_back({kOxygen, oxygen});
  };
  const auto corrected = correctXpp(cq);
  if (!corrected)
    return unexpected(corrected.error());
  out.iterations = corrected->iterations;
  out.converged = corrected->converged;
  out.lastChange = corrected->lastChange;

  // Results.
  const std::vector<SampleElement> &c = corrected->composition;
  std::vector<QuantifiedElement> result;
  double standardlessScale = 0.0;
  for (std::size_t i = 0; i < measured.size(); ++i) {
    QuantifiedElement e = std::move(measured[i]);
    e.factor = corrected->factor[i];
    double cs = 1.0;
    for (const SampleElement &p : cq.measured[i].standard)
      if (p.z == e.z)
        cs = p.massFraction;
    e.massFraction = c[i].massFraction;
    if (settings.standardless && e.k > 0.0 && e.detected && e.massFraction > 0.0)
      standardlessScale = e.k * cs * e.factor / e.massFraction;
    result.push_back(std::move(e));
  }
  const double kToMass =
      settings.standardless && standardlessScale > 0.0 ? 1.0 / standardlessScale : 1.0;
  for (std::size_t i = 0; i < result.size(); ++i) {
    QuantifiedElement &e = result[i];
    double cs = 1.0;
    for (const SampleElement &p : cq.measured[i].standard)
      if (p.z == e.z)
        cs = p.massFraction;
    e.detectionLimit = e.detectionK * cs * e.factor * kToMass;
    e.massSigma = e.k > 0.0 ? e.massFraction * e.kSigma / e.k : e.kSigma * cs * e.factor * kToMass;
    if (!e.detected)
      e.notes.push_back(
          message::fillMessage(message::kQuantNotDetected, fixedText(100.0 * e.detectionLimit, 2)));
  }
  if (settings.standardless && standardlessScale > 0.0) {
    if (out.doseUnit == "nA s")
      out.solidAngleSr = standardlessScale;
    // The fit's coefficients hold the unknown solid angle; k is the ratio
    // to the model's pure element once the total is 100 %.
    for (QuantifiedElement &e : result) {
      e.k /= standardlessScale;
      e.kSigma /= standardlessScale;
      e.kSigmaUnknown /= standardlessScale;
      e.detectionK /= standardlessScale;
    }
  }
  for (std::size_t i = measured.size(); i < c.size(); ++i) {
    QuantifiedElement e;
    e.z = c[i].z;
    e.symbol = std::string(elementSymbol(e.z));
    e.massFraction = c[i].massFraction;
    e.source = (settings.balance && *settings.balance == e.z) ? ElementSource::Difference
                                                              : ElementSource::Stoichiometry;
    result.push_back(std::move(e));
  }
  // σ of the computed ones, first order.
  double oxygenVar = 0.0, measuredVar = 0.0;
  for (const QuantifiedElement &e : result)
    if (e.source == ElementSource::Measured) {
      oxygenVar += std::pow(oxygenPerMass(e.z) * e.massSigma, 2);
      measuredVar += e.massSigma * e.massSigma;
    }
  for (QuantifiedElement &e : result) {
    if (e.source == ElementSource::Stoichiometry)
      e.massSigma = std::sqrt(oxygenVar);
    else if (e.source == ElementSource::Difference)
      e.massSigma = std::sqrt(measuredVar + (oxygenByStoichiometry ? oxygenVar : 0.0));
  }

  out.total = 0.0;
  double moles = 0.0, totalVar = 0.0;
  for (const QuantifiedElement &e : result) {
    out.total += e.massFraction;
    moles += e.massFraction / atomicWeightOf(e.z);
    if (e.source == ElementSource::Measured)
      totalVar += std::pow(e.massSigma * (1.0 + oxygenPerMass(e.z)), 2);
  }
  out.totalSigma = std::sqrt(totalVar);
  for (QuantifiedElement &e : result) {
    e.normalized = out.total > 0.0 ? e.massFraction / out.total : 0.0;
    e.atomic = moles > 0.0 ? e.massFraction / atomicWeightOf(e.z) / moles : 0.0;
    if (oxygenByStoichiometry && e.z != kOxygen && valence.count(e.z)) {
      e.oxide = e.massFraction * (1.0 + oxygenPerMass(e.z));
      e.oxideName = oxideFormula(e.z, valence[e.z]);
    }
  }
  out.elements = std::move(result);

  // Clauses joined by "; ", each a message of its own.
  using message::fillMessage;
  std::vector<std::string> method{
      fillMessage(message::kMethodFit, settings.standardless ? message::kTheModelsFamilies
                                       : settings.overlapsByLevel
                                           ? message::kTheStandardsOverlapsByLevel
                                           : message::kTheStandardsFamilies),
      fillMessage(message::kPerUnitDose, out.doseUnit),
      fillMessage(message::kXppIteration, namesAndYear(citation("pouchou-pichoir-1991"))),
      std::string(cq.attenuation == AttenuationTable::Kissel ? message::kMuKissel
                                                             : message::kMuXraylib),
      settings.coat ? fillMessage(message::kCoatGiven,
                                  {settings.coat->name, fixedText(settings.coat->thicknessNm, 1),
                                   fixedText(settings.coat->densityGPerCm3, 2)})
                    : std::string(message::kEachFilesCoat)};
  if (detector.tails.incompleteLayerUm > 0.0)
    method.push_back(
        fillMessage(message::kIncompleteCharge, fixedText(detector.tails.incompleteLayerUm, 3)));
  method.push_back(
      fillMessage(message::kSecondaryFluorescence, namesAndYear(citation("reed-1965"))));
  if (settings.blanks)
    method.emplace_back(message::kBlanksOff);
  if (settings.standardless)
    method.emplace_back(message::kNormalisedTo100);
  for (const std::string &clause : method)
    out.method += (out.method.empty() ? "" : "; ") + clause;
  if (!out.converged)
    out.notes.push_back(
        message::fillMessage(message::kQuantNotConverged, {std::to_string(out.iterations),
                                                           formatSignificant(out.lastChange, 3)}));
  return out;
}

} // namespace brindavel
