// The L3-M4,5 (Lα2, Lα1) and L2-M4 (Lβ1) photons per vacancy of Cr–Zn from
// the Evaluated Atomic Data Library (S. T. Perkins et al., UCRL-50400
// vol. 30, 1991), as D. E. Cullen's RELAX computes them from ENDL-97
// (tabulated in NIST's EPQ library, relax.csv). The data library's own
// ω_L3 · p (Krause 1979 yields, Scofield's rates) is 2–6 times larger for
// these lines, whose final level is the partly filled 3d band; EADL's
// values meet the measured Fe L of a pure Fe standard and of NIST K412
// (README, "The 3d L lines"). Ll, Lη and the other L lines keep the data
// library's values: the measured Fe Ll agrees with them.
#pragma once

#include <optional>

namespace brindavel {

// Photons of the line initialShell → finalShell (xraylib numbering) per
// vacancy of initialShell; nullopt outside Cr–Zn and those three lines.
std::optional<double> eadlLLineYield(int z, int initialShell, int finalShell);

} // namespace brindavel
