// The shown element as a tab-separated table, for pasting into a
// spreadsheet or a lab notebook.
#pragma once

#include "core/element/element_record.h"

#include <string>
#include <string_view>

namespace brindavel {

// Where the bundled element files come from, for the table's last line:
// "element files generated from xraylib 4.0.0 (T. Schoonjans et al., …)".
std::string bundledDataSource();

// One row per line (name, energy in keV, relative emission probability),
// then the edges, the production probabilities and the yields, each value
// as the data window shows it; the last row is the citation. Rows end in LF.
std::string makeElementTable(const ElementRecord &record, std::string_view citation);

} // namespace brindavel
