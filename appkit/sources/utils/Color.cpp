#include "Color.h"

#include "Assert.h"
#include "ErrorCode.h"
#include "Log.h"

#include <algorithm>

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr int kHexLength = 8;

// Cut toward zero and clamped, NaN giving 0.
int ClampedChannel(const float iValue) {
    if (!(iValue > 0.0f)) {
        return 0;
    }
    return iValue >= 255.0f ? 255 : static_cast<int>(iValue);
}

// Cut toward zero; the caller keeps the low 8 bits. Values beyond the int range (and NaN) give 0.
int TruncatedChannel(const float iValue) {
    return iValue > -2147483648.0f && iValue < 2147483648.0f ? static_cast<int>(iValue) : 0;
}

float HueToChannel(const float iP, const float iQ, float iT) {
    if (iT < 0.0f) {
        iT += 1.0f;
    }
    if (iT > 1.0f) {
        iT -= 1.0f;
    }
    if (6.0f * iT < 1.0f) {
        return iP + (iQ - iP) * 6.0f * iT;
    }
    if (2.0f * iT < 1.0f) {
        return iQ;
    }
    if (3.0f * iT < 2.0f) {
        return iP + (iQ - iP) * (2.0f / 3.0f - iT) * 6.0f;
    }
    return iP;
}

bool HexNibble(const char iDigit, std::uint32_t& oValue) {
    if (iDigit >= '0' && iDigit <= '9') {
        oValue = static_cast<std::uint32_t>(iDigit - '0');
        return true;
    }
    if (iDigit >= 'A' && iDigit <= 'F') {
        oValue = static_cast<std::uint32_t>(iDigit - 'A' + 10);
        return true;
    }
    oValue = 0;
    return false;
}

} // namespace

Color::Color(const float iRed, const float iGreen, const float iBlue, const float iAlpha)
    : Color(ClampedChannel(iRed * 255.0f), ClampedChannel(iGreen * 255.0f), ClampedChannel(iBlue * 255.0f),
            ClampedChannel(iAlpha * 255.0f)) {}

Color& Color::setR(const int iRed) {
    mValue = (mValue & 0xFF00FFFFu) | Byte(iRed) << 16;
    return *this;
}

Color& Color::setG(const int iGreen) {
    mValue = (mValue & 0xFFFF00FFu) | Byte(iGreen) << 8;
    return *this;
}

Color& Color::setB(const int iBlue) {
    mValue = (mValue & 0xFFFFFF00u) | Byte(iBlue);
    return *this;
}

Color& Color::setA(const int iAlpha) {
    mValue = (mValue & 0x00FFFFFFu) | Byte(iAlpha) << 24;
    return *this;
}

Color Color::operator+(const Color& iColor) const {
    KIT_ASSERT(getR() + iColor.getR() <= 255 && getG() + iColor.getG() <= 255 && getB() + iColor.getB() <= 255 &&
               getA() + iColor.getA() <= 255);
    return Color(getR() + iColor.getR(), getG() + iColor.getG(), getB() + iColor.getB(), getA() + iColor.getA());
}

Color Color::operator*(const Color& iOther) const {
    return Color(getR() * iOther.getR() / 255, getG() * iOther.getG() / 255, getB() * iOther.getB() / 255,
                 getA() * iOther.getA() / 255);
}

Color Color::operator*(const float iFactor) const {
    return Color(
        ClampedChannel(iFactor * static_cast<float>(getR())), ClampedChannel(iFactor * static_cast<float>(getG())),
        ClampedChannel(iFactor * static_cast<float>(getB())), ClampedChannel(iFactor * static_cast<float>(getA())));
}

Color& Color::setFromHSL(const float iHue, const float iSaturation, const float iLightness) {
    if (iSaturation == 0.0f) {
        const int grey = TruncatedChannel(iLightness * 255.0f);
        *this = Color(grey, grey, grey, 255);
        return *this;
    }
    const float q =
        iLightness < 0.5f ? iLightness * (1.0f + iSaturation) : iLightness + iSaturation - iSaturation * iLightness;
    const float p = 2.0f * iLightness - q;
    *this = Color(TruncatedChannel(255.0f * HueToChannel(p, q, iHue + 1.0f / 3.0f)),
                  TruncatedChannel(255.0f * HueToChannel(p, q, iHue)),
                  TruncatedChannel(255.0f * HueToChannel(p, q, iHue - 1.0f / 3.0f)), 255);
    return *this;
}

void Color::toHSL(float& oHue, float& oSaturation, float& oLightness) const {
    const float r = static_cast<float>(getR()) / 255.0f;
    const float g = static_cast<float>(getG()) / 255.0f;
    const float b = static_cast<float>(getB()) / 255.0f;
    const float max = std::max({r, g, b});
    const float min = std::min({r, g, b});
    const float d = max - min;
    oLightness = (max + min) / 2.0f;
    if (d == 0.0f) {
        oHue = 0.0f;
        oSaturation = 0.0f;
        return;
    }
    oSaturation = oLightness < 0.5f ? d / (max + min) : d / (2.0f - max - min);
    const float dr = ((max - r) / 6.0f + d / 2.0f) / d;
    const float dg = ((max - g) / 6.0f + d / 2.0f) / d;
    const float db = ((max - b) / 6.0f + d / 2.0f) / d;
    if (r == max) {
        oHue = db - dg;
    } else if (g == max) {
        oHue = 1.0f / 3.0f + dr - db;
    } else {
        oHue = 2.0f / 3.0f + dg - dr;
    }
    if (oHue < 0.0f) {
        oHue += 1.0f;
    }
    if (oHue > 1.0f) {
        oHue -= 1.0f;
    }
}

StringBase<char> Color::toHex() const {
    char text[kHexLength + 1];
    for (int i = 0; i < kHexLength; ++i) {
        text[i] = kHexDigits[mValue >> (4 * i) & 0xF];
    }
    text[kHexLength] = '\0';
    return StringBase<char>(text);
}

int Color::setFromHex(const char* const iStr) {
    mValue = 0;
    for (int i = 0; i < kHexLength; ++i) {
        std::uint32_t nibble = 0;
        if (iStr == nullptr || !HexNibble(iStr[i], nibble)) {
            StringBase<char> text("Couleur hexadécimale invalide : ");
            text << (iStr != nullptr ? iStr : "");
            KIT_LOG(LOG_KIND_ERROR, "Color::setFromHex", text.c_str());
            return ERROR_INVALID;
        }
        mValue |= nibble << (4 * i);
    }
    return ERROR_OK;
}
