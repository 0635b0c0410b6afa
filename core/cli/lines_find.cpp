// brindavel-lines find ENERGY ...: what the line finder lists for ENERGY.
#include "lines_cli.h"
#include "lines_set_options.h"

#include "core/analysis/line_finder.h"
#include "core/physics/element_set.h"
#include "core/physics/set_catalog.h"

#include <charconv>
#include <cmath>

namespace brindavel::cli {

namespace {

std::optional<FamilySet> parseFamilies(std::string_view text) {
  FamilySet set{false, false, false};
  std::size_t i = 0;
  while (i <= text.size()) {
    const std::size_t j = std::min(text.find(',', i), text.size());
    const std::string_view f = text.substr(i, j - i);
    if (f == "K" || f == "k")
      set.k = true;
    else if (f == "L" || f == "l")
      set.l = true;
    else if (f == "M" || f == "m")
      set.m = true;
    else
      return std::nullopt;
    i = j + 1;
  }
  return set;
}

} // namespace

int runFind(const Context &context, std::span<char *const> args) {
  LineQuery query;
  query.order = RowOrder::Likely;
  bool fwhmGiven = false, beamGiven = false;
  // The excitation and the detector's layers, for the likely order's strengths.
  SetOptions beam;
  std::optional<std::string_view> energyText;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view a = args[i];
    const auto value = [&]() -> std::optional<std::string_view> {
      if (i + 1 >= args.size())
        return std::nullopt;
      return std::string_view(args[++i]);
    };
    if (a == "--escapes") {
      query.escapes = true;
    } else if (a == "--width") {
      const auto v = value();
      if (!v)
        return fail(kExitUsage, "--width needs a half-width in keV");
      const auto w = parseKeV(*v, "half-width");
      if (!w)
        return fail(kExitUsage, message(w.error()));
      query.halfWidthKeV = *w;
      noteWideWindow(*w);
    } else if (a == "--fwhm") {
      const auto v = value();
      const auto f = v ? parseTypedNumber(*v) : std::nullopt;
      if (!f)
        return fail(kExitUsage, "--fwhm needs the FWHM at Mn Kα in eV");
      if (const auto refused = checkFwhm(*f))
        return fail(kExitUsage, "--fwhm: " + std::string(*refused));
      query.detector.fwhmMnEv = *f;
      fwhmGiven = true;
    } else if (a == "--detector") {
      const auto v = value();
      const auto m = v ? parseDetectorMaterial(*v) : std::nullopt;
      if (!m)
        return fail(kExitUsage, "--detector needs si, ge or cdte");
      query.detector.material = *m;
    } else if (a == "--sums") {
      const auto v = value();
      if (!v)
        return fail(kExitUsage, "--sums needs element symbols, e.g. \"Fe O\"");
      const auto z = parseElementSymbols(canonicalSymbols(*v));
      if (!z)
        return fail(kExitUsage, message(z.error()));
      query.sumElements = *z;
    } else if (a == "--families") {
      const auto v = value();
      const auto f = v ? parseFamilies(*v) : std::nullopt;
      if (!f)
        return fail(kExitUsage, "--families needs K, L and M separated by commas, e.g. K,L");
      query.families = *f;
    } else if (a == "--order") {
      const auto v = value();
      if (v && *v == "likely")
        query.order = RowOrder::Likely;
      else if (v && *v == "nearest")
        query.order = RowOrder::Nearest;
      else
        return fail(kExitUsage, "--order needs likely or nearest");
    } else if (a == "--min-relative") {
      const auto v = value();
      const auto m = v ? parseTypedNumber(*v) : std::nullopt;
      if (!m)
        return fail(kExitUsage, "--min-relative needs a number of per cent");
      if (const auto refused = checkMinRelative(*m))
        return fail(kExitUsage, "--min-relative: " + std::string(*refused));
      query.minRelative = *m;
    } else if (auto taken = readBeamOrDetectorOption(args, i, beam)) {
      if (!taken->empty())
        return fail(kExitUsage, "find: " + *taken);
      --i; // the loop steps past the option's last word
      beamGiven = true;
    } else if (a.starts_with("--") && a.size() > 2) {
      return fail(kExitUsage, "unknown option " + std::string(a));
    } else if (!energyText) {
      energyText = a;
    } else {
      return fail(kExitUsage, "one energy only (" + std::string(a) + ")");
    }
  }
  if (!energyText)
    return fail(kExitUsage, "find needs an energy in keV");
  if (!fwhmGiven)
    query.detector.fwhmMnEv = defaultFwhmMnEv(query.detector.material);
  if (const std::string note = impossibleFwhmNote(query.detector); !note.empty())
    fail(0, "find: " + note);
  if (beamGiven) {
    beam.elements = {1};
    if (const auto problem = checkSetOptions(beam))
      return fail(kExitUsage, "find: " + *problem);
    beam.detector.material = query.detector.material;
    beam.detector.fwhmMnEv = query.detector.fwhmMnEv;
    auto strengths = likelyOrderStrengths(lineModel(beam), beam.detector);
    if (!strengths)
      return fail(kExitDataUnreadable, describeWithReason(strengths.error()));
    query.familyStrength = std::move(*strengths);
  }
  const auto energy = parseKeV(*energyText, "energy");
  if (!energy)
    return fail(kExitUsage, message(energy.error()));
  query.energyKeV = *energy;

  // The index holds numbers only: the names need no decoding.
  PeakIndex::Builder builder;
  if (!readDataFiles(
          context.dataDir,
          [&](const std::string &name, const ElementRecord &record) {
            builder.add(name, record);
            return true;
          },
          TextFields::Skipped))
    return kExitDataUnreadable;
  const auto index = std::move(builder).finish(&query);
  if (!index)
    return fail(kExitDataUnreadable, describeWithReason(index.error()));
  for (const auto &skipped : index->skipped())
    fail(0, "skipped " + skipped.fileName + ": " + std::string(describe(skipped.reason)));
  const auto result = index->search(query);
  if (!result)
    return fail(kExitUsage, message(result.error()));

  TableWriter table = openTable(context, {{"kind"},
                                          {"element"},
                                          {"line"},
                                          {"energy_keV", ColumnKind::Number},
                                          {"relative", ColumnKind::Number},
                                          {"delta_eV", ColumnKind::Number},
                                          {"fwhm_eV", ColumnKind::Number},
                                          {"unresolved"},
                                          {"score", ColumnKind::Number},
                                          {"group"},
                                          {"note"},
                                          {"iupac"}});
  for (const PeakRow &row : result->rows) {
    std::string note;
    if (row.approximate)
      note = "approximate: edge energy";
    if (row.relativeApproximate)
      note += std::string(note.empty() ? "" : "; ") + "estimated relative";
    if (row.doubtful)
      note += std::string(note.empty() ? "" : "; ") + "doubtful yield";
    table.row({kindName(row.kind), row.element, row.line, formatEnergyKeV(row.energyKeV),
               formatRelative(row.relative), fixedText(row.deltaEv, 1), fixedText(row.fwhmEv, 1),
               row.unresolved ? "yes" : "no", formatSignificant(row.score, 3), row.group, note,
               row.iupac});
  }
  if (result->totalCount > result->rows.size())
    fail(0, std::to_string(result->rows.size()) + " nearest of " +
                std::to_string(result->totalCount) + " peaks shown");
  return finishTable(table);
}

} // namespace brindavel::cli
