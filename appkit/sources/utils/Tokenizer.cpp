#include "Tokenizer.h"

#include "Assert.h"

#include <cstring>

Tokenizer::Tokenizer(const char* const iText, const char* const iTokens, const bool iSkipEmpty) {
    KIT_ASSERT(iTokens && iTokens[0] != '\0');
    mData.assign(iText, iText + std::strlen(iText) + 1);
    char* piece = mData.data();
    for (;;) {
        char* const separator = std::strpbrk(piece, iTokens);
        if (!iSkipEmpty || (separator != piece && *piece != '\0')) {
            mTokens.push_back(piece);
        }
        if (separator == nullptr) {
            break;
        }
        *separator = '\0';
        piece = separator + 1;
    }
}

int Tokenizer::getTokenCount() const {
    return static_cast<int>(mTokens.size());
}

const char* Tokenizer::getToken(const int iIndex) const {
    KIT_ASSERT(iIndex >= 0 && iIndex < getTokenCount());
    return mTokens[static_cast<std::size_t>(iIndex)];
}
