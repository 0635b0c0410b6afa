#include "core/spectrum/spectrum_text.h"

#include "core/element/decimal_number.h"
#include "core/element/text_decoding.h"
#include "core/messages.h"
#include "core/spectrum/emsa_layer_keys.h"
#include "core/spectrum/stated_bounds.h"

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
    return message::fillMessage(message::kBinaryControlBytes,
                                {std::to_string(control), std::to_string(head.size())});
  // A NUL further on (a text header glued to binary data) is as bad.
  if (bytes.find('\0') != std::string_view::npos)
    return message::fillMessage(message::kBinaryNulByte, std::to_string(bytes.find('\0')));
  return {};
}

expected<std::string, std::string> readSpectrumBytes(const std::string &path) {
  const std::string name =
      platform::isStandardInput(path) ? std::string("(standard input)") : displayName(path);
  int error = 0;
  const int fd = platform::openInput(path, error);
  if (fd < 0)
    return unexpected(error == 0 ? message::fillMessage(message::kNotARegularFile, name)
                                 : message::fillMessage(message::kCannotBeOpened,
                                                        {name, platform::errorText(error)}));
  const auto tooLarge = [&](double bytes) {
    return message::fillMessage(message::kTooLargeForASpectrum,
                                {name, decimalText(bytes / 1.0e6, 1),
                                 std::to_string(kMaxSpectrumFileBytes / (1024u * 1024u)),
                                 std::to_string(kMaxSpectrumChannels)});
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
      return unexpected(
          message::fillMessage(message::kReadingFailed, {name, platform::errorText(readError)}));
    }
    if (got == 0)
      break;
    bytes.append(buffer.data(), static_cast<std::size_t>(got));
    if (bytes.size() > kMaxSpectrumFileBytes) {
      platform::closeFile(fd);
      return unexpected(
          message::fillMessage(message::kOrMore, tooLarge(static_cast<double>(bytes.size()))));
    }
  }
  platform::closeFile(fd);
  if (bytes.empty())
    return unexpected(name + ": is empty");
  return bytes;
}

void LineRange::iterator::advance() {
  if (m_rest.data() == nullptr) {
    m_done = true;
    return;
  }
  for (std::size_t i = 0; i < m_rest.size(); ++i) {
    if (m_rest[i] == '\n' || m_rest[i] == '\r') {
      m_line = m_rest.substr(0, i);
      const std::size_t next =
          m_rest[i] == '\r' && i + 1 < m_rest.size() && m_rest[i + 1] == '\n' ? i + 2 : i + 1;
      m_rest = next < m_rest.size() ? m_rest.substr(next) : std::string_view();
      return;
    }
  }
  if (m_rest.empty()) {
    m_done = true;
    return;
  }
  m_line = m_rest;
  m_rest = {};
}

bool keepKey(const MeasuredSpectrum &spectrum, std::string_view name, std::string_view value,
             KeyBudget &budget) {
  const std::size_t bytes = name.size() + value.size();
  if (spectrum.keys.size() >= kMaxSpectrumKeys || budget.bytes + bytes > kMaxSpectrumKeyBytes) {
    ++budget.dropped;
    return false;
  }
  budget.bytes += bytes;
  return true;
}

