// The commands of brindavel-lines and their options: the line finder, the
// all-lines table, the overlap check, the simulated spectrum and their
// neighbours, for scripts and for the Python module.
#include "lines_cli.h"
#include "options.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

using brindavel::cli::Command;
using brindavel::cli::Option;

// Each command's options, declared once: the reading, the usage line and
// the help come from these tables. A new command adds its table and a row
// in kCommands.
// The X-ray tube's options, one set for every command that models
// photons from a tube (--source tube).
constexpr Option kTubeOptions[] = {
    {"--anode", "SYM", "tube: Cr, Cu, Mo, Rh (default), Ag or W"},
    {"--kv", "KV", "tube: its voltage (sets --excitation)"},
    {"--tube-window", "beUM", "tube: its Be window in µm (default be125)"},
    {"--filter", "MAT:UM", "tube: a filter in the beam (repeatable), e.g. Al:100"},
    {"--optic-kev", "KEV",
     "tube: a polycapillary lens passing (KEV/E)^2 above KEV\n"
     "(default: no lens)"},
};

// A command's own options followed by a shared set, as one table.
template <std::size_t N, std::size_t M>
constexpr std::array<Option, N + M> withOptions(const Option (&own)[N], const Option (&shared)[M]) {
  std::array<Option, N + M> all{};
  std::ranges::copy(own, all.begin());
  std::ranges::copy(shared, all.begin() + N);
  return all;
}

