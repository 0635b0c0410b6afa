// The names File1 lists: the regular, non-hidden files of one folder.
#pragma once

#include "core/expected.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace brindavel {

// Where the element files are. Data in the working directory first, as the
// program has always read it; else the installed folder, installedHome
// (relative to the program's folder) + "/Data"; else, in a build tree, the
// copy beside the program's folder. The working directory is never changed,
// so that relative paths a user types stay where the user stands.
struct FoundDataFolder {
  std::string path;     // "Data" when in the working directory, else absolute
  std::string_view how; // "in the working directory", "installed", ...
  bool found = true;
};
FoundDataFolder findDataFolder(std::string_view installedHome);

// The folder the windows and readElementRecord read: "Data" until
// useDataFolder names another.
const std::string &dataFolder();
void useDataFolder(std::string path);

// Natural order: runs of digits compare by value ("2" before "10"), letters
// without regard to case; names equal that way fall back to their bytes.
bool naturalLess(std::string_view a, std::string_view b);

// Sorts names into the order naturalLess gives, working out each name's
// place once rather than in every comparison.
void sortNaturally(std::vector<std::string> &names);

namespace detail {
// A folder of more names than this is sorted while it is read: each chunk
// of kSortChunk names on another thread as it comes, the sorted chunks
// merged at the end. sortInChunks does the same with names in memory, any
// chunk size, for tests.
inline constexpr std::size_t kSortChunk = 32768;
std::vector<std::string> sortInChunks(const std::vector<std::string> &names, std::size_t chunk);
} // namespace detail

// Names of the regular files in folder, hidden ones (".name") left out,
// in natural order. A symbolic link counts as what it points to. On failure
// the errno of the call that failed (ENOENT when the folder is missing).
expected<std::vector<std::string>, int> listDataFolder(const std::string &folder);

// The same names handed to take one by one in the same order until it
// returns false, without holding the whole folder: each pass over the
// folder keeps only the next few names (a growing batch, at most
// kMaxOrderedBatch), so a caller that stops early reads the folder once and
// holds a few hundred names. 0, or the errno of the listing that failed. A
// folder that changes meanwhile may see a name twice or not at all.
inline constexpr std::size_t kMaxOrderedBatch = 65536;
int forEachDataFileInOrder(const std::string &folder,
                           const std::function<bool(std::string &&)> &take);

// What typing in the file list picks, worked out once per name so that a key
// scans a few numbers a row rather than the names: a typed number picks the
// first name whose text before its first '-' (not at the start) reads as that
// number ("26" for "26-Fe.dat"; text that is no number reads as 0), typed
// letters the first whose text between that '-' and the next '.' is them in
// any case ("fe"); failing both, the first name that starts with what was
// typed, in any case. Cases are folded for ASCII letters only.
class TypeAhead {
public:
  TypeAhead() = default;
  // names must outlive the TypeAhead and not change.
  explicit TypeAhead(const std::vector<std::string> &names);

  // The row typed (UTF-8) picks, or -1.
  std::ptrdiff_t find(std::string_view typed) const;

private:
  const std::vector<std::string> *m_names = nullptr;
  std::vector<std::int64_t> m_number;  // kNoNumber where no '-' after the first byte
  std::vector<std::uint64_t> m_symbol; // first 8 bytes folded, 0-padded; kLongSymbol past 8
  std::vector<std::uint64_t> m_head;   // the name's first 8 bytes folded, 0-padded
};

} // namespace brindavel
