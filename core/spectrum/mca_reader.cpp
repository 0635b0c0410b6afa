#include "core/messages.h"
#include "core/spectrum/spectrum_file.h"
#include "core/spectrum/spectrum_text.h"

#include <cmath>

namespace brindavel {

namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  for (char &c : out)
    c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return out;
}

} // namespace

bool looksLikeMca(std::string_view text) {
  return text.substr(0, 256).find("<<PMCA SPECTRUM>>") != std::string_view::npos;
}

expected<MeasuredSpectrum, std::string> readMcaText(std::string_view text,
                                                    std::string_view fileName) {
  MeasuredSpectrum s;
  s.fileName = displayName(fileName);
  s.format = SpectrumFormat::AmptekMca;
  const auto fail = [&](const std::string &what) { return unexpected(s.fileName + ": " + what); };
  if (const std::string binary = binaryReason(text); !binary.empty())
    return fail(binary);

  enum class Section { None, Header, Calibration, Data, Other };
  Section section = Section::None;
  bool ended = false;
  std::string unit;
  std::vector<std::pair<double, double>> points; // channel, energy
  std::size_t lineNumber = 0;
  KeyBudget keyBudget;
  for (const std::string_view raw : splitLines(text)) {
    ++lineNumber;
    const std::string_view line = trimmed(raw);
    if (line.empty())
      continue;
    if (line.starts_with("<<") && line.ends_with(">>")) {
      const std::string_view tag = line.substr(2, line.size() - 4);
      if (section == Section::Data && tag != "END")
        return fail(message::fillMessage(message::kDataEndsWithoutEnd, textAsUtf8(tag)));
      if (tag == "PMCA SPECTRUM")
        section = Section::Header;
      else if (tag == "CALIBRATION")
        section = Section::Calibration;
      else if (tag == "DATA")
        section = Section::Data;
      else if (tag == "END" && section == Section::Data) {
        ended = true;
        section = Section::Other;
      } else
        section = Section::Other;
      continue;
    }
    switch (section) {
    case Section::Header:
    case Section::Calibration: {
      const std::size_t dash = line.find(" - ");
      if (dash != std::string_view::npos) {
        const std::string key(trimmed(line.substr(0, dash)));
        const std::string value = textAsUtf8(trimmed(line.substr(dash + 3)));
        if (keepKey(s, key, value, keyBudget))
          s.keys.push_back({textAsUtf8(key), {}, value, false});
        if (section == Section::Calibration && key == "LABEL")
          unit = lower(value);
        else if (key == "LIVE_TIME" || key == "REAL_TIME") {
          const auto v = parseNumber(value);
          if (!v || !std::isfinite(*v))
            return fail(message::fillMessage(message::kMcaKeyNotANumber, {key, value}));
          (key == "LIVE_TIME" ? s.liveTimeS : s.realTimeS) = *v;
        } else if (key == "DESCRIPTION")
          s.title = value;
        break;
      }
      if (section == Section::Calibration) {
        const std::size_t gap = line.find_first_of(" \t");
        const auto channel = parseNumber(line.substr(0, gap));
        const auto energy =
            gap == std::string_view::npos ? std::nullopt : parseNumber(line.substr(gap));
        if (!channel || !energy || !std::isfinite(*channel) || !std::isfinite(*energy))
          return fail(
              message::fillMessage(message::kCalibrationLineNotAPair, std::to_string(lineNumber)));
        points.emplace_back(*channel, *energy);
      }
      break;
    }
    case Section::Data: {
      const auto v = parseNumber(line);
      if (!v)
        return fail(
            message::fillMessage(message::kLineNotANumber,
                                 {std::to_string(lineNumber), textAsUtf8(line.substr(0, 40))}));
      if (s.counts.size() >= kMaxSpectrumChannels)
        return fail(message::fillMessage(message::kMoreChannelsThanASpectrum,
                                         std::to_string(kMaxSpectrumChannels)));
      s.counts.push_back(*v);
      break;
    }
    case Section::None:
    case Section::Other:
      break;
    }
  }
  if (s.counts.empty())
    return fail(std::string(message::kNoDataSection));
  if (!ended)
    return fail(message::fillMessage(message::kMcaTruncated, std::to_string(s.counts.size())));
  if (points.size() < 2)
    return fail(std::string(message::kNoCalibrationPoints));
  // Least squares through the calibration points (DppMCA allows several).
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (const auto &[x, y] : points) {
    sx += x;
    sy += y;
    sxx += x * x;
    sxy += x * y;
  }
  const double n = static_cast<double>(points.size());
  const double det = n * sxx - sx * sx;
  if (det == 0.0)
    return fail(std::string(message::kCalibrationOneChannel));
  double gain = (n * sxy - sx * sy) / det;
  double offset = (sy - gain * sx) / n;
  const bool inEv = unit == "ev";
  if (!inEv && unit != "kev")
    s.energyUnitSource = message::fillMessage(message::kMcaLabelNoUnit, unit);
  else
    s.energyUnitSource = message::kMcaLabel;
  s.energyUnit = inEv ? "eV" : "keV";
  if (inEv) {
    gain /= 1000.0;
    offset /= 1000.0;
  }
  s.gainKeV = gain;
  s.offsetKeV = offset;
  s.signalType = "XRF";
  addKeyWarning(s, keyBudget);
  if (std::string refused = checkSpectrum(s); !refused.empty())
    return unexpected(std::move(refused));
  return s;
}

} // namespace brindavel
