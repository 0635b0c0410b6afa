#include "ui/widgets/texttable.h"

#include "ui/widgets/tabletext.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QPainter>
#include <QTableView>

#include <algorithm>

namespace brindavel {

TextTableModel::TextTableModel(QStringList headings, QList<int> numberColumns, QObject *parent)
    : QAbstractTableModel(parent), m_headings(std::move(headings)),
      m_numberColumns(std::move(numberColumns)) {
  m_headingToolTips.resize(m_headings.size());
}

void TextTableModel::setRows(std::vector<QStringList> rows) {
  beginResetModel();
  m_rows = std::move(rows);
  endResetModel();
}

void TextTableModel::updateRows(std::vector<QStringList> rows) {
  if (rows.empty() || rows.size() != m_rows.size()) {
    setRows(std::move(rows));
    return;
  }
  m_rows = std::move(rows);
  emit dataChanged(index(0, 0), index(int(m_rows.size()) - 1, int(m_headings.size()) - 1));
}

void TextTableModel::setHeadingToolTip(int column, const QString &toolTip) {
  m_headingToolTips[column] = toolTip;
}

int TextTableModel::rowCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : int(m_rows.size());
}

int TextTableModel::columnCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : int(m_headings.size());
}

QVariant TextTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= m_headings.size())
    return {};
  if (role == Qt::DisplayRole)
    return m_headings[section];
  if (role == Qt::ToolTipRole && !m_headingToolTips[section].isEmpty())
    return m_headingToolTips[section];
  return {};
}

QVariant TextTableModel::data(const QModelIndex &index, int role) const {
  if (!index.isValid() || std::size_t(index.row()) >= m_rows.size())
    return {};
  const QStringList &row = m_rows[std::size_t(index.row())];
  if (role == Qt::DisplayRole)
    return index.column() < row.size() ? row[index.column()] : QString();
  if (role == Qt::TextAlignmentRole)
    return int((m_numberColumns.contains(index.column()) ? Qt::AlignRight : Qt::AlignLeft) |
               Qt::AlignVCenter);
  return {};
}

void PlainDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  // No script here needs shaping; skipping it is most of a table's paint.
  option->font.setStyleStrategy(QFont::PreferNoShaping);
}

void PlainDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const {
  QStyleOptionViewItem plain = option;
  const bool focused = option.state & QStyle::State_HasFocus;
  plain.state &= ~QStyle::State_HasFocus;
  QStyledItemDelegate::paint(painter, plain, index);
  if (!focused)
    return;
  // The style's own frame is a pale dotted line (1.75:1); this one is the
  // text's colour, on a selected row the selected text's.
  const bool selected = option.state & QStyle::State_Selected;
  const QColor colour = option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
  painter->save();
  painter->setPen(QPen(colour, 2));
  painter->setBrush(Qt::NoBrush);
  painter->drawRect(QRectF(option.rect).adjusted(1, 1, -1, -1));
  painter->restore();
}

namespace {

// Takes Ctrl+C before the view, which would copy the current cell alone.
class CopyRows : public QObject {
public:
  CopyRows(QTableView *table, std::function<QString()> citation,
           std::function<QString()> unselected)
      : QObject(table), m_table(table), m_citation(std::move(citation)),
        m_unselected(std::move(unselected)) {}

protected:
  bool eventFilter(QObject *, QEvent *event) override {
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
      return false;
    if (!static_cast<QKeyEvent *>(event)->matches(QKeySequence::Copy))
      return false;
    event->accept();
    if (event->type() == QEvent::KeyPress)
      copy();
    return true;
  }

private:
  void copy() const {
    const QAbstractItemModel *model = m_table->model();
    if (!model)
      return;
    const bool selected = m_table->selectionModel() && m_table->selectionModel()->hasSelection();
    QString text;
    if (!selected && m_unselected)
      text = m_unselected();
    else if (model->rowCount() > 0)
      text = selectedRowsText(m_table, m_citation ? m_citation() : QString());
    if (!text.isEmpty())
      QGuiApplication::clipboard()->setText(text);
  }

  QTableView *m_table;
  std::function<QString()> m_citation;
  std::function<QString()> m_unselected;
};

} // namespace

void fitHeadings(QTableView *table) {
  QHeaderView *header = table->horizontalHeader();
  for (int column = 0; column + 1 < header->count(); ++column)
    header->resizeSection(column,
                          std::max(header->sectionSize(column), header->sectionSizeHint(column)));
}

void setUpTable(QTableView *table, const QString &objectName, const QString &accessibleName,
                std::function<QString()> citation, std::function<QString()> unselected) {
  table->setObjectName(objectName);
  table->setAccessibleName(accessibleName);
  table->verticalHeader()->hide();
  table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setSelectionMode(QAbstractItemView::ExtendedSelection);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setWordWrap(false);
  table->setTabKeyNavigation(false);
  table->setAlternatingRowColors(true);
  table->setItemDelegate(new PlainDelegate(table));
  table->installEventFilter(new CopyRows(table, std::move(citation), std::move(unselected)));
}

} // namespace brindavel
