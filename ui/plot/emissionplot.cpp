#include "ui/plot/emissionplot.h"

#include "ui/style/style.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

namespace brindavel {

namespace {

constexpr int kLeftMargin = 70;
constexpr int kRightMargin = 14;
constexpr int kTopMargin = 26;
constexpr double kLegendSwatch = 20; // the line of the curve's colour and its gap
constexpr double kLegendGap = 10;    // between one name and the next swatch
constexpr int kLegendRows = 3;
constexpr int kAxisGap = 6; // between the plot's frame and the tick texts
constexpr int kMajorTickPixels = 5;
constexpr int kMinorTickPixels = 3;
constexpr int kMarkerPixels = 5;    // a line's mark along the bottom
constexpr double kLogDecades = 5.0; // shown below the highest point
// Of the plot's height, kept free above the highest point for the name
// boxes, at most this many rows of text.
constexpr double kLabelBandShare = 0.35;
constexpr int kLabelBandRows = 4;
constexpr double kWheelZoomPerNotch = 0.8;
constexpr double kKeyZoom = 0.8;
constexpr double kKeyPanShare = 0.1;
constexpr int kMinViewChannels = 5;
constexpr int kMinDragPixels = 4;
constexpr int kMaxReadoutLines = 6;
constexpr double kReadoutShare = 1e-3;
constexpr double kCurveWidth = 1.5;
// The set's colours are distinct for ten elements (and the escape and sum
// columns): up to there every curve is drawn wide.
constexpr std::size_t kWideCurves = 12;
constexpr double kMinMarkerPixels = 6.0;
constexpr double kMinNamedMarkerPixels = 15.0;
constexpr double kMajorXPixels = 70; // about one labelled energy this far apart
constexpr double kMajorYPixels = 45;
// Of the strongest line in view: lines above the first share get a tick,
// peaks above the second (on a linear or a log scale) a name; an escape peak
// holds about half a per cent of its parent's photons.
constexpr double kTickShare = 1e-4;
constexpr double kLabelShare = 2e-3;
constexpr double kLogLabelShare = 1e-4;
// Names in one box; the rest of the peak's lines are counted.
constexpr int kNamesPerBox = 4;
// Peaks laid out, strongest first; the weaker ones are counted.
constexpr std::size_t kMaxBoxes = 60;
constexpr double kSharedPeakPixels = 3; // marks this close share a box
constexpr double kBoxGap = 3;           // between a box and the curves or another box
constexpr double kLeaderMin = 6;        // a leader at least this long
constexpr QRgb kGridColour = 0xE4E4E4;
constexpr QRgb kMoreColour = 0x595959;       // 7:1 on white
constexpr QRgb kEfficiencyColour = 0x6A3D9A; // 8:1 on white

const QColor kHoverBox(255, 255, 255, 230);

QString superscript(int value) {
  static constexpr char16_t kDigits[] = u"⁰¹²³⁴⁵⁶⁷⁸⁹";
  QString digits = QString::number(std::abs(value));
  for (QChar &c : digits)
    c = QChar(kDigits[c.unicode() - u'0']);
  return value < 0 ? QChar(u'⁻') + digits : digits;
}

QString withMinus(QString text) { return text.replace(u'-', QChar(u'−')); }

// 1, 2 or 5 × 10ⁿ, the nearest not below raw; 0 where raw is no step.
double niceStep(double raw, int *subdivisions) {
  if (!(raw > 0.0) || !std::isfinite(raw))
    return 0.0;
  const double decade = std::pow(10.0, std::floor(std::log10(raw)));
  if (!(decade > 0.0) || !std::isfinite(decade))
    return 0.0;
  struct Nice {
    double factor;
    int subdivisions;
  };
  for (const Nice nice : {Nice{1.0, 5}, Nice{2.0, 4}, Nice{5.0, 5}, Nice{10.0, 5}})
    if (raw <= nice.factor * decade * (1 + 1e-9)) {
      *subdivisions = nice.subdivisions;
      return nice.factor * decade;
    }
  return 0.0;
}

bool segmentCrosses(const QRectF &box, QPointF a, QPointF b) {
  // Leaders run vertically or horizontally: a thin box of their own.
  const double left = std::min(a.x(), b.x()) - 0.5, right = std::max(a.x(), b.x()) + 0.5;
  const double top = std::min(a.y(), b.y()) - 0.5, bottom = std::max(a.y(), b.y()) + 0.5;
  return left < box.right() && right > box.left() && top < box.bottom() && bottom > box.top();
}

} // namespace

QString powerOfTenText(int exponent) { return QStringLiteral("10") + superscript(exponent); }

QString significantText(double value, int digits) {
  if (value == 0.0 || !std::isfinite(value))
    return value == 0.0 ? QStringLiteral("0") : QString();
  const int exponent = int(std::floor(std::log10(std::fabs(value))));
  if (exponent >= -2 && exponent < 5)
    return withMinus(QString::number(value, 'f', std::max(0, digits - 1 - exponent)));
  const double mantissa = value / std::pow(10.0, exponent);
  return withMinus(QString::number(mantissa, 'f', digits - 1)) + QStringLiteral(" × 10") +
         superscript(exponent);
}

QStringList sideBySideTexts(const std::vector<double> &values) {
  double largest = 0.0;
  bool whole = true;
  for (const double v : values)
    if (std::isfinite(v)) {
      largest = std::max(largest, std::fabs(v));
      whole = whole && v == std::round(v);
    }
  const int decimals =
      whole || !(largest > 0.0) ? 0 : std::clamp(3 - int(std::floor(std::log10(largest))), 0, 6);
  QStringList texts;
  for (const double v : values)
    texts.append(!std::isfinite(v)     ? QString()
                 : std::fabs(v) >= 1e7 ? significantText(v, 4)
                                       : withMinus(QString::number(v, 'f', decimals)));
  return texts;
}

std::vector<AxisTick> linearTicks(double from, double to, int wantedMajors) {
  if (!std::isfinite(from) || !std::isfinite(to) || !(to > from) || wantedMajors < 1)
    return {};
  int subdivisions = 5;
  const double step = niceStep((to - from) / wantedMajors, &subdivisions);
  if (!(step > 0.0))
    return {};
  const double minor = step / subdivisions;
  // Counted in whole minor steps: adding a step to a large value can leave it
  // as it was, and a tolerance fixed in keV can outlast a narrow range.
  const double first = std::ceil(from / minor - 1e-9);
  const double last = std::floor(to / minor + 1e-9);
  constexpr double kExact = 9e15; // beyond, doubles skip whole numbers
  if (!(last >= first) || last - first + 1 > double(kMaxAxisTicks) || std::fabs(first) > kExact ||
      std::fabs(last) > kExact || first + 1 == first)
    return {};
  const int exponent = int(std::floor(std::log10(step) + 1e-9));
  const double largest = std::max(std::fabs(from), std::fabs(to));
  const bool scientific = exponent >= 5 || (exponent < -3 && largest < 1e-2) || largest >= 1e7;
  const int decimals = std::max(0, -exponent);
  // One power of ten for the axis, that of its largest labelled tick, so
  // that 4.5 × 10⁶ reads as such and not as 45 × 10⁵.
  const double largestMajor = std::max(std::fabs(std::ceil(first / subdivisions)),
                                       std::fabs(std::floor(last / subdivisions))) *
                              step;
  const int axisExponent =
      largestMajor > 0.0 ? int(std::floor(std::log10(largestMajor) + 1e-9)) : exponent;
  const int mantissaDecimals = std::max(0, axisExponent - exponent);
  std::vector<AxisTick> ticks;
  for (auto i = std::int64_t(first); i <= std::int64_t(last); ++i) {
    const double value = double(i) * minor;
    const bool major = i % subdivisions == 0;
    QString text;
    if (major) {
      if (i == 0)
        text = QStringLiteral("0");
      else if (scientific)
        text = withMinus(
                   QString::number(value / std::pow(10.0, axisExponent), 'f', mantissaDecimals)) +
               QStringLiteral(" × ") + powerOfTenText(axisExponent);
      else
        text = withMinus(QString::number(value, 'f', decimals));
    }
    ticks.push_back({value, major, text});
  }
  return ticks;
}

std::vector<AxisTick> logTicks(double fromLog10, double toLog10, int wantedMajors) {
  if (!std::isfinite(fromLog10) || !std::isfinite(toLog10) || !(toLog10 > fromLog10) ||
      wantedMajors < 1 || toLog10 - fromLog10 > 2000.0 || std::fabs(fromLog10) > 1e4 ||
      std::fabs(toLog10) > 1e4)
    return {};
  const int first = int(std::ceil(fromLog10 - 1e-9));
  const int last = int(std::floor(toLog10 + 1e-9));
  const int decades = last - first + 1;
  const int every = std::max(1, int(std::ceil(double(decades) / wantedMajors)));
  const bool plain = first >= -2 && last <= 3;
  const bool minors = every == 1 && decades <= wantedMajors;
  const bool decadeMinors = decades <= int(kMaxAxisTicks);
  std::vector<AxisTick> ticks;
  for (int d = first - 1; d <= last; ++d) {
    if (d >= first && (decadeMinors || (d - first) % every == 0)) {
      const bool major = (d - first) % every == 0;
      QString text;
      if (major)
        text = plain ? QString::number(std::pow(10.0, d), 'f', std::max(0, -d)) : powerOfTenText(d);
      ticks.push_back({std::pow(10.0, d), major, text});
    }
    if (minors)
      for (int m = 2; m <= 9; ++m) {
        const double at = d + std::log10(double(m));
        if (at > fromLog10 && at < toLog10)
          ticks.push_back({std::pow(10.0, at), false, {}});
      }
  }
  std::ranges::sort(ticks, {}, &AxisTick::value);
  if (ticks.size() > kMaxAxisTicks)
    ticks.resize(kMaxAxisTicks);
  return ticks;
}

// What one paint at one size works from: the area, the scales and the
// highest drawn point of the curves in each pixel column.
struct EmissionPlot::Frame {
  QRect area;
  double from = 0.0;
  double to = 1.0;
  std::size_t firstChannel = 0;
  std::size_t lastChannel = 0;
  bool logarithmic = false;
  double linearTop = 1.0;
  double logTop = 1.0;
  double logBottom = 0.0;
  std::vector<double> envelope; // the smallest y drawn in each column of the area

