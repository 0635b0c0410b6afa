// The elements of a set, their detector and its escape peaks, from the line
// catalog and the data library.
#pragma once

#include "core/expected.h"
#include "core/physics/coat.h"
#include "core/physics/detector.h"
#include "core/physics/element_set.h"
#include "core/physics/emission.h"
#include "core/physics/excitation.h"
#include "core/physics/line_catalog.h"
#include "core/physics/photon_excitation.h"
#include "core/physics/xray_tube_ebel1999.h"

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <stop_token>
#include <vector>

namespace brindavel {

// How a set's lines are excited: the one intensity model that the spectrum,
// the overlap check, the free line, the finder's ranking and the
// identification share, with the detector's efficiency.
struct LineModel {
  Excitation excitation;
  std::vector<double> weights; // mass fractions in any unit, one per element; empty: all equal
  // The sample's coat (core/physics/coat): it absorbs the lines, the
  // continuum and the scattered beam, and under electrons has lines of its
  // own (coatSet); none when unset.
  std::optional<Coat> coat;
  // Photons from an X-ray tube instead of one energy (excitation.energyKeV is
  // then its voltage): the lines integrated over its spectrum, with secondary
  // fluorescence in a thick sample (core/physics/photon_excitation).
  std::optional<XrayTube> tube = std::nullopt;
  // Electrons: the lines' secondary fluorescence by the continuum (Reed
  // 1965). It changes one element's line ratios by a few per cent at most;
  // those who need shapes only, not absolute intensities, may leave it out.
  bool continuumFluorescence = true;
  bool operator==(const LineModel &) const = default;
};

// The tube's spectrum on the sample of the model, as the lines, the scatter
// and identification see it; nullopt without a tube, or when its spectrum
// cannot be computed.
std::optional<TubeBeamExcitation> tubeExcitation(std::span<const int> z, const LineModel &model);

// Every K, L and M line the library has for Z, named as the catalog names
// it, with the energy of its initial level's edge and its
// CS_FluorLine_Kissel_Cascade cross section at the excitation energy (0 where
// the library has no rate or the edge is not below it) times the detector's
// efficiency at the line: photon excitation of a thin sample.
expected<SetElement, CatalogError> catalogSetElement(int z, double excitationKeV,
                                                     const Detector &detector);
expected<std::vector<SetElement>, CatalogError>
catalogSet(std::span<const int> z, double excitationKeV, const Detector &detector);

// The same lines, each crossSection what the model makes the detector count
// per unit weight of its element, times ε at the line (SetLine::efficiency):
// - photons, thin sample: CS_FluorLine_Kissel_Cascade (cm²/g);
// - photons, thick sample: that times thickSampleFactor (core/physics/photon_excitation);
// - photons from a tube: TubeBeamExcitation's P (+ S when thick), per s, sr
//   and mA of the tube;
// - electrons: photons per electron and steradian per unit mass fraction
//   (core/physics/electron_excitation) times 1 + I_f/I_p, the secondary
//   fluorescence by lines and continuum (core/physics/secondary_fluorescence_reed1965),
//   lines with E0/E_edge < 1.5 marked weak.
// Weights are normalised to mass fractions for the sample's matrix.
// A stop requested on stop ends it between two elements with Stopped.
expected<std::vector<SetElement>, CatalogError> catalogSet(std::span<const int> z,
                                                           const LineModel &model,
                                                           const Detector &detector,
                                                           std::stop_token stop = {});

// The coat's own lines under electrons, one element a coat element, named
// "C_coat": crossSection in photons per electron and sr, so that on the
// sample's scale the coat's weight is the sum of the sample's weights (as
// the continuum takes it). Empty without a coat, with an empty coat or
// under photons.
expected<std::vector<SetElement>, CatalogError>
coatSet(std::span<const int> z, const LineModel &model, const Detector &detector);

// The background the model puts under the lines, per keV on the scale of
// weight × crossSection: the electron continuum (core/physics/continuum_castellano2004)
// times ε; an empty function for photon excitation.
std::function<double(double energyKeV)>
continuumModel(std::span<const int> z, const LineModel &model, const Detector &detector);

// The scattered source lines of photon excitation on the same scale, times
// ε; none for electrons.
std::vector<ScatterLine> scatterModel(std::span<const int> z, const LineModel &model,
                                      const Detector &detector);

// The intensity a line emits at the excitation energy, photons per unit
// mass (cm²/g), before the detector: the library's cascade cross section,
// with the catalog's corrections (modelScale; Borrowed and KShellPhoto for
// lines the library has no rate for).
double lineIntensityCm2PerG(int z, const CatalogLine &line, double excitationKeV);

// For each Z (1..92) and family (K, L, M), the strongest line of that
// family of the pure element under the model, as a share of the strongest
// line of any element: what the finder's likely order weighs relatives by.
using FamilyStrengths = std::vector<std::array<double, 3>>;
expected<FamilyStrengths, CatalogError> familyStrengths(const LineModel &model,
                                                        const Detector &detector);

// FWHM(E) of the detector, in eV.
FwhmModel fwhmModel(const Detector &detector);

// The detector's escape lines as the spectrum draws them, with the
// fractions the finder shows.
expected<std::vector<EscapeRule>, CatalogError> escapeRules(DetectorMaterial material);

} // namespace brindavel
