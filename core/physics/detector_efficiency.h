// The share of the photons reaching the detector that it counts:
//   ε(E) = T_window(E) · Π_front exp(−(μ/ρ)ρt) · [1 − exp(−(μ/ρ)_crystal ρ t_crystal)],
// the window, then the front layers (contact, dead layer) and the
// crystal's absorption, each μ/ρ from xraylib (CS_Total) by the mixture rule
// (core/physics/absorption.h). This is the usual slab model (Reed, Electron
// Microprobe Analysis, 2nd ed. (1993) §16; Goldstein et al., Scanning
// Electron Microscopy and X-Ray Microanalysis, 4th ed. (2018) ch. 16). It
// leaves out incomplete charge collection, the escape of photo- and Auger
// electrons and of fluorescence from the crystal (the escape peaks take
// that share elsewhere), photons through a support grid's bars, and
// oblique incidence.
#pragma once

#include "core/expected.h"
#include "core/physics/absorber.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace brindavel {

enum class DetectorMaterial : unsigned char; // core/physics/detector.h
struct Detector;
struct MeasuredSpectrum; // core/spectrum/measured_spectrum.h
struct EmsaLayerReading; // core/spectrum/emsa_layer_keys.h

// One slab the photons cross on their way into the crystal.
struct AbsorberLayer {
  std::string label; // "Be", "Al", "Au contact", kDeadLayerLabel
  Absorber material;
  double densityGPerCm3 = 0.0;
  double thicknessUm = 0.0;
  bool operator==(const AbsorberLayer &) const = default;
};

struct TransmissionPoint {
  double energyKeV = 0.0;
  double transmission = 0.0;
  bool operator==(const TransmissionPoint &) const = default;
};

enum class WindowPreset : unsigned char { None, Be8, Be12, Be25, Polymer, Si3N4, Table, Layers };

struct DetectorWindow {
  WindowPreset preset = WindowPreset::None;
  std::vector<AbsorberLayer> films;
  // The share of the window's area the support grid leaves open; the bars
  // are taken as opaque at every energy.
  double openFraction = 1.0;
  // A user's measured transmission, used instead of films and openFraction
  // when not empty.
  std::vector<TransmissionPoint> table;
  bool operator==(const DetectorWindow &) const = default;
};

struct DetectorLayers {
  DetectorWindow window;
  std::vector<AbsorberLayer> front; // contact and dead layer, in the order photons cross them
  // nullopt: the crystal absorbs every photon that reaches it (the ideal
  // detector of before, and the default).
  std::optional<double> crystalMm;
  bool operator==(const DetectorLayers &) const = default;
};

// The presets' thicknesses. Polymer: the common 0.3 µm film of C10H8O4N
// (ρ 1.39 g/cm³) with a 40 nm Al coat on a Si support grid 77 % open (such
// as Moxtek's AP3.3). Si3N4: 40 nm Si3N4 with a 30 nm Al coat, without a grid.
inline constexpr double kPolymerFilmUm = 0.300;
inline constexpr double kPolymerDensityGPerCm3 = 1.39;
inline constexpr double kPolymerAlUm = 0.040;
inline constexpr double kPolymerGridOpenFraction = 0.77;
inline constexpr double kSi3N4FilmUm = 0.040;
inline constexpr double kSi3N4AlUm = 0.030;
// Amorphous LPCVD nitride is lighter than crystalline Si3N4 (3.17 g/cm³,
// CRC Handbook): 3.1 g/cm³ is the usual film density.
inline constexpr double kSi3N4DensityGPerCm3 = 3.1;
inline constexpr std::string_view kPolymerFormula = "C10H8O4N";

// "none", "be8", "be12", "be25", "polymer", "si3n4", "table", "layers".
std::string_view windowPresetName(WindowPreset preset);
// A user-facing title: "Be 8 µm", "polymer 0.3 µm + Al 40 nm (77 % open)".
std::string windowPresetTitle(WindowPreset preset);
// The names above (any case) except table and layers; nullopt otherwise.
std::optional<WindowPreset> parseWindowPreset(std::string_view text);
// The films of a preset; Table and Layers give an empty window of that kind.
// Fails only when the data library cannot be loaded.
expected<DetectorWindow, std::string> makeWindow(WindowPreset preset);