void addKeyWarning(MeasuredSpectrum &spectrum, const KeyBudget &budget) {
  if (budget.dropped > 0)
    spectrum.warnings.push_back(std::to_string(budget.dropped) +
                                " more header keys are not kept (" +
                                std::to_string(kMaxSpectrumKeys) + " keys and " +
                                std::to_string(kMaxSpectrumKeyBytes / 1024) + " KiB at most)");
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
  const auto [end, ec] = decimalFromChars(digits, value);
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

namespace {

// A stated value the option setting it would refuse is not used, and the
// warning says why; the spectrum itself is still read.
void boundStated(std::optional<double> &value, const ValueBound &bound, std::string_view what,
                 std::vector<std::string> &warnings) {
  if (!value || bound.admits(*value))
    return;
  warnings.push_back(std::string(what) + " " + numberText(*value) + " " + std::string(bound.unit) +
                     " is not used: " + std::string(bound.message));
  value.reset();
}

} // namespace

void boundStatedValues(MeasuredSpectrum &s) {
  boundStated(s.beamKv, kExcitationBound, "the stated beam energy or tube voltage", s.warnings);
  boundStated(s.fwhmMnKaEv, kFwhmBound, "the stated FWHM at Mn Kα", s.warnings);
  boundStated(s.liveTimeS, kLiveTimeBound, "the stated live time", s.warnings);
  boundStated(s.realTimeS, kLiveTimeBound, "the stated real time", s.warnings);
  boundStated(s.takeOffAngleDeg, kTakeoffBound, "the stated take-off angle", s.warnings);
  if (!s.takeOffAngleDeg)
    s.takeOffNote.clear();
}

std::string checkSpectrum(MeasuredSpectrum &s) {
  const std::string &name = s.fileName;
  boundStatedValues(s);
  if (!std::isfinite(s.gainKeV) || !std::isfinite(s.offsetKeV))
    return name + ": the energy calibration is not a finite number";
  if (s.gainKeV <= 0.0)
    return name + ": the energy per channel is " + numberText(s.gainKeV) +
           " keV; it must be above zero";
  if (s.counts.empty())
    return name + ": it holds no channels";
  // Energies past 10 MeV are a calibration gone wrong (a unit slip, a zero).
  constexpr double kMaxEnergyKeV = 1.0e4;
  if (!kGainBound.admits(s.gainKeV))
    return name + ": the energy per channel is " + numberText(s.gainKeV) + " keV; it must be " +
           numberText(kGainBound.low) + " to " + numberText(kGainBound.high) + " keV";
  if (const double last = s.energyKeV(s.counts.size() - 1);
      std::abs(s.offsetKeV) > kMaxEnergyKeV || std::abs(last) > kMaxEnergyKeV)
    return name + ": its channels span " + numberText(s.offsetKeV) + " to " + numberText(last) +
           " keV; a spectrum lies within ±" + numberText(kMaxEnergyKeV) + " keV";
  if (!kChannelCountBound.admits(double(s.counts.size())))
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
    if (c > kChannelCountsBound.high)
      return name + ": channel " + std::to_string(i) + " holds " + numberText(c) + " counts; " +
             std::string(kChannelCountsBound.message);
    if (c < 0.0) {
      if (negative == 0 || c < s.counts[lowest])
        lowest = i;
      ++negative;
    }
  }
  if (negative > 0)
    s.warnings.push_back(std::to_string(negative) +
                         (negative == 1 ? " channel holds" : " channels hold") +
                         " negative counts (lowest " + numberText(s.counts[lowest]) + ", channel " +
                         std::to_string(lowest) + "), kept as read");
  return {};
}

std::string thicknessText(double um) {
  if (um == 0.0)
    return "0 µm";
  if (um >= 1000.0)
    return numberText(um / 1000.0, 3) + " mm";
  if (um >= 1.0)
    return numberText(um, 3) + " µm";
  return numberText(um * 1000.0, 3) + " nm";
}

StatedLayer describeLayer(std::string key, std::string material, std::string rawValue,
                          std::optional<double> statedUm, std::string_view statedUnit) {
  StatedLayer layer{std::move(key), std::move(material), std::move(rawValue), statedUm, {}};
  if (!statedUm) {
    layer.implication = message::kNotANumberNotRead;
    return layer;
  }
  if (*statedUm == 0.0) {
    layer.implication = "0: " + std::string(message::kNoSuchLayer);
    return layer;
  }
  const std::string thickness = thicknessText(*statedUm);
  layer.implication =
      message::fillMessage(message::kLayerShown, {thickness, layer.material, statedUnit});
  const auto keys = emsaLayerKeys();
  const auto usual =
      std::ranges::find(keys, std::string_view(layer.material), &EmsaLayerKey::material);
  if (usual != keys.end()) {
    const auto inRange = [&](double um) {
      return um >= usual->usualLowUm && um <= usual->usualHighUm;
    };
    if (inRange(*statedUm)) {
      layer.implication =
          message::fillMessage(message::kLayerShownUsual, {thickness, layer.material, statedUnit});
    } else {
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
          alternatives = alternatives.empty()
                             ? std::string(r.unit)
                             : message::fillMessage(message::kEitherOr, {alternatives, r.unit});
      layer.implication = message::fillMessage(
          message::kLayerShownUnusual,
          {thickness, layer.material, statedUnit, thicknessText(usual->usualLowUm),
           thicknessText(usual->usualHighUm),
           alternatives.empty() ? std::string(message::kInNoLikelyUnit)
                                : message::fillMessage(message::kProbablyIn, alternatives)});
    }
  }
  return layer;
}

std::string_view implicationAfterValue(const StatedLayer &layer) {
  std::string_view implication = layer.implication;
  for (const std::string_view said : {std::string_view(layer.rawValue), std::string_view("0")})
    if (implication.starts_with(said) && implication.substr(said.size()).starts_with(": "))
      return implication.substr(said.size() + 2);
  return implication;
}

} // namespace brindavel
