#include "ui/windows/absorptionwindow.h"

#include "ui/navigation/windownavigator.h"
#include "ui/plot/emissionplot.h"
#include "ui/style/fonts.h"
#include "ui/style/style.h"
#include "ui/widgets/coretext.h"
#include "ui/widgets/linetexts.h"
#include "ui/widgets/texttable.h"

#include "core/physics/absorption.h"
#include "core/physics/absorption_edges.h"
#include "core/physics/element_set.h"
#include "core/physics/line_catalog.h"
#include "core/physics/xraylib_data.h"

#include <QCompleter>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <map>

namespace brindavel {

namespace {

constexpr double kTextPoints = 9.0;
// Enough points that no bend of μ/ρ between edges shows as a corner.
constexpr int kCurvePoints = 600;
// Either side of an edge, so that the jump is drawn upright.
constexpr double kEdgeSide = 1e-7;
constexpr QRgb kCurveColour = 0x1F4E9A;
constexpr QRgb kEdgeColour = 0x707070;
constexpr QRgb kMarkColour = 0xC00000;
constexpr QRgb kGridColour = 0xE4E4E4;
constexpr QRgb kStatusColour = 0xC00000;

QString number(double value, int digits = 6) { return QString::number(value, 'g', digits); }
std::optional<double> typedNumber(const QLineEdit *edit) {
  return parseTypedNumber(edit->text().toStdString());
}

bool labelledShell(int shell) {
  return shell == xraylib::kShellK || shell == xraylib::kShellL3 || shell == xraylib::kShellM5;
}

AttenuationPlot::Curve curveOf(const Absorber &absorber) {
  AttenuationPlot::Curve curve;
  std::vector<double> energies;
  const double logFrom = std::log10(AbsorptionWindow::kPlotFromKeV);
  const double logTo = std::log10(AbsorptionWindow::kPlotToKeV);
  for (int i = 0; i <= kCurvePoints; ++i)
    energies.push_back(std::pow(10.0, logFrom + (logTo - logFrom) * i / kCurvePoints));
  for (const AbsorberPart &part : absorber.parts) {
    const auto lines = libraryLines(part.z);
    if (!lines)
      continue;
    for (const CatalogEdge &edge : (*lines)->edges) {
      if (edge.shell > xraylib::kShellM5 || edge.energyKeV <= AbsorptionWindow::kPlotFromKeV ||
          edge.energyKeV >= AbsorptionWindow::kPlotToKeV)
        continue;
      energies.push_back(edge.energyKeV * (1 - kEdgeSide));
      energies.push_back(edge.energyKeV * (1 + kEdgeSide));
      curve.edges.push_back({edge.energyKeV,
                             fromUtf8(elementSymbol(part.z)) + u' ' + fromUtf8(edge.name),
                             labelledShell(edge.shell)});
    }
  }
  std::ranges::sort(energies);
  for (double e : energies)
    if (const auto mu = massAttenuationCm2PerG(absorber, e))
      curve.points.emplace_back(e, *mu);
  std::ranges::sort(curve.edges, {}, &AttenuationPlot::Edge::energyKeV);
  return curve;
}

} // namespace

// ---------------------------------------------------------------- plot

AttenuationPlot::AttenuationPlot(QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("AttenuationPlot"));
  exposeAsChart(this, tr("Mass attenuation coefficient against photon energy"));
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Qt::white);
  setPalette(palette);
}

void AttenuationPlot::setCurve(Curve curve, std::optional<double> markedKeV) {
  m_curve = std::move(curve);
  m_markedKeV = markedKeV;
  m_empty.clear();
  update();
}

void AttenuationPlot::clear(const QString &why) {
  m_curve = {};
  m_markedKeV.reset();
  m_empty = why;
  update();
}

void AttenuationPlot::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  paint(painter, size());
}

