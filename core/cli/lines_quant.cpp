// brindavel-lines quant FILE: how much of each element a measured spectrum
// holds, against standards of the same session or standardless.
#include "lines_cli.h"
#include "lines_set_options.h"

#include "core/analysis/quantification.h"
#include "core/output/quant_tables.h"
#include "core/physics/absorber.h"
#include "core/spectrum/spectrum_file.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace brindavel::cli {

namespace {

// Doses of one session differ by a few orders at most; past this a typed
// ratio is a slip, not a measurement.
constexpr double kMaxDoseRatio = 1e6;

constexpr std::string_view kCommand = "quant";

std::string shownName(const std::string &path) {
  return std::filesystem::path(path).filename().string();
}

struct StandardArgument {
  std::string path;
  std::optional<std::string> formula;
};

} // namespace

int runQuant(const Context &context, std::span<char *const> args) {
  (void)args;
  const Arguments &given = *context.arguments;
  if (given.operands.size() != 1)
    return usageError(kCommand, "name one spectrum file");
  QuantSettings settings;
  std::vector<StandardArgument> standardArgs;
  std::vector<std::pair<int, std::string>> assigned; // element → path
  const auto addStandard = [&](const std::string &path, std::optional<std::string> formula) {
    for (StandardArgument &s : standardArgs)
      if (s.path == path) {
        if (formula)
          s.formula = formula;
        return;
      }
    standardArgs.push_back({path, std::move(formula)});
  };
  for (const GivenOption &o : given.options) {
    const std::string value = o.values.empty() ? std::string() : std::string(o.values.front());
    if (o.name == "--standard") {
      const auto eq = value.find('=');
      if (eq == std::string::npos) {
        addStandard(value, std::nullopt);
        continue;
      }
      const std::string left = value.substr(0, eq), right = value.substr(eq + 1);
      std::error_code error;
      const auto z = atomicNumber(left);
      if (z && std::filesystem::exists(right, error)) {
        assigned.emplace_back(*z, right);
        addStandard(right, std::nullopt);
      } else {
        if (right.empty())
          return usageError(kCommand, "--standard " + value + ": the formula after = is empty");
        addStandard(left, right);
      }
    } else if (o.name == "--elements") {
      const ParsedSymbols parsed = parseElementSet(canonicalSymbols(value));
      if (!parsed.problem.empty() || parsed.z.empty())
        return usageError(kCommand, "--elements: " + (parsed.problem.empty()
                                                          ? std::string("name at least one")
                                                          : parsed.problem));
      settings.elements = parsed.z;
    } else if (o.name == "--standardless") {
      settings.standardless = true;
    } else if (o.name == "--oxygen") {
      if (value == "measured")
        settings.oxygen = OxygenMode::Measured;
      else if (value == "stoichiometry")
        settings.oxygen = OxygenMode::Stoichiometry;
      else
        return usageError(kCommand, "--oxygen needs measured or stoichiometry");
    } else if (o.name == "--valence") {
      const auto eq = value.find('=');
      const auto z =
          eq == std::string::npos ? std::nullopt : atomicNumberAnyCase(value.substr(0, eq));
      const auto v =
          eq == std::string::npos ? std::nullopt : parseTypedNumber(value.substr(eq + 1));
      if (!z || !v || *v < 1 || *v > 8 || *v != std::floor(*v))
        return usageError(kCommand, "--valence needs EL=N, N a whole number from 1 to 8 (Fe=3)");
      settings.valence.emplace_back(*z, int(*v));
    } else if (o.name == "--balance") {
      const auto z = atomicNumberAnyCase(value);
      if (!z)
        return usageError(kCommand, "--balance needs an element symbol");
      settings.balance = *z;
    } else if (o.name == "--coat") {
      auto coat = parseCoat(value);
      if (!coat)
        return usageError(kCommand, "--coat: " + coat.error());
      settings.coat = std::move(*coat);
    } else if (o.name == "--incomplete") {
      const auto um = parseTypedNumber(value);
      if (!um || !(*um >= 0.0) || *um > kMaxIncompleteLayerUm)
        return usageError(kCommand, "--incomplete needs a depth from 0 to " +
                                        formatSignificant(kMaxIncompleteLayerUm, 3) + " µm");
      settings.incompleteLayerUm = *um;
    } else if (o.name == "--blanks") {
      settings.blanks = true;
    } else if (o.name == "--dose-ratio") {
      const auto v = parseTypedNumber(value);
      if (!v || !(*v > 0.0) || *v > kMaxDoseRatio)
        return usageError(kCommand, "--dose-ratio needs a number above 0 and at most 1e6");
      settings.currentRatio = *v;
    }
  }
  if (settings.standardless && settings.balance)
    return usageError(kCommand,
                      "--balance and --standardless: a normalised result has no difference");
  if (settings.balance && *settings.balance == 8 && settings.oxygen == OxygenMode::Stoichiometry)
    return usageError(kCommand, "--balance O and --oxygen stoichiometry name two ways for O");
  if (settings.standardless && !standardArgs.empty())
    return usageError(kCommand, "--standardless takes no --standard");
  if (!settings.standardless && standardArgs.empty())
    return usageError(kCommand, "give at least one --standard FILE, or --standardless");

  const std::string path(given.operands.front());
  // Standard input can be read once: as the unknown or as one standard.
  if (path == "-" && std::any_of(standardArgs.begin(), standardArgs.end(),
                                 [](const StandardArgument &s) { return s.path == "-"; }))
    return usageError(kCommand, "standard input (-) is read once: give the unknown or a standard "
                                "as -, not both");
  auto unknown = readSpectrumFile(path);
  if (!unknown)
    return fail(kExitDataUnreadable, unknown.error());
  unknown->fileName = shownName(path);
  std::vector<QuantStandard> standards;
  for (const StandardArgument &a : standardArgs) {
    auto spectrum = readSpectrumFile(a.path);
    if (!spectrum)
      return fail(kExitDataUnreadable, spectrum.error());
    QuantStandard s;
    s.name = shownName(a.path);
    spectrum->fileName = s.name;
    if (a.formula) {
      auto c = formulaComposition(*a.formula);
      if (!c)
        return fail(kExitDataUnreadable, s.name + "=" + *a.formula + ": " + c.error());
      s.composition = std::move(*c);
      s.compositionSource = "given: " + *a.formula;
    } else if (auto c = statedComposition(*spectrum)) {
      s.composition = std::move(*c);
      s.compositionSource = "file (##D2STDCMP)";
    }
    s.spectrum = std::move(*spectrum);
    standards.push_back(std::move(s));
  }
  for (const auto &[z, file] : assigned)
    for (std::size_t i = 0; i < standardArgs.size(); ++i)
      if (standardArgs[i].path == file)
        settings.standardFor.emplace_back(z, i);

  const auto q = quantify(*unknown, standards, settings);
  if (!q)
    return fail(kExitDataUnreadable, std::string(kCommand) + ": " + q.error());

  JsonMembers extra = quantSource(*q);
  extra.insert(extra.begin(), {"unknown", jsonString(unknown->fileName)});
  TableWriter table = openTable(context, quantColumns(), extra);
  for (const std::vector<std::string> &row : quantRows(*q))
    table.row(row);
  std::string about = std::string(kCommand) + ": " + q->method;
  for (const std::string &n : q->notes)
    about += "; " + n;
  fail(0, about);
  const int written = finishTable(table);
  if (!q->converged)
    return written == kExitDone ? kExitDataUnreadable : written;
  return written;
}

} // namespace brindavel::cli
