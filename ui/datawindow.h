// Form1: pick an element's data file and read its 34 values.
#pragma once

#include <QWidget>

#include <array>
#include <deque>
#include <string>
#include <vector>

#include "core/cell_texts.h"

class QLabel;
class QListView;
class QStringListModel;

namespace brindavel {

class WindowNavigator;

class DataWindow : public QWidget {
  Q_OBJECT

public:
  // Builds the window and runs its Load; nullptr after a reported failure.
  static DataWindow *create(WindowNavigator &navigator);

  explicit DataWindow(WindowNavigator &navigator, QWidget *parent = nullptr);

  // Lists the data folder in File1 and blanks the value cells. On failure
  // the navigator reports it and ends the program; returns false.
  bool load();

private:
  void createControls();
  void setFocusOrder();
  void onSelectionChanged();
  // One element load; false once the program is ending.
  bool loadElement(const std::string &fileName);
  void fillCells(const CellTexts &texts);

  WindowNavigator &m_navigator;
  QListView *m_fileList = nullptr;
  QStringListModel *m_fileModel = nullptr;
  std::vector<std::string> m_fileNames; // as the folder gives them, by row
  std::array<QLabel *, kFieldCount> m_cells{};
  std::deque<std::string> m_pendingLoads;
  bool m_loading = false;
};

} // namespace brindavel
