#include "ui/widgets/tabletext.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QStringList>

#include <algorithm>

namespace brindavel {

QString selectedRowsText(const QAbstractItemView *view, const QString &citation) {
  const QAbstractItemModel *model = view->model();
  if (!model)
    return {};
  QList<int> rows;
  if (const QItemSelectionModel *selection = view->selectionModel())
    for (const QModelIndex &index : selection->selectedIndexes())
      rows.append(index.row());
  std::ranges::sort(rows);
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  if (rows.isEmpty())
    for (int row = 0; row < model->rowCount(); ++row)
      rows.append(row);
  const auto clean = [](QString text) {
    // A field never breaks the row it is in: no tab, and none of the
    // characters a spreadsheet or an editor takes for a line end.
    for (QChar &c : text)
      if (c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f' || c == QChar(0x85) ||
          c == QChar(0x2028) || c == QChar(0x2029))
        c = u' ';
    return text;
  };
  QStringList header;
  for (int column = 0; column < model->columnCount(); ++column)
    header.append(clean(model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString()));
  QString out = header.join(u'\t') + u'\n';
  for (int row : rows) {
    QStringList cells;
    for (int column = 0; column < model->columnCount(); ++column)
      cells.append(clean(model->index(row, column).data(Qt::DisplayRole).toString()));
    out += cells.join(u'\t') + u'\n';
  }
  if (!citation.isEmpty())
    out += citation + u'\n';
  return out;
}

QByteArray csvFromTsv(const QString &tsv) {
  QString out;
  QStringList lines = tsv.split(u'\n');
  if (!lines.isEmpty() && lines.back().isEmpty())
    lines.removeLast();
  for (const QString &line : lines) {
    QStringList fields = line.split(u'\t');
    for (QString &field : fields)
      if (field.contains(u',') || field.contains(u'"') || field.contains(u'\r') ||
          field.contains(u'\n'))
        field = u'"' + QString(field).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
    out += fields.join(u',') + QStringLiteral("\r\n");
  }
  return QByteArray("\xEF\xBB\xBF") + out.toUtf8();
}

} // namespace brindavel
