#include "core/element/data_folder.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <climits>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <filesystem>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "core/platform/platform.h"

namespace brindavel {

namespace {

std::string &folderInUse() {
  static std::string folder("Data");
  return folder;
}

bool isDirectory(const std::filesystem::path &path) {
  std::error_code error;
  return std::filesystem::is_directory(path, error);
}

} // namespace

const std::string &dataFolder() { return folderInUse(); }
void useDataFolder(std::string path) { folderInUse() = std::move(path); }

FoundDataFolder findDataFolder(std::string_view installedHome) {
  const std::string here("Data");
  if (isDirectory(here))
    return {here, "in the working directory"};
  const std::string folder = platform::executableFolder();
  if (!folder.empty()) {
    const std::pair<std::filesystem::path, std::string_view> candidates[] = {
        {std::filesystem::path(installedHome) / here, "installed"},
        {std::filesystem::path("..") / here, "beside the program, in its build tree"}};
    for (const auto &[relative, how] : candidates) {
      std::error_code error;
      const auto path = std::filesystem::weakly_canonical(folder / relative, error);
      if (!error && isDirectory(path))
        return {path.string(), how};
    }
  }
  return {here, "found neither in the working directory nor installed", false};
}

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

char foldCase(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// <0, 0, >0 for the digit runs at the front of a and b, compared by value.
int compareNumbers(std::string_view &a, std::string_view &b) {
  auto take = [](std::string_view &s) {
    std::size_t end = 0;
    while (end < s.size() && isDigit(s[end]))
      ++end;
    std::string_view run = s.substr(0, end);
    s.remove_prefix(end);
    const std::size_t firstNonZero = run.find_first_not_of('0');
    return firstNonZero == std::string_view::npos ? std::string_view() : run.substr(firstNonZero);
  };
  const std::string_view x = take(a);
  const std::string_view y = take(b);
  if (x.size() != y.size())
    return x.size() < y.size() ? -1 : 1;
  return x.compare(y);
}

int naturalCompare(std::string_view a, std::string_view b) {
  while (!a.empty() && !b.empty()) {
    if (isDigit(a.front()) && isDigit(b.front())) {
      if (const int c = compareNumbers(a, b))
        return c;
      continue;
    }
    const char x = foldCase(a.front());
    const char y = foldCase(b.front());
    if (x != y)
      return static_cast<unsigned char>(x) < static_cast<unsigned char>(y) ? -1 : 1;
    a.remove_prefix(1);
    b.remove_prefix(1);
  }
  return a.empty() ? (b.empty() ? 0 : -1) : 1;
}

// The first sixteen bytes of a string whose byte order is the natural
// order, as two numbers: letters folded, and each run of digits as '0', its
// length without leading zeros (one byte, or 0xFF and eight more), then
// those digits. The '0' compares with any other character as the run's
// first digit would, since that one is no digit. No such string goes on
// from a shorter one with a zero byte (lengths come after a '0'), so
// padding with zeros keeps the order; names with the same head are compared
// in full. Sixteen bytes, since copy-numbered names ("00123-26-Fe.dat")
// spend eight on their number alone.
struct SortHead {
  std::uint64_t high = 0, low = 0;
  friend bool operator==(const SortHead &, const SortHead &) = default;
  friend bool operator<(const SortHead &a, const SortHead &b) {
    return a.high != b.high ? a.high < b.high : a.low < b.low;
  }
  // Byte k of the sixteen, 0 the least significant.
  unsigned byte(int k) const { return unsigned(((k < 8 ? low : high) >> (8 * (k % 8))) & 0xFF); }
};

// Bytes [skip, skip + 16 × count) of the key into heads[0 .. count).
void sortHeads(std::string_view name, std::size_t skip, SortHead *heads, std::size_t count) {
  std::size_t at = 0; // bytes of the key made so far, skipped ones included
  const std::size_t stop = skip + 16 * count;
  const auto put = [&](unsigned char byte) {
    if (at >= skip && at < stop) {
      const std::size_t k = at - skip;
      SortHead &head = heads[k / 16];
      if (k % 16 < 8)
        head.high |= std::uint64_t(byte) << (8 * (7 - k % 16));
      else
        head.low |= std::uint64_t(byte) << (8 * (15 - k % 16));
    }
    ++at;
  };
  while (!name.empty() && at < stop) {
    if (!isDigit(name.front())) {
      put(static_cast<unsigned char>(foldCase(name.front())));
      name.remove_prefix(1);
      continue;
    }
    std::size_t end = 0;
    while (end < name.size() && isDigit(name[end]))
      ++end;
    std::string_view run = name.substr(0, end);
    name.remove_prefix(end);
    const std::size_t firstNonZero = run.find_first_not_of('0');
    run = firstNonZero == std::string_view::npos ? std::string_view() : run.substr(firstNonZero);
    put('0');
    if (run.size() < 0xFF) {
      put(static_cast<unsigned char>(run.size()));
    } else {
      put(0xFF);
      for (int shift = 56; shift >= 0; shift -= 8)
        put(static_cast<unsigned char>(std::uint64_t(run.size()) >> shift));
    }
    for (std::size_t i = 0; i < run.size() && at < stop; ++i)
      put(static_cast<unsigned char>(run[i]));
  }
}

// Bytes [skip, skip + 16) of the key.
SortHead sortHead(std::string_view name, std::size_t skip = 0) {
  SortHead head;
  sortHeads(name, skip, &head, 1);
  return head;
}

} // namespace

namespace {

// A name's place: its head, and its index among the names sorted.
struct Placed {
  SortHead head;
  std::uint32_t index;
};

// The names' places in natural order.
std::vector<Placed> naturalOrder(const std::vector<std::string> &names) {
  // Each name's head is worked out once; most comparisons end there.
  std::vector<Placed> entries(names.size());
  for (std::size_t i = 0; i < names.size(); ++i)
    entries[i] = {sortHead(names[i]), static_cast<std::uint32_t>(i)};
  // A radix sort of the heads, a byte a pass from the last; a pass where
  // every head has the same byte is skipped. Then each run of equal heads
  // is sorted in full.
  if (entries.size() > 64) {
    std::vector<Placed> buffer(entries.size());
    for (int k = 0; k < 16; ++k) {
      std::array<std::size_t, 257> start{};
      for (const Placed &e : entries)
        ++start[e.head.byte(k) + 1];
      if (std::find(start.begin() + 1, start.end(), entries.size()) != start.end())
        continue;
      for (std::size_t b = 1; b < start.size(); ++b)
        start[b] += start[b - 1];
      for (const Placed &e : entries)
        buffer[start[e.head.byte(k)]++] = e;
      entries.swap(buffer);
    }
    for (std::size_t i = 0; i < entries.size();) {
      std::size_t j = i + 1;
      while (j < entries.size() && entries[j].head == entries[i].head)
        ++j;
      if (j - i > 1) {
        // Names alike for sixteen bytes ("Sample 12 (copy 3)") are told
        // apart by the key's next sixteen first.
        for (std::size_t k = i; k < j; ++k)
          entries[k].head = sortHead(names[entries[k].index], 16);
        std::sort(entries.begin() + std::ptrdiff_t(i), entries.begin() + std::ptrdiff_t(j),
                  [&names](const Placed &a, const Placed &b) {
                    return a.head != b.head ? a.head < b.head
                                            : naturalLess(names[a.index], names[b.index]);
                  });
      }
      i = j;
    }
  } else {
    std::sort(entries.begin(), entries.end(), [&names](const Placed &a, const Placed &b) {
      return a.head != b.head ? a.head < b.head : naturalLess(names[a.index], names[b.index]);
    });
  }
  return entries;
}

// Calls put with each name in the order given, fetching ahead: the names
// are gathered in random order, and the cache misses otherwise cost more
// than the sort.
template <class Put>
void gather(std::vector<std::string> &names, const std::vector<Placed> &order, Put put) {
  constexpr std::size_t kAhead = 16;
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (i + kAhead < order.size())
      __builtin_prefetch(&names[order[i + kAhead].index]);
    put(std::move(names[order[i].index]));
  }
}

} // namespace

