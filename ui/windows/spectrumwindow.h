// Measured spectra, up to eight overlaid, with what each file says about its
// measurement and the lines of the elements picked in the periodic table
// marked on them. The identification of the peaks shows in its own panel.
#pragma once

#include <QWidget>

#include "ui/plot/emissionplot.h"

#include "core/analysis/model_overlay.h"
#include "core/analysis/spectrum_markers.h"
#include "core/expected.h"
#include "core/spectrum/measured_spectrum.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QTableWidget;

namespace brindavel {

class ElementSet;
class IdentificationPanel;
class QuantifyPanel;
class WindowNavigator;

// The KLM markers of core/analysis/spectrum_markers as the plot draws them,
// each in its element's colour (colours: one per element).
std::vector<PlotMarker> plotMarkers(const std::vector<SpectrumMarker> &markers,
                                    std::span<const int> z, const std::vector<QColor> &colours);

class SpectrumWindow : public QWidget {
  Q_OBJECT

public:
  static constexpr std::size_t kMaxSpectra = 8;

  SpectrumWindow(WindowNavigator &navigator, ElementSet &set, QWidget *parent = nullptr);

  // Reads a file and overlays it; false, with the reason in the status line
  // (lastError()), when it cannot be read or eight are shown already.
  bool openFile(const QString &path);
  // A spectrum read elsewhere (standard input), shown or refused as
  // openFile shows or refuses a file's; path names it in the list.
  bool openSpectrum(expected<MeasuredSpectrum, std::string> read, const QString &path);
  void openFiles(const QStringList &paths);
  // The open dialog (Ctrl+O).
  void chooseFiles();
  void removeSpectrum(std::size_t index);

  std::size_t spectrumCount() const { return m_spectra.size(); }
  const MeasuredSpectrum &spectrum(std::size_t index) const { return m_spectra[index].record; }
  // The one whose metadata is shown and which the markers are scaled to;
  // nullptr with none open.
  const MeasuredSpectrum *currentSpectrum() const;
  int currentIndex() const;
  void setCurrentIndex(int index);
  QString lastError() const { return m_lastError; }
  static QColor spectrumColour(std::size_t index);
  // Every colour the plot draws data in: the spectra's, then the
  // unexplained and the identified peaks' marks.
  static std::vector<QColor> plotColours();

  EmissionPlot *plot() const { return m_plot; }
  // Where the identification of the current spectrum is shown: empty but
  // for a note until something fills it.
  QGroupBox *identificationPanel() const { return m_identification; }
  // Marks of the identification, drawn with the KLM markers.
  void setIdentificationMarkers(std::vector<PlotMarker> markers);
  // The identification of the current spectrum (a qualitative one).
  IdentificationPanel *identifier() const { return m_identifier; }
  QuantifyPanel *quantifier() const { return m_quantify; }
  // Replaces a spectrum's calibration (the one its lines imply, as the
  // panel's button asks); the plot, metadata and identification follow.
  void setCalibration(std::size_t index, double offsetKeV, double gainKeV);

  // The model's prediction for the current spectrum, drawn dashed with it
  // while "Model" is checked: of the file's composition, else of the
  // identified elements in equal weights; nullopt when off or impossible
  // (the caption says why).
  const std::optional<ModelOverlay> &modelOverlay() const { return m_overlay; }
  QString modelCaption() const;
  // Checks "Model" and models the identified elements even where the file
  // states a composition; until another spectrum is picked.
  void showModelOfIdentified();
  static QColor modelColour();

  // The curves shown, each channel in view a row (spectrum, energy_keV,
  // value), then a line of each file's conditions: a table that every
  // spreadsheet reads, whatever each file's calibration.
  QByteArray curvesCsv() const;
  // The plot as a figure (.svg, .png) or its curves (.csv) at path: empty
  // on success, else why not.
  std::optional<QString> saveTo(const QString &path) const;
  // The save dialog (Ctrl+S, and the plot's menu).
  void save();
  // The plot as a picture on the clipboard.
  void copyPlot() const;

signals:
  // A spectrum opened, closed or picked: the identification follows.
  void currentSpectrumChanged();

private:
  struct Shown {
    MeasuredSpectrum record;
    QString path;
    QColor colour;
  };

  void createControls();
  void connectIdentification();
  std::vector<PlotMarker> identificationMarkers() const;
  void refreshPlot();
  void refreshMarkers();
  void refreshModel();
  // 1 / live time where the counts are shown per live second, else 1.
  double scaleOf(const MeasuredSpectrum &spectrum) const;
  void showMetadata();
  void showStatus(const QString &text);

  WindowNavigator &m_navigator;
  ElementSet &m_set;
  std::vector<Shown> m_spectra;
  std::vector<PlotMarker> m_identificationMarkers;
  QString m_lastError;

  EmissionPlot *m_plot = nullptr;
  QListWidget *m_list = nullptr;
  QTableWidget *m_metadata = nullptr;
  QGroupBox *m_identification = nullptr;
  IdentificationPanel *m_identifier = nullptr;
  QuantifyPanel *m_quantify = nullptr;
  QCheckBox *m_logarithmic = nullptr;
  QCheckBox *m_escapesAndSums = nullptr;
  QCheckBox *m_edges = nullptr;
  QCheckBox *m_perLiveSecond = nullptr;
  QCheckBox *m_identifiedMarks = nullptr;
  QCheckBox *m_model = nullptr;
  QLabel *m_modelCaption = nullptr;
  std::optional<ModelOverlay> m_overlay;
  // The model's conditions of the current spectrum besides the file's.
  ModelOverlayQuery conditionsQuery() const;
  bool m_modelOfIdentified = false;
  QLabel *m_readout = nullptr;
  QLabel *m_status = nullptr;
};

} // namespace brindavel
