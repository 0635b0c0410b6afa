#include "ui/windows/identificationpanel.h"

#include "ui/widgets/coretext.h"
#include "ui/widgets/linetexts.h"

#include "core/physics/element_set.h"
#include "core/physics/line_catalog.h"
#include "ui/style/style.h"
#include "ui/widgets/texttable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPromise>
#include <QPushButton>
#include <QTableWidget>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace brindavel {

namespace {

// The band the residual should stay within where the fit is whole.
constexpr double kResidualBandSigma = 3.0;
// Pixels: four rows of either table stay in view in a short window.
constexpr int kTableMinimumHeight = 110;
// The strip shows at most this many standard deviations either way.
constexpr double kResidualClipSigma = 10.0;

QString symbolOf(int z) {
  return QString::fromUtf8(elementSymbol(z).data(), elementSymbol(z).size());
}
QString text(const std::string &s) { return QString::fromStdString(s); }
// In the locale's decimals, as the threshold's spin box shows its value.
QString number(double value, int decimals) { return localeNumber(value, decimals); }

} // namespace

QString peakAssignmentText(const IdentifiedPeak &peak) {
  if (peak.labels.empty() || peak.labels.front().kind == Assignment::Unexplained)
    return {};
  const PeakLabel &l = peak.labels.front();
  switch (l.kind) {
  case Assignment::Line:
  case Assignment::Escape:
  case Assignment::DetectorFluorescence:
  case Assignment::Rayleigh:
  case Assignment::Compton:
    return symbolOf(l.z) + u' ' + text(l.text);
  case Assignment::Sum:
    return text(l.text);
  case Assignment::Strobe:
    return brindavel::IdentificationPanel::tr("strobe");
  case Assignment::Unexplained:
    break;
  }
  return {};
}

namespace {

// A field's hint, which a narrow field elides, said whole in its tooltip.
void setHint(QLineEdit *edit, const QString &hint) {
  edit->setPlaceholderText(hint);
  edit->setToolTip(plainToolTip(hint));
}

QString noteText(const IdentifiedPeak &peak) {
  QString note;
  switch (peak.labels.empty() ? Assignment::Unexplained : peak.labels.front().kind) {
  case Assignment::Line:
    break;
  case Assignment::Escape:
    note = brindavel::IdentificationPanel::tr("escape");
    break;
  case Assignment::DetectorFluorescence:
    note = brindavel::IdentificationPanel::tr("the detector's own (internal fluorescence)");
    break;
  case Assignment::Sum:
    note = brindavel::IdentificationPanel::tr("sum");
    break;
  case Assignment::Strobe:
    note = brindavel::IdentificationPanel::tr("zero-energy strobe");
    break;
  case Assignment::Rayleigh:
    note = brindavel::IdentificationPanel::tr("tube line, scattered (Rayleigh)");
    break;
  case Assignment::Compton:
    note = brindavel::IdentificationPanel::tr("tube line, scattered (Compton)");
    break;
  case Assignment::Unexplained:
    note = brindavel::IdentificationPanel::tr("unexplained");
    break;
  }
  for (std::size_t i = 1; i < peak.labels.size(); ++i)
    note += (note.isEmpty() ? brindavel::IdentificationPanel::tr("with ")
                            : brindavel::IdentificationPanel::tr("; with ")) +
            symbolOf(peak.labels[i].z) + u' ' + text(peak.labels[i].text);
  return note;
}

QTableWidgetItem *cell(const QString &value) {
  auto *item = new QTableWidgetItem(value);
  item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
  return item;
}

QTableWidget *table(const QStringList &headers, QWidget *parent, const QString &objectName,
                    const QString &accessibleName) {
  auto *t = new QTableWidget(0, int(headers.size()), parent);
  t->setHorizontalHeaderLabels(headers);
  // As every table of the program: Tab leaves it, Ctrl+C copies its rows.
  setUpTable(t, objectName, accessibleName, {});
  t->horizontalHeader()->setStretchLastSection(true);
  fitHeadings(t);
  return t;
}

} // namespace

IdentificationPanel::IdentificationPanel(QWidget *parent) : QWidget(parent) { createControls(); }

