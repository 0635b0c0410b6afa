#include "ui/windows/quantifypanel.h"

#include "core/output/quant_tables.h"
#include "core/output/table_writer.h"
#include "core/physics/element_set.h"
#include "core/spectrum/spectrum_file.h"
#include "ui/style/style.h"
#include "ui/widgets/coretext.h"
#include "ui/widgets/linetexts.h"
#include "ui/widgets/texttable.h"
#include "ui/windows/identificationpanel.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace brindavel {

namespace {

enum class View : int { Normalised, Oxide, Atomic };

QString text(const std::string &s) { return QString::fromStdString(s); }
// In the window's decimals; the CSV keeps a point.
QString percent(double fraction, int decimals = 2) {
  return localeNumber(100.0 * fraction, decimals);
}

QTableWidgetItem *cell(const QString &value, bool number = false) {
  auto *item = new QTableWidgetItem(value);
  item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
  if (number)
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return item;
}

// The last column takes what room is left: a long note, elided there, is
// whole in its tooltip.
QTableWidgetItem *noteCell(const QString &note) {
  QTableWidgetItem *item = cell(note);
  item->setToolTip(plainToolTip(note));
  return item;
}

// The element's rows as the command line writes them, for its note.
QString noteOf(const QuantifiedElement &e) {
  QStringList parts;
  if (e.source == ElementSource::Stoichiometry)
    parts << QuantifyPanel::tr("by stoichiometry");
  if (e.source == ElementSource::Difference)
    parts << QuantifyPanel::tr("by difference");
  if (e.source == ElementSource::Measured && !e.detected)
    parts << QuantifyPanel::tr("not detected, < %1 %").arg(percent(e.detectionLimit));
  else if (e.source == ElementSource::Measured)
    parts << QuantifyPanel::tr("detection limit %1 %").arg(percent(e.detectionLimit, 3));
  if (e.blankK != 0.0)
    parts << QuantifyPanel::tr("blank k %1 off").arg(localeNumber(e.blankK, 5));
  return parts.join(QStringLiteral("; "));
}

} // namespace

QuantifyPanel::QuantifyPanel(QWidget *parent) : QWidget(parent) {
  setAcceptDrops(true);
  createControls();
}

