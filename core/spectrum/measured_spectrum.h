// One measured spectrum as a file gives it: channels on a linear energy
// scale, the counts, and what the file says about how it was measured.
// Anything the file does not say stays std::nullopt; nothing is filled in
// from defaults, so a consumer can tell "stated" from "assumed".
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace brindavel {

enum class SpectrumFormat : unsigned char { Emsa, BrukerSpx, AmptekMca, ColumnText };

const char *spectrumFormatName(SpectrumFormat format);

// A keyword as written, with its value untouched: the metadata panel and
// `read` show every one, so nothing a file says is lost by this record.
struct SpectrumKey {
  std::string name;         // "LIVETIME", "##MNFWHM" keeps no '#': see userDefined
  std::string unitTag;      // what followed '-' inside the keyword ("s", "keV"), else empty
  std::string value;        // trimmed, valid UTF-8
  bool userDefined = false; // '##' keys: vendor or user additions to the format
};

// A detector window or crystal layer. The format names a unit (cm) but
// writers do not always use it, so the value is kept raw and read in the
// stated unit, and `implication` says whether that thickness is plausible
// for the material and whether the detector model takes it
// (core/spectrum/emsa_layer_keys for EMSA's keys).
struct StatedLayer {
  std::string key;                // "TALWIND", "WindowLayers/Layer0", "SiDeadLayerThickness"
  std::string material;           // "Al", "Be", "Si dead layer", "Z=5"
  std::string rawValue;           // as written
  std::optional<double> statedUm; // the value in µm, read in the unit the file names
  std::string implication;        // one sentence for people
  bool taken = false;             // the detector model applies it
};

struct CompositionEntry {
  std::string element; // symbol as written, "Fe"
  double massPercent = 0.0;
};

struct MeasuredSpectrum {
  std::string fileName; // the name as given to the reader, valid UTF-8, for messages
  SpectrumFormat format = SpectrumFormat::Emsa;

  // E_i = offsetKeV + gainKeV * i, i = 0 .. channelCount() - 1.
  double offsetKeV = 0.0;
  double gainKeV = 0.0;
  std::vector<double> counts;   // finite, >= 0; counts (not rates)
  std::string energyUnit;       // "eV" or "keV": what the file's energies were in
  std::string energyUnitSource; // "#XUNITS", or how the unit was guessed

  std::size_t channelCount() const { return counts.size(); }
  double energyKeV(std::size_t channel) const {
    return offsetKeV + gainKeV * static_cast<double>(channel);
  }

  std::optional<double> beamKv; // electron beam or X-ray tube voltage
  std::optional<double> liveTimeS;
  std::optional<double> realTimeS;
  std::optional<double> takeOffAngleDeg; // the detector's elevation; see takeOffNote
  std::string takeOffNote;               // set when a stage tilt makes it only approximate
  std::optional<double> fwhmMnKaEv;      // detector FWHM at Mn Kα (5.899 keV)
  std::optional<double> fano;
  std::string detectorType; // "SDUTW", "XFlash 6|30"
  std::vector<StatedLayer> layers;
  std::string signalType; // "EDS", "WDS", "XRF"; empty when not stated
  std::string title;

  std::string compositionName; // from ##D2STDCMP: "K412"
  std::vector<CompositionEntry> composition;
  std::optional<double> densityGPerCm3;

  std::vector<SpectrumKey> keys; // every header key in file order
  // Things read but not as the file literally said: NPOINTS disagreeing
  // with the data, rates turned to counts, tiny negative counts set to 0.
  std::vector<std::string> warnings;
};

} // namespace brindavel
