// A modelled spectrum as an EMSA/MAS 1.0 file (ISO 22029; the EMSA/MAS
// Spectral Data File format, version 1.0, 1991): counts for a stated dose,
// Poisson noise on request, and the conditions as the format's keywords.
#pragma once

#include "core/physics/emission.h"
#include "core/physics/simulated_spectrum.h"

#include <cstdint>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <vector>

namespace brindavel {

// What the counts stand for: a beam of currentNa for liveTimeS into a
// detector of solidAngleSr.
struct ElectronDose {
  double liveTimeS = 100.0;
  double currentNa = 1.0;
  double solidAngleSr = 0.01;
};

// Expected counts per channel of a spectrum in photons per electron and
// steradian per keV (the electron model): value × channel width × electrons
// (I t / e) × Ω. With a seed, each channel drawn from the Poisson
// distribution of that mean instead (std::mt19937_64, so a seed gives the
// same counts each run with one standard library).
std::vector<double> countsForDose(std::span<const double> perKeV, double stepKeV,
                                  const ElectronDose &dose, std::optional<std::uint64_t> noiseSeed);
// The same for a spectrum given a piece at a time, in order: the pieces'
// counts together are one call's over the whole.
class DoseCounts {
public:
  DoseCounts(double stepKeV, const ElectronDose &dose, std::optional<std::uint64_t> noiseSeed);
  void count(std::span<const double> perKeV, std::vector<double> &counts);

private:
  double m_scale;
  bool m_noise;
  std::mt19937_64 m_random;
};

// One header keyword of the file: "BEAMKV", unit "kV", value "20.0".
struct EmsaKeyword {
  std::string name;
  std::string unit;
  std::string value;
  bool userDefined = false; // "##NAME"
};

struct EmsaDocument {
  std::string title; // ASCII, at most 64 characters
  std::string owner;
  std::string date; // DD-MMM-YYYY
  std::string time; // HH:MM
  double offsetEv = 0.0;
  double evPerChannel = 10.0;
  std::vector<double> counts;
  std::vector<EmsaKeyword> keywords; // after the required ones, before #SPECTRUM
};

// The file's text: the required keywords in their order, then keywords
// (the "##" ones last), one value a line, CR LF line ends, lines of at most
// 79 printable ASCII characters (anything else as '?').
std::string emsaText(const EmsaDocument &document);

// The file of a modelled spectrum of electron excitation: its counts for
// the dose (countsForDose), its grid as the calibration, and as keywords the
// beam, the dose, the take-off angle, the FWHM at Mn Kα, the weights and
// the noise; dated secondsSinceEpoch (UTC), owned by owner.
EmsaDocument modelledSpectrumDocument(const SimulatedSpectrum &spectrum,
                                      const SimulationRequest &request, const ElectronDose &dose,
                                      std::optional<std::uint64_t> noiseSeed,
                                      std::int64_t secondsSinceEpoch, std::string owner);

// The date and time of seconds since 1970 (UTC) as the format writes them.
std::string emsaDate(std::int64_t secondsSinceEpoch);
std::string emsaTime(std::int64_t secondsSinceEpoch);

} // namespace brindavel
