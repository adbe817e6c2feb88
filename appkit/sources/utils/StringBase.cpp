#include "StringBase.h"

#include "Format.h"
#include "StringHelpers.h"

#include <charconv>
#include <cstdarg>
#include <memory>

namespace {

constexpr int kStackFormatBSize = StringBase<char>::kFormatSize + 1;
constexpr int kIntegerTextBSize = 24;
// "%f" of the largest float or double, with its sign and the terminator.
constexpr int kFloatTextBSize = 48;
constexpr int kDoubleTextBSize = 320;

template <typename T> void IntegerText(char (&oText)[kIntegerTextBSize], const T iValue) {
    *std::to_chars(oText, oText + kIntegerTextBSize - 1, iValue).ptr = '\0';
}

// The "%f" text in the C locale, then trailing zeros cut while the character before is not the
// point: 2 gives 2.0, 0.125 gives 0.125.
template <typename T, int N> void NumberText(char (&oText)[N], const T iValue) {
    char* const end = std::to_chars(oText, oText + N - 1, iValue, std::chars_format::fixed, 6).ptr;
    *end = '\0';
    for (int i = static_cast<int>(end - oText) - 1; i > 2 && oText[i] == '0' && oText[i - 1] != '.'; --i) {
        oText[i] = '\0';
    }
}

void FormatList(StringBase<char>& oText, const int iSize, const char* const iFormat, va_list iArguments) {
    if (iSize < 1) {
        oText.clear();
        return;
    }
    char stackBuffer[kStackFormatBSize];
    std::unique_ptr<char[]> heapBuffer;
    char* buffer = stackBuffer;
    if (iSize + 1 > kStackFormatBSize) {
        heapBuffer = std::make_unique<char[]>(static_cast<std::size_t>(iSize) + 1);
        buffer = heapBuffer.get();
    }
    Avsnprintf(buffer, iSize, iFormat, iArguments);
    oText.assign(buffer);
}

// The wide format is narrowed, formatted by the narrow formatter and widened back.
void FormatList(StringBase<char16_t>& oText, const int iSize, const char16_t* const iFormat, va_list iArguments) {
    const StringBase<char> narrowFormat(StringBase<char16_t>{iFormat});
    StringBase<char> narrow;
    FormatList(narrow, iSize, narrowFormat.c_str(), iArguments);
    oText = narrow;
}

} // namespace

template <typename C> StringBase<C>::StringBase(const C* const iText) {
    *this = iText;
}

template <typename C> StringBase<C>::StringBase(const StringBase<Other>& iOther) {
    *this = iOther;
}

template <typename C> StringBase<C>& StringBase<C>::operator=(const C* const iText) {
    if (iText == nullptr) {
        Base::clear();
    } else {
        Base::assign(iText);
    }
    return *this;
}

template <typename C> StringBase<C>& StringBase<C>::operator=(const StringBase<Other>& iOther) {
    const std::size_t length = iOther.size();
    Base::resize(length);
    ConvertString(Base::data(), iOther.c_str(), static_cast<int>(length + 1));
    Base::resize(std::char_traits<C>::length(Base::c_str()));
    return *this;
}

template <typename C> StringBase<C>& StringBase<C>::operator<<(const C* const iText) {
    if (iText != nullptr) {
        Base::append(iText);
    }
    return *this;
}

template <typename C> StringBase<C>& StringBase<C>::operator+=(const StringBase& iOther) {
    Base::append(iOther);
    return *this;
}

template <typename C> StringBase<C>& StringBase<C>::operator<<(const std::int32_t iValue) {
    char text[kIntegerTextBSize];
    IntegerText(text, iValue);
    appendNumberText(text);
    return *this;
}

template <typename C> StringBase<C>& StringBase<C>::operator<<(const std::uint32_t iValue) {
    char text[kIntegerTextBSize];
    IntegerText(text, iValue);
    appendNumberText(text);
    return *this;
}

template <typename C> StringBase<C>& StringBase<C>::operator<<(const std::int64_t iValue) {
    char text[kIntegerTextBSize];
    IntegerText(text, iValue);
    appendNumberText(text);
    return *this;
}

template <typename C> StringBase<C>& StringBase<C>::operator<<(const std::uint64_t iValue) {
    char text[kIntegerTextBSize];
    IntegerText(text, iValue);
    appendNumberText(text);
    return *this;
}

template <typename C> StringBase<C>& StringBase<C>::operator<<(const float iValue) {
    char text[kFloatTextBSize];
    NumberText(text, iValue);
    appendNumberText(text);
    return *this;
}

template <typename C> StringBase<C>& StringBase<C>::operator<<(const double iValue) {
    char text[kDoubleTextBSize];
    NumberText(text, iValue);
    appendNumberText(text);
    return *this;
}

template <typename C> StringBase<C>& StringBase<C>::format(const int iSize, const C* const iFormat, ...) {
    va_list arguments;
    va_start(arguments, iFormat);
    FormatList(*this, iSize, iFormat, arguments);
    va_end(arguments);
    return *this;
}

template <typename C> StringBase<C>& StringBase<C>::format(const C* const iFormat, ...) {
    va_list arguments;
    va_start(arguments, iFormat);
    FormatList(*this, kFormatSize, iFormat, arguments);
    va_end(arguments);
    return *this;
}

template <typename C> StringBase<C>& StringBase<C>::toLower() {
    for (C& c : *this) {
        if (c >= C('A') && c <= C('Z')) {
            c = static_cast<C>(c - C('A') + C('a'));
        }
    }
    return *this;
}

template <typename C> bool StringBase<C>::operator==(const C* const iText) const {
    return iText != nullptr ? Base::compare(iText) == 0 : Base::empty();
}

template <typename C> bool StringBase<C>::operator==(const StringBase& iOther) const {
    return Base::compare(iOther) == 0;
}

template <typename C> void StringBase<C>::appendNumberText(const char* const iText) {
    for (const char* c = iText; *c != '\0'; ++c) {
        Base::push_back(static_cast<C>(*c));
    }
}

template class StringBase<char>;
template class StringBase<char16_t>;