void sortNaturally(std::vector<std::string> &names) {
  const std::vector<Placed> order = naturalOrder(names);
  std::vector<std::string> sorted;
  sorted.reserve(names.size());
  gather(names, order, [&](std::string &&name) { sorted.push_back(std::move(name)); });
  names = std::move(sorted);
}

bool naturalLess(std::string_view a, std::string_view b) {
  if (const int c = naturalCompare(a, b))
    return c < 0;
  return a < b;
}

namespace {

// A name with the first 32 bytes of its key: a merge of sorted runs
// compares these and reads the names only where both agree.
struct Keyed {
  SortHead head, next;
  std::string name;
};

bool keyedLess(const Keyed &a, const Keyed &b) {
  if (a.head != b.head)
    return a.head < b.head;
  if (a.next != b.next)
    return a.next < b.next;
  return naturalLess(a.name, b.name);
}

// Names as read, end to end: the reading thread only copies bytes.
struct NameChunk {
  std::string bytes;
  std::vector<std::uint32_t> ends;

  void add(std::string_view name) {
    bytes.append(name);
    ends.push_back(static_cast<std::uint32_t>(bytes.size()));
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    out.reserve(ends.size());
    std::uint32_t from = 0;
    for (const std::uint32_t end : ends) {
      out.emplace_back(bytes, from, end - from);
      from = end;
    }
    return out;
  }
};

std::vector<Keyed> sortedRun(const NameChunk &chunk) {
  std::vector<std::string> names = chunk.names();
  const std::vector<Placed> order = naturalOrder(names);
  std::vector<Keyed> run;
  run.reserve(names.size());
  gather(names, order, [&](std::string &&name) {
    Keyed &k = run.emplace_back();
    sortHeads(name, 0, &k.head, 2);
    k.name = std::move(name);
  });
  return run;
}

std::vector<Keyed> mergeRuns(std::vector<Keyed> &&a, std::vector<Keyed> &&b) {
  std::vector<Keyed> out;
  out.reserve(a.size() + b.size());
  std::merge(std::make_move_iterator(a.begin()), std::make_move_iterator(a.end()),
             std::make_move_iterator(b.begin()), std::make_move_iterator(b.end()),
             std::back_inserter(out), keyedLess);
  a = {};
  b = {};
  return out;
}

// Sorts a large folder's names while the folder is still being read, on
// another core: reading takes about as long as sorting what it hands over.
// Chunks are sorted as they come and merged as a binary counter carries,
// two runs of one size into one of twice that, so that few runs are left
// when the folder ends.
class BackgroundSort {
public:
  BackgroundSort() : m_worker([this] { work(); }) {}
  ~BackgroundSort() {
    if (m_worker.joinable()) {
      close();
      m_worker.join();
    }
  }

