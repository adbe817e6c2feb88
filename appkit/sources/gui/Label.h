#pragma once
// One text inside the component's rectangle, in the font, colour and alignment of a label style,
// with an optional drop shadow drawn first as a second text at an offset.

#include "Component.h"
#include "utils/Point2i.h"

class LabelGS;
class Police;
class Text;

class Label : public Component {
public:
    // Without a font the application's first.
    Label(int iX, int iY, int iWidth, int iHeight, const StringBase<char>& iText, Color iColor, int iFlags,
          Police* iPolice = nullptr);
    Label(const Rect2i& iRect, const StringBase<char>& iText, Color iColor, int iFlags, Police* iPolice = nullptr);
    Label(const Rect2i& iRect, const StringBase<char>& iText, const LabelGS& iStyle);
    // The style manager's label style of that id.
    Label(const Rect2i& iRect, const StringBase<char>& iText, int iStyle);
    // The info-tip component goes after the current event.
    ~Label() override;

    void setText(const StringBase<char>& iText);
    void setStyle(const LabelGS& iStyle);
    void setAlignV(int iAlignV);
    void setAlignH(int iAlignH);
    void setMultiline(bool iMultiline);
    // Lays the text out and aligns it in a room of the rectangle (its corner taken from the
    // rectangle's) rather than in the whole rectangle; a text wider or taller than the room is drawn
    // smaller, at the largest size at which it fits.
    void setTextRoom(const Rect2i& iRoom);
    // Alpha 0 removes the shadow.
    void setShadowColor(Color iColor);
    void setShadowOffset(const Point2i& iOffset);
    // The previous info-tip component is deleted after the current event.
    void setInfoTip(const StringBase<char>& iText, Component* iData);
    Text* getText() const { return mText; }
    Text* getShadowText() const { return mShadowText; }

    // The shadow first.
    int render() override;
    // Aligns, and the texts take the component's width.
    void refresh() override;
    void setClipGroup(ClipGroup2D* iClipGroup) override;
    void setColor(Color iColor) override;
    StringBase<char> getInfoTipText() const override { return mInfoTipText; }
    Component* getInfoTipData() const override { return mInfoTipData; }

private:
    void setUp(const LabelGS& iStyle, Police* iPolice, const StringBase<char>& iText);
    void align();
    // Where the text is laid out, on the screen.
    Rect2i textRoom() const;
    void fitRoom();
    void setTextSize(int iSize);
    void updateShadow();
    void placeShadow();

    Text* mText = nullptr;
    StringBase<char> mInfoTipText;
    Component* mInfoTipData = nullptr;
    int mAlignV = 0;
    bool mHasRoom = false;
    Rect2i mRoom;
    Text* mShadowText = nullptr;
    Color mShadowColor;
    Point2i mShadowOffset;
};

// A label with a settable info-tip placement that may refuse the roll-over, as a button's caption
// does so that the button keeps it.
class LabelEx : public Label {
public:
    LabelEx(const Rect2i& iRect, const StringBase<char>& iText, const LabelGS& iStyle) : Label(iRect, iText, iStyle) {}

    void setAcceptsRollOver(const bool iAccepts) { mAcceptsRollOver = iAccepts; }
    void setInfoTipPlacement(const int iPlacement) { mInfoTipPlacement = iPlacement; }
    int getInfoTipStyle() const override { return mInfoTipPlacement; }
    bool acceptsRollOver() const override { return mAcceptsRollOver; }

private:
    int mInfoTipPlacement = 0;
    bool mAcceptsRollOver = true;
};
