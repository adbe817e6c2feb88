/*
 * Lays a string out into one box per character and answers caret, hit-test and colour queries from
 * those boxes. Setters that affect the layout store their value and call rebuild, which breaks the
 * lines, has placeLine fill the boxes and finally places the caret. Colours live apart from the
 * layout: a coloured string is split into plain characters and a parallel list of colours, and
 * colour changes only call refreshColors.
 */
#include "Text.h"

#include "Engine2D.h"
#include "Image2D.h"
#include "main/ApplicationGeneric.h"
#include "utils/Assert.h"
#include "utils/ErrorCode.h"
#include "utils/Log.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t kColorDigits = 8;
// The application's texture of white pixels, which the caret stretches over its rectangle.
constexpr int kWhiteTexture = 1;

} // namespace

// No layout is made here: the measuring methods are pure virtual and the derived text is not built
// yet. The boxes stay empty until a rebuild, and the caret's image has no texture until
// placeCursor gives it one.
Text::Text(const int iX, const int iY, const int iWidth, const StringBase<char>& iText, Police* const iPolice,
           const Color iColor, const int iFlags)
    : mX(iX), mY(iY), mWidth(iWidth), mPolice(iPolice), mText(iText),
      mCursorImage(getApplicationGeneric()->getEngine2D()->createImage2D(0.0f, 0.0f, nullptr, IMAGE2D_MODE_TEXTURE_SIZE,
                                                                         0.0f, 0.0f, gColorWhite, nullptr)),
      mFlags(iFlags), mColor(iColor) {}

Text::~Text() {
    delete mCursorImage;
}

int Text::render() {
    Engine2D* const engine = getApplicationGeneric()->getEngine2D();
    if (isCursorVisible()) {
        // A caret that fails to draw ends the call, so the engine is not told of the text.
        const int err = mCursorImage->render();
        if (err != ERROR_OK) {
            KIT_LOG_FAILED_CALL(LOG_KIND_WARNING, err, "Text::render");
            return err;
        }
    }
    engine->textRendered(*this);
    return ERROR_OK;
}

void Text::placeCursor() {
    // A hidden caret is left stale; showing it goes through setFlag, whose rebuild brings it up to
    // date.
    if (!isCursorVisible()) {
        return;
    }
    mCursorImage->setSize(mCursorWidth, getSize(), IMAGE2D_MODE_STRETCH);
    // Texts made before the white textures exist (at start-up) get it at their next layout.
    const ApplicationGeneric* const application = getApplicationGeneric();
    if (application->getTexGameCount() > kWhiteTexture) {
        mCursorImage->setTexture(application->getTexGame(kWhiteTexture));
    }
    mCursorImage->setClipGroup(mClipGroup);
    int x = 0;
    int y = 0;
    getCursorCoordinates(mCursorPos, x, y);
    mCursorImage->setPosition(x, y);
}

void Text::setPosition(const int iX, const int iY) {
    mX = iX;
    mY = iY;
    rebuild();
}

int Text::getAdvance(const int iIndex) const {
    const int width = getCharWidth(mText[static_cast<std::size_t>(iIndex)]);
    // Without a glyph the spacing is dropped as well, so such a character leaves no gap.
    return width == 0 || endsLine(iIndex) ? 0 : width + getCharSpacing(iIndex);
}

// Greedy line breaking: advances add up until the line passes mWidth, then it is cut after its
// last space or, without one, before the current character. With a width of 50 and advances of 10,
// "abc def" overflows at 'e' with 60: "de" moves down with 20, the first line keeps 40, and 'f'
// brings the second to 30.
void Text::rebuild() {
    const int count = static_cast<int>(mText.size());
    mBoxes.resize(mText.size());
    mTextWidth = 0;
    int y = mY;
    int start = 0;
    int lastSpace = -1;
    int lineWidth = 0;
    const auto endLine = [&](const int iWidth) {
        mTextWidth = std::max(mTextWidth, iWidth);
        y += getLineSpacing() + getCharHeight();
        lastSpace = -1;
    };
    for (int i = 0; i < count; ++i) {
        const int advance = getAdvance(i);
        if (endsLine(i)) {
            // The line feed is placed with its line, so that it too has a box and box indices
            // match text indices.
            placeLine(start, i, y, lineWidth);
            endLine(lineWidth);
            start = i + 1;
            lineWidth = 0;
            continue;
        }
        if (mText[static_cast<std::size_t>(i)] == ' ') {
            lastSpace = i;
        }
        lineWidth += advance;
        // A line keeps its first character however wide it is.
        if (!isMultiline() || lineWidth <= mWidth || i == start) {
            continue;
        }
        if (lastSpace < 0) {
            placeLine(start, i - 1, y, lineWidth - advance);
            endLine(lineWidth - advance);
            start = i;
            lineWidth = advance;
            continue;
        }
        // The word being written moves to the next line; a space that overflows ends its line.
        int moved = 0;
        for (int j = lastSpace + 1; j <= i; ++j) {
            moved += getAdvance(j);
        }
        // An overflowing space stays on its line but is not counted in the width, so it does not
        // disturb centred or right alignment.
        const int kept = lineWidth - moved - (lastSpace == i ? advance : 0);
        placeLine(start, lastSpace, y, kept);
        start = lastSpace + 1;
        endLine(kept);
        lineWidth = moved;
    }
    placeLine(start, count - 1, y, lineWidth);
    mTextWidth = std::max(mTextWidth, lineWidth);
    // Line spacing is counted for the last line too: with spacing 2 and height 16, two lines give
    // 2 + 18 + 16 = 36.
    mHeight = getLineSpacing() + y + getCharHeight() - mY;
    placeCursor();
}

