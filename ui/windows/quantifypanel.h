// How much of each element the measured spectrum holds: the standards the
// user opens (or drops), which standard serves which element, the results
// with their σ, the total, the oxide and atomic views, and the fit's
// residual (core/analysis/quantification: Schamber's filter fit, XPP).
#pragma once

#include <QWidget>

#include "core/analysis/quantification.h"
#include "core/spectrum/measured_spectrum.h"

#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace brindavel {

class ResidualStrip;

class QuantifyPanel : public QWidget {
  Q_OBJECT

public:
  explicit QuantifyPanel(QWidget *parent = nullptr);

  // The spectrum to quantify and the elements its identification names;
  // nullptr clears the results.
  void setSpectrum(const MeasuredSpectrum *spectrum, std::vector<int> identified);
  // Reads a standard; false, with the file's name and the reason on the
  // status line, when it cannot be read.
  bool addStandard(const QString &path);
  void clearStandards();

  const std::optional<Quantification> &result() const { return m_result; }
  // The results as CSV (RFC 4180), the conditions and the method after them.
  QString csvText() const;

  QListWidget *standardList() const { return m_standardList; }
  QTableWidget *resultTable() const { return m_table; }
  QComboBox *oxygenField() const { return m_oxygen; }
  QComboBox *viewField() const { return m_view; }
  QCheckBox *standardlessField() const { return m_standardless; }
  QCheckBox *blanksField() const { return m_blanks; }
  QLineEdit *coatField() const { return m_coat; }
  QLineEdit *elementsField() const { return m_elements; }
  QDoubleSpinBox *incompleteField() const { return m_incomplete; }
  QLabel *statusLabel() const { return m_status; }

signals:
  void quantified();

protected:
  void dragEnterEvent(QDragEnterEvent *event) override;
  void dropEvent(QDropEvent *event) override;

private:
  void createControls();
  void run();
  void showResult();
  void chooseStandards();

  std::optional<MeasuredSpectrum> m_spectrum;
  std::vector<int> m_identified;
  std::vector<QuantStandard> m_standards;
  // Files refused as standards, each with its reason, listed until cleared.
  std::vector<std::pair<QString, QString>> m_refused;
  std::optional<Quantification> m_result;

  QListWidget *m_standardList = nullptr;
  QComboBox *m_oxygen = nullptr;
  QComboBox *m_view = nullptr;
  QCheckBox *m_standardless = nullptr;
  QCheckBox *m_blanks = nullptr;
  QLineEdit *m_coat = nullptr;
  QLineEdit *m_elements = nullptr;
  QDoubleSpinBox *m_incomplete = nullptr;
  QTableWidget *m_table = nullptr;
  ResidualStrip *m_residual = nullptr;
  QLabel *m_status = nullptr;
};

} // namespace brindavel
