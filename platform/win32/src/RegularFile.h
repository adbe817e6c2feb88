#pragma once
// Files are opened non-blocking (a FIFO would block the open itself) and kept only when they are
// regular files: a FIFO, a device or a folder is not a file the program can read to its end.

namespace win32 {

// Closes the descriptor and sets errno unless it is a regular file; a kept one blocks again.
bool KeepIfRegularFile(int descriptor);

} // namespace win32
