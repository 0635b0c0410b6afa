#include "core/constants.h"
#include "core/messages.h"
#include "core/spectrum/small_xml.h"
#include "core/spectrum/spectrum_file.h"
#include "core/spectrum/spectrum_text.h"

#include <array>
#include <cmath>

namespace brindavel {

namespace {

constexpr std::array<std::string_view, 31> kLightSymbols = {
    "",  "H",  "He", "Li", "Be", "B",  "C",  "N", "O",  "F",  "Ne", "Na", "Mg", "Al", "Si", "P",
    "S", "Cl", "Ar", "K",  "Ca", "Sc", "Ti", "V", "Cr", "Mn", "Fe", "Co", "Ni", "Cu", "Zn"};

void collectSpectra(const XmlElement &e, std::vector<const XmlElement *> &out) {
  const std::string *type = e.attribute("Type");
  if (e.name == "ClassInstance" && type && *type == "TRTSpectrum") {
    out.push_back(&e);
    return;
  }
  for (const XmlElement &child : e.children)
    collectSpectra(child, out);
}

const XmlElement *findClass(const XmlElement &e, std::string_view type) {
  const std::string *t = e.attribute("Type");
  if (e.name == "ClassInstance" && t && *t == type)
    return &e;
  for (const XmlElement &child : e.children)
    if (const XmlElement *hit = findClass(child, type))
      return hit;
  return nullptr;
}

std::optional<double> number(const XmlElement *e) {
  if (!e)
    return std::nullopt;
  const auto v = parseNumber(trimmed(e->text));
  if (!v || !std::isfinite(*v))
    return std::nullopt;
  return v;
}

// Short leaves of the headers, for the metadata panel.
void collectKeys(const XmlElement &e, MeasuredSpectrum &s, KeyBudget &budget) {
  constexpr std::size_t kMaxShownValue = 64;
  for (const XmlElement &child : e.children) {
    if (child.name == "Channels" || child.name == "TRTKnownHeader")
      continue;
    if (child.children.empty() && child.attributes.empty()) {
      const std::string_view v = trimmed(child.text);
      if (!v.empty() && v.size() <= kMaxShownValue && keepKey(s, child.name, v, budget))
        s.keys.push_back({textAsUtf8(child.name), {}, textAsUtf8(v), false});
    } else {
      collectKeys(child, s, budget);
    }
  }
}

} // namespace

bool looksLikeSpx(std::string_view text) {
  const std::string_view head = text.substr(0, 4096);
  return head.find("<TRTSpectrum") != std::string_view::npos ||
         head.find("\"TRTSpectrum\"") != std::string_view::npos;
}

expected<MeasuredSpectrum, std::string> readSpxText(std::string_view text,
                                                    std::string_view fileName) {
  MeasuredSpectrum s;
  s.fileName = displayName(fileName);
  s.format = SpectrumFormat::BrukerSpx;
  const auto fail = [&](const std::string &what) { return unexpected(s.fileName + ": " + what); };
  if (const std::string binary = binaryReason(text); !binary.empty())
    return fail(binary);
  auto root = parseSmallXml(text);
  if (!root)
    return fail(message::fillMessage(message::kXmlNotAccepted, textAsUtf8(root.error())));
  std::vector<const XmlElement *> spectra;
  collectSpectra(*root, spectra);
  if (spectra.empty())
    return fail(std::string(message::kNoBrukerSpectrum));
  if (spectra.size() > 1)
    s.warnings.push_back(
        message::fillMessage(message::kSeveralSpectra, std::to_string(spectra.size())));
  const XmlElement &sp = *spectra.front();
  if (const std::string *n = sp.attribute("Name"))
    s.title = textAsUtf8(*n);

  const XmlElement *channels = sp.find("Channels");
  if (!channels)
    return fail(std::string(message::kNoChannelsElement));
  const std::string_view data = channels->text;
  std::size_t pos = 0;
  while (pos < data.size()) {
    const std::size_t comma = data.find(',', pos);
    const std::string_view token =
        trimmed(data.substr(pos, comma == std::string_view::npos ? data.npos : comma - pos));
    if (!token.empty()) {
      const auto v = parseNumber(token);
      if (!v)
        return fail(
            message::fillMessage(message::kChannelNotANumber, {std::to_string(s.counts.size()),
                                                               textAsUtf8(token.substr(0, 40))}));
      if (s.counts.size() >= kMaxSpectrumChannels)
        return fail(message::fillMessage(message::kMoreChannelsThanASpectrum,
                                         std::to_string(kMaxSpectrumChannels)));
      s.counts.push_back(*v);
    }
    if (comma == std::string_view::npos)
      break;
    pos = comma + 1;
  }

  const XmlElement *header = findClass(sp, "TRTSpectrumHeader");
  const XmlElement &where = header ? *header : sp;
  const XmlElement *calibLin = where.find("CalibLin");
  const XmlElement *calibAbs = where.find("CalibAbs");
  if (!calibLin)
    return fail(std::string(message::kNoCalibLin));
  if (!calibAbs)
    return fail(std::string(message::kNoCalibAbs));
  const auto gain = number(calibLin);
  const auto offset = number(calibAbs);
  if (!gain)
    return fail(message::fillMessage(message::kCalibLinNotANumber,
                                     textAsUtf8(trimmed(calibLin->text).substr(0, 40))));
  if (!offset)
    return fail(message::fillMessage(message::kCalibAbsNotANumber,
                                     textAsUtf8(trimmed(calibAbs->text).substr(0, 40))));
  s.gainKeV = *gain;
  s.offsetKeV = *offset;
  s.energyUnit = "keV";
  s.energyUnitSource = message::kUnitFromBruker;
  if (const auto stated = number(where.find("ChannelCount"));
      stated && *stated != static_cast<double>(s.counts.size()))
    s.warnings.push_back(
        message::fillMessage(message::kChannelCountMismatch,
                             {numberText(*stated, 15), std::to_string(s.counts.size())}));

  // Esprit writes times in milliseconds.
  if (const auto live = number(sp.find("LifeTime")))
    s.liveTimeS = *live / 1000.0;
  if (const auto real = number(sp.find("RealTime")))
    s.realTimeS = *real / 1000.0;
  if (const XmlElement *esma = findClass(sp, "TRTESMAHeader")) {
    s.beamKv = number(esma->find("PrimaryEnergy"));
    s.takeOffAngleDeg = number(esma->find("ElevationAngle"));
    if (const auto tilt = number(esma->find("TiltAngle")); tilt && *tilt != 0.0)
      s.takeOffNote = message::kStageTilted;
  }
  s.signalType = "EDS";

  if (const XmlElement *det = findClass(sp, "TRTDetectorHeader")) {
    if (const XmlElement *type = det->find("DetectorType"))
      s.detectorType = textAsUtf8(trimmed(type->text));
    for (const XmlElement &child : det->children)
      if (s.detectorType.empty() && child.name == "Type")
        s.detectorType = textAsUtf8(trimmed(child.text));
    if (const XmlElement *tech = det->find("Technology"); tech && !s.detectorType.empty())
      s.detectorType += " (" + textAsUtf8(trimmed(tech->text)) + ")";
    // Thicknesses: the detector in mm, its dead layer and window in µm.
    if (const XmlElement *e = det->find("DetectorThickness")) {
      const auto v = number(e);
      s.layers.push_back(describeLayer("DetectorThickness", "Si active layer",
                                       textAsUtf8(trimmed(e->text)),
                                       v ? std::optional(*v * 1000.0) : std::nullopt, "mm"));
    }
    if (const XmlElement *e = det->find("SiDeadLayerThickness")) {
      const auto v = number(e);
      s.layers.push_back(describeLayer("SiDeadLayerThickness", "Si dead layer",
                                       textAsUtf8(trimmed(e->text)), v, "µm"));
    }
    if (const XmlElement *w = det->find("WindowLayers")) {
      for (const XmlElement &layer : w->children) {
        const std::string *atom = layer.attribute("Atom");
        const std::string *thick = layer.attribute("Thickness");
        if (!atom || !thick)
          continue;
        const auto z = parseNumber(*atom);
        std::string material = "Z=" + textAsUtf8(*atom);
        if (z && *z >= 1 && *z < static_cast<double>(kLightSymbols.size()) && std::floor(*z) == *z)
          material = std::string(kLightSymbols[static_cast<std::size_t>(*z)]);
        const auto um = parseNumber(*thick);
        StatedLayer d =
            describeLayer("WindowLayers/" + textAsUtf8(layer.name), material, textAsUtf8(*thick),
                          um && std::isfinite(*um) ? um : std::nullopt, "µm");
        if (const std::string *area = layer.attribute("RelativeArea"))
          d.implication =
              message::fillMessage(message::kCoversAFraction, {d.implication, textAsUtf8(*area)});
        s.layers.push_back(std::move(d));
      }
    }
  }
  // Esprit's resolution model, sigma^2 = SigmaAbs + SigmaLin * E in keV^2:
  // the electronic noise plus the Fano term (Fiori & Newbury, SEM 1978 I,
  // 401), so SigmaLin is the pair energy times the Fano factor.
  if (header) {
    const auto sigmaAbs = number(header->find("SigmaAbs"));
    const auto sigmaLin = number(header->find("SigmaLin"));
    if (sigmaAbs && sigmaLin && *sigmaAbs + *sigmaLin * kMnKaKeV > 0.0) {
      s.fwhmMnKaEv = kFwhmPerSigma * std::sqrt(*sigmaAbs + *sigmaLin * kMnKaKeV) * 1000.0;
      s.warnings.push_back(
          message::fillMessage(message::kFwhmFromSigmas, decimalText(*s.fwhmMnKaEv, 1)));
    }
  }
  KeyBudget keyBudget;
  if (const XmlElement *list = findClass(*root, "TRTPSEElementList")) {
    std::string names;
    for (const XmlElement &child : list->find("ChildClassInstances")
                                       ? list->find("ChildClassInstances")->children
                                       : list->children)
      if (const std::string *n = child.attribute("Name")) {
        if (!names.empty())
          names += ' ';
        names += textAsUtf8(*n);
      }
    if (!names.empty() && keepKey(s, message::kElementsChosenInEsprit, names, keyBudget))
      s.keys.push_back({std::string(message::kElementsChosenInEsprit), {}, names, true});
  }
  collectKeys(sp, s, keyBudget);
  addKeyWarning(s, keyBudget);

  if (std::string refused = checkSpectrum(s); !refused.empty())
    return unexpected(std::move(refused));
  return s;
}

} // namespace brindavel
