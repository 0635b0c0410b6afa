#include "core/messages.h"
#include "core/spectrum/spectrum_file.h"
#include "core/spectrum/spectrum_text.h"

#include <cmath>

namespace brindavel {

namespace {

// Two numbers from a line, or none. With ';' as separator a ',' is a
// decimal comma, as spreadsheets in much of Europe write.
std::optional<std::pair<double, double>> twoNumbers(std::string_view line) {
  std::string text(line);
  const bool semicolons = text.find(';') != std::string::npos;
  for (char &c : text) {
    if (semicolons && c == ',')
      c = '.';
    else if (c == ';' || c == ',' || c == '\t')
      c = ' ';
  }
  std::vector<double> values;
  std::size_t pos = 0;
  while (pos < text.size() && values.size() < 3) {
    while (pos < text.size() && text[pos] == ' ')
      ++pos;
    if (pos >= text.size())
      break;
    std::size_t end = text.find(' ', pos);
    if (end == std::string::npos)
      end = text.size();
    const auto v = parseNumber(std::string_view(text).substr(pos, end - pos));
    if (!v)
      return std::nullopt;
    values.push_back(*v);
    pos = end;
  }
  if (values.size() < 2)
    return std::nullopt;
  return std::pair{values[0], values[1]};
}

} // namespace

expected<MeasuredSpectrum, std::string> readColumnText(std::string_view text,
                                                       std::string_view fileName) {
  MeasuredSpectrum s;
  s.fileName = displayName(fileName);
  s.format = SpectrumFormat::ColumnText;
  const auto fail = [&](const std::string &what) { return unexpected(s.fileName + ": " + what); };
  if (const std::string binary = binaryReason(text); !binary.empty())
    return fail(binary);
  if (text.starts_with("\xEF\xBB\xBF"))
    text.remove_prefix(3);

  constexpr std::size_t kMaxHeaderLines = 64;
  std::string headerText;
  std::vector<double> energies;
  std::size_t lineNumber = 0;
  std::size_t headerLines = 0;
  for (const std::string_view raw : splitLines(text)) {
    ++lineNumber;
    const std::string_view line = trimmed(raw);
    if (line.empty())
      continue;
    const auto pair = twoNumbers(line);
    if (!pair) {
      if (!energies.empty())
        return fail(
            message::fillMessage(message::kColumnLineNotAPair,
                                 {std::to_string(lineNumber), textAsUtf8(line.substr(0, 40))}));
      if (++headerLines > kMaxHeaderLines)
        return fail(
            message::fillMessage(message::kNoSpectrumRead, std::to_string(kMaxHeaderLines)));
      headerText += textAsUtf8(line) + "\n";
      continue;
    }
    if (energies.size() >= kMaxSpectrumChannels)
      return fail(message::fillMessage(message::kMoreChannelsThanASpectrum,
                                       std::to_string(kMaxSpectrumChannels)));
    energies.push_back(pair->first);
    s.counts.push_back(pair->second);
  }
  if (energies.size() < 2)
    return fail(std::string(message::kFewerThanTwoLines));
  const std::size_t n = energies.size();
  for (const double e : energies)
    if (!std::isfinite(e))
      return fail(std::string(message::kEnergyNotFinite));
  const double gain = (energies.back() - energies.front()) / static_cast<double>(n - 1);
  if (!(gain > 0.0))
    return fail(message::fillMessage(message::kEnergiesDoNotIncrease,
                                     {numberText(energies.front()), numberText(energies.back())}));
  constexpr double kSpacingTolerance = 0.01; // of a channel: the written energies' rounding
  for (std::size_t i = 0; i < n; ++i)
    if (std::abs(energies[i] - (energies.front() + gain * static_cast<double>(i))) >
        kSpacingTolerance * gain)
      return fail(message::fillMessage(message::kEnergiesNotEven, numberText(energies[i])));

  std::string header;
  for (const char c : headerText)
    header += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  bool inKeV;
  if (header.find("kev") != std::string::npos) {
    inKeV = true;
    s.energyUnitSource = message::kHeaderNamesKeV;
  } else if (header.find("ev") != std::string::npos && header.find("(ev)") != std::string::npos) {
    inKeV = false;
    s.energyUnitSource = message::kHeaderNamesEv;
  } else {
    // X-ray spectra span a few to 100 keV: as eV that is thousands, as keV
    // tens. No spectrum ends below 200 eV, nor above 200 keV.
    constexpr double kEvAbove = 200.0;
    inKeV = energies.back() <= kEvAbove;
    s.energyUnitSource = message::fillMessage(
        message::kGuessedFromRange, {numberText(energies.front()), numberText(energies.back())});
  }
  s.energyUnit = inKeV ? "keV" : "eV";
  const double toKeV = inKeV ? 1.0 : 1.0e-3;
  s.offsetKeV = energies.front() * toKeV;
  s.gainKeV = gain * toKeV;
  s.warnings.push_back(
      message::fillMessage(message::kEnergyUnitWarning, {s.energyUnit, s.energyUnitSource}));
  if (std::string refused = checkSpectrum(s); !refused.empty())
    return unexpected(std::move(refused));
  return s;
}

} // namespace brindavel