void QuantifyPanel::createControls() {
  auto *layout = new QVBoxLayout(this);
  auto *note = new QLabel(tr("Against standards of the same session (drop them here), or the "
                             "model's: Schamber's filter fit, k per unit dose, XPP."),
                          this);
  note->setWordWrap(true);
  layout->addWidget(note);

  auto *buttons = new QHBoxLayout;
  auto *open = new QPushButton(tr("&Browse standards…"), this);
  makeFlatButton(open);
  auto *clear = new QPushButton(tr("&Clear standards"), this);
  makeFlatButton(clear);
  auto *csv = new QPushButton(tr("Cop&y as CSV"), this);
  csv->setObjectName(QStringLiteral("CopyCsv"));
  makeFlatButton(csv);
  buttons->addWidget(open);
  buttons->addWidget(clear);
  buttons->addWidget(csv);
  buttons->addStretch(1);
  layout->addLayout(buttons);

  m_standardList = new QListWidget(this);
  m_standardList->setObjectName(QStringLiteral("Standards"));
  m_standardList->setAccessibleName(tr("Standards and the elements each serves"));
  m_standardList->setMaximumHeight(90);
  layout->addWidget(m_standardList);

  m_oxygen = new QComboBox(this);
  nameComboBox(m_oxygen, tr("How oxygen is found"));
  m_oxygen->addItem(tr("measured"));
  m_oxygen->addItem(tr("by stoichiometry"));
  m_view = new QComboBox(this);
  nameComboBox(m_view, tr("Which percentages"));
  m_view->addItem(tr("normalised"));
  m_view->addItem(tr("oxides"));
  m_view->addItem(tr("atomic"));
  m_coat = new QLineEdit(this);
  m_coat->setAccessibleName(tr("Coat, material and nanometres"));
  m_coat->setPlaceholderText(tr("none, C:20"));
  m_elements = new QLineEdit(this);
  m_elements->setAccessibleName(tr("Elements to quantify"));
  m_elements->setPlaceholderText(tr("the identified"));
  m_standardless = new QCheckBox(tr("&Quantify standardless"), this);
  m_blanks = new QCheckBox(tr("Blan&k correction"), this);
  m_blanks->setToolTip(tr("Take off the k the standards without an element show for it: the "
                          "instrument's own signal (a chamber's Fe, the detector's Si)"));
  // As the command: the SDD's calibrated layer unless the user sets another.
  m_incomplete = new QDoubleSpinBox(this);
  m_incomplete->setRange(0.0, kMaxIncompleteLayerUm);
  m_incomplete->setDecimals(2);
  m_incomplete->setSingleStep(0.05);
  m_incomplete->setValue(QuantSettings{}.incompleteLayerUm);
  m_incomplete->setSuffix(QStringLiteral(" µm"));
  m_incomplete->setAccessibleName(tr("Incomplete-charge layer of the detector"));
  m_incomplete->setToolTip(tr("Standardless: the depth below the crystal's front within which "
                              "charge is lost (0.25 µm is a calibration of NIST's SDD)"));
  auto *settings = new QGridLayout;
  const auto add = [&](int row, int column, const QString &caption, QWidget *field) {
    addLabelledField(settings, row, column, caption, field);
  };
  add(0, 0, tr("Oxy&gen"), m_oxygen);
  add(0, 1, tr("Sho&w"), m_view);
  add(1, 0, tr("Coat"), m_coat);
  add(1, 1, tr("Elements"), m_elements);
  settings->addWidget(m_standardless, 2, 0, 1, 2);
  settings->addWidget(m_blanks, 2, 2, 1, 2);
  add(3, 0, tr("Incomplete charge"), m_incomplete);
  settings->setColumnStretch(1, 1);
  settings->setColumnStretch(3, 1);
  layout->addLayout(settings);

  m_table = new QTableWidget(0, 9, this);
  setUpTable(m_table, QStringLiteral("QuantResults"), tr("Quantification results"),
             [this] { return m_result ? text(m_result->method) : QString(); });
  m_table->horizontalHeader()->setStretchLastSection(true);
  m_table->setMinimumHeight(110);
  layout->addWidget(m_table, 3);
  m_residual = new ResidualStrip(this);
  m_residual->setAccessibleName(tr("Residual of the filter fit in standard deviations"));
  layout->addWidget(m_residual);
  m_status = new QLabel(this);
  // File names and the core's sentences are text, never markup.
  m_status->setTextFormat(Qt::PlainText);
  m_status->setWordWrap(true);
  m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(m_status);

  connect(open, &QPushButton::clicked, this, &QuantifyPanel::chooseStandards);
  connect(clear, &QPushButton::clicked, this, &QuantifyPanel::clearStandards);
  connect(csv, &QPushButton::clicked, this,
          [this] { QApplication::clipboard()->setText(csvText()); });
  connect(m_oxygen, &QComboBox::currentIndexChanged, this, &QuantifyPanel::run);
  connect(m_view, &QComboBox::currentIndexChanged, this, &QuantifyPanel::showResult);
  connect(m_standardless, &QCheckBox::toggled, this, &QuantifyPanel::run);
  connect(m_blanks, &QCheckBox::toggled, this, &QuantifyPanel::run);
  connect(m_incomplete, &QDoubleSpinBox::editingFinished, this, &QuantifyPanel::run);
  connect(m_coat, &QLineEdit::editingFinished, this, &QuantifyPanel::run);
  connect(m_elements, &QLineEdit::editingFinished, this, &QuantifyPanel::run);
  showResult();
}

void QuantifyPanel::setSpectrum(const MeasuredSpectrum *spectrum, std::vector<int> identified) {
  m_spectrum = spectrum ? std::optional<MeasuredSpectrum>(*spectrum) : std::nullopt;
  m_identified = std::move(identified);
  run();
}

bool QuantifyPanel::addStandard(const QString &path) {
  auto spectrum = readSpectrumFile(path.toStdString());
  if (!spectrum) {
    // Listed with its reason, so that the next file's status does not hide it.
    m_refused.emplace_back(QFileInfo(path).fileName(), coreText(spectrum.error()));
    showResult();
    m_status->setText(m_refused.back().second);
    return false;
  }
  QuantStandard s;
  s.name = QFileInfo(path).fileName().toStdString();
  spectrum->fileName = s.name;
  if (auto c = statedComposition(*spectrum)) {
    s.composition = std::move(*c);
    s.compositionSource = "file (##D2STDCMP)";
  }
  s.spectrum = std::move(*spectrum);
  m_standards.push_back(std::move(s));
  run();
  return true;
}

void QuantifyPanel::clearStandards() {
  m_standards.clear();
  m_refused.clear();
  run();
}

void QuantifyPanel::chooseStandards() {
  const QStringList paths = QFileDialog::getOpenFileNames(
      this, tr("Open standards"), QDir::currentPath(),
      tr("Spectra (*.msa *.emsa *.ems *.spx *.mca *.txt *.csv *.dat);;All files (*)"));
  for (const QString &path : paths)
    addStandard(path);
}

void QuantifyPanel::dragEnterEvent(QDragEnterEvent *event) {
  if (event->mimeData()->hasUrls())
    event->acceptProposedAction();
}

