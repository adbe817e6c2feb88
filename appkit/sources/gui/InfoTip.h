#pragma once
// The floating panel that shows the info-tip text, and a component, of the element under cursor 0
// once the delay has run, placed next to that element so that it stays on the screen, and fading
// in. The interface manager owns the one info tip and hands it each new request.

#include "Container.h"
#include "InfoTipData.h"
#include "utils/TimerBase.h"

#include <array>

class Police;
class Text;

enum InfoTipPlacement : int {
    INFOTIP_ABOVE = 0,
    INFOTIP_LEFT = 1,
    INFOTIP_RIGHT = 2,
    INFOTIP_BELOW = 3,
    INFOTIP_ABOVE_LEFT = 4,
    INFOTIP_ABOVE_RIGHT = 5,
    INFOTIP_BELOW_LEFT = 6,
    INFOTIP_BELOW_RIGHT = 7,
    INFOTIP_AT_CURSOR = 8,
};

class InfoTip : public Container {
public:
    // Hidden, with a text of the application's first font when it has one.
    explicit InfoTip(int iStyle);
    ~InfoTip() override;

    // A new text of that font in place of the old.
    void setPolice(Police* iPolice);
    // Hides the tip and restarts the delay. The content component stays its owner's: the tip only
    // shows it as a child.
    void setData(const InfoTipData& iData);
    const InfoTipData& getData() const { return mData; }
    // The content component is being deleted: the tip drops it and hides.
    void forgetComponent(const Component* iComponent);

    int render() override;
    // Shows the tip once the delay has run, then fades it in.
    void update() override;

    int getPlacement() const { return mPlacement; }
    const Text* getText() const { return mText; }

    static constexpr int kTextWidth = 200;
    static constexpr std::int32_t kFadeMilliseconds = 250;

private:
    // The top-left corner of a tip of that size for the placement kind.
    Point2i placeAt(int iPlacement, const Point2i& iSize) const;
    bool fitsOnScreen(const Point2i& iPosition, const Point2i& iSize) const;
    void show();
    void setAlpha(int iAlpha);

    InfoTipData mData;
    TimerBase<Time> mDelayTimer;
    TimerBase<Time> mFadeTimer;
    Text* mText = nullptr;
    // Tried in order when the content's own placement does not fit; the last is kept when none does.
    static constexpr std::array<int, 8> kPlacements = {INFOTIP_ABOVE,      INFOTIP_BELOW,       INFOTIP_RIGHT,
                                                       INFOTIP_LEFT,       INFOTIP_ABOVE_RIGHT, INFOTIP_ABOVE_LEFT,
                                                       INFOTIP_BELOW_LEFT, INFOTIP_BELOW_RIGHT};
    int mPlacement = INFOTIP_ABOVE;
};