  double x(double energy) const {
    return area.left() + (energy - from) / (to - from) * area.width();
  }
  double y(double value) const {
    double share;
    if (logarithmic)
      share = value > 0.0 ? (std::log10(value) - logBottom) / (logTop - logBottom) : 0.0;
    else
      share = value / linearTop;
    if (!std::isfinite(share))
      share = share > 0 ? 1.0 : 0.0;
    return area.bottom() + 1 - std::clamp(share, 0.0, 1.0) * area.height();
  }
  // The highest point drawn over columns [left, right] of the widget.
  double highestOver(double left, double right) const {
    const int a = std::max(0, int(std::floor(left)) - area.left());
    const int b = std::min(int(envelope.size()) - 1, int(std::ceil(right)) - area.left());
    double top = area.bottom() + 1.0;
    for (int c = a; c <= b; ++c)
      top = std::min(top, envelope[std::size_t(c)]);
    return top;
  }
};

EmissionPlot::EmissionPlot(QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Plot"));
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
  exposeAsChart(this, EmissionPlot::tr("Simulated spectrum"));
  m_intensityTitle = EmissionPlot::tr("Intensity (cm²/g per keV)");
  describe();
}

void EmissionPlot::showNoSpectrum(const QString &why) {
  setSpectrum({}, {});
  m_noSpectrum = why;
}

void EmissionPlot::setSpectrum(SimulatedSpectrum spectrum, std::vector<QColor> colours,
                               std::optional<CurveLayer> layer) {
  m_noSpectrum.clear();
  const bool hadSpectrum = m_spectrum.channels() > 0;
  m_spectrum = std::move(spectrum);
  m_curveLayer = std::move(layer);
  ++m_spectrumSerial;
  m_colours = std::move(colours);
  m_colours.resize(m_spectrum.columns.size(), Qt::darkGray);
  // Worked out once a spectrum: each takes a few pow() calls, and 92
  // elements have thousands of ticks and names.
  m_readableColours.clear();
  for (const QColor &colour : m_colours)
    m_readableColours.push_back(readableOn(colour, Qt::white));
  if (!hadSpectrum)
    showAll();
  else
    setView(m_viewFrom, m_viewTo);
  setHover(m_hoverX);
  describe();
  update();
}

void EmissionPlot::setMeasured(std::vector<MeasuredCurve> curves) {
  m_measured = std::move(curves);
  if (m_measured.empty()) {
    showNoSpectrum({});
    return;
  }
  // The plot's channels: the first spectrum's, stretched over every curve's
  // energies. Their "total" is the highest count of any curve, which sets
  // the scale and keeps names above the curves; it is never drawn.
  const MeasuredCurve &base = m_measured.front();
  double first = base.offsetKeV;
  double last = base.offsetKeV + base.gainKeV * double(base.counts.size() - 1);
  for (const MeasuredCurve &c : m_measured) {
    first = std::min(first, c.offsetKeV);
    last = std::max(last, c.offsetKeV + c.gainKeV * double(c.counts.size() - 1));
  }
  constexpr double kMaxPlotChannels = 1 << 20;
  SimulatedSpectrum grid;
  grid.fromKeV = first;
  grid.stepKeV = std::max(base.gainKeV, (last - first) / kMaxPlotChannels);
  const auto channels = std::size_t((last - first) / grid.stepKeV) + 1;
  grid.total.assign(std::max<std::size_t>(channels, 2), 0.0);
  for (const MeasuredCurve &c : m_measured)
    for (std::size_t i = 0; i < c.counts.size(); ++i) {
      const double at = std::round((c.offsetKeV + c.gainKeV * double(i) - first) / grid.stepKeV);
      const auto k = std::size_t(std::clamp(at, 0.0, double(grid.total.size() - 1)));
      grid.total[k] = std::max(grid.total[k], c.counts[i]);
    }
  std::vector<MeasuredCurve> kept = std::move(m_measured);
  setSpectrum(std::move(grid), {});
  m_measured = std::move(kept);
  setHover(m_hoverX);
  describe();
  update();
}

void EmissionPlot::setMarkers(std::vector<PlotMarker> markers) {
  m_markers = std::move(markers);
  setHover(m_hoverX);
  update();
}

QString EmissionPlot::measuredReadout(double energyKeV) const {
  QStringList parts{QStringLiteral("%1 keV").arg(QString::number(energyKeV, 'f', 4))};
  std::vector<const MeasuredCurve *> read;
  std::vector<double> values;
  for (const MeasuredCurve &c : m_measured) {
    const double at = std::round((energyKeV - c.offsetKeV) / c.gainKeV);
    if (at < 0 || at >= double(c.counts.size()))
      continue;
    read.push_back(&c);
    values.push_back(c.counts[std::size_t(at)]);
  }
  const QStringList texts = sideBySideTexts(values);
  for (std::size_t i = 0; i < read.size(); ++i)
    parts.append(
        QStringLiteral("%1: %2 %3").arg(read[i]->name, texts[qsizetype(i)], read[i]->unit));
  // The markers within a pixel or two of the pointer, as the eye sees them.
  const double reachKeV = 3.0 * (m_viewTo - m_viewFrom) / std::max(1, plotArea().width());
  QStringList near;
  for (const PlotMarker &m : m_markers)
    if (std::fabs(m.energyKeV - energyKeV) <= reachKeV && !m.label.isEmpty())
      near.append(m.label);
  if (near.size() > kMaxReadoutLines) {
    const auto more = near.size() - kMaxReadoutLines;
    near.resize(kMaxReadoutLines);
    near.append(EmissionPlot::tr("+%1 more").arg(more));
  }
  if (!near.isEmpty())
    parts.append(near.join(QStringLiteral(", ")));
  return parts.join(QStringLiteral(" · "));
}

void EmissionPlot::setEfficiency(std::vector<QPointF> points) {
  m_efficiency = std::move(points);
  update();
}

void EmissionPlot::setLegendNames(QStringList names) {
  m_legendNames = std::move(names);
  describe();
  update();
}

void EmissionPlot::setIntensityTitle(const QString &title) {
  m_intensityTitle = title;
  update();
}

void EmissionPlot::setCaption(const QString &caption) {
  m_caption = caption;
  describe();
}

void EmissionPlot::setLogarithmic(bool logarithmic) {
  m_logarithmic = logarithmic;
  update();
}

void EmissionPlot::setView(double fromKeV, double toKeV) {
  if (m_spectrum.channels() < 2 || !std::isfinite(fromKeV) || !std::isfinite(toKeV))
    return;
  const double first = m_spectrum.fromKeV;
  const double last = m_spectrum.energyKeV(m_spectrum.channels() - 1);
  const double minWidth = std::min(last - first, kMinViewChannels * m_spectrum.stepKeV);
  if (toKeV - fromKeV < minWidth) {
    const double middle = 0.5 * (fromKeV + toKeV);
    fromKeV = middle - 0.5 * minWidth;
    toKeV = middle + 0.5 * minWidth;
  }
  const double width = std::min(toKeV - fromKeV, last - first);
  // last − (last − first) may round one ulp below first, and std::clamp
  // with its bounds reversed is undefined.
  fromKeV = std::clamp(fromKeV, first, std::max(first, last - width));
  m_viewFrom = fromKeV;
  m_viewTo = fromKeV + width;
  describe();
  // The pointer stays where it is; the energy under it has moved.
  if (m_hoverX >= 0)
    setHover(m_hoverX);
  update();
  emit viewChanged();
}

void EmissionPlot::showAll() {
  if (m_spectrum.channels() >= 2)
    setView(m_spectrum.fromKeV, m_spectrum.energyKeV(m_spectrum.channels() - 1));
}

void EmissionPlot::setHomeView(std::optional<std::pair<double, double>> fromToKeV) {
  m_home = fromToKeV;
}

void EmissionPlot::goHome() {
  if (m_home)
    setView(m_home->first, m_home->second);
  else
    showAll();
}

void EmissionPlot::zoom(double factor, double aroundKeV) {
  setView(aroundKeV - (aroundKeV - m_viewFrom) * factor,
          aroundKeV + (m_viewTo - aroundKeV) * factor);
}

std::vector<EmissionPlot::LegendEntry> EmissionPlot::legendLayout(QSize size,
                                                                  const QFont &font) const {
  std::vector<std::pair<QColor, QString>> named;
  if (!m_measured.empty()) {
    for (const MeasuredCurve &c : m_measured)
      named.emplace_back(c.colour, c.name);
  } else {
    for (std::size_t column = 0; column < m_spectrum.columns.size(); ++column)
      named.emplace_back(m_colours[column],
                         column < std::size_t(m_legendNames.size())
                             ? m_legendNames[qsizetype(column)]
                             : QString::fromStdString(m_spectrum.columnNames[column]));
    named.emplace_back(Qt::black, EmissionPlot::tr("total"));
  }
  if (!m_efficiency.empty())
    named.emplace_back(QColor::fromRgb(kEfficiencyColour), EmissionPlot::tr("ε efficiency"));
  // Row by row over the plot's width: a name that would pass the right edge
  // starts the next row, so none is cut.
  const QFontMetricsF metrics(font);
  const double rowHeight = std::ceil(metrics.height());
  const double left = kLeftMargin;
  const double right = std::max(left + 1, double(size.width() - kRightMargin));
  // Every measured file's name; of up to 92 elements, a few rows at most:
  // past them the names are counted, not laid out (92 names for none to see
  // took a tenth of a frame).
  const int rows = m_measured.empty() ? kLegendRows : int(named.size());
  std::vector<LegendEntry> entries;
  double x = left;
  double y = (kTopMargin - rowHeight) / 2.0;
  int row = 0;
  for (std::size_t i = 0; i < named.size(); ++i) {
    const auto &[colour, name] = named[i];
    // Whole pixels and one to spare: eliding rounds down.
    const double width =
        std::min(std::ceil(kLegendSwatch + metrics.horizontalAdvance(name)) + 1, right - left);
    if (x > left && x + width > right) {
      if (++row == rows) {
        const QString more = EmissionPlot::tr("+%1 more").arg(named.size() - i);
        const double moreWidth = std::ceil(metrics.horizontalAdvance(more)) + 1;
        // In the last row, in place of the names that would not fit beside it.
        while (!entries.empty() && entries.back().box.right() + kLegendGap + moreWidth > right)
          entries.pop_back();
        const double at = entries.empty() ? left : entries.back().box.right() + kLegendGap;
        entries.push_back({QColor(), more, QRectF(at, y, moreWidth, rowHeight)});
        break;
      }
      x = left;
      y += rowHeight;
    }
    entries.push_back({colour, name, QRectF(x, y, width, rowHeight)});
    x += width + kLegendGap;
  }
  return entries;
}

int EmissionPlot::topMarginFor(QSize size, const QFont &font) const {
  const std::vector<LegendEntry> entries = legendLayout(size, font);
  if (entries.empty())
    return kTopMargin;
  return std::max(kTopMargin,
                  int(std::ceil(entries.back().box.bottom() +
                                (kTopMargin - std::ceil(QFontMetricsF(font).height())) / 2.0)));
}

QRect EmissionPlot::plotAreaFor(QSize size, const QFont &font, bool caption) const {
  const QFontMetrics metrics(font);
  // Tick texts, the axis title and, in a saved figure, the caption.
  int bottom = kAxisGap + 2 * metrics.height() + 4;
  if (caption && !m_caption.isEmpty())
    bottom += metrics
                  .boundingRect(QRect(0, 0, std::max(1, size.width() - 2 * kRightMargin), 1000),
                                Qt::TextWordWrap, m_caption)
                  .height() +
              6;
  const int top = topMarginFor(size, font);
  return QRect(kLeftMargin, top, std::max(1, size.width() - kLeftMargin - kRightMargin),
               std::max(1, size.height() - top - bottom));
}

QRect EmissionPlot::plotArea() const { return plotAreaFor(size(), font(), false); }

double EmissionPlot::energyAt(double x) const {
  const QRect area = plotArea();
  return m_viewFrom + (x - area.left()) / area.width() * (m_viewTo - m_viewFrom);
}

double EmissionPlot::xOf(double energyKeV) const {
  const QRect area = plotArea();
  return area.left() + (energyKeV - m_viewFrom) / (m_viewTo - m_viewFrom) * area.width();
}

QString EmissionPlot::readout(double energyKeV) const {
  if (m_spectrum.channels() == 0)
    return {};
  if (!m_measured.empty())
    return measuredReadout(energyKeV);
  const double at = std::round((energyKeV - m_spectrum.fromKeV) / m_spectrum.stepKeV);
  const auto channel = std::size_t(std::clamp(at, 0.0, double(m_spectrum.channels() - 1)));
  // The lines that make up the total here, the largest share first; those
  // adding less than a thousandth of it are left out.
  std::vector<std::pair<double, const SpectrumPeak *>> near;
  const double total = m_spectrum.total[channel];
  for (const SpectrumPeak &peak : m_spectrum.peaks) {
    const double distanceKeV = peak.energyKeV - energyKeV;
    if (std::fabs(distanceKeV) * kEvPerKeV >= 0.5 * peak.fwhmEv)
      continue;
    const double here = peak.area * m_spectrum.shape.at(peak.energyKeV).density(energyKeV);
    if (here >= kReadoutShare * total)
      near.emplace_back(here, &peak);
  }
  std::ranges::sort(near, [](const auto &a, const auto &b) { return a.first > b.first; });
  QStringList names;
  for (const auto &[here, peak] : near) {
    if (names.size() == kMaxReadoutLines) {
      names.append(EmissionPlot::tr("+%1 more").arg(near.size() - kMaxReadoutLines));
      break;
    }
    names.append(QString::fromStdString(peak->label));
  }
  QString text = EmissionPlot::tr("%1 keV · total %2")
                     .arg(QString::number(m_spectrum.energyKeV(channel), 'f', 4),
                          significantText(m_spectrum.total[channel], 3));
  if (!names.isEmpty())
    text += QStringLiteral(" · ") + names.join(QStringLiteral(", "));
  return text;
}

void EmissionPlot::setHover(double x) {
  m_hoverX = x;
  const QString text = x < 0 ? QString() : readout(energyAt(x));
  if (text != m_hoverText) {
    m_hoverText = text;
    emit hoverChanged(m_hoverText);
  }
}

void EmissionPlot::describe() {
  // What a screen reader says of the figure: the elements, the range and
  // the conditions.
  if (m_spectrum.channels() < 2) {
    setAccessibleDescription(EmissionPlot::tr("No elements picked"));
    return;
  }
  QStringList names = m_legendNames;
  for (const MeasuredCurve &c : m_measured)
    names.append(c.name);
  if (names.isEmpty())
    for (const std::string &name : m_spectrum.columnNames)
      names.append(QString::fromStdString(name));
  QString text = EmissionPlot::tr("%1 of %2, %3 to %4 keV")
                     .arg(m_measured.empty() ? EmissionPlot::tr("Spectrum")
                                             : EmissionPlot::tr("Measured spectra"))
                     .arg(names.join(QStringLiteral(", ")), QString::number(m_viewFrom, 'f', 4),
                          QString::number(m_viewTo, 'f', 4));
  if (!m_caption.isEmpty())
    text += QStringLiteral("; ") + m_caption;
  if (text != accessibleDescription()) {
    setAccessibleDescription(text);
  }
}

void EmissionPlot::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  paint(painter, size());
}

