#include "core/spectrum/spectrum_text.h"

#include "core/element/text_decoding.h"

#include "core/platform/platform.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <limits>

namespace brindavel {

const char *spectrumFormatName(SpectrumFormat format) {
  switch (format) {
  case SpectrumFormat::Emsa:
    return "EMSA/MAS";
  case SpectrumFormat::BrukerSpx:
    return "Bruker spx";
  case SpectrumFormat::AmptekMca:
    return "Amptek mca";
  case SpectrumFormat::ColumnText:
    return "two-column text";
  }
  return "?";
}

namespace {

bool isValidUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t n = utf8SequenceLength(s, i);
    if (n == 0)
      return false;
    i += n;
  }
  return true;
}

void appendCodePoint(std::string &out, unsigned int cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Windows-1252's 0x80..0x9F; 0 marks the five bytes it leaves undefined.
constexpr std::array<unsigned short, 32> kCp1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

constexpr unsigned int kReplacement = 0xFFFD;

} // namespace

std::string displayName(std::string_view path) {
  std::string out;
  for (std::size_t i = 0; i < path.size();) {
    const std::size_t n = utf8SequenceLength(path, i);
    if (n == 0) {
      appendCodePoint(out, kReplacement);
      ++i;
      continue;
    }
    const unsigned char c = static_cast<unsigned char>(path[i]);
    if (n == 1 && (c < 0x20 || c == 0x7F))
      out += '?';
    else
      out.append(path.substr(i, n));
    i += n;
  }
  return out;
}

std::string textAsUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  const bool utf8 = isValidUtf8(bytes);
  for (std::size_t i = 0; i < bytes.size();) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c < 0x20 || c == 0x7F) {
      out += ' ';
      ++i;
    } else if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
    } else if (utf8) {
      const std::size_t n = utf8SequenceLength(bytes, i);
      out.append(bytes.substr(i, n));
      i += n;
    } else {
      const unsigned int cp = c < 0xA0 ? kCp1252High[c - 0x80] : c;
      appendCodePoint(out, cp == 0 ? kReplacement : cp);
      ++i;
    }
  }
  return out;
}

std::string binaryReason(std::string_view bytes) {
  constexpr std::size_t kSniffBytes = 8192;
  const std::string_view head = bytes.substr(0, kSniffBytes);
  std::size_t control = 0;
  for (std::size_t i = 0; i < head.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(head[i]);
    if (c == 0)
      return "it is a binary file, not text (a NUL byte at offset " + std::to_string(i) + ")";
    if (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f')
      ++control;
  }
  // Text spectra hold no control bytes at all; a few in a vendor's comment
  // are tolerated, a stream of them is not text.
  if (control > 8 && control * 100 > head.size())
    return "it is a binary file, not text (" + std::to_string(control) +
           " control bytes in its first " + std::to_string(head.size()) + ")";
  // A NUL further on (a text header glued to binary data) is as bad.
  if (bytes.find('\0') != std::string_view::npos)
    return "it is a binary file, not text (a NUL byte at offset " +
           std::to_string(bytes.find('\0')) + ")";
  return {};
}

expected<std::string, std::string> readSpectrumBytes(const std::string &path) {
  const std::string name =
      platform::isStandardInput(path) ? std::string("(standard input)") : displayName(path);
  int error = 0;
  const int fd = platform::openInput(path, error);
  if (fd < 0)
    return unexpected(error == 0
                          ? name + ": is not a regular file (a folder, a device or a pipe)"
                          : name + ": cannot be opened (" + platform::errorText(error) + ")");
  const auto tooLarge = [&](double bytes) {
    return name + ": is " + decimalText(bytes / 1.0e6, 1) +
           " MB, larger than any spectrum file (the limit is " +
           std::to_string(kMaxSpectrumFileBytes / (1024u * 1024u)) + " MB, for " +
           std::to_string(kMaxSpectrumChannels) + " channels)";
  };
  if (const auto size = platform::fileSize(fd); size && *size > kMaxSpectrumFileBytes) {
    platform::closeFile(fd);
    return unexpected(tooLarge(static_cast<double>(*size)));
  }
  // Bounded however the file grows while it is read.
  std::string bytes;
  std::array<char, 65536> buffer{};
  for (;;) {
    const std::ptrdiff_t got = platform::readFile(fd, buffer.data(), buffer.size());
    if (got < 0) {
      if (errno == EINTR)
        continue;
      const int readError = errno;
      platform::closeFile(fd);
      return unexpected(name + ": reading it failed (" + platform::errorText(readError) + ")");
    }
    if (got == 0)
      break;
    bytes.append(buffer.data(), static_cast<std::size_t>(got));
    if (bytes.size() > kMaxSpectrumFileBytes) {
      platform::closeFile(fd);
      return unexpected(tooLarge(static_cast<double>(bytes.size())) + " or more");
    }
  }
  platform::closeFile(fd);
  if (bytes.empty())
    return unexpected(name + ": is empty");
  return bytes;
}

std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' || text[i] == '\r') {
      lines.push_back(text.substr(start, i - start));
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
        ++i;
      start = i + 1;
    }
  }
  if (start < text.size())
    lines.push_back(text.substr(start));
  return lines;
}

