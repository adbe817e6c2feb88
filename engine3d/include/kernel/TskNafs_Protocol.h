#pragma once
// The client's reading of the network file protocol. Each command is one text ending in ';', with
// its numbers written "0x%x". A reply is accepted when character 7 is 'd' (" done"). A read
// reply's payload is the count in hexadecimal, '"', then the bytes: two lower-case hexadecimal
// digits each, or raw in a binary read.

#include "wire/TskNafs_Wire.h"

#include <cstdint>

namespace ts::nafs {

// The length field of a reply: its first kLengthChars characters, "0x" and four digits.
bool ParseReplyLength(const char* text, std::uint32_t* outLength);
// The payload of a read reply of at most wanted bytes, each taking charsPerByte characters; false
// when it is malformed, counts more than wanted, or holds fewer bytes than it counts.
bool ParseReadReply(const char* payload, std::uint32_t payloadSize, std::uint32_t wanted, std::uint32_t charsPerByte,
                    std::uint32_t* outCount, const char** outData);
// Text that can stand between the quotes of a command: no '"', ';' or control character.
bool IsQuotable(const char* text);

} // namespace ts::nafs
