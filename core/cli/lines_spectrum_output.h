// How `brindavel-lines spectrum` writes what it modelled: a table whose
// columns name their unit, or counts for a stated dose (--live-time,
// --current, --solid-angle), with Poisson noise on request (--noise), as a
// table or an EMSA/MAS file (--format emsa).
#pragma once

#include "lines_set_options.h"

#include "core/output/emsa_writer.h"
#include "core/physics/simulated_spectrum.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace brindavel::cli {

struct SpectrumOutput {
  std::optional<double> liveTimeS;
  std::optional<double> currentNa;
  std::optional<double> solidAngleSr;
  std::optional<std::uint64_t> noiseSeed;
  bool counts() const { return liveTimeS || currentNa || solidAngleSr || noiseSeed; }
};

// One of --live-time, --current, --solid-angle, --noise at args[at]:
// advances at past it and returns "", a message when it is wrong, nullopt
// when it is none of them.
std::optional<std::string> readSpectrumOutputOption(std::span<char *const> args, std::size_t &at,
                                                    SpectrumOutput &output);

// Draws the spectrum a piece at a time and writes it as the context and
// output ask; the exit code.
int writeModelledSpectrum(const Context &context, SpectrumPieces &pieces, const SetOptions &options,
                          const SpectrumOutput &output);

} // namespace brindavel::cli