EmissionPlot::Frame EmissionPlot::frameFor(QSize size, const QFont &font, bool caption) const {
  return scaledFrame(m_spectrum, plotAreaFor(size, font, caption), m_viewFrom, m_viewTo,
                     m_logarithmic, QFontMetrics(font).height());
}

EmissionPlot::Frame EmissionPlot::scaledFrame(const SimulatedSpectrum &spectrum, QRect area,
                                              double from, double to, bool logarithmic,
                                              int fontHeight) {
  Frame f;
  f.area = area;
  f.from = from;
  f.to = to;
  f.logarithmic = logarithmic;
  const std::size_t channels = spectrum.channels();
  if (channels < 2)
    return f;
  const double step = spectrum.stepKeV;
  f.firstChannel = std::size_t(
      std::clamp(std::floor((from - spectrum.fromKeV) / step), 0.0, double(channels - 1)));
  f.lastChannel =
      std::size_t(std::clamp(std::ceil((to - spectrum.fromKeV) / step), 0.0, double(channels - 1)));
  double highest = 0.0;
  for (std::size_t c = f.firstChannel; c <= f.lastChannel; ++c)
    if (std::isfinite(spectrum.total[c]))
      highest = std::max(highest, spectrum.total[c]);
  if (!(highest > std::numeric_limits<double>::min()))
    highest = 1.0;
  // Room above the highest point for a few rows of names.
  const double band =
      std::min(kLabelBandShare, (kLabelBandRows * fontHeight + 8.0) / std::max(1, f.area.height()));
  f.linearTop = highest / (1.0 - band);
  f.logBottom = std::log10(highest) - kLogDecades;
  f.logTop = std::log10(highest) + kLogDecades * band / (1.0 - band);
  return f;
}

