// Form1: pick an element's data file and read its 34 values.
#pragma once

#include <QWidget>

#include <array>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/element/cell_texts.h"
#include "core/element/data_folder.h"
#include "core/element/element_record.h"

class QLabel;
class QListView;

namespace brindavel {

class FileListModel;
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

  // Selects fileName in File1 as a click would, which loads it; false when
  // File1 does not list it.
  bool selectFile(std::string_view fileName);

  // Reads one element file for the element load; tests put a slow or a
  // recording one in place of readElementRecord.
  using ElementReader = std::function<ReadResult(const std::string &fileName)>;
  void setElementReader(ElementReader reader) { m_readElement = std::move(reader); }

signals:
  // The cells now show record, read from Data/fileName (the folder's bytes).
  void elementShown(const QByteArray &fileName, const brindavel::ElementRecord &record);

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void createControls();
  void addGlosses();
  void createShortcuts();
  // The shown element as a table with its source, on the clipboard.
  void copyElement();
  void onSelectionChanged();
  // Loads the waiting files, oldest first, until none waits.
  void runPendingLoads();
  // One element load; false once the program is ending.
  bool loadElement(const std::string &fileName);
  void fillCells(const CellTexts &texts);
  const TypeAhead &typeAhead();

  WindowNavigator &m_navigator;
  QListView *m_fileList = nullptr;
  FileListModel *m_fileModel = nullptr;
  std::vector<std::string> m_fileNames; // as the folder gives them, by row
  std::optional<TypeAhead> m_typeAhead; // over m_fileNames, once asked for
  bool m_typeAheadQueued = false;
  std::array<QLabel *, kFieldCount> m_cells{};
  std::deque<std::string> m_pendingLoads; // selected, not yet loaded, in order
  ElementReader m_readElement;
  std::optional<ElementRecord> m_shownRecord; // what the cells show, for Copy
  std::string m_shownFile;
  bool m_loading = false;
  bool m_loadQueued = false;  // runPendingLoads is posted to the event loop
  bool m_inListInput = false; // File1 may be handling a key or the mouse
  bool m_inputResetQueued = false;
};

} // namespace brindavel
