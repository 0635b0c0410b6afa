// Every line and edge of the element the data window shows, with the names,
// numbers and sources the finder uses.
#pragma once

#include <QWidget>

#include "core/element/element_record.h"

#include <string>

class QLabel;
class QTableView;

namespace brindavel {

class TextTableModel;
class WindowNavigator;

class AllLinesWindow : public QWidget {
  Q_OBJECT

public:
  explicit AllLinesWindow(WindowNavigator &navigator, QWidget *parent = nullptr);

  // Shows the element of record, read from Data/fileName (the folder's bytes).
  void showElement(const QByteArray &fileName, const brindavel::ElementRecord &record);

  // The two tables as tab-separated text with the citation as the last row,
  // what Ctrl+C puts on the clipboard; empty while no element is shown.
  QString tableText() const;
  // The last line of a copied table: the file and the library.
  QString citationText() const;

private:
  void createControls();
  void copyTable();

  WindowNavigator &m_navigator;
  QLabel *m_heading = nullptr;
  QTableView *m_lines = nullptr;
  QTableView *m_edges = nullptr;
  TextTableModel *m_lineModel = nullptr;
  TextTableModel *m_edgeModel = nullptr;
  bool m_columnsFitted = false;
  QLabel *m_status = nullptr;
  std::string m_fileName;
};

} // namespace brindavel