constexpr Option kFindOptionsOwn[] = {
    {"--order", "ORDER", "likely (default) or nearest (nearest first)"},
    {"--width", "KEV", "half-width of the window (default: FWHM/2 at ENERGY)"},
    {"--fwhm", "EV", "detector FWHM at Mn Kα (default 130, at most 1000)"},
    {"--detector", "MAT", "si (default), ge or cdte"},
    {"--escapes", "", "escape peaks of the detector"},
    {"--sums", "\"SYM ...\"", "sum peaks of every pair of lines of these elements"},
    {"--families", "K,L,M", "line families to list (default all)"},
    {"--min-relative", "N", "leave out lines below N per cent, 0 to 100 (default 1)"},
    {"--source", "S",
     "photon, electron or tube: with any of these beam and\n"
     "detector options the score weighs each relative by its\n"
     "family's strongest line under that model (pure element),\n"
     "as spectrum computes it"},
    {"--excitation", "KEV", "E0 of that model (default 20)"},
    {"--takeoff", "DEG", "as for spectrum"},
    {"--incidence", "DEG", "as for spectrum"},
    {"--thick", "", "as for spectrum"},
    {"--window", "NAME", "the detector's window, as for overlaps"},
    {"--window-table", "F", "the window's transmission from a file, as for overlaps"},
    {"--crystal", "NAME", "the detector's crystal, as for overlaps"},
    {"--crystal-mm", "MM", "the crystal's thickness (after --crystal)"},
};
constexpr Option kElementOptions[] = {
    {"--line", "NAME",
     "only the lines it names: Kα1 or Ka1, a stem (Ma: Mα1, Mα2)\n"
     "or IUPAC (K-L3), in any case"},
};
constexpr Option kOverlapsOptionsOwn[] = {
    {"--weights", "W...", "one per element, 0 to 1e6 (default 1 each)"},
    {"--fwhm", "EV", "detector FWHM at Mn Kα (default 130, at most 1000)"},
    {"--detector", "MAT", "si (default), ge or cdte"},
    {"--excitation", "KEV", "a line counts if its initial edge is below (default 20)"},
    {"--source", "S",
     "photon, electron or tube, as for spectrum: the free line\n"
     "is the strongest under that excitation"},
    {"--takeoff", "DEG", "as for spectrum"},
    {"--incidence", "DEG", "as for spectrum"},
    {"--thick", "", "as for spectrum"},
    {"--min-relative", "N", "and its relative at E0 at least N per cent (default 5)"},
    {"--table", "T", "pairs (default) or free: one table, one row shape"},
    {"--window", "NAME",
     "none, be8, be12, be25 (Be µm), polymer (0.3 µm polymer\n"
     "+ 40 nm Al, grid 77 % open), si3n4 (40 nm + 30 nm Al)"},
    {"--window-table", "F",
     "the window's transmission from a file: energy_keV\n"
     "transmission a line, interpolated log-log"},
    {"--crystal", "NAME",
     "sdd (Si 0.45 mm, 10 nm Al, 30 nm dead Si), sili (Si 3 mm,\n"
     "20 nm Au, 0.1 µm dead Si) or cdte (1 mm); sets --detector too"},
    {"--crystal-mm", "MM", "the crystal's thickness (after --crystal)"},
    {"--dead-layer", "UM", "the crystal's dead layer, 0 to 2 µm (after --crystal)"},
    {"--shelf", "SHARE", "each line's share on a flat shelf down to 0 keV (Hypermet)"},
    {"--tail", "S:EV", "each line's share in a low-energy tail of slope EV"},
    {"--incomplete", "UM",
     "photons absorbed within UM of the crystal's front give part of\n"
     "their charge: their counts go to the shelf"},
};
constexpr Option kSpectrumOptionsOwn[] = {
    {"--weights", "W...", "one per element, mass fractions, 0 to 1e6 (default 1 each)"},
    {"--fwhm", "EV", "detector FWHM at Mn Kα (default 130, at most 1000)"},
    {"--detector", "MAT", "si (default), ge or cdte"},
    {"--excitation", "KEV", "E0, above 0 and at most 150 (default 20)"},
    {"--source", "S",
     "photon (default): CS_FluorLine_Kissel_Cascade(Z, line, E0),\n"
     "a thin sample; electron: a bulk sample under an E0 beam,\n"
     "Bote-Salvat cross sections, XPP phi(rho z), photons per\n"
     "electron and sr; tube: photons from an X-ray tube\n"
     "(Ebel 1999, 2003), per s, sr and mA of the tube"},
    {"--thick", "",
     "photons: a bulk sample absorbing beam and lines\n"
     "(tube: with secondary fluorescence, Sherman 1955)"},
    {"--incidence", "DEG", "photons: the beam's angle to the surface (default 45)"},
    {"--takeoff", "DEG",
     "the detector's angle to the surface (photons 45,\n"
     "electrons 35)"},
    {"--coat", "MAT:NM",
     "the sample's coat, C, Au, Au-Pd or Cr, NM thick: absorbs\n"
     "the lines; under electrons its own lines, a column each"},
    {"--like", "FILE",
     "E0, take-off, FWHM, the layer keys and the channels of a\n"
     "measured spectrum, with its escapes and sums (what else\n"
     "is typed wins)"},
    {"--from", "KEV", "the first channel (default 0.1)"},
    {"--to", "KEV", "the last channel, at most 150 (default 20)"},
    {"--step", "KEV", "the channel width, at least 0.000001 (default 0.005)"},
    {"--escapes", "", "the detector's escape peaks"},
    {"--sums", "",
     "pile-up sums (1 % of the counts; at --count-rate, or\n"
     "--like's own rate, after the SDD's pile-up inspector)"},
    {"--no-escapes", "", "no escape peaks (after --like)"},
    {"--no-sums", "", "no pile-up sums (after --like)"},
    {"--count-rate", "CPS",
     "the input count rate the sums pile up at (--like: the\n"
     "file's counts over its live time)"},
    {"--continuum", "",
     "electrons: the continuum (Castellano 2004) column;\n"
     "tube: its continuum scattered by the sample"},
    {"--scatter", "",
     "photons: the Rayleigh and Compton source lines (tube:\n"
     "of each of its lines)"},
    {"--live-time", "S", "electrons: counts for this live time (default 100)"},
    {"--current", "NA", "electrons: counts for this beam current (default 1)"},
    {"--solid-angle", "SR", "electrons: counts into this solid angle (default 0.01)"},
    {"--noise", "SEED", "counts drawn from Poisson distributions, this seed"},
    {"--window", "NAME", "the detector's window, as for overlaps"},
    {"--window-table", "F", "the window's transmission from a file, as for overlaps"},
    {"--crystal", "NAME", "the detector's crystal, as for overlaps"},
    {"--crystal-mm", "MM", "the crystal's thickness (after --crystal)"},
    {"--dead-layer", "UM", "the crystal's dead layer, as for overlaps"},
    {"--shelf", "SHARE", "the lines' shelf, as for overlaps"},
    {"--tail", "S:EV", "the lines' tail, as for overlaps"},
    {"--incomplete", "UM", "the incomplete-charge layer, as for overlaps"},
};
constexpr auto kFindOptions = withOptions(kFindOptionsOwn, kTubeOptions);
constexpr auto kOverlapsOptions = withOptions(kOverlapsOptionsOwn, kTubeOptions);
constexpr auto kSpectrumOptions = withOptions(kSpectrumOptionsOwn, kTubeOptions);

