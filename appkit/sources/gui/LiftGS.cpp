/*
 * Fills a lift style's texture slots and creates the graphic that draws with them. A style is
 * built either from skin texture numbers, handed straight to the base class, or from a file name
 * pattern, where the base gets a null table and the constructor names a picture for each slot. The
 * number tables must follow the order of the slot functions, since the graphics look their
 * textures up through them. A graphic made by createG keeps a pointer to its style, so the style
 * has to outlive it.
 */
#include "LiftGS.h"

#include "LiftG.h"

#include "utils/Assert.h"
#include "utils/StringBase.h"

namespace {

// Indexed by LiftCaretState, so the order must follow the enum.
constexpr const char* kStateWords[LIFT_CARET_STATE_COUNT] = {"Released", "Pressed", "RolledOver"};
// Indexed by part number. Horizontal lifts use the same words, so Up also names the left end and
// Down the right end.
constexpr const char* kPartWords[3] = {"Up", "Middle", "Down"};

void AssertPattern(const char* const iFilenamePattern) {
    const StringBase<char> iPattern = iFilenamePattern;
    KIT_ASSERT(iPattern.find("%s") != StringBase<char>::npos);
}

} // namespace

LiftGS::LiftGS(const int iCountTex, const int* const iSkinTextures, const int iUpStyle, const int iDownStyle,
               const int iLeftStyle, const int iRightStyle)
    : ComponentGS(iCountTex, 0, iSkinTextures), mUpStyle(iUpStyle), mDownStyle(iDownStyle), mLeftStyle(iLeftStyle),
      mRightStyle(iRightStyle) {}

LiftGSStretched::LiftGSStretched(const int (&iSkinTextures)[kTextureCount], const int iUpStyle, const int iDownStyle,
                                 const int iLeftStyle, const int iRightStyle)
    : LiftGS(kTextureCount, iSkinTextures, iUpStyle, iDownStyle, iLeftStyle, iRightStyle) {}

LiftGSStretched::LiftGSStretched(const char* /*iKeyName*/, const char* const iPattern, const int iUpStyle,
                                 const int iDownStyle, const int iLeftStyle, const int iRightStyle)
    : LiftGS(kTextureCount, nullptr, iUpStyle, iDownStyle, iLeftStyle, iRightStyle) {
    AssertPattern(iPattern);
    for (const bool vertical : {true, false}) {
        // The words carry no orientation here, so slots 0 and 1 get the same picture, and so do
        // caret slots 2 + state and 5 + state.
        setPatternTexture(getBackgroundSlot(vertical), iPattern, "Background");
        for (int state = 0; state < LIFT_CARET_STATE_COUNT; ++state) {
            setPatternTexture(getCaretSlot(vertical, state), iPattern,
                              (StringBase<char>("Carret") + kStateWords[state]).c_str());
        }
    }
}

LiftGSSimple::LiftGSSimple(const int (&iSkinTextures)[kTextureCount], const int iUpStyle, const int iDownStyle,
                           const int iLeftStyle, const int iRightStyle)
    : LiftGS(kTextureCount, iSkinTextures, iUpStyle, iDownStyle, iLeftStyle, iRightStyle) {}

LiftGSSimple::LiftGSSimple(const char* /*iKeyName*/, const char* const iPattern, const int iUpStyle,
                           const int iDownStyle, const int iLeftStyle, const int iRightStyle)
    : LiftGS(kTextureCount, nullptr, iUpStyle, iDownStyle, iLeftStyle, iRightStyle) {
    AssertPattern(iPattern);
    for (const bool vertical : {true, false}) {
        const StringBase<char> orientation = vertical ? "Vertical" : "Horizontal";
        for (int part = 0; part < 3; ++part) {
            setPatternTexture(getBackgroundSlot(vertical, part), iPattern,
                              (orientation + "Background" + kPartWords[part]).c_str());
            for (int state = 0; state < LIFT_CARET_STATE_COUNT; ++state) {
                // Vertical, part 2, state 1 puts VerticalCarretDownPressed in slot 6 + 3 * 1 + 2 =
                // 11. The spelling Carret is part of the picture's name and must match the files.
                setPatternTexture(getCaretSlot(vertical, state, part), iPattern,
                                  (orientation + "Carret" + kPartWords[part] + kStateWords[state]).c_str());
            }
        }
    }
}

LiftG* LiftGSStretched::createG(Lift* const iLift) const {
    return new LiftGStretched(this, iLift);
}

LiftG* LiftGSSimple::createG(Lift* const iLift) const {
    return new LiftGSimple(this, iLift);
}