namespace {

// The points of one curve as drawn: with more channels than pixels, each
// pixel column shows its highest channel, so no peak falls between two pixels.
template <class X, class Y>
QPolygonF curvePoints(const std::vector<double> &values, std::size_t firstChannel,
                      std::size_t lastChannel, const QRect &area, X x, Y y) {
  QPolygonF points;
  const std::size_t shown = lastChannel - firstChannel + 1;
  if (shown > std::size_t(area.width())) {
    points.reserve(area.width() + 1);
    const double perPixel = double(shown) / area.width();
    for (int px = 0; px < area.width(); ++px) {
      const auto from = firstChannel + std::size_t(px * perPixel);
      const auto to =
          std::min(lastChannel + 1, firstChannel + std::size_t((px + 1) * perPixel) + 1);
      const double high = *std::max_element(values.begin() + long(from), values.begin() + long(to));
      points.append(QPointF(area.left() + px + 0.5, y(high)));
    }
  } else {
    points.reserve(qsizetype(shown));
    for (std::size_t c = firstChannel; c <= lastChannel; ++c)
      points.append(QPointF(x(c), y(values[c])));
  }
  return points;
}

// Lowers the envelope to every point the polyline's pen may touch.
void addToEnvelope(std::vector<double> &envelope, const QPolygonF &points, int left) {
  const double reach = kCurveWidth / 2 + 1.0; // the pen and its antialiased edge
  const auto touch = [&](double x0, double x1, double top) {
    const int a = std::max(0, int(std::floor(std::min(x0, x1) - reach)) - left);
    const int b =
        std::min(int(envelope.size()) - 1, int(std::ceil(std::max(x0, x1) + reach)) - left);
    for (int c = a; c <= b; ++c)
      envelope[std::size_t(c)] = std::min(envelope[std::size_t(c)], top - reach);
  };
  for (qsizetype i = 0; i + 1 < points.size(); ++i)
    touch(points[i].x(), points[i + 1].x(), std::min(points[i].y(), points[i + 1].y()));
  if (points.size() == 1)
    touch(points[0].x(), points[0].x(), points[0].y());
}

void drawLabel(QPainter &painter, const PlotLabel &label, double lineHeight) {
  painter.setPen(QPen(label.colours.front(), 1));
  for (std::size_t i = 0; i + 1 < label.leader.size(); ++i)
    painter.drawLine(label.leader[i], label.leader[i + 1]);
  for (qsizetype i = 0; i < label.lines.size(); ++i) {
    painter.setPen(label.colours[std::size_t(i)]);
    painter.drawText(
        QRectF(label.box.left(), label.box.top() + i * lineHeight, label.box.width(), lineHeight),
        Qt::AlignCenter, label.lines[i]);
  }
}

} // namespace

void EmissionPlot::paintMeasured(QPainter &painter, Frame &frame, bool labels) const {
  const QRect area = frame.area;
  const auto y = [&](double value) { return frame.y(value); };
  const auto inView = [&](const PlotMarker &m) {
    return m.energyKeV >= frame.from && m.energyKeV <= frame.to;
  };
  // Markers: lines solid, escapes dashed, sums dotted, edges dash-dotted;
  // never shorter than a few pixels, so a weak one still shows where it is.
  // The curves go over the markers' lines, the names over both.
  const auto topOf = [&](const PlotMarker &m) {
    return std::min(y(m.height), area.bottom() - kMinMarkerPixels);
  };
  for (const PlotMarker &m : m_markers) {
    if (!inView(m))
      continue;
    const Qt::PenStyle style = m.kind == PlotMarker::Kind::Line     ? Qt::SolidLine
                               : m.kind == PlotMarker::Kind::Escape ? Qt::DashLine
                               : m.kind == PlotMarker::Kind::Sum    ? Qt::DotLine
                                                                    : Qt::DashDotLine;
    const double at = frame.x(m.energyKeV);
    painter.setPen(
        QPen(readableOn(m.colour, Qt::white), m.kind == PlotMarker::Kind::Line ? 1.5 : 1.0, style));
    painter.drawLine(QPointF(at, area.bottom()), QPointF(at, topOf(m)));
  }

  painter.setRenderHint(QPainter::Antialiasing, true);
  for (const MeasuredCurve &c : m_measured) {
    if (c.counts.size() < 2 || !(c.gainKeV > 0.0))
      continue;
    const double last = double(c.counts.size() - 1);
    const auto firstChannel =
        std::size_t(std::clamp(std::floor((frame.from - c.offsetKeV) / c.gainKeV), 0.0, last));
    const auto lastChannel =
        std::size_t(std::clamp(std::ceil((frame.to - c.offsetKeV) / c.gainKeV), 0.0, last));
    if (lastChannel <= firstChannel)
      continue;
    const auto x = [&](std::size_t i) { return frame.x(c.offsetKeV + c.gainKeV * double(i)); };
    const QPolygonF points = curvePoints(c.counts, firstChannel, lastChannel, area, x, y);
    // A cosmetic pen takes the raster engine's fast stroker: eight spectra of
    // a thousand points each stroked as wide lines took 35 ms a frame.
    QPen pen(c.colour, c.widthPx, c.style);
    pen.setCosmetic(true);
    painter.setPen(pen);
    painter.drawPolyline(points);
    addToEnvelope(frame.envelope, points, area.left());
  }
  painter.setRenderHint(QPainter::Antialiasing, false);

  // Names placed as on the overlaps plot: above every curve and mark, over
  // their mark or aside on a leader, the tallest mark first.
  const std::vector<LabelGroup> groups = measuredLabelGroups(frame);
  if (!labels)
    return;
  m_measuredUnnamed.clear();
  m_measuredLabels =
      placeLabels(frame, QFontMetricsF(painter.font()), groups, nullptr, &m_measuredUnnamed);
  const double lineHeight = std::ceil(QFontMetricsF(painter.font()).height());
  for (const PlotLabel &label : m_measuredLabels)
    drawLabel(painter, label, lineHeight);
}