// The line width must be known beforehand, as it sets the starting x: a line of 40 in a width of
// 100 starts 30 further right when centred and 60 when right-aligned. An empty range, such as 0 to
// -1 for an empty text, places nothing.
void Text::placeLine(const int iFirst, const int iLast, const int iY, const int iLineWidth) {
    int x = mX;
    switch (getAlignH()) {
    case TEXT_FLAG_ALIGN_H_LEFT:
        break;
    case TEXT_FLAG_ALIGN_H_CENTERED:
        x += (mWidth - iLineWidth) / 2;
        break;
    default:
        KIT_ASSERT(getAlignH() == TEXT_FLAG_ALIGN_H_RIGHT);
        x += mWidth - iLineWidth;
        break;
    }
    const int height = getCharHeight();
    for (int i = iFirst; i <= iLast; ++i) {
        const int width = endsLine(i) ? 0 : getCharWidth(mText[static_cast<std::size_t>(i)]);
        mBoxes[static_cast<std::size_t>(i)] = {x, iY, width, height};
        x += getAdvance(i);
    }
}

// Touches the boxes alone; mX, mY and the caret's image stay as they were.
void Text::shiftCharBoxes(const int iDX, const int iDY) {
    for (CharBox& box : mBoxes) {
        box.x += iDX;
        box.y += iDY;
    }
}

void Text::getCursorCoordinates(const int iIndex, int& oX, int& oY) const {
    KIT_ASSERT(iIndex >= 0 && iIndex <= static_cast<int>(getText().size()));
    // Without boxes the alignment alone decides; on the right the caret stands one pixel inside
    // the width.
    if (mBoxes.empty()) {
        switch (getAlignH()) {
        case TEXT_FLAG_ALIGN_H_CENTERED:
            oX = mX + mWidth / 2;
            break;
        case TEXT_FLAG_ALIGN_H_RIGHT:
            oX = mX + mWidth - 1;
            break;
        default:
            oX = mX;
            break;
        }
        oY = mY;
        return;
    }
    if (iIndex < static_cast<int>(mBoxes.size())) {
        oX = mBoxes[static_cast<std::size_t>(iIndex)].x;
        oY = mBoxes[static_cast<std::size_t>(iIndex)].y;
        return;
    }
    const CharBox& last = mBoxes.back();
    oX = last.x + last.width;
    oY = last.y;
}

// The widths come from the laid-out boxes, not from an image a character, so there is no image
// without a texture to check.
void Text::getCharSize(const int iIndex, int& oWidth, int& oHeight) const {
    KIT_ASSERT(iIndex >= 0 && iIndex <= static_cast<int>(getText().size()));
    oWidth = iIndex < static_cast<int>(mBoxes.size()) ? mBoxes[static_cast<std::size_t>(iIndex)].width : 0;
    oHeight = getCharHeight();
}

// Relies on boxes being in text order, line after line. The first loop handles the lines above the
// last one, skipping those whose bottom is not below the point; the second takes the last line
// whatever the y. A click up to a character's middle selects it: with x 10 and width 8, 14 gives
// this index and 15 goes on to the next.
int Text::getIndexAt(const int iX, const int iY) const {
    const int count = static_cast<int>(mBoxes.size());
    if (count == 0) {
        return 0;
    }
    const int lastLineY = mBoxes.back().y;
    int i = 0;
    for (; i < count && mBoxes[static_cast<std::size_t>(i)].y != lastLineY; ++i) {
        const CharBox& box = mBoxes[static_cast<std::size_t>(i)];
        // Reading the next box is within bounds, because the loop stops before the last line and
        // so before the last box.
        const bool lastOfLine = mBoxes[static_cast<std::size_t>(i) + 1].y != box.y;
        if (box.y + box.height > iY && (lastOfLine || iX <= box.x + box.width / 2)) {
            return i;
        }
    }
    for (; i < count; ++i) {
        const CharBox& box = mBoxes[static_cast<std::size_t>(i)];
        if (box.x + box.width / 2 >= iX) {
            return i;
        }
    }
    return count;
}

