// The simulated spectrum drawn with QPainter: one curve per element and the
// total, the lines marked and named, zoom, pan and a readout under the pointer.
// Zooming, panning and hovering change only the view; the spectrum stays.
#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QWidget>

class QFontMetricsF;

#include "core/physics/emission.h"

#include <optional>
#include <utility>
#include <vector>

class QPainter;

namespace brindavel {

// A tick of a plot axis: majors carry a text.
struct AxisTick {
  double value;
  bool major;
  QString text;
};

// At most this many ticks on any axis, majors and minors together.
inline constexpr std::size_t kMaxAxisTicks = 200;

// Ticks at 1, 2 or 5 × 10ⁿ on [from, to], about wantedMajors of them, with
// minor ticks between. Empty when the range is not finite, not increasing,
// or too narrow for a double to tell its ticks apart; never more than
// kMaxAxisTicks.
std::vector<AxisTick> linearTicks(double from, double to, int wantedMajors);
// Ticks of a logarithmic axis from 10^fromLog10 to 10^toLog10: a major at
// each decade (or every few decades), minors at 2–9 × 10ⁿ while there is
// room. The same bounds as linearTicks.
std::vector<AxisTick> logTicks(double fromLog10, double toLog10, int wantedMajors);
// "10⁻²", "10³".
QString powerOfTenText(int exponent);
// A value with this many significant digits, plainly ("138.0", with U+2212
// for a minus) or as m × 10ⁿ ("3.27 × 10⁸").
QString significantText(double value, int digits);

// Values read side by side (the readout's curves at one energy) in one
// format: whole numbers where all are whole, else the decimals that give
// the largest four significant digits, so that 17844 never stands beside
// 138.0.
QStringList sideBySideTexts(const std::vector<double> &values);

// A name box above the curves: the lines that make one peak, strongest
// first, and the leader from the box to the peak's top.
struct PlotLabel {
  QRectF box;
  QStringList lines;           // "+N more" last where not all the names fit
  std::vector<QColor> colours; // one per line of text
  QPointF peakTop;
  std::vector<QPointF> leader; // from the peak to the box
};

// A measured spectrum on the plot: its own calibration and counts.
struct MeasuredCurve {
  QString name;
  QColor colour;
  double offsetKeV = 0.0;
  double gainKeV = 0.0;
  std::vector<double> counts;
  QString unit = QStringLiteral("counts"); // of the values, for the readout
  Qt::PenStyle style = Qt::SolidLine;      // a model laid over the measured ones: dashed
  double widthPx = 1.0;
};

// A mark rising from the energy axis to `height` (in the plot's units): a
// line of a picked element, an escape or sum of one, or an absorption edge.
struct PlotMarker {
  enum class Kind : unsigned char { Line, Escape, Sum, Edge };
  Kind kind = Kind::Line;
  double energyKeV = 0.0;
  double height = 0.0;
  QColor colour;
  QString label;        // in the readout under the pointer
  bool labelled = true; // and drawn at the top where there is room
};

class EmissionPlot : public QWidget {
  Q_OBJECT

public:
  explicit EmissionPlot(QWidget *parent = nullptr);

  // The element curves of a spectrum of more than a dozen (drawn thin), as
  // paint() draws them into the plot's frame, drawn on another thread: an
  // image of the frame, the highest drawn point in each of its columns (the
  // total's too), and the name boxes placed clear of them.
  struct CurveLayer {
    QRect area;
    double from = 0.0, to = 0.0;
    bool logarithmic = false;
    double linearTop = 0.0, logTop = 0.0, logBottom = 0.0;
    qreal ratio = 1.0; // device pixels per pixel
    QImage image;
    std::vector<double> envelope;
    std::vector<PlotLabel> labels;
    int unplaced = 0;
    QString fontKey; // of the font the names were measured in
  };
  // The frame a layer is drawn for: the plot's area at its size, its view,
  // scale and font height, taken on the GUI thread.
  struct CurveView {
    QRect area;
    double from = 0.0, to = 0.0;
    bool logarithmic = false;
    int fontHeight = 0;
    qreal ratio = 1.0;
    QFont font;
  };
  CurveView curveView() const;
  // For any thread. nullopt where paint() draws every curve wide itself (a
  // dozen or fewer) or there is no curve.
  static std::optional<CurveLayer> drawCurveLayer(const SimulatedSpectrum &spectrum,
                                                  const std::vector<QColor> &colours,
                                                  const CurveView &view);

