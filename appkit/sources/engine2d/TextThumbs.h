#pragma once
// A text drawn with the glyph textures of a bitmap font: one 2D image per character, at a
// character height of its own (the glyphs scaled by it over the font's height).

#include "Text.h"

#include <vector>

class Image2D;
class PoliceThumbs;

class TextThumbs : public Text {
public:
    TextThumbs(int iX, int iY, int iWidth, const StringBase<char>& iText, PoliceThumbs* iPolice, Color iColor,
               int iFlags, int iSize);
    ~TextThumbs() override;

    void setPosition(int iX, int iY) override;
    int render() override;
    int getSize() const override { return mSize; }
    void setSize(int iSize) override;
    void rebuild() override;
    int getCharWidth(char iChar) const override;
    int getCharHeight() const override;
    int getLineSpacing() const override;
    int getCharSpacing(int iIndex) const override;
    void refreshColors() override;

    // The image of character i; null before the text first held that many characters.
    const Image2D* getImage(int iIndex) const;

private:
    // A font measure at the text's size; 0 for a font without glyphs.
    int scaled(int iValue) const;

    PoliceThumbs* const mPoliceThumbs;
    std::vector<Image2D*> mImages;
    int mSize;
};
