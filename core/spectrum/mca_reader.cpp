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
        return fail("<<DATA>> ends at <<" + textAsUtf8(tag) + ">> without <<END>>");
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
            return fail(key + " is '" + value + "', not a number");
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
          return fail("calibration line " + std::to_string(lineNumber) +
                      " is not a channel and an energy");
        points.emplace_back(*channel, *energy);
      }
      break;
    }
    case Section::Data: {
      const auto v = parseNumber(line);
      if (!v)
        return fail("line " + std::to_string(lineNumber) + ": '" + textAsUtf8(line.substr(0, 40)) +
                    "' is not a number");
      if (s.counts.size() >= kMaxSpectrumChannels)
        return fail("it holds more channels than a spectrum has (" +
                    std::to_string(kMaxSpectrumChannels) + ")");
      s.counts.push_back(*v);
      break;
    }
    case Section::None:
    case Section::Other:
      break;
    }
  }
  if (s.counts.empty())
    return fail("it has no <<DATA>> section with counts");
  if (!ended)
    return fail("it is truncated: <<DATA>> has no <<END>> (" + std::to_string(s.counts.size()) +
                " channels read)");
  if (points.size() < 2)
    return fail("it has no <<CALIBRATION>> of two or more points, so the channels have no "
                "energies");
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
    return fail("its <<CALIBRATION>> points all lie on one channel");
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
