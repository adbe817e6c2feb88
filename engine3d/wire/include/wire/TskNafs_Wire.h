#pragma once
// What a network file client and server agree on. Numbers travel as "0x" and hexadecimal digits,
// bytes as two lower-case digits each; strings stand between double quotes. Each reply starts
// with its own length as "0x%04x" (kLengthChars characters) and its payload starts at
// kPayloadOffset, after " done".

#include <cstdint>

namespace ts::nafs {

inline constexpr std::uint16_t kDefaultPort = 4816;
inline constexpr std::uint32_t kLengthChars = 6;
inline constexpr std::uint32_t kPayloadOffset = 11;
// A client sends commands this long before it knows the capacity, so a server takes at least these.
inline constexpr std::uint32_t kMinCapacity = 1024;
// The longest reply its four length digits can carry: a server announces no larger capacity.
inline constexpr std::uint32_t kMaxReplyLength = 0xFFFF;
// The largest capacity a client accepts from a server's announcement.
inline constexpr std::uint32_t kMaxAnnouncedCapacity = 0x20000;
static_assert(kMinCapacity <= kMaxReplyLength && kMaxReplyLength <= kMaxAnnouncedCapacity,
              "what a server may announce, a client accepts");

void EncodeHexByte(char* out, std::uint8_t byte);
// Either case; false for a character that is not a hexadecimal digit.
bool DecodeHexByte(char hi, char lo, std::uint8_t* outByte);
// A "0x" number of one to eight digits at text; outEnd gets the character after it.
bool ParseHexNumber(const char* text, std::uint32_t* outValue, const char** outEnd);
// A character that can stand between the quotes of a command: no '"', ';' or control character.
bool IsQuotableChar(char c);

} // namespace ts::nafs