  void add(NameChunk &&chunk) {
    {
      const std::lock_guard lock(m_mutex);
      m_queue.push_back(std::move(chunk));
    }
    m_ready.notify_one();
  }

  // Every name handed over, in natural order.
  std::vector<std::string> finish() {
    close();
    m_worker.join();
    if (m_failure)
      std::rethrow_exception(m_failure);
    // The few runs the counter left, merged straight into the names: the
    // least of their fronts next, each time.
    std::size_t total = 0;
    for (const std::vector<Keyed> &run : m_runs)
      total += run.size();
    std::vector<std::string> names;
    names.reserve(total);
    std::vector<std::pair<Keyed *, Keyed *>> fronts;
    for (std::vector<Keyed> &run : m_runs)
      if (!run.empty())
        fronts.emplace_back(run.data(), run.data() + run.size());
    while (!fronts.empty()) {
      std::size_t least = 0;
      for (std::size_t i = 1; i < fronts.size(); ++i)
        if (keyedLess(*fronts[i].first, *fronts[least].first))
          least = i;
      names.push_back(std::move(fronts[least].first->name));
      if (++fronts[least].first == fronts[least].second)
        fronts.erase(fronts.begin() + std::ptrdiff_t(least));
    }
    m_runs.clear();
    return names;
  }

private:
  void close() {
    {
      const std::lock_guard lock(m_mutex);
      m_closed = true;
    }
    m_ready.notify_one();
  }

