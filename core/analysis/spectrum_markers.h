// The KLM markers of a set of elements on a measured spectrum, on the one
// line model and detector (core/physics/set_catalog, core/physics/emission):
// within each family the lines stand as the model has the detector count
// them at the file's E0, the family's strongest reaching the spectrum's
// highest count within a FWHM of it; escapes and pile-up sums by the
// simulated spectrum's own rules, in the detector's crystal.
#pragma once

#include "core/expected.h"
#include "core/physics/detector.h"
#include "core/physics/excitation.h"
#include "core/spectrum/measured_spectrum.h"

#include <span>
#include <string>
#include <vector>

namespace brindavel {

// Lines weaker than this per cent of their family's strongest would crowd
// the plot without telling anything at this scale.
inline constexpr double kMinMarkerRelative = 1.0;

struct MarkerOptions {
  bool escapesAndSums = false;
  bool edges = false;
};

struct SpectrumMarker {
  enum class Kind : unsigned char { Line, Escape, Sum, Edge };
  Kind kind = Kind::Line;
  double energyKeV = 0.0;
  double height = 0.0;     // counts, on the spectrum's scale
  std::size_t element = 0; // into the set: the line's or escape's parent, a sum's taller one
  std::string label;       // "Fe Kα1", "Fe Kα1 − Si Kα", "Si Kα1 + Ca Kα1", "K" (an edge)
  // Named on the plot (a family's strongest line, its escapes, the sums of
  // two of them, edges); the rest show in the readout.
  bool labelled = true;
};

// Lines outside the spectrum's channels or not excited at E0 are left out;
// the tallest first. Fails, with the reason, when the library cannot load.
expected<std::vector<SpectrumMarker>, std::string> spectrumMarkers(const MeasuredSpectrum &spectrum,
                                                                   std::span<const int> z,
                                                                   const Excitation &excitation,
                                                                   const Detector &detector,
                                                                   const MarkerOptions &options);

} // namespace brindavel
