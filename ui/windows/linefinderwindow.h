// The line finder: every K, L and M line of every element in Data near an
// energy, with a detector's resolution, escape and sum peaks, as an EDS or
// XRF user looks up an unknown peak.
#pragma once

#include <QWidget>

#include "core/analysis/line_finder.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QModelIndex;
class QTableView;

namespace brindavel {

class PeakTableModel;
class WindowNavigator;

class LineFinderWindow : public QWidget {
  Q_OBJECT

public:
  explicit LineFinderWindow(WindowNavigator &navigator, QWidget *parent = nullptr);
  ~LineFinderWindow() override;

  // Reads every file of Data again into the index and searches anew. A file
  // that cannot be read is skipped and named in the status line.
  void reread();
  // The last line of copied rows: the sources, the detector and the search.
  QString citationText() const;
  // Types an energy (keV) into the field, as a click on a measured peak
  // asks: the search follows.
  void findEnergy(double energyKeV);

private:
  struct Skipped {
    std::string fileName;
    std::string reason;
  };

  void createControls();
  void search();
  void showDetector();
  void showProblem(const QString &problem);
  void showStatus(const QString &outcome);
  // The query the controls ask for, or what is wrong with them.
  std::optional<LineQuery> readQuery(QString &problem) const;
  // Selects the row's file in the data window, which loads it.
  void openInDataWindow(const QModelIndex &index);

  WindowNavigator &m_navigator;
  QLineEdit *m_energy = nullptr;
  QLineEdit *m_halfWidth = nullptr;
  QCheckBox *m_families[3] = {};
  QLineEdit *m_minRelative = nullptr;
  DetectorMaterial m_fwhmMaterial = DetectorMaterial::Si; // whose default m_fwhm may hold
  QComboBox *m_material = nullptr;
  QLineEdit *m_fwhm = nullptr;
  QLabel *m_detectorNote = nullptr;
  QCheckBox *m_escapes = nullptr;
  QCheckBox *m_sums = nullptr;
  QLineEdit *m_sumElements = nullptr;
  // The likely order's excitation: none (families alike), photons or
  // electrons at E0, as the command's --source and --excitation.
  QComboBox *m_rankSource = nullptr;
  QLineEdit *m_rankExcitation = nullptr;
  QTableView *m_results = nullptr;
  int m_sortColumn = -1; // the heading last clicked; -1: the likely order
  Qt::SortOrder m_sortOrder = Qt::DescendingOrder;
  PeakTableModel *m_model = nullptr;
  QLabel *m_status = nullptr;

  std::unique_ptr<PeakIndex> m_index;
  std::vector<Skipped> m_skipped;
  // Made once a reading, not on every search: a folder may hold thousands.
  QString m_skippedStatus;
  QString m_skippedToolTip;
  QString m_failure; // Data cannot be listed, or the data library cannot be loaded
  // The family strengths of the last model asked for: 92 elements' lines,
  // too many to compute on every keystroke of the energy.
  struct StrengthsOf {
    LineModel model;
    Detector detector;
    bool operator==(const StrengthsOf &) const = default;
  };
  mutable std::optional<StrengthsOf> m_strengthsOf;
  mutable FamilyStrength m_strengths;
};

} // namespace brindavel