std::vector<EmissionPlot::LabelGroup> EmissionPlot::measuredLabelGroups(Frame &frame) const {
  const QRect area = frame.area;
  const auto topOf = [&](const PlotMarker &m) {
    return std::min(frame.y(m.height), area.bottom() - kMinMarkerPixels);
  };
  std::vector<const PlotMarker *> named;
  for (const PlotMarker &m : m_markers) {
    if (m.energyKeV < frame.from || m.energyKeV > frame.to)
      continue;
    // Every mark is in the way of a box, named or not.
    const double at = frame.x(m.energyKeV);
    addToEnvelope(frame.envelope, QPolygonF{QPointF(at, topOf(m))}, area.left());
    if (!m.labelled || m.label.isEmpty())
      continue;
    // An escape, sum or edge is named once it stands out of the axis.
    if (m.kind != PlotMarker::Kind::Line && area.bottom() - topOf(m) < kMinNamedMarkerPixels)
      continue;
    named.push_back(&m);
  }
  // The tallest first: the strongest peaks get the nearest places.
  std::ranges::stable_sort(
      named, [](const PlotMarker *a, const PlotMarker *b) { return a->height > b->height; });
  std::vector<LabelGroup> groups;
  for (const PlotMarker *m : named) {
    const double at = frame.x(m->energyKeV);
    // Marks a pixel or two apart show as one peak: one box.
    auto joined = std::ranges::find_if(
        groups, [&](const LabelGroup &g) { return std::fabs(g.at - at) < kSharedPeakPixels; });
    if (joined == groups.end()) {
      groups.push_back({at, 0.0, {}, {}});
      joined = groups.end() - 1;
    }
    // A picked element's line and the identification's name for the same
    // peak: said once.
    if (joined->names.contains(m->label))
      continue;
    joined->names.append(m->label);
    joined->colours.push_back(readableOn(m->colour, Qt::white));
  }
  for (LabelGroup &group : groups)
    group.peakTop = frame.highestOver(group.at, group.at);
  return groups;
}

std::vector<PlotLabel> EmissionPlot::labelLayout(QSize size, int *unplaced) const {
  if (!m_measured.empty()) {
    // Measured curves and marks make the room: placed as a paint places them.
    QImage scratch(size, QImage::Format_RGB32);
    QPainter painter(&scratch);
    painter.setFont(font());
    paint(painter, size, PaintOptions{.hover = false});
    if (unplaced)
      *unplaced = int(m_measuredUnnamed.size());
    return m_measuredLabels;
  }
  Frame frame = frameFor(size, font(), false);
  if (m_spectrum.channels() < 2)
    return {};
  frame.envelope.assign(std::size_t(frame.area.width()), frame.area.bottom() - kMarkerPixels - 1.0);
  const auto x = [&](std::size_t c) { return frame.x(m_spectrum.energyKeV(c)); };
  const auto y = [&](double v) { return frame.y(v); };
  for (const auto &column : m_spectrum.columns)
    addToEnvelope(frame.envelope,
                  curvePoints(column, frame.firstChannel, frame.lastChannel, frame.area, x, y),
                  frame.area.left());
  addToEnvelope(
      frame.envelope,
      curvePoints(m_spectrum.total, frame.firstChannel, frame.lastChannel, frame.area, x, y),
      frame.area.left());
  return layOut(frame, QFontMetricsF(font()), unplaced);
}

std::vector<PlotLabel> EmissionPlot::layOut(const Frame &frame, const QFontMetricsF &metrics,
                                            int *unplacedOut) const {
  return layOutLabels(m_spectrum, m_readableColours, frame, metrics, unplacedOut);
}

std::vector<PlotLabel> EmissionPlot::layOutLabels(const SimulatedSpectrum &spectrum,
                                                  const std::vector<QColor> &readable,
                                                  const Frame &frame, const QFontMetricsF &metrics,
                                                  int *unplacedOut) {
  // Peaks within half a FWHM of a stronger one show as one: they share a box,
  // strongest name first.
  struct Cluster {
    const SpectrumPeak *anchor;
    std::vector<const SpectrumPeak *> peaks;
    double area = 0.0;
  };
  std::vector<const SpectrumPeak *> peaks;
  double strongest = 0.0;
  for (const SpectrumPeak &peak : spectrum.peaks)
    if (peak.energyKeV >= frame.from && peak.energyKeV <= frame.to && std::isfinite(peak.area)) {
      peaks.push_back(&peak);
      strongest = std::max(strongest, peak.area);
    }
  std::ranges::sort(peaks,
                    [](const SpectrumPeak *a, const SpectrumPeak *b) { return a->area > b->area; });
  std::vector<Cluster> clusters;
  for (const SpectrumPeak *peak : peaks) {
    if (!(peak->area >= (frame.logarithmic ? kLogLabelShare : kLabelShare) * strongest))
      break;
    const double at = frame.x(peak->energyKeV);
    auto joined = std::ranges::find_if(clusters, [&](const Cluster &c) {
      return std::fabs(c.anchor->energyKeV - peak->energyKeV) * kEvPerKeV <
                 0.5 * c.anchor->fwhmEv ||
             std::fabs(frame.x(c.anchor->energyKeV) - at) < 2.0;
    });
    if (joined == clusters.end()) {
      clusters.push_back({peak, {peak}, peak->area});
    } else {
      joined->peaks.push_back(peak);
      joined->area += peak->area;
    }
  }
  std::ranges::stable_sort(clusters,
                           [](const Cluster &a, const Cluster &b) { return a.area > b.area; });

  const auto colourOf = [&](const SpectrumPeak *peak) {
    // The escape and sum columns follow the elements' in the spectrum.
    std::size_t column = peak->element;
    if (peak->source != PeakSource::Line) {
      const auto named = std::ranges::find(spectrum.columnNames,
                                           peak->source == PeakSource::Escape ? "escape" : "sum");
      if (named != spectrum.columnNames.end())
        column = std::size_t(named - spectrum.columnNames.begin());
    }
    return column < readable.size() ? readable[column] : QColor(Qt::black);
  };
  std::vector<LabelGroup> groups;
  for (const Cluster &cluster : clusters) {
    LabelGroup group;
    group.at = frame.x(cluster.anchor->energyKeV);
    group.peakTop = frame.highestOver(group.at, group.at);
    for (const SpectrumPeak *peak : cluster.peaks) {
      group.names.append(QString::fromStdString(peak->label));
      group.colours.push_back(colourOf(peak));
    }
    groups.push_back(std::move(group));
  }
  return placeLabels(frame, metrics, groups, unplacedOut);
}

