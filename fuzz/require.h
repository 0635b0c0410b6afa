// A broken promise of the code under test ends the run as a crash, which
// libFuzzer records with its input.
#pragma once

#include <cstdlib>

inline void require(bool ok) {
  if (!ok)
    std::abort();
}
