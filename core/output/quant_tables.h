// A quantification as a table: one layout for `brindavel-lines quant` and
// the Quantify tab's copy, so both say the same in the same words.
#pragma once

#include "core/analysis/quantification.h"
#include "core/output/table_writer.h"

#include <string>
#include <vector>

namespace brindavel {

// kind element line standard k_ratio k_sigma mass_pct mass_sigma
// normalized_pct atomic_pct note
std::vector<TableColumn> quantColumns();
// One element row per element, then the total row; numbers with a period.
std::vector<std::vector<std::string>> quantRows(const Quantification &q);
// The conditions, the method, the doses and the fit, as members of a JSON
// header's "source".
JsonMembers quantSource(const Quantification &q);

} // namespace brindavel
