#include "core/output/quant_tables.h"

#include "core/physics/line_catalog.h"

namespace brindavel {

namespace {

constexpr int kKDecimals = 5;
constexpr int kPercentDecimals = 2;
constexpr int kSigmaDecimals = 3;

std::string percent(double fraction, int decimals = kPercentDecimals) {
  return fixedText(100.0 * fraction, decimals);
}

} // namespace

std::vector<TableColumn> quantColumns() {
  return {{"kind"},
          {"element"},
          {"line"},
          {"standard"},
          {"k_ratio", ColumnKind::Number},
          {"k_sigma", ColumnKind::Number},
          {"mass_pct", ColumnKind::Number},
          {"mass_sigma", ColumnKind::Number},
          {"normalized_pct", ColumnKind::Number},
          {"atomic_pct", ColumnKind::Number},
          {"note"}};
}

std::vector<std::vector<std::string>> quantRows(const Quantification &q) {
  const std::string unknown(kUnknownText);
  std::vector<std::vector<std::string>> rows;
  for (const QuantifiedElement &e : q.elements) {
    std::string note;
    const auto add = [&](const std::string &text) { note += (note.empty() ? "" : "; ") + text; };
    std::vector<std::string> row{"element", e.symbol};
    if (e.source == ElementSource::Measured) {
      row.push_back(std::string(familyName(e.family)));
      row.push_back(e.standard);
      row.push_back(fixedText(e.k, kKDecimals));
      row.push_back(fixedText(e.kSigma, kKDecimals));
    } else {
      row.push_back(e.source == ElementSource::Stoichiometry ? "stoichiometry" : "difference");
      row.insert(row.end(), {unknown, unknown, unknown});
      add(e.source == ElementSource::Stoichiometry ? "by stoichiometry" : "by difference");
    }
    if (e.source == ElementSource::Measured && !e.detected) {
      row.insert(row.end(), {unknown, unknown, unknown, unknown});
    } else {
      row.push_back(percent(e.massFraction));
      row.push_back(percent(e.massSigma, kSigmaDecimals));
      row.push_back(percent(e.normalized));
      row.push_back(percent(e.atomic));
    }
    for (const std::string &n : e.notes)
      add(n);
    if (e.source == ElementSource::Measured && e.detected)
      add("detection limit " + percent(e.detectionLimit, kSigmaDecimals) + " %");
    if (e.oxide)
      add(e.oxideName + " " + percent(*e.oxide) + " %");
    row.push_back(note);
    rows.push_back(std::move(row));
  }
  std::string note = q.converged ? "analytical total; " + std::to_string(q.iterations) +
                                       (q.iterations == 1 ? " iteration" : " iterations")
                                 : "did not converge; the last values";
  if (q.solidAngleSr)
    note += "; the model's scale implies a solid angle of " +
            formatSignificant(*q.solidAngleSr * 1000.0, 3) + " msr";
  rows.push_back({"total", unknown, unknown, unknown, unknown, unknown, percent(q.total),
                  percent(q.totalSigma, kSigmaDecimals), "100.00", "100.00", note});
  return rows;
}

JsonMembers quantSource(const Quantification &q) {
  JsonMembers s;
  s.emplace_back("conditions",
                 jsonObject({{"beam_kV", jsonNumberOrNull(fixedText(q.e0KeV, 2))},
                             {"takeoff_deg", jsonNumberOrNull(fixedText(q.takeoffDeg, 2))},
                             {"fwhm_mn_eV", jsonNumberOrNull(fixedText(q.fwhmMnEv, 1))},
                             {"fwhm_source", jsonString(q.fwhmSource)}}));
  s.emplace_back("method", jsonString(q.method));
  JsonMembers doses{{"unit", jsonString(q.doseUnit)},
                    {"unknown", jsonNumberOrNull(formatSignificant(q.unknownDose, 6))}};
  for (const auto &[name, dose] : q.standardDoses)
    doses.emplace_back(name, jsonNumberOrNull(formatSignificant(dose, 6)));
  s.emplace_back("doses", jsonObject(doses));
  std::string groups;
  for (const FitGroup &g : q.groups) {
    std::string families;
    for (const std::string &f : g.families)
      families += (families.empty() ? "" : "+") + f;
    groups += std::string(groups.empty() ? "" : ", ") +
              jsonObject({{"families", jsonString(families)},
                          {"reduced_chi2", jsonNumberOrNull(fixedText(g.reducedChi2, 2))}});
  }
  s.emplace_back("fit", "[" + groups + "]");
  s.emplace_back("iterations", std::to_string(q.iterations));
  s.emplace_back("converged", q.converged ? "true" : "false");
  if (q.solidAngleSr)
    s.emplace_back("model_solid_angle_msr",
                   jsonNumberOrNull(formatSignificant(*q.solidAngleSr * 1000.0, 4)));
  std::string notes;
  for (const std::string &n : q.notes)
    notes += std::string(notes.empty() ? "" : ", ") + jsonString(n);
  s.emplace_back("notes", "[" + notes + "]");
  return s;
}

} // namespace brindavel
