// An energy-dispersive detector: its resolution against energy, the escape
// peaks its own K fluorescence makes and, through its window, front layers
// and crystal (core/physics/detector_efficiency.h), the share of photons it
// counts.
#pragma once

#include "core/constants.h"
#include "core/expected.h"
#include "core/physics/detector_efficiency.h"
#include "core/physics/line_catalog.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brindavel {

enum class DetectorMaterial : unsigned char { Si, Ge, CdTe };

struct MaterialConstants {
  std::string_view name; // "Si", "Ge", "CdTe"
  double pairEnergyEv;   // ε, mean energy per electron-hole pair
  double fano;           // F
};

// Si: 3.85 eV, 0.114; Ge: 2.96 eV, 0.11; CdTe: 4.43 eV, 0.15.
const MaterialConstants &materialConstants(DetectorMaterial material);
// "si", "ge", "cdte" (any case) to a material; nullopt otherwise.
std::optional<DetectorMaterial> parseDetectorMaterial(std::string_view text);

inline constexpr double kDefaultFwhmMnEv = 130.0;

// A FWHM at Mn Kα one meets with each material: Si 130 eV (a silicon drift
// detector), Ge 130 eV, CdTe 500 eV (R. H. Redus et al., IEEE Trans. Nucl.
// Sci. 56 (2009) 2524: electronic noise of about 500 eV for a 5 × 5 ×
// 0.75 mm Schottky CdTe; CdTe's Fano limit there is 147 eV).
double defaultFwhmMnEv(DetectorMaterial material);
// The sharpest FWHM the material allows at Mn Kα: 2√(2 ln 2) · √(ε · F · E).
double fanoLimitMnEv(DetectorMaterial material);
// When the FWHM asked for lies below that limit, what is taken instead, as
// a sentence for the status line or stderr ("FWHM 110 eV at Mn Kα is below
// Si's Fano limit of 119.8 eV: 119.8 eV taken, the Fano limit at every
// energy"); empty when it is possible.
std::string impossibleFwhmNote(const Detector &detector);

// What incomplete charge collection does to a line (the Hypermet form of
// G. W. Phillips and K. W. Marlow, Nucl. Instrum. Methods 137 (1976) 525, as
// J. L. Campbell et al. fit Si(Li) lines, Nucl. Instrum. Methods B 1997–2001,
// and PyMca fits any detector's): a share of each line's counts lies on a
// flat shelf from its energy down to 0, and a share in an exponential tail
// of slope tailSlopeEv just below it, the rest in the Gaussian. They are a
// detector's own: 0 (a pure Gaussian) unless stated.
//
// Incomplete charge near the entrance: a photon absorbed within
// incompleteLayerUm of the crystal's front gives only part of its charge
// (collection rising from 0 at the front to whole at that depth, the model of
// B. Scholze and M. Procop, X-Ray Spectrom. 38 (2009) 312 and of Campbell's
// Si(Li) studies), so its count lands on the shelf instead of the peak: the
// shelf's share at E grows by 1 − exp(−μ(E)ρd) of the crystal's photons,
// most for soft lines and just above the crystal's K edge. The shelf is
// taken flat (exact for μρd ≪ 1; O Kα at d = 0.2 µm has μρd = 0.35).
// Deeper than this, collection loss is no surface effect but a faulty crystal.
inline constexpr double kMaxIncompleteLayerUm = 10.0;
// A calibration, not a measured property of a crystal: the incomplete-charge
// layer under which the model's O Kα and F Kα per unit dose match those of
// the shared SDD standards at 20 kV (MgO, Al2O3, SiO2, CaF2; least squares
// of model over measured, tools/validate_sem.py); K412 and the albite were
// held out of it. Standardless quantification takes it unless told; the
// spectrum model does not, as it takes most of a carbon coat's C Kα off its
// peak (README, the model against measurement).
inline constexpr double kSddIncompleteCalibrationUm = 0.25;

