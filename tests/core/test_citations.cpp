// The one list of the papers behind the models: each entry complete and
// found by its id, the short form the tables' sources print, and the README
// listing every entry.
#include "core/citations.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace brindavel;

TEST(Citations, EachIsCompleteAndFoundByItsId) {
  std::set<std::string_view> ids;
  for (const Citation &cited : citations()) {
    SCOPED_TRACE(std::string(cited.id));
    EXPECT_TRUE(ids.insert(cited.id).second) << "id given twice";
    EXPECT_FALSE(cited.model.empty());
    EXPECT_FALSE(cited.authors.empty());
    EXPECT_FALSE(cited.title.empty());
    // The id ends in the year, and the source states it.
    EXPECT_TRUE(cited.id.ends_with("-" + std::to_string(cited.year)));
    EXPECT_NE(cited.source.find(std::to_string(cited.year)), std::string_view::npos);
    EXPECT_EQ(&citation(cited.id), &cited);
  }
  EXPECT_THROW(citation("kramers-1923"), std::out_of_range);
}

TEST(Citations, ShortFormNamesTheFirstOfMoreThanTwoAuthors) {
  const struct {
    std::string_view id;
    std::string_view expected;
  } cases[] = {
      {"schoonjans-2011", "T. Schoonjans et al., Spectrochim. Acta B 66 (2011) 776-784"},
      {"castellano-2004", "G. Castellano et al., Spectrochim. Acta B 59 (2004) 313-319"},
      {"hubbell-1982", "J. H. Hubbell, Int. J. Appl. Radiat. Isot. 33 (1982) 1269-1290"},
      {"pouchou-pichoir-1991",
       "J.-L. Pouchou and F. Pichoir, Electron Probe Quantitation, ed. K. F. J. Heinrich and "
       "D. E. Newbury (Plenum, New York, 1991) 31-75"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(shortCitation(citation(c.id)), c.expected) << c.id;
  EXPECT_EQ(xraylibSource(), "xraylib " + std::string(xraylibVersion()) + " (" +
                                 std::string(cases[0].expected) + ")");
}

TEST(Citations, SurnamesLeaveTheInitialsOff) {
  const struct {
    std::string_view id;
    std::vector<std::string> expected;
  } cases[] = {
      {"castellano-2004", {"Castellano", "Osán", "Trincavelli"}},
      {"reed-ware-1972", {"Reed", "Ware"}},
      {"pouchou-pichoir-1991", {"Pouchou", "Pichoir"}},
      {"hubbell-1982", {"Hubbell"}},
      {"schoonjans-2011",
       {"Schoonjans", "Brunetti", "Golosio", "Sanchez del Rio", "Solé", "Ferrero", "Vincze"}},
  };
  for (const auto &c : cases)
    EXPECT_EQ(surnames(citation(c.id)), c.expected) << c.id;
  EXPECT_EQ(namesAndYear(citation("reed-1965")), "Reed 1965");
  EXPECT_EQ(namesAndYear(citation("pouchou-pichoir-1991")), "Pouchou & Pichoir 1991");
  EXPECT_EQ(namesAndYear(citation("castellano-2004")), "Castellano et al. 2004");
}

TEST(Citations, TheVersionsComeFromTheBuild) {
  // pkg-config's libxrl version and the element files' generator: dotted
  // numbers, never the fallback.
  for (std::string_view version : {xraylibVersion(), elementDataXraylibVersion()}) {
    EXPECT_NE(version, "unknown");
    EXPECT_EQ(version.find_first_not_of("0123456789."), std::string_view::npos) << version;
  }
}

TEST(Citations, TheReadmeListsEveryOne) {
  std::ifstream readme(BRINDAVEL_README);
  ASSERT_TRUE(readme) << BRINDAVEL_README;
  std::string line;
  std::set<std::string_view> listed;
  while (std::getline(readme, line))
    for (const Citation &cited : citations())
      if (line.find(cited.authors) != std::string::npos &&
          line.find(cited.title) != std::string::npos &&
          line.find(cited.source) != std::string::npos)
        listed.insert(cited.id);
  for (const Citation &cited : citations())
    EXPECT_TRUE(listed.contains(cited.id))
        << "README.md has no line with the authors, title and source of " << cited.id;
}

} // namespace