std::vector<PlotLabel> EmissionPlot::placeLabels(const Frame &frame, const QFontMetricsF &metrics,
                                                 const std::vector<LabelGroup> &groups,
                                                 int *unplacedOut, QStringList *unplacedNames) {
  const QRectF area = QRectF(frame.area).adjusted(1, 1, -1, -1);
  const double lineHeight = std::ceil(metrics.height());
  std::vector<PlotLabel> placed;
  int unplaced = 0;
  // Where a box with this leader is free: nullopt; else the lowest bottom
  // above what is in its way, or -infinity where going higher cannot help
  // (its own leader runs through another box).
  const auto blocked = [&](const QRectF &box,
                           const std::vector<QPointF> &leader) -> std::optional<double> {
    const QRectF padded = box.adjusted(-kBoxGap, -kBoxGap, kBoxGap, kBoxGap);
    std::optional<double> above;
    const auto lower = [&](double top) { above = above ? std::min(*above, top) : top; };
    for (const PlotLabel &other : placed) {
      if (other.box.intersects(padded))
        lower(other.box.top() - kBoxGap - 0.5);
      for (std::size_t i = 0; i + 1 < other.leader.size(); ++i)
        if (segmentCrosses(box, other.leader[i], other.leader[i + 1]))
          lower(std::min(other.leader[i].y(), other.leader[i + 1].y()) - 1.0);
      for (std::size_t i = 0; i + 1 < leader.size(); ++i)
        if (segmentCrosses(other.box, leader[i], leader[i + 1]))
          return -std::numeric_limits<double>::infinity();
    }
    return above;
  };

  std::size_t tried = 0;
  for (const LabelGroup &group : groups) {
    const int lineCount = int(group.names.size());
    if (tried++ == kMaxBoxes) {
      unplaced += lineCount;
      if (unplacedNames)
        *unplacedNames += group.names;
      continue;
    }
    const double at = group.at;
    const double peakTop = group.peakTop;
    bool done = false;
    // All the names that fit a box, then the strongest alone with a count.
    std::vector<int> attempts{std::min(lineCount, kNamesPerBox)};
    if (attempts.front() > 1)
      attempts.push_back(1);
    for (const int names : attempts) {
      if (done)
        break;
      PlotLabel label;
      for (int i = 0; i < names; ++i) {
        label.lines.append(group.names[i]);
        label.colours.push_back(group.colours[std::size_t(i)]);
      }
      if (names < lineCount) {
        label.lines.append(EmissionPlot::tr("+%1 more").arg(lineCount - names));
        label.colours.push_back(QColor::fromRgb(kMoreColour));
      }
      double width = 0;
      for (const QString &line : label.lines)
        width = std::max(width, metrics.horizontalAdvance(line));
      width = std::ceil(width) + 4;
      const double height = lineHeight * label.lines.size();
      if (width > area.width() || height > area.height())
        continue;
      // Straight above the peak first, then further and further aside; in
      // each column the lowest place above the curves that is free.
      double bestCost = std::numeric_limits<double>::infinity();
      for (int side = 0; side <= 8; ++side) {
        const double shift = (side + 1) / 2 * (width / 2 + kBoxGap) * (side % 2 ? -1 : 1);
        const double left = std::clamp(at + shift - width / 2, area.left(), area.right() - width);
        const double right = left + width;
        const bool over = at >= left && at <= right;
        double bottom = frame.highestOver(left - 1, right + 1) - kBoxGap;
        if (over)
          bottom = std::min(bottom, peakTop - kLeaderMin);
        const double shiftCost = 2 * std::fabs(left + width / 2 - at);
        for (; bottom - height >= area.top() && (peakTop - bottom) + shiftCost < bestCost;
             bottom -= 2) {
          const QRectF box(left, bottom - height, width, height);
          std::vector<QPointF> leader{{at, peakTop - 1}};
          if (over) {
            leader.push_back({at, box.bottom()});
          } else {
            // Up beside the box, then across to it: the way across must
            // clear the curves too.
            const double across = box.center().y();
            const double edge = at < left ? left : right;
            if (frame.highestOver(std::min(at, edge), std::max(at, edge)) <= across + 1)
              continue;
            leader.push_back({at, across});
            leader.push_back({edge, across});
          }
          if (const std::optional<double> above = blocked(box, leader)) {
            if (!std::isfinite(*above))
              break;
            // Straight to just above what is in the way (the loop's step
            // adds its two pixels back).
            bottom = std::min(bottom, *above + 2);
            continue;
          }
          const double cost = (peakTop - bottom) + 2 * std::fabs(box.center().x() - at);
          if (cost < bestCost) {
            bestCost = cost;
            label.box = box;
            label.leader = leader;
          }
          break;
        }
      }
      if (std::isfinite(bestCost)) {
        label.peakTop = {at, peakTop};
        placed.push_back(std::move(label));
        done = true;
      }
    }
    if (!done) {
      unplaced += lineCount;
      if (unplacedNames)
        *unplacedNames += group.names;
    }
  }
  if (unplacedOut)
    *unplacedOut = unplaced;
  return placed;
}

void EmissionPlot::paintAxes(QPainter &painter, const Frame &frame, QSize size,
                             bool caption) const {
  const QRect area = frame.area;
  const QFontMetrics metrics(painter.font());
  const auto x = [&](double energy) { return frame.x(energy); };
  const auto y = [&](double value) { return frame.y(value); };
  // Grid and ticks.
  const std::vector<AxisTick> xTicks =
      linearTicks(frame.from, frame.to, std::max(2, int(area.width() / kMajorXPixels)));
  const int yMajors = std::max(2, int(area.height() / kMajorYPixels));
  const std::vector<AxisTick> yTicks = m_logarithmic
                                           ? logTicks(frame.logBottom, frame.logTop, yMajors)
                                           : linearTicks(0.0, frame.linearTop, yMajors);
  painter.setPen(QColor::fromRgb(kGridColour));
  for (const AxisTick &tick : xTicks)
    if (tick.major)
      painter.drawLine(QPointF(x(tick.value), area.top()), QPointF(x(tick.value), area.bottom()));
  for (const AxisTick &tick : yTicks)
    if (tick.major)
      painter.drawLine(QPointF(area.left(), y(tick.value)), QPointF(area.right(), y(tick.value)));

  painter.setPen(Qt::black);
  for (const AxisTick &tick : xTicks) {
    const double at = x(tick.value);
    const int length = tick.major ? kMajorTickPixels : kMinorTickPixels;
    painter.drawLine(QPointF(at, area.bottom() + 1), QPointF(at, area.bottom() + length));
    if (tick.major)
      painter.drawText(QRectF(at - 50, area.bottom() + kAxisGap, 100, metrics.height()),
                       Qt::AlignHCenter, tick.text);
  }
  for (const AxisTick &tick : yTicks) {
    const double at = y(tick.value);
    const int length = tick.major ? kMajorTickPixels : kMinorTickPixels;
    painter.drawLine(QPointF(area.left() - length, at), QPointF(area.left() - 1, at));
    if (tick.major)
      painter.drawText(
          QRectF(0, at - metrics.height() / 2.0, area.left() - kAxisGap - 1, metrics.height()),
          Qt::AlignRight | Qt::AlignVCenter, tick.text);
  }
  const int titleTop = area.bottom() + kAxisGap + metrics.height();
  painter.drawText(QRect(area.left(), titleTop, area.width(), metrics.height()), Qt::AlignHCenter,
                   EmissionPlot::tr("Energy (keV)"));
  painter.save();
  painter.translate(metrics.ascent() - 2, area.center().y());
  painter.rotate(-90);
  painter.drawText(QRect(-area.height() / 2, -metrics.ascent(), area.height(), metrics.height()),
                   Qt::AlignHCenter,
                   m_logarithmic ? m_intensityTitle + EmissionPlot::tr(", log scale")
                                 : m_intensityTitle);
  painter.restore();
  if (caption && !m_caption.isEmpty())
    painter.drawText(QRect(kRightMargin, titleTop + metrics.height() + 6,
                           size.width() - 2 * kRightMargin, size.height()),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_caption);
}

