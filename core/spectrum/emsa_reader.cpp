#include "core/spectrum/emsa_reader.h"
#include "core/messages.h"

#include "core/spectrum/emsa_layer_keys.h"
#include "core/spectrum/spectrum_text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace brindavel {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// ASCII only: the C library's case changes follow the locale, and a
// keyword is ASCII whatever bytes a writer put around it.
std::string lower(std::string_view s) {
  std::string out(s);
  for (char &c : out)
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string upper(std::string_view s) {
  std::string out(s);
  for (char &c : out)
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
  return out;
}

struct KeywordLine {
  std::string name; // upper case, no '#'
  std::string unitTag;
  std::string value;
  bool userDefined = false;
};

// "#LIVETIME  -s: 119.973", "#ELEVANGLE-dg: 20.", "##MNFWHM -keV: 0.14".
std::optional<KeywordLine> parseKeyword(std::string_view line) {
  if (line.empty() || line[0] != '#')
    return std::nullopt;
  KeywordLine k;
  std::size_t i = 0;
  while (i < line.size() && line[i] == '#')
    ++i;
  k.userDefined = i >= 2;
  const std::size_t colon = line.find(':', i);
  const std::string_view key =
      line.substr(i, colon == std::string_view::npos ? line.npos : colon - i);
  std::size_t nameEnd = 0;
  while (nameEnd < key.size() && key[nameEnd] != ' ' && key[nameEnd] != '\t' && key[nameEnd] != '-')
    ++nameEnd;
  k.name = upper(key.substr(0, nameEnd));
  std::string_view rest = trimmed(key.substr(nameEnd));
  if (!rest.empty() && rest[0] == '-')
    k.unitTag = std::string(trimmed(rest.substr(1)));
  if (colon != std::string_view::npos)
    k.value = std::string(trimmed(line.substr(colon + 1)));
  return k;
}

// "K412,(O:42.758),(Mg:11.6567),...,3.5": a name, element:mass% pairs, and
// the density (DTSA-II's standard-composition key).
void readComposition(std::string_view value, MeasuredSpectrum &s) {
  std::size_t pos = 0;
  std::vector<std::string_view> fields;
  while (pos <= value.size()) {
    const std::size_t comma = value.find(',', pos);
    fields.push_back(trimmed(value.substr(pos, comma == value.npos ? value.npos : comma - pos)));
    if (comma == value.npos)
      break;
    pos = comma + 1;
  }
  if (fields.empty())
    return;
  s.compositionName = textAsUtf8(fields.front());
  for (std::size_t i = 1; i < fields.size(); ++i) {
    std::string_view p = fields[i];
    if (p.size() > 2 && p.front() == '(' && p.back() == ')') {
      p = p.substr(1, p.size() - 2);
      const std::size_t colon = p.find(':');
      if (colon == p.npos)
        continue;
      const auto percent = parseNumber(p.substr(colon + 1));
      if (percent && std::isfinite(*percent))
        s.composition.push_back({textAsUtf8(trimmed(p.substr(0, colon))), *percent});
    } else if (i + 1 == fields.size()) {
      const auto density = parseNumber(p);
      if (density && std::isfinite(*density) && *density > 0.0)
        s.densityGPerCm3 = *density;
    }
  }
}

// A detector-layer key, read by the one parser the detector model uses, so
// the file panel says what the model takes.
void readLayerKey(const KeywordLine &k, MeasuredSpectrum &s) {
  const EmsaLayerKey *key = k.userDefined ? nullptr : findEmsaLayerKey(k.name);
  if (!key)
    return;
  const EmsaLayerReading r = readEmsaLayerKey(*key, k.unitTag, k.value);
  s.layers.push_back(
      {std::string(key->key), std::string(key->material), r.rawValue, r.um, r.reason, r.taken});
}

} // namespace