// A user's table: at least two points, energies rising and above 0,
// transmissions in 0..1. Between points log T is linear in log E, so that a
// table of a few points has no steps; outside the table its end values hold.
expected<DetectorWindow, std::string> makeTableWindow(std::vector<TransmissionPoint> points);
// Two numbers a line (energy in keV, transmission), blanks, commas,
// semicolons or tabs between them; lines starting with '#' and blank lines
// are skipped. The message names the first bad line.
expected<std::vector<TransmissionPoint>, std::string> parseTransmissionTable(std::string_view text);

// The label of a crystal's dead layer, whichever writes it: a preset or a file.
inline constexpr std::string_view kDeadLayerLabel = "dead layer";

enum class CrystalPreset : unsigned char { Sdd, SiLi, CdTe };
// SDD: Si 0.45 mm behind a 10 nm Al contact and 30 nm of dead Si. Si(Li):
// Si 3 mm behind 20 nm Au and 0.1 µm of dead Si. CdTe: 1 mm, its contact not
// modelled. Sets the detector's material, front layers and crystal.
void applyCrystalPreset(Detector &detector, CrystalPreset preset);
// 0.45 mm and the 10 nm Al contact are DTSA-II's default SDD (EPQ,
// DetectorProperties.getDefaultSDDProperties); the 30 nm dead layer is
// what a Bruker XFlash 430 SDD writes of itself (#TDEADLYR -cm: 0.000003,
// tests/fixtures/spectra/xrf-*-Rh-50kV.msa), where DTSA-II leaves it 0.
inline constexpr double kSddCrystalMm = 0.45;
inline constexpr double kSddContactAlUm = 0.010;
inline constexpr double kSddDeadLayerUm = 0.030;
// Si(Li): the usual values of the textbooks (Reed 1993 §16; Goldstein et
// al. 2018 ch. 16): a 3 mm crystal behind a 20 nm Au contact and 0.1 µm of
// dead Si. CdTe: 1 mm, Amptek's XR-100T-CdTe crystal.
inline constexpr double kSiLiCrystalMm = 3.0;
inline constexpr double kSiLiContactAuUm = 0.020;
inline constexpr double kSiLiDeadLayerUm = 0.1;
inline constexpr double kCdTeCrystalMm = 1.0;
// Zinc-blende CdTe (CRC Handbook); xraylib has no density for a compound.
inline constexpr double kCdTeDensityGPerCm3 = 5.85;

// The crystal's dead layer set to um of its own material (none at 0), in
// place of the one it had; why not (without the library), else nullopt.
std::optional<std::string> setDeadLayer(Detector &detector, double um);

// A layer of an element at its library density; fails without the library.
expected<AbsorberLayer, std::string> elementLayer(std::string_view label, int z,
                                                  double thicknessUm);

double windowTransmission(const DetectorWindow &window, double energyKeV);
// ε(E) as above; 0 where the library lacks a μ of a layer: below 0.1 keV,
// where xraylib's CS_Total starts (Li K at 0.054 keV counts only on the
// ideal detector).
double detectorEfficiency(const DetectorLayers &layers, DetectorMaterial crystal, double energyKeV);
double detectorEfficiency(const Detector &detector, double energyKeV);

// The stack an EMSA/MAS 1.0 file's layer keys describe over base, each key
// on its own as core/spectrum/emsa_layer_keys reads it; a refused key
// leaves base's layer. A window's body (Be or a light-element film) stated
// above 0 replaces the window with the file's films (no grid: the format has
// no key for one); else TALWIND sets the window's Al film. TAUWIND replaces
// the contact, TDEADLYR the dead layer, TACTLYR the crystal. A key of 0 that
// is taken removes its film. Fails only when no key is there or none is
// taken, saying why each was refused.
expected<DetectorLayers, std::string> layersFromReadings(std::span<const EmsaLayerReading> readings,
                                                         DetectorMaterial crystal,
                                                         const DetectorLayers &base);
// "TACTLYR 0.45 mm of Si active layer read in cm …; taken; TALWIND …".
std::string layerKeysSummary(std::span<const EmsaLayerReading> readings);

// A key as written ("#TAUWIND  -cm", the unit after '-' unless unit is
// given) and its value.
struct EmsaKeyValue {
  std::string_view key;
  std::string_view value;
  std::string_view unit = {};
};
expected<DetectorLayers, std::string> layersFromEmsa(std::span<const EmsaKeyValue> keys,
                                                     DetectorMaterial crystal,
                                                     const DetectorLayers &base);
// The same from a read spectrum's header keys.
expected<DetectorLayers, std::string> layersFromSpectrum(const MeasuredSpectrum &spectrum,
                                                         DetectorMaterial crystal,
                                                         const DetectorLayers &base);

} // namespace brindavel
