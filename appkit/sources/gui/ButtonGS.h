#pragma once
// Button styles: what every button of one look shares (the skin pictures, the click sound, one
// caption style per state, the caption margins and an optional hit mask), and the graphics object
// each button gets from its style to draw its current state.

#include "ComponentGS.h"
#include "LabelGS.h"
#include "utils/Point2i.h"
#include "utils/Rect2i.h"
#include "utils/Time.h"

#include <array>

class Button;
class ButtonG;
class ComponentDelimiterTexture;
class Texture;

// The state a button shows; the pictures and caption styles are indexed by it.
enum ButtonState : int {
    BUTTON_STATE_RELEASED = 0,
    BUTTON_STATE_PRESSED = 1,
    BUTTON_STATE_ROLLED_OVER = 2,
    BUTTON_STATE_DISABLED = 3,
    BUTTON_STATE_COUNT = 4,
};

// Skin colour indices given per state, in state order, then one for the shadow.
inline constexpr int BUTTON_COLOR_SHADOW = BUTTON_STATE_COUNT;
inline constexpr int BUTTON_COLOR_COUNT = BUTTON_STATE_COUNT + 1;

class ButtonGS : public ComponentGS {
public:
    // The caption styles start as copies of the style manager's button caption style.
    ButtonGS(int iCountTex, int iSound);
    // Gives back the hit mask's reference.
    ~ButtonGS() override;
    ButtonGS(const ButtonGS&) = delete;
    ButtonGS& operator=(const ButtonGS&) = delete;

    int getType() const override { return CGS_TYPE_BUTTON; }
    // Owned by the button.
    virtual ButtonG* createG(Button* iButton) = 0;

    int getSound() const { return mSound; }
    const LabelGS& getLabelStyle(int iState) const;
    // Left, top, right, bottom.
    const Rect2i& getMargins() const { return mMargins; }

    // Each changes the four caption styles at once.
    void setPolice(int iPolice);
    void setColor(Color iColor);
    // 0 left, 1 centred, 2 right.
    void setAlignH(int iAlignH);
    void setShadowOffset(const Point2i& iOffset);
    void setAlignV(int iAlignV);
    void setLabelStyle(const LabelGS& iStyle);

    // Registers the picture whose alpha makes the hit mask.
    void setDelimiterTexture(const char* iFileName);
    // Null without a mask picture; built from the current skin's picture, again after a change of skin.
    ComponentDelimiterTexture* getDelimiter();

protected:
    // Caption style i takes the text colour of index i, all four the shadow colour's.
    void setColorIndices(const int* iIndices);
    // Slot i takes the pattern with "%s" replaced by word i.
    void setPatternTextures(const char* iPattern, const char* const* iWords);

private:
    void releaseDelimiter();

    int mSound;
    std::array<LabelGS, BUTTON_STATE_COUNT> mLabelStyles;
    Rect2i mMargins;
    int mDelimiterTexture = -1;
    ComponentDelimiterTexture* mDelimiter = nullptr;
    // The picture the mask was built from.
    const Texture* mDelimiterSource = nullptr;
};

// One picture per state.
class ButtonGSSimple : public ButtonGS {
public:
    // With colour indices (text colours in state order, then the shadow), the captions follow the
    // state colours.
    ButtonGSSimple(int iPressed, int iReleased, int iRolledOver, int iDisabled, int iSound,
                   const int* iColorIndices = nullptr);
    // The pictures are the pattern with "%s" as "Released", "Pressed", "RolledOver", "Disabled".
    ButtonGSSimple(const char* iKeyName, const char* iPattern, int iSound);
    ButtonG* createG(Button* iButton) override;

    bool getStateColours() const { return mStateColours; }
    // Keeps the pictures loaded while the style is in use.
    void setTexturesUsed(bool iWithDisabled);

private:
    bool mStateColours;
};

// The state pictures fade in over the released one and out again.
class ButtonGSProgressive : public ButtonGSSimple {
public:
    using ButtonGSSimple::ButtonGSSimple;
    ButtonG* createG(Button* iButton) override;

    Time getFadeDuration() const { return mFadeDuration; }

private:
    Time mFadeDuration{350};
};

// The pictures belong to each button.
class ButtonGSSimpleDynamic : public ButtonGS {
public:
    explicit ButtonGSSimpleDynamic(int iSound) : ButtonGS(0, iSound) {}
    ButtonG* createG(Button* iButton) override;
};

// No picture: the caption shows the state's colours.
class ButtonGSText : public ButtonGS {
public:
    // Skin colour indices.
    ButtonGSText(int iPressed, int iReleased, int iRolledOver, int iShadow, int iDisabled, int iSound,
                 const Point2i& iShadowOffset);
    ButtonG* createG(Button* iButton) override;
};

// As the text look, with state colours each button may change.
class ButtonGSTextDynamic : public ButtonGSText {
public:
    using ButtonGSText::ButtonGSText;
    ButtonG* createG(Button* iButton) override;
};

// Draws nothing.
class ButtonGSInvisible : public ButtonGS {
public:
    explicit ButtonGSInvisible(int iSound) : ButtonGS(0, iSound) {}
    ButtonG* createG(Button* iButton) override;
};

// As the simple look; from indices it has no disabled picture and shows the released one.
class ButtonGSImage : public ButtonGS {
public:
    ButtonGSImage(int iPressed, int iReleased, int iRolledOver, int iSound);
    // The four pictures of the simple look's pattern.
    ButtonGSImage(const char* iKeyName, const char* iPattern, int iSound);
    ButtonG* createG(Button* iButton) override;
};

enum ButtonPart : int {
    BUTTON_PART_LEFT = 0,
    BUTTON_PART_MIDDLE = 1,
    BUTTON_PART_RIGHT = 2,
};
inline constexpr int BUTTON_PART_COUNT = 3;

// A left end, a stretched middle and a right end per state but disabled, at slot state * 3 + part.
class ButtonGS3Part : public ButtonGS {
public:
    ButtonGS3Part(const int (&iPressed)[BUTTON_PART_COUNT], const int (&iReleased)[BUTTON_PART_COUNT],
                  const int (&iRolledOver)[BUTTON_PART_COUNT], int iSound,
                  const int (&iColorIndices)[BUTTON_COLOR_COUNT]);
    // The pattern with "%s" as "LeftReleased", "MiddleReleased", ... "RightRolledOver".
    ButtonGS3Part(const char* iKeyName, const char* iPattern, int iSound);
    ButtonG* createG(Button* iButton) override;
};