void QuantifyPanel::dropEvent(QDropEvent *event) {
  for (const QUrl &url : event->mimeData()->urls())
    if (url.isLocalFile())
      addStandard(url.toLocalFile());
  event->acceptProposedAction();
}

void QuantifyPanel::run() {
  m_result.reset();
  QString problem;
  if (!m_spectrum) {
    problem = tr("No spectrum.");
  } else if (m_standards.empty() && !m_standardless->isChecked()) {
    problem = tr("Open the standards of the session, or quantify standardless.");
  } else {
    QuantSettings settings;
    settings.standardless = m_standardless->isChecked();
    settings.blanks = m_blanks->isChecked();
    settings.incompleteLayerUm = m_incomplete->value();
    settings.oxygen =
        m_oxygen->currentIndex() == 1 ? OxygenMode::Stoichiometry : OxygenMode::Measured;
    // Empty: each file's own coat; "none": no coat on any.
    // The locale's decimal separator, as the fields beside it show numbers, or the period.
    const QString coat =
        m_coat->text().trimmed().replace(QLocale().decimalPoint(), QStringLiteral("."));
    if (!coat.isEmpty()) {
      auto parsed = parseCoat(coat == tr("none") ? "C:0" : coat.toStdString());
      if (!parsed)
        problem = coreText(parsed.error());
      else
        settings.coat = std::move(*parsed);
    }
    std::optional<Coat> unknownCoat = settings.coat;
    if (!unknownCoat)
      if (auto stated = statedCoat(*m_spectrum); stated && *stated)
        unknownCoat = std::move(**stated);
    const QString named = m_elements->text().trimmed();
    if (!named.isEmpty()) {
      const ParsedSymbols parsed = parseElementSet(named.toStdString());
      if (!parsed.problem.empty())
        problem = coreText(parsed.problem);
      settings.elements = parsed.z;
    } else {
      // The identified, less a stated coat's.
      for (int z : m_identified)
        if (!unknownCoat || !(unknownCoat->thicknessNm > 0.0) ||
            std::none_of(unknownCoat->parts.begin(), unknownCoat->parts.end(),
                         [&](const SampleElement &p) { return p.z == z; }))
          settings.elements.push_back(z);
    }
    const bool coated = unknownCoat && unknownCoat->thicknessNm > 0.0;
    if (problem.isEmpty() && named.isEmpty() && settings.standardless && !coated &&
        std::find(m_identified.begin(), m_identified.end(), 6) != m_identified.end())
      // As the command line: an identified C without a coat is more likely
      // the coat's or the beam's contamination than the sample's.
      problem = tr("C is identified and no coat is given or stated: if it is the coat's, give the "
                   "coat; to quantify it, name the elements with C among them.");
    if (problem.isEmpty() && !settings.standardless)
      for (int z : settings.elements) {
        if (z == 8 && settings.oxygen == OxygenMode::Stoichiometry)
          continue;
        const bool held = std::any_of(m_standards.begin(), m_standards.end(), [&](const auto &s) {
          return std::any_of(s.composition.begin(), s.composition.end(),
                             [&](const SampleElement &part) { return part.z == z; });
        });
        if (!held) {
          problem = tr("No standard holds %1: open one that does, leave %1 out of the elements, "
                       "give the coat if it is the coat's, or quantify standardless.")
                        .arg(text(std::string(elementSymbol(z))));
          break;
        }
      }
    if (problem.isEmpty()) {
      const std::vector<QuantStandard> none;
      auto q = quantify(*m_spectrum, settings.standardless ? none : m_standards, settings);
      if (q)
        m_result = std::move(*q);
      else
        problem = coreText(q.error());
    }
  }
  showResult();
  if (!problem.isEmpty())
    m_status->setText(problem);
  emit quantified();
}

