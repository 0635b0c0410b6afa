#include "ui/windows/emissionwindow.h"
#include "ui/windows/tubepanel.h"

#include "ui/navigation/windownavigator.h"
#include "ui/plot/emissionplot.h"
#include "ui/plot/plotfigure.h"
#include "ui/style/fonts.h"
#include "ui/style/style.h"
#include "ui/widgets/coretext.h"
#include "ui/widgets/elementnames.h"
#include "ui/widgets/elementset.h"
#include "ui/widgets/linetexts.h"
#include "ui/widgets/paragraphlabel.h"
#include "ui/widgets/savefile.h"
#include "ui/widgets/tabletext.h"
#include "ui/widgets/texttable.h"

#include "core/citations.h"
#include "core/element/element_names.h"
#include "core/output/emsa_writer.h"
#include "core/output/set_tables.h"
#include "core/physics/line_catalog.h"
#include "core/physics/set_catalog.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPromise>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QTableView>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <optional>
#include <utility>

namespace brindavel {

namespace {

constexpr double kTextPoints = 9.0;
// Values (channels × columns with energy and total) Ctrl+C copies: some
// 50 MB of text, a second or less.
constexpr std::size_t kMaxCopiedValues = 4'000'000;
constexpr int kScreenMargin = 10; // pixels between the window and the screen's edge
constexpr QRgb kEscapeColour = 0x7F7F7F;
constexpr QRgb kSumColour = 0x8C564B;
constexpr QRgb kContinuumColour = 0xA0A0A0;
constexpr QRgb kScatterColour = 0x17BECF;
// A function, not a constant: the translation is installed after static
// initialisation.
QString usageHint() {
  return brindavel::EmissionWindow::tr(
      "Wheel or +/−: zoom · drag: zoom to a range · right-drag, Shift+drag "
      "or arrows: pan · double-click or Home: show all");
}

constexpr const char *kOverlapHeadings[] = {
    QT_TRANSLATE_NOOP("brindavel::EmissionWindow", "Element"),
    QT_TRANSLATE_NOOP("brindavel::EmissionWindow", "Line"),
    QT_TRANSLATE_NOOP("brindavel::EmissionWindow", "Energy (keV)"),
    QT_TRANSLATE_NOOP("brindavel::EmissionWindow", "Element"),
    QT_TRANSLATE_NOOP("brindavel::EmissionWindow", "Line"),
    QT_TRANSLATE_NOOP("brindavel::EmissionWindow", "Energy (keV)"),
    "ΔE (eV)",
    "FWHM (eV)",
    QT_TRANSLATE_NOOP("brindavel::EmissionWindow", "b in a (%)"),
    QT_TRANSLATE_NOOP("brindavel::EmissionWindow", "a in b (%)")};

// The window presets the box offers, in its order; "user table…" follows.
constexpr WindowPreset kWindowPresets[] = {WindowPreset::None,    WindowPreset::Be8,
                                           WindowPreset::Be12,    WindowPreset::Be25,
                                           WindowPreset::Polymer, WindowPreset::Si3N4};
struct CrystalChoice {
  const char *caption;
  std::optional<CrystalPreset> preset; // nullopt: every photon counted
};
const CrystalChoice kCrystals[] = {
    {QT_TRANSLATE_NOOP("brindavel::EmissionWindow", "ideal (absorbs all)"), std::nullopt},
    {QT_TRANSLATE_NOOP("brindavel::EmissionWindow", "SDD: Si 0.45 mm, 10 nm Al, 30 nm dead Si"),
     CrystalPreset::Sdd},
    {QT_TRANSLATE_NOOP("brindavel::EmissionWindow", "Si(Li): Si 3 mm, 20 nm Au, 0.1 µm dead Si"),
     CrystalPreset::SiLi},
    {"CdTe 1 mm", CrystalPreset::CdTe},
};
constexpr int kClosedComboCharacters = 8;
constexpr int kTubeSource = 2; // the source box's item for an X-ray tube
// A wait a user notices: past it the status line says the work goes on.
constexpr int kBusySignMs = 100;
// Samples of the efficiency curve across the spectrum's range.
constexpr int kEfficiencyPoints = 800;

struct Material {
  const char *caption;
  DetectorMaterial material;
};
constexpr Material kMaterials[] = {
    {"Si", DetectorMaterial::Si}, {"Ge", DetectorMaterial::Ge}, {"CdTe", DetectorMaterial::CdTe}};

std::optional<double> parseNumber(const QString &text) {
  return parseTypedNumber(text.toStdString());
}

QString fixed(double value, int decimals) {
  return QString::fromStdString(fixedText(value, decimals));
}

// "+8.3", "−1.2" (U+2212), "0.0" for a difference that rounds to nothing.
QString signedFixed(double value, int decimals) {
  QString text = fixed(std::fabs(value), decimals);
  if (text == fixed(0.0, decimals))
    return text;
  return (value < 0 ? QStringLiteral("−") : QStringLiteral("+")) + text;
}

} // namespace

EmissionWindow::EmissionWindow(WindowNavigator &navigator, ElementSet &set, QWidget *parent)
    : QWidget(parent), m_navigator(navigator), m_set(set) {
  setUpResizableWindow(this, QStringLiteral("Spectrum"), tr("Overlaps and spectrum"),
                       QSize(980, 680), meiryoFont(kTextPoints));
  createControls();
  // At the right, beside the periodic table that drives it.
  fitToAvailableArea(this);
  if (!restoreRememberedPlace(this))
    placeClearOf(this, areaEdgePlace(this, Qt::AlignRight, kScreenMargin),
                 {m_navigator.window(WindowId::PeriodicTable)});
  showSetText();
  recompute();
}

QLineEdit *EmissionWindow::makeField(const char *name, const QString &text, const QString &tip,
                                     bool spectrumOnly) {
  auto *edit = new QLineEdit(text, this);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setToolTip(tip);
  edit->setMaximumWidth(70);
  if (spectrumOnly)
    connect(edit, &QLineEdit::textChanged, this, &EmissionWindow::recomputeSpectrum);
  else
    connect(edit, &QLineEdit::textChanged, this, &EmissionWindow::recompute);
  return edit;
}

// The window's controls, phase by phase: the sample and the detector; the
// model's options and the spectrum's range; the overlaps, the plot and the
// texts under them; their layout; what each does; the keys.
void EmissionWindow::createControls() {
  createSampleAndDetector();
  createOptions();
  createResultViews();
  layOutControls();
  connectControls();
  setUpKeys();
}

void EmissionWindow::createSampleAndDetector() {
  m_setText = new QLabel(this);
  m_setText->setObjectName(QStringLiteral("SetText"));
  m_showTable = new QPushButton(tr("Periodic &table"), this);
  makeFlatButton(m_showTable);
  m_showTable->setObjectName(QStringLiteral("ShowPeriodicTable"));
  m_showTable->setAutoDefault(false);
  m_weights = new QLineEdit(this);
  m_weights->setObjectName(QStringLiteral("Weights"));
  m_weights->setToolTip(tr("One weight per element, in the set's order (default 1)"));
  m_source = new QComboBox(this);
  m_source->setObjectName(QStringLiteral("Source"));
  nameComboBox(m_source, tr("Excitation source"));
  m_source->addItem(tr("photon"));
  m_source->addItem(tr("electron"));
  m_source->addItem(tr("tube"));
  m_source->setToolTip(
      tr("Photons (XRF): a thin sample, CS_FluorLine_Kissel_Cascade; electrons (SEM, EPMA): a "
         "bulk sample of the weights as mass fractions, Bote–Salvat cross-sections and XPP") +
      tr("; tube: photons of an X-ray tube's spectrum at E0 kV (Ebel 1999, 2003)"));
  m_tube = new TubePanel(this);
  m_tube->setVisible(false);
  m_takeoff = makeField("Takeoff", QString::number(kDefaultElectronTakeoffDeg),
                        tr("Take-off angle, degrees: the detector's axis to the "
                           "sample's surface (electrons)"));
  m_detector = new QComboBox(this);
  m_detector->setObjectName(QStringLiteral("Detector"));
  nameComboBox(m_detector, tr("Detector material"));
  for (const Material &material : kMaterials)
    m_detector->addItem(QString::fromLatin1(material.caption));
  {
    QStringList constants;
    for (const Material &material : kMaterials) {
      const MaterialConstants &c = materialConstants(material.material);
      constants.append(tr("%1: ε %2 eV, F %3")
                           .arg(fromUtf8(c.name), QString::number(c.pairEnergyEv, 'g', 4),
                                QString::number(c.fano, 'g', 4)));
    }
    m_detector->setToolTip(tr("FWHM(E) = √(FWHM_Mn² + 2.3548² · ε · F · (E − 5.8987 keV))\n") +
                           constants.join(u'\n'));
  }
  m_window = new QComboBox(this);
  m_window->setObjectName(QStringLiteral("Window"));
  nameComboBox(m_window, tr("Detector window"));
  for (const WindowPreset preset : kWindowPresets)
    m_window->addItem(coreText(windowPresetTitle(preset)));
  m_window->addItem(tr("user table…"));
  m_window->setToolTip(tr("The detector's window: its transmission is part of each "
                          "line's detected intensity (μ from xraylib)"));
  m_crystal = new QComboBox(this);
  m_crystal->setObjectName(QStringLiteral("Crystal"));
  nameComboBox(m_crystal, tr("Detector crystal"));
  for (const CrystalChoice &choice : kCrystals)
    m_crystal->addItem(tr(choice.caption));
  m_crystal->setToolTip(tr("ε = T_window · Π exp(−μρt) of the front layers · "
                           "(1 − exp(−μρt) of the crystal)"));
  // Their long captions show in full when the box opens; closed, they keep
  // the settings row as narrow as it was, and the tooltip says the choice
  // whole.
  for (QComboBox *box : {m_window, m_crystal}) {
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(kClosedComboCharacters);
    box->view()->setMinimumWidth(box->view()->sizeHintForColumn(0) + 24);
    const QString about = box->toolTip();
    const auto sayChoice = [box, about] {
      box->setToolTip(plainToolTip(box->currentText() + u'\n' + about));
    };
    sayChoice();
    connect(box, &QComboBox::currentIndexChanged, box, sayChoice);
  }
}

void EmissionWindow::createOptions() {
  m_fwhm = makeField("Fwhm", QStringLiteral("130"), tr("FWHM at Mn Kα (5.899 keV), eV"));
  m_excitation = makeField("Excitation", QStringLiteral("20"),
                           tr("Excitation energy E0, keV: a line counts only if the edge of "
                              "its initial level lies below it"));
  m_thick = new QCheckBox(tr("T&hick"), this);
  m_thick->setObjectName(QStringLiteral("Thick"));
  m_thick->setToolTip(
      tr("Photons: a bulk sample of the weights as mass fractions, absorbing the beam (45° in) "
         "and each line on its way to the detector (at the take-off angle)"));
  m_scatter = new QCheckBox(tr("Scatt&er"), this);
  m_scatter->setObjectName(QStringLiteral("Scatter"));
  m_scatter->setToolTip(
      tr("Photons: the source line scattered back, Rayleigh at E0 and Compton at the angle "
         "180° − 45° − take-off (xraylib DCS_Rayl, DCS_Compt)"));
  m_continuum = new QCheckBox(tr("Co&ntinuum"), this);
  m_continuum->setObjectName(QStringLiteral("Continuum"));
  const Citation &continuum = citation("castellano-2004");
  m_continuum->setToolTip(
      tr("Electrons: the continuum of %1 et al. (%2) under the lines, ending at E0")
          .arg(QString::fromStdString(surnames(continuum).front()))
          .arg(continuum.year));
  m_minRelative = makeField("MinRelative", QStringLiteral("5"),
                            tr("Lines of a lower relative (within the family, Kα1, Lα1, "
                               "Mα1 = 100) are left out of the overlap check"));
  m_from = makeField("From", QStringLiteral("0.1"), tr("Spectrum from, keV"), true);
  m_to = makeField("To", QStringLiteral("20"), tr("Spectrum to, keV"), true);
  m_step = makeField("Step", QStringLiteral("0.005"), tr("Channel width, keV"), true);
  m_escapes = new QCheckBox(tr("E&scape peaks"), this);
  m_escapes->setObjectName(QStringLiteral("Escapes"));
  m_sums = new QCheckBox(tr("S&um peaks"), this);
  m_sums->setObjectName(QStringLiteral("Sums"));
  m_logarithmic = new QCheckBox(tr("&Log scale"), this);
  m_logarithmic->setObjectName(QStringLiteral("Logarithmic"));
  m_save = new QPushButton(tr("Sa&ve…"), this);
  makeFlatButton(m_save);
  m_save->setObjectName(QStringLiteral("Save"));
  m_save->setAutoDefault(false);
}

void EmissionWindow::createResultViews() {
  QStringList headings;
  for (const char *heading : kOverlapHeadings)
    headings.append(tr(heading));
  // The two lines of a pair are a and b: a screen reader names each column
  // once, not "Element" twice.
  for (int column = 0; column < 6; ++column) {
    const QString side = column < 3 ? QStringLiteral("a") : QStringLiteral("b");
    QString &heading = headings[column];
    heading = heading.endsWith(QStringLiteral(" (keV)"))
                  ? heading.chopped(6) + u' ' + side + QStringLiteral(" (keV)")
                  : heading + u' ' + side;
  }
  QList<int> numbers{2, 5};
  for (int column = 6; column < headings.size(); ++column)
    numbers.append(column);
  m_overlapModel = new TextTableModel(headings, numbers, this);
  m_overlaps = new QTableView(this);
  m_overlaps->setModel(m_overlapModel);
  setUpTable(m_overlaps, QStringLiteral("Overlaps"), tr("Overlapping lines"), [this] {
    return QString::fromStdString(spectrumCitation()) + tr("; ") + m_settingsText;
  });
  m_overlaps->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  m_overlaps->setToolTip(
      tr("Pairs of lines of two elements where either gives at least 1 % of the modelled counts "
         "within ±FWHM/2 of the other (weights × intensity at E0), the largest share first"));
  m_freeLines = new ParagraphLabel(this);
  m_freeLines->setObjectName(QStringLiteral("FreeLines"));
  m_freeLines->setToolTip(
      tr("Each element's strongest line where the other elements give less than 10 % of the "
         "counts within ±FWHM/2, that shows as a maximum or shoulder and holds at least 5 % of "
         "the element's strongest line at E0"));
  m_plot = new EmissionPlot(this);
  m_model = new ParagraphLabel(this);
  m_model->setObjectName(QStringLiteral("Model"));
  m_readout = new QLabel(this);
  m_readout->setObjectName(QStringLiteral("Readout"));
  m_readout->setTextFormat(Qt::PlainText);
  m_readout->setWordWrap(true);
  m_readout->setText(usageHint());
  m_status = new QLabel(this);
  m_status->setObjectName(QStringLiteral("Status"));
  m_status->setTextFormat(Qt::PlainText);
}

void EmissionWindow::layOutControls() {
  const auto labelled = [this](const QString &caption, QWidget *buddy) {
    auto *label = new QLabel(caption, this);
    label->setBuddy(buddy);
    return label;
  };
  auto *top = new QHBoxLayout;
  top->addWidget(new QLabel(tr("Elements:"), this));
  top->addWidget(m_setText, 1);
  top->addWidget(labelled(tr("&Weights"), m_weights));
  top->addWidget(m_weights, 1);
  top->addWidget(labelled(tr("Sou&rce"), m_source));
  top->addWidget(m_source);
  top->addWidget(labelled(tr("T&ake-off (°)"), m_takeoff));
  top->addWidget(m_takeoff);
  top->addWidget(m_thick);
  top->addWidget(m_showTable);
  auto *settings = new QHBoxLayout;
  settings->addWidget(labelled(tr("&Detector"), m_detector));
  settings->addWidget(m_detector);
  settings->addWidget(labelled(tr("W&indow"), m_window));
  settings->addWidget(m_window);
  settings->addWidget(labelled(tr("&Crystal"), m_crystal));
  settings->addWidget(m_crystal);
  settings->addWidget(labelled(tr("&FWHM at Mn Kα (eV)"), m_fwhm));
  settings->addWidget(m_fwhm);
  settings->addWidget(labelled(tr("E&0 (keV)"), m_excitation));
  settings->addWidget(m_excitation);
  settings->addWidget(labelled(tr("&Min. relative"), m_minRelative));
  settings->addWidget(m_minRelative);
  settings->addStretch(1);
  auto *plotSettings = new QHBoxLayout;
  plotSettings->addWidget(labelled(tr("Fr&om (keV)"), m_from));
  plotSettings->addWidget(m_from);
  plotSettings->addWidget(labelled(tr("To (&keV)"), m_to));
  plotSettings->addWidget(m_to);
  plotSettings->addWidget(labelled(tr("Ste&p (keV)"), m_step));
  plotSettings->addWidget(m_step);
  plotSettings->addWidget(m_escapes);
  plotSettings->addWidget(m_sums);
  plotSettings->addWidget(m_continuum);
  plotSettings->addWidget(m_scatter);
  plotSettings->addWidget(m_logarithmic);
  plotSettings->addStretch(1);
  plotSettings->addWidget(m_save);

  auto *overlapPane = new QWidget(this);
  auto *overlapLayout = new QVBoxLayout(overlapPane);
  overlapLayout->setContentsMargins(0, 0, 0, 0);
  overlapLayout->addWidget(m_overlaps, 1);
  overlapLayout->addWidget(m_freeLines);
  auto *plotPane = new QWidget(this);
  auto *plotLayout = new QVBoxLayout(plotPane);
  plotLayout->setContentsMargins(0, 0, 0, 0);
  plotLayout->addLayout(plotSettings);
  plotLayout->addWidget(m_plot, 1);
  plotLayout->addWidget(m_model);
  auto *split = new QSplitter(Qt::Vertical, this);
  split->addWidget(overlapPane);
  split->addWidget(plotPane);
  split->setSizes({230, 460});
  split->setChildrenCollapsible(false);

  auto *layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(settings);
  layout->addWidget(m_tube);
  layout->addWidget(split, 1);
  layout->addWidget(m_readout);
  layout->addWidget(m_status);
}

EmissionWindow::~EmissionWindow() { stopWork(); }

// The work draws its curves with the application's fonts: it ends before the
// window, and so before the application, is gone.
void EmissionWindow::stopWork() {
  m_stop.request_stop();
  if (m_running)
    m_watcher->waitForFinished();
}

void EmissionWindow::connectControls() {
  m_watcher = new QFutureWatcher<Answer>(this);
  connect(m_watcher, &QFutureWatcherBase::finished, this, &EmissionWindow::answered);
  connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
          &EmissionWindow::stopWork);
  m_busySign = new QTimer(this);
  m_busySign->setSingleShot(true);
  m_busySign->setInterval(kBusySignMs);
  connect(m_busySign, &QTimer::timeout, this, [this] {
    if (m_running)
      showStatus(tr("Computing…"));
  });
  connect(&m_set, &ElementSet::changed, this, [this] {
    showSetText();
    recompute();
  });
  connect(m_weights, &QLineEdit::textChanged, this, [this] {
    if (!m_showingSet)
      applyWeights();
  });
  connect(m_detector, &QComboBox::currentIndexChanged, this, [this](int index) {
    // A FWHM left at one material's default follows to the next one's.
    const DetectorMaterial now = kMaterials[std::max(0, index)].material;
    if (parseNumber(m_fwhm->text()) == defaultFwhmMnEv(m_fwhmMaterial))
      m_fwhm->setText(QString::number(defaultFwhmMnEv(now)));
    m_fwhmMaterial = now;
    recompute();
  });
  connect(m_window, &QComboBox::activated, this, [this](int index) {
    if (index == int(std::size(kWindowPresets)))
      pickWindowTable();
  });
  connect(m_window, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (index < int(std::size(kWindowPresets)))
      m_windowIndex = index;
    recompute();
  });
  connect(m_crystal, &QComboBox::currentIndexChanged, this, [this](int index) {
    // The crystal's material is the detector's: follow it in that box.
    if (const auto preset = kCrystals[std::size_t(std::max(0, index))].preset) {
      Detector picked;
      applyCrystalPreset(picked, *preset);
      for (std::size_t i = 0; i < std::size(kMaterials); ++i)
        if (kMaterials[i].material == picked.material)
          m_detector->setCurrentIndex(int(i));
    }
    recompute();
  });
  connect(m_escapes, &QCheckBox::toggled, this, &EmissionWindow::recomputeSpectrum);
  connect(m_sums, &QCheckBox::toggled, this, &EmissionWindow::recomputeSpectrum);
  connect(m_continuum, &QCheckBox::toggled, this, &EmissionWindow::recomputeSpectrum);
  connect(m_scatter, &QCheckBox::toggled, this, &EmissionWindow::recomputeSpectrum);
  connect(m_thick, &QCheckBox::toggled, this, &EmissionWindow::recompute);
  connect(m_source, &QComboBox::currentIndexChanged, this, [this](int index) {
    m_tube->setVisible(index == kTubeSource);
    recompute();
  });
  connect(m_tube, &TubePanel::changed, this, &EmissionWindow::recompute);
  connect(m_logarithmic, &QCheckBox::toggled, m_plot, &EmissionPlot::setLogarithmic);
  connect(m_save, &QPushButton::clicked, this, &EmissionWindow::save);
  connect(m_showTable, &QPushButton::clicked, this,
          [this] { m_navigator.show(WindowId::PeriodicTable); });
  // The usage hint stays out of the plot: it shows here while the pointer
  // is not over the curves.
  connect(m_plot, &EmissionPlot::hoverChanged, this,
          [this](const QString &text) { m_readout->setText(text.isEmpty() ? usageHint() : text); });
}

