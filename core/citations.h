// The papers behind the models and the data, kept once: the captions, the
// tables' sources, the programs' --version and the README all read them from
// here (a test holds the README to this list).
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace brindavel {

struct Citation {
  std::string_view id;      // "castellano-2004": first author(s) and year
  std::string_view model;   // what it gives the program
  std::string_view authors; // as the paper lists them
  std::string_view title;
  std::string_view source; // journal, volume, year and pages, or the book
  int year;
};

// Every model and data source the program cites, in the order --version
// lists them.
std::span<const Citation> citations();

// The citation of this id; an id not in the list is a programming error
// (std::out_of_range).
const Citation &citation(std::string_view id);

// "T. Schoonjans et al., Spectrochim. Acta B 66 (2011) 776-784": the first
// author and "et al." for more than two, then the source.
std::string shortCitation(const Citation &cited);

// The authors' surnames, initials left off: {"Castellano", "Osán",
// "Trincavelli"}; for "Castellano et al. (2004)" or "Reed–Ware".
std::vector<std::string> surnames(const Citation &cited);

// "Reed 1965", "Pouchou & Pichoir 1991", "Castellano et al. 2004": the
// authors and year in a running text.
std::string namesAndYear(const Citation &cited);

// "  continuum: G. Castellano, J. Osán and J. Trincavelli, Analytical model…,
// Spectrochim. Acta B 59 (2004) 313-319" for each citation, one a line.
std::string citationLines();

// The xraylib the build compiled against and made the line table with
// (pkg-config's libxrl version), e.g. "4.0.0".
std::string_view xraylibVersion();

// The xraylib that tools/make_element_data.py generated the bundled element
// files with: a fact of the committed data, apart from the build's library.
std::string_view elementDataXraylibVersion();

// "xraylib 4.0.0 (T. Schoonjans et al., Spectrochim. Acta B 66 (2011)
// 776-784)", the build's version.
std::string xraylibSource();

} // namespace brindavel
