#pragma once
// The program's narrow texts are Latin-1; terminals, log files and SDL take UTF-8. The texts are
// converted where they leave the program, and only there.

#include <cstdio>
#include <string>

namespace win32 {

std::string Latin1ToUtf8(const char* text);
// Writes the text to the stream as UTF-8, without allocating.
void PutLatin1(const char* text, std::FILE* stream);

} // namespace win32