  void work() {
    try {
      for (;;) {
        NameChunk chunk;
        bool closed = false;
        {
          std::unique_lock lock(m_mutex);
          m_ready.wait(lock, [this] { return m_closed || !m_queue.empty(); });
          if (m_queue.empty())
            return;
          chunk = std::move(m_queue.front());
          m_queue.pop_front();
          closed = m_closed;
        }
        m_runs.push_back(sortedRun(chunk));
        // Once the folder has ended, the last merge takes the runs as they
        // are, unless so many are left that picking the least front costs more.
        while ((!closed || m_runs.size() > 16) && m_runs.size() > 1 &&
               m_runs[m_runs.size() - 2].size() <= m_runs.back().size()) {
          std::vector<Keyed> merged =
              mergeRuns(std::move(m_runs[m_runs.size() - 2]), std::move(m_runs.back()));
          m_runs.pop_back();
          m_runs.back() = std::move(merged);
        }
      }
    } catch (...) {
      m_failure = std::current_exception();
    }
  }

  std::mutex m_mutex;
  std::condition_variable m_ready;
  std::deque<NameChunk> m_queue;
  bool m_closed = false;
  std::vector<std::vector<Keyed>> m_runs; // the worker's alone until it is joined
  std::exception_ptr m_failure;
  std::thread m_worker;
};

} // namespace

std::vector<std::string> detail::sortInChunks(const std::vector<std::string> &names,
                                              std::size_t chunk) {
  BackgroundSort background;
  for (std::size_t at = 0; at < names.size(); at += chunk) {
    NameChunk part;
    for (std::size_t i = at; i < std::min(at + chunk, names.size()); ++i)
      part.add(names[i]);
    background.add(std::move(part));
  }
  return background.finish();
}

expected<std::vector<std::string>, int> listDataFolder(const std::string &folder) {
  NameChunk chunk;
  std::optional<BackgroundSort> background;
  if (const int error = platform::forEachRegularFile(folder, [&](std::string_view name) {
        chunk.add(name);
        if (chunk.ends.size() == detail::kSortChunk) {
          if (!background)
            background.emplace();
          background->add(std::move(chunk));
          chunk = {};
          chunk.ends.reserve(detail::kSortChunk);
        }
      }))
    return unexpected(error);
  if (!background) {
    std::vector<std::string> names = chunk.names();
    sortNaturally(names);
    return names;
  }
  if (!chunk.ends.empty())
    background->add(std::move(chunk));
  return background->finish();
}

int forEachDataFileInOrder(const std::string &folder,
                           const std::function<bool(std::string &&)> &take) {
  const auto greater = [](const std::string &a, const std::string &b) { return naturalLess(a, b); };
  std::optional<std::string> after; // the last name handed out
  std::size_t batch = 256;
  for (;;) {
    // The batch smallest names after the last one; once more names come
    // than a batch holds, in a heap whose top is the largest kept. A folder
    // that fits one batch is sorted once instead, by the listing's own keys.
    std::vector<std::string> heap;
    bool more = false;
    if (const int error = platform::forEachRegularFile(folder, [&](std::string_view name) {
          if (after && !naturalLess(*after, name))
            return;
          if (heap.size() < batch) {
            heap.emplace_back(name);
            return;
          }
          if (!more)
            std::make_heap(heap.begin(), heap.end(), greater);
          more = true;
          if (naturalLess(name, heap.front())) {
            std::pop_heap(heap.begin(), heap.end(), greater);
            heap.back().assign(name);
            std::push_heap(heap.begin(), heap.end(), greater);
          }
        }))
      return error;
    if (more)
      std::sort_heap(heap.begin(), heap.end(), greater);
    else
      sortNaturally(heap);
    if (heap.empty())
      return 0;
    std::string last = heap.back();
    for (std::string &name : heap)
      if (!take(std::move(name)))
        return 0;
    if (!more)
      return 0;
    after = std::move(last);
    batch = std::min(batch * 4, kMaxOrderedBatch);
  }
}

