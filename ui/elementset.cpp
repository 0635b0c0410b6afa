#include "elementset.h"

#include <algorithm>

namespace brindavel {

QColor setColour(std::size_t index) {
  // Tableau 10: told apart by most colour-blind readers too.
  static constexpr QRgb kColours[] = {0x4E79A7, 0xF28E2B, 0xE15759, 0x76B7B2, 0x59A14F,
                                      0xEDC948, 0xB07AA1, 0xFF9DA7, 0x9C755F, 0xBAB0AC};
  return QColor::fromRgb(kColours[index % std::size(kColours)]);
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
