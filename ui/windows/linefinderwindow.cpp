#include "ui/windows/linefinderwindow.h"

#include "ui/navigation/windownavigator.h"
#include "ui/style/fonts.h"
#include "ui/style/style.h"
#include "ui/style/twips.h"
#include "ui/widgets/linetexts.h"
#include "ui/widgets/texttable.h"

#include "core/citations.h"
#include "core/element/data_folder.h"
#include "core/element/element_record.h"
#include "core/physics/element_set.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <variant>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace brindavel {

namespace {

constexpr double kTextPoints = 9.0; // as in the other windows laid out by Qt
constexpr int kScreenMargin = 150;  // twips between the window and the screen's edge
constexpr int kNamedSkips = 3;      // skipped files the status line names
constexpr int kListedSkips = 40;    // and its tooltip, one a line, so that it fits a screen

enum Column {
  ElementColumn,
  LineColumn,
  EnergyColumn,
  RelativeColumn,
  ScoreColumn,
  DeltaColumn,
  DeltaPerFwhmColumn,
  ResolutionColumn,
  KindColumn,
  SourceColumn,
  GroupColumn,
  ColumnCount
};

struct Heading {
  const char *text;
  int width; // pixels at 96 dpi; fixed, so a search never measures its rows
  const char *toolTip;
};

constexpr Heading kHeadings[ColumnCount] = {
    {QT_TRANSLATE_NOOP("brindavel::LineFinderWindow", "Element"), 140,
     QT_TRANSLATE_NOOP("brindavel::LineFinderWindow",
                       "Atomic number, symbol and the element file; a pair's first element")},
    {QT_TRANSLATE_NOOP("brindavel::LineFinderWindow", "Line"), 118,
     QT_TRANSLATE_NOOP(
         "brindavel::LineFinderWindow",
         "Siegbahn name where one exists, else IUPAC; the tooltip has the IUPAC name")},
    {QT_TRANSLATE_NOOP("brindavel::LineFinderWindow", "Energy (keV)"), 84,
     QT_TRANSLATE_NOOP("brindavel::LineFinderWindow", "Where the peak shows")},
    {QT_TRANSLATE_NOOP("brindavel::LineFinderWindow", "Relative"), 62,
     QT_TRANSLATE_NOOP(
         "brindavel::LineFinderWindow",
         "Relative emission probability within the family (Kα1, Lα1, Mα1 = 100); for an escape "
         "peak, per cent of the parent; --- where the source has none")},
    {QT_TRANSLATE_NOOP("brindavel::LineFinderWindow", "Score"), 56,
     QT_TRANSLATE_NOOP(
         "brindavel::LineFinderWindow",
         "How well the line explains a peak here: relative × exp(−ΔE²/4σ²), the overlap of two "
         "Gaussians of the FWHM; rows come by it, the lines of one element and family together "
         "(click a heading to sort by it, Score again for this order)")},
    {QT_TRANSLATE_NOOP("brindavel::LineFinderWindow", "ΔE (eV)"), 64,
     QT_TRANSLATE_NOOP("brindavel::LineFinderWindow", "Peak energy less the energy typed")},
    {QT_TRANSLATE_NOOP("brindavel::LineFinderWindow", "ΔE/FWHM"), 72,
     QT_TRANSLATE_NOOP("brindavel::LineFinderWindow", "ΔE over the detector's FWHM at the peak")},
    {QT_TRANSLATE_NOOP("brindavel::LineFinderWindow", "Resolution"), 90,
     QT_TRANSLATE_NOOP("brindavel::LineFinderWindow",
                       "unresolved: |ΔE| is less than half the FWHM")},
    {QT_TRANSLATE_NOOP("brindavel::LineFinderWindow", "Kind"), 56,
     QT_TRANSLATE_NOOP("brindavel::LineFinderWindow", "line, escape peak or sum peak")},
    {QT_TRANSLATE_NOOP("brindavel::LineFinderWindow", "Source"), 110,
     QT_TRANSLATE_NOOP("brindavel::LineFinderWindow",
                       "element file: as the data window shows it; library: xraylib %1")},
    {QT_TRANSLATE_NOOP("brindavel::LineFinderWindow", "Group"), 64,
     QT_TRANSLATE_NOOP(
         "brindavel::LineFinderWindow",
         "The element and family the row belongs to (\"Mo L\"); a click here folds the group into "
         "its first row (\"Mo L +3\") or unfolds it")},
};

constexpr int kFileNameRole = Qt::UserRole;

constexpr DetectorMaterial kMaterials[] = {DetectorMaterial::Si, DetectorMaterial::Ge,
                                           DetectorMaterial::CdTe};

QString signedFixed(double value, int decimals) {
  const QString text = QString::asprintf("%+.*f", decimals, value);
  // Neither sign on a difference that rounds to nothing; a minus sign, not a
  // hyphen, on a negative one.
  if (std::fabs(value) < 0.5 * std::pow(10.0, -decimals))
    return text.mid(1);
  return text.startsWith(u'-') ? QStringLiteral("−") + text.mid(1) : text;
}

// "1 match", "3 matches"; one and many are "%1 match" and "%1 matches".
QString counted(std::size_t count, const char *one, const char *many) {
  return LineFinderWindow::tr(count == 1 ? one : many).arg(count);
}

// The table's words for what core names in English for scripts.
QString kindText(RowKind kind) {
  switch (kind) {
  case RowKind::Escape:
    return LineFinderWindow::tr("escape");
  case RowKind::Sum:
    return LineFinderWindow::tr("sum");
  case RowKind::Line:
    break;
  }
  return LineFinderWindow::tr("line");
}

QString sourceText(LineSource source) {
  return source == LineSource::ElementFile ? LineFinderWindow::tr("element file")
                                           : LineFinderWindow::tr("library");
}

QString fixed4(double value) { return QString::number(value, 'f', 4); }

std::optional<double> parseNumber(const QString &text) {
  return parseTypedNumber(text.toStdString());
}

} // namespace