void IdentificationPanel::createControls() {
  auto *layout = new QVBoxLayout(this);
  auto *note = new QLabel(tr("A qualitative identification: which elements the peaks show, not how "
                             "much of each."),
                          this);
  note->setWordWrap(true);
  layout->addWidget(note);

  m_threshold = new QDoubleSpinBox(this);
  m_threshold->setRange(kMinThresholdSigma, kMaxThresholdSigma);
  m_threshold->setDecimals(1);
  m_threshold->setValue(kDefaultThresholdSigma);
  m_threshold->setSuffix(tr(" σ"));
  m_threshold->setAccessibleName(tr("Peak threshold in standard deviations"));
  m_fwhm = new QLineEdit(this);
  m_fwhm->setAccessibleName(tr("FWHM at Mn Kα in eV"));
  m_excitation = new QLineEdit(this);
  m_excitation->setAccessibleName(tr("Excitation energy E0 in keV"));
  m_tube = new QLineEdit(this);
  m_tube->setAccessibleName(tr("XRF tube anode"));
  setHint(m_tube, tr("none (SEM), Rh, W…"));
  m_source = new QComboBox(this);
  nameComboBox(m_source, tr("What excites the sample"));
  m_source->addItem(tr("from the file"));
  m_source->addItem(tr("electrons (SEM)"));
  m_source->addItem(tr("photons (XRF)"));
  m_source->setToolTip(tr("From the file: electrons when it gives a beam kV and no "
                          "tube is named, else photons"));
  m_sums = new QCheckBox(tr("&Pile-up sums"), this);
  m_sums->setChecked(true);
  m_expect = new QLineEdit(this);
  m_expect->setAccessibleName(tr("Elements to try whatever their peaks"));
  m_expect->setPlaceholderText(tr("Mn, Co"));
  m_exclude = new QLineEdit(this);
  m_exclude->setAccessibleName(tr("Elements never to name"));
  m_exclude->setPlaceholderText(tr("Mn, Co"));
  auto *settings = new QGridLayout;
  const auto add = [&](int row, int column, const QString &caption, QWidget *field) {
    addLabelledField(settings, row, column, caption, field);
  };
  add(0, 0, tr("T&hreshold"), m_threshold);
  add(0, 1, tr("&FWHM Mn (eV)"), m_fwhm);
  add(1, 0, tr("E&0 (keV)"), m_excitation);
  add(1, 1, tr("T&ube (XRF)"), m_tube);
  add(2, 0, tr("E&xcitation"), m_source);
  settings->addWidget(m_sums, 2, 2, 1, 2);
  add(3, 0, tr("Always try"), m_expect);
  add(3, 1, tr("Leave out"), m_exclude);
  settings->setColumnStretch(1, 1);
  settings->setColumnStretch(3, 1);
  layout->addLayout(settings);

  m_elements = table({tr("Element"), tr("Line"), QStringLiteral("σ"), tr("Lines seen"),
                      tr("Should show, not seen"), tr("Note")},
                     this, QStringLiteral("ElementsFound"), tr("Elements found"));
  m_elements->setMinimumHeight(kTableMinimumHeight);
  layout->addWidget(m_elements, 2);
  m_peaks = table({tr("Energy (keV)"), QStringLiteral("σ"), tr("Assignment"), tr("Note")}, this,
                  QStringLiteral("Peaks"), tr("Peaks; Enter opens the line finder at one"));
  m_peaks->setMinimumHeight(kTableMinimumHeight);
  m_peaks->setToolTip(tr("Click a peak to open the line finder at its energy"));
  layout->addWidget(m_peaks, 3);
  m_residual = new ResidualStrip(this);
  m_residual->setAccessibleName(tr("Residual of the fit in standard deviations"));
  layout->addWidget(m_residual);

  m_calibration = new QLabel(this);
  m_calibration->setTextFormat(Qt::PlainText);
  m_calibration->setWordWrap(true);
  layout->addWidget(m_calibration);
  auto *buttons = new QHBoxLayout;
  m_applyCalibration = new QPushButton(tr("&Apply the implied calibration"), this);
  makeFlatButton(m_applyCalibration);
  m_send = new QPushButton(tr("Send the elements to the &set"), this);
  makeFlatButton(m_send);
  m_send->setToolTip(tr("The periodic table's set, which the overlap check and the simulated "
                        "spectrum use"));
  buttons->addWidget(m_applyCalibration);
  buttons->addWidget(m_send);
  m_model = new QPushButton(tr("Model the ide&ntified set"), this);
  m_model->setObjectName(QStringLiteral("ModelIdentified"));
  makeFlatButton(m_model);
  m_model->setToolTip(tr("The model of these elements in equal weights, laid over the spectrum "
                         "and scaled onto it"));
  buttons->addWidget(m_model);
  layout->addLayout(buttons);
  m_status = new QLabel(this);
  m_status->setTextFormat(Qt::PlainText); // names from files
  m_status->setWordWrap(true);
  layout->addWidget(m_status);

  m_settle = new QTimer(this);
  m_settle->setSingleShot(true);
  m_settle->setInterval(kSettleMs);
  connect(m_settle, &QTimer::timeout, this, [this] { run(); });
  // A sign only when the answer takes long enough to be noticed.
  m_busySign = new QTimer(this);
  m_busySign->setSingleShot(true);
  m_busySign->setInterval(100);
  connect(m_busySign, &QTimer::timeout, this, [this] { m_status->setText(tr("Identifying…")); });
  m_watcher = new QFutureWatcher<Outcome>(this);
  connect(m_watcher, &QFutureWatcher<Outcome>::finished, this, [this] { finished(); });
  const auto settle = [this] { m_settle->start(); };
  connect(m_threshold, &QDoubleSpinBox::valueChanged, this, settle);
  for (QLineEdit *edit : {m_fwhm, m_excitation, m_tube, m_expect, m_exclude})
    connect(edit, &QLineEdit::editingFinished, this, settle);
  connect(m_sums, &QCheckBox::toggled, this, settle);
  connect(m_source, &QComboBox::currentIndexChanged, this, settle);
  const auto activate = [this](int row) {
    if (m_found && row >= 0 && std::size_t(row) < m_found->result.peaks.size())
      emit peakActivated(m_found->result.peaks[std::size_t(row)].peak.energyKeV);
  };
  connect(m_peaks, &QTableWidget::cellClicked, this, [activate](int row, int) { activate(row); });
  connect(m_peaks, &QTableWidget::cellActivated, this, [activate](int row, int) { activate(row); });
  connect(m_applyCalibration, &QPushButton::clicked, this, [this] {
    if (m_found && m_found->result.calibration.done)
      emit applyCalibration(m_found->result.calibration.implied.offsetKeV,
                            m_found->result.calibration.implied.gainKeV);
  });
  connect(m_model, &QPushButton::clicked, this, [this] {
    if (m_found)
      emit modelElements();
  });
  connect(m_send, &QPushButton::clicked, this, [this] {
    if (m_found)
      emit sendElements(elements());
  });
  showAnswer();
}