void AttenuationPlot::paint(QPainter &painter, QSize size) const {
  painter.fillRect(QRect(QPoint(), size), Qt::white);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setFont(font());
  const QFontMetrics metrics(font());
  const int line = metrics.height();
  const QRect area(metrics.horizontalAdvance(QStringLiteral("10⁻⁰⁰")) + line * 2, line * 2, 0, 0);
  QRect plot = area;
  plot.setRight(size.width() - line);
  plot.setBottom(size.height() - line * 3);
  if (plot.width() < 20 || plot.height() < 20)
    return;
  painter.setPen(Qt::black);
  if (m_curve.points.size() < 2) {
    painter.drawText(plot, Qt::AlignCenter | Qt::TextWordWrap, m_empty);
    return;
  }
  const double xFrom = std::log10(m_curve.points.front().x());
  const double xTo = std::log10(m_curve.points.back().x());
  double yMin = m_curve.points.front().y(), yMax = yMin;
  for (const QPointF &p : m_curve.points) {
    yMin = std::min(yMin, p.y());
    yMax = std::max(yMax, p.y());
  }
  const double yFrom = std::floor(std::log10(yMin));
  const double yTo = std::max(yFrom + 1, std::ceil(std::log10(yMax)));
  const auto x = [&](double keV) {
    return plot.left() + (std::log10(keV) - xFrom) / (xTo - xFrom) * plot.width();
  };
  const auto y = [&](double mu) {
    return plot.bottom() - (std::log10(mu) - yFrom) / (yTo - yFrom) * plot.height();
  };

  const auto xTicks = logTicks(xFrom, xTo, 8);
  const auto yTicks = logTicks(yFrom, yTo, 8);
  for (const AxisTick &tick : xTicks) {
    const double at = x(tick.value);
    if (tick.major) {
      painter.setPen(QColor(kGridColour));
      painter.drawLine(QPointF(at, plot.top()), QPointF(at, plot.bottom()));
      painter.setPen(Qt::black);
      painter.drawText(QRectF(at - 40, plot.bottom() + 4, 80, line), Qt::AlignHCenter, tick.text);
    }
    painter.setPen(Qt::black);
    painter.drawLine(QPointF(at, plot.bottom()), QPointF(at, plot.bottom() - (tick.major ? 6 : 3)));
  }
  for (const AxisTick &tick : yTicks) {
    const double at = y(tick.value);
    if (tick.major) {
      painter.setPen(QColor(kGridColour));
      painter.drawLine(QPointF(plot.left(), at), QPointF(plot.right(), at));
      painter.setPen(Qt::black);
      painter.drawText(QRectF(0, at - line / 2.0, plot.left() - 6, line),
                       Qt::AlignRight | Qt::AlignVCenter, tick.text);
    }
    painter.setPen(Qt::black);
    painter.drawLine(QPointF(plot.left(), at), QPointF(plot.left() + (tick.major ? 6 : 3), at));
  }
  painter.drawText(QRect(plot.left(), plot.bottom() + line + 6, plot.width(), line),
                   Qt::AlignHCenter, tr("Energy (keV)"));
  painter.save();
  painter.translate(line * 0.2, plot.center().y());
  painter.rotate(-90);
  painter.drawText(QRect(-plot.height() / 2, 0, plot.height(), line), Qt::AlignHCenter,
                   QStringLiteral("μ/ρ (cm²/g)"));
  painter.restore();

  // Edges: dashed lines, the principal ones named in the first of two rows
  // above the plot where the name runs into no other.
  QPen edgePen{QColor(kEdgeColour)};
  edgePen.setStyle(Qt::DashLine);
  double rowRight[2] = {-1e9, -1e9};
  for (const Edge &edge : m_curve.edges) {
    const double at = x(edge.energyKeV);
    painter.setPen(edgePen);
    painter.drawLine(QPointF(at, plot.top()), QPointF(at, plot.bottom()));
    if (!edge.labelled)
      continue;
    const int width = metrics.horizontalAdvance(edge.name);
    const double left = at - width / 2.0;
    const int row = left >= rowRight[1] ? 1 : left >= rowRight[0] ? 0 : -1;
    if (row < 0)
      continue;
    painter.setPen(QColor(kEdgeColour).darker(150));
    painter.drawText(QRectF(left, plot.top() - line * (2 - row), width, line), Qt::AlignCenter,
                     edge.name);
    rowRight[row] = at + width / 2.0 + 4;
  }

  QPainterPath path;
  for (std::size_t i = 0; i < m_curve.points.size(); ++i) {
    const QPointF p(x(m_curve.points[i].x()), y(m_curve.points[i].y()));
    i == 0 ? path.moveTo(p) : path.lineTo(p);
  }
  painter.setPen(QPen(QColor(kCurveColour), 1.6));
  painter.setClipRect(plot);
  painter.drawPath(path);
  painter.setClipping(false);

  if (m_markedKeV && *m_markedKeV > m_curve.points.front().x() &&
      *m_markedKeV < m_curve.points.back().x()) {
    const double at = x(*m_markedKeV);
    painter.setPen(QPen(QColor(kMarkColour), 1.2));
    painter.drawLine(QPointF(at, plot.top()), QPointF(at, plot.bottom()));
    const auto above = std::ranges::lower_bound(m_curve.points, *m_markedKeV, {}, &QPointF::x);
    if (above != m_curve.points.end()) {
      painter.setBrush(QColor(kMarkColour));
      painter.drawEllipse(QPointF(at, y(above->y())), 3.5, 3.5);
    }
  }
  painter.setPen(Qt::black);
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(plot);
}

