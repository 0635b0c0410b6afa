// Tables as text for the clipboard and for files: the rows a user picked
// (every row when none) as tab-separated text with a header and a citation,
// and the same as CSV for spreadsheet programs.
#pragma once

#include <QString>

class QAbstractItemView;

namespace brindavel {

// The header and the selected rows of the view's model, the display texts
// joined by tabs, then the citation as the last line where there is one.
QString selectedRowsText(const QAbstractItemView *view, const QString &citation);

// Tab-separated rows as CSV (RFC 4180): fields quoted where they hold a
// comma, a quote or a line break, rows ended by CRLF, a UTF-8 byte order
// mark first so that spreadsheet programs read the Greek letters.
QByteArray csvFromTsv(const QString &tsv);

} // namespace brindavel
