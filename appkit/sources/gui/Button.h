#pragma once
// The clickable element: a container drawn by the graphics its button style builds, with a caption
// label, an info-tip text, a click callback, an optional auto-repeat while held, and hot keys. A
// press of button 0 of cursor 0 captures the mouse; the release over the button clicks it.

#include "ComponentCallback.h"
#include "Container.h"
#include "utils/TimerBase.h"

#include <vector>

class ButtonG;
class ButtonGS;
class LabelEx;
class LabelGS;
class SheetStyle;

class Button : public Container {
public:
    // With a font index, the caption keeps the button caption style in that font whatever the
    // state; without one (-1) it follows the style's caption style of each state.
    Button(int iX, int iY, int iWidth, int iHeight, const StringBase<char>& iCaption, int iStyle,
           const StringBase<char>& iInfoTipText, int iPolice = -1);
    Button(const Rect2i& iRect, const StringBase<char>& iCaption, int iStyle, const StringBase<char>& iInfoTipText,
           int iPolice = -1);
    // The sheet style's button style, and its caption style whatever the state.
    Button(const Rect2i& iRect, const StringBase<char>& iCaption, const SheetStyle& iStyle,
           const StringBase<char>& iInfoTipText);
    // The graphics go first, then the caption with the other children.
    ~Button() override;

    ComponentCallback& getCallback() { return mCallback; }
    void setEnabled(bool iEnabled);
    bool isEnabled() const { return mEnabled; }
    void setText(const StringBase<char>& iText);
    // Disabled first, then released when not rolled over, pressed while holding the capture.
    int getState() const;
    LabelEx* getLabel() const { return mLabel; }
    ButtonG* getButtonG() const { return mButtonG; }
    // While set, every refresh gives the caption the style's caption style of the state.
    void setAutoLabelStyle(const bool iAuto) { mAutoLabelStyle = iAuto; }
    bool isAutoLabelStyle() const { return mAutoLabelStyle; }
    // 0 for none; otherwise the callback fires on the press and once a period while held.
    void setRepeatDelay(const Time iDelay) { mRepeatDelay = iDelay; }
    // The whole periods the last repeat check counted, 0 from the press on; a repeat's callback
    // reads how many periods it stands for.
    int getRepeatCount() const { return mRepeatCount; }
    void addHotKey(const int iKey) { mHotKeys.push_back(iKey); }
    // The caption takes the style, in colours multiplied by the button's.
    void applyLabelStyle(const LabelGS& iStyle);

    int render() override;
    void refresh() override;
    void refreshDelimiter() override;
    void update() override;
    void setClipGroup(ClipGroup2D* iClipGroup) override;
    StringBase<char> getInfoTipText() const override { return mInfoTipText; }
    int onMouseEvent(const MouseEvent& iEvent) override;
    int onKeyEvent(const KeyEvent& iEvent) override;
    void mouseReceiverLost() override { refresh(); }
    bool acceptsRollOver() const override { return true; }
    void rollOver() override { refresh(); }
    void rollOut() override { refresh(); }

private:
    void setUp(const StringBase<char>& iCaption, int iStyle, const LabelGS* iLabelStyle);
    ButtonGS* getStyle() const;
    // The client area less the style's caption margins.
    Point2i getCaptionSize(const ButtonGS& iStyle) const;
    void installDelimiter();
    // The sound, and the callback unless the repeat already fired it.
    void click();

    ComponentCallback mCallback;
    ButtonG* mButtonG = nullptr;
    LabelEx* mLabel = nullptr;
    StringBase<char> mInfoTipText;
    bool mEnabled = true;
    Time mRepeatDelay;
    TimerBase<Time> mRepeatTimer;
    int mRepeatCount = 0;
    std::vector<int> mHotKeys;
    bool mAutoLabelStyle = false;
};