std::string_view trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v'; };
  while (!text.empty() && blank(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && blank(text.back()))
    text.remove_suffix(1);
  return text;
}

std::string numberText(double value, int significant) {
  char text[64];
  const auto [end, ec] =
      std::to_chars(text, text + sizeof text, value, std::chars_format::general, significant);
  return ec == std::errc() ? std::string(text, end) : std::string("?");
}

std::string decimalText(double value, int decimals) {
  char text[400];
  const auto [end, ec] =
      std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
  return ec == std::errc() ? std::string(text, end) : std::string("?");
}

namespace {

std::optional<double> fromChars(std::string_view digits) {
  if (!digits.empty() && digits[0] == '+')
    digits.remove_prefix(1);
  double value = 0.0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (ec == std::errc::result_out_of_range)
    return std::numeric_limits<double>::infinity();
  if (ec != std::errc() || end != digits.data() + digits.size())
    return std::nullopt;
  return value;
}

} // namespace

std::optional<double> parseNumber(std::string_view text) {
  text = trimmed(text);
  if (text.empty() || text.size() > 64)
    return std::nullopt;
  const std::size_t firstBlank = text.find_first_of(" \t");
  if (firstBlank == std::string_view::npos)
    return fromChars(text);
  // Only "2.0 E-06": blanks elsewhere ("1 2") make it no number.
  const std::string_view after = trimmed(text.substr(firstBlank));
  if (after.empty() || (after[0] != 'e' && after[0] != 'E') ||
      text.substr(0, firstBlank).find_first_of("eE") != std::string_view::npos)
    return std::nullopt;
  std::string compact;
  for (const char c : text)
    if (c != ' ' && c != '\t')
      compact += c;
  return fromChars(compact);
}

std::string checkSpectrum(MeasuredSpectrum &s) {
  const std::string &name = s.fileName;
  if (!std::isfinite(s.gainKeV) || !std::isfinite(s.offsetKeV))
    return name + ": the energy calibration is not a finite number";
  if (s.gainKeV <= 0.0)
    return name + ": the energy per channel is " + numberText(s.gainKeV) +
           " keV; it must be above zero";
  if (s.counts.empty())
    return name + ": it holds no channels";
  // Finer than 0.1 eV a channel or coarser than 10 keV, or energies past
  // 10 MeV, is a calibration gone wrong (a unit slip, a zero): EDS and XRF
  // detectors run 2 to 40 eV a channel, gamma spectrometers up to 1 keV.
  // Peak widths in channels then stay small enough to count in.
  constexpr double kMinGainKeV = 1.0e-4;
  constexpr double kMaxGainKeV = 10.0;
  constexpr double kMaxEnergyKeV = 1.0e4;
  if (s.gainKeV < kMinGainKeV || s.gainKeV > kMaxGainKeV)
    return name + ": the energy per channel is " + numberText(s.gainKeV) + " keV; it must be " +
           numberText(kMinGainKeV) + " to " + numberText(kMaxGainKeV) + " keV";
  if (const double last = s.energyKeV(s.counts.size() - 1);
      std::abs(s.offsetKeV) > kMaxEnergyKeV || std::abs(last) > kMaxEnergyKeV)
    return name + ": its channels span " + numberText(s.offsetKeV) + " to " + numberText(last) +
           " keV; a spectrum lies within ±" + numberText(kMaxEnergyKeV) + " keV";
  if (s.counts.size() > kMaxSpectrumChannels)
    return name + ": it holds " + std::to_string(s.counts.size()) +
           " channels, more than a spectrum has (" + std::to_string(kMaxSpectrumChannels) + ")";
  // Some vendors' processing (a pile-up or escape correction, a background
  // subtracted) leaves channels below zero: -1 to -3 in the Bruker XRF files
  // here, some hundreds near 0.3 keV in others. They are what the file
  // holds: kept as read, and noted; an analysis weighs them by its model.
  std::size_t negative = 0;
  std::size_t lowest = 0;
  for (std::size_t i = 0; i < s.counts.size(); ++i) {
    const double c = s.counts[i];
    if (!std::isfinite(c)) {
      return name + ": the count of channel " + std::to_string(i) + " is " +
             (std::isnan(c) ? "NaN" : "infinite") + ", not a number of counts";
    }
    if (c < 0.0) {
      if (negative == 0 || c < s.counts[lowest])
        lowest = i;
      ++negative;
    }
  }
  if (negative > 0)
    s.warnings.push_back(std::to_string(negative) + " channels hold negative counts (lowest " +
                         numberText(s.counts[lowest]) + ", channel " + std::to_string(lowest) +
                         "), kept as read");
  return {};
}

