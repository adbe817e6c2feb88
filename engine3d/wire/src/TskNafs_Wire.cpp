/*
 * Turns bytes into two lowercase hex digits and back, reads numbers prefixed with 0x, and tells
 * which characters may be quoted. Both readers accept digits of either case through one lookup,
 * where -1 marks a non-digit, and write their outputs only on success.
 */
#include "wire/TskNafs_Wire.h"

namespace ts::nafs {

namespace {

constexpr int kMaxNumberDigits = 8;

int DigitValue(const char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

} // namespace

void EncodeHexByte(char* const out, const std::uint8_t byte) {
    static constexpr char kDigits[] = "0123456789abcdef";
    out[0] = kDigits[byte >> 4];
    out[1] = kDigits[byte & 0xF];
}

bool DecodeHexByte(const char hi, const char lo, std::uint8_t* const outByte) {
    const int high = DigitValue(hi);
    const int low = DigitValue(lo);
    if (high < 0 || low < 0) {
        return false;
    }
    *outByte = static_cast<std::uint8_t>(high << 4 | low);
    return true;
}

bool ParseHexNumber(const char* const text, std::uint32_t* const outValue, const char** const outEnd) {
    if (text[0] != '0' || text[1] != 'x') {
        return false;
    }
    std::uint32_t value = 0;
    int digits = 0;
    for (const char* at = text + 2;; ++at, ++digits) {
        const int digit = DigitValue(*at);
        if (digit < 0) {
            if (digits == 0) {
                return false;
            }
            *outValue = value;
            *outEnd = at;
            return true;
        }
        // A ninth digit fails the parse, leading zeros included, since eight already fill the 32
        // bits: 0xffffffff passes, 0x000000001 does not.
        if (digits == kMaxNumberDigits) {
            return false;
        }
        value = value << 4 | static_cast<std::uint32_t>(digit);
    }
}

bool IsQuotableChar(const char c) {
    // Where char is signed, bytes from 0x80 up would compare as negative and be refused as control
    // characters.
    const unsigned char u = static_cast<unsigned char>(c);
    return u >= 0x20 && u != 0x7F && c != '"' && c != ';';
}

} // namespace ts::nafs
