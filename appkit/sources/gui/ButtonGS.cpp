/*
 * Holds the looks that buttons share and makes the graphics object that draws a button in its
 * look. Constructors fill the picture slots, if the look has any, from skin indices or from a file
 * name pattern, and some also set skin colours on the captions. createG then hands the style and
 * the button to the matching ButtonG class. The four caption styles start equal and are edited
 * together, except for text colours given per state. The hit mask is built on demand and kept
 * until its picture changes.
 */
#include "ButtonGS.h"

#include "ButtonG.h"
#include "ComponentDelimiter.h"
#include "ComponentGSManager.h"
#include "Skin.h"
#include "SkinManager.h"
#include "engine2d/Text.h"
#include "main/ApplicationGeneric.h"
#include "utils/Assert.h"
#include "utils/StringBase.h"

namespace {

// The order must follow ButtonState, since word i names the picture of slot i: slot 2 takes
// "RolledOver".
constexpr const char* kStateWords[BUTTON_STATE_COUNT] = {"Released", "Pressed", "RolledOver", "Disabled"};

// Word state * 3 + part, so pressed (1) and right (2) give word 5, "RightPressed".
constexpr const char* kThreePartWords[BUTTON_PART_COUNT * 3] = {
    "LeftReleased", "MiddleReleased", "RightReleased",    "LeftPressed",     "MiddlePressed",
    "RightPressed", "LeftRolledOver", "MiddleRolledOver", "RightRolledOver",
};

// Reads the style manager, so the default caption style must be registered there before a button
// style is constructed.
std::array<LabelGS, BUTTON_STATE_COUNT> CaptionDefaults() {
    const LabelGS& caption = *getApplicationGeneric()->getComponentGSManager()->getLabelGS(CGS_LABEL_BUTTON_DEFAULT);
    return {caption, caption, caption, caption};
}

} // namespace

ButtonGS::ButtonGS(const int iCountTex, const int iSound)
    : ComponentGS(iCountTex, 0), mSound(iSound), mLabelStyles(CaptionDefaults()) {}

ButtonGS::~ButtonGS() {
    releaseDelimiter();
}

const LabelGS& ButtonGS::getLabelStyle(const int iState) const {
    KIT_ASSERT(iState >= 0 && iState < BUTTON_STATE_COUNT);
    return mLabelStyles[static_cast<std::size_t>(iState)];
}

void ButtonGS::setPolice(const int iPolice) {
    for (LabelGS& style : mLabelStyles) {
        style.setPolice(iPolice);
    }
}

void ButtonGS::setColor(const Color iColor) {
    for (LabelGS& style : mLabelStyles) {
        style.setColor(iColor);
    }
}

void ButtonGS::setAlignH(const int iAlignH) {
    KIT_ASSERT((iAlignH & TEXT_FLAG_ALIGN_H_MASK) == iAlignH);
    KIT_ASSERT(iAlignH == TEXT_FLAG_ALIGN_H_LEFT || iAlignH == TEXT_FLAG_ALIGN_H_CENTERED ||
               iAlignH == TEXT_FLAG_ALIGN_H_RIGHT);
    for (LabelGS& style : mLabelStyles) {
        // The old alignment bits must be cleared first: adding right (2) to centred (1) would give
        // 3, which is no alignment. The other flags are kept.
        style.setFlags((style.getFlags() & ~TEXT_FLAG_ALIGN_H_MASK) | iAlignH);
    }
}

void ButtonGS::setShadowOffset(const Point2i& iOffset) {
    for (LabelGS& style : mLabelStyles) {
        style.setShadowOffset(iOffset);
    }
}

void ButtonGS::setAlignV(const int iAlignV) {
    for (LabelGS& style : mLabelStyles) {
        style.setAlignV(iAlignV);
    }
}

void ButtonGS::setLabelStyle(const LabelGS& iStyle) {
    mLabelStyles.fill(iStyle);
}