// The search's rows as the table shows them, made only for the rows in view.
class PeakTableModel : public QAbstractTableModel {
public:
  using QAbstractTableModel::QAbstractTableModel;

  void setRows(const PeakIndex *index, std::vector<PeakRow> rows) {
    beginResetModel();
    m_index = index;
    m_rows = std::move(rows);
    arrange();
    endResetModel();
  }

  // The group of a shown row folded into that row, or unfolded again.
  void toggleGroup(int shownRow) {
    if (shownRow < 0 || std::size_t(shownRow) >= m_shown.size())
      return;
    const std::string &group = m_rows[m_shown[std::size_t(shownRow)]].group;
    beginResetModel();
    if (!m_folded.erase(group))
      m_folded.insert(group);
    showUnfolded();
    endResetModel();
  }

  // A heading clicked: its column sorts the rows from then on; Score is the
  // likely order (groups by their best line), ΔE and ΔE/FWHM sort by size
  // (nearest first), the others by value.
  void sort(int column, Qt::SortOrder order) override {
    m_sortColumn = column;
    m_sortOrder = order;
    beginResetModel();
    arrange();
    endResetModel();
  }

  int rowCount(const QModelIndex &parent = {}) const override {
    return parent.isValid() ? 0 : int(m_shown.size());
  }
  int columnCount(const QModelIndex &parent = {}) const override {
    return parent.isValid() ? 0 : ColumnCount;
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
      return {};
    if (role == Qt::DisplayRole)
      return LineFinderWindow::tr(kHeadings[section].text);
    if (role == Qt::ToolTipRole && section == SourceColumn)
      return LineFinderWindow::tr(kHeadings[section].toolTip).arg(fromUtf8(xraylibVersion()));
    if (role == Qt::ToolTipRole)
      return LineFinderWindow::tr(kHeadings[section].toolTip);
    return {};
  }