bool looksLikeEmsa(std::string_view text) {
  if (text.starts_with(kUtf8Bom))
    text.remove_prefix(kUtf8Bom.size());
  // The format puts #FORMAT first, but writers reorder their headers: any
  // of the keywords that only EMSA uses, among the first lines, decides.
  constexpr std::size_t kHeaderLines = 64;
  std::size_t seen = 0;
  for (const std::string_view line : splitLines(text.substr(0, 16384))) {
    const std::string_view t = trimmed(line);
    if (t.empty())
      continue;
    if (++seen > kHeaderLines)
      break;
    const auto k = parseKeyword(t);
    if (k && !k->userDefined &&
        (k->name == "FORMAT" || k->name == "NPOINTS" || k->name == "XPERCHAN" ||
         k->name == "DATATYPE" || k->name == "SPECTRUM"))
      return true;
  }
  return false;
}

namespace {

// What the header and the data lines give before the checks.
struct EmsaScan {
  std::optional<std::string> xPerChan, offset, chOffset, nPoints, xUnits, yUnits, dataType;
  std::optional<double> tiltDeg;
  bool inData = false;
  bool ended = false;
  bool sawFormat = false;
  std::vector<double> values;
  std::size_t lastDataLine = 0;
  KeyBudget keyBudget;
};

// A keyword's value as a number; nullopt when it is empty.
expected<std::optional<double>, std::string> keywordNumber(const KeywordLine &k,
                                                           std::string_view what) {
  if (k.value.empty())
    return std::optional<double>{};
  const auto v = parseNumber(k.value);
  if (!v || !std::isfinite(*v))
    return unexpected(
        message::fillMessage(message::kKeyNotANumber, {k.name, what, textAsUtf8(k.value)}));
  return std::optional<double>{*v};
}

// The numbers of one data line; empty, or why the file is refused.
std::string readDataLine(std::string_view line, std::size_t lineNumber,
                         std::vector<double> &values) {
  // Tokens between commas, blanks and semicolons, scanned by hand:
  // find_first_of calls memchr once a character, a quarter of the time.
  const auto separator = [](char c) { return c == ',' || c == ' ' || c == '\t' || c == ';'; };
  std::size_t pos = 0;
  while (pos < line.size()) {
    while (pos < line.size() && separator(line[pos]))
      ++pos;
    std::size_t end = pos;
    while (end < line.size() && !separator(line[end]))
      ++end;
    if (end == pos)
      break;
    const std::string_view token = line.substr(pos, end - pos);
    const auto v = parseNumber(token);
    if (!v)
      return message::fillMessage(message::kLineNotANumber,
                                  {std::to_string(lineNumber), textAsUtf8(token.substr(0, 40))});
    if (values.size() >= 2 * kMaxSpectrumChannels)
      return message::fillMessage(message::kMoreValuesThanChannels,
                                  std::to_string(kMaxSpectrumChannels));
    values.push_back(*v);
    pos = end;
  }
  return {};
}

// One keyword of the header, into the spectrum or the scan; empty, or why
// the file is refused.
std::string readHeaderKeyword(const KeywordLine &k, EmsaScan &scan, MeasuredSpectrum &s) {
  const std::string &key = k.name;
  if (k.userDefined) {
    if (key == "MNFWHM") {
      auto v = keywordNumber(k, message::kWhatFwhmAtMnKa);
      if (!v)
        return v.error();
      if (*v) {
        const std::string tag = lower(k.unitTag);
        // Untagged: no detector is wider than 1 keV or narrower than 1 eV
        // at Mn Kα, so the size tells the unit.
        const bool inKeV = tag == "kev" || (tag.empty() && **v < 1.0);
        s.fwhmMnKaEv = inKeV ? **v * 1000.0 : **v;
      }
    } else if (key == "FANO") {
      auto v = keywordNumber(k, message::kWhatFano);
      if (!v)
        return v.error();
      s.fano = *v;
    } else if (key == "D2STDCMP") {
      readComposition(k.value, s);
    } else if (key == "RTDET" && s.detectorType.empty()) {
      s.detectorType = textAsUtf8(k.value);
    }
    return {};
  }
  if (key == "FORMAT")
    scan.sawFormat = true;
  else if (key == "TITLE")
    s.title = textAsUtf8(k.value);
  else if (key == "XPERCHAN")
    scan.xPerChan = k.value;
  else if (key == "OFFSET")
    scan.offset = k.value;
  else if (key == "CHOFFSET")
    scan.chOffset = k.value;
  else if (key == "NPOINTS")
    scan.nPoints = k.value;
  else if (key == "XUNITS")
    scan.xUnits = k.value;
  else if (key == "YUNITS")
    scan.yUnits = k.value;
  else if (key == "DATATYPE")
    scan.dataType = upper(trimmed(k.value));
  else if (key == "SIGNALTYPE")
    s.signalType = textAsUtf8(k.value);
  else if (key == "EDSDET") {
    if (!k.value.empty())
      s.detectorType = textAsUtf8(k.value);
  } else if (key == "BEAMKV") {
    auto v = keywordNumber(k, message::kWhatBeamVoltage);
    if (!v)
      return v.error();
    s.beamKv = *v;
  } else if (key == "LIVETIME" || key == "REALTIME") {
    auto v = keywordNumber(k, key == "LIVETIME" ? message::kWhatLiveTime : message::kWhatRealTime);
    if (!v)
      return v.error();
    if (*v && lower(k.unitTag) == "ms")
      **v /= 1000.0;
    (key == "LIVETIME" ? s.liveTimeS : s.realTimeS) = *v;
  } else if (key == "ELEVANGLE") {
    auto v = keywordNumber(k, message::kWhatElevation);
    if (!v)
      return v.error();
    s.takeOffAngleDeg = *v;
  } else if (key == "XTILTSTGE") {
    auto v = keywordNumber(k, message::kWhatStageTilt);
    if (!v)
      return v.error();
    scan.tiltDeg = *v;
  } else {
    readLayerKey(k, s);
  }
  return {};
}

// The header's keywords, then the data lines up to #ENDOFDATA.
expected<EmsaScan, std::string> scanLines(std::string_view text, MeasuredSpectrum &s) {
  EmsaScan scan;
  std::size_t lineNumber = 0;
  for (const std::string_view rawLine : splitLines(text)) {
    ++lineNumber;
    const std::string_view line = trimmed(rawLine);
    if (line.empty())
      continue;
    if (scan.inData) {
      if (line[0] == '#') {
        const auto k = parseKeyword(line);
        if (k && k->name == "ENDOFDATA") {
          scan.ended = true;
          break;
        }
        continue; // #CHECKSUM and vendor lines inside the data
      }
      scan.lastDataLine = lineNumber;
      if (std::string refused = readDataLine(line, lineNumber, scan.values); !refused.empty())
        return unexpected(std::move(refused));
      continue;
    }
    const auto k = parseKeyword(line);
    if (!k)
      continue; // free text in a header is no keyword; nothing to read from it
    if (keepKey(s, k->name, k->value, scan.keyBudget))
      s.keys.push_back({textAsUtf8(k->userDefined ? "##" + k->name : k->name),
                        textAsUtf8(k->unitTag), textAsUtf8(k->value), k->userDefined});
    if (k->name == "SPECTRUM") {
      scan.inData = true;
      continue;
    }
    if (std::string refused = readHeaderKeyword(*k, scan, s); !refused.empty())
      return unexpected(std::move(refused));
  }
  return scan;
}

// How many points the data hold, held to the data type and #NPOINTS.
expected<std::size_t, std::string> checkedPoints(const EmsaScan &scan, bool xy,
                                                 MeasuredSpectrum &s) {
  std::optional<std::size_t> statedPoints;
  std::string stated; // as written: the bound below is no count the file gave
  if (scan.nPoints && !scan.nPoints->empty()) {
    const auto v = parseNumber(*scan.nPoints);
    stated = textAsUtf8(*scan.nPoints);
    if (!v || !std::isfinite(*v) || *v < 0.0 || std::floor(*v) != *v)
      return unexpected(message::fillMessage(message::kNPointsNotANumber, stated));
    statedPoints = static_cast<std::size_t>(std::min(*v, 1.0e12));
  }
  const std::vector<double> &values = scan.values;
  if (xy && values.size() % 2 != 0)
    return unexpected(message::fillMessage(message::kXWithoutY, std::to_string(values.size())) +
                      (scan.ended ? "" : "; " + std::string(message::kLooksTruncated)));
  const std::size_t points = xy ? values.size() / 2 : values.size();
  if (points == 0)
    return unexpected(std::string(message::kNoDataAfterSpectrum));
  if (!scan.ended && statedPoints && points < *statedPoints)
    return unexpected(
        message::fillMessage(message::kTruncatedData,
                             {stated, std::to_string(points), std::to_string(scan.lastDataLine)}));
  if (statedPoints && points != *statedPoints)
    s.warnings.push_back(
        message::fillMessage(message::kNPointsMismatch, {stated, std::to_string(points)}));
  return points;
}

// The channels' energies: gain and offset from the XY energies or from
// #XPERCHAN and #OFFSET (or #CHOFFSET), in the unit #XUNITS names or, without
// one, the channel width suggests. Empty, or why the file is refused.
std::string readEnergyScale(const EmsaScan &scan, bool xy, std::size_t points,
                            MeasuredSpectrum &s) {
  // The energy unit: #XUNITS names it ("eV", "keV", "Energy (eV)").
  std::optional<double> perChan, first;
  if (scan.xPerChan && !scan.xPerChan->empty()) {
    perChan = parseNumber(*scan.xPerChan);
    if (!perChan || !std::isfinite(*perChan))
      return message::fillMessage(message::kXPerChanNotANumber, textAsUtf8(*scan.xPerChan));
  }
  if (scan.offset && !scan.offset->empty()) {
    first = parseNumber(*scan.offset);
    if (!first || !std::isfinite(*first))
      return message::fillMessage(message::kOffsetNotANumber, textAsUtf8(*scan.offset));
  }

  double gainUnits = 0.0;
  double offsetUnits = 0.0;
  if (xy) {
    const std::vector<double> &values = scan.values;
    const double x0 = values[0];
    const double xLast = values[2 * (points - 1)];
    if (points < 2)
      return std::string(message::kXyOnePoint);
    gainUnits = (xLast - x0) / static_cast<double>(points - 1);
    offsetUnits = x0;
    // This record holds a linear scale: gaps or a nonlinear x are refused
    // rather than silently resampled.
    constexpr double kSpacingTolerance = 0.01; // of a channel: rounding in the written x
    for (std::size_t i = 0; i < points; ++i) {
      const double x = values[2 * i];
      if (!std::isfinite(x))
        return message::fillMessage(message::kXOfPointNotANumber, std::to_string(i));
      if (std::abs(x - (offsetUnits + gainUnits * static_cast<double>(i))) >
          kSpacingTolerance * std::abs(gainUnits))
        return message::fillMessage(message::kXyNotEven, {std::to_string(i), numberText(x)});
    }
  } else {
    if (!perChan)
      return std::string(message::kXPerChanMissing);
    gainUnits = *perChan;
    if (first) {
      offsetUnits = *first;
    } else if (scan.chOffset && !scan.chOffset->empty()) {
      const auto zeroChannel = parseNumber(*scan.chOffset);
      if (!zeroChannel || !std::isfinite(*zeroChannel))
        return message::fillMessage(message::kChOffsetNotANumber, textAsUtf8(*scan.chOffset));
      offsetUnits = -*zeroChannel * gainUnits;
      s.warnings.emplace_back(message::kOffsetFromChOffset);
    } else {
      return std::string(message::kOffsetMissing);
    }
  }

  const std::optional<std::string> &xUnits = scan.xUnits;
  const std::string unitText = xUnits ? lower(*xUnits) : std::string();
  bool inKeV = false;
  if (unitText.find("kev") != std::string::npos) {
    inKeV = true;
    s.energyUnitSource = "#XUNITS";
  } else if (unitText.find("ev") != std::string::npos) {
    s.energyUnitSource = "#XUNITS";
  } else {
    // No EDS channel is 0.5 keV wide, and none is 0.5 eV narrow.
    constexpr double kGuessEvAbove = 0.5;
    inKeV = std::abs(gainUnits) < kGuessEvAbove;
    s.energyUnitSource =
        xUnits ? message::fillMessage(message::kGuessedFromGainBadUnit,
                                      {numberText(gainUnits), textAsUtf8(*xUnits)})
               : message::fillMessage(message::kGuessedFromGainNoUnit, numberText(gainUnits));
  }
  s.energyUnit = inKeV ? "keV" : "eV";
  const double toKeV = inKeV ? 1.0 : 1.0e-3;
  s.gainKeV = gainUnits * toKeV;
  s.offsetKeV = offsetUnits * toKeV;
  if (xy && perChan && std::abs(*perChan - gainUnits) > 0.01 * std::abs(gainUnits))
    s.warnings.push_back(message::fillMessage(message::kXPerChanDisagrees,
                                              {numberText(*perChan), numberText(gainUnits)}));
  return {};
}

// Rates ("cps", "counts/s", "counts per second") become counts through the
// live time, where there is one.
void countsFromRates(const std::optional<std::string> &yUnits, MeasuredSpectrum &s) {
  const std::string yText = yUnits ? lower(*yUnits) : std::string();
  const bool rate = yText.find("cps") != std::string::npos ||
                    yText.find("/s") != std::string::npos ||
                    yText.find("per second") != std::string::npos;
  if (!rate)
    return;
  if (s.liveTimeS && kLiveTimeBound.admits(*s.liveTimeS)) {
    for (double &c : s.counts)
      c *= *s.liveTimeS;
    s.warnings.push_back(message::fillMessage(message::kRatesTimesLiveTime,
                                              {textAsUtf8(*yUnits), numberText(*s.liveTimeS)}));
  } else {
    s.warnings.push_back(message::fillMessage(message::kRatesNoLiveTime, textAsUtf8(*yUnits)));
  }
}

} // namespace

