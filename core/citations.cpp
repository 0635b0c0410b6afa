#include "core/citations.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#ifndef BRINDAVEL_XRL_VERSION
#define BRINDAVEL_XRL_VERSION "unknown"
#endif
#ifndef BRINDAVEL_ELEMENT_DATA_XRAYLIB
#define BRINDAVEL_ELEMENT_DATA_XRAYLIB "unknown"
#endif

namespace brindavel {

namespace {

constexpr std::array kCitations{
    Citation{"schoonjans-2011", "line energies, rates, yields, cross-sections, mass attenuation",
             "T. Schoonjans, A. Brunetti, B. Golosio, M. Sanchez del Rio, V. A. Solé, C. Ferrero "
             "and L. Vincze",
             "The xraylib library for X-ray-matter interactions. Recent developments",
             "Spectrochim. Acta B 66 (2011) 776-784", 2011},
    Citation{"hubbell-1982", "mass attenuation of a mixture (the mixture rule)", "J. H. Hubbell",
             "Photon mass attenuation and energy-absorption coefficients from 1 keV to 20 MeV",
             "Int. J. Appl. Radiat. Isot. 33 (1982) 1269-1290", 1982},
    Citation{"sherman-1955", "photon excitation of a thick sample (primary fluorescence)",
             "J. Sherman",
             "The theoretical derivation of fluorescent X-ray intensities from mixtures",
             "Spectrochim. Acta 7 (1955) 283-306", 1955},
    Citation{"bote-salvat-2009", "electron-impact ionisation cross-sections",
             "D. Bote, F. Salvat, A. Jablonski and C. J. Powell",
             "Cross sections for ionization of K, L and M shells of atoms by impact of electrons "
             "and positrons with energies up to 1 GeV: Analytical formulas",
             "At. Data Nucl. Data Tables 95 (2009) 871-909", 2009},
    Citation{"pouchou-pichoir-1991", "phi(rho z), energy loss and backscatter (XPP)",
             "J.-L. Pouchou and F. Pichoir",
             "Quantitative analysis of homogeneous or stratified microvolumes applying the model "
             "PAP",
             "Electron Probe Quantitation, ed. K. F. J. Heinrich and D. E. Newbury (Plenum, New "
             "York, 1991) 31-75",
             1991},
    Citation{"castellano-2004", "continuum (bremsstrahlung) under an electron beam",
             "G. Castellano, J. Osán and J. Trincavelli",
             "Analytical model for the bremsstrahlung spectrum in the 0.25-20 keV photon energy "
             "range",
             "Spectrochim. Acta B 59 (2004) 313-319", 2004},
    Citation{"reed-1965", "secondary fluorescence by characteristic lines", "S. J. B. Reed",
             "Characteristic fluorescence corrections in electron-probe microanalysis",
             "Br. J. Appl. Phys. 16 (1965) 913-926", 1965},
    Citation{"perkins-1991", "L-line yields of Cr to Zn (EADL)",
             "S. T. Perkins, D. E. Cullen, M. H. Chen, J. H. Hubbell, J. Rathkopf and J. Scofield",
             "Tables and graphs of atomic subshell and relaxation data derived from the LLNL "
             "Evaluated Atomic Data Library (EADL), Z = 1-100",
             "UCRL-50400 vol. 30, Lawrence Livermore National Laboratory (1991)", 1991},
    Citation{"ebel-1999", "X-ray tube: continuum and K lines", "H. Ebel", "X-ray tube spectra",
             "X-Ray Spectrom. 28 (1999) 255-266", 1999},
    Citation{"ebel-2003", "X-ray tube: L lines", "H. Ebel",
             "Lι, Lα1,2, Lη, Lβ1,2,3,4,5,6 and Lγ1,2,3 spectra of x-ray tubes",
             "X-Ray Spectrom. 32 (2003) 46-51", 2003},
    Citation{"reed-ware-1972", "escape peaks of a silicon detector", "S. J. B. Reed and N. G. Ware",
             "Escape peaks and internal fluorescence in X-ray spectra recorded with lithium "
             "drifted silicon detectors",
             "J. Phys. E 5 (1972) 582-584", 1972},
    Citation{"reed-1993", "detector efficiency (window, front layers and crystal as slabs)",
             "S. J. B. Reed", "Electron Microprobe Analysis, 2nd ed.",
             "Cambridge University Press, Cambridge (1993)", 1993},
};

} // namespace

std::span<const Citation> citations() { return kCitations; }

const Citation &citation(std::string_view id) {
  const auto found = std::ranges::find(kCitations, id, &Citation::id);
  if (found == kCitations.end())
    throw std::out_of_range("no citation " + std::string(id));
  return *found;
}

std::string shortCitation(const Citation &cited) {
  const std::string_view authors = cited.authors;
  const bool many = std::ranges::count(authors, ',') >= 1;
  const std::string first(authors.substr(0, many ? authors.find(',') : authors.size()));
  return first + (many ? " et al., " : ", ") + std::string(cited.source);
}

std::vector<std::string> surnames(const Citation &cited) {
  std::vector<std::string> names;
  std::string_view rest = cited.authors;
  while (!rest.empty()) {
    // Names part at ", " and at " and ".
    const std::size_t comma = rest.find(", "), conjunction = rest.find(" and ");
    const std::size_t cut = std::min(comma, conjunction);
    std::string_view name = rest.substr(0, cut);
    rest = cut == std::string_view::npos
               ? std::string_view()
               : rest.substr(cut + (cut == comma ? std::size_t(2) : std::size_t(5)));
    // Initials ("J.-L.", "V. A.") end in a period; the surname is what follows.
    while (true) {
      const std::size_t space = name.find(' ');
      if (space == std::string_view::npos || name[space - 1] != '.')
        break;
      name.remove_prefix(space + 1);
    }
    names.emplace_back(name);
  }
  return names;
}

std::string namesAndYear(const Citation &cited) {
  const std::vector<std::string> names = surnames(cited);
  const std::string who = names.size() == 1   ? names[0]
                          : names.size() == 2 ? names[0] + " & " + names[1]
                                              : names[0] + " et al.";
  return who + " " + std::to_string(cited.year);
}

std::string citationLines() {
  std::string text;
  for (const Citation &cited : kCitations)
    text.append("  ")
        .append(cited.model)
        .append(": ")
        .append(cited.authors)
        .append(", ")
        .append(cited.title)
        .append(", ")
        .append(cited.source)
        .append("\n");
  return text;
}

std::string_view xraylibVersion() { return BRINDAVEL_XRL_VERSION; }

std::string_view elementDataXraylibVersion() { return BRINDAVEL_ELEMENT_DATA_XRAYLIB; }

std::string xraylibSource() {
  return "xraylib " + std::string(xraylibVersion()) + " (" +
         shortCitation(citation("schoonjans-2011")) + ")";
}

} // namespace brindavel