  // colours: one per spectrum column. Keeps the view where it still lies
  // within the new spectrum, else shows it all. paint() draws the layer
  // instead of the element curves where it was drawn for the frame it lays
  // out, and draws them itself where not (another size, view or device).
  void setSpectrum(SimulatedSpectrum spectrum, std::vector<QColor> colours,
                   std::optional<CurveLayer> layer = std::nullopt);
  const std::optional<CurveLayer> &curveLayer() const { return m_curveLayer; }
  const SimulatedSpectrum &spectrum() const { return m_spectrum; }
  // Drops the spectrum and says why in its place (empty: the hint to pick
  // elements).
  void showNoSpectrum(const QString &why);
  QString noSpectrumText() const { return m_noSpectrum; }
  const std::vector<QColor> &colours() const { return m_colours; }

  // Legend names, one per column ("S sulfur"); the column names where not given.
  void setLegendNames(QStringList names);
  // The y axis title, with its unit.
  void setIntensityTitle(const QString &title);
  // The detector's efficiency ε against energy, (keV, ε) with energies
  // rising, drawn dashed on a 0–1 scale of its own; empty: none drawn.
  void setEfficiency(std::vector<QPointF> points);
  const std::vector<QPointF> &efficiency() const { return m_efficiency; }
  // Under the plot in a saved figure: excitation, detector and resolution.
  void setCaption(const QString &caption);
  QString caption() const { return m_caption; }

  // Measured spectra drawn instead of the simulated one (the first sets the
  // energy range); empty goes back to the simulated spectrum.
  void setMeasured(std::vector<MeasuredCurve> curves);
  const std::vector<MeasuredCurve> &measured() const { return m_measured; }
  void setMarkers(std::vector<PlotMarker> markers);
  const std::vector<PlotMarker> &markers() const { return m_markers; }

  void setLogarithmic(bool logarithmic);
  bool isLogarithmic() const { return m_logarithmic; }

  // The energies shown, kept within the spectrum and at least a few channels wide.
  void setView(double fromKeV, double toKeV);
  double viewFromKeV() const { return m_viewFrom; }
  double viewToKeV() const { return m_viewTo; }
  void showAll();
  // The view Home and a double-click go back to (the one a measured file
  // opened on); none: the whole range.
  void setHomeView(std::optional<std::pair<double, double>> fromToKeV);
  void goHome();
  void zoom(double factor, double aroundKeV); // factor < 1 zooms in

  // The energy under a point of the widget, and back.
  double energyAt(double x) const;
  double xOf(double energyKeV) const;
  QRect plotArea() const;

  // "E 2.3080 keV · total 1.23 × 10³ · S Kα1, Mo Lα1" for the energy; empty
  // without a spectrum.
  QString readout(double energyKeV) const;
  QString hoverText() const { return m_hoverText; }

  struct PaintOptions {
    bool labels = true;   // the name boxes and their leaders
    bool caption = false; // the caption line under the axis title
    bool hover = true;    // the pointer's line
  };
  // Draws the plot at a size, for the widget and for saving as PNG or SVG.
  void paint(QPainter &painter, QSize size, PaintOptions options) const;
  void paint(QPainter &painter, QSize size) const { paint(painter, size, PaintOptions{}); }
  // The name boxes as paint() places them at this size, strongest peak
  // first, and how many peaks had no room for even a box of their own.
  std::vector<PlotLabel> labelLayout(QSize size, int *unplaced = nullptr) const;
  // The measured plot's names that found no free place as last painted,
  // which the legend counts and the plot's tooltip lists.
  QStringList unnamed() const { return m_measuredUnnamed; }
  // The legend above the plot at this size: each curve's colour, name and
  // the box of its swatch and name, wrapped row by row within the width;
  // where the rows run out, last, "+N more" without a colour.
  struct LegendEntry {
    QColor colour;
    QString name;
    QRectF box;
  };
  std::vector<LegendEntry> legendLayout(QSize size, const QFont &font) const;
  // The plot's frame at this size, in the widget's font, without a caption.
  QRect plotAreaFor(QSize size) const { return plotAreaFor(size, font(), false); }

