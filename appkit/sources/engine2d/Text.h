#pragma once
// A string laid out on the 2D screen in one bitmap font: optional word wrap inside a width, left,
// centred or right alignment per line, a caret and a selection, and a colour per character given
// by escape codes. This part keeps the string and the layout, one box per character; a font's
// text kind measures the glyphs and draws the boxes.

#include "utils/Color.h"
#include "utils/StringBase.h"

#include <vector>

class ClipGroup2D;
class Image2D;
class Police;

enum TextFlag : int {
    TEXT_FLAG_ALIGN_H_LEFT = 0,
    TEXT_FLAG_ALIGN_H_CENTERED = 1,
    TEXT_FLAG_ALIGN_H_RIGHT = 2,
    TEXT_FLAG_ALIGN_H_MASK = 3,
    TEXT_FLAG_MULTILINE = 0x04,
    TEXT_FLAG_CURSOR = 0x08,
    TEXT_FLAG_SELECTION = 0x10,
};

// Starts a colour in a coloured text; the eight characters after it are the colour as AARRGGBB.
inline constexpr char kTextColorEscape = '\xA4';

class Text {
public:
    // Creates the caret's image through the application's 2D engine.
    Text(int iX, int iY, int iWidth, const StringBase<char>& iText, Police* iPolice, Color iColor, int iFlags);
    virtual ~Text();
    Text(const Text&) = delete;
    Text& operator=(const Text&) = delete;

    virtual void setPosition(int iX, int iY);
    // Draws the caret when it is shown.
    virtual int render();
    virtual int getSize() const = 0;
    virtual void setSize(int iSize) = 0;
    // Where the caret stands before the character: the top-left of its box, or the end of the last
    // box for the text's length.
    virtual void getCursorCoordinates(int iIndex, int& oX, int& oY) const;
    // The width of the character's box (0 at the end of the text and for a character the font has
    // no glyph for) and the character height.
    virtual void getCharSize(int iIndex, int& oWidth, int& oHeight) const;
    // The index a click at the point puts the caret before.
    virtual int getIndexAt(int iX, int iY) const;
    virtual void rebuild();
    // In pixels at the text's size; 0 for a character without a glyph.
    virtual int getCharWidth(char iChar) const = 0;
    virtual int getCharHeight() const = 0;
    virtual int getLineSpacing() const = 0;
    virtual int getCharSpacing(int iIndex) const = 0;
    virtual void refreshColors() {}

    void setText(const StringBase<char>& iText, bool iClearColors = true, bool iForce = false);
    void setColoredText(const StringBase<char>& iText);
    void setColor(Color iColor);
    void setAlpha(unsigned char iAlpha);
    void setWidth(int iWidth);
    void setClipGroup(ClipGroup2D* iClipGroup);
    void setAlignH(int iAlignH);
    void setMultiline(bool iMultiline);
    void setCursorVisible(bool iVisible);
    void setSelectionVisible(bool iVisible);
    void setCursorPos(int iCursorPos, bool iExtendSelection);
    // Store without a new layout.
    void setX(const int iX) { mX = iX; }
    void setY(const int iY) { mY = iY; }

    int getX() const { return mX; }
    int getY() const { return mY; }
    int getWidth() const { return mWidth; }
    int getHeight() const { return mHeight; }
    int getTextWidth() const { return mTextWidth; }
    const StringBase<char>& getText() const { return mText; }
    Police* getPolice() const { return mPolice; }
    Color getColor() const { return mColor; }
    // The colour character i is drawn in.
    Color getColor(int iIndex) const;
    int getColorCount() const { return static_cast<int>(mColors.size()); }
    int getAlignH() const { return mFlags & TEXT_FLAG_ALIGN_H_MASK; }
    bool isMultiline() const { return (mFlags & TEXT_FLAG_MULTILINE) != 0; }
    bool isCursorVisible() const { return (mFlags & TEXT_FLAG_CURSOR) != 0; }
    bool isSelectionVisible() const { return (mFlags & TEXT_FLAG_SELECTION) != 0; }
    int getCursorPos() const { return mCursorPos; }
    int getSelectionStart() const { return mSelectionStart; }
    int getSelectionEnd() const { return mSelectionEnd; }
    ClipGroup2D* getClipGroup() const { return mClipGroup; }
    const Image2D* getCursorImage() const { return mCursorImage; }

protected:
    struct CharBox {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };
    // One box per character of the text after each layout.
    const std::vector<CharBox>& getCharBoxes() const { return mBoxes; }
    // Moves every box, as a move of the whole text does.
    void shiftCharBoxes(int iDX, int iDY);
    // What a character moves the pen by: nothing for a character without a glyph, nor for a line
    // feed that ends a line.
    int getAdvance(int iIndex) const;
    // Sizes the caret and puts it before the character at the caret position.
    void placeCursor();
    bool endsLine(int iIndex) const { return isMultiline() && mText[static_cast<std::size_t>(iIndex)] == '\n'; }

    int mX;
    int mY;
    int mWidth;
    int mHeight = 0;
    Police* const mPolice;
    StringBase<char> mText;
    StringBase<char> mColoredText;
    int mTextWidth = 0;
    Image2D* const mCursorImage;
    int mFlags;
    ClipGroup2D* mClipGroup = nullptr;
    Color mColor;
    int mCursorPos = 0;
    int mSelectionStart = 0;
    int mSelectionEnd = 0;
    std::vector<Color> mColors;
    int mCursorWidth = 2;

private:
    void setFlag(int iFlag, bool iOn);
    // Boxes the characters first to last in a row at y.
    void placeLine(int iFirst, int iLast, int iY, int iLineWidth);

    std::vector<CharBox> mBoxes;
};