void QuantifyPanel::showResult() {
  const auto view = View(m_view->currentIndex());
  const QString third = view == View::Oxide    ? tr("Oxide %")
                        : view == View::Atomic ? tr("Atomic %")
                                               : tr("Normalised %");
  m_table->setHorizontalHeaderLabels({tr("Element"), tr("Line"), tr("Standard"), tr("k"), tr("σ k"),
                                      tr("Mass %"), tr("σ %"), third, tr("Note")});
  m_table->setRowCount(0);
  fitHeadings(m_table);
  // Which standard serves which element.
  m_standardList->clear();
  for (const QuantStandard &s : m_standards) {
    QStringList served;
    if (m_result)
      for (const QuantifiedElement &e : m_result->elements)
        if (e.standard == s.name)
          served << text(e.symbol);
    m_standardList->addItem(
        s.composition.empty() ? tr("%1: no composition in the file").arg(text(s.name))
        : served.isEmpty()    ? text(s.name)
                              : tr("%1: %2").arg(text(s.name), served.join(QStringLiteral(", "))));
  }
  for (const auto &[name, reason] : m_refused)
    m_standardList->addItem(tr("%1: refused: %2").arg(name, reason));
  if (!m_result) {
    m_residual->setResidual({}, {});
    return;
  }
  const Quantification &q = *m_result;
  for (const QuantifiedElement &e : q.elements) {
    const int row = m_table->rowCount();
    m_table->insertRow(row);
    const bool measured = e.source == ElementSource::Measured;
    const bool shown = !measured || e.detected;
    double value = e.normalized;
    if (view == View::Oxide)
      value = e.oxide ? *e.oxide : std::nan("");
    if (view == View::Atomic)
      value = e.atomic;
    QString oxideName = view == View::Oxide && e.oxide ? text(e.oxideName) + u' ' : QString();
    m_table->setItem(row, 0, cell(text(e.symbol)));
    // Narrow enough for the side of the window: the note says how a
    // computed element was found, the standard is named without its suffix.
    m_table->setItem(row, 1, cell(measured ? text(std::string(familyName(e.family))) : QString()));
    m_table->setItem(row, 2,
                     cell(measured ? QFileInfo(text(e.standard)).completeBaseName() : QString()));
    m_table->setItem(row, 3, cell(measured ? localeNumber(e.k, 5) : QString(), true));
    m_table->setItem(row, 4, cell(measured ? localeNumber(e.kSigma, 5) : QString(), true));
    m_table->setItem(row, 5, cell(shown ? percent(e.massFraction) : QString(), true));
    m_table->setItem(row, 6, cell(shown ? percent(e.massSigma, 3) : QString(), true));
    m_table->setItem(
        row, 7, cell(shown && std::isfinite(value) ? oxideName + percent(value) : QString(), true));
    m_table->setItem(row, 8, noteCell(noteOf(e)));
  }
  const int row = m_table->rowCount();
  m_table->insertRow(row);
  m_table->setItem(row, 0, cell(tr("Total")));
  m_table->setItem(row, 5, cell(percent(q.total), true));
  m_table->setItem(row, 6, cell(percent(q.totalSigma, 3), true));
  double third100 = 1.0;
  if (view == View::Oxide) {
    third100 = 0.0;
    for (const QuantifiedElement &e : q.elements)
      third100 += e.oxide ? *e.oxide : 0.0;
  }
  m_table->setItem(row, 7, cell(percent(third100), true));
  m_table->setItem(row, 8,
                   noteCell(!q.converged ? tr("did not converge: the last values")
                            : q.iterations == 1
                                ? tr("analytical total; 1 iteration")
                                : tr("analytical total; %n iterations", "", q.iterations)));
  m_table->resizeColumnsToContents();

  std::vector<double> energies, sigmas;
  // The filter fit's own residual, over the channels it fitted.
  const std::size_t first = q.groups.empty() ? 0 : q.groups.front().begin;
  const std::size_t last = q.groups.empty() ? 0 : q.groups.back().end;
  for (std::size_t i = first; i < last && i < q.residualSigma.size(); ++i) {
    energies.push_back(m_spectrum->energyKeV(i));
    sigmas.push_back(q.residualSigma[i]);
  }
  m_residual->setResidual(std::move(energies), std::move(sigmas));
  QString status = coreText(q.method);
  for (const std::string &n : q.notes)
    status += QStringLiteral("; ") + coreText(n);
  if (q.solidAngleSr)
    status += tr("; the model's scale implies a solid angle of %1 msr")
                  .arg(text(formatSignificant(*q.solidAngleSr * 1000.0, 3))
                           .replace(u'.', QLocale().decimalPoint()));
  m_status->setText(status);
}

QString QuantifyPanel::csvText() const {
  if (!m_result)
    return {};
  std::string out;
  TableWriter table(TableFormat::Csv, quantColumns(), {}, [&out](std::string &t) {
    out += t;
    t.clear();
    return true;
  });
  for (const std::vector<std::string> &row : quantRows(*m_result))
    table.row(row);
  table.finish();
  // The conditions and the method after a blank line, one "key","value" a row.
  std::string tail = "\r\n";
  const auto quoted = [](const std::string &s) {
    std::string q = "\"";
    for (char c : s)
      q += c == '"' ? std::string("\"\"") : std::string(1, c);
    return q + "\"";
  };
  const Quantification &q = *m_result;
  tail +=
      quoted("unknown") + "," + quoted(m_spectrum ? m_spectrum->fileName : std::string()) + "\r\n";
  tail += quoted("beam_kV") + "," + fixedText(q.e0KeV, 2) + "\r\n";
  tail += quoted("takeoff_deg") + "," + fixedText(q.takeoffDeg, 2) + "\r\n";
  tail += quoted("method") + "," + quoted(q.method) + "\r\n";
  return QString::fromStdString(out + tail);
}

} // namespace brindavel
