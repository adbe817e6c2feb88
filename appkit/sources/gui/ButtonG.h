#pragma once
// The graphics of one button, built by its button style: the images that draw the button's
// current state. Each one uses its style from construction to destruction.

#include "ButtonGS.h"

class ClipGroup2D;
class Image2D;
class Texture;

class ButtonG {
public:
    // Neither is owned.
    ButtonG(ButtonGS* iStyle, Button* iButton);
    virtual ~ButtonG();
    ButtonG(const ButtonG&) = delete;
    ButtonG& operator=(const ButtonG&) = delete;

    virtual int render() = 0;
    virtual int refresh() = 0;
    // Once a frame.
    virtual void update() {}
    // The picture that stands for the button at rest.
    virtual Texture* getDefaultTexture() const { return nullptr; }
    virtual void setClipGroup(ClipGroup2D* iClipGroup) = 0;

    ButtonGS* getStyle() const { return mStyle; }

protected:
    ButtonGS* const mStyle;
    Button* const mButton;
};

// One image showing the style's picture of the state.
class ButtonGSimple : public ButtonG {
public:
    // A style with state colours makes the caption follow the state's style.
    ButtonGSimple(ButtonGSSimple* iStyle, Button* iButton);
    ~ButtonGSimple() override;
    int render() override;
    int refresh() override;
    Texture* getDefaultTexture() const override;
    void setClipGroup(ClipGroup2D* iClipGroup) override;
    const Image2D* getImage() const { return mImage; }

private:
    Image2D* mImage;
};

// The released image under the three others, each fading in while its state shows and out after.
class ButtonGProgressive : public ButtonG {
public:
    ButtonGProgressive(ButtonGSProgressive* iStyle, Button* iButton);
    ~ButtonGProgressive() override;
    // The images that are not fully transparent, in state order.
    int render() override;
    int refresh() override;
    // Runs the fades by the frame time.
    void update() override;
    Texture* getDefaultTexture() const override;
    void setClipGroup(ClipGroup2D* iClipGroup) override;
    const Image2D* getImage(const int iState) const { return mImages[iState]; }

private:
    int alphaOf(int iState, int iAlpha) const;

    Image2D* mImages[BUTTON_STATE_COUNT];
    // How far each state's image has faded in, up to the style's duration.
    Time mFadeTimes[BUTTON_STATE_COUNT];
};

// One image showing the button's own picture of the state.
class ButtonGSimpleDynamic : public ButtonG {
public:
    ButtonGSimpleDynamic(ButtonGSSimpleDynamic* iStyle, Button* iButton);
    ~ButtonGSimpleDynamic() override;
    int render() override;
    int refresh() override;
    Texture* getDefaultTexture() const override { return mTextures[BUTTON_STATE_RELEASED]; }
    void setClipGroup(ClipGroup2D* iClipGroup) override;

    // Not owned; null draws nothing.
    void setTexture(int iState, Texture* iTexture);
    Texture* getTexture(int iState) const;
    const Image2D* getImage() const { return mImage; }

private:
    Image2D* mImage;
    Texture* mTextures[BUTTON_STATE_COUNT] = {};
};

// Draws nothing: the caption takes the state's style.
class ButtonGText : public ButtonG {
public:
    ButtonGText(ButtonGS* iStyle, Button* iButton);
    int render() override { return 0; }
    int refresh() override { return 0; }
    void setClipGroup(ClipGroup2D*) override {}
};

// The caption takes this button's own copy of the state's style.
class ButtonGTextDynamic : public ButtonGText {
public:
    ButtonGTextDynamic(ButtonGSTextDynamic* iStyle, Button* iButton);
    int refresh() override;

    // The text colour of a state, or with BUTTON_COLOR_SHADOW the shadow colour of all four.
    void setStateColour(int iIndex, Color iColor);
    const LabelGS& getLabelStyle(const int iState) const { return mLabelStyles[static_cast<std::size_t>(iState)]; }

private:
    std::array<LabelGS, BUTTON_STATE_COUNT> mLabelStyles;
};

class ButtonGInvisible : public ButtonG {
public:
    using ButtonG::ButtonG;
    int render() override { return 0; }
    int refresh() override { return 0; }
    void setClipGroup(ClipGroup2D*) override {}
};

// One image; a style without a disabled picture shows the released one.
class ButtonGImage : public ButtonG {
public:
    ButtonGImage(ButtonGSImage* iStyle, Button* iButton);
    ~ButtonGImage() override;
    int render() override;
    int refresh() override;
    Texture* getDefaultTexture() const override;
    void setClipGroup(ClipGroup2D* iClipGroup) override;
    const Image2D* getImage() const { return mImage; }

private:
    Image2D* mImage;
};

// The ends keep their pictures' proportions at the button's height; the middle fills the rest.
class ButtonG3Part : public ButtonG {
public:
    ButtonG3Part(ButtonGS3Part* iStyle, Button* iButton);
    ~ButtonG3Part() override;
    int render() override;
    int refresh() override;
    void setClipGroup(ClipGroup2D* iClipGroup) override;
    const Image2D* getImage(const int iPart) const { return mImages[iPart]; }

private:
    Image2D* mImages[BUTTON_PART_COUNT];
};