void EmissionWindow::setUpKeys() {
  // Row by row, as laid out, then the pairs and the plot under them.
  const QList<QWidget *> order{m_weights,     m_source,   m_takeoff,   m_thick,   m_showTable,
                               m_detector,    m_window,   m_crystal,   m_fwhm,    m_excitation,
                               m_minRelative, m_overlaps, m_from,      m_to,      m_step,
                               m_escapes,     m_sums,     m_continuum, m_scatter, m_logarithmic,
                               m_save,        m_plot};
  for (qsizetype i = 1; i < order.size(); ++i)
    setTabOrder(order[i - 1], order[i]);
  // The tube's fields follow the source that shows them.
  QWidget *before = m_source;
  for (QWidget *field : m_tube->focusOrder())
    setTabOrder(std::exchange(before, field), field);

  auto *copy = new QShortcut(QKeySequence::Copy, this);
  connect(copy, &QShortcut::activated, this, &EmissionWindow::copySpectrum);
  auto *periodicTable = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_T), this);
  connect(periodicTable, &QShortcut::activated, this,
          [this] { m_navigator.show(WindowId::PeriodicTable); });
}

void EmissionWindow::showSetText() {
  QStringList symbols, weights;
  for (std::size_t i = 0; i < m_set.elements().size(); ++i) {
    symbols.append(fromUtf8(elementSymbol(m_set.elements()[i])));
    weights.append(QString::number(m_set.weights()[i], 'g', 6));
  }
  m_setText->setText(symbols.isEmpty() ? tr("none (pick them in the periodic table)")
                                       : symbols.join(u' '));
  // Keeps what the user types while it says the same.
  std::vector<double> typed;
  for (const QString &part : m_weights->text().split(u' ', Qt::SkipEmptyParts))
    typed.push_back(parseNumber(part).value_or(-1.0));
  if (typed != m_set.weights()) {
    m_showingSet = true;
    m_weights->setText(weights.join(u' '));
    m_showingSet = false;
  }
}

