// The bundled element files as the tests and benchmarks load them: every
// .dat file of the folder in name order. A file that cannot be read throws.
// Here, apart from tests/ and bench/, so that both may use it.
#pragma once

#include "core/element/element_record.h"
#include "core/element/x_ray_lines.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace brindavel {

inline std::vector<ElementFile> readBundledFiles(const std::filesystem::path &dir) {
  std::vector<std::filesystem::path> paths;
  for (const auto &entry : std::filesystem::directory_iterator(dir))
    if (entry.path().extension() == ".dat")
      paths.push_back(entry.path());
  std::sort(paths.begin(), paths.end());
  std::vector<ElementFile> out;
  for (const std::filesystem::path &p : paths)
    out.push_back({p.filename().string(), readElementRecordFromPath(p.string()).value()});
  return out;
}

} // namespace brindavel