constexpr Option kAbsorbOptions[] = {
    {"--energy", "KEV", "the photon energy (needed)"},
    {"--density", "G_CM3", "the absorber's density (default: the library's)"},
    {"--thickness", "UM", "a thickness, for its transmission"},
};
constexpr Option kEdgesOptions[] = {
    {"--count", "N", "how many (default 10)"},
    {"--shells", "K,L,M,N", "which shells (default K,L)"},
};
constexpr Option kIdentifyOptions[] = {
    {"--sigma", "S", "peak threshold in standard deviations (default 6)"},
    {"--fwhm", "EV", "FWHM at Mn Kα (default: the file's, else measured)"},
    {"--detector", "MAT", "si (default), ge or cdte"},
    {"--excitation", "KEV", "E0 (default: the file's, else the last channel)"},
    {"--source", "S",
     "electron or photon excitation (default: electrons when\n"
     "the file gives a beam kV and no tube is named)"},
    {"--tube", "SYM", "XRF tube anode, whose lines scatter (default: a TUBE key)"},
    {"--expect", "SYM,..", "elements to try whatever their peaks (Tc, Pm, Po..Pa too)"},
    {"--exclude", "SYM,..", "elements never to name"},
    {"--no-calibration", "", "read energies on the file's calibration as it is"},
    {"--no-sums", "", "no pile-up sums among the artefacts"},
};
constexpr Option kQuantOptions[] = {
    {"--standard", "FILE[=FORMULA]",
     "a standard of the same session (again for more); its\n"
     "composition from ##D2STDCMP or the formula; EL=FILE makes\n"
     "FILE the standard of EL (default: the one holding most of it)"},
    {"--elements", "El,El,...", "the elements (default: those identified)"},
    {"--standardless", "", "the model's references, normalised to 100 %"},
    {"--oxygen", "MODE", "measured (default) or stoichiometry (from the valences)"},
    {"--valence", "EL=N", "a valence for stoichiometry (Fe=3), again for more"},
    {"--balance", "EL", "an element by difference from 100 %"},
    {"--coat", "MAT:NM",
     "a conductive coat on unknown and standards (C:20), over\n"
     "what their files state (default: each file's ##CONDCOATING)"},
    {"--incomplete", "UM",
     "standardless: the detector's incomplete-charge layer\n"
     "(default 0.25, a calibration of an SDD on its standards'\n"
     "O and F; 0 for none)"},
    {"--blanks", "",
     "take off the k each standard without an element shows for\n"
     "it (the instrument's own signal, a blank correction)"},
    {"--dose-ratio", "R",
     "the unknown's probe current over the standards', where\n"
     "a file states none (default: equal)"},
};

constexpr Option kReadOptions[] = {
    {"--table", "T",
     "channels (default: energy_keV counts) or keys (key value:\n"
     "what the program reads in the file, then its keys as written)"},
};

