#include "core/TsLibC_Printf.h"

#include "win32/Debug.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace ts::libc {

namespace {

constexpr std::size_t kConsoleBSize = 4096;
constexpr int kHexDumpRow = 16;

bool gConsoleOn = true;

char Printable(const unsigned char byte) { return byte < 32 || byte >= 128 ? '.' : static_cast<char>(byte); }

} // namespace

void Printf(const char* const format, ...) {
    if (format == nullptr) {
        return;
    }
    if (gConsoleOn && std::strcmp(format, "ts-debug-dis-cons") == 0) {
        gConsoleOn = false;
        return;
    }
    if (!gConsoleOn) {
        if (std::strcmp(format, "ts-debug-en-cons") != 0) {
            return;
        }
        gConsoleOn = true;
    }
    char text[kConsoleBSize];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof(text), format, arguments);
    va_end(arguments);
    for (char* c = text; *c != '\0'; ++c) {
        if (*c == '%') {
            *c = '@';
        }
    }
    // Written once: on this platform the debugger output is the program's error output, and a
    // second copy on the standard output would show every line twice in a terminal.
    OutputDebugStringA(text);
}

// A final partial row shows its bytes and blanks for the missing ones.
void HexDump(const std::uint32_t uid, const void* const pointer, const int bsize) {
    Printf("\nDump: uid=0x%x, ptr=0x%llx, bsize=%d\n", uid,
           static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(pointer)), bsize);
    const auto* const bytes = static_cast<const unsigned char*>(pointer);
    for (int offset = 0; bytes != nullptr && offset < bsize; offset += kHexDumpRow) {
        char hex[kHexDumpRow * 4 + 1] = {};
        char chars[kHexDumpRow + 1] = {};
        char* h = hex;
        for (int i = 0; i < kHexDumpRow; ++i) {
            if (offset + i < bsize) {
                h += std::snprintf(h, 5, "  %02x", bytes[offset + i]);
                chars[i] = Printable(bytes[offset + i]);
            } else {
                h += std::snprintf(h, 5, "    ");
                chars[i] = ' ';
            }
        }
        Printf("%04x%s  %s\n", offset, hex, chars);
    }
    Printf("\n");
}

} // namespace ts::libc
