// The windows' tables: rows of texts shown through a model (a new set of
// rows is one reset, not a widget per cell), drawn by a plain delegate, with
// a focus frame that reads on any row, and Ctrl+C copying the selected rows.
#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <QStyledItemDelegate>

#include <functional>
#include <vector>

class QTableView;

namespace brindavel {

class TextTableModel : public QAbstractTableModel {
  Q_OBJECT

public:
  // numberColumns are right-aligned: with a fixed number of decimals per
  // column, their decimal points line up.
  TextTableModel(QStringList headings, QList<int> numberColumns, QObject *parent = nullptr);

  void setRows(std::vector<QStringList> rows);
  // As setRows; rows as many as before are taken as the same rows with new
  // values, so the view keeps its place and selection and lays out nothing.
  void updateRows(std::vector<QStringList> rows);
  const std::vector<QStringList> &rows() const { return m_rows; }
  void setHeadingToolTip(int column, const QString &toolTip);

  int rowCount(const QModelIndex &parent = {}) const override;
  int columnCount(const QModelIndex &parent = {}) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  QVariant data(const QModelIndex &index, int role) const override;

private:
  QStringList m_headings;
  QStringList m_headingToolTips;
  QList<int> m_numberColumns;
  std::vector<QStringList> m_rows;
};

// Text only, shaped as little as Latin and Greek need, and the current cell
// framed in the text's colour (2 px) where the view has the focus.
class PlainDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter *painter, const QStyleOptionViewItem &option,
             const QModelIndex &index) const override;

protected:
  void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};

// Rows selected whole, read-only, Tab leaving the table (the arrows move in
// it), the plain delegate, an accessible name, and Ctrl+C putting the
// selected rows on the clipboard as tab-separated text with the header and
// citation() as the last line; with none selected, unselected() where given,
// else every row.
// Every heading of the table whole, rows or none; the last column, which
// stretches, aside.
void fitHeadings(QTableView *table);

void setUpTable(QTableView *table, const QString &objectName, const QString &accessibleName,
                std::function<QString()> citation, std::function<QString()> unselected = {});

} // namespace brindavel