expected<MeasuredSpectrum, std::string> readEmsaText(std::string_view text,
                                                     std::string_view fileName) {
  MeasuredSpectrum s;
  s.fileName = displayName(fileName);
  s.format = SpectrumFormat::Emsa;
  const std::string &name = s.fileName;
  const auto fail = [&](const std::string &what) { return unexpected(name + ": " + what); };

  if (const std::string binary = binaryReason(text); !binary.empty())
    return fail(binary);
  if (text.starts_with(kUtf8Bom))
    text.remove_prefix(kUtf8Bom.size());

  auto scanned = scanLines(text, s);
  if (!scanned)
    return fail(scanned.error());
  EmsaScan &scan = *scanned;

  if (!scan.inData)
    return fail(std::string(scan.sawFormat ? message::kNoSpectrumLine : message::kNotEmsa));
  if (scan.tiltDeg && *scan.tiltDeg != 0.0 && s.takeOffAngleDeg)
    s.takeOffNote = message::fillMessage(message::kStageTiltedBy, numberText(*scan.tiltDeg));

  const bool xy = scan.dataType && *scan.dataType == "XY";
  if (scan.dataType && !xy && *scan.dataType != "Y")
    return fail(message::fillMessage(message::kDataTypeUndefined, textAsUtf8(*scan.dataType)));

  const auto points = checkedPoints(scan, xy, s);
  if (!points)
    return fail(points.error());
  if (std::string refused = readEnergyScale(scan, xy, *points, s); !refused.empty())
    return fail(refused);

  s.counts.reserve(*points);
  if (xy) {
    for (std::size_t i = 0; i < *points; ++i)
      s.counts.push_back(scan.values[2 * i + 1]);
  } else {
    s.counts = std::move(scan.values);
  }
  countsFromRates(scan.yUnits, s);

  addKeyWarning(s, scan.keyBudget);
  if (std::string refused = checkSpectrum(s); !refused.empty())
    return unexpected(std::move(refused));
  return s;
}

expected<MeasuredSpectrum, std::string> readEmsaFile(const std::string &path) {
  auto bytes = readSpectrumBytes(path);
  if (!bytes)
    return unexpected(bytes.error());
  return readEmsaText(*bytes, path);
}

} // namespace brindavel