  QVariant data(const QModelIndex &index, int role) const override {
    if (!index.isValid() || std::size_t(index.row()) >= m_shown.size())
      return {};
    const PeakRow &row = m_rows[m_shown[std::size_t(index.row())]];
    if (role == Qt::DisplayRole && index.column() == GroupColumn && m_folded.contains(row.group)) {
      const auto count = std::count_if(m_rows.begin(), m_rows.end(),
                                       [&](const PeakRow &r) { return r.group == row.group; });
      return count > 1 ? QStringLiteral("%1 +%2").arg(fromUtf8(row.group)).arg(count - 1)
                       : fromUtf8(row.group);
    }
    switch (role) {
    case Qt::DisplayRole:
      return text(row, index.column());
    case Qt::ToolTipRole:
      return toolTip(row, index.column());
    case Qt::TextAlignmentRole: {
      const bool number = index.column() >= EnergyColumn && index.column() <= DeltaPerFwhmColumn;
      return int((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    case kFileNameRole:
      if (index.column() == ElementColumn)
        return QByteArray::fromStdString(m_index->fileName(row.file));
      return {};
    default:
      return {};
    }
  }

private:
  QString text(const PeakRow &row, int column) const {
    switch (column) {
    case ElementColumn: {
      const QString file = shownName(m_index->fileName(row.file));
      if (row.kind == RowKind::Sum && row.element.find('+') != std::string::npos)
        return QStringLiteral("%1 (%2)").arg(fromUtf8(row.element), file);
      return QStringLiteral("%1 %2 (%3)").arg(row.z).arg(fromUtf8(row.element), file);
    }
    case LineColumn:
      return lineText(row);
    case EnergyColumn:
      return QString::fromStdString(formatEnergyKeV(row.energyKeV));
    case RelativeColumn:
      return QString::fromStdString(formatRelative(row.relative));
    case DeltaColumn:
      return signedFixed(row.deltaEv, 1);
    case DeltaPerFwhmColumn:
      return signedFixed(row.deltaPerFwhm, 2);
    case ResolutionColumn:
      return row.unresolved ? LineFinderWindow::tr("unresolved") : QString();
    case KindColumn:
      return kindText(row.kind);
    case SourceColumn: {
      QString source =
          row.approximate ? LineFinderWindow::tr("library, ≈ edge") : sourceText(row.source);
      if (row.relativeApproximate)
        source += LineFinderWindow::tr(", estimated");
      if (row.doubtful)
        source += LineFinderWindow::tr(", doubtful yield");
      return source;
    }
    case ScoreColumn:
      return QString::fromStdString(formatRelative(row.score));
    case GroupColumn:
      return fromUtf8(row.group);
    default:
      return {};
    }
  }

  // The rows shown: all but the second and later rows of a folded group.
  void showUnfolded() {
    m_shown.clear();
    std::set<std::string> seen;
    for (std::size_t i = 0; i < m_rows.size(); ++i)
      if (!m_folded.contains(m_rows[i].group) || seen.insert(m_rows[i].group).second)
        m_shown.push_back(i);
  }

  void arrange() {
    sortRows();
    showUnfolded();
  }

  void sortRows() {
    if (m_sortColumn == ScoreColumn || m_sortColumn < 0) {
      orderByLikelihood(m_rows);
      if (m_sortColumn == ScoreColumn && m_sortOrder == Qt::AscendingOrder)
        std::reverse(m_rows.begin(), m_rows.end());
      return;
    }
    const int column = m_sortColumn;
    const auto key = [column](const PeakRow &row) -> std::variant<double, std::string> {
      switch (column) {
      case EnergyColumn:
        return row.energyKeV;
      case RelativeColumn:
        return row.relative.value_or(-1.0);
      case DeltaColumn:
      case DeltaPerFwhmColumn:
        return std::fabs(row.deltaEv);
      case ResolutionColumn:
        return row.unresolved ? 0.0 : 1.0;
      case ElementColumn:
        return double(row.z);
      case LineColumn:
        return row.line;
      case KindColumn:
        return double(row.kind);
      case GroupColumn:
        return row.group;
      default:
        return std::string();
      }
    };
    const bool ascending = m_sortOrder == Qt::AscendingOrder;
    std::stable_sort(m_rows.begin(), m_rows.end(), [&](const PeakRow &a, const PeakRow &b) {
      return ascending ? key(a) < key(b) : key(b) < key(a);
    });
  }

  // A pair names both elements: "Fe Kα1 + O Kα".
  static QString lineText(const PeakRow &row) {
    const QString line = fromUtf8(row.line);
    const QStringList elements = fromUtf8(row.element).split(u'+');
    const QStringList lines = line.split(QStringLiteral(" + "));
    if (row.kind != RowKind::Sum || elements.size() != 2 || lines.size() != 2)
      return line;
    return QStringLiteral("%1 %2 + %3 %4").arg(elements[0], lines[0], elements[1], lines[1]);
  }

  QString toolTip(const PeakRow &row, int column) const {
    switch (column) {
    case ElementColumn:
      return plainToolTip(LineFinderWindow::tr("Double-click or Enter: show %1 in the data window")
                              .arg(shownName(m_index->fileName(row.file))));
    case LineColumn:
      return QStringLiteral("IUPAC %1").arg(fromUtf8(row.iupac));
    case DeltaPerFwhmColumn:
      return LineFinderWindow::tr("FWHM %1 eV at the peak")
          .arg(QString::number(row.fwhmEv, 'f', 1));
    case SourceColumn:
      return row.approximate ? LineFinderWindow::tr("The library has no energy for this line; the "
                                                    "edge energy stands in")
                             : QString();
    default:
      return {};
    }
  }

  const PeakIndex *m_index = nullptr;
  std::vector<PeakRow> m_rows;
  int m_sortColumn = -1; // -1: the likely order, until a heading is clicked
  Qt::SortOrder m_sortOrder = Qt::DescendingOrder;
  std::vector<std::size_t> m_shown; // into m_rows
  std::set<std::string> m_folded;   // groups shown as their first row, kept across searches
};

LineFinderWindow::LineFinderWindow(WindowNavigator &navigator, QWidget *parent)
    : QWidget(parent), m_navigator(navigator) {
  setUpResizableWindow(this, QStringLiteral("LineFinder"), tr("Line finder"),
                       twipsSize(13800, 9900), meiryoFont(kTextPoints));
  createControls();
  // Beside the data window, which stands in the middle, and clear of the
  // all-lines window, where the screen allows.
  fitToAvailableArea(this);
  if (!restoreRememberedPlace(this)) {
    placeAtAreaRight(this, twipsToPixels(kScreenMargin), Qt::AlignTop, twipsToPixels(495));
    placeClearOf(this, geometry().topLeft(),
                 {m_navigator.window(WindowId::Main), m_navigator.window(WindowId::AllLines)});
  }
  navigator.answerFindEnergy(this, [this](double energyKeV) { findEnergy(energyKeV); });
  reread();
}

LineFinderWindow::~LineFinderWindow() = default;

void LineFinderWindow::createControls() {
  auto field = [this](const char *name, const QString &text, const QString &toolTip) {
    auto *edit = new QLineEdit(text, this);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setToolTip(toolTip);
    return edit;
  };
  m_energy = field("Energy", {}, tr("The peak's energy; a point or a comma"));
  m_energy->setPlaceholderText(tr("e.g. 6.40"));
  m_halfWidth = field("HalfWidth", tr("auto"),
                      tr("Peaks within the energy ± this much are shown; auto (or "
                         "empty): half the detector's FWHM at the energy"));
  m_minRelative = field("MinRelative", QStringLiteral("1"),
                        tr("Lines weaker than this (per cent of Kα1, Lα1 or Mα1) "
                           "are left out; 0 shows every line"));
  m_fwhm = field("FwhmMn", QStringLiteral("130"), tr("The detector's FWHM at Mn Kα (5.8987 keV)"));
  m_sumElements =
      field("SumElements", {}, tr("Every pair of two lines of these elements, e.g. Fe O"));
  m_sumElements->setPlaceholderText(tr("e.g. Fe O"));

  const char *familyNames[] = {"FamilyK", "FamilyL", "FamilyM"};
  const char *familyCaptions[] = {"&K", "&L", "&M"};
  for (int i = 0; i < 3; ++i) {
    m_families[i] = new QCheckBox(QString::fromLatin1(familyCaptions[i]), this);
    m_families[i]->setObjectName(QString::fromLatin1(familyNames[i]));
    m_families[i]->setChecked(true);
  }
  m_material = new QComboBox(this);
  m_material->setObjectName(QStringLiteral("Detector"));
  nameComboBox(m_material, tr("Detector material"));
  for (const DetectorMaterial material : kMaterials)
    m_material->addItem(fromUtf8(materialConstants(material).name));
  m_escapes = new QCheckBox(tr("E&scape peaks"), this);
  m_escapes->setObjectName(QStringLiteral("Escapes"));
  m_escapes->setToolTip(tr("Parent less the detector's Kα and Kβ, for parents "
                           "above its K edge; relative: per cent of the parent"));
  m_sums = new QCheckBox(tr("S&um peaks"), this);
  m_sums->setObjectName(QStringLiteral("SumPeaks"));
  m_sums->setToolTip(tr("Twice each line's energy (pile-up)"));
  m_rankSource = new QComboBox(this);
  m_rankSource->setObjectName(QStringLiteral("RankSource"));
  nameComboBox(m_rankSource, tr("Excitation the likely order ranks for"));
  m_rankSource->addItem(tr("any (families alike)"));
  m_rankSource->addItem(tr("photons"));
  m_rankSource->addItem(tr("electrons"));
  m_rankSource->setToolTip(
      tr("The score weighs each family by how strongly the excitation and the detector make "
         "its element's strongest line show (the line model of the overlaps and spectrum)"));
  m_rankExcitation = field("RankExcitation", QStringLiteral("20"),
                           tr("Excitation energy E0 for the ranking, keV"));
  m_detectorNote = new QLabel(this);
  m_detectorNote->setObjectName(QStringLiteral("DetectorNote"));
  m_detectorNote->setTextFormat(Qt::PlainText);

  auto label = [this](const char *caption, QWidget *buddy) {
    auto *l = new QLabel(tr(caption), this);
    l->setBuddy(buddy);
    return l;
  };
  auto *grid = new QGridLayout;
  grid->addWidget(label(QT_TR_NOOP("&Energy (keV)"), m_energy), 0, 0);
  grid->addWidget(m_energy, 0, 1);
  grid->addWidget(label(QT_TR_NOOP("Half-&width (keV)"), m_halfWidth), 0, 2);
  grid->addWidget(m_halfWidth, 0, 3);
  auto *families = new QHBoxLayout;
  families->addWidget(new QLabel(tr("Families"), this));
  for (QCheckBox *family : m_families)
    families->addWidget(family);
  families->addStretch();
  grid->addLayout(families, 0, 4);
  grid->addWidget(label(QT_TR_NOOP("Min. &relative"), m_minRelative), 0, 5);
  grid->addWidget(m_minRelative, 0, 6);

  grid->addWidget(label(QT_TR_NOOP("&Detector"), m_material), 1, 0);
  grid->addWidget(m_material, 1, 1);
  grid->addWidget(label(QT_TR_NOOP("&FWHM at Mn Kα (eV)"), m_fwhm), 1, 2);
  grid->addWidget(m_fwhm, 1, 3);
  auto *peaks = new QHBoxLayout;
  peaks->addWidget(m_escapes);
  peaks->addWidget(m_sums);
  peaks->addStretch();
  auto *periodicTable = new QPushButton(tr("Periodic &table"), this);
  makeFlatButton(periodicTable);
  periodicTable->setObjectName(QStringLiteral("ShowPeriodicTable"));
  periodicTable->setAutoDefault(false);
  periodicTable->setToolTip(tr("Pick a set of elements: their overlaps and spectrum"));
  connect(periodicTable, &QPushButton::clicked, this,
          [this] { m_navigator.show(WindowId::PeriodicTable); });
  grid->addLayout(peaks, 1, 4);
  grid->addWidget(label(QT_TR_NOOP("Sum peaks &of"), m_sumElements), 1, 5);
  grid->addWidget(m_sumElements, 1, 6);
  grid->addWidget(label(QT_TR_NOOP("Ra&nk for"), m_rankSource), 2, 0);
  grid->addWidget(m_rankSource, 2, 1);
  grid->addWidget(label(QT_TR_NOOP("E&0 (keV)"), m_rankExcitation), 2, 2);
  grid->addWidget(m_rankExcitation, 2, 3);
  grid->addWidget(m_detectorNote, 3, 0, 1, 5);
  grid->addWidget(periodicTable, 3, 5, 1, 2, Qt::AlignRight);
  grid->setColumnStretch(1, 2);
  grid->setColumnStretch(3, 1);
  grid->setColumnStretch(6, 2);

  m_model = new PeakTableModel(this);
  m_results = new QTableView(this);
  m_results->setModel(m_model);
  setUpTable(m_results, QStringLiteral("Results"), tr("Lines near the energy"),
             [this] { return citationText(); });
  m_results->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  // A translation's heading, or a kind's word, may need more than the
  // English widths give; measured once, never per search.
  const QHeaderView *header = m_results->horizontalHeader();
  const int room = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) +
                   header->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header);
  const auto needs = [&](const QFontMetrics &metrics, const char *english, const QString &shown) {
    return shown == QString::fromUtf8(english) ? 0 : metrics.horizontalAdvance(shown) + room;
  };
  for (int column = 0; column < ColumnCount; ++column) {
    const char *heading = kHeadings[column].text;
    int width =
        std::max(kHeadings[column].width, needs(header->fontMetrics(), heading, tr(heading)));
    if (column == KindColumn)
      for (RowKind kind : {RowKind::Line, RowKind::Escape, RowKind::Sum})
        width =
            std::max(width, needs(m_results->fontMetrics(), kindName(kind).data(), kindText(kind)));
    m_results->setColumnWidth(column, width);
  }
  m_results->horizontalHeader()->setStretchLastSection(true);
  m_results->horizontalHeader()->setSortIndicatorShown(false);
  m_results->horizontalHeader()->setSectionsClickable(true);
  connect(m_results->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
    // A new column starts with the order a user looks for first: the best
    // score or relative, the nearest ΔE, the lowest energy; the same column
    // again turns it round. The header's own toggling is overruled.
    const Qt::SortOrder first = column == ScoreColumn || column == RelativeColumn
                                    ? Qt::DescendingOrder
                                    : Qt::AscendingOrder;
    const Qt::SortOrder order =
        column == m_sortColumn
            ? (m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder)
            : first;
    m_sortColumn = column;
    m_sortOrder = order;
    QHeaderView *clicked = m_results->horizontalHeader();
    clicked->setSortIndicatorShown(true);
    clicked->setSortIndicator(column, order);
    m_model->sort(column, order);
  });

