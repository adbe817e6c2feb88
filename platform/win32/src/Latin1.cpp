#include "Latin1.h"

namespace win32 {

namespace {

// Appends the byte's UTF-8 form (one or two bytes) at out; returns the end.
char* EncodeLatin1(const unsigned char byte, char* out) {
    if (byte < 0x80) {
        *out++ = static_cast<char>(byte);
    } else {
        *out++ = static_cast<char>(0xC0 | (byte >> 6));
        *out++ = static_cast<char>(0x80 | (byte & 0x3F));
    }
    return out;
}

} // namespace

std::string Latin1ToUtf8(const char* const text) {
    std::string utf8;
    for (const char* c = text != nullptr ? text : ""; *c != '\0'; ++c) {
        char encoded[2];
        const char* const end = EncodeLatin1(static_cast<unsigned char>(*c), encoded);
        utf8.append(encoded, static_cast<std::size_t>(end - encoded));
    }
    return utf8;
}

void PutLatin1(const char* const text, std::FILE* const stream) {
    char chunk[512];
    char* out = chunk;
    for (const char* c = text != nullptr ? text : ""; *c != '\0'; ++c) {
        if (out + 2 > chunk + sizeof(chunk)) {
            std::fwrite(chunk, 1, static_cast<std::size_t>(out - chunk), stream);
            out = chunk;
        }
        out = EncodeLatin1(static_cast<unsigned char>(*c), out);
    }
    std::fwrite(chunk, 1, static_cast<std::size_t>(out - chunk), stream);
}

} // namespace win32