void EmissionWindow::applyWeights() {
  std::vector<double> weights;
  const QStringList parts = m_weights->text().split(u' ', Qt::SkipEmptyParts);
  for (const QString &part : parts)
    weights.push_back(parseNumber(part).value_or(std::nan("")));
  if (const auto problem = checkWeights(weights, m_set.elements().size())) {
    showStatus(tr("Weights: %1").arg(fromUtf8(*problem)));
    return;
  }
  if (weights == m_set.weights())
    recompute();
  else
    m_set.setWeights(weights); // recomputes through changed()
}

std::optional<EmissionWindow::Settings> EmissionWindow::readSettings(QString &problem) const {
  const auto number = [&](QLineEdit *edit, const char *what) -> std::optional<double> {
    const std::optional<double> value = parseNumber(edit->text());
    if (!value && problem.isEmpty())
      problem = tr("%1: “%2” is not a number").arg(tr(what), edit->text());
    return value;
  };
  const auto fwhm = number(m_fwhm, "FWHM");
  const auto excitation = number(m_excitation, "E0");
  const auto takeoff = number(m_takeoff, QT_TR_NOOP("take-off"));
  const auto minRelative = number(m_minRelative, QT_TR_NOOP("minimum relative"));
  const auto from = number(m_from, QT_TR_NOOP("from"));
  const auto to = number(m_to, QT_TR_NOOP("to"));
  const auto step = number(m_step, QT_TR_NOOP("step"));
  if (!problem.isEmpty())
    return std::nullopt;
  std::optional<std::string_view> refused = checkFwhm(*fwhm);
  if (!refused)
    refused = checkExcitation(*excitation);
  if (!refused)
    refused = checkAngle(*takeoff, kTakeoffMessage);
  if (!refused)
    refused = checkMinRelative(*minRelative);
  if (!refused)
    refused = checkRange(*from, *to, *step);
  if (refused) {
    problem = fromUtf8(*refused);
    return std::nullopt;
  }
  // One channel is a spectrum, but no curve to draw.
  if (std::floor((*to - *from) / *step + 1e-9) < 1) {
    problem = tr("the range and step give fewer than two channels");
    return std::nullopt;
  }
  Settings settings;
  if (const auto preset = kCrystals[std::size_t(std::max(0, m_crystal->currentIndex()))].preset)
    applyCrystalPreset(settings.detector, *preset);
  if (m_window->currentIndex() < int(std::size(kWindowPresets))) {
    auto window = makeWindow(kWindowPresets[std::size_t(std::max(0, m_window->currentIndex()))]);
    if (!window) {
      problem = QString::fromStdString(window.error());
      return std::nullopt;
    }
    settings.detector.layers.window = std::move(*window);
  } else {
    settings.detector.layers.window = m_windowTable;
  }
  settings.detector.material = kMaterials[std::max(0, m_detector->currentIndex())].material;
  settings.detector.fwhmMnEv = *fwhm;
  settings.excitationKeV = *excitation;
  settings.model.excitation.source =
      m_source->currentIndex() == 1 ? ExcitationSource::Electron : ExcitationSource::Photon;
  if (m_source->currentIndex() == kTubeSource) {
    settings.model.tube = m_tube->tube(*excitation, problem);
    if (!settings.model.tube)
      return std::nullopt;
  }
  settings.model.excitation.energyKeV = *excitation;
  settings.model.excitation.takeoffDeg = *takeoff;
  settings.model.excitation.thick = m_thick->isChecked();
  settings.model.weights = m_set.weights();
  settings.minRelative = *minRelative;
  SimulationOptions &options = settings.options;
  options.escapes = m_escapes->isChecked();
  options.sums = m_sums->isChecked();
  options.continuum = m_continuum->isChecked();
  options.scatter = m_scatter->isChecked();
  options.grid = {*from, *to, *step};
  const SimulationRequest request{m_set.elements(), settings.model, settings.detector, options};
  if (const auto tooLarge = checkSpectrumSize(*from, *to, *step, simulatedColumns(request))) {
    problem = QString::fromStdString(*tooLarge);
    return std::nullopt;
  }
  return settings;
}