  m_status = new QLabel(this);
  m_status->setObjectName(QStringLiteral("Status"));
  m_status->setTextFormat(Qt::PlainText);

  auto *layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(m_results, 1);
  layout->addWidget(m_status);

  // Each keystroke searches: the index answers in a few milliseconds.
  for (QLineEdit *edit :
       {m_energy, m_halfWidth, m_minRelative, m_fwhm, m_sumElements, m_rankExcitation})
    connect(edit, &QLineEdit::textChanged, this, &LineFinderWindow::search);
  connect(m_rankSource, &QComboBox::currentIndexChanged, this, &LineFinderWindow::search);
  for (QCheckBox *box : {m_families[0], m_families[1], m_families[2], m_escapes, m_sums})
    connect(box, &QCheckBox::toggled, this, &LineFinderWindow::search);
  connect(m_material, &QComboBox::currentIndexChanged, this, [this](int index) {
    // A FWHM left at one material's default follows to the next one's.
    const DetectorMaterial now = kMaterials[std::max(0, index)];
    if (parseNumber(m_fwhm->text().trimmed()) == defaultFwhmMnEv(m_fwhmMaterial))
      m_fwhm->setText(QString::number(defaultFwhmMnEv(now)));
    m_fwhmMaterial = now;
    showDetector();
    search();
  });
  connect(m_results, &QAbstractItemView::activated, this, &LineFinderWindow::openInDataWindow);
  connect(m_results, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
    if (index.column() == GroupColumn)
      m_model->toggleGroup(index.row());
  });

  auto *refresh = new QShortcut(QKeySequence(Qt::Key_F5), this);
  connect(refresh, &QShortcut::activated, this, &LineFinderWindow::reread);
  // Escape and Ctrl+W come from the navigator, as on every window the
  // program can do without.
  auto *table = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_T), this);
  connect(table, &QShortcut::activated, this,
          [this] { m_navigator.show(WindowId::PeriodicTable); });

  // Row by row, as laid out.
  const QList<QWidget *> order{
      m_energy,         m_halfWidth,
      m_families[0],    m_families[1],
      m_families[2],    m_minRelative,
      m_material,       m_fwhm,
      m_escapes,        m_sums,
      m_sumElements,    m_rankSource,
      m_rankExcitation, findChild<QWidget *>(QStringLiteral("ShowPeriodicTable")),
      m_results};
  for (qsizetype i = 1; i < order.size(); ++i)
    setTabOrder(order[i - 1], order[i]);

  showDetector();
  m_energy->setFocus();
}

