// The element files the program ships with, to tell them from a user's own.
#pragma once

class QIODevice;

namespace brindavel {

// True when the device, read from its current position to its end, holds
// exactly the bytes of one of the bundled element files (compared by size
// and SHA-256). Reads no more than the largest bundled file and one byte.
bool isBundledElementFile(QIODevice &file);

} // namespace brindavel
