// The line finder: every line of every element in Data near an energy, as an
// EDS or XRF user looks up an unknown peak.
#pragma once

#include <QWidget>

#include "core/x_ray_lines.h"

#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QModelIndex;
class QTableWidget;

namespace brindavel {

class WindowNavigator;

class LineFinderWindow : public QWidget {
  Q_OBJECT

public:
  explicit LineFinderWindow(WindowNavigator &navigator, QWidget *parent = nullptr);

  // Reads every file of Data again and searches anew. A file that cannot be
  // read is skipped and counted in the status line.
  void reread();

private:
  struct Skipped {
    std::string fileName;
    std::string_view reason;
  };

  void createControls();
  void search();
  void showPeaks(const std::vector<FoundPeak> &peaks);
  void showStatus(const QString &outcome);
  // Selects the row's file in the data window, which loads it.
  void openInDataWindow(const QModelIndex &index);

  WindowNavigator &m_navigator;
  QLineEdit *m_energy = nullptr;
  QLineEdit *m_halfWidth = nullptr;
  QCheckBox *m_escapes = nullptr;
  QCheckBox *m_sums = nullptr;
  QTableWidget *m_results = nullptr;
  QLabel *m_status = nullptr;

  std::vector<ElementFile> m_elements;
  std::vector<Skipped> m_skipped;
  QString m_folderFailure; // set when Data itself cannot be listed
};

} // namespace brindavel
