#include "core/output/emsa_writer.h"

#include "core/constants.h"
#include "core/physics/line_catalog.h"
#include "core/spectrum/spectrum_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <random>

namespace brindavel {

namespace {

// The elementary charge, C (exact since the 2019 SI).
constexpr double kElementaryChargeC = 1.602176634e-19;
constexpr std::size_t kLineLimit = 79;
constexpr std::size_t kValueLimit = kLineLimit - 15;

std::string printableAscii(std::string_view text, std::size_t limit) {
  std::string out;
  for (const char c : text) {
    if (out.size() == limit)
      break;
    const auto byte = static_cast<unsigned char>(c);
    out += byte >= 32 && byte < 127 ? c : '?';
  }
  return out;
}

// "#KEYWORD -unit: value": the keyword and its unit in the first 13
// columns, ": " in 14 and 15, the value from 16.
void appendKeyword(std::string &out, const EmsaKeyword &k) {
  std::string field = (k.userDefined ? "##" : "#") + printableAscii(k.name, 12);
  // The unit tag only where it fits the 13 columns: the format defines each unit.
  const std::string tag = " -" + printableAscii(k.unit, 8);
  if (!k.unit.empty() && field.size() + tag.size() <= 13)
    field += tag;
  if (field.size() < 13)
    field.append(13 - field.size(), ' ');
  const std::size_t room = field.size() + 2 < kLineLimit ? kLineLimit - field.size() - 2 : 0;
  out += field + ": " + printableAscii(k.value, std::min(room, kValueLimit)) + "\r\n";
}

// A real number with a decimal point, as the format asks of every y value.
std::string realText(double value) {
  std::array<char, 32> text{};
  auto [end, ec] =
      std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::general, 9);
  std::string out(text.data(), end);
  if (out.find_first_of(".eE") == std::string::npos && out.find_first_of("ni") == std::string::npos)
    out += '.';
  return out;
}

} // namespace

DoseCounts::DoseCounts(double stepKeV, const ElectronDose &dose,
                       std::optional<std::uint64_t> noiseSeed)
    : m_scale(stepKeV * (dose.currentNa * 1e-9 * dose.liveTimeS / kElementaryChargeC) *
              dose.solidAngleSr),
      m_noise(noiseSeed.has_value()), m_random(noiseSeed.value_or(0)) {}

void DoseCounts::count(std::span<const double> perKeV, std::vector<double> &counts) {
  counts.assign(perKeV.size(), 0.0);
  for (std::size_t c = 0; c < counts.size(); ++c) {
    const double mean = std::max(0.0, perKeV[c] * m_scale);
    if (!m_noise) {
      counts[c] = mean;
    } else if (mean > 0.0) {
      std::poisson_distribution<std::int64_t> poisson(mean);
      counts[c] = double(poisson(m_random));
    }
  }
}

std::vector<double> countsForDose(std::span<const double> perKeV, double stepKeV,
                                  const ElectronDose &dose,
                                  std::optional<std::uint64_t> noiseSeed) {
  std::vector<double> counts;
  DoseCounts(stepKeV, dose, noiseSeed).count(perKeV, counts);
  return counts;
}

std::string emsaText(const EmsaDocument &d) {
  std::string out;
  out.reserve(1024 + d.counts.size() * 16);
  const auto key = [&](std::string name, std::string value) {
    appendKeyword(out, {std::move(name), "", std::move(value), false});
  };
  key("FORMAT", "EMSA/MAS Spectral Data File");
  key("VERSION", "1.0");
  key("TITLE", d.title);
  key("DATE", d.date);
  key("TIME", d.time);
  key("OWNER", d.owner);
  key("NPOINTS", std::to_string(d.counts.size()) + ".");
  key("NCOLUMNS", "1.");
  key("XUNITS", "eV");
  key("YUNITS", "counts");
  key("DATATYPE", "Y");
  key("XPERCHAN", realText(d.evPerChannel));
  key("OFFSET", realText(d.offsetEv));
  for (const bool user : {false, true})
    for (const EmsaKeyword &k : d.keywords)
      if (k.userDefined == user)
        appendKeyword(out, k);
  key("SPECTRUM", "Spectral Data Starts Here");
  for (const double c : d.counts)
    out += realText(c) + ",\r\n";
  key("ENDOFDATA", "");
  return out;
}

EmsaDocument modelledSpectrumDocument(const SimulatedSpectrum &spectrum,
                                      const SimulationRequest &request, const ElectronDose &dose,
                                      std::optional<std::uint64_t> noiseSeed,
                                      std::int64_t secondsSinceEpoch, std::string owner) {
  const auto number = [](double value) { return numberText(value, 8); };
  EmsaDocument d;
  std::string symbols, weights;
  for (std::size_t i = 0; i < request.z.size(); ++i) {
    const std::string symbol(elementSymbol(request.z[i]));
    symbols += (i > 0 ? " " : "") + symbol;
    const double weight = i < request.model.weights.size() ? request.model.weights[i] : 1.0;
    weights += (i > 0 ? "," : "") + symbol + ":" + numberText(weight, 6);
  }
  const Excitation &beam = request.model.excitation;
  // No colon: HyperSpy 1.7 reads a value holding one as no value.
  d.title = "Model of " + symbols + " at " + number(beam.energyKeV) + " kV";
  d.owner = std::move(owner);
  d.date = emsaDate(secondsSinceEpoch);
  d.time = emsaTime(secondsSinceEpoch);
  d.offsetEv = spectrum.fromKeV * kEvPerKeV;
  d.evPerChannel = spectrum.stepKeV * kEvPerKeV;
  d.counts = countsForDose(spectrum.total, spectrum.stepKeV, dose, noiseSeed);
  d.keywords = {
      {"SIGNALTYPE", "", "EDS"},
      {"BEAMKV", "kV", number(beam.energyKeV)},
      {"PROBECUR", "nA", number(dose.currentNa)},
      {"LIVETIME", "s", number(dose.liveTimeS)},
      // No dead time is modelled.
      {"REALTIME", "s", number(dose.liveTimeS)},
      {"ELEVANGLE", "dg", number(beam.takeoffDeg)},
      {"SOLIDANGLE", "sr", number(dose.solidAngleSr)},
      {"MNFWHM", "eV", numberText(request.detector.fwhmMnEv, 6), true},
      {"WEIGHTS", "", weights, true},
      {"NOISE", "",
       noiseSeed ? "Poisson, seed " + std::to_string(*noiseSeed) : "none: expected counts", true},
  };
  return d;
}

std::string emsaDate(std::int64_t seconds) {
  // Days to a civil date (H. Hinnant, "chrono-Compatible Low-Level Date
  // Algorithms", 2013: civil_from_days).
  const std::int64_t z = (seconds >= 0 ? seconds : seconds - 86399) / 86400 + 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const std::int64_t day = doy - (153 * mp + 2) / 5 + 1;
  const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
  const std::int64_t year = yoe + era * 400 + (month <= 2);
  constexpr std::array<std::string_view, 12> kMonths = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                        "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  std::string text = (day < 10 ? "0" : "") + std::to_string(day) + "-" +
                     std::string(kMonths[std::size_t(month - 1)]) + "-" + std::to_string(year);
  return text;
}

std::string emsaTime(std::int64_t seconds) {
  const std::int64_t inDay = ((seconds % 86400) + 86400) % 86400;
  const std::int64_t h = inDay / 3600, m = inDay % 3600 / 60;
  return (h < 10 ? "0" : "") + std::to_string(h) + ":" + (m < 10 ? "0" : "") + std::to_string(m);
}

} // namespace brindavel