  QSize sizeHint() const override { return {800, 380}; }
  QSize minimumSizeHint() const override { return {300, 200}; }

signals:
  void hoverChanged(const QString &text);
  void viewChanged();
  // A right-click that did not pan, the Menu key or Shift+F10: the window
  // offers what can be done with the plot, at this place on the screen.
  void menuRequested(QPoint globalPosition);

protected:
  void paintEvent(QPaintEvent *event) override;
  bool event(QEvent *event) override;
  void wheelEvent(QWheelEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void contextMenuEvent(QContextMenuEvent *event) override;
  void leaveEvent(QEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;

private:
  enum class Drag { None, Range, Pan };
  struct Frame;

  Frame frameFor(QSize size, const QFont &font, bool caption) const;
  static Frame scaledFrame(const SimulatedSpectrum &spectrum, QRect area, double from, double to,
                           bool logarithmic, int fontHeight);
  // One curve of the spectrum into the frame, its envelope lowered to it.
  static void drawCurve(QPainter &painter, Frame &frame, const SimulatedSpectrum &spectrum,
                        const std::vector<double> &values, const QColor &colour, bool wide);
  bool layerFits(const QPainter &painter, const Frame &frame) const;
  bool layerFrameIs(const Frame &frame) const;
  std::vector<PlotLabel> layOut(const Frame &frame, const QFontMetricsF &metrics,
                                int *unplaced) const;
  // layOut for any thread: readable holds the readable colour of each column.
  static std::vector<PlotLabel> layOutLabels(const SimulatedSpectrum &spectrum,
                                             const std::vector<QColor> &readable,
                                             const Frame &frame, const QFontMetricsF &metrics,
                                             int *unplaced);
  // Names that share one box, strongest first, over the top of their peak.
  struct LabelGroup {
    double at = 0.0;      // the peak's x
    double peakTop = 0.0; // where its leader starts
    QStringList names;
    std::vector<QColor> colours;
  };
  // Each group's box in the lowest free place above the curves, straight
  // over its peak or aside with a leader, in the groups' order.
  static std::vector<PlotLabel> placeLabels(const Frame &frame, const QFontMetricsF &metrics,
                                            const std::vector<LabelGroup> &groups, int *unplaced,
                                            QStringList *unplacedNames = nullptr);
  std::vector<LabelGroup> measuredLabelGroups(Frame &frame) const;
  mutable std::vector<PlotLabel> m_measuredLabels; // as last painted
  mutable QStringList m_measuredUnnamed;           // the names that found no place
  QRect plotAreaFor(QSize size, const QFont &font, bool caption) const;
  int topMarginFor(QSize size, const QFont &font) const;
  void setHover(double x);
  void describe();

  // paint's phases: the axes with their ticks, titles and caption; the
  // curves (and the efficiency) into the frame's envelope; a tick under each
  // line; the names; the dragged range and the hover line; the legend.
  void paintAxes(QPainter &painter, const Frame &frame, QSize size, bool caption) const;
  void paintCurves(QPainter &painter, Frame &frame, bool labels) const;
  void paintLineTicks(QPainter &painter, const Frame &frame) const;
  int paintLabels(QPainter &painter, const Frame &frame, QSize size, bool caption) const;
  void paintDragAndHover(QPainter &painter, const Frame &frame, bool hover) const;
  void paintLegend(QPainter &painter, const Frame &frame, QSize size, int unplaced) const;
  void paintMeasured(QPainter &painter, Frame &frame, bool labels) const;
  QString measuredReadout(double energyKeV) const;

  SimulatedSpectrum m_spectrum;
  std::vector<MeasuredCurve> m_measured;
  std::vector<PlotMarker> m_markers;
  QString m_noSpectrum;
  std::vector<QColor> m_colours;
  std::optional<CurveLayer> m_curveLayer; // of m_spectrum, or none
  std::vector<QColor> m_readableColours;  // each of m_colours readable on white
  QStringList m_legendNames;
  QString m_intensityTitle;
  QString m_caption;
  std::vector<QPointF> m_efficiency;
  bool m_logarithmic = false;
  double m_viewFrom = 0.0;
  double m_viewTo = 1.0;

  Drag m_drag = Drag::None;
  QPoint m_dragStart;
  QPoint m_dragNow;
  double m_panFrom = 0.0; // the view when the pan began
  double m_panTo = 0.0;
  double m_hoverX = -1.0; // -1: the pointer is not over the plot
  std::optional<std::pair<double, double>> m_home;
  QString m_hoverText;

  // The boxes of the last layout: hovering repaints without moving them.
  struct LayoutCache {
    QSize size;
    double from = 0.0, to = 0.0;
    bool logarithmic = false;
    quint64 spectrum = 0;
    QString font;
    std::vector<PlotLabel> labels;
    int unplaced = 0;
  };
  mutable LayoutCache m_layoutCache;
  quint64 m_spectrumSerial = 0;
};

} // namespace brindavel
