#pragma once
// A bitmap font: glyphs of one height with a line spacing and a character spacing, able to create
// the texts that use it.

#include "utils/Color.h"
#include "utils/StringBase.h"

class Text;

class Police {
public:
    Police() = default;
    virtual ~Police() = default;
    Police(const Police&) = delete;
    Police& operator=(const Police&) = delete;

    // Size 0 draws at the font's own height; the caller owns the text.
    virtual Text* createText(int iX, int iY, int iWidth, const StringBase<char>& iText, Color iColor, int iSize,
                             int iFlags) = 0;
    virtual bool hasChar(char iChar) const = 0;
    virtual int load() = 0;

    // The glyph height in pixels.
    int getSize() const { return mHeight; }
    bool isLoaded() const { return mLoaded; }
    int getLineSpacing() const { return mLineSpacing; }
    int getCharSpacing() const { return mCharSpacing; }
    int getMaxCharWidth() const { return mMaxCharWidth; }
    // The font's index in the application's font list, given when it is stored there; -1 before.
    int getIndex() const { return mReserved; }
    void setIndex(const int iIndex) { mReserved = iIndex; }

protected:
    int mLineSpacing = 0;
    int mCharSpacing = 0;
    int mReserved = -1;
    int mMaxCharWidth = 0;
    int mHeight = 0;
    bool mLoaded = false;
};