void EmissionPlot::drawCurve(QPainter &painter, Frame &frame, const SimulatedSpectrum &spectrum,
                             const std::vector<double> &values, const QColor &colour, bool wide) {
  const auto x = [&](std::size_t c) { return frame.x(spectrum.energyKeV(c)); };
  const auto y = [&](double value) { return frame.y(value); };
  const QPolygonF points =
      curvePoints(values, frame.firstChannel, frame.lastChannel, frame.area, x, y);
  if (wide) {
    painter.setPen(QPen(colour, kCurveWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  } else {
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(colour, 1.0));
  }
  painter.drawPolyline(points);
  painter.setRenderHint(QPainter::Antialiasing, true);
  addToEnvelope(frame.envelope, points, frame.area.left());
}

EmissionPlot::CurveView EmissionPlot::curveView() const {
  return {plotArea(),          m_viewFrom, m_viewTo, m_logarithmic, fontMetrics().height(),
          devicePixelRatioF(), font()};
}

std::optional<EmissionPlot::CurveLayer>
EmissionPlot::drawCurveLayer(const SimulatedSpectrum &spectrum, const std::vector<QColor> &colours,
                             const CurveView &view) {
  // At a ratio of 1.25 the frame's edges fall between device pixels, where
  // an image drawn apart is not the curves drawn in place.
  if (spectrum.columns.size() <= kWideCurves || spectrum.channels() < 2 ||
      view.ratio != std::round(view.ratio))
    return std::nullopt;
  Frame frame =
      scaledFrame(spectrum, view.area, view.from, view.to, view.logarithmic, view.fontHeight);
  frame.envelope.assign(std::size_t(view.area.width()), view.area.bottom() - kMarkerPixels - 1.0);
  CurveLayer layer;
  layer.area = view.area;
  layer.from = view.from;
  layer.to = view.to;
  layer.logarithmic = view.logarithmic;
  layer.linearTop = frame.linearTop;
  layer.logTop = frame.logTop;
  layer.logBottom = frame.logBottom;
  layer.ratio = view.ratio;
  layer.image = QImage(view.area.size() * view.ratio, QImage::Format_ARGB32_Premultiplied);
  layer.image.setDevicePixelRatio(view.ratio);
  layer.image.fill(Qt::transparent);
  {
    QPainter painter(&layer.image);
    painter.translate(-view.area.topLeft());
    for (std::size_t column = 0; column < spectrum.columns.size(); ++column)
      drawCurve(painter, frame, spectrum, spectrum.columns[column],
                column < colours.size() ? colours[column] : QColor(Qt::darkGray), false);
  }
  // The names clear of the total too, which paint() draws over the image.
  std::vector<double> withTotal = frame.envelope;
  addToEnvelope(withTotal,
                curvePoints(
                    spectrum.total, frame.firstChannel, frame.lastChannel, frame.area,
                    [&](std::size_t c) { return frame.x(spectrum.energyKeV(c)); },
                    [&](double v) { return frame.y(v); }),
                frame.area.left());
  layer.envelope = std::move(frame.envelope);
  frame.envelope = std::move(withTotal);
  std::vector<QColor> readable;
  for (std::size_t column = 0; column < spectrum.columns.size(); ++column)
    readable.push_back(
        readableOn(column < colours.size() ? colours[column] : QColor(Qt::darkGray), Qt::white));
  layer.labels = layOutLabels(spectrum, readable, frame, QFontMetricsF(view.font), &layer.unplaced);
  layer.fontKey = view.font.key();
  return layer;
}

bool EmissionPlot::layerFrameIs(const Frame &frame) const {
  if (!m_curveLayer)
    return false;
  const CurveLayer &layer = *m_curveLayer;
  return layer.area == frame.area && layer.from == frame.from && layer.to == frame.to &&
         layer.logarithmic == frame.logarithmic && layer.linearTop == frame.linearTop &&
         layer.logTop == frame.logTop && layer.logBottom == frame.logBottom;
}

bool EmissionPlot::layerFits(const QPainter &painter, const Frame &frame) const {
  if (!layerFrameIs(frame))
    return false;
  // Pixel for pixel only onto a raster at the layer's ratio, moved by whole
  // device pixels; a picture saved as SVG keeps its curves as lines.
  const qreal ratio = m_curveLayer->ratio;
  const QTransform t = painter.deviceTransform();
  const QPaintEngine *engine = painter.paintEngine();
  return engine && engine->type() == QPaintEngine::Raster && t.type() <= QTransform::TxScale &&
         t.m11() == ratio && t.m22() == ratio && t.dx() == std::round(t.dx()) &&
         t.dy() == std::round(t.dy());
}

void EmissionPlot::paintCurves(QPainter &painter, Frame &frame, bool labels) const {
  const QRect area = frame.area;
  const QFontMetrics metrics(painter.font());
  const auto x = [&](double energy) { return frame.x(energy); };
  // Names stay above the line markers along the bottom too.
  frame.envelope.assign(std::size_t(area.width()), area.bottom() - kMarkerPixels - 1.0);
  if (m_measured.empty()) {
    // Wide, smoothed strokes cost about half a millisecond a curve; past the
    // set's distinct colours the element curves are context, drawn thin and
    // fast (or drawn already on another thread), and the total stays wide.
    const bool wide = m_spectrum.columns.size() <= kWideCurves;
    if (!wide && layerFits(painter, frame)) {
      painter.drawImage(QPointF(area.topLeft()), m_curveLayer->image);
      frame.envelope = m_curveLayer->envelope;
    } else {
      for (std::size_t column = 0; column < m_spectrum.columns.size(); ++column)
        drawCurve(painter, frame, m_spectrum, m_spectrum.columns[column], m_colours[column], wide);
    }
    drawCurve(painter, frame, m_spectrum, m_spectrum.total, Qt::black, true);
  } else {
    paintMeasured(painter, frame, labels);
  }
  if (!m_efficiency.empty()) {
    // On its own 0–1 scale over the whole height; not in the envelope, so
    // that names may sit over it.
    QPolygonF points;
    for (const QPointF &p : m_efficiency)
      if (p.x() >= frame.from && p.x() <= frame.to)
        points << QPointF(x(p.x()), area.bottom() - p.y() * area.height());
    painter.setPen(QPen(QColor::fromRgb(kEfficiencyColour), 1.2, Qt::DashLine));
    painter.drawPolyline(points);
    painter.setPen(QColor::fromRgb(kEfficiencyColour));
    for (const double epsilon : {0.5, 1.0})
      painter.drawText(
          QRectF(area.right() - 60, area.bottom() - epsilon * area.height(), 56, metrics.height()),
          Qt::AlignRight | Qt::AlignTop, QStringLiteral("ε %1").arg(epsilon));
  }
}

void EmissionPlot::paintLineTicks(QPainter &painter, const Frame &frame) const {
  const QRect area = frame.area;
  // A tick under every line in view.
  double strongest = 0.0;
  for (const SpectrumPeak &peak : m_spectrum.peaks)
    if (peak.source == PeakSource::Line && peak.energyKeV >= frame.from &&
        peak.energyKeV <= frame.to)
      strongest = std::max(strongest, peak.area);
  for (const SpectrumPeak &peak : m_spectrum.peaks) {
    if (peak.source != PeakSource::Line || peak.energyKeV < frame.from ||
        peak.energyKeV > frame.to || peak.area < kTickShare * strongest)
      continue;
    const double at = frame.x(peak.energyKeV);
    painter.setPen(m_readableColours[peak.element]);
    painter.drawLine(QPointF(at, area.bottom() - kMarkerPixels), QPointF(at, area.bottom()));
  }
}

int EmissionPlot::paintLabels(QPainter &painter, const Frame &frame, QSize size,
                              bool caption) const {
  // Laid out once for a view and size; hovering only repaints.
  const QString fontKey = painter.font().key();
  LayoutCache &cache = m_layoutCache;
  if (cache.size != size || cache.from != frame.from || cache.to != frame.to ||
      cache.logarithmic != m_logarithmic || cache.spectrum != m_spectrumSerial ||
      cache.font != fontKey || caption) {
    // Placed already beside the work where it was for this frame and font.
    if (!caption && layerFrameIs(frame) && m_curveLayer->fontKey == fontKey && m_measured.empty()) {
      cache.labels = m_curveLayer->labels;
      cache.unplaced = m_curveLayer->unplaced;
    } else {
      cache.labels = layOut(frame, QFontMetricsF(painter.font()), &cache.unplaced);
    }
    if (!caption) {
      cache.size = size;
      cache.from = frame.from;
      cache.to = frame.to;
      cache.logarithmic = m_logarithmic;
      cache.spectrum = m_spectrumSerial;
      cache.font = fontKey;
    } else {
      cache.size = {};
    }
  }
  const double lineHeight = std::ceil(QFontMetricsF(painter.font()).height());
  for (const PlotLabel &label : cache.labels)
    drawLabel(painter, label, lineHeight);
  return cache.unplaced;
}

void EmissionPlot::paintDragAndHover(QPainter &painter, const Frame &frame, bool hover) const {
  const QRect area = frame.area;
  const QFontMetrics metrics(painter.font());
  if (m_drag == Drag::Range) {
    const QRect range =
        QRect(QPoint(m_dragStart.x(), area.top()), QPoint(m_dragNow.x(), area.bottom()))
            .normalized();
    painter.fillRect(range, QColor(0x00, 0x72, 0xB2, 0x40));
  }
  if (hover && m_hoverX >= area.left() && m_hoverX <= area.right()) {
    painter.setPen(QPen(QColor(0x60, 0x60, 0x60), 1, Qt::DashLine));
    painter.drawLine(QPointF(m_hoverX, area.top()), QPointF(m_hoverX, area.bottom()));
    // The energy at the line's foot, on the side with room; the rest of the
    // readout is in the window's line under the plot.
    const QString energy =
        QStringLiteral("%1 keV").arg(QString::number(energyAt(m_hoverX), 'f', 4));
    const int width = metrics.horizontalAdvance(energy) + 6;
    // Beside the line at its foot or its head, where no name is.
    const int lineX = int(m_hoverX);
    const int foot = area.bottom() - metrics.height() - kMarkerPixels - 2;
    const int head = area.top() + 2;
    QRect tag;
    for (const QPoint at : {QPoint(lineX + 3, foot), QPoint(lineX - 3 - width, foot),
                            QPoint(lineX + 3, head), QPoint(lineX - 3 - width, head)}) {
      tag = QRect(at, QSize(width, metrics.height()));
      if (tag.left() < area.left() || tag.right() > area.right())
        continue;
      if (std::ranges::none_of(m_layoutCache.labels, [&](const PlotLabel &label) {
            return label.box.intersects(QRectF(tag));
          }))
        break;
    }
    painter.fillRect(tag, kHoverBox);
    painter.setPen(Qt::black);
    painter.drawText(tag, Qt::AlignCenter, energy);
  }
}

void EmissionPlot::paintLegend(QPainter &painter, const Frame &frame, QSize size,
                               int unplaced) const {
  const QRect area = frame.area;
  const QFontMetrics metrics(painter.font());
  // Legend above the plot: a line of each curve's colour and its name.
  const std::vector<LegendEntry> entries = legendLayout(size, painter.font());
  for (const LegendEntry &entry : entries) {
    if (!entry.colour.isValid()) { // the count of names left out
      painter.setPen(QColor::fromRgb(kMoreColour));
      painter.drawText(entry.box, Qt::AlignLeft | Qt::AlignVCenter, entry.name);
      continue;
    }
    const double middle = entry.box.center().y();
    painter.setPen(QPen(entry.colour, 2));
    painter.drawLine(QPointF(entry.box.left(), middle), QPointF(entry.box.left() + 16, middle));
    painter.setPen(Qt::black);
    painter.drawText(
        entry.box.adjusted(kLegendSwatch, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
        metrics.elidedText(entry.name, Qt::ElideMiddle, int(entry.box.width() - kLegendSwatch)));
  }
  const double legendX = entries.empty() ? area.left() : entries.back().box.right() + kLegendGap;
  const double legendY =
      entries.empty() ? (kTopMargin - metrics.height()) / 2.0 : entries.back().box.top();
  if (unplaced > 0) {
    // Whole beside the legend's last row, or short, or not at all: never
    // cut nor over a name.
    const double room = area.right() - legendX;
    QString more = EmissionPlot::tr("+%1 more lines: zoom in to name them").arg(unplaced);
    if (metrics.horizontalAdvance(more) > room)
      more = EmissionPlot::tr("+%1 lines unnamed").arg(unplaced);
    if (metrics.horizontalAdvance(more) > room)
      more = QStringLiteral("+%1").arg(unplaced);
    if (metrics.horizontalAdvance(more) <= room) {
      painter.setPen(QColor::fromRgb(kMoreColour));
      painter.drawText(QRectF(legendX, legendY, room, metrics.height()),
                       Qt::AlignRight | Qt::AlignVCenter, more);
    }
  }
}

void EmissionPlot::paint(QPainter &painter, QSize size, PaintOptions options) const {
  painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
  Frame frame = frameFor(size, painter.font(), options.caption);
  const QRect area = frame.area;
  painter.setPen(Qt::black);
  if (m_spectrum.channels() < 2) {
    painter.drawRect(area.adjusted(0, 0, -1, -1));
    painter.drawText(
        area, Qt::AlignCenter | Qt::TextWordWrap,
        !m_noSpectrum.isEmpty()
            ? m_noSpectrum
            : EmissionPlot::tr("Pick elements in the periodic table (Ctrl+T in the data window)"));
    return;
  }
  paintAxes(painter, frame, size, options.caption);

  // Curves, the total in black over the elements.
  painter.save();
  painter.setClipRect(area);
  painter.setRenderHint(QPainter::Antialiasing, true);
  paintCurves(painter, frame, options.labels);
  painter.setRenderHint(QPainter::Antialiasing, false);
  paintLineTicks(painter, frame);
  int unplaced = options.labels ? paintLabels(painter, frame, size, options.caption) : 0;
  if (options.labels && !m_measured.empty())
    unplaced += int(m_measuredUnnamed.size());
  paintDragAndHover(painter, frame, options.hover);
  painter.restore();
  painter.setPen(Qt::black);
  painter.drawRect(area.adjusted(0, 0, -1, -1));

  paintLegend(painter, frame, size, unplaced);
}

// The names the plot had no room for, listed where the pointer asks.
bool EmissionPlot::event(QEvent *event) {
  if (event->type() == QEvent::ToolTip && !m_measuredUnnamed.isEmpty()) {
    QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(),
                       tr("Not named for want of room: %1").arg(m_measuredUnnamed.join(u", "_qs)),
                       this);
    return true;
  }
  return QWidget::event(event);
}

void EmissionPlot::wheelEvent(QWheelEvent *event) {
  const double notches = event->angleDelta().y() / 120.0;
  if (notches != 0.0)
    zoom(std::pow(kWheelZoomPerNotch, notches), energyAt(event->position().x()));
  setHover(event->position().x());
  event->accept();
}

void EmissionPlot::keyPressEvent(QKeyEvent *event) {
  const double middle = 0.5 * (m_viewFrom + m_viewTo);
  const double shift = kKeyPanShare * (m_viewTo - m_viewFrom);
  switch (event->key()) {
  case Qt::Key_Plus:
  case Qt::Key_Equal:
    zoom(kKeyZoom, middle);
    break;
  case Qt::Key_Minus:
    zoom(1.0 / kKeyZoom, middle);
    break;
  case Qt::Key_Left:
    setView(m_viewFrom - shift, m_viewTo - shift);
    break;
  case Qt::Key_Right:
    setView(m_viewFrom + shift, m_viewTo + shift);
    break;
  case Qt::Key_Home:
    goHome();
    break;
  default:
    QWidget::keyPressEvent(event);
    return;
  }
  event->accept();
}

void EmissionPlot::mousePressEvent(QMouseEvent *event) {
  m_dragStart = m_dragNow = event->position().toPoint();
  const bool pan = event->button() == Qt::RightButton || event->button() == Qt::MiddleButton ||
                   (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ShiftModifier));
  if (pan) {
    m_drag = Drag::Pan;
    m_panFrom = m_viewFrom;
    m_panTo = m_viewTo;
  } else if (event->button() == Qt::LeftButton) {
    m_drag = Drag::Range;
  }
}