constexpr Command kCommands[] = {
    {"find", "ENERGY", kFindOptions,
     "The peaks near ENERGY (keV) (the 1000 nearest at most), most likely\n"
     "first: score = relative x exp(-dE^2 / 4 sigma^2) (x the family's strength\n"
     "under --source and the detector's layers when given), the lines of one\n"
     "element and family together (group):\n"
     "  kind element line energy_keV relative delta_eV fwhm_eV unresolved score\n"
     "  group note iupac",
     brindavel::cli::runFind},
    {"element", "Z|SYMBOL", kElementOptions,
     "Every line and edge of one element:\n"
     "  kind name iupac energy_keV relative source (an edge's relative is its\n"
     "  fluorescence yield)",
     brindavel::cli::runElement},
    {"overlaps", "SYM...", kOverlapsOptions,
     "Judged from the modelled peaks (weight x intensity at E0, the detector's\n"
     "FWHM). A line is free when the other elements give less than 10 % of the\n"
     "counts within +-FWHM/2 of it, it shows as a maximum or a shoulder and it\n"
     "has at least 5 % of its element's strongest line; lines of one element\n"
     "closer than the FWHM are one (\"Kα1,2\"). Pairs where either line gives at\n"
     "least 1 % of the other's counts and one has 5 % of its element's\n"
     "strongest, largest share first:\n"
     "  pair A line_a energy_a_keV B line_b energy_b_keV delta_eV fwhm_eV\n"
     "       share_a_pct share_b_pct iupac_a iupac_b\n"
     "       (share_a: per cent of a's counts from b)\n"
     "and with --table free each element's free line:\n"
     "  free A line energy_keV note iupac (no line and the reason when none)\n"
     "The window and crystal (default: none, every photon counted) weigh the\n"
     "lines as the detector sees them.",
     brindavel::cli::runOverlaps},
    {"spectrum", "SYM...", kSpectrumOptions,
     "Gaussians of the detector's FWHM, area weight x the line's intensity\n"
     "times the detector's efficiency; per channel:\n"
     "  energy_keV total SYM1 SYM2 ... [escape] [sum] [scatter] [continuum]\n"
     "each intensity column named with its unit: _cm2_g_keV (photons, thin),\n"
     "_per_photon_keV (--thick), _per_e_sr_keV (electrons), _per_s_sr_ma_keV\n"
     "(--source tube --thick; thin: _cm2_g_per_s_sr_ma_keV), or _counts for a\n"
     "dose (--live-time, --current, --solid-angle). --format emsa writes the\n"
     "counts as an EMSA/MAS file (electrons only).\n"
     "The lines come from the library; --data does not change them.",
     brindavel::cli::runSpectrum},
    {"absorb", "FORMULA|COMPOUND", kAbsorbOptions,
     "Mass attenuation of an element, a formula (SiO2, Ca3(PO4)2) or a NIST\n"
     "compound of xraylib by name (\"Water, Liquid\"), mixture rule of\n"
     "CS_Total; density from the library for an element or a compound:\n"
     "  absorber energy_keV mu_rho_cm2_g photo_cm2_g density_g_cm3\n"
     "  absorption_length_um thickness_um transmission (empty where unknown)",
     brindavel::cli::runAbsorb},
    {"edges", "ENERGY", kEdgesOptions,
     "The absorption edges nearest ENERGY (keV), nearest first:\n"
     "  element edge energy_keV delta_eV jump_ratio",
     brindavel::cli::runEdges},
    {"kbeta-filter",
     "SYMBOL",
     {},
     "The elements whose K edge lies between SYMBOL's Kα1 and Kβ1, Z-1 first,\n"
     "the thickness that cuts Kβ1/Kα1 100-fold and what it passes:\n"
     "  element kalpha1_keV kbeta1_keV filter k_edge_keV thickness_um\n"
     "  kalpha_transmission kbeta_transmission choice note",
     brindavel::cli::runKBetaFilter},
    {"identify", "FILE|-", kIdentifyOptions,
     "The elements an EMSA/MAS spectrum shows and what each peak is; a\n"
     "qualitative identification, not a quantification. One element row per\n"
     "element (its strongest line seen, that peak's significance, the lines it\n"
     "should show and lacks), then one peak row per peak of the top-hat filter\n"
     "above the threshold: kind element line energy_keV sigma note iupac\n"
     "(escapes \"Kα1 − Si Kα\", sums \"Ca Kα1 + Si Kα1\", the tube's scattered\n"
     "lines, the strobe; an unexplained peak has no element). On stderr, and in\n"
     "JSON's source: E0, excitation, detector, FWHM and tube used and where\n"
     "from, the calibration applied and what the lines imply, the thresholds.",
     brindavel::cli::runIdentify},
    {"read", "FILE", kReadOptions,
     "A measured spectrum (EMSA/MAS, Bruker spx, Amptek mca, or two columns of\n"
     "energy and counts; - for standard input): energy_keV counts per channel,\n"
     "or with --table keys what the file says. JSON carries both: \"metadata\"\n"
     "and \"keys\" beside the channels. Exit 1 when it cannot be read.",
     brindavel::cli::runRead},
    {"quant", "FILE", kQuantOptions,
     "How much of each element: Schamber's filter fit of the standards'\n"
     "families (or the model's, --standardless) over the spectrum, k per unit\n"
     "dose (live time x probe current), XPP matrix correction with Reed's\n"
     "secondary fluorescence, iterated:\n"
     "  kind element line standard k_ratio k_sigma mass_pct mass_sigma\n"
     "  normalized_pct atomic_pct note\n"
     "one element row each, then the total row (the analytical total).\n"
     "Exit 1 when a file is unreadable or refused (another E0 or take-off\n"
     "angle, no composition, no standard for an element, a family the\n"
     "standard does not show) or the iteration does not converge.",
     brindavel::cli::runQuant},
};

} // namespace

namespace brindavel::cli {

std::span<const Command> linesCommands() { return kCommands; }

} // namespace brindavel::cli