void IdentificationPanel::setSpectrum(const MeasuredSpectrum *spectrum) {
  if (spectrum)
    m_spectrum = std::make_shared<const MeasuredSpectrum>(*spectrum);
  else
    m_spectrum.reset();
  run();
}

bool IdentificationPanel::busy() const { return m_settle->isActive() || m_running; }

bool IdentificationPanel::waitForIdentification(int timeoutMs) {
  const QDeadlineTimer deadline(timeoutMs);
  while (busy()) {
    if (deadline.hasExpired())
      return false;
    if (m_settle->isActive()) {
      m_settle->stop();
      run();
    }
    m_watcher->waitForFinished();
    QCoreApplication::sendPostedEvents(m_watcher);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

std::vector<int> IdentificationPanel::elements() const {
  std::vector<int> z;
  if (m_found)
    for (const IdentifiedElement &e : m_found->result.elements)
      z.push_back(e.z);
  return z;
}

void IdentificationPanel::run() {
  m_settle->stop();
  if (m_running) {
    m_again = true; // one more run with what is set once this one ends
    return;
  }
  QString problem;
  if (m_spectrum) {
    IdentifySettings settings;
    settings.thresholdSigma = m_threshold->value();
    settings.sums = m_sums->isChecked();
    if (m_source->currentIndex() == 1)
      settings.source = ExcitationSource::Electron;
    else if (m_source->currentIndex() == 2)
      settings.source = ExcitationSource::Photon;
    const auto typed = [&](QLineEdit *edit, auto check) -> std::optional<double> {
      const QString t = edit->text().trimmed();
      if (t.isEmpty())
        return std::nullopt;
      const auto value = parseTypedNumber(t.toStdString());
      if (!value) {
        problem = tr("\"%1\" is not a number").arg(t);
        return std::nullopt;
      }
      if (const auto refused = check(*value)) {
        problem = QString::fromUtf8(refused->data(), qsizetype(refused->size()));
        return std::nullopt;
      }
      return value;
    };
    settings.fwhmMnEv = typed(m_fwhm, checkFwhm);
    settings.excitationKeV = typed(m_excitation, checkExcitation);
    if (const QString t = m_tube->text().trimmed(); !t.isEmpty()) {
      settings.tubeZ = atomicNumber(t.toStdString());
      if (!settings.tubeZ)
        problem = tr("no element %1 for the tube").arg(t);
    }
    const auto elements = [&](QLineEdit *edit, std::vector<int> &into) {
      if (const QString t = edit->text().trimmed(); !t.isEmpty()) {
        if (const auto list = parseElementList(t.toStdString()))
          into = *list;
        else
          problem = tr("\"%1\" is not a list of element symbols").arg(t);
      }
    };
    elements(m_expect, settings.expect);
    elements(m_exclude, settings.exclude);
    if (problem.isEmpty()) {
      // The work holds its own copy of the spectrum and the settings, so
      // the panel may change or close while it runs.
      auto promise = std::make_shared<QPromise<Outcome>>();
      m_running = true;
      m_watcher->setFuture(promise->future());
      promise->start();
      QThreadPool::globalInstance()->start([promise, spectrum = m_spectrum, settings] {
        promise->addResult(identifySpectrum(*spectrum, settings));
        promise->finish();
      });
      m_busySign->start();
      return;
    }
  }
  m_found.reset();
  showAnswer();
  if (!problem.isEmpty())
    m_status->setText(problem);
  emit identified();
}

void IdentificationPanel::finished() {
  m_running = false;
  m_busySign->stop();
  if (m_again) {
    m_again = false;
    run();
    return;
  }
  const QFuture<Outcome> future = m_watcher->future();
  if (future.resultCount() == 0)
    return;
  Outcome outcome = future.result();
  m_found.reset();
  if (outcome)
    m_found = std::move(*outcome);
  showAnswer();
  if (!outcome)
    m_status->setText(text(std::string(describe(outcome.error()))));
  emit identified();
}

void IdentificationPanel::showAnswer() {
  m_elements->setRowCount(0);
  m_peaks->setRowCount(0);
  m_applyCalibration->setEnabled(false);
  m_send->setEnabled(false);
  m_model->setEnabled(false);
  if (!m_found) {
    m_residual->setResidual({}, {});
    m_calibration->clear();
    m_status->setText(m_spectrum ? QString() : tr("Open a spectrum to identify it."));
    return;
  }
  const SpectrumIdentification &f = *m_found;
  const Identification &id = f.result;
  m_elements->setRowCount(int(id.elements.size()));
  for (std::size_t r = 0; r < id.elements.size(); ++r) {
    const IdentifiedElement &e = id.elements[r];
    QStringList seen, missing;
    for (const ElementPeak &line : e.lines)
      if (line.peak)
        seen << text(line.name);
    for (std::size_t k : e.missing)
      missing << text(e.lines[k].name);
    const QString note =
        e.fromResidual
            ? tr("in the fit's residual") +
                  (e.hiddenUnder.empty() ? QString() : tr(", under ") + text(e.hiddenUnder))
            : QString();
    const int row = int(r);
    m_elements->setItem(row, 0, cell(text(e.symbol)));
    m_elements->setItem(row, 1, cell(text(e.lines[e.strongestSeen].name)));
    m_elements->setItem(row, 2, cell(number(e.sigma, 1)));
    m_elements->setItem(row, 3, cell(seen.join(tr(", "))));
    m_elements->setItem(row, 4, cell(missing.join(tr(", "))));
    m_elements->setItem(row, 5, cell(note));
  }
  m_peaks->setRowCount(int(id.peaks.size()));
  for (std::size_t r = 0; r < id.peaks.size(); ++r) {
    const IdentifiedPeak &p = id.peaks[r];
    const int row = int(r);
    m_peaks->setItem(row, 0, cell(number(p.peak.energyKeV, 4)));
    m_peaks->setItem(row, 1, cell(number(p.peak.sigma, 1)));
    m_peaks->setItem(row, 2, cell(peakAssignmentText(p)));
    m_peaks->setItem(row, 3, cell(noteText(p)));
    if (p.unexplained())
      for (int c = 0; c < m_peaks->columnCount(); ++c) {
        QFont bold = m_peaks->item(row, c)->font();
        bold.setBold(true);
        m_peaks->item(row, c)->setFont(bold);
      }
  }
  m_elements->resizeColumnsToContents();
  m_peaks->resizeColumnsToContents();

  std::vector<double> energies, sigmas;
  energies.reserve(id.residual.size());
  sigmas.reserve(id.residual.size());
  for (std::size_t i = 0; i < id.residual.size(); ++i) {
    const double counts = id.fitted[i] + id.residual[i];
    energies.push_back(f.query.scale.energyKeV(double(i)));
    sigmas.push_back(id.residual[i] / std::sqrt(std::max(counts, 1.0)));
  }
  m_residual->setResidual(std::move(energies), std::move(sigmas));

  const CalibrationCheck &c = id.calibration;
  if (c.done) {
    m_calibration->setText(
        tr("Calibration: the %1 lines named imply an offset %2 eV and a gain %3 ppm "
           "off the file's; their residual %4 eV rms, %5 eV on the implied one.")
            .arg(c.lines.size())
            .arg(number(c.offsetShiftEv, 1), number(c.gainChangePpm, 0), number(c.rmsFileEv, 1),
                 number(c.rmsImpliedEv, 1)));
    m_applyCalibration->setEnabled(true);
  } else {
    m_calibration->setText(tr("Calibration: fewer than %1 clear lines above 1 keV, no check.")
                               .arg(kMinCalibrationLines));
  }
  m_send->setEnabled(!id.elements.empty());
  m_model->setEnabled(!id.elements.empty());
  setHint(m_fwhm, tr("%1 (%2)").arg(number(id.fwhmMnEv, 1), coreText(f.fwhmSource)));
  setHint(m_excitation,
          tr("%1 (%2)").arg(number(f.query.excitationKeV, 1), coreText(f.excitationSource)));
  std::size_t unexplained = 0;
  for (const IdentifiedPeak &p : id.peaks)
    unexplained += p.unexplained() ? 1 : 0;
  const std::size_t elements = id.elements.size(), peaks = id.peaks.size();
  m_status->setText(
      tr("%1, %2 above %3 σ, %4 unexplained; the model's %5 (%6).")
          .arg(elements == 1 ? tr("1 element") : tr("%1 elements").arg(elements),
               peaks == 1 ? tr("1 peak") : tr("%1 peaks").arg(peaks))
          .arg(number(id.thresholdSigma, 1))
          .arg(unexplained)
          .arg(f.query.source == ExcitationSource::Electron ? tr("electrons") : tr("photons"),
               coreText(f.sourceSource)));
}

ResidualStrip::ResidualStrip(QWidget *parent) : QWidget(parent) {
  setMinimumHeight(50);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ResidualStrip::setResidual(std::vector<double> energiesKeV, std::vector<double> sigmas) {
  m_energies = std::move(energiesKeV);
  m_sigmas = std::move(sigmas);
  update();
}

QRect ResidualStrip::labelRect() const { return {4, 1, width() - 8, fontMetrics().height()}; }

// Below the label, so that no clipped residual runs through it.
QRect ResidualStrip::curveArea() const {
  const int top = labelRect().bottom() + 3;
  return {0, top, width(), std::max(4, height() - top - 2)};
}

QPolygonF ResidualStrip::curve() const {
  QPolygonF points;
  if (m_energies.size() < 2)
    return points;
  const QRectF area = curveArea();
  const double from = m_energies.front(), to = m_energies.back();
  for (std::size_t i = 0; i < m_energies.size(); ++i) {
    const double s = std::clamp(m_sigmas[i], -kResidualClipSigma, kResidualClipSigma);
    points << QPointF(area.left() + (m_energies[i] - from) / (to - from) * area.width(),
                      area.center().y() - s / kResidualClipSigma * area.height() / 2);
  }
  return points;
}

void ResidualStrip::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.fillRect(rect(), palette().base());
  p.setPen(palette().color(QPalette::Text));
  p.drawText(labelRect(), Qt::AlignLeft | Qt::AlignVCenter,
             tr("residual, ±%1 σ").arg(kResidualClipSigma));
  if (m_energies.size() < 2)
    return;
  const QRectF area = curveArea();
  const auto y = [&](double s) {
    return area.center().y() - s / kResidualClipSigma * area.height() / 2;
  };
  const QColor band = palette().color(QPalette::Highlight).lighter(180);
  p.fillRect(QRectF(area.left(), y(kResidualBandSigma), area.width(),
                    y(-kResidualBandSigma) - y(kResidualBandSigma)),
             band);
  p.setPen(palette().color(QPalette::Mid));
  p.drawLine(QPointF(area.left(), area.center().y()), QPointF(area.right(), area.center().y()));
  p.setPen(QPen(palette().color(QPalette::Text), 1));
  p.drawPolyline(curve());
}

} // namespace brindavel