// The pile-up inspector of a pulse processor (G. F. Knoll, Radiation
// Detection and Measurement, 4th ed., Wiley 2010, ch. 17 on pile-up
// rejection; P. J. Statham, Microchim. Acta 155 (2006) 289 for EDS): a fast
// channel rejects two pulses it sees as two, and lets through as one (a sum)
// those closer than its pair-resolving time. A pulse below its threshold it
// does not see at all, so such a pulse sums with any neighbour within the
// slow channel's pile-up time, a much wider window: a soft line's sums with
// the others are stronger than the product of the areas says.
struct PileUpInspection {
  double thresholdKeV = 0.0;    // pulses below it the fast channel does not see
  double pairResolvingNs = 0.0; // two pulses it sees
  double unseenPileUpNs = 0.0;  // a pair with a pulse it does not see
  bool operator==(const PileUpInspection &) const = default;
};
// A calibration of the SDD preset, on the shared SiO2 and CaF2 standards at
// 20 kV (tools/validate_sem.py, the sums' net areas against the model's at
// each file's counts over live time, 37–40 kcps): τ = 128 ns from Si+Si and
// Ca+Ca, 300 ns from Si+O and Ca+F (least squares of the log ratios; the
// two files differ by ±16 % for τ_pair, ±1 % for τ_unseen). Those files
// bound the threshold between F Kα and Si Kα (0.68–1.74 keV); 1 keV is
// taken inside that bound. MgO, Al2O3, Fe and K412 were held out.
inline constexpr PileUpInspection kSddPileUpInspection{1.0, 128.0, 300.0};
struct LineTails {
  double shelfShare = 0.0; // 0 ≤ share < 1, with tailShare
  double tailShare = 0.0;
  double tailSlopeEv = 0.0;       // β of exp((E − E0)/β), above 0 when tailShare is
  double incompleteLayerUm = 0.0; // d, of the crystal's own material
  bool operator==(const LineTails &) const = default;
};

struct Detector {
  DetectorMaterial material = DetectorMaterial::Si;
  double fwhmMnEv = kDefaultFwhmMnEv; // FWHM at Mn Kα
  DetectorLayers layers{};            // none by default: every photon counted
  LineTails tails{};
  bool operator==(const Detector &) const = default;
};

// FWHM(E) = √(FWHM_Mn² + (2√(2 ln 2))² · ε · F · (E − 5.8987 keV)), all in
// eV, never below the Fano limit 2√(2 ln 2) · √(ε · F · E): the two differ only for
// a FWHM_Mn below the material's limit at Mn Kα (Si 119.8, Ge 103.2,
// CdTe 147.4 eV), where the formula alone would reach zero at low energy.
double fwhmEv(const Detector &detector, double energyKeV);

// One escape line of the detector: a parent above kEdgeKeV loses energyKeV.
struct EscapeLine {
  int z = 0;              // the detector element (Si 14, Ge 32, Cd 48, Te 52)
  std::string_view label; // "Si Kα", "Ge Kβ", ...
  double energyKeV = 0.0; // rate-weighted mean of the Kα (K-L2,3) or Kβ (K-M, K-N) lines
  double lineShare = 0.0; // this line's share of the element's K emission
  double kEdgeKeV = 0.0;
  double fluorescenceYieldK = 0.0;
  double jumpRatioK = 0.0;
};

// The crystal's composition (Si, Ge, CdTe) with its density (the library's
// for an element, kCdTeDensityGPerCm3); nullptr without the library.
const Composition *crystalComposition(DetectorMaterial material);

// Kα and Kβ of each element of the material (Cd and Te for CdTe), from the
// library; computed once.
expected<const std::vector<EscapeLine> *, CatalogError> escapeLines(DetectorMaterial material);

// Escape fraction, per cent of the parent's counts, for normal incidence
// (Reed and Ware, J. Phys. E 5 (1972) 582):
//   ½ · ω_K · (1 − 1/J_K) · share · s · [1 − r · ln(1 + 1/r)],
//   r = μ(escape line) / μ(parent),
// μ the detector material's mass attenuation coefficient, share the line's
// part of the K emission, s the element's part of μ(parent) (1 for Si and Ge,
// by mass fraction for CdTe). nullopt when the parent is not above the K edge
// or the library lacks a μ.
std::optional<double> escapeFractionPercent(DetectorMaterial material, const EscapeLine &escape,
                                            double parentKeV);

} // namespace brindavel
