#include "Format.h"

#include "Log.h"
#include "StringBase.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Start of the conversion that would read argument kFormatMaxArguments + 1, or null.
// "%%" is a literal percent sign; every other '%' starts one conversion.
const char* FindExtraConversion(const char* const iFormat) {
    int count = 0;
    for (const char* c = iFormat; *c != '\0'; ++c) {
        if (*c != '%') {
            continue;
        }
        if (c[1] == '%') {
            ++c;
            continue;
        }
        if (++count > kFormatMaxArguments) {
            return c;
        }
    }
    return nullptr;
}

void LogTruncation(const char* const iFunction, const int iCount) {
    StringBase<char> text("Texte tronqué à ");
    text << static_cast<std::int32_t>(iCount - 1) << " caractères";
    KIT_LOG(LOG_KIND_ERROR, iFunction, text.c_str());
}

int FormatBounded(char* const oBuffer, const int iCount, const char* const iFormat, va_list iArguments,
                  const char* const iFunction) {
    if (oBuffer == nullptr || iCount < 1) {
        return 0;
    }
    oBuffer[iCount - 1] = '\0';
    if (iFormat == nullptr) {
        oBuffer[0] = '\0';
        return 0;
    }
    const char* const extra = FindExtraConversion(iFormat);
    std::string head;
    if (extra != nullptr) {
        KIT_LOG(LOG_KIND_ERROR, iFunction, "Trop de paramètre pour le Avsnprintf");
        head.assign(iFormat, extra);
    }
    const int written = std::vsnprintf(oBuffer, iCount, extra != nullptr ? head.c_str() : iFormat, iArguments);
    if (written < 0) {
        oBuffer[0] = '\0';
        return 0;
    }
    const std::size_t room = static_cast<std::size_t>(iCount - 1);
    std::size_t wanted = static_cast<std::size_t>(written);
    std::size_t length = std::min(wanted, room);
    if (extra != nullptr) {
        const std::size_t rest = std::strlen(extra);
        const std::size_t copied = std::min(rest, room - length);
        std::memcpy(oBuffer + length, extra, copied);
        length += copied;
        oBuffer[length] = '\0';
        wanted += rest;
    }
    if (wanted > length) {
        LogTruncation(iFunction, iCount);
    }
    return static_cast<int>(length);
}

} // namespace

int Asnprintf(char* const oBuffer, const int iCount, const char* const iFormat, ...) {
    va_list arguments;
    va_start(arguments, iFormat);
    const int length = FormatBounded(oBuffer, iCount, iFormat, arguments, "Asnprintf");
    va_end(arguments);
    return length;
}

void Avsnprintf(char* const oBuffer, const int iCount, const char* const iFormat, va_list iArguments) {
    FormatBounded(oBuffer, iCount, iFormat, iArguments, "Avsnprintf");
}
