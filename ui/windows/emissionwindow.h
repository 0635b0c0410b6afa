// The overlap check and the simulated spectrum of the shared element set, in
// one window: which lines collide at the detector, the line of each element
// that stays clear, and what the spectrum would look like.
#pragma once

#include <QWidget>

#include "core/analysis/overlaps.h"
#include "core/physics/detector.h"
#include "core/physics/set_catalog.h"
#include "core/physics/simulated_spectrum.h"
#include "ui/plot/emissionplot.h"
#include "ui/windows/emissionwindowwork.h"

#include <QFutureWatcher>

#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTimer;

namespace brindavel {

class ElementSet;
class TextTableModel;
class TubePanel;
class WindowNavigator;

class EmissionWindow : public QWidget {
  Q_OBJECT

public:
  EmissionWindow(WindowNavigator &navigator, ElementSet &set, QWidget *parent = nullptr);
  ~EmissionWindow() override;

  // Checks every field and computes anew; a field that is wrong is named in
  // the status line and what is shown stays as it was. The work runs off the
  // GUI thread: the last answer stays shown until the new one is there, a
  // sign says so past 100 ms, and edits made meanwhile are answered together
  // once it ends.
  void recompute();
  // True while an answer is being worked out or waits to be shown.
  bool busy() const { return m_running; }
  // Waits, delivering the events the answer comes with, until the answer to
  // the last edit is shown; false after timeoutMs. For callers that need
  // this very answer.
  bool waitForAnswer(int timeoutMs = 60000);
  // The spectrum as a tab-separated table with its citation as the last line.
  QString spectrumText() const;
  void copySpectrum();
  // PNG, SVG or CSV (the spectrum's table) by the name's suffix; empty on
  // success, else why the file could not be written.
  std::optional<QString> saveTo(const QString &path) const;
  // The file's bytes as saveTo writes them.
  QByteArray fileBytes(const QString &path) const;

  EmissionPlot *plot() const { return m_plot; }
  // Reads a window's transmission table (energy keV, transmission a line)
  // and counts through it; false, with the reason in the status line, when
  // the file cannot be read or is no table, and the window stays as it was.
  bool loadWindowTable(const QString &path);

signals:
  // The answer to the fields as they are now is on screen.
  void answerShown();

private:
  struct Settings {
    Detector detector;
    LineModel model; // the source, E0, take-off and the weights
    double excitationKeV;
    double minRelative;
    SimulationOptions options;
  };

  void createControls();
  // createControls' phases, in the order the controls are made.
  void createSampleAndDetector();
  void createOptions();
  void createResultViews();
  void layOutControls();
  // Stops the work running and waits for it to end.
  void stopWork();
  void connectControls();
  void setUpKeys();
  // A short number field that recomputes the overlaps and the spectrum, or
  // only the spectrum.
  QLineEdit *makeField(const char *name, const QString &text, const QString &tip,
                       bool spectrumOnly = false);
  // Asks for a two-column file; keeps the previous window when it is refused.
  void pickWindowTable();
  std::optional<Settings> readSettings(QString &problem) const;
  // The overlap table's rows and the free lines' paragraph; made on the
  // worker thread, as only tr() of this class is asked.
  struct OverlapTexts {
    std::vector<QStringList> rows;
    QString freeLines;
  };
  static OverlapTexts overlapTexts(const std::vector<SetElement> &set, const OverlapReport &report);
  void showOverlaps(OverlapTexts texts);
  // recompute() for the fields only the spectrum reads (range, step, escape
  // and sum peaks): the overlaps stay as they are.
  void recomputeSpectrum();
  void refresh();
  // What the worker thread hands back for one request.
  struct Answer {
    Settings settings;
    SimulationRequest request;
    SpectrumAnswer work;
    std::optional<OverlapTexts> texts;
    std::optional<EmissionPlot::CurveLayer> layer; // for the plot's frame when it was asked
  };
  // One per column of the answer's spectrum; for any thread.
  static std::vector<QColor> curveColours(const SpectrumAnswer &work,
                                          const SimulationOptions &options);
  void answered();
  void showAnswer(Answer answer);
  // showAnswer's last phases: the spectrum on the plot with its colours,
  // legend and efficiency; the model's paragraph, the plot's caption and the
  // copied table's settings line.
  void showSpectrum(SpectrumAnswer &work, const Settings &settings,
                    std::optional<EmissionPlot::CurveLayer> layer);
  void describeModel(const Settings &settings, const SpectrumAnswer &work);
  void showSetText();
  void applyWeights();
  void save();
  void showStatus(const QString &text);

  WindowNavigator &m_navigator;
  ElementSet &m_set;
  QLabel *m_setText = nullptr;
  QPushButton *m_showTable = nullptr; // shows the periodic table
  QPushButton *m_save = nullptr;
  QLineEdit *m_weights = nullptr;
  DetectorMaterial m_fwhmMaterial = DetectorMaterial::Si; // whose default m_fwhm may hold
  QComboBox *m_detector = nullptr;
  QComboBox *m_window = nullptr;  // the detector's window preset, or a user's table
  QComboBox *m_crystal = nullptr; // ideal, or a crystal with its front layers
  DetectorWindow m_windowTable;   // the last table read for "user table…"
  int m_windowIndex = 0;          // the window shown before "user table…" was picked
  QLineEdit *m_fwhm = nullptr;
  QLineEdit *m_excitation = nullptr;
  QComboBox *m_source = nullptr;    // photon, electron or tube excitation
  TubePanel *m_tube = nullptr;      // the tube, shown while the source is one
  QLineEdit *m_takeoff = nullptr;   // the detector's angle to the sample's surface
  QCheckBox *m_continuum = nullptr; // electrons: the continuum under the lines
  QCheckBox *m_thick = nullptr;     // photons: a bulk sample absorbing beam and lines
  QCheckBox *m_scatter = nullptr;   // photons: the source line scattered back
  QLineEdit *m_minRelative = nullptr;
  QLineEdit *m_from = nullptr;
  QLineEdit *m_to = nullptr;
  QLineEdit *m_step = nullptr;
  QCheckBox *m_escapes = nullptr;
  QCheckBox *m_sums = nullptr;
  QCheckBox *m_logarithmic = nullptr;
  QTableView *m_overlaps = nullptr;
  TextTableModel *m_overlapModel = nullptr;
  QLabel *m_freeLines = nullptr;
  EmissionPlot *m_plot = nullptr;
  QLabel *m_model = nullptr;
  QLabel *m_readout = nullptr;
  QLabel *m_status = nullptr;

  // Used by one thread at a time, the worker's while a request runs; shared,
  // so that the window may close meanwhile.
  std::shared_ptr<SpectrumWork> m_work = std::make_shared<SpectrumWork>();
  QFutureWatcher<Answer> *m_watcher = nullptr;
  std::stop_source m_stop; // of the work running, requested once it is stale
  QTimer *m_busySign = nullptr;
  bool m_running = false; // until its answer is taken, not only until it is worked out
  bool m_again = false;   // a field changed while it ran
  QString m_fieldProblem; // a field as it is now is refused: said over any answer
  std::optional<SimulationRequest> m_shownFor; // the request of the spectrum shown
  std::string_view m_unitSuffix;               // of the copied table's intensity columns
  QString m_settingsText;                      // for the copied table's last line
  bool m_showingSet = false;
  bool m_overlapsStale = true;
  std::size_t m_pairCount = 0;
};

} // namespace brindavel