// Registers the picture but builds no mask; the next getDelimiter does that from the current skin.
void ButtonGS::setDelimiterTexture(const char* const iFileName) {
    releaseDelimiter();
    mDelimiterTexture = getApplicationGeneric()->getSkinManager()->registerTexture(iFileName);
}

// The style keeps its own reference to the returned mask, so a caller that stores the pointer must
// take another, as Component::setComponentDelimiter does.
ComponentDelimiterTexture* ButtonGS::getDelimiter() {
    if (mDelimiterTexture == -1) {
        return nullptr;
    }
    Texture* const texture =
        getApplicationGeneric()->getSkinManager()->getCurrentSkin()->getExtraTexture(mDelimiterTexture);
    // A change of skin is noticed by the texture's address, so no one has to tell the style about
    // it. While the address stays the same, the cached mask is returned.
    if (mDelimiter == nullptr || mDelimiterSource != texture) {
        releaseDelimiter();
        mDelimiter = new ComponentDelimiterTexture(texture);
        mDelimiterSource = texture;
    }
    return mDelimiter;
}

// Clearing both pointers lets this run again without a second release. The registered picture
// index stays, so getDelimiter can build the mask anew.
void ButtonGS::releaseDelimiter() {
    if (mDelimiter != nullptr) {
        mDelimiter->release();
        mDelimiter = nullptr;
        mDelimiterSource = nullptr;
    }
}

// Reads five entries: 0 to 3 are the text colours in state order and entry 4 is the shadow colour
// shared by all four styles.
void ButtonGS::setColorIndices(const int* const iIndices) {
    for (int i = 0; i < BUTTON_STATE_COUNT; ++i) {
        LabelGS& style = mLabelStyles[static_cast<std::size_t>(i)];
        style.setColorSkinIndex(iIndices[i]);
        style.setShadowColorSkinIndex(iIndices[BUTTON_COLOR_SHADOW]);
    }
}

// The word table needs at least as many entries as the style has slots. Without "%s" in the
// pattern the slots could not get different file names.
void ButtonGS::setPatternTextures(const char* const iPattern, const char* const* const iWords) {
    const StringBase<char> iFilenamePattern = iPattern;
    constexpr std::size_t npos = StringBase<char>::npos;
    KIT_ASSERT(iFilenamePattern.find("%s") != npos);
    for (int i = 0; i < getTextureCount(); ++i) {
        setPatternTexture(i, iPattern, iWords[i]);
    }
}

// The arguments start with pressed but slot 0 is released, so the slots are filled by name. Null
// colour indices leave the default caption colours and turn getStateColours off.
ButtonGSSimple::ButtonGSSimple(const int iPressed, const int iReleased, const int iRolledOver, const int iDisabled,
                               const int iSound, const int* const iColorIndices)
    : ButtonGS(BUTTON_STATE_COUNT, iSound), mStateColours(iColorIndices != nullptr) {
    setSkinTexture(BUTTON_STATE_PRESSED, iPressed);
    setSkinTexture(BUTTON_STATE_RELEASED, iReleased);
    setSkinTexture(BUTTON_STATE_ROLLED_OVER, iRolledOver);
    setSkinTexture(BUTTON_STATE_DISABLED, iDisabled);
    if (mStateColours) {
        setColorIndices(iColorIndices);
    }
}

ButtonGSSimple::ButtonGSSimple(const char* /*iKeyName*/, const char* const iPattern, const int iSound)
    : ButtonGS(BUTTON_STATE_COUNT, iSound), mStateColours(false) {
    setPatternTextures(iPattern, kStateWords);
}

ButtonG* ButtonGSSimple::createG(Button* const iButton) {
    return new ButtonGSimple(this, iButton);
}

