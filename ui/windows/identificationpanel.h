// The identification of one measured spectrum: the elements its peaks show,
// with the lines seen and those that should show and do not, every peak's
// assignment (unexplained ones marked), the fit's residual, and the energy
// calibration the named lines imply. A qualitative identification: which
// elements, not how much of each.
#pragma once

#include <QFutureWatcher>
#include <QWidget>

#include "core/analysis/identification.h"
#include "core/spectrum/measured_spectrum.h"

#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTimer;

namespace brindavel {

class ResidualStrip;

// A peak's assignment as the tables and the plot name it: "Fe Kα1",
// "Fe Kα1 − Si Kα", "Ca Kα1 + Si Kα1", "Rh Kα1", "strobe"; empty when
// unexplained.
QString peakAssignmentText(const IdentifiedPeak &peak);

class IdentificationPanel : public QWidget {
  Q_OBJECT

public:
  explicit IdentificationPanel(QWidget *parent = nullptr);

  // Identifies the spectrum with the panel's settings (E0, FWHM and tube
  // from the file where not typed); nullptr clears the panel. The work runs
  // off the GUI thread: the last answer stays shown until the new one is
  // there, and a change of the settings starts it only once they rest for
  // kSettleMs, so a held spin-box key asks once.
  void setSpectrum(const MeasuredSpectrum *spectrum);
  static constexpr int kSettleMs = 250;
  // True while an answer is being worked out or a settings change waits.
  bool busy() const;
  // Waits, delivering the events the answer comes with, until none is
  // pending; false after timeoutMs. For callers that need this very answer.
  bool waitForIdentification(int timeoutMs = 30000);
  // The last answer; nullopt with no spectrum or when the data library is
  // missing (the status line says so).
  const std::optional<SpectrumIdentification> &identification() const { return m_found; }
  // Z of the elements found, in the order found.
  std::vector<int> elements() const;

  QTableWidget *elementTable() const { return m_elements; }
  QTableWidget *peakTable() const { return m_peaks; }
  QPushButton *applyCalibrationButton() const { return m_applyCalibration; }
  QPushButton *sendButton() const { return m_send; }
  QPushButton *modelButton() const { return m_model; }
  QLineEdit *tubeField() const { return m_tube; }
  // Elements to try whatever their peaks (Tc, Pm, Po..Pa too) and never to
  // name: kept from spectrum to spectrum while the window is open.
  QLineEdit *expectField() const { return m_expect; }
  QLineEdit *excludeField() const { return m_exclude; }
  QComboBox *sourceField() const { return m_source; }
  QDoubleSpinBox *thresholdField() const { return m_threshold; }
  QLabel *statusLabel() const { return m_status; }

signals:
  // A peak picked in the table: the finder opens at its energy.
  void peakActivated(double energyKeV);
  // The identified set, for the periodic table's set and the overlap check.
  void sendElements(const std::vector<int> &z);
  // The identified set, for the model laid over the spectrum.
  void modelElements();
  // The calibration the identified lines imply, to replace the file's.
  void applyCalibration(double offsetKeV, double gainKeV);
  // A new answer (or none).
  void identified();

private:
  using Outcome = expected<SpectrumIdentification, CatalogError>;
  void createControls();
  void run();
  void finished();
  void showAnswer();

  std::shared_ptr<const MeasuredSpectrum> m_spectrum;
  QTimer *m_settle = nullptr;
  QTimer *m_busySign = nullptr;
  QFutureWatcher<Outcome> *m_watcher = nullptr;
  bool m_running = false; // until its answer is taken, not only until it is worked out
  bool m_again = false;   // the settings or the spectrum changed while it ran
  std::optional<SpectrumIdentification> m_found;

  QDoubleSpinBox *m_threshold = nullptr;
  QLineEdit *m_fwhm = nullptr;
  QLineEdit *m_excitation = nullptr;
  QLineEdit *m_tube = nullptr;
  QLineEdit *m_expect = nullptr;
  QLineEdit *m_exclude = nullptr;
  QComboBox *m_source = nullptr;
  QCheckBox *m_sums = nullptr;
  QTableWidget *m_elements = nullptr;
  QTableWidget *m_peaks = nullptr;
  ResidualStrip *m_residual = nullptr;
  QLabel *m_calibration = nullptr;
  QPushButton *m_applyCalibration = nullptr;
  QPushButton *m_send = nullptr;
  QPushButton *m_model = nullptr;
  QLabel *m_status = nullptr;
};

// The fit's residual in standard deviations, (counts − fit) / √counts,
// against energy, with the ±3 σ band: where the fit leaves something out.
class ResidualStrip : public QWidget {
  Q_OBJECT

public:
  explicit ResidualStrip(QWidget *parent = nullptr);
  void setResidual(std::vector<double> energiesKeV, std::vector<double> sigmas);
  QSize sizeHint() const override { return {400, 70}; }
  // Where the strip's label stands and where its curve runs, one above
  // the other.
  QRect labelRect() const;
  QRect curveArea() const;
  // The curve's points as drawn.
  QPolygonF curve() const;

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  std::vector<double> m_energies;
  std::vector<double> m_sigmas;
};

} // namespace brindavel
