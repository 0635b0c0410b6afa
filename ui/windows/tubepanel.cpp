#include "ui/windows/tubepanel.h"

#include "ui/style/style.h"
#include "ui/widgets/linetexts.h"

#include "core/physics/element_set.h"
#include "core/physics/line_catalog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace brindavel {

namespace {

constexpr int kDefaultAnode = 3; // Rh, the commonest XRF anode
constexpr int kFieldWidth = 70;

} // namespace

TubePanel::TubePanel(QWidget *parent) : QWidget(parent) {
  m_anode = new QComboBox(this);
  m_anode->setObjectName(QStringLiteral("Anode"));
  nameComboBox(m_anode, tr("Tube anode"));
  for (int z : kTubeAnodes)
    m_anode->addItem(fromUtf8(elementSymbol(z)));
  m_anode->setCurrentIndex(kDefaultAnode);
  m_anode->setToolTip(tr("The tube's anode: its continuum and lines after Ebel (1999, 2003); "
                         "the tube's voltage is E0"));
  m_window = new QLineEdit(QStringLiteral("125"), this);
  m_window->setObjectName(QStringLiteral("TubeWindow"));
  m_window->setMaximumWidth(kFieldWidth);
  m_window->setToolTip(tr("The tube's Be window, µm (0 to 5000)"));
  m_filters = new QLineEdit(this);
  m_filters->setObjectName(QStringLiteral("Filters"));
  m_filters->setToolTip(tr("Filters in the beam, MATERIAL:µm, several separated by “;” "
                           "(Al:100; Cu:25); an element or a NIST compound"));
  m_optic = new QLineEdit(this);
  m_optic->setObjectName(QStringLiteral("OpticKev"));
  m_optic->setMaximumWidth(kFieldWidth);
  m_optic->setToolTip(tr("A polycapillary lens between tube and sample, its cut-off E_c in keV: "
                         "all passes below E_c, (E_c/E)² above (Kumakhov and Komarov 1990); "
                         "empty for none"));
  const auto labelled = [this](const QString &caption, QWidget *buddy) {
    auto *label = new QLabel(caption, this);
    label->setBuddy(buddy);
    return label;
  };
  auto *layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(labelled(tr("&X-ray tube"), m_anode));
  layout->addWidget(m_anode);
  layout->addWidget(labelled(tr("Tube &Be (µm)"), m_window));
  layout->addWidget(m_window);
  layout->addWidget(labelled(tr("Filters"), m_filters));
  layout->addWidget(m_filters, 1);
  layout->addWidget(labelled(tr("Lens E_c (keV)"), m_optic));
  layout->addWidget(m_optic);
  connect(m_anode, &QComboBox::currentIndexChanged, this, &TubePanel::changed);
  for (QLineEdit *field : {m_window, m_filters, m_optic})
    connect(field, &QLineEdit::textChanged, this, &TubePanel::changed);
}

std::optional<XrayTube> TubePanel::tube(double kV, QString &problem) const {
  XrayTube tube;
  tube.anodeZ = kTubeAnodes[std::max(0, m_anode->currentIndex())];
  tube.kV = kV;
  // The command's own readers: "be" and the µm, MATERIAL:µm.
  const auto window = parseTubeWindow("be" + m_window->text().trimmed().toStdString());
  if (!window) {
    problem = tr("tube window: “%1” is no thickness of Be from 0 to 5000 µm").arg(m_window->text());
    return std::nullopt;
  }
  tube.windowBeUm = *window;
  for (const QString &part : m_filters->text().split(u';', Qt::SkipEmptyParts)) {
    if (part.trimmed().isEmpty())
      continue;
    auto filter = parseTubeFilter(part.trimmed().toStdString());
    if (!filter) {
      problem = tr("filter: %1").arg(QString::fromStdString(filter.error()));
      return std::nullopt;
    }
    tube.filters.push_back(std::move(*filter));
  }
  if (const QString optic = m_optic->text().trimmed(); !optic.isEmpty()) {
    const auto kev = parseTypedNumber(optic.toStdString());
    if (!kev || !(*kev >= kMinOpticCutoffKeV && *kev <= kMaxOpticCutoffKeV)) {
      problem = tr("lens: “%1” is no cut-off energy from %2 to %3 keV")
                    .arg(m_optic->text())
                    .arg(kMinOpticCutoffKeV)
                    .arg(kMaxOpticCutoffKeV);
      return std::nullopt;
    }
    tube.opticCutoffKeV = *kev;
  }
  if (const auto refused = checkTube(tube)) {
    problem = tr("tube: %1").arg(QString::fromStdString(*refused));
    return std::nullopt;
  }
  return tube;
}

QString TubePanel::describe(const XrayTube &tube) const {
  QString text =
      tr("%1 anode, %2 µm Be")
          .arg(fromUtf8(elementSymbol(tube.anodeZ)), QString::number(tube.windowBeUm, 'g', 6));
  for (const TubeFilter &filter : tube.filters)
    text += tr(", %1 %2 µm")
                .arg(QString::fromStdString(filter.material.name),
                     QString::number(filter.thicknessUm, 'g', 6));
  if (tube.opticCutoffKeV > 0.0)
    text += tr(", a lens of E_c %1 keV").arg(QString::number(tube.opticCutoffKeV, 'g', 6));
  return text;
}

QList<QWidget *> TubePanel::focusOrder() const { return {m_anode, m_window, m_filters, m_optic}; }

} // namespace brindavel
