#include "StringHelpers.h"

#include "Assert.h"
#include "VectorHelpers.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr char kNotLatin1 = '?';

char16_t Widen(const char iCharacter) {
    return static_cast<unsigned char>(iCharacter);
}
char Narrow(const char16_t iUnit) {
    return iUnit <= 0xFF ? static_cast<char>(iUnit) : kNotLatin1;
}

template <typename D, typename S, typename Map>
int CopyBounded(D* const oStrDestination, const S* const iStrSource, const int iDestCharCount, const Map iMap) {
    KIT_ASSERT(oStrDestination && iStrSource && iDestCharCount >= 1);
    int i = 0;
    for (; i < iDestCharCount - 1 && iStrSource[i] != S(0); ++i) {
        oStrDestination[i] = iMap(iStrSource[i]);
    }
    oStrDestination[i] = D(0);
    oStrDestination[iDestCharCount - 1] = D(0);
    return 0;
}

template <typename C> C Same(const C iCharacter) {
    return iCharacter;
}

} // namespace

int CopyString(char* const oStrDestination, const char* const iStrSource, const int iDestCharCount) {
    return CopyBounded(oStrDestination, iStrSource, iDestCharCount, Same<char>);
}

int CopyString(char16_t* const oStrDestination, const char16_t* const iStrSource, const int iDestCharCount) {
    return CopyBounded(oStrDestination, iStrSource, iDestCharCount, Same<char16_t>);
}

int ConvertString(char16_t* const oStrDestination, const char* const iStrSource, const int iDestCharCount) {
    return CopyBounded(oStrDestination, iStrSource, iDestCharCount, Widen);
}

int ConvertString(char* const oStrDestination, const char16_t* const iStrSource, const int iDestCharCount) {
    return CopyBounded(oStrDestination, iStrSource, iDestCharCount, Narrow);
}

int HexDigitToInt(const char iDigit) {
    if (iDigit >= '0' && iDigit <= '9') {
        return iDigit - '0';
    }
    if (iDigit >= 'A' && iDigit <= 'F') {
        return iDigit - 'A' + 10;
    }
    return 0;
}

char IntToHexDigit(const int iValue) {
    KIT_ASSERT(iValue >= 0 && iValue < 16);
    return kHexDigits[iValue];
}

const char* GetFileExtension(const char* const iPath) {
    const char* const dot = std::strrchr(iPath, '.');
    return dot != nullptr ? dot : iPath + std::strlen(iPath);
}

void GetFileDirectory(const char* const iPath, StringBase<char>& oDirectory) {
    const char* const separator = std::strrchr(iPath, '\\');
    if (separator == nullptr) {
        oDirectory.clear();
        return;
    }
    oDirectory.assign(iPath, separator + 1);
}

int findStringInVector(const std::vector<StringBase<char>>& iVector, const StringBase<char>& iString) {
    return findInVector(iVector, iString);
}

int StringToInt(const char* const iText) {
    if (iText == nullptr) {
        return 0;
    }
    const long value = std::strtol(iText, nullptr, 10);
    if (value > INT_MAX) {
        return INT_MAX;
    }
    if (value < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}