void EmissionWindow::recompute() {
  m_overlapsStale = true;
  refresh();
}

void EmissionWindow::recomputeSpectrum() { refresh(); }

void EmissionWindow::refresh() {
  QString problem;
  std::optional<Settings> settings = readSettings(problem);
  if (!settings) {
    m_fieldProblem = problem;
    showStatus(problem);
    return;
  }
  m_fieldProblem.clear();
  if (m_running) {
    // One more run with the fields as they are, once this one, stopped as
    // no longer wanted, ends.
    m_again = true;
    m_stop.request_stop();
    return;
  }
  // The work holds its own copy of the settings and the shared caches, so
  // the fields may change or the window close while it runs.
  SpectrumJob job{{m_set.elements(), settings->model, settings->detector, settings->options},
                  settings->minRelative,
                  m_overlapsStale};
  // The plot's frame as it is now: an answer for it comes with its curves drawn.
  const EmissionPlot::CurveView view = m_plot->curveView();
  auto promise = std::make_shared<QPromise<Answer>>();
  m_running = true;
  m_stop = std::stop_source();
  m_watcher->setFuture(promise->future());
  promise->start();
  QThreadPool::globalInstance()->start([promise, work = m_work, job = std::move(job),
                                        settings = std::move(*settings), view,
                                        stop = m_stop.get_token()] {
    // The curves are drawn once the spectrum is, while the overlaps are
    // still checked.
    std::optional<EmissionPlot::CurveLayer> layer;
    SpectrumAnswer worked = work->run(
        job,
        [&](const SpectrumAnswer &drawn) {
          layer = EmissionPlot::drawCurveLayer(drawn.spectrum,
                                               curveColours(drawn, settings.options), view);
        },
        stop);
    Answer answer{settings, job.request, std::move(worked), std::nullopt, std::move(layer)};
    if (answer.work.overlaps)
      answer.texts = overlapTexts(answer.work.set, *answer.work.overlaps);
    promise->addResult(std::move(answer));
    promise->finish();
  });
  if (!m_busySign->isActive())
    m_busySign->start();
}