void Text::setText(const StringBase<char>& iText, const bool iClearColors, const bool iForce) {
    if (iText == mText && !iForce) {
        return;
    }
    if (iClearColors) {
        mColoredText.clear();
        mColors.clear();
    }
    mText = iText;
    const int length = static_cast<int>(mText.size());
    // The caret must be back in range before the rebuild, since getCursorCoordinates asserts it.
    // Cutting the text to 3 characters turns a selection of 2 to 8 into 2 to 3, while 5 to 8
    // collapses to 0 and 0.
    mCursorPos = std::min(mCursorPos, length);
    mSelectionEnd = std::min(mSelectionEnd, length);
    if (mSelectionEnd < mSelectionStart) {
        mSelectionStart = 0;
        mSelectionEnd = 0;
    }
    rebuild();
}

void Text::setColoredText(const StringBase<char>& iText) {
    if (iText == mColoredText) {
        return;
    }
    mColoredText = iText;
    mColors.clear();
    StringBase<char> plain;
    Color current = mColor;
    for (std::size_t i = 0; i < iText.size(); ++i) {
        if (iText[i] != kTextColorEscape) {
            plain.push_back(iText[i]);
            mColors.push_back(current);
            continue;
        }
        // An escape with fewer than eight characters after it is dropped, and those characters are
        // kept as text.
        if (iText.size() - i - 1 < kColorDigits) {
            continue;
        }
        // The colour reads most significant digit first; the kit's hex reader takes the lowest
        // nibble first.
        char digits[kColorDigits + 1] = {};
        std::reverse_copy(iText.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                          iText.begin() + static_cast<std::ptrdiff_t>(i + 1 + kColorDigits), digits);
        current.setFromHex(digits);
        i += kColorDigits;
    }
    // The colours just collected must survive, hence no clearing; forcing is needed because the
    // plain characters may be unchanged when only the colours differ.
    setText(plain, false, true);
}

Color Text::getColor(const int iIndex) const {
    return iIndex >= 0 && iIndex < static_cast<int>(mColors.size()) ? mColors[static_cast<std::size_t>(iIndex)]
                                                                    : mColor;
}

void Text::setColor(const Color iColor) {
    mColor = iColor;
    mColors.clear();
    refreshColors();
}

void Text::setAlpha(const unsigned char iAlpha) {
    // With colours per character, those alone take the new alpha and mColor keeps its own.
    if (mColors.empty()) {
        mColor.setA(iAlpha);
    }
    for (Color& color : mColors) {
        color.setA(iAlpha);
    }
    refreshColors();
}

void Text::setWidth(const int iWidth) {
    if (iWidth != mWidth) {
        mWidth = iWidth;
        rebuild();
    }
}

void Text::setClipGroup(ClipGroup2D* const iClipGroup) {
    if (iClipGroup != mClipGroup) {
        mClipGroup = iClipGroup;
        // The rebuild also hands the new group to the caret, when shown, through placeCursor.
        rebuild();
    }
}

void Text::setAlignH(const int iAlignH) {
    KIT_ASSERT((iAlignH & TEXT_FLAG_ALIGN_H_MASK) == iAlignH);
    KIT_ASSERT(iAlignH == TEXT_FLAG_ALIGN_H_LEFT || iAlignH == TEXT_FLAG_ALIGN_H_CENTERED ||
               iAlignH == TEXT_FLAG_ALIGN_H_RIGHT);
    if (iAlignH != getAlignH()) {
        mFlags = (mFlags & ~TEXT_FLAG_ALIGN_H_MASK) | iAlignH;
        rebuild();
    }
}

void Text::setFlag(const int iFlag, const bool iOn) {
    if (((mFlags & iFlag) != 0) != iOn) {
        // The toggle sets the right state only because the test above found the flag different;
        // iFlag must be a single bit.
        mFlags ^= iFlag;
        rebuild();
    }
}

void Text::setMultiline(const bool iMultiline) {
    setFlag(TEXT_FLAG_MULTILINE, iMultiline);
}

void Text::setCursorVisible(const bool iVisible) {
    setFlag(TEXT_FLAG_CURSOR, iVisible);
}

void Text::setSelectionVisible(const bool iVisible) {
    setFlag(TEXT_FLAG_SELECTION, iVisible);
}

void Text::setCursorPos(const int iCursorPos, const bool iExtendSelection) {
    KIT_ASSERT(iCursorPos >= 0 && iCursorPos <= (int)mText.size());
    int start = iCursorPos;
    int end = iCursorPos;
    if (iExtendSelection) {
        // The anchor is the selection end away from the caret. With 2 to 5 selected and the caret
        // at 5, moving to 7 gives 2 to 7; with the caret at 2, moving to 0 gives 0 to 5.
        const int anchor = mSelectionStart == mCursorPos ? mSelectionEnd : mSelectionStart;
        start = std::min(anchor, iCursorPos);
        end = std::max(anchor, iCursorPos);
    }
    if (iCursorPos != mCursorPos || start != mSelectionStart || end != mSelectionEnd) {
        mCursorPos = iCursorPos;
        mSelectionStart = start;
        mSelectionEnd = end;
        rebuild();
    }
}
