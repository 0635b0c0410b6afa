#include "ui/widgets/elementset.h"

#include <algorithm>
#include <cmath>

namespace brindavel {

namespace {

// Paul Tol's "bright" scheme (P. Tol, Colour Schemes, SRON/EPS/TN/09-002,
// 2021), its yellow and cyan darkened to 3:1 on white, then the indigo and
// vermilion of his "muted" and "vibrant" schemes and two of his dark shades:
// under a simulated deuteranopia or protanopia (Machado et al., IEEE TVCG 15
// (2009) 1291) any two, and each and the black total, stay ΔE*ab ≥ 12 apart.
constexpr QRgb kColours[] = {0x4477AA, 0xEE6677, 0x228833, 0xA39636, 0x4F9DB7,
                             0xAA3377, 0x332288, 0xCC3311, 0x225522, 0x222255};

// Relative luminance (WCAG 2) that a tint reaches: black text on it reads at
// 9:1, and it is 2.3:1 from the white of a cell not picked.
constexpr double kFillLuminance = 0.4;

double luminance(QColor c) {
  const auto channel = [](double v) {
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

} // namespace

QColor setColour(std::size_t index) {
  return QColor::fromRgb(kColours[index % std::size(kColours)]);
}

QColor setFillColour(std::size_t index) {
  const QColor colour = setColour(index);
  for (int step = 0; step <= 100; ++step) {
    const double t = step / 100.0;
    const auto mix = [t](int c) { return int(std::lround(c + (255 - c) * t)); };
    const QColor tint(mix(colour.red()), mix(colour.green()), mix(colour.blue()));
    if (luminance(tint) >= kFillLuminance)
      return tint;
  }
  return Qt::white;
}

ElementSet::ElementSet(QObject *parent) : QObject(parent) {}

bool ElementSet::contains(int z) const { return std::ranges::find(m_z, z) != m_z.end(); }

void ElementSet::toggle(int z) {
  const auto found = std::ranges::find(m_z, z);
  if (found == m_z.end()) {
    m_z.push_back(z);
    m_weights.push_back(kDefaultWeight);
  } else {
    m_weights.erase(m_weights.begin() + (found - m_z.begin()));
    m_z.erase(found);
  }
  emit changed();
}

void ElementSet::setElements(const std::vector<int> &z) {
  if (z == m_z)
    return;
  std::vector<double> weights;
  weights.reserve(z.size());
  for (int each : z) {
    const auto found = std::ranges::find(m_z, each);
    weights.push_back(found == m_z.end() ? kDefaultWeight
                                         : m_weights[std::size_t(found - m_z.begin())]);
  }
  m_z = z;
  m_weights = std::move(weights);
  emit changed();
}

void ElementSet::setWeights(const std::vector<double> &weights) {
  if (weights == m_weights || weights.size() != m_z.size())
    return;
  m_weights = weights;
  emit changed();
}

} // namespace brindavel
