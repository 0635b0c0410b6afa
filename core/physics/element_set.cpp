#include "core/physics/element_set.h"

#include "core/physics/line_catalog.h"

#include "core/element/decimal_number.h"
#include "core/messages.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace brindavel {

namespace {

// A range meant as a whole number of steps can land a hair below it in
// binary (9.999999 / 0.000001 = 9999998.99…); a millionth of a step is never
// a channel of its own. At 10^7 steps a double still resolves 2·10^-9.
constexpr double kStepTolerance = 1e-6;

std::string joinNames(const std::string &a, const std::string &b) {
  const auto stem = [](const std::string &name) {
    std::size_t end = name.size();
    while (end > 0 && std::isdigit(static_cast<unsigned char>(name[end - 1])))
      --end;
    return end;
  };
  const std::size_t stemA = stem(a), stemB = stem(b);
  // "Kβ1" + "Kβ3" = "Kβ1,3"; "Lβ2,15" + "Lβ5" share no stem and become "Lβ2,15/Lβ5".
  if (stemA < a.size() && stemB < b.size() && a.compare(0, stemA, b, 0, stemB) == 0)
    return a + ',' + b.substr(stemB);
  return a + '/' + b;
}

// "Kα1" + "Kα2" = "Kα1,2", "Lβ1" + "Lβ2,15" = "Lβ1,2,15"; different stems
// joined by "/".
std::string joinGroupNames(const std::string &a, const std::string &b) {
  const auto stem = [](const std::string &name) {
    std::size_t end = name.size();
    while (end > 0 &&
           (std::isdigit(static_cast<unsigned char>(name[end - 1])) || name[end - 1] == ','))
      --end;
    return end;
  };
  const std::size_t stemA = stem(a), stemB = stem(b);
  if (stemA < a.size() && stemB < b.size() && a.compare(0, stemA, b, 0, stemB) == 0)
    return a + ',' + b.substr(stemB);
  return a + '/' + b;
}

} // namespace

std::vector<double> relativesAtExcitation(std::span<const SetLine> lines) {
  double strongest[3] = {0.0, 0.0, 0.0};
  for (const SetLine &line : lines) {
    double &top = strongest[static_cast<int>(line.family)];
    top = std::max(top, line.crossSection);
  }
  std::vector<double> out;
  out.reserve(lines.size());
  for (const SetLine &line : lines) {
    const double top = strongest[static_cast<int>(line.family)];
    out.push_back(top > 0.0 && line.crossSection > 0.0 ? 100.0 * line.crossSection / top : 0.0);
  }
  return out;
}

ResolvedGroups mergeWithinResolution(std::span<const SetLine> lines, const FwhmModel &fwhmEv) {
  // A group is named by its strongest line and the other lines with a
  // Siegbahn name of at least kGroupNameShare of it; the weak IUPAC-only
  // lines in it still add their photons.
  const auto named = [](const SetLine &line, const SetLine &strongest) {
    const bool iupacOnly = line.name.find('-') != std::string::npos;
    const double share = strongest.crossSection > 0.0
                             ? line.crossSection / strongest.crossSection
                             : line.relative.value_or(0.0) / strongest.relative.value_or(1.0);
    return !iupacOnly && share >= kGroupNameShare;
  };
  std::vector<std::size_t> order(lines.size());
  for (std::size_t i = 0; i < order.size(); ++i)
    order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    if (lines[a].family != lines[b].family)
      return lines[a].family < lines[b].family;
    return lines[a].energyKeV < lines[b].energyKeV;
  });
  ResolvedGroups out;
  for (std::size_t at = 0; at < order.size();) {
    const SetLine &first = lines[order[at]];
    std::vector<std::size_t> members = {order[at]};
    std::size_t next = at + 1;
    while (next < order.size()) {
      const SetLine &line = lines[order[next]];
      if (line.family != first.family ||
          (line.energyKeV - first.energyKeV) * kEvPerKeV >= fwhmEv(line.energyKeV))
        break;
      members.push_back(order[next++]);
    }
    at = next;
    // The strongest first, so that its name leads ("Kα1,2").
    std::stable_sort(members.begin(), members.end(), [&](std::size_t a, std::size_t b) {
      if (lines[a].crossSection != lines[b].crossSection)
        return lines[a].crossSection > lines[b].crossSection;
      return lines[a].relative.value_or(-1.0) > lines[b].relative.value_or(-1.0);
    });
    SetLine group = lines[members.front()];
    double weighted = 0.0, plain = 0.0;
    for (std::size_t i = 0; i < members.size(); ++i) {
      const SetLine &line = lines[members[i]];
      weighted += line.crossSection * line.energyKeV;
      plain += line.energyKeV;
      if (i == 0)
        continue;
      if (named(line, lines[members.front()]))
        group.name = joinGroupNames(group.name, line.name);
      group.crossSection += line.crossSection;
      if (group.relative && line.relative)
        *group.relative += *line.relative;
      else
        group.relative.reset();
      group.initialEdgeKeV = std::min(group.initialEdgeKeV, line.initialEdgeKeV);
      group.doubtful = group.doubtful || line.doubtful;
      group.relativeApproximate = group.relativeApproximate || line.relativeApproximate;
    }
    group.energyKeV =
        group.crossSection > 0.0 ? weighted / group.crossSection : plain / double(members.size());
    out.groups.push_back(std::move(group));
    out.members.push_back(std::move(members));
  }
  return out;
}