namespace {

constexpr std::int64_t kNoNumber = INT64_MIN;
constexpr std::uint64_t kLongSymbol = ~std::uint64_t(0);

bool isAsciiSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// A number as QString::toInt reads one: blanks around it, a sign, digits
// only, within int; nullopt otherwise.
std::optional<std::int64_t> readInt(std::string_view text) {
  while (!text.empty() && isAsciiSpace(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && isAsciiSpace(text.back()))
    text.remove_suffix(1);
  if (!text.empty() && text.front() == '+')
    text.remove_prefix(1);
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size())
    return std::nullopt;
  return value;
}

// Up to eight bytes, letters folded, as one number; shorter texts end in 0s.
std::uint64_t foldedKey(std::string_view text) {
  std::uint64_t key = 0;
  for (std::size_t i = 0; i < 8; ++i)
    key = (key << 8) | (i < text.size() ? static_cast<unsigned char>(foldCase(text[i])) : 0u);
  return key;
}

bool equalFolded(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (foldCase(a[i]) != foldCase(b[i]))
      return false;
  return true;
}

std::string_view symbolPart(std::string_view name, std::size_t dash) {
  const std::string_view rest = name.substr(dash + 1);
  return rest.substr(0, rest.find('.'));
}

} // namespace

TypeAhead::TypeAhead(const std::vector<std::string> &names) : m_names(&names) {
  m_number.reserve(names.size());
  m_symbol.reserve(names.size());
  m_head.reserve(names.size());
  for (const std::string &name : names) {
    const std::size_t dash = name.find('-');
    if (dash == std::string::npos || dash == 0) {
      m_number.push_back(kNoNumber);
      m_symbol.push_back(kLongSymbol);
    } else {
      m_number.push_back(readInt(std::string_view(name).substr(0, dash)).value_or(0));
      const std::string_view symbol = symbolPart(name, dash);
      m_symbol.push_back(symbol.size() > 8 ? kLongSymbol : foldedKey(symbol));
    }
    m_head.push_back(foldedKey(name));
  }
}

std::ptrdiff_t TypeAhead::find(std::string_view typed) const {
  if (!m_names || typed.empty())
    return -1;
  const std::vector<std::string> &names = *m_names;
  const std::optional<std::int64_t> number = readInt(typed);
  const bool isSymbol = std::all_of(typed.begin(), typed.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  });
  if (number || isSymbol) {
    const std::int64_t z = number.value_or(kNoNumber);
    const std::uint64_t symbol = isSymbol && typed.size() <= 8 ? foldedKey(typed) : 0;
    const bool longSymbol = isSymbol && typed.size() > 8;
    for (std::size_t row = 0; row < names.size(); ++row) {
      if (number && m_number[row] == z)
        return std::ptrdiff_t(row);
      if (isSymbol && !longSymbol && m_symbol[row] == symbol)
        return std::ptrdiff_t(row);
      if (longSymbol && m_symbol[row] == kLongSymbol && m_number[row] != kNoNumber &&
          equalFolded(symbolPart(names[row], names[row].find('-')), typed))
        return std::ptrdiff_t(row);
    }
  }
  const std::size_t known = std::min<std::size_t>(typed.size(), 8);
  const std::uint64_t mask = known == 8 ? ~std::uint64_t(0) : ~(~std::uint64_t(0) >> (8 * known));
  const std::uint64_t head = foldedKey(typed) & mask;
  for (std::size_t row = 0; row < names.size(); ++row)
    if ((m_head[row] & mask) == head &&
        (typed.size() <= 8 ||
         (names[row].size() >= typed.size() &&
          equalFolded(std::string_view(names[row]).substr(0, typed.size()), typed))))
      return std::ptrdiff_t(row);
  return -1;
}

} // namespace brindavel
