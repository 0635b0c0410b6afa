// The X-ray tube of the simulated spectrum's photon source: its anode, Be
// window, filters and lens, read as `brindavel-lines spectrum --source tube`
// reads --anode, --tube-window, --filter and --optic-kev, so that the
// window and the command compute the same spectrum.
#pragma once

#include <QWidget>

#include "core/physics/xray_tube_ebel1999.h"

#include <optional>

class QComboBox;
class QLineEdit;

namespace brindavel {

class TubePanel : public QWidget {
  Q_OBJECT

public:
  explicit TubePanel(QWidget *parent = nullptr);

  // The tube at kV (the window's E0), or nullopt with the reason in problem.
  std::optional<XrayTube> tube(double kV, QString &problem) const;
  // "Rh anode, 125 µm Be, Al 100 µm" for the model's paragraph.
  QString describe(const XrayTube &tube) const;
  // The panel's fields in the order Tab visits them.
  QList<QWidget *> focusOrder() const;

signals:
  void changed();

private:
  QComboBox *m_anode = nullptr;
  QLineEdit *m_window = nullptr;  // µm of Be
  QLineEdit *m_filters = nullptr; // MAT:UM, several separated by ';'
  QLineEdit *m_optic = nullptr;   // a polycapillary lens's cut-off, keV; empty: none
};

} // namespace brindavel