std::vector<SetLine> mergeSharedEnergies(std::vector<SetLine> lines) {
  std::stable_sort(lines.begin(), lines.end(),
                   [](const SetLine &a, const SetLine &b) { return a.energyKeV < b.energyKeV; });
  std::vector<SetLine> merged;
  merged.reserve(lines.size());
  for (SetLine &line : lines) {
    if (merged.empty() || line.energyKeV - merged.back().energyKeV >= kSharedEnergyKeV) {
      merged.push_back(std::move(line));
      continue;
    }
    SetLine &kept = merged.back();
    // The stronger line's name first: "Lβ2,15", "Kβ1,3".
    kept.name = line.relative.value_or(-1.0) > kept.relative.value_or(-1.0)
                    ? joinNames(line.name, kept.name)
                    : joinNames(kept.name, line.name);
    if (kept.relative && line.relative)
      *kept.relative += *line.relative;
    else
      kept.relative.reset();
    kept.crossSection += line.crossSection;
    kept.initialEdgeKeV = std::min(kept.initialEdgeKeV, line.initialEdgeKeV);
    kept.weak = kept.weak && line.weak;
    kept.doubtful = kept.doubtful || line.doubtful;
    kept.relativeApproximate = kept.relativeApproximate || line.relativeApproximate;
  }
  return merged;
}

std::optional<std::string_view> checkExcitation(double excitationKeV) {
  return kExcitationBound.check(excitationKeV);
}

std::optional<double> parseTypedNumber(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos)
    return std::nullopt;
  text = text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
  if (text.front() == '+')
    text.remove_prefix(1);
  std::string number(text);
  // from_chars also reads "inf", "nan" and "infinity"; a typed number is digits.
  for (char &c : number) {
    if (c == ',')
      c = '.';
    else if (!(c >= '0' && c <= '9') && c != '.' && c != '-' && c != '+' && c != 'e' && c != 'E')
      return std::nullopt;
  }
  double value = 0.0;
  const char *end = number.data() + number.size();
  const auto [ptr, error] = decimalFromChars(number, value);
  if (number.empty() || error != std::errc{} || ptr != end || !std::isfinite(value))
    return std::nullopt;
  return value;
}

std::optional<std::string_view> checkRange(double fromKeV, double toKeV, double stepKeV) {
  if (!std::isfinite(fromKeV) || !std::isfinite(toKeV) || !(fromKeV < toKeV))
    return kRangeMessage;
  if (fromKeV < 0.0)
    return kNegativeFromMessage;
  if (toKeV > kMaxSpectrumKeV)
    return kRangeTopMessage;
  if (!(stepKeV >= kMinStepKeV) || !std::isfinite(stepKeV))
    return kStepMessage;
  // channelCount ≤ kMaxChannels, in the same arithmetic it uses.
  if (!((toKeV - fromKeV) / stepKeV + kStepTolerance < double(kMaxChannels)))
    return kChannelsMessage;
  return std::nullopt;
}

std::size_t channelCount(double fromKeV, double toKeV, double stepKeV) {
  return std::size_t(std::floor((toKeV - fromKeV) / stepKeV + kStepTolerance)) + 1;
}

std::optional<std::string> checkSpectrumSize(double fromKeV, double toKeV, double stepKeV,
                                             std::size_t columns) {
  const std::size_t channels = channelCount(fromKeV, toKeV, stepKeV);
  if (channels <= kMaxSpectrumValues / (columns + 1))
    return std::nullopt;
  constexpr std::size_t kMiB = 1024 * 1024;
  return std::to_string(channels) + " channels × " + std::to_string(columns + 1) +
         " columns (with the total) need " +
         std::to_string(channels * (columns + 1) * sizeof(double) / kMiB) + " MiB, above " +
         std::to_string(kMaxSpectrumValues * sizeof(double) / kMiB) + " MiB: at most " +
         std::to_string(kMaxSpectrumValues / (columns + 1)) +
         " channels for these columns (a larger step, a narrower range or fewer elements)";
}

std::optional<std::string_view> checkWeights(std::span<const double> weights,
                                             std::size_t elementCount) {
  if (weights.size() != elementCount)
    return kWeightCountMessage;
  for (double weight : weights)
    if (!(weight >= 0.0 && weight <= kMaxWeight))
      return kWeightMessage;
  return std::nullopt;
}

std::optional<std::string_view> checkFwhm(double fwhmEv) { return kFwhmBound.check(fwhmEv); }

std::optional<std::string_view> checkMinRelative(double percent) {
  if (!(percent >= 0.0 && percent <= kMaxMinRelative))
    return kMinRelativeMessage;
  return std::nullopt;
}

ParsedSymbols parseElementSet(std::string_view text) {
  ParsedSymbols parsed;
  std::vector<std::string_view> unknown, twice;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t start = text.find_first_not_of(" \t,;", at);
    if (start == std::string_view::npos)
      break;
    std::size_t end = text.find_first_of(" \t,;", start);
    if (end == std::string_view::npos)
      end = text.size();
    const std::string_view symbol = text.substr(start, end - start);
    at = end;
    const std::optional<int> z = atomicNumber(symbol);
    if (!z)
      unknown.push_back(symbol);
    else if (std::find(parsed.z.begin(), parsed.z.end(), *z) != parsed.z.end())
      twice.push_back(symbol);
    else
      parsed.z.push_back(*z);
  }
  const auto list = [](const std::vector<std::string_view> &symbols) {
    std::string joined;
    for (std::string_view symbol : symbols)
      joined.append(joined.empty() ? "" : ", ").append(symbol);
    return joined;
  };
  if (!unknown.empty())
    parsed.problem = message::fillMessage(
        unknown.size() == 1 ? message::kUnknownSymbol : message::kUnknownSymbols, list(unknown));
  else if (!twice.empty())
    parsed.problem = message::fillMessage(message::kGivenTwice, list(twice));
  if (!parsed.problem.empty())
    parsed.z.clear();
  return parsed;
}

} // namespace brindavel
