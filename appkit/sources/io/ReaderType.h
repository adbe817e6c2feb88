#pragma once
// One key of an ini file bound to a program variable: reads the value's text into the variable and
// writes the variable back as text.

#include "utils/Color.h"
#include "utils/StringBase.h"

class ReaderType {
public:
    explicit ReaderType(const char* iKey) : mKey(iKey) {}
    virtual ~ReaderType() = default;
    ReaderType(const ReaderType&) = delete;
    ReaderType& operator=(const ReaderType&) = delete;

    // True when the text was understood.
    virtual bool read(const StringBase<char>& iValue) = 0;
    // Appends the variable's text.
    virtual bool write(StringBase<char>& ioText) const = 0;

    const StringBase<char>& getKey() const { return mKey; }
    bool isFilled() const { return mFilled; }
    void setFilled() { mFilled = true; }

private:
    const StringBase<char> mKey;
    bool mFilled = false;
};

template <typename T> class ReaderTypeSimple : public ReaderType {
public:
    ReaderTypeSimple(const char* const iKey, T* const iVariable) : ReaderType(iKey), mVariable(iVariable) {}

    bool read(const StringBase<char>& iValue) override;
    bool write(StringBase<char>& ioText) const override;

private:
    T* const mVariable;
};

// "true", "false", or a decimal value of 1 for true; written as "1" or "0".
template <> bool ReaderTypeSimple<bool>::read(const StringBase<char>& iValue);
template <> bool ReaderTypeSimple<bool>::write(StringBase<char>& ioText) const;
// Escaped: a line feed as "\n", a backslash as "\\". A LANG(key) value becomes the key's text.
template <> bool ReaderTypeSimple<StringBase<char>>::read(const StringBase<char>& iValue);
template <> bool ReaderTypeSimple<StringBase<char>>::write(StringBase<char>& ioText) const;
// "Color(r,g,b,a)", each number clamped to 0..255.
template <> bool ReaderTypeSimple<Color>::read(const StringBase<char>& iValue);
template <> bool ReaderTypeSimple<Color>::write(StringBase<char>& ioText) const;