void EmissionWindow::answered() {
  m_running = false;
  if (m_again) {
    // Stale: the fields changed since it began; what is shown stays.
    m_again = false;
    refresh();
    return;
  }
  m_busySign->stop();
  QFuture<Answer> future = m_watcher->future();
  if (future.resultCount() == 0)
    return;
  Answer answer = future.takeResult();
  if (answer.work.stopped)
    return;
  showAnswer(std::move(answer));
  emit answerShown();
}

bool EmissionWindow::waitForAnswer(int timeoutMs) {
  const QDeadlineTimer deadline(timeoutMs);
  while (m_running) {
    if (deadline.hasExpired())
      return false;
    m_watcher->waitForFinished();
    QCoreApplication::sendPostedEvents(m_watcher);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

void EmissionWindow::showAnswer(Answer answer) {
  const Settings &settings = answer.settings;
  SpectrumAnswer &work = answer.work;
  const ChannelGrid &grid = settings.options.grid;
  if (!work.problem.empty()) {
    const QString problem = QString::fromStdString(work.problem);
    showStatus(problem);
    m_plot->showNoSpectrum(problem);
    m_shownFor.reset();
    return;
  }
  if (work.outOfMemory) {
    showStatus(tr("Not enough memory for %1 channels: a larger step or a narrower "
                  "range")
                   .arg(channelCount(grid.fromKeV, grid.toKeV, grid.stepKeV)));
    return;
  }
  const bool electron = settings.model.excitation.source == ExcitationSource::Electron;
  const bool thick = !electron && settings.model.excitation.thick;
  m_unitSuffix =
      intensityUnit(settings.model.excitation.source, thick, false, settings.model.tube.has_value())
          .suffix;
  m_shownFor = std::move(answer.request);
  // Typing in a field only the spectrum reads leaves the pairs alone: with
  // 92 elements they are 1,465 rows.
  if (answer.texts) {
    m_pairCount = work.overlaps->pairs.size();
    showOverlaps(std::move(*answer.texts));
    m_overlapsStale = false;
  }
  showSpectrum(work, settings, std::move(answer.layer));
  describeModel(settings, work);
  QString status = work.set.empty() ? tr("No elements: pick them in the periodic table (Ctrl+T)")
                                    : tr("%1 overlapping pairs · %2 channels")
                                          .arg(m_pairCount)
                                          .arg(m_plot->spectrum().channels());
  if (const std::string note = impossibleFwhmNote(settings.detector); !note.empty())
    status = QString::fromStdString(note) + QStringLiteral(" · ") + status;
  // A field refused since this was asked: its reason stays in sight.
  showStatus(m_fieldProblem.isEmpty() ? status : m_fieldProblem);
}

std::vector<QColor> EmissionWindow::curveColours(const SpectrumAnswer &work,
                                                 const SimulationOptions &options) {
  std::vector<QColor> colours;
  for (std::size_t i = 0; i < work.set.size(); ++i)
    colours.push_back(setColour(i));
  if (options.escapes)
    colours.push_back(QColor::fromRgb(kEscapeColour));
  if (options.sums)
    colours.push_back(QColor::fromRgb(kSumColour));
  if (work.scatter)
    colours.push_back(QColor::fromRgb(kScatterColour));
  if (work.continuum)
    colours.push_back(QColor::fromRgb(kContinuumColour));
  return colours;
}

void EmissionWindow::showSpectrum(SpectrumAnswer &work, const Settings &settings,
                                  std::optional<EmissionPlot::CurveLayer> layer) {
  const std::vector<SetElement> &set = work.set;
  const bool electron = settings.model.excitation.source == ExcitationSource::Electron;
  const ChannelGrid &grid = settings.options.grid;
  std::vector<QColor> colours = curveColours(work, settings.options);
  QStringList legend;
  for (const SetElement &element : set)
    legend.append(QStringLiteral("%1 %2").arg(QString::fromStdString(element.symbol),
                                              shownElementName(element.z)));
  if (settings.options.escapes)
    legend.append(tr("escape peaks"));
  if (settings.options.sums)
    legend.append(tr("sum peaks"));
  if (work.scatter)
    legend.append(tr("scattered source"));
  if (work.continuum)
    legend.append(tr("continuum"));
  m_plot->setLegendNames(legend);
  // Photons per electron, sr and keV, times the weights (per cent weights: 100 ×);
  // a tube's per s, sr and mA of the tube, short enough for the axis.
  const bool tube = settings.model.tube.has_value();
  m_plot->setIntensityTitle(electron                                  ? tr("Photons per e, sr, keV")
                            : tube && settings.model.excitation.thick ? tr("Photons/(s sr mA keV)")
                            : tube                                    ? tr("cm²/g/(s sr mA keV)")
                                   : tr("Intensity (cm²/g per keV)"));
  m_plot->setSpectrum(std::move(work.spectrum), std::move(colours), std::move(layer));
  const bool ideal = settings.detector.layers == DetectorLayers{};
  std::vector<QPointF> efficiency;
  if (!ideal)
    for (int i = 0; i <= kEfficiencyPoints; ++i) {
      const double e = grid.fromKeV + (grid.toKeV - grid.fromKeV) * i / kEfficiencyPoints;
      efficiency.emplace_back(e, detectorEfficiency(settings.detector, e));
    }
  m_plot->setEfficiency(std::move(efficiency));
}

void EmissionWindow::describeModel(const Settings &settings, const SpectrumAnswer &work) {
  const bool electron = settings.model.excitation.source == ExcitationSource::Electron;
  const bool thick = !electron && settings.model.excitation.thick;
  const bool ideal = settings.detector.layers == DetectorLayers{};
  const QString counted = ideal ? tr("ideal detector")
                                : tr("detector efficiency of %1 window and %2 (ε dashed)")
                                      .arg(m_window->currentText(), m_crystal->currentText());

  const QString takeoffText = QString::number(settings.model.excitation.takeoffDeg, 'g', 6);
  const QString detector =
      tr("%1 detector, FWHM %2 eV at Mn Kα")
          .arg(m_detector->currentText(), QString::number(settings.detector.fwhmMnEv, 'g', 6));
  m_settingsText =
      QStringLiteral("E0 %1 keV%3; %2")
          .arg(QString::number(settings.excitationKeV, 'g', 6), detector,
               electron ? tr(", electron excitation, take-off %1°").arg(takeoffText) : QString());
  // A bulk sample under photons: the same sentence with the sample named.
  const QString sample =
      thick ? tr("thick sample (beam at 45°, take-off %1°, absorption of beam and line)")
                  .arg(takeoffText)
            : tr("thin sample");
  QString model =
      electron
          ? tr("Electron excitation at E0 = %1 keV, take-off %5°, a bulk sample of the weights "
               "as mass fractions, %3: each line's area is the weight × photons per electron "
               "and sr (Bote–Salvat ionisation, Coster–Kronig, ω and rate from xraylib, XPP "
               "generation and absorption)%4; lines with E0 below 1.5 × their edge are weak; "
               "%2.")
                .arg(QString::number(settings.excitationKeV, 'g', 6), detector, counted,
                     ideal ? QString() : QStringLiteral(" × ε"), takeoffText)
          : tr("Photon excitation at E0 = %1 keV, %5, %3: each "
               "line's area is the weight × CS_FluorLine_Kissel_Cascade (xraylib)%4; "
               "%2.")
                .arg(QString::number(settings.excitationKeV, 'g', 6), detector, counted,
                     ideal ? QString() : QStringLiteral(" × ε"), sample);
  if (settings.model.tube)
    model += tr(" Source: an X-ray tube at %1 kV, %2, its continuum and lines after Ebel "
                "(1999, 2003); each line summed over that spectrum, per s, sr and mA of the "
                "tube.")
                 .arg(QString::number(settings.excitationKeV, 'g', 6),
                      m_tube->describe(*settings.model.tube));
  if (work.scatter)
    model += tr(" Scattered source: Rayleigh and Compton (xraylib).");
  if (work.continuum)
    model += tr(" Continuum: %1 et al. (%2), XPP absorption.")
                 .arg(QString::fromStdString(surnames(citation("castellano-2004")).front()))
                 .arg(citation("castellano-2004").year);
  if (settings.options.escapes)
    model += tr(" Escape peaks: %1 fractions.")
                 .arg(QString::fromStdString(surnames(citation("reed-ware-1972")).front() + "–" +
                                             surnames(citation("reed-ware-1972")).back()));
  if (settings.options.sums)
    model += tr(" Sum peaks: %1 % of the counts pile up.").arg(kPileUpFraction * 100);
  m_model->setText(model);
  m_plot->setCaption(electron ? tr("E0 %1 keV · %2 (5.8987 keV) · electron excitation, bulk "
                                   "sample, take-off %4°, %3; Bote–Salvat, XPP, xraylib %5")
                                    .arg(QString::number(settings.excitationKeV, 'g', 6), detector,
                                         counted, takeoffText, fromUtf8(xraylibVersion()))
                              : tr("E0 %1 keV · %2 (5.8987 keV) · photon excitation, %4, %3; "
                                   "cross-sections from xraylib %5")
                                    .arg(QString::number(settings.excitationKeV, 'g', 6), detector,
                                         counted, sample, fromUtf8(xraylibVersion())));
}

void EmissionWindow::pickWindowTable() {
  const QString path = QFileDialog::getOpenFileName(
      this, tr("Window transmission: energy (keV) and transmission a line"), QDir::currentPath());
  if (path.isEmpty() || !loadWindowTable(path)) {
    // Cancelled or refused: the window as it was.
    if (m_windowTable.table.empty())
      m_window->setCurrentIndex(m_windowIndex);
  }
}

bool EmissionWindow::loadWindowTable(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    showStatus(tr("Cannot read %1").arg(QDir::toNativeSeparators(path)));
    return false;
  }
  const QByteArray bytes = file.readAll();
  auto points = parseTransmissionTable(std::string_view(bytes.constData(), bytes.size()));
  auto window = points ? makeTableWindow(std::move(*points))
                       : expected<DetectorWindow, std::string>(unexpected(points.error()));
  if (!window) {
    showStatus(
        tr("%1: %2").arg(QFileInfo(path).fileName(), QString::fromStdString(window.error())));
    return false;
  }
  m_windowTable = std::move(*window);
  const int table = int(std::size(kWindowPresets));
  if (m_window->currentIndex() != table)
    m_window->setCurrentIndex(table); // recomputes
  else
    recompute();
  return true;
}

EmissionWindow::OverlapTexts EmissionWindow::overlapTexts(const std::vector<SetElement> &set,
                                                          const OverlapReport &report) {
  OverlapTexts texts;
  std::vector<QStringList> rows;
  rows.reserve(report.pairs.size());
  for (int row = 0; row < int(report.pairs.size()); ++row) {
    const OverlapPair &pair = report.pairs[std::size_t(row)];
    const SetLine &a = report.counted[pair.a.element][pair.a.line];
    const SetLine &b = report.counted[pair.b.element][pair.b.line];
    const auto lineName = [](const SetLine &line) {
      return QString::fromStdString(line.name) +
             (line.doubtful ? tr(" (doubtful yield)") : QString());
    };
    const QString cells[] = {QString::fromStdString(set[pair.a.element].symbol),
                             lineName(a),
                             fixed(a.energyKeV, 4),
                             QString::fromStdString(set[pair.b.element].symbol),
                             lineName(b),
                             fixed(b.energyKeV, 4),
                             signedFixed(pair.deltaEv, 1),
                             fixed(pair.fwhmEv, 1),
                             fixed(100.0 * pair.shareA, 1),
                             fixed(100.0 * pair.shareB, 1)};
    rows.emplace_back(std::begin(cells), std::end(cells));
  }
  texts.rows = std::move(rows);
  QStringList free;
  for (std::size_t e = 0; e < set.size(); ++e) {
    const auto &line = report.freeLine[e];
    const QString symbol = QString::fromStdString(set[e].symbol);
    if (line)
      free.append(QStringLiteral("%1 %2 (%3 keV%4)")
                      .arg(symbol, QString::fromStdString(report.counted[e][*line].name),
                           fixed(report.counted[e][*line].energyKeV, 4),
                           report.counted[e][*line].doubtful ? tr(", doubtful yield") : QString()));
    else
      free.append(tr("%1 none (%2)").arg(symbol, coreText(noFreeLineReason(set, report, e))));
  }
  texts.freeLines =
      free.isEmpty() ? QString() : tr("Free lines: ") + free.join(QStringLiteral(" · "));
  return texts;
}

void EmissionWindow::showOverlaps(OverlapTexts texts) {
  m_overlapModel->updateRows(std::move(texts.rows));
  // Laid out again only when it says something else: a FWHM key mostly
  // leaves the 92 free lines as they were.
  if (texts.freeLines != m_freeLines->text())
    m_freeLines->setText(texts.freeLines);
}

QString EmissionWindow::spectrumText() const {
  if (m_plot->spectrum().channels() == 0)
    return {};
  return QString::fromStdString(spectrumTable(m_plot->spectrum(), m_unitSuffix)) +
         QString::fromStdString(spectrumCitation()) + tr("; ") + m_settingsText + u'\n';
}

void EmissionWindow::copySpectrum() {
  // The clipboard holds the text twice over (UTF-16 here, UTF-8 for the
  // desktop): 92 columns at the size bound took 2 s and 1.7 GB to copy.
  const SimulatedSpectrum &spectrum = m_plot->spectrum();
  const std::size_t values = spectrum.channels() * (spectrum.columns.size() + 2);
  if (values > kMaxCopiedValues) {
    showStatus(tr("%1 channels × %2 columns are too many to copy (at most %3 "
                  "values): save the table as CSV instead")
                   .arg(spectrum.channels())
                   .arg(spectrum.columns.size() + 2)
                   .arg(kMaxCopiedValues));
    return;
  }
  const QString text = spectrumText();
  if (!text.isEmpty())
    QGuiApplication::clipboard()->setText(text);
}

QByteArray EmissionWindow::fileBytes(const QString &path) const {
  if (path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive))
    return csvFromTsv(spectrumText());
  if (path.endsWith(QStringLiteral(".msa"), Qt::CaseInsensitive)) {
    // Counts for the dose the file states, the command line's default one.
    const std::string text = emsaText(modelledSpectrumDocument(
        m_plot->spectrum(), *m_shownFor, ElectronDose{}, std::nullopt,
        QDateTime::currentSecsSinceEpoch(), "Brindavel " BRINDAVEL_VERSION " (a model)"));
    return QByteArray::fromStdString(text);
  }
  return plotFigureBytes(*m_plot, path, tr("Simulated spectrum"),
                         m_plot->caption() + tr("; ") + QString::fromStdString(spectrumCitation()));
}

