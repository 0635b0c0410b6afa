# cmake -DOUTPUT=file.cpp -DDATA_DIR=dir -P BundledDataTable.cmake
# Writes the sizes and SHA-256 sums of the bundled element files as a table.
file(GLOB files "${DATA_DIR}/*.dat")
list(SORT files)
set(rows "")
foreach(f IN LISTS files)
  file(SIZE "${f}" size)
  file(SHA256 "${f}" sum)
  string(APPEND rows "    {${size}, \"${sum}\"},\n")
endforeach()
set(text "// Generated from the bundled element files; do not edit.
#include <QtGlobal>

#include <span>
#include <string_view>

namespace brindavel {

struct BundledFile {
  qint64 size;
  std::string_view sha256;
};

namespace {
constexpr BundledFile kTable[] = {
    {0, \"\"}, // keeps the table non-empty when no file is bundled
${rows}};
} // namespace

extern const std::span<const BundledFile> kBundledFiles;
const std::span<const BundledFile> kBundledFiles(kTable);

} // namespace brindavel
")
file(WRITE "${OUTPUT}.tmp" "${text}")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