// ---------------------------------------------------------------- window

AbsorptionWindow::AbsorptionWindow(WindowNavigator &navigator, QWidget *parent)
    : QWidget(parent), m_navigator(navigator) {
  setUpResizableWindow(this, QStringLiteral("Absorption"), tr("Absorption and edges"),
                       QSize(760, 660), meiryoFont(kTextPoints));
  createControls();
  fitToAvailableArea(this);
  if (!restoreRememberedPlace(this))
    centreOnScreen(this);
  recompute();
  findEdges();
  findFilter();
}

void AbsorptionWindow::createControls() {
  const auto field = [this](const char *name, const QString &text, const QString &tip, int width) {
    auto *edit = new QLineEdit(text, this);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setToolTip(tip);
    edit->setMinimumWidth(width);
    return edit;
  };
  const auto labelled = [this](const QString &caption, QWidget *buddy) {
    auto *label = new QLabel(caption, this);
    label->setBuddy(buddy);
    return label;
  };
  m_absorber = field("Absorber", QStringLiteral("SiO2"),
                     tr("An element (Fe), a formula (SiO2, Ca3(PO4)2) or one of "
                        "xraylib's NIST compounds by name (Water, Liquid)"),
                     180);
  QStringList names;
  for (const std::string &name : nistCompoundNames())
    names.append(QString::fromStdString(name));
  auto *completer = new QCompleter(names, m_absorber);
  completer->setCaseSensitivity(Qt::CaseInsensitive);
  completer->setFilterMode(Qt::MatchContains);
  m_absorber->setCompleter(completer);
  m_energy = field("Energy", QStringLiteral("1.74"), tr("Photon energy, keV"), 60);
  m_density = field("Density", QString(),
                    tr("g/cm³; empty: the library's, for an element or a compound"), 60);
  m_thickness = field("Thickness", QString(), tr("µm; empty: no transmission shown"), 60);
  m_results = new QLabel(this);
  m_results->setObjectName(QStringLiteral("Results"));
  m_results->setTextFormat(Qt::PlainText);
  m_results->setTextInteractionFlags(Qt::TextSelectableByMouse);
  m_results->setWordWrap(true);
  m_results->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  m_plot = new AttenuationPlot(this);

  m_edgeEnergy = field("EdgeEnergy", QStringLiteral("7.112"),
                       tr("The edges of H–U nearest this energy (keV)"), 60);
  m_edges = new QTableWidget(0, 4, this);
  m_edges->setHorizontalHeaderLabels(
      {tr("Element"), tr("Edge"), tr("Energy (keV)"), QStringLiteral("ΔE (eV)")});
  setUpTable(m_edges, QStringLiteral("Edges"), tr("Absorption edges nearest the energy"), {});
  m_edges->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  // The symbol and the edge's name are short: the energy gets the room its
  // heading needs in every language.
  for (int column : {0, 1})
    m_edges->horizontalHeader()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
  m_edges->setToolTip(tr("K and L edges, nearest first"));
  m_filterElement = field("FilterElement", QStringLiteral("Cu"),
                          tr("The element whose Kβ is to be taken out"), 40);
  m_filter = new QLabel(this);
  m_filter->setObjectName(QStringLiteral("Filter"));
  m_filter->setTextFormat(Qt::PlainText);
  m_filter->setWordWrap(true);
  m_filter->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  m_status = new QLabel(this);
  m_status->setObjectName(QStringLiteral("Status"));
  m_status->setTextFormat(Qt::PlainText);
  setReadableTextColour(m_status, kStatusColour);

  auto *inputs = new QHBoxLayout;
  inputs->addWidget(labelled(tr("&Absorber"), m_absorber));
  inputs->addWidget(m_absorber, 2);
  inputs->addWidget(labelled(tr("&Energy (keV)"), m_energy));
  inputs->addWidget(m_energy, 1);
  inputs->addWidget(labelled(tr("&Density (g/cm³)"), m_density));
  inputs->addWidget(m_density, 1);
  inputs->addWidget(labelled(tr("&Thickness (µm)"), m_thickness));
  inputs->addWidget(m_thickness, 1);

  auto *edgeBox = new QGroupBox(tr("Edge finder"), this);
  auto *edgeLayout = new QVBoxLayout(edgeBox);
  auto *edgeInput = new QHBoxLayout;
  edgeInput->addWidget(labelled(tr("Nea&r (keV)"), m_edgeEnergy));
  edgeInput->addWidget(m_edgeEnergy);
  edgeInput->addStretch(1);
  edgeLayout->addLayout(edgeInput);
  edgeLayout->addWidget(m_edges, 1);
  auto *filterBox = new QGroupBox(tr("Kβ filter"), this);
  auto *filterLayout = new QVBoxLayout(filterBox);
  auto *filterInput = new QHBoxLayout;
  filterInput->addWidget(labelled(tr("&For"), m_filterElement));
  filterInput->addWidget(m_filterElement);
  filterInput->addStretch(1);
  filterLayout->addLayout(filterInput);
  filterLayout->addWidget(m_filter, 1);

  auto *lower = new QHBoxLayout;
  lower->addWidget(edgeBox, 1);
  lower->addWidget(filterBox, 1);

  auto *layout = new QVBoxLayout(this);
  layout->addLayout(inputs);
  layout->addWidget(m_results);
  layout->addWidget(m_plot, 1);
  layout->addLayout(lower);
  layout->addWidget(m_status);

  for (QLineEdit *edit : {m_absorber, m_energy, m_density, m_thickness})
    connect(edit, &QLineEdit::textChanged, this, &AbsorptionWindow::recompute);
  connect(m_edgeEnergy, &QLineEdit::textChanged, this, &AbsorptionWindow::findEdges);
  connect(m_filterElement, &QLineEdit::textChanged, this, &AbsorptionWindow::findFilter);
  setFocusOrder(
      this, {"Absorber", "Energy", "Density", "Thickness", "EdgeEnergy", "Edges", "FilterElement"});
}

