// The set of elements the periodic table picks and the overlap check and the
// spectrum share, with each element's weight in the spectrum.
#pragma once

#include <QColor>
#include <QObject>

#include <vector>

namespace brindavel {

// The colour of the set's index-th element, the same in the periodic table
// and on the plot; distinct for the first ten, then repeating. Each reads at
// 3:1 or better on white, as a curve or a cell's border.
QColor setColour(std::size_t index);
// A light tint of setColour for a picked cell's ground, under black text.
QColor setFillColour(std::size_t index);

class ElementSet : public QObject {
  Q_OBJECT

public:
  static constexpr double kDefaultWeight = 1.0;

  explicit ElementSet(QObject *parent = nullptr);

  // Atomic numbers in the order they joined the set.
  const std::vector<int> &elements() const { return m_z; }
  // One per element, in the same order.
  const std::vector<double> &weights() const { return m_weights; }
  bool contains(int z) const;

  // Adds z with the default weight, or takes it out.
  void toggle(int z);
  // Replaces the set; elements already in it keep their weights.
  void setElements(const std::vector<int> &z);
  // One weight per element; the caller has checked them.
  void setWeights(const std::vector<double> &weights);

signals:
  void changed(); // the elements, their order or their weights

private:
  std::vector<int> m_z;
  std::vector<double> m_weights;
};

} // namespace brindavel