QString LineFinderWindow::citationText() const {
  return tr("Sources: the element files in %1; %5; %2 detector, FWHM %3 eV at Mn Kα; %4")
      .arg(fromUtf8(dataFolder()), m_material->currentText(), m_fwhm->text().trimmed(),
           m_status->text(), QString::fromStdString(xraylibSource()));
}

void LineFinderWindow::showDetector() {
  const MaterialConstants &constants = materialConstants(kMaterials[m_material->currentIndex()]);
  m_detectorNote->setText(
      tr("FWHM(E) = √(FWHM_Mn² + 2.3548² · ε · F · (E − 5.8987 keV)); %1: ε %2 eV, "
         "F %3")
          .arg(fromUtf8(constants.name), QString::number(constants.pairEnergyEv, 'g', 3),
               QString::number(constants.fano, 'g', 3)));
}

void LineFinderWindow::reread() {
  // Reading a large folder takes a while; the search itself never does.
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  m_model->setRows(nullptr, {}); // its rows point into the index
  m_index.reset();
  m_skipped.clear();
  m_failure.clear();
  const auto names = listDataFolder(dataFolder());
  if (!names) {
    m_failure =
        tr("the folder %1 cannot be read (%2)")
            .arg(fromUtf8(dataFolder()), QString::fromLocal8Bit(std::strerror(names.error())));
  } else {
    // One record at a time: the index takes what it needs of each.
    PeakIndex::Builder builder;
    for (const std::string &name : *names) {
      ReadResult record = readElementRecord(name);
      if (record)
        builder.add(name, *record);
      else
        m_skipped.push_back({name, std::string(describe(record.error()))});
    }
    auto index = std::move(builder).finish();
    if (index) {
      m_index = std::make_unique<PeakIndex>(std::move(*index));
      for (const PeakIndex::SkippedFile &skip : m_index->skipped())
        m_skipped.push_back({skip.fileName, std::string(describe(skip.reason))});
      std::sort(m_skipped.begin(), m_skipped.end(), [](const Skipped &a, const Skipped &b) {
        return naturalLess(a.fileName, b.fileName);
      });
    } else {
      m_failure = fromUtf8(describe(index.error()));
    }
  }
  QStringList listed;
  for (const Skipped &skip : m_skipped) {
    if (listed.size() == kListedSkips)
      break;
    listed.append(QStringLiteral("%1 %2").arg(shownName(skip.fileName), fromUtf8(skip.reason)));
  }
  m_skippedStatus.clear();
  if (!listed.isEmpty()) {
    QStringList named = listed.mid(0, kNamedSkips);
    if (m_skipped.size() > std::size_t(kNamedSkips))
      named.append(QStringLiteral("…"));
    m_skippedStatus = tr("%1 skipped: %2").arg(m_skipped.size()).arg(named.join(u"; "));
  }
  if (m_skipped.size() > std::size_t(listed.size()))
    listed.append(tr("… and %1 more").arg(m_skipped.size() - std::size_t(listed.size())));
  m_skippedToolTip = plainToolTip(listed.join(u'\n'));
#ifdef __GLIBC__
  // The records are gone; their pages, scattered among the index's, would
  // otherwise stay with the process (about 300 bytes a file).
  malloc_trim(0);
#endif
  QGuiApplication::restoreOverrideCursor();
  search();
}

