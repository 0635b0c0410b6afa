// The calls that differ between POSIX systems and Windows, behind one small
// surface: reading files, listing a folder, the system's text for an error
// number, the Japanese code page, and opening a shared library at run time.
// posix.cpp and windows.cpp implement it; nothing else in core/ includes a
// system header of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace brindavel::platform {

// The characters that make a name reach outside its folder, NUL included.
#ifdef _WIN32
inline constexpr std::string_view kFolderSeparators("/\\:\0", 4);
#else
inline constexpr std::string_view kFolderSeparators("/\0", 2);
#endif

// A file opened for reading, as a descriptor, or -1 with the system's error
// number in error (0 when the path is something other than a regular file:
// a folder, a FIFO, a device). A FIFO never blocks the open.
int openRegularFile(const std::string &path, int &error);
// A file that forEachRegularFile has listed as regular, opened for reading
// without asking again (a stat a file saved where a whole folder is read).
// It still never blocks on a FIFO: a file swapped for one since the listing
// reads as ended or fails, as a folder then fails to read.
int openListedFile(const std::string &path, int &error);
// A file that is no regular file (a device, a FIFO) opened for writing in
// place, truncated where that means anything, or -1 with the error. A FIFO
// no process reads fails at once (ENXIO) instead of waiting for a reader;
// once open, writes wait as usual.
int openForWriteInPlace(const std::string &path, int &error);
// "-" names standard input, as in any Unix tool; /dev/stdin does too.
bool isStandardInput(std::string_view path);
// openRegularFile, but for "-" (isStandardInput) a descriptor of standard
// input, whatever it is (a pipe, a terminal, a file); closeFile closes only
// that copy.
int openInput(const std::string &path, int &error);
// Whether a descriptor is a terminal (a user typing, not a pipe or a file).
bool isTerminal(int fd);
// The size of an open regular file, as the file system says; nullopt when
// it cannot tell.
std::optional<std::uint64_t> fileSize(int fd);
// Up to size bytes; 0 at the end, -1 with errno set on a failure.
std::ptrdiff_t readFile(int fd, void *buffer, std::size_t size);
void closeFile(int fd);

// Calls visit(name) for each entry of folder that is a regular file, or a
// link to one, and whose name does not start with '.'. Returns 0, or the
// system's error number when the folder cannot be listed to its end.
int forEachRegularFile(const std::string &folder,
                       const std::function<void(std::string_view)> &visit);

// Words for an error number, "No such file or directory": the program's own
// (error_texts.h) for the common ones, the system's for the rest.
std::string errorText(int errnum);

// Code page 932 (Shift-JIS as Windows has it) to UTF-8, each byte that
// starts no valid character as U+FFFD. nullopt when the system has no
// converter for the code page.
std::optional<std::string> decodeCp932(std::string_view bytes);

// A shared library opened at run time: a handle, or nullptr with the
// loader's reason in error.
void *openLibrary(const std::string &name, std::string &error);
void *librarySymbol(void *library, const char *name);
// The file a loaded library was read from, found by one of its symbols;
// empty when the system cannot say.
std::string libraryFile(const void *symbol);
// The folder of the running program, empty when the system cannot say.
std::string executableFolder();

// A closed stdout or stderr would be taken by the next file opened. Puts a
// descriptor of the null device in its place: read-only for stdout, so that
// every write to it fails (EBADF) and is reported, write-only for stderr, so
// that messages vanish.
void holdStandardStreams();
// Standard output written byte for byte: Windows would widen each LF to
// CR LF, and the CR LF that CSV and EMSA/MAS files end their lines with to
// CR CR LF. Nothing to do elsewhere.
void keepOutputLineEnds();

// Whether the locale the environment names (LC_ALL, else each LC_*
// variable, else LANG) is C in every category: C, POSIX or C.UTF-8, all one
// to a program that writes its numbers without the locale and classifies
// ASCII only.
bool environmentLocaleIsC();
// Takes the environment's locale, as any program does for its messages,
// but not where it is C: loading C.UTF-8's files takes about a tenth of a
// short command.
void useEnvironmentLocale();

} // namespace brindavel::platform