// Compared whole, so that a translation need not keep a common prefix.
QString AbsorptionWindow::edgeFinderHint() { return tr("Edge finder: a number of keV above 0"); }
QString AbsorptionWindow::filterHint() { return tr("Kβ filter: an element symbol (Cu, Mo)"); }

void AbsorptionWindow::showStatus(const QString &text) { m_status->setText(text); }

void AbsorptionWindow::recompute() {
  const auto absorber = parseAbsorber(m_absorber->text().toStdString());
  if (!absorber) {
    m_results->clear();
    m_plotted.reset();
    m_plot->clear(tr("No absorber"));
    showStatus(tr("Absorber: ") + coreText(absorber.error()));
    return;
  }
  const auto energy = typedNumber(m_energy);
  const bool energyOk = energy && *energy > 0;
  if (m_plotted != *absorber) {
    m_plotted = *absorber;
    m_plot->setCurve(curveOf(*absorber), energyOk ? energy : std::nullopt);
  } else {
    m_plot->setCurve(m_plot->curve(), energyOk ? energy : std::nullopt);
  }
  if (!energyOk) {
    m_results->clear();
    showStatus(tr("Energy: a number of keV above 0"));
    return;
  }
  m_density->setPlaceholderText(absorber->densityGPerCm3 ? number(*absorber->densityGPerCm3)
                                                         : tr("needed"));
  std::optional<double> density = absorber->densityGPerCm3;
  QString densitySource = tr("library");
  if (!m_density->text().trimmed().isEmpty()) {
    density = typedNumber(m_density);
    densitySource = tr("given");
    if (!density || !(*density > 0)) {
      m_results->clear();
      showStatus(tr("Density: a number of g/cm³ above 0, or empty"));
      return;
    }
  }
  std::optional<double> thickness;
  if (!m_thickness->text().trimmed().isEmpty()) {
    thickness = typedNumber(m_thickness);
    if (!thickness || !(*thickness > 0)) {
      m_results->clear();
      showStatus(tr("Thickness: a number of µm above 0, or empty"));
      return;
    }
  }
  const auto mu = massAttenuationCm2PerG(*absorber, *energy);
  if (!mu) {
    m_results->clear();
    showStatus(tr("The data library has no μ/ρ at %1 keV").arg(number(*energy)));
    return;
  }
  QStringList lines;
  lines << tr("%1 at %2 keV:  μ/ρ %3 cm²/g  (photoelectric %4 cm²/g)")
               .arg(QString::fromStdString(absorber->name), number(*energy), number(*mu),
                    number(photoelectricCm2PerG(*absorber, *energy).value_or(0.0)));
  if (density) {
    const double length = absorptionLengthUm(*absorber, *density, *energy).value_or(0.0);
    QString text =
        tr("ρ %1 g/cm³ (%2):  μ %3 /cm,  absorption length (1/e) %4 µm")
            .arg(number(*density), densitySource, number(*mu * *density), number(length));
    if (thickness)
      text +=
          tr(",  %1 µm pass %2 %")
              .arg(
                  number(*thickness),
                  number(100 * transmission(*absorber, *density, *thickness, *energy).value_or(0.0),
                         4));
    lines << text;
  } else {
    lines << tr("A formula's density is not known: type one for the absorption "
                "length and the transmission");
  }
  QStringList parts;
  for (const AbsorberPart &part : absorber->parts)
    parts << QStringLiteral("%1 %2 %").arg(fromUtf8(elementSymbol(part.z)),
                                           number(100 * part.massFraction, 4));
  lines << tr("By mass: ") + parts.join(QStringLiteral(", "));
  m_results->setText(lines.join(u'\n'));
  showStatus(thickness && !density ? tr("Thickness: needs a density for a formula") : QString());
}

