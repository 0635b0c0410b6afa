#include "ui/windows/spectrumwindow.h"

#include "ui/navigation/localfilename.h"
#include "ui/navigation/windownavigator.h"
#include "ui/plot/plotfigure.h"
#include "ui/style/fonts.h"
#include "ui/style/style.h"
#include "ui/widgets/coretext.h"
#include "ui/widgets/elementset.h"
#include "ui/widgets/linetexts.h"
#include "ui/widgets/savefile.h"
#include "ui/widgets/texttable.h"
#include "ui/windows/identificationpanel.h"
#include "ui/windows/quantifypanel.h"

#include "core/output/spectrum_tables.h"
#include "core/physics/detector.h"
#include "core/physics/line_catalog.h"
#include "core/spectrum/spectrum_file.h"
#include "core/spectrum/spectrum_text.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

namespace brindavel {

namespace {

QString identifiedSetWeights() {
  return SpectrumWindow::tr("the identified elements, the set's weights");
}
QString identifiedEqualWeights() {
  return SpectrumWindow::tr("the identified elements, equal weights");
}
// In the window's language, as the source was written.
bool isOfTheIdentified(const std::string &source) {
  const QString s = QString::fromStdString(source);
  return s == identifiedSetWeights() || s == identifiedEqualWeights();
}

// Up to four significant digits, the window's decimal point.
QString shortNumber(double value) {
  return QLocale().toString(value, 'g', 4).remove(QLocale().groupSeparator());
}

constexpr double kTextPoints = 9.0;
// The marks of the identification, in colours neither a spectrum nor the
// periodic table's set uses: a crimson (the red end of Brewer's RdBu) for
// the peaks nothing explains, a dark violet (Brewer's Purples) for the named
// ones; both read at 4.5:1 on the white plot.
constexpr QRgb kUnexplainedColour = 0xB2182B;
constexpr QRgb kIdentifiedColour = 0x4A1486;
constexpr int kScreenMargin = 10;
constexpr QRgb kSpectrumColours[SpectrumWindow::kMaxSpectra] = {
    // Black first, then Okabe and Ito's colour-blind-safe set (Color
    // Universal Design, 2008), its yellow swapped for Paul Tol's wine, which
    // stays apart from the vermillion and the marks' red and indigo when
    // red or green cones are missing (Machado et al., IEEE TVCG 15 (2009)
    // 1291; every pair ΔE*ab ≥ 17).
    0x000000, 0x0072B2, 0xD55E00, 0x009E73, 0xCC79A7, 0xE69F00, 0x56B4E9, 0x882255};
// A function, not a constant: the translation is installed after static
// initialisation.
QString usageHint() {
  return brindavel::SpectrumWindow::tr(
      "Ctrl+O or drop files to open · wheel or +/−: zoom · drag: zoom to a range · "
      "right-drag or Shift+drag: pan · double-click or Home: the view opened on");
}

} // namespace

std::vector<PlotMarker> plotMarkers(const std::vector<SpectrumMarker> &markers,
                                    std::span<const int> z, const std::vector<QColor> &colours) {
  std::vector<PlotMarker> out;
  out.reserve(markers.size());
  for (const SpectrumMarker &m : markers) {
    const QColor colour = m.element < colours.size() ? colours[m.element] : QColor(Qt::darkGray);
    const QString label =
        m.kind == SpectrumMarker::Kind::Edge && m.element < z.size()
            ? brindavel::SpectrumWindow::tr("%1 %2 edge")
                  .arg(fromUtf8(elementSymbol(z[m.element])), QString::fromStdString(m.label))
            : QString::fromStdString(m.label);
    const PlotMarker::Kind kind = m.kind == SpectrumMarker::Kind::Escape ? PlotMarker::Kind::Escape
                                  : m.kind == SpectrumMarker::Kind::Sum  ? PlotMarker::Kind::Sum
                                  : m.kind == SpectrumMarker::Kind::Edge ? PlotMarker::Kind::Edge
                                                                         : PlotMarker::Kind::Line;
    out.push_back({kind, m.energyKeV, m.height, colour, label, m.labelled});
  }
  return out;
}

namespace {

// A side page that scrolls up and down, keeping the width its controls take.
QScrollArea *scrollingPage(QWidget *content, const QString &objectName) {
  auto *page = new QScrollArea;
  page->setObjectName(objectName);
  page->setProperty("brindavelScrollingPage", true);
  page->setFrameShape(QFrame::NoFrame);
  page->setWidgetResizable(true);
  page->setFocusPolicy(Qt::NoFocus); // Tab goes into the page
  page->setWidget(content);
  page->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  page->setMinimumWidth(content->minimumSizeHint().width() +
                        content->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
  return page;
}

} // namespace

SpectrumWindow::SpectrumWindow(WindowNavigator &navigator, ElementSet &set, QWidget *parent)
    : QWidget(parent), m_navigator(navigator), m_set(set) {
  setUpResizableWindow(this, QStringLiteral("SpectrumWindow"), tr("Measured spectrum"),
                       QSize(1100, 680), meiryoFont(kTextPoints));
  createControls();
  // First as large as shows the identification page unscrolled, where the
  // screen has the room; no smaller than the layout takes, which the page's
  // scrolling keeps small.
  const auto minimumWithPages = [this](bool whole) {
    for (auto *page : findChildren<QScrollArea *>()) {
      if (!page->property("brindavelScrollingPage").toBool())
        continue;
      page->setMinimumHeight(whole ? page->widget()->minimumSizeHint().height() : 0);
      // The layouts keep their sizes until each level hears of the change.
      for (QWidget *up = page; up && up != this; up = up->parentWidget())
        up->updateGeometry();
    }
    layout()->invalidate();
    return minimumSizeHint();
  };
  const QSize unscrolled = minimumWithPages(true);
  const QSize smallest = minimumWithPages(false);
  resize(size().expandedTo(unscrolled));
  setMinimumSize(smallest);
  navigator.answerChooseSpectrumFiles(this, [this] { chooseFiles(); });
  fitToAvailableArea(this);
  if (!restoreRememberedPlace(this))
    placeClearOf(this, areaEdgePlace(this, Qt::AlignRight, kScreenMargin),
                 {m_navigator.window(WindowId::PeriodicTable)});
  refreshPlot();
}

void SpectrumWindow::createControls() {
  auto *open = new QPushButton(tr("&Open…"), this);
  open->setObjectName(QStringLiteral("OpenSpectrum"));
  makeFlatButton(open);
  open->setToolTip(tr("EMSA/MAS (.msa), Bruker (.spx), Amptek (.mca) or two columns "
                      "of energy and counts (Ctrl+O)"));
  auto *remove = new QPushButton(tr("&Remove"), this);
  remove->setObjectName(QStringLiteral("RemoveSpectrum"));
  makeFlatButton(remove);
  auto *table = new QPushButton(tr("Periodic &table"), this);
  table->setObjectName(QStringLiteral("ShowPeriodicTable"));
  makeFlatButton(table);
  table->setToolTip(tr("Pick the elements whose lines are marked"));
  m_logarithmic = new QCheckBox(tr("&Log scale"), this);
  m_logarithmic->setObjectName(QStringLiteral("Logarithmic"));
  m_escapesAndSums = new QCheckBox(tr("&Escapes and sums"), this);
  m_escapesAndSums->setObjectName(QStringLiteral("EscapesAndSums"));
  m_escapesAndSums->setToolTip(
      tr("Si escape peaks (dashed) and pile-up sums (dotted) of the marked elements' lines"));
  m_identifiedMarks = new QCheckBox(tr("&Identified peaks"), this);
  m_identifiedMarks->setObjectName(QStringLiteral("IdentifiedPeaks"));
  m_identifiedMarks->setToolTip(
      tr("Every peak found, named as the identification assigns it; unexplained ones in red"));
  m_identifiedMarks->setChecked(true);
  m_edges = new QCheckBox(tr("E&dges"), this);
  m_edges->setObjectName(QStringLiteral("Edges"));
  m_edges->setToolTip(tr("The absorption edge of each marked family (dash-dotted)"));
  m_perLiveSecond = new QCheckBox(tr("Per li&ve second"), this);
  m_perLiveSecond->setObjectName(QStringLiteral("PerLiveSecond"));
  m_perLiveSecond->setToolTip(
      tr("Counts divided by each file's live time, so spectra of different lengths compare; a "
         "file without a live time stays in counts and says so"));

  m_model = new QCheckBox(tr("&Model"), this);
  m_model->setObjectName(QStringLiteral("Model"));
  m_model->setToolTip(
      tr("What the program's model predicts for this spectrum (dashed): the file's composition, "
         "else the identified elements in equal weights, under the file's conditions, scaled "
         "onto the counts by one least-squares factor"));

  m_plot = new EmissionPlot(this);
  m_plot->setAccessibleName(tr("Measured spectrum"));
  m_plot->setIntensityTitle(tr("Counts per channel"));
  m_readout = new QLabel(usageHint(), this);
  m_readout->setObjectName(QStringLiteral("Readout"));
  m_readout->setTextFormat(Qt::PlainText);
  m_readout->setWordWrap(true);
  m_modelCaption = new QLabel(this);
  m_modelCaption->setObjectName(QStringLiteral("ModelCaption"));
  m_modelCaption->setTextFormat(Qt::PlainText);
  m_modelCaption->setWordWrap(true);
  m_modelCaption->hide();
  m_status = new QLabel(this);
  m_status->setObjectName(QStringLiteral("Status"));
  m_status->setTextFormat(Qt::PlainText);
  m_status->setWordWrap(true);

  m_list = new QListWidget(this);
  m_list->setObjectName(QStringLiteral("Spectra"));
  // Not "Open spectra", the Open dialog's title: in Japanese the two differ.
  m_list->setAccessibleName(tr("Spectra opened"));
  m_metadata = new QTableWidget(0, 2, this);
  m_metadata->setHorizontalHeaderLabels({tr("Item"), tr("Value")});
  // One line a row, as every table of the program: the tooltip holds a
  // long value whole.
  setUpTable(m_metadata, QStringLiteral("Metadata"), tr("What the file says"), {});
  m_metadata->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  m_metadata->horizontalHeader()->setStretchLastSection(true);

  m_identification = new QGroupBox(tr("Identification"), this);
  m_identification->setObjectName(QStringLiteral("IdentificationPanel"));
  auto *identificationLayout = new QVBoxLayout(m_identification);
  m_identifier = new IdentificationPanel(m_identification);
  m_identifier->setObjectName(QStringLiteral("Identifier"));
  identificationLayout->addWidget(m_identifier);

  auto *top = new QHBoxLayout;
  top->addWidget(open);
  top->addWidget(remove);
  top->addWidget(table);
  top->addSpacing(12);
  top->addWidget(m_logarithmic);
  top->addWidget(m_escapesAndSums);
  top->addWidget(m_edges);
  top->addWidget(m_perLiveSecond);
  top->addWidget(m_identifiedMarks);
  top->addWidget(m_model);
  top->addStretch(1);
  // Tab runs along the row as it is laid out.
  const QList<QWidget *> row = {open,
                                remove,
                                table,
                                m_logarithmic,
                                m_escapesAndSums,
                                m_edges,
                                m_perLiveSecond,
                                m_identifiedMarks,
                                m_model};
  for (qsizetype i = 1; i < row.size(); ++i)
    setTabOrder(row[i - 1], row[i]);

  auto *plotPane = new QWidget(this);
  auto *plotLayout = new QVBoxLayout(plotPane);
  plotLayout->setContentsMargins(0, 0, 0, 0);
  plotLayout->addWidget(m_plot, 1);
  plotLayout->addWidget(m_modelCaption);
  plotLayout->addWidget(m_readout);
  // What the file says and the identification share the side in tabs: the
  // identification's tables need the height.
  auto *sideTabs = new QTabWidget(this);
  sideTabs->setObjectName(QStringLiteral("SideTabs"));
  m_identification->setTitle(QString()); // the tab names it
  // Scrolled, the identification's and the quantification's controls and
  // tables set no minimum on the window: it fits a small or scaled screen.
  sideTabs->addTab(scrollingPage(m_identification, QStringLiteral("IdentificationPage")),
                   tr("Identification"));
  m_quantify = new QuantifyPanel(this);
  m_quantify->setObjectName(QStringLiteral("Quantify"));
  sideTabs->addTab(scrollingPage(m_quantify, QStringLiteral("QuantifyPage")), tr("Quantify"));
  // Laid out before it is first shown, as the pages a window opens on are:
  // its buttons then have a face for a picture of the window.
  m_quantify->adjustSize();
  sideTabs->addTab(m_metadata, tr("What the file says"));
  // From the list of spectra to the tabs under it, then into the page.
  setTabOrder(m_list, sideTabs);
  auto *side = new QSplitter(Qt::Vertical, this);
  side->addWidget(m_list);
  side->addWidget(sideTabs);
  side->setSizes({90, 740});
  side->setChildrenCollapsible(false);
  auto *split = new QSplitter(Qt::Horizontal, this);
  split->addWidget(plotPane);
  split->addWidget(side);
  split->setSizes({700, 420});
  split->setChildrenCollapsible(false);

  auto *layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(split, 1);
  layout->addWidget(m_status);

  connect(open, &QPushButton::clicked, this, &SpectrumWindow::chooseFiles);
  auto *saveKey = new QShortcut(QKeySequence::Save, this);
  connect(saveKey, &QShortcut::activated, this, &SpectrumWindow::save);
  connect(m_plot, &EmissionPlot::menuRequested, this, [this](QPoint at) {
    QMenu menu(this);
    QAction *saveAction =
        menu.addAction(tr("&Save the plot or its curves…"), this, &SpectrumWindow::save);
    saveAction->setShortcut(QKeySequence::Save);
    menu.addAction(tr("&Copy the plot"), this, &SpectrumWindow::copyPlot);
    menu.addAction(tr("Show &all"), m_plot, &EmissionPlot::showAll);
    const bool any = !m_spectra.empty();
    for (QAction *action : menu.actions())
      action->setEnabled(any);
    menu.exec(at);
  });
  connect(remove, &QPushButton::clicked, this, [this] {
    if (currentIndex() >= 0)
      removeSpectrum(std::size_t(currentIndex()));
  });
  connect(table, &QPushButton::clicked, this,
          [this] { m_navigator.show(WindowId::PeriodicTable); });
  connect(m_logarithmic, &QCheckBox::toggled, m_plot, &EmissionPlot::setLogarithmic);
  connect(m_escapesAndSums, &QCheckBox::toggled, this, &SpectrumWindow::refreshMarkers);
  connect(m_edges, &QCheckBox::toggled, this, &SpectrumWindow::refreshMarkers);
  connect(m_perLiveSecond, &QCheckBox::toggled, this, [this] {
    refreshPlot();
    refreshMarkers();
  });
  connect(m_identifiedMarks, &QCheckBox::toggled, this, &SpectrumWindow::refreshMarkers);
  connect(&m_set, &ElementSet::changed, this, &SpectrumWindow::refreshMarkers);
  connect(&m_set, &ElementSet::changed, this, [this] {
    if (m_overlay && isOfTheIdentified(m_overlay->composition.source))
      refreshModel();
  });
  connect(m_model, &QCheckBox::toggled, this, &SpectrumWindow::refreshModel);
  connect(m_list, &QListWidget::currentRowChanged, this, [this] {
    m_modelOfIdentified = false;
    showMetadata();
    refreshMarkers();
    emit currentSpectrumChanged();
  });
  connectIdentification();
  connect(m_plot, &EmissionPlot::hoverChanged, this,
          [this](const QString &text) { m_readout->setText(text.isEmpty() ? usageHint() : text); });
}

std::vector<QColor> SpectrumWindow::plotColours() {
  std::vector<QColor> colours;
  for (QRgb c : kSpectrumColours)
    colours.emplace_back(c);
  colours.emplace_back(kUnexplainedColour);
  colours.emplace_back(kIdentifiedColour);
  return colours;
}

QColor SpectrumWindow::spectrumColour(std::size_t index) {
  return QColor::fromRgb(kSpectrumColours[index % kMaxSpectra]);
}

const MeasuredSpectrum *SpectrumWindow::currentSpectrum() const {
  const int row = currentIndex();
  return row >= 0 ? &m_spectra[std::size_t(row)].record : nullptr;
}

int SpectrumWindow::currentIndex() const {
  const int row = m_list->currentRow();
  return row >= 0 && std::size_t(row) < m_spectra.size() ? row : -1;
}

void SpectrumWindow::setCurrentIndex(int index) { m_list->setCurrentRow(index); }

bool SpectrumWindow::openFile(const QString &path) {
  if (m_spectra.size() >= kMaxSpectra)
    return openSpectrum(unexpected(std::string()), path);
  return openSpectrum(readSpectrumFile(localFileBytes(path).toStdString()), path);
}

bool SpectrumWindow::openSpectrum(expected<MeasuredSpectrum, std::string> read,
                                  const QString &path) {
  if (m_spectra.size() >= kMaxSpectra) {
    showStatus(tr("%1: not opened; %2 spectra are shown at most, remove one first")
                   .arg(shownFileName(QFileInfo(path).fileName()))
                   .arg(kMaxSpectra));
    return false;
  }
  if (!read) {
    // Named as the list names files, the folders in the tooltip: a full
    // path fills the status line.
    QString error = QString::fromStdString(read.error());
    const QString given = shownFileName(path);
    if (error.startsWith(given + QStringLiteral(": ")))
      error.replace(0, given.size(), shownFileName(QFileInfo(path).fileName()));
    showStatus(coreText(error.toStdString()));
    m_status->setToolTip(plainToolTip(given));
    return false;
  }
  // The free colour of the lowest index, so a removed one's comes back.
  std::size_t colourIndex = 0;
  while (std::ranges::any_of(
      m_spectra, [&](const Shown &s) { return s.colour == spectrumColour(colourIndex); }))
    ++colourIndex;
  Shown shown{std::move(*read), path, spectrumColour(colourIndex)};
  const QString name = shownFileName(QFileInfo(path).fileName());
  QPixmap swatch(12, 12);
  swatch.fill(shown.colour);
  auto *item = new QListWidgetItem(QIcon(swatch), name);
  item->setToolTip(plainToolTip(shownFileName(path)));
  m_spectra.push_back(std::move(shown));
  m_list->addItem(item);
  QString status = tr("%1: %2 channels, %3")
                       .arg(name)
                       .arg(m_spectra.back().record.channelCount())
                       .arg(fromUtf8(spectrumFormatName(m_spectra.back().record.format)));
  if (!m_spectra.back().record.warnings.empty())
    status += tr(" · ") + coreText(m_spectra.back().record.warnings.front());
  m_lastError.clear();
  m_status->setText(status);
  m_status->setToolTip(QString());
  const bool first = m_spectra.size() == 1;
  refreshPlot();
  // Nothing but the continuum's tail lies above E0 (Duane and Hunt): the
  // first spectrum opens on 0 to E0 where the file gives it.
  if (first && m_spectra.front().record.beamKv)
    m_plot->setView(m_plot->viewFromKeV(),
                    std::min(m_plot->viewToKeV(), *m_spectra.front().record.beamKv));
  // Home goes back to the view the first file opened on.
  if (first)
    m_plot->setHomeView(std::pair(m_plot->viewFromKeV(), m_plot->viewToKeV()));
  m_list->setCurrentRow(int(m_spectra.size() - 1));
  return true;
}

void SpectrumWindow::openFiles(const QStringList &paths) {
  // Every file is tried; the status line ends with the last refusal, if any.
  QString refused;
  for (const QString &path : paths)
    if (!openFile(path))
      refused = m_lastError;
  if (!refused.isEmpty())
    showStatus(refused);
}

void SpectrumWindow::chooseFiles() {
  const QStringList paths = QFileDialog::getOpenFileNames(
      // Where the user started the program, as relative paths on its command line.
      this, tr("Open spectra"), QDir::currentPath(),
      tr("Spectra (*.msa *.emsa *.ems *.spx *.mca *.txt *.csv *.dat);;All files (*)"));
  openFiles(paths);
}

void SpectrumWindow::removeSpectrum(std::size_t index) {
  if (index >= m_spectra.size())
    return;
  m_spectra.erase(m_spectra.begin() + long(index));
  delete m_list->takeItem(int(index));
  if (m_spectra.empty())
    m_plot->setHomeView(std::nullopt);
  refreshPlot();
  showMetadata();
  refreshMarkers();
  emit currentSpectrumChanged();
}

void SpectrumWindow::connectIdentification() {
  connect(this, &SpectrumWindow::currentSpectrumChanged, m_identifier,
          [this] { m_identifier->setSpectrum(currentSpectrum()); });
  connect(m_identifier, &IdentificationPanel::identified, this, [this] {
    setIdentificationMarkers(identificationMarkers());
    refreshModel();
    m_quantify->setSpectrum(currentSpectrum(), m_identifier->elements());
  });
  connect(m_identifier, &IdentificationPanel::modelElements, this,
          &SpectrumWindow::showModelOfIdentified);
  connect(m_identifier, &IdentificationPanel::peakActivated, this,
          [this](double energyKeV) { m_navigator.findEnergy(energyKeV); });
  connect(m_identifier, &IdentificationPanel::sendElements, this,
          [this](const std::vector<int> &z) {
            m_set.setElements(z);
            m_navigator.show(WindowId::Emission);
          });
  connect(m_identifier, &IdentificationPanel::applyCalibration, this,
          [this](double offsetKeV, double gainKeV) {
            if (currentIndex() >= 0)
              setCalibration(std::size_t(currentIndex()), offsetKeV, gainKeV);
          });
}

void SpectrumWindow::setCalibration(std::size_t index, double offsetKeV, double gainKeV) {
  if (index >= m_spectra.size())
    return;
  MeasuredSpectrum &record = m_spectra[index].record;
  // The reader's limits hold here too: a fit gone wild (NaN, a 1e-300
  // gain) would otherwise reach the plot and the identification.
  MeasuredSpectrum trial = record;
  trial.offsetKeV = offsetKeV;
  trial.gainKeV = gainKeV;
  if (const std::string refused = checkSpectrum(trial); !refused.empty()) {
    showStatus(QString::fromStdString(refused));
    return;
  }
  record.offsetKeV = offsetKeV;
  record.gainKeV = gainKeV;
  record.warnings.push_back(
      tr("calibration replaced by the one the identified lines imply: offset %1 eV, gain %2 eV "
         "per channel")
          .arg(QString::fromStdString(fixedText(offsetKeV * 1000.0, 2)),
               QString::fromStdString(fixedText(gainKeV * 1000.0, 5)))
          .toStdString());
  refreshPlot();
  showMetadata();
  showStatus(QString::fromStdString(record.warnings.back()));
  if (int(index) == currentIndex())
    emit currentSpectrumChanged();
}

// Paul Tol's bright purple (Tol, "Colour schemes", SRON/EPS/TN/09-002,
// 2021), 6:1 on white: apart from the spectra's black and Okabe–Ito
// colours, and from the red of the unexplained peaks, for every common
// form of colour blindness.
constexpr QRgb kModelColour = 0xAA3377;
constexpr double kModelWidthPx = 1.5;

QColor SpectrumWindow::modelColour() { return QColor::fromRgb(kModelColour); }

void SpectrumWindow::showModelOfIdentified() {
  m_modelOfIdentified = true;
  if (m_model->isChecked())
    refreshModel();
  else
    m_model->setChecked(true);
}

void SpectrumWindow::refreshModel() {
  const bool hadModel = m_overlay.has_value();
  m_overlay.reset();
  const MeasuredSpectrum *s = currentSpectrum();
  QString caption;
  if (m_model->isChecked() && s) {
    const auto &found = m_identifier->identification();
    std::optional<ModelComposition> composition =
        m_modelOfIdentified ? std::nullopt : fileComposition(*s);
    if (!composition && found && !found->result.elements.empty()) {
      // Weights typed for the set (the simulated spectrum's) hold for the
      // elements in it; the others weigh as the set's default.
      ModelComposition identified;
      bool typed = false;
      for (const IdentifiedElement &e : found->result.elements) {
        identified.z.push_back(e.z);
        const auto at = std::ranges::find(m_set.elements(), e.z);
        const double weight = at == m_set.elements().end()
                                  ? ElementSet::kDefaultWeight
                                  : m_set.weights()[std::size_t(at - m_set.elements().begin())];
        typed = typed || weight != ElementSet::kDefaultWeight;
        identified.weights.push_back(weight);
      }
      identified.source = (typed ? identifiedSetWeights() : identifiedEqualWeights()).toStdString();
      composition = std::move(identified);
    }
    if (!composition) {
      caption = tr("Model: the file states no composition and nothing is identified yet.");
    } else {
      ModelOverlayQuery query = conditionsQuery();
      query.composition = std::move(*composition);
      auto overlay = brindavel::modelOverlay(*s, query);
      if (!overlay) {
        caption = tr("Model: %1").arg(QString::fromStdString(overlay.error()));
      } else {
        m_overlay = std::move(*overlay);
        if (found)
          m_overlay->fwhmSource = found->fwhmSource;
      }
    }
  }
  if (m_overlay)
    caption = modelCaption();
  m_modelCaption->setText(caption);
  m_modelCaption->setVisible(!caption.isEmpty());
  m_plot->setCaption(caption);
  // Identifying without the model on redraws nothing.
  if (hadModel || m_overlay)
    refreshPlot();
}

ModelOverlayQuery SpectrumWindow::conditionsQuery() const {
  // The identification's conditions: E0, source and FWHM as typed there or
  // read from the file, and the FWHM it estimated where the file has none.
  ModelOverlayQuery query;
  if (const auto &found = m_identifier->identification()) {
    query.source = found->query.source;
    query.excitationKeV = found->query.excitationKeV;
    query.takeoffDeg = found->query.takeoffDeg;
    query.fwhmMnEv = found->result.fwhmMnEv;
  }
  return query;
}

QString SpectrumWindow::modelCaption() const {
  if (!m_overlay)
    return {};
  const ModelOverlay &o = *m_overlay;
  const bool electron = o.excitation.source == ExcitationSource::Electron;
  const auto assumed = [](const std::string &source) {
    return source.starts_with("assumed") ? tr(" (assumed)") : QString();
  };
  const auto &found = m_identifier->identification();
  const QString e0Note =
      found && found->excitationSource.starts_with("assumed") ? tr(" (assumed)") : QString();
  // The identification's FWHM says how it was had: "estimated from 5 peaks".
  const QString fwhmNote = o.fwhmSource.starts_with("estimated")
                               ? QStringLiteral(" (%1)").arg(coreText(o.fwhmSource))
                               : assumed(o.fwhmSource);
  QString text = tr("Model (dashed): %1, E0 %2, take-off %3°, window %4%5, FWHM %6 eV at Mn Kα%7; "
                    "%8; scaled ×%9")
                     .arg(electron ? tr("electrons (Bote–Salvat σ, XPP), Castellano continuum")
                                   : tr("photons, thick sample"),
                          shortNumber(o.excitation.energyKeV) + QStringLiteral(" kV") + e0Note,
                          shortNumber(o.excitation.takeoffDeg), coreText(o.windowTitle),
                          assumed(o.layersSource), localeNumber(o.detector.fwhmMnEv, 0), fwhmNote,
                          coreText(o.composition.source),
                          significantText(o.scale, 3).replace(u'.', QLocale().decimalPoint()));
  QStringList ratios;
  for (const FamilyComparison &f : o.families)
    ratios << QStringLiteral("%1 %2 %3")
                  .arg(QString::fromStdString(f.symbol), QString::fromStdString(f.line),
                       localeNumber(f.ratio(), 2));
  if (!ratios.isEmpty())
    text += u'\n' + tr("Model / measured net area: %1").arg(ratios.join(QStringLiteral(" · ")));
  return text;
}

std::vector<PlotMarker> SpectrumWindow::identificationMarkers() const {
  std::vector<PlotMarker> markers;
  const MeasuredSpectrum *s = currentSpectrum();
  const auto &found = m_identifier->identification();
  if (!s || !found)
    return markers;
  for (const IdentifiedPeak &peak : found->result.peaks) {
    PlotMarker m;
    m.energyKeV = peak.peak.energyKeV;
    m.height = s->counts[std::min(peak.peak.apex, s->counts.size() - 1)];
    const Assignment kind =
        peak.labels.empty() ? Assignment::Unexplained : peak.labels.front().kind;
    m.kind = kind == Assignment::Escape || kind == Assignment::DetectorFluorescence
                 ? PlotMarker::Kind::Escape
             : kind == Assignment::Sum ? PlotMarker::Kind::Sum
                                       : PlotMarker::Kind::Line;
    // Colours no spectrum has, and the plot's own whatever the desktop's
    // theme: the plot is white in any theme.
    m.colour = QColor(kind == Assignment::Unexplained ? kUnexplainedColour : kIdentifiedColour);
    m.label = kind == Assignment::Unexplained ? tr("unexplained") : peakAssignmentText(peak);
    markers.push_back(std::move(m));
  }
  return markers;
}

void SpectrumWindow::setIdentificationMarkers(std::vector<PlotMarker> markers) {
  m_identificationMarkers = std::move(markers);
  refreshMarkers();
}

void SpectrumWindow::refreshPlot() {
  std::vector<MeasuredCurve> curves;
  curves.reserve(m_spectra.size());
  const bool perSecond = m_perLiveSecond->isChecked();
  for (const Shown &s : m_spectra) {
    MeasuredCurve curve{shownFileName(QFileInfo(s.path).fileName()), s.colour, s.record.offsetKeV,
                        s.record.gainKeV, s.record.counts};
    curve.unit = tr("counts");
    if (const double scale = scaleOf(s.record); scale != 1.0) {
      for (double &c : curve.counts)
        c *= scale;
      curve.unit = tr("counts/s");
    } else if (perSecond) {
      curve.name += tr(" (counts: no live time)");
    }
    curves.push_back(std::move(curve));
  }
  if (const MeasuredSpectrum *s = currentSpectrum(); s && m_overlay) {
    MeasuredCurve model{tr("Model"), modelColour(), s->offsetKeV, s->gainKeV, m_overlay->model};
    model.style = Qt::DashLine;
    model.widthPx = kModelWidthPx;
    for (double &c : model.counts)
      c *= scaleOf(*s);
    model.unit = scaleOf(*s) != 1.0 ? tr("counts/s") : tr("counts");
    curves.push_back(std::move(model));
  }
  m_plot->setIntensityTitle(perSecond ? tr("Counts per channel per live second")
                                      : tr("Counts per channel"));
  if (curves.empty()) {
    m_plot->showNoSpectrum(tr("Open a spectrum: Ctrl+O, or drop files on any window"));
    m_plot->setMarkers({});
    return;
  }
  m_plot->setMeasured(std::move(curves));
}

void SpectrumWindow::refreshMarkers() {
  std::vector<PlotMarker> markers;
  if (const MeasuredSpectrum *s = currentSpectrum()) {
    std::vector<QColor> colours;
    for (std::size_t i = 0; i < m_set.elements().size(); ++i)
      colours.push_back(setColour(i));
    MarkerOptions options;
    options.escapesAndSums = m_escapesAndSums->isChecked();
    options.edges = m_edges->isChecked();
    // The model's conditions: the overlay's where it is drawn, else as the
    // identification or the file gives them.
    std::optional<ModelConditions> conditions;
    if (m_overlay) {
      conditions =
          ModelConditions{m_overlay->excitation, m_overlay->detector, {}, {}, {}, std::nullopt};
    } else {
      auto read = modelConditions(*s, conditionsQuery());
      // Channels past the highest E0 the model takes, without a stated one:
      // the lines E0 at that bound excites are still marked.
      if (!read && !s->beamKv) {
        ModelOverlayQuery bounded = conditionsQuery();
        bounded.excitationKeV = kMaxExcitationKeV;
        read = modelConditions(*s, bounded);
      }
      if (read)
        conditions = std::move(*read);
    }
    if (conditions)
      if (const auto found = spectrumMarkers(*s, m_set.elements(), conditions->excitation,
                                             conditions->detector, options))
        markers = plotMarkers(*found, m_set.elements(), colours);
  }
  if (m_identifiedMarks->isChecked())
    markers.insert(markers.end(), m_identificationMarkers.begin(), m_identificationMarkers.end());
  // The marks stand on the current spectrum as it is drawn.
  if (const MeasuredSpectrum *s = currentSpectrum())
    for (PlotMarker &m : markers)
      m.height *= scaleOf(*s);
  m_plot->setMarkers(std::move(markers));
}

double SpectrumWindow::scaleOf(const MeasuredSpectrum &spectrum) const {
  if (!m_perLiveSecond->isChecked() || !spectrum.liveTimeS || !(*spectrum.liveTimeS > 0.0))
    return 1.0;
  return 1.0 / *spectrum.liveTimeS;
}

void SpectrumWindow::showMetadata() {
  m_metadata->setRowCount(0);
  const MeasuredSpectrum *s = currentSpectrum();
  if (!s)
    return;
  const auto add = [this](const QString &item, const QString &value) {
    const int row = m_metadata->rowCount();
    m_metadata->insertRow(row);
    // Items hold plain text: a title like "<b>x</b>" shows as written.
    auto *a = new QTableWidgetItem(item);
    auto *b = new QTableWidgetItem(value);
    b->setToolTip(plainToolTip(value));
    m_metadata->setItem(row, 0, a);
    m_metadata->setItem(row, 1, b);
  };
  // The rows' labels by their keys, in the window's language; a key not
  // known here keeps the label as the program's core gives it.
  static const std::map<std::string_view, const char *> labels{
      {"file", QT_TR_NOOP("File")},
      {"format", QT_TR_NOOP("Format")},
      {"title", QT_TR_NOOP("Title")},
      {"signal_type", QT_TR_NOOP("Signal")},
      {"channels", QT_TR_NOOP("Channels")},
      {"offset_keV", QT_TR_NOOP("First channel (keV)")},
      {"gain_keV", QT_TR_NOOP("Energy per channel (keV)")},
      {"energy_unit", QT_TR_NOOP("Energies written in")},
      {"beam_kV", QT_TR_NOOP("Beam or tube (kV)")},
      {"live_time_s", QT_TR_NOOP("Live time (s)")},
      {"real_time_s", QT_TR_NOOP("Real time (s)")},
      {"take_off_deg", QT_TR_NOOP("Take-off angle (°)")},
      {"fwhm_mn_ka_eV", QT_TR_NOOP("FWHM at Mn Kα (eV)")},
      {"fano", QT_TR_NOOP("Fano factor")},
      {"detector", QT_TR_NOOP("Detector")},
      {"composition", QT_TR_NOOP("Composition (mass %)")},
      {"warning", QT_TR_NOOP("Note")},
  };
  // Core's numbers in the window's decimals; the file's own texts (its
  // name, title, detector, keys) as written.
  const auto value = [this](const MetadataRow &row) {
    const QString text = QString::fromStdString(row.value);
    if (row.value == "not stated")
      return tr("not stated");
    if (row.key != "file" && row.key != "title" && row.key != "detector")
      return withLocaleDecimals(text);
    return text;
  };
  std::size_t layerIndex = 0;
  for (const MetadataRow &row : spectrumMetadata(*s)) {
    if (row.key == "layer" && layerIndex < s->layers.size()) {
      // Said from the layer itself: the implication may begin with the
      // value it was read from, which the row already shows once.
      const StatedLayer &layer = s->layers[layerIndex++];
      const std::string_view implication = implicationAfterValue(layer);
      add(tr("Layer %1").arg(QString::fromStdString(layer.key)),
          QStringLiteral("%1 = %2: %3")
              .arg(QString::fromStdString(layer.key), QString::fromStdString(layer.rawValue),
                   coreText(implication)));
      continue;
    }
    const auto label = labels.find(row.key);
    if (row.key == "energy_unit") {
      add(tr(label->second), QStringLiteral("%1 (%2)").arg(QString::fromStdString(s->energyUnit),
                                                           coreText(s->energyUnitSource)));
      continue;
    }
    // Core's own sentences, not what the file wrote.
    const bool cores = row.key == "warning" || row.key == "composition";
    add(label != labels.end() ? tr(label->second) : QString::fromStdString(row.label),
        cores ? coreText(row.value) : value(row));
  }
  for (const SpectrumKey &key : s->keys)
    add(coreText(key.unitTag.empty() ? key.name : key.name + " -" + key.unitTag),
        QString::fromStdString(key.value));
  m_metadata->resizeRowsToContents();
}

void SpectrumWindow::showStatus(const QString &text) {
  m_lastError = text;
  m_status->setText(text);
  m_status->setToolTip(QString());
}

QByteArray SpectrumWindow::curvesCsv() const {
  const auto number = [](double value, int decimals) {
    return QByteArray::number(value, 'f', decimals);
  };
  QByteArray csv = "spectrum,energy_keV,value\r\n";
  const double from = m_plot->viewFromKeV(), to = m_plot->viewToKeV();
  const std::vector<MeasuredCurve> &curves = m_plot->measured();
  for (const MeasuredCurve &curve : curves) {
    // A name with a comma or a quote is quoted, as RFC 4180 asks.
    QByteArray name = curve.name.toUtf8();
    if (name.contains(',') || name.contains('"') || name.contains('\n'))
      name = '"' + name.replace("\"", "\"\"") + '"';
    for (std::size_t i = 0; i < curve.counts.size(); ++i) {
      const double e = curve.offsetKeV + curve.gainKeV * double(i);
      if (e < from || e > to)
        continue;
      csv += name + ',' + number(e, 6) + ',' + number(curve.counts[i], 4) + "\r\n";
    }
  }
  // What each file says of how it was measured, in one last line.
  QStringList conditions;
  for (const Shown &shown : m_spectra) {
    const MeasuredSpectrum &r = shown.record;
    QStringList parts;
    if (r.beamKv)
      parts << tr("E0 %1 kV").arg(*r.beamKv);
    if (r.liveTimeS)
      parts << tr("live time %1 s").arg(*r.liveTimeS);
    if (r.takeOffAngleDeg)
      parts << tr("take-off %1°").arg(*r.takeOffAngleDeg);
    parts << tr("offset %1 keV, gain %2 keV a channel").arg(r.offsetKeV).arg(r.gainKeV);
    conditions << fromUtf8(r.fileName) + QStringLiteral(": ") + parts.join(QStringLiteral(", "));
  }
  QString unit = curves.empty() ? QString() : curves.front().unit;
  QString last = tr("Values in %1; %2").arg(unit, conditions.join(QStringLiteral("; ")));
  last.replace(u'"', u'\'');
  csv += '"' + last.toUtf8() + "\"\r\n";
  return csv;
}

std::optional<QString> SpectrumWindow::saveTo(const QString &path) const {
  if (m_spectra.empty())
    return tr("there is no spectrum to save");
  const QByteArray bytes =
      path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive)
          ? curvesCsv()
          : plotFigureBytes(*m_plot, path, tr("Measured spectrum"), m_plot->caption());
  if (bytes.isEmpty())
    return tr("the picture could not be drawn");
  return writeWholeFile(path, bytes);
}

void SpectrumWindow::save() {
  if (m_spectra.empty()) {
    showStatus(tr("Open a spectrum first: there is nothing to save"));
    return;
  }
  const QString target =
      askWhereToSaveFigure(this, tr("Save the plot or its curves"), QStringLiteral("measured.svg"),
                           tr("SVG (*.svg);;PNG (*.png);;CSV table (*.csv)"));
  if (target.isEmpty())
    return;
  const std::optional<QString> failure = saveTo(target);
  showStatus(failure ? tr("%1 was not saved: %2").arg(QFileInfo(target).fileName(), *failure)
                     : tr("Saved %1").arg(QFileInfo(target).fileName()));
}

void SpectrumWindow::copyPlot() const {
  if (m_spectra.empty())
    return;
  QImage image(m_plot->size() * 2, QImage::Format_RGB32);
  image.setDevicePixelRatio(2.0);
  QPainter painter(&image);
  painter.setFont(m_plot->font());
  m_plot->paint(painter, m_plot->size(),
                EmissionPlot::PaintOptions{.labels = true, .caption = true, .hover = false});
  painter.end();
  QGuiApplication::clipboard()->setImage(image);
}

} // namespace brindavel
