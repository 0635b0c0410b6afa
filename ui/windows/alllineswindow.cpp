#include "ui/windows/alllineswindow.h"

#include "ui/navigation/windownavigator.h"
#include "ui/style/fonts.h"
#include "ui/style/style.h"
#include "ui/style/twips.h"
#include "ui/widgets/bundleddata.h"
#include "ui/widgets/linetexts.h"
#include "ui/widgets/texttable.h"

#include "core/citations.h"
#include "core/element/cell_texts.h"
#include "core/element/data_folder.h"
#include "core/element/element_names.h"
#include "core/element/element_table.h"
#include "core/physics/line_catalog.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <span>
#include <utility>

namespace brindavel {

namespace {

constexpr double kTextPoints = 9.0; // as in the other windows laid out by Qt
constexpr int kScreenMargin = 150;  // twips between the window and the screen's edge

constexpr const char *kLineHeadings[] = {
    QT_TRANSLATE_NOOP("brindavel::AllLinesWindow", "Family"),
    QT_TRANSLATE_NOOP("brindavel::AllLinesWindow", "Line"),
    "IUPAC",
    QT_TRANSLATE_NOOP("brindavel::AllLinesWindow", "Energy (keV)"),
    QT_TRANSLATE_NOOP("brindavel::AllLinesWindow", "Relative"),
    QT_TRANSLATE_NOOP("brindavel::AllLinesWindow", "Source")};
constexpr const char *kEdgeHeadings[] = {
    QT_TRANSLATE_NOOP("brindavel::AllLinesWindow", "Edge"),
    QT_TRANSLATE_NOOP("brindavel::AllLinesWindow", "Energy (keV)"),
    QT_TRANSLATE_NOOP("brindavel::AllLinesWindow", "Fluorescence yield"),
    QT_TRANSLATE_NOOP("brindavel::AllLinesWindow", "Jump ratio")};

QTableView *makeTable(QWidget *parent, TextTableModel *model, const QString &name,
                      const QString &accessibleName, std::function<QString()> citation,
                      std::function<QString()> all) {
  auto *table = new QTableView(parent);
  table->setModel(model);
  setUpTable(table, name, accessibleName, std::move(citation), std::move(all));
  table->horizontalHeader()->setStretchLastSection(true);
  fitHeadings(table);
  return table;
}

TextTableModel *makeModel(QObject *parent, std::span<const char *const> headings,
                          QList<int> numbers) {
  QStringList labels;
  for (const char *heading : headings)
    labels.append(AllLinesWindow::tr(heading));
  return new TextTableModel(labels, std::move(numbers), parent);
}

void setRow(std::vector<QStringList> &rows, int row, const QStringList &texts, int, int) {
  rows[std::size_t(row)] = texts;
}

// As the program's core says it (sourceText), in the window's language:
// put together here from the line's own flags.
QString lineSourceText(const CatalogLine &line) {
  QStringList notes;
  if (line.approximate)
    notes << AllLinesWindow::tr("approximate: edge energy");
  if (line.relativeApproximate)
    notes << AllLinesWindow::tr("estimated relative");
  if (line.doubtful)
    notes << AllLinesWindow::tr("doubtful yield: the model takes the smooth trend");
  const QString source = line.source == LineSource::ElementFile ? AllLinesWindow::tr("element file")
                                                                : AllLinesWindow::tr("library");
  return notes.isEmpty()
             ? source
             : AllLinesWindow::tr("%1 (%2)").arg(source, notes.join(QStringLiteral("; ")));
}

void appendRows(QString &out, const TextTableModel *model) {
  QStringList headings;
  for (int column = 0; column < model->columnCount(); ++column)
    headings.append(model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
  out += headings.join(u'\t') + u'\n';
  for (const QStringList &row : model->rows())
    out += row.join(u'\t') + u'\n';
}

} // namespace

AllLinesWindow::AllLinesWindow(WindowNavigator &navigator, QWidget *parent)
    : QWidget(parent), m_navigator(navigator) {
  setUpResizableWindow(this, QStringLiteral("AllLines"), tr("All lines and edges"),
                       twipsSize(13200, 8400), meiryoFont(kTextPoints));
  createControls();
  // Lower right, where the finder at the upper right and the data window in
  // the middle leave room, else where it covers the least of them.
  fitToAvailableArea(this);
  if (!restoreRememberedPlace(this)) {
    const int margin = twipsToPixels(kScreenMargin);
    placeAtAreaRight(this, margin, Qt::AlignBottom, 3 * margin);
    placeClearOf(this, geometry().topLeft(),
                 {m_navigator.window(WindowId::Main), m_navigator.window(WindowId::LineFinder)});
  }
  connect(&m_navigator, &WindowNavigator::elementShown, this, &AllLinesWindow::showElement);
}

void AllLinesWindow::createControls() {
  m_heading = new QLabel(tr("Pick an element in the data window"), this);
  m_heading->setObjectName(QStringLiteral("Heading"));
  m_heading->setTextFormat(Qt::PlainText);
  m_heading->setFont(meiryoFont(12));

  m_lineModel = makeModel(this, kLineHeadings, {3, 4});
  m_lineModel->setHeadingToolTip(
      4, tr("Per cent of the family's reference line (Kα1, Lα1, Mα1 = 100); "
            "--- where the source has no rate"));
  m_lineModel->setHeadingToolTip(
      5, tr("element file: as the data window shows it; library: xraylib %1")
             .arg(fromUtf8(xraylibVersion())));
  m_edgeModel = makeModel(this, kEdgeHeadings, {1, 2, 3});
  // With rows picked, Ctrl+C copies those; else both tables, as it always has.
  const auto citation = [this] { return citationText(); };
  const auto both = [this] { return tableText(); };
  m_lines = makeTable(this, m_lineModel, QStringLiteral("Lines"), tr("Lines"), citation, both);
  m_edges = makeTable(this, m_edgeModel, QStringLiteral("Edges"), tr("Edges"), citation, both);

  m_status = new QLabel(this);
  m_status->setObjectName(QStringLiteral("Status"));
  m_status->setTextFormat(Qt::PlainText);

  auto *tables = new QHBoxLayout;
  tables->addWidget(m_lines, 5);
  tables->addWidget(m_edges, 4);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(m_heading);
  layout->addLayout(tables, 1);
  layout->addWidget(m_status);

  // From the heading or anywhere else in the window: both tables.
  auto *copy = new QShortcut(QKeySequence::Copy, this);
  connect(copy, &QShortcut::activated, this, &AllLinesWindow::copyTable);
  // Escape and Ctrl+W come from the navigator, as on every window the
  // program can do without.
  m_lines->setFocus();
}

void AllLinesWindow::showElement(const QByteArray &fileName, const ElementRecord &record) {
  m_fileName = fileName.toStdString();
  m_lineModel->setRows({});
  m_edgeModel->setRows({});
  const CellTexts cells = makeCellTexts(record);
  const auto found = elementLines(record);
  if (!found) {
    m_heading->setText(
        QStringLiteral("%1 %2 (%3)")
            .arg(fromUtf8(cells[0].text), fromUtf8(cells[1].text), shownName(m_fileName)));
    m_status->setText(fromUtf8(describe(found.error())));
    setWindowTitle(tr("All lines and edges"));
    return;
  }
  const ElementLines &element = *found;
  const QString symbol = fromUtf8(elementSymbol(element.z));
  m_heading->setText(QStringLiteral("%1 %2 %3 %4 (%5)")
                         .arg(element.z)
                         .arg(symbol, fromUtf8(elementName(element.z)), fromUtf8(cells[1].text),
                              shownName(m_fileName)));
  setWindowTitle(tr("All lines and edges: %1").arg(symbol));

  std::vector<QStringList> lineRows(element.lines.size());
  for (int row = 0; row < int(element.lines.size()); ++row) {
    const CatalogLine &line = element.lines[std::size_t(row)];
    setRow(lineRows, row,
           {fromUtf8(familyName(line.family)), fromUtf8(line.siegbahn), fromUtf8(line.iupac),
            QString::fromStdString(formatEnergyKeV(line.energyKeV)),
            QString::fromStdString(formatRelative(line.relative)), lineSourceText(line)},
           3, 4);
  }
  std::vector<QStringList> edgeRows(element.edges.size());
  for (int row = 0; row < int(element.edges.size()); ++row) {
    const CatalogEdge &edge = element.edges[std::size_t(row)];
    setRow(edgeRows, row,
           {fromUtf8(edge.name), QString::fromStdString(formatEnergyKeV(edge.energyKeV)),
            QString::fromStdString(formatRelative(edge.fluorescenceYield)),
            QString::fromStdString(formatRelative(edge.jumpRatio))},
           1, 3);
  }
  m_lineModel->setRows(std::move(lineRows));
  m_edgeModel->setRows(std::move(edgeRows));
  // Measured once: every later element is one reset of each model, not a
  // measurement of every cell.
  if (!std::exchange(m_columnsFitted, true)) {
    m_lines->resizeColumnsToContents();
    m_edges->resizeColumnsToContents();
  }
  for (QTableView *table : {m_lines, m_edges})
    fitHeadings(table);
  const auto fromFile =
      std::count_if(element.lines.begin(), element.lines.end(),
                    [](const CatalogLine &l) { return l.source == LineSource::ElementFile; });
  m_status->setText(tr("%1 lines (%2 from the element file), %3 edges · Ctrl+C "
                       "copies both tables")
                        .arg(element.lines.size())
                        .arg(fromFile)
                        .arg(element.edges.size()));
}

QString AllLinesWindow::tableText() const {
  if (m_lineModel->rows().empty() && m_edgeModel->rows().empty())
    return {};
  QString out = m_heading->text() + u'\n';
  appendRows(out, m_lineModel);
  appendRows(out, m_edgeModel);
  return out + citationText() + u'\n';
}

QString AllLinesWindow::citationText() const {
  // The bundled source vouches only for its own files, byte for byte; the
  // file is opened by the folder's bytes, which a decoded name may not give back.
  QString file = QStringLiteral("%1/%2").arg(fromUtf8(dataFolder()), shownName(m_fileName));
  if (isBundledElementFile(dataFolder() + '/' + m_fileName))
    file += tr("; bundled ") + QString::fromStdString(bundledDataSource());
  return tr("Source: %1 for the lines from the element file; %2 for the others "
            "and the edges")
      .arg(file, QString::fromStdString(xraylibSource()));
}

void AllLinesWindow::copyTable() {
  const QString text = tableText();
  if (!text.isEmpty())
    QGuiApplication::clipboard()->setText(text);
}

} // namespace brindavel