void AbsorptionWindow::findEdges() {
  const auto energy = typedNumber(m_edgeEnergy);
  m_edges->setRowCount(0);
  // Far past U K every distance overflowed to -inf and H K came first.
  if (!energy || !(*energy > 0) || *energy > kMaxExcitationKeV) {
    showStatus(edgeFinderHint());
    return;
  }
  const auto hits = edgesNear(*energy);
  if (!hits) {
    showStatus(fromUtf8(describe(hits.error())));
    return;
  }
  m_edges->setRowCount(int(hits->size()));
  for (int row = 0; row < int(hits->size()); ++row) {
    const EdgeHit &hit = (*hits)[std::size_t(row)];
    const QString cells[] = {
        fromUtf8(elementSymbol(hit.z)), fromUtf8(hit.edge),
        QString::fromStdString(formatEnergyKeV(hit.energyKeV)),
        // U+2212, as every window writes a minus.
        QString::fromStdString(fixedText(hit.deltaEv, 1)).replace(u'-', QChar(0x2212))};
    for (int column = 0; column < 4; ++column) {
      auto *item = new QTableWidgetItem(cells[column]);
      item->setTextAlignment((column >= 2 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
      m_edges->setItem(row, column, item);
    }
  }
  if (m_status->text() == edgeFinderHint())
    showStatus(QString());
}

void AbsorptionWindow::findFilter() {
  const auto z = atomicNumber(m_filterElement->text().trimmed().toStdString());
  if (!z) {
    m_filter->clear();
    showStatus(filterHint());
    return;
  }
  const auto filter = kBetaFilter(*z);
  if (!filter) {
    m_filter->setText(QString::fromStdString(filter.error()));
    return;
  }
  const QString symbol = fromUtf8(elementSymbol(*z));
  QStringList lines;
  lines << QStringLiteral("%1 Kα1 %2 keV, Kβ1 %3 keV")
               .arg(symbol, QString::fromStdString(formatEnergyKeV(filter->kAlphaKeV)),
                    QString::fromStdString(formatEnergyKeV(filter->kBetaKeV)));
  for (std::size_t i = 0; i < filter->candidates.size(); ++i) {
    const KBetaFilterCandidate &c = filter->candidates[i];
    QString text =
        QStringLiteral("%1%2 (K %3 keV)")
            .arg(filter->recommended == i ? QStringLiteral("→ ") : QStringLiteral("   "),
                 fromUtf8(elementSymbol(c.z)), QString::fromStdString(formatEnergyKeV(c.kEdgeKeV)));
    if (!c.unusable.empty())
      text += QStringLiteral(": ") + fromUtf8(c.unusable);
    else
      text += tr(": %1 µm passes %2 % of Kα, %3 % of Kβ")
                  .arg(number(c.thicknessUm, 3), number(100 * c.kAlphaTransmission, 3),
                       number(100 * c.kBetaTransmission, 3));
    lines << text;
  }
  // The core's notes that carry no value of their own, in the window's
  // language; the others as it words them.
  static const std::map<std::string_view, const char *> notes{
      {"Z−1 rule", QT_TR_NOOP("Z−1 rule")},
      {"no element's K edge lies between Kα1 and Kβ1",
       QT_TR_NOOP("no element's K edge lies between Kα1 and Kβ1")},
      {"Zr (Z−2) by convention; Nb (Z−1) serves too",
       QT_TR_NOOP("Zr (Z−2) by convention; Nb (Z−1) serves too")},
  };
  const auto note = notes.find(filter->note);
  lines << (note != notes.end() ? tr(note->second) : QString::fromStdString(filter->note));
  m_filter->setText(lines.join(u'\n'));
  if (m_status->text() == filterHint())
    showStatus(QString());
}

} // namespace brindavel