namespace {

struct UsualThickness {
  std::string_view material;
  double lowUm;
  double highUm;
};

// Usual thicknesses of EDS detector layers (Goldstein et al., Scanning
// Electron Microscopy and X-Ray Microanalysis, 4th ed., 2018, ch. 16;
// manufacturers' window data): wide on purpose, to catch unit slips of
// 10^3 or 10^4, not to judge a detector.
constexpr std::array<UsualThickness, 9> kUsualThickness = {{
    {"Be", 5.0, 50.0},
    {"Au", 0.005, 0.05},
    {"Al", 0.01, 0.2},
    {"Si dead layer", 0.005, 0.5},
    {"Si active layer", 100.0, 5000.0},
    {"polymer", 0.05, 2.0},
    {"BN", 0.05, 2.0},
    {"diamond", 0.05, 2.0},
    {"hydrocarbon", 0.05, 2.0},
}};

std::string formatUm(double um) {
  if (um == 0.0)
    return "0 µm";
  if (um >= 1000.0)
    return numberText(um / 1000.0, 3) + " mm";
  if (um >= 1.0)
    return numberText(um, 3) + " µm";
  return numberText(um * 1000.0, 3) + " nm";
}

} // namespace

StatedLayer describeLayer(std::string key, std::string material, std::string rawValue,
                          std::optional<double> statedUm, std::string_view statedUnit) {
  StatedLayer layer{std::move(key), std::move(material), std::move(rawValue), statedUm, {}};
  if (!statedUm) {
    layer.implication = "not a number; not read";
    return layer;
  }
  if (*statedUm == 0.0) {
    layer.implication = "0: the file states no such layer";
    return layer;
  }
  std::string text =
      formatUm(*statedUm) + " of " + layer.material + " read in " + std::string(statedUnit);
  const auto usual =
      std::find_if(kUsualThickness.begin(), kUsualThickness.end(),
                   [&](const UsualThickness &u) { return u.material == layer.material; });
  if (usual != kUsualThickness.end()) {
    const auto inRange = [&](double um) { return um >= usual->lowUm && um <= usual->highUm; };
    if (inRange(*statedUm)) {
      text += ", a usual thickness";
    } else {
      text += "; usual is " + formatUm(usual->lowUm) + " to " + formatUm(usual->highUm);
      // The slips seen in real files: µm or nm written where cm was meant.
      struct Reading {
        std::string_view unit;
        double umPerUnit;
      };
      constexpr std::array<Reading, 4> readings = {
          {{"cm", 1.0e4}, {"mm", 1.0e3}, {"µm", 1.0}, {"nm", 1.0e-3}}};
      double statedPerUnit = 1.0;
      for (const Reading &r : readings)
        if (r.unit == statedUnit)
          statedPerUnit = r.umPerUnit;
      const double value = *statedUm / statedPerUnit;
      std::string alternatives;
      for (const Reading &r : readings)
        if (r.unit != statedUnit && inRange(value * r.umPerUnit))
          alternatives.append(alternatives.empty() ? "" : " or ").append(r.unit);
      text += alternatives.empty() ? ", in no likely unit"
                                   : ", so the value is probably in " + alternatives;
    }
  }
  layer.implication = text + "; shown, not applied";
  return layer;
}

} // namespace brindavel