void EmissionPlot::mouseMoveEvent(QMouseEvent *event) {
  m_dragNow = event->position().toPoint();
  if (m_drag == Drag::Pan) {
    const double shift =
        -(m_dragNow.x() - m_dragStart.x()) * (m_panTo - m_panFrom) / plotArea().width();
    setView(m_panFrom + shift, m_panTo + shift);
  }
  const QRect area = plotArea();
  setHover(area.contains(m_dragNow) ? event->position().x() : -1.0);
  update();
}

void EmissionPlot::mouseReleaseEvent(QMouseEvent *event) {
  // The right button pans when dragged, so its click asks for the menu
  // only as it is let go, and only where it did not move.
  if (event->button() == Qt::RightButton &&
      (event->position().toPoint() - m_dragStart).manhattanLength() < kMinDragPixels) {
    m_drag = Drag::None;
    emit menuRequested(event->globalPosition().toPoint());
    return;
  }
  if (m_drag == Drag::Range &&
      std::abs(event->position().toPoint().x() - m_dragStart.x()) >= kMinDragPixels) {
    const double a = energyAt(m_dragStart.x());
    const double b = energyAt(event->position().x());
    m_drag = Drag::None;
    setView(std::min(a, b), std::max(a, b));
  }
  m_drag = Drag::None;
  update();
}

void EmissionPlot::mouseDoubleClickEvent(QMouseEvent *) { goHome(); }

void EmissionPlot::contextMenuEvent(QContextMenuEvent *event) {
  // From the mouse it comes as the button goes down, before a pan could
  // start: the release decides instead.
  if (event->reason() == QContextMenuEvent::Mouse)
    return;
  emit menuRequested(mapToGlobal(plotArea().center()));
}

void EmissionPlot::leaveEvent(QEvent *) {
  setHover(-1.0);
  update();
}

} // namespace brindavel