void ButtonGSSimple::setTexturesUsed(const bool iWithDisabled) {
    setTextureUsed(BUTTON_STATE_RELEASED, true);
    setTextureUsed(BUTTON_STATE_PRESSED, true);
    setTextureUsed(BUTTON_STATE_ROLLED_OVER, true);
    // Passing false leaves the disabled picture's flag as it was; it does not clear it.
    if (iWithDisabled) {
        setTextureUsed(BUTTON_STATE_DISABLED, true);
    }
}

ButtonG* ButtonGSProgressive::createG(Button* const iButton) {
    return new ButtonGProgressive(this, iButton);
}

ButtonG* ButtonGSSimpleDynamic::createG(Button* const iButton) {
    return new ButtonGSimpleDynamic(this, iButton);
}

ButtonGSText::ButtonGSText(const int iPressed, const int iReleased, const int iRolledOver, const int iShadow,
                           const int iDisabled, const int iSound, const Point2i& iShadowOffset)
    : ButtonGS(0, iSound) {
    // Reorders the arguments into state order with the shadow last: the shadow is the fourth
    // argument but entry 4 here.
    const int indices[BUTTON_COLOR_COUNT] = {iReleased, iPressed, iRolledOver, iDisabled, iShadow};
    setColorIndices(indices);
    setShadowOffset(iShadowOffset);
}

ButtonG* ButtonGSText::createG(Button* const iButton) {
    return new ButtonGText(this, iButton);
}

ButtonG* ButtonGSTextDynamic::createG(Button* const iButton) {
    return new ButtonGTextDynamic(this, iButton);
}

ButtonG* ButtonGSInvisible::createG(Button* const iButton) {
    return new ButtonGInvisible(this, iButton);
}

// The disabled state's value, 3, serves as the slot count, so slots 0 to 2 exist and there is no
// slot for a disabled picture.
ButtonGSImage::ButtonGSImage(const int iPressed, const int iReleased, const int iRolledOver, const int iSound)
    : ButtonGS(BUTTON_STATE_DISABLED, iSound) {
    setSkinTexture(BUTTON_STATE_PRESSED, iPressed);
    setSkinTexture(BUTTON_STATE_RELEASED, iReleased);
    setSkinTexture(BUTTON_STATE_ROLLED_OVER, iRolledOver);
}

ButtonGSImage::ButtonGSImage(const char* /*iKeyName*/, const char* const iPattern, const int iSound)
    : ButtonGS(BUTTON_STATE_COUNT, iSound) {
    setPatternTextures(iPattern, kStateWords);
}

ButtonG* ButtonGSImage::createG(Button* const iButton) {
    return new ButtonGImage(this, iButton);
}

ButtonGS3Part::ButtonGS3Part(const int (&iPressed)[BUTTON_PART_COUNT], const int (&iReleased)[BUTTON_PART_COUNT],
                             const int (&iRolledOver)[BUTTON_PART_COUNT], const int iSound,
                             const int (&iColorIndices)[BUTTON_COLOR_COUNT])
    : ButtonGS(BUTTON_PART_COUNT * 3, iSound) {
    for (int part = 0; part < BUTTON_PART_COUNT; ++part) {
        // Three slots follow each other per state: released 0 to 2, pressed 3 to 5, rolled over 6
        // to 8. A disabled state would start at 9, past the last slot.
        setSkinTexture(BUTTON_STATE_RELEASED * BUTTON_PART_COUNT + part, iReleased[part]);
        setSkinTexture(BUTTON_STATE_PRESSED * BUTTON_PART_COUNT + part, iPressed[part]);
        setSkinTexture(BUTTON_STATE_ROLLED_OVER * BUTTON_PART_COUNT + part, iRolledOver[part]);
    }
    setColorIndices(iColorIndices);
}

ButtonGS3Part::ButtonGS3Part(const char* /*iKeyName*/, const char* const iPattern, const int iSound)
    : ButtonGS(BUTTON_PART_COUNT * 3, iSound) {
    setPatternTextures(iPattern, kThreePartWords);
}

ButtonG* ButtonGS3Part::createG(Button* const iButton) {
    return new ButtonG3Part(this, iButton);
}
