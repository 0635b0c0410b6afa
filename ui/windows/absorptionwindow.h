// The absorption calculator: μ/ρ of an element, a formula or a NIST
// compound at an energy, what a thickness of it passes, its μ/ρ against
// energy with the edges marked, the edges near an energy and the filter
// that takes out an element's Kβ.
#pragma once

#include <QWidget>

#include "core/physics/absorber.h"

#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QTableWidget;

namespace brindavel {

class WindowNavigator;

// μ/ρ against energy on log–log axes, the absorber's edges marked and the
// asked energy drawn as a line.
class AttenuationPlot : public QWidget {
  Q_OBJECT

public:
  explicit AttenuationPlot(QWidget *parent = nullptr);

  struct Edge {
    double energyKeV;
    QString name; // "Si K"
    bool labelled;
  };
  struct Curve {
    std::vector<QPointF> points; // (keV, cm²/g), energies rising
    std::vector<Edge> edges;
  };
  void setCurve(Curve curve, std::optional<double> markedKeV);
  void clear(const QString &why);
  const Curve &curve() const { return m_curve; }

  void paint(QPainter &painter, QSize size) const;

  QSize sizeHint() const override { return {560, 320}; }
  QSize minimumSizeHint() const override { return {280, 180}; }

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  Curve m_curve;
  std::optional<double> m_markedKeV;
  QString m_empty;
};

class AbsorptionWindow : public QWidget {
  Q_OBJECT

public:
  explicit AbsorptionWindow(WindowNavigator &navigator, QWidget *parent = nullptr);

  // Reads every field and shows the results; a field that is wrong is
  // named in the status line and its results are cleared.
  void recompute();
  void findEdges();
  void findFilter();

  AttenuationPlot *plot() const { return m_plot; }

  // The plot's range, a decade below Si K to U K and above.
  static constexpr double kPlotFromKeV = 0.1;
  static constexpr double kPlotToKeV = 200.0;

private:
  void createControls();
  void showStatus(const QString &text);
  static QString edgeFinderHint();
  static QString filterHint();

  WindowNavigator &m_navigator;
  QLineEdit *m_absorber = nullptr;
  QLineEdit *m_energy = nullptr;
  QLineEdit *m_density = nullptr;
  QLineEdit *m_thickness = nullptr;
  QLabel *m_results = nullptr;
  AttenuationPlot *m_plot = nullptr;
  QLineEdit *m_edgeEnergy = nullptr;
  QTableWidget *m_edges = nullptr;
  QLineEdit *m_filterElement = nullptr;
  QLabel *m_filter = nullptr;
  QLabel *m_status = nullptr;
  // The plotted absorber, so that typing an energy does not recompute it.
  std::optional<Absorber> m_plotted;
};

} // namespace brindavel
