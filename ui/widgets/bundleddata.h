// The element files the program ships with, to tell them from a user's own.
#pragma once

#include <string>

class QIODevice;

namespace brindavel {

// True when the device, read from its current position to its end, holds
// exactly the bytes of one of the bundled element files (compared by size
// and SHA-256). Reads no more than the largest bundled file and one byte.
bool isBundledElementFile(QIODevice &file);

// The same for the file at path, opened by the path's bytes as the folder
// gave them (a decoded name may not give them back). False for anything
// but a regular file that can be read; never blocks on a FIFO.
bool isBundledElementFile(const std::string &path);

} // namespace brindavel