std::optional<LineQuery> LineFinderWindow::readQuery(QString &problem) const {
  LineQuery query;
  query.order = RowOrder::Likely;
  const QString energyText = m_energy->text().trimmed();
  if (energyText.isEmpty()) {
    problem = tr("Type an energy in keV");
    return std::nullopt;
  }
  const auto energy = parseKeV(energyText.toStdString(), "energy");
  if (!energy) {
    problem = energy.error().error == InputError::AboveRange
                  ? tr("“%1” keV is above %2 keV").arg(energyText).arg(kMaxEnergyKeV)
                  : tr("“%1” is not an energy in keV").arg(energyText);
    return std::nullopt;
  }
  query.energyKeV = *energy;

  const QString halfWidthText = m_halfWidth->text().trimmed();
  // "auto" as typed in any language.
  const bool automatic = halfWidthText.isEmpty() ||
                         halfWidthText.compare(u"auto", Qt::CaseInsensitive) == 0 ||
                         halfWidthText.compare(tr("auto"), Qt::CaseInsensitive) == 0;
  if (!automatic) {
    const auto halfWidth = parseKeV(halfWidthText.toStdString(), "half-width");
    if (!halfWidth) {
      problem = halfWidth.error().error == InputError::AboveRange
                    ? tr("“%1” keV is above %2 keV").arg(halfWidthText).arg(kMaxEnergyKeV)
                    : tr("“%1” is not a half-width in keV").arg(halfWidthText);
      return std::nullopt;
    }
    query.halfWidthKeV = *halfWidth;
  }

  const QString fwhmText = m_fwhm->text().trimmed();
  const auto fwhm = parseNumber(fwhmText);
  if (!fwhm || checkFwhm(*fwhm)) {
    problem = tr("“%1” is not a FWHM in eV (above 0, at most %2)").arg(fwhmText).arg(kMaxFwhmEv);
    return std::nullopt;
  }
  query.detector.material = kMaterials[m_material->currentIndex()];
  query.detector.fwhmMnEv = *fwhm;

  const QString minimumText = m_minRelative->text().trimmed();
  if (!minimumText.isEmpty()) {
    const auto minimum = parseNumber(minimumText);
    if (!minimum || checkMinRelative(*minimum)) {
      problem =
          tr("“%1” is not a relative probability (0 to %2)").arg(minimumText).arg(kMaxMinRelative);
      return std::nullopt;
    }
    query.minRelative = *minimum;
  } else {
    query.minRelative = 0;
  }

  const auto elements = parseElementSymbols(m_sumElements->text().toStdString());
  if (!elements) {
    problem = fromUtf8(message(elements.error()));
    return std::nullopt;
  }
  query.sumElements = *elements;
  query.families = {m_families[0]->isChecked(), m_families[1]->isChecked(),
                    m_families[2]->isChecked()};
  query.escapes = m_escapes->isChecked();
  query.sums = m_sums->isChecked();

  if (m_rankSource->currentIndex() > 0) {
    const auto excitation = parseNumber(m_rankExcitation->text().trimmed());
    if (!excitation || checkExcitation(*excitation)) {
      problem = tr("E0: %1").arg(fromUtf8(kExcitationMessage));
      return std::nullopt;
    }
    // The command's defaults for what the window does not ask: its usual
    // take-off angle, a thin sample, a detector of no layers.
    StrengthsOf wanted;
    Excitation &x = wanted.model.excitation;
    const bool electron = m_rankSource->currentIndex() == 2;
    x.source = electron ? ExcitationSource::Electron : ExcitationSource::Photon;
    x.energyKeV = *excitation;
    x.takeoffDeg = electron ? kDefaultElectronTakeoffDeg : kDefaultPhotonAngleDeg;
    wanted.model.weights = {1.0};
    wanted.detector = query.detector;
    wanted.detector.fwhmMnEv = kDefaultFwhmMnEv; // it changes no strength
    if (m_strengthsOf != wanted) {
      auto strengths = likelyOrderStrengths(wanted.model, wanted.detector);
      if (!strengths) {
        problem = QString::fromStdString(describeWithReason(strengths.error()));
        return std::nullopt;
      }
      m_strengths = std::move(*strengths);
      m_strengthsOf = std::move(wanted);
    }
    query.familyStrength = m_strengths;
  }
  return query;
}

