#include "kernel/TskNafs_Protocol.h"

namespace ts::nafs {

bool ParseReplyLength(const char* const text, std::uint32_t* const outLength) {
    if (text[0] != '0' || text[1] != 'x') {
        return false;
    }
    std::uint8_t high = 0;
    std::uint8_t low = 0;
    if (!DecodeHexByte(text[2], text[3], &high) || !DecodeHexByte(text[4], text[5], &low)) {
        return false;
    }
    *outLength = static_cast<std::uint32_t>(high) << 8 | low;
    return true;
}

bool ParseReadReply(const char* const payload, const std::uint32_t payloadSize, const std::uint32_t wanted,
                    const std::uint32_t charsPerByte, std::uint32_t* const outCount, const char** const outData) {
    std::uint32_t count = 0;
    const char* end = nullptr;
    if (!ParseHexNumber(payload, &count, &end) || *end != '"' || count > wanted) {
        return false;
    }
    const char* const data = end + 1;
    const std::uint64_t available = payloadSize - static_cast<std::uint64_t>(data - payload);
    if (static_cast<std::uint64_t>(count) * charsPerByte > available) {
        return false;
    }
    *outCount = count;
    *outData = data;
    return true;
}

bool IsQuotable(const char* const text) {
    for (const char* at = text; *at != '\0'; ++at) {
        if (!IsQuotableChar(*at)) {
            return false;
        }
    }
    return true;
}

} // namespace ts::nafs