std::optional<QString> EmissionWindow::saveTo(const QString &path) const {
  if (m_plot->spectrum().channels() == 0 || !m_shownFor)
    return tr("there is no spectrum to save");
  if (path.endsWith(QStringLiteral(".msa"), Qt::CaseInsensitive) &&
      m_shownFor->model.excitation.source != ExcitationSource::Electron)
    return tr("an EMSA/MAS file holds counts, which need electron excitation: a photon "
              "beam's flux is not modelled");
  const QByteArray bytes = fileBytes(path);
  if (bytes.isEmpty())
    return tr("the picture could not be drawn");
  return writeWholeFile(path, bytes);
}

void EmissionWindow::save() {
  const QString target =
      askWhereToSaveFigure(this, tr("Save the plot or its table"), QStringLiteral("spectrum.svg"),
                           tr("SVG (*.svg);;PNG (*.png);;CSV table (*.csv);;"
                              "EMSA/MAS spectrum, counts of 1 nA for 100 s into 0.01 sr (*.msa)"));
  if (target.isEmpty())
    return;
  const std::optional<QString> failure = saveTo(target);
  showStatus(failure ? tr("%1 was not saved: %2").arg(target, *failure)
                     : tr("Saved %1").arg(target));
}

void EmissionWindow::showStatus(const QString &text) { m_status->setText(text); }

} // namespace brindavel