void LineFinderWindow::showProblem(const QString &problem) {
  m_model->setRows(nullptr, {});
  showStatus(problem);
}

void LineFinderWindow::findEnergy(double energyKeV) {
  m_energy->setText(QString::fromStdString(formatEnergyKeV(energyKeV)));
}

void LineFinderWindow::search() {
  QString problem;
  const std::optional<LineQuery> query = readQuery(problem);
  if (!query) {
    showProblem(problem);
    return;
  }
  if (!m_index) {
    showProblem(tr("Nothing to search"));
    return;
  }
  auto found = m_index->search(*query);
  if (!found) {
    showProblem(fromUtf8(message(found.error())));
    return;
  }
  SearchResult &result = *found;
  const std::size_t shown = result.rows.size();
  m_model->setRows(m_index.get(), std::move(result.rows));
  m_results->scrollToTop();

  QString window =
      QStringLiteral("%1 ± %2 keV").arg(fixed4(query->energyKeV), fixed4(result.halfWidthKeV));
  if (!query->halfWidthKeV)
    window +=
        tr(" (auto: half the FWHM, %1 eV)").arg(QString::number(result.fwhmAtEnergyEv, 'f', 1));
  QString outcome;
  if (result.totalCount == 0)
    outcome = tr("Nothing");
  else if (shown < result.totalCount)
    outcome = tr("The nearest %1 of %2 matches").arg(shown).arg(result.totalCount);
  else
    outcome =
        counted(result.totalCount, QT_TRANSLATE_NOOP("brindavel::LineFinderWindow", "%1 match"),
                QT_TRANSLATE_NOOP("brindavel::LineFinderWindow", "%1 matches"));
  QString status = tr("%1 within %2").arg(outcome, window);
  if (const std::string note = impossibleFwhmNote(query->detector); !note.empty())
    status += QStringLiteral(" · ") + QString::fromStdString(note);
  showStatus(status);
}

