/*
 * Converts between the text of an ini value and the variable behind it, for booleans, strings and
 * colours. read() assigns the variable and returns false only for a colour it cannot parse,
 * leaving the variable as it was. write() appends to the text it is given, because the caller has
 * already put the key there.
 */
#include "ReaderType.h"

#include "LangValue.h"

#include "utils/StringHelpers.h"

#include <algorithm>
#include <cstring>

namespace {

StringBase<char> Unescaped(const StringBase<char>& iValue) {
    StringBase<char> text;
    for (std::size_t i = 0; i < iValue.size(); ++i) {
        const char next = i + 1 < iValue.size() ? iValue[i + 1] : '\0';
        // A backslash before any other character, or at the end of the value, is kept as it
        // stands.
        if (iValue[i] == '\\' && (next == 'n' || next == '\\')) {
            text.push_back(next == 'n' ? '\n' : '\\');
            ++i;
        } else {
            text.push_back(iValue[i]);
        }
    }
    return text;
}

// Backslashes are doubled so that a real backslash followed by 'n' is stored as "\\n" and comes
// back as those two characters, not as a line feed.
StringBase<char> Escaped(const StringBase<char>& iValue) {
    StringBase<char> text;
    for (const char c : iValue) {
        if (c == '\n') {
            text << "\\n";
        } else if (c == '\\') {
            text << "\\\\";
        } else {
            text.push_back(c);
        }
    }
    return text;
}

int Channel(const char* const iText) {
    return std::clamp(StringToInt(iText), 0, 255);
}

} // namespace

template <> bool ReaderTypeSimple<bool>::read(const StringBase<char>& iValue) {
    if (iValue == "true" || iValue == "false") {
        *mVariable = iValue == "true";
    } else {
        *mVariable = StringToInt(iValue.c_str()) == 1;
    }
    return true;
}

template <> bool ReaderTypeSimple<bool>::write(StringBase<char>& ioText) const {
    ioText << (*mVariable ? "1" : "0");
    return true;
}

template <> bool ReaderTypeSimple<StringBase<char>>::read(const StringBase<char>& iValue) {
    *mVariable = Unescaped(iValue);
    // Runs on the unescaped text. The variable then holds the language text, so a later write()
    // stores that text and not the LANG(key) form.
    ReplaceLangValue(*mVariable);
    return true;
}

template <> bool ReaderTypeSimple<StringBase<char>>::write(StringBase<char>& ioText) const {
    ioText += Escaped(*mVariable);
    return true;
}

template <> bool ReaderTypeSimple<Color>::read(const StringBase<char>& iValue) {
    const char* const text = iValue.c_str();
    if (std::strncmp(text, "Color", 5) != 0) {
        return false;
    }
    const char* at = std::strchr(text, '(');
    int channels[4] = {};
    for (int i = 0; i < 4; ++i) {
        // Each number is looked for after the '(' or the previous comma. "Color(1,2,3)" has no
        // third comma, so the fourth pass fails before the variable is touched.
        if (at == nullptr) {
            return false;
        }
        channels[i] = Channel(at + 1);
        if (i < 3) {
            at = std::strchr(at + 1, ',');
        }
    }
    *mVariable = Color(channels[0], channels[1], channels[2], channels[3]);
    return true;
}

template <> bool ReaderTypeSimple<Color>::write(StringBase<char>& ioText) const {
    StringBase<char> text;
    text.format("Color(%i,%i,%i,%i)", mVariable->getR(), mVariable->getG(), mVariable->getB(), mVariable->getA());
    ioText += text;
    return true;
}
