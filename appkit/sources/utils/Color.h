#pragma once
// A 32-bit ARGB colour: alpha in bits 24-31, red 16-23, green 8-15, blue 0-7.

#include "StringBase.h"

#include <cstdint>

class Color {
public:
    constexpr Color() = default;
    // Each channel keeps the low 8 bits of its argument.
    constexpr Color(const int iRed, const int iGreen, const int iBlue, const int iAlpha)
        : mValue(Byte(iAlpha) << 24 | Byte(iRed) << 16 | Byte(iGreen) << 8 | Byte(iBlue)) {}
    // Each channel is the float times 255, cut toward zero and clamped to 0..255.
    Color(float iRed, float iGreen, float iBlue, float iAlpha);

    constexpr int getR() const { return static_cast<int>(mValue >> 16 & 0xFF); }
    constexpr int getG() const { return static_cast<int>(mValue >> 8 & 0xFF); }
    constexpr int getB() const { return static_cast<int>(mValue & 0xFF); }
    constexpr int getA() const { return static_cast<int>(mValue >> 24); }
    Color& setR(int iRed);
    Color& setG(int iGreen);
    Color& setB(int iBlue);
    Color& setA(int iAlpha);

    // Every channel, alpha included; no channel's sum may pass 255.
    Color operator+(const Color& iColor) const;
    // Every channel, alpha included: a * b / 255 with integer division.
    Color operator*(const Color& iOther) const;
    // Every channel, alpha included: times the factor, cut toward zero, clamped to 0..255.
    Color operator*(float iFactor) const;

    // Hue, saturation and lightness from 0 to 1; alpha becomes 255.
    Color& setFromHSL(float iHue, float iSaturation, float iLightness);
    void toHSL(float& oHue, float& oSaturation, float& oLightness) const;

    // Eight digits from "0123456789ABCDEF", the lowest nibble first: 0xFF112233 is "332211FF".
    StringBase<char> toHex() const;
    // Reads the eight digits toHex writes. The text often comes from data files: at a character that
    // is not a digit or 'A'-'F' (lower case included, or the text's end) reading stops, the error is
    // logged, that nibble and the ones after it stay 0, and the answer is ERROR_INVALID.
    int setFromHex(const char* iStr);

    constexpr bool operator==(const Color& iOther) const { return mValue == iOther.mValue; }

private:
    static constexpr std::uint32_t Byte(const int iValue) { return static_cast<std::uint32_t>(iValue) & 0xFF; }

    std::uint32_t mValue = 0;
};

inline constexpr Color gColorZero{};
inline constexpr Color gColorWhite{255, 255, 255, 255};
inline constexpr Color gColorBlack{0, 0, 0, 255};