void LineFinderWindow::showStatus(const QString &outcome) {
  QStringList parts{outcome};
  if (!m_failure.isEmpty())
    parts.append(m_failure);
  else if (m_index)
    parts.append(counted(m_index->fileCount(),
                         QT_TRANSLATE_NOOP("brindavel::LineFinderWindow", "%1 file read"),
                         QT_TRANSLATE_NOOP("brindavel::LineFinderWindow", "%1 files read")));
  if (!m_skippedStatus.isEmpty())
    parts.append(m_skippedStatus);
  m_status->setText(parts.join(QStringLiteral(" · ")));
  m_status->setToolTip(m_skippedToolTip);
}

void LineFinderWindow::openInDataWindow(const QModelIndex &index) {
  const QModelIndex element = m_model->index(index.row(), ElementColumn);
  if (!element.isValid())
    return;
  const std::string fileName = element.data(kFileNameRole).toByteArray().toStdString();
  const std::optional<bool> selected = m_navigator.selectElementFile(fileName);
  // Without the data window there is nothing to show the element in, and
  // making one here would bring back a window the user closed.
  if (!selected)
    return;
  if (!*selected) {
    m_status->setText(tr("%1 is not in the data window's list").arg(shownName(fileName)));
    return;
  }
  m_navigator.show(WindowId::Main);
}

} // namespace brindavel
