#include "linefinderwindow.h"

#include "datafolder.h"
#include "datawindow.h"
#include "fonts.h"
#include "style.h"
#include "twips.h"
#include "windownavigator.h"

#include "core/cell_texts.h"
#include "core/element_record.h"

#include <QCheckBox>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QScreen>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <unordered_map>

namespace brindavel {

namespace {

constexpr double kTextPoints = 10.5;
constexpr int kScreenMargin = 150; // twips between the window and the screen's edge
constexpr int kNamedSkips = 3;     // skipped files the status line names; the tooltip has all

enum Column { ElementColumn, LineColumn, EnergyColumn, RelativeColumn, DeltaColumn, KindColumn };

constexpr const char *kHeadings[] = {"Element",  "Line",     "Energy (keV)",
                                     "Relative", "ΔE (keV)", "Kind"};

constexpr int kFileNameRole = Qt::UserRole;

// Energies as users type them: a point or, as in much of Europe and often in
// Japan, a comma before the decimals; never a number of the system locale's
// own grouping.
std::optional<double> parseKeV(QString text) {
  text = text.trimmed().replace(QLatin1Char(','), QLatin1Char('.'));
  bool ok = false;
  const double value = QLocale::c().toDouble(text, &ok);
  if (!ok || !std::isfinite(value) || value < 0)
    return std::nullopt;
  return value;
}

QString fromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// File names stay the folder's bytes; only what is shown is decoded.
QString shownName(const std::string &fileName) {
  return QFile::decodeName(QByteArray::fromStdString(fileName));
}

// A computed energy (line minus the escape, twice a line) at three decimals,
// rounded from its decimal value rather than from the binary noise of the sum.
// to_chars, not printf: the point whatever LC_NUMERIC says.
std::string fixed3(double value) {
  char literal[32];
  const auto end = std::to_chars(literal, literal + sizeof literal, value,
                                 std::chars_format::general, 12).ptr;
  return formatFixed3(std::string_view(literal, std::size_t(end - literal)), false);
}

QString signedDelta(double delta) {
  const QString text = QString::asprintf("%+.4f", delta);
  // Neither sign on a difference that rounds to nothing.
  return std::fabs(delta) < 0.00005 ? text.mid(1) : text;
}

// "1 match", "3 matches".
QString counted(std::size_t count, const char *one, const char *many) {
  return QStringLiteral("%1 %2").arg(count).arg(QString::fromLatin1(count == 1 ? one : many));
}

QString kindText(PeakKind kind) {
  switch (kind) {
  case PeakKind::Line:
    return QStringLiteral("line");
  case PeakKind::SiEscape:
    return QStringLiteral("Si escape");
  case PeakKind::Sum:
    return QStringLiteral("sum");
  }
  return {};
}

QTableWidgetItem *makeItem(const QString &text, Qt::Alignment alignment) {
  auto *item = new QTableWidgetItem(text);
  item->setTextAlignment(alignment | Qt::AlignVCenter);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  return item;
}

} // namespace

LineFinderWindow::LineFinderWindow(WindowNavigator &navigator, QWidget *parent)
    : QWidget(parent), m_navigator(navigator) {
  setUpWindow(this, QStringLiteral("LineFinder"), QStringLiteral("Line finder"),
              twipsSize(9600, 6600), meiryoFont(kTextPoints));
  createControls();
  // Beside the data window, which stands in the middle, where the screen allows.
  if (const QScreen *screen = this->screen()) {
    const int margin = twipsToPixels(kScreenMargin);
    placeOnScreen(this, QPoint(std::max(0, screen->geometry().width() - width() - margin),
                               twipsToPixels(495)));
  }
  reread();
}

void LineFinderWindow::createControls() {
  m_energy = new QLineEdit(this);
  m_energy->setObjectName(QStringLiteral("Energy"));
  m_energy->setPlaceholderText(QStringLiteral("e.g. 6.40"));
  m_halfWidth = new QLineEdit(QStringLiteral("0.05"), this);
  m_halfWidth->setObjectName(QStringLiteral("HalfWidth"));
  m_escapes = new QCheckBox(QStringLiteral("Si e&scape peaks"), this);
  m_escapes->setObjectName(QStringLiteral("SiEscapes"));
  m_escapes->setToolTip(QStringLiteral("Lines above the Si K edge, less 1.740 keV (Si Kα)"));
  m_sums = new QCheckBox(QStringLiteral("S&um peaks"), this);
  m_sums->setObjectName(QStringLiteral("SumPeaks"));
  m_sums->setToolTip(QStringLiteral("Twice a line's energy (pile-up)"));

  auto *energyLabel = new QLabel(QStringLiteral("&Energy (keV)"), this);
  energyLabel->setBuddy(m_energy);
  auto *halfWidthLabel = new QLabel(QStringLiteral("Half-&width (keV)"), this);
  halfWidthLabel->setBuddy(m_halfWidth);
  halfWidthLabel->setToolTip(QStringLiteral("Lines within the energy ± this much are shown"));

  m_results = new QTableWidget(0, int(std::size(kHeadings)), this);
  m_results->setObjectName(QStringLiteral("Results"));
  QStringList headings;
  for (const char *heading : kHeadings)
    headings.append(QString::fromUtf8(heading));
  m_results->setHorizontalHeaderLabels(headings);
  m_results->horizontalHeaderItem(RelativeColumn)
      ->setToolTip(QStringLiteral("Relative emission probability of the line: K lines to "
                                  "Kα1 = 100, L lines to Lα1 = 100"));
  m_results->horizontalHeaderItem(DeltaColumn)
      ->setToolTip(QStringLiteral("Peak energy less the energy typed"));
  m_results->verticalHeader()->hide();
  m_results->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_results->setSelectionMode(QAbstractItemView::SingleSelection);
  m_results->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_results->setWordWrap(false);
  m_results->setAlternatingRowColors(true);
  m_results->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  m_results->horizontalHeader()->setSectionResizeMode(ElementColumn, QHeaderView::Stretch);
  m_results->setToolTip(QStringLiteral("Double-click or Enter: show the element"));

  m_status = new QLabel(this);
  m_status->setObjectName(QStringLiteral("Status"));
  m_status->setTextFormat(Qt::PlainText);

  auto *inputs = new QHBoxLayout;
  inputs->addWidget(energyLabel);
  inputs->addWidget(m_energy, 2);
  inputs->addWidget(halfWidthLabel);
  inputs->addWidget(m_halfWidth, 1);
  inputs->addWidget(m_escapes);
  inputs->addWidget(m_sums);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(inputs);
  layout->addWidget(m_results, 1);
  layout->addWidget(m_status);

  // The search is cheap enough to follow every keystroke.
  connect(m_energy, &QLineEdit::textChanged, this, &LineFinderWindow::search);
  connect(m_halfWidth, &QLineEdit::textChanged, this, &LineFinderWindow::search);
  connect(m_escapes, &QCheckBox::toggled, this, &LineFinderWindow::search);
  connect(m_sums, &QCheckBox::toggled, this, &LineFinderWindow::search);
  connect(m_results, &QAbstractItemView::activated, this, &LineFinderWindow::openInDataWindow);

  auto *refresh = new QShortcut(QKeySequence(Qt::Key_F5), this);
  connect(refresh, &QShortcut::activated, this, &LineFinderWindow::reread);
  auto *hide = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(hide, &QShortcut::activated, this, [this] { m_navigator.hide(WindowId::LineFinder); });

  m_energy->setFocus();
}

void LineFinderWindow::reread() {
  m_elements.clear();
  m_skipped.clear();
  m_folderFailure.clear();
  const auto names = listDataFolder(std::string(kDataFolder));
  if (!names) {
    m_folderFailure = QString::fromLocal8Bit(std::strerror(names.error()));
  } else {
    m_elements.reserve(names->size());
    for (const std::string &name : *names) {
      ReadResult record = readElementRecord(name);
      if (record)
        m_elements.push_back({name, std::move(*record)});
      else
        m_skipped.push_back({name, describe(record.error())});
    }
  }
  search();
}

void LineFinderWindow::search() {
  const QString energyText = m_energy->text().trimmed();
  const QString halfWidthText = m_halfWidth->text().trimmed();
  const std::optional<double> energy = parseKeV(energyText);
  const std::optional<double> halfWidth = parseKeV(halfWidthText);
  QString problem;
  if (energyText.isEmpty())
    problem = QStringLiteral("Type an energy in keV");
  else if (!energy)
    problem = QStringLiteral("“%1” is not an energy in keV").arg(energyText);
  else if (halfWidthText.isEmpty())
    problem = QStringLiteral("Type a half-width in keV");
  else if (!halfWidth)
    problem = QStringLiteral("“%1” is not a half-width in keV").arg(halfWidthText);
  if (!problem.isEmpty()) {
    showPeaks({});
    showStatus(problem);
    return;
  }
  const PeakQuery query{*energy, *halfWidth, m_escapes->isChecked(), m_sums->isChecked()};
  const std::vector<FoundPeak> peaks = findPeaks(m_elements, query);
  showPeaks(peaks);
  const QString window = QStringLiteral("%1 ± %2 keV")
                             .arg(QString::number(*energy, 'f', 3))
                             .arg(QString::number(*halfWidth, 'f', 3));
  showStatus(QStringLiteral("%1 within %2")
                 .arg(peaks.empty() ? QStringLiteral("Nothing")
                                    : counted(peaks.size(), "match", "matches"),
                      window));
}

void LineFinderWindow::showPeaks(const std::vector<FoundPeak> &peaks) {
  m_results->setRowCount(0);
  m_results->setRowCount(int(peaks.size()));
  // The same texts the data window shows for the element, made once each.
  std::unordered_map<const ElementFile *, CellTexts> cells;
  const Qt::Alignment number = Qt::AlignRight;
  for (int row = 0; row < int(peaks.size()); ++row) {
    const FoundPeak &peak = peaks[std::size_t(row)];
    auto [found, made] = cells.try_emplace(peak.element);
    if (made)
      found->second = makeCellTexts(peak.element->record);
    const CellTexts &texts = found->second;
    const FieldValue &lineEnergy = peak.element->record.field(peak.line->energyField);
    auto *element = makeItem(QStringLiteral("%1 %2 (%3)")
                                 .arg(fromUtf8(texts[0].text), fromUtf8(texts[1].text),
                                      shownName(peak.element->fileName)),
                             Qt::AlignLeft);
    element->setData(kFileNameRole, QByteArray::fromStdString(peak.element->fileName));
    m_results->setItem(row, ElementColumn, element);
    m_results->setItem(row, LineColumn, makeItem(fromUtf8(peak.line->name), Qt::AlignLeft));
    const std::string energy = peak.kind == PeakKind::Line ? formatFixed3(lineEnergy.text, false)
                                                           : fixed3(peak.peakEnergy);
    m_results->setItem(row, EnergyColumn, makeItem(QString::fromStdString(energy), number));
    m_results->setItem(row, RelativeColumn,
                       makeItem(fromUtf8(texts[peak.line->relativeField - 1].text), number));
    m_results->setItem(row, DeltaColumn, makeItem(signedDelta(peak.delta), number));
    auto *kind = makeItem(kindText(peak.kind), Qt::AlignLeft);
    const QString parent = QStringLiteral("%1 at %2 keV")
                               .arg(fromUtf8(peak.line->name),
                                    QString::fromStdString(formatFixed3(lineEnergy.text, false)));
    if (peak.kind == PeakKind::SiEscape)
      kind->setToolTip(QStringLiteral("%1 less %2 keV (Si Kα)")
                           .arg(parent, QString::number(kSiEscapeEnergy, 'f', 3)));
    else if (peak.kind == PeakKind::Sum)
      kind->setToolTip(QStringLiteral("Twice %1").arg(parent));
    m_results->setItem(row, KindColumn, kind);
  }
}

void LineFinderWindow::showStatus(const QString &outcome) {
  QStringList parts{outcome};
  if (!m_folderFailure.isEmpty()) {
    parts.append(QStringLiteral("the folder %1 cannot be read (%2)")
                     .arg(fromUtf8(kDataFolder), m_folderFailure));
  } else {
    parts.append(counted(m_elements.size(), "file", "files") + QStringLiteral(" read"));
  }
  QStringList skipped;
  for (const Skipped &skip : m_skipped)
    skipped.append(
        QStringLiteral("%1 %2").arg(shownName(skip.fileName), fromUtf8(skip.reason)));
  if (!skipped.isEmpty()) {
    QStringList named = skipped.mid(0, kNamedSkips);
    if (skipped.size() > kNamedSkips)
      named.append(QStringLiteral("…"));
    parts.append(QStringLiteral("%1 skipped: %2").arg(skipped.size()).arg(named.join(u"; ")));
  }
  m_status->setText(parts.join(QStringLiteral(" · ")));
  m_status->setToolTip(skipped.join(u'\n'));
}

void LineFinderWindow::openInDataWindow(const QModelIndex &index) {
  const QTableWidgetItem *element = m_results->item(index.row(), ElementColumn);
  auto *data = qobject_cast<DataWindow *>(m_navigator.window(WindowId::Main));
  // Without the data window there is nothing to show the element in, and
  // making one here would bring back a window the user closed.
  if (!element || !data)
    return;
  const std::string fileName = element->data(kFileNameRole).toByteArray().toStdString();
  if (!data->selectFile(fileName)) {
    m_status->setText(QStringLiteral("%1 is not in the data window's list").arg(shownName(fileName)));
    return;
  }
  m_navigator.show(WindowId::Main);
}

} // namespace brindavel
