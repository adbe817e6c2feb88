/*
 * Turns mouse, key and frame events into calls of one callback, and keeps the caption and the
 * graphics in line with the button's state. The state is not stored: it is worked out from the
 * enabled flag, the roll-over and the mouse capture, so whatever changes one of these is followed
 * by a refresh. The constructors end in one set-up, which builds the caption first and then lets
 * the style create the graphics. With a repeat delay the press and the frame update fire the
 * callback, and the release only plays the sound.
 */
#include "Button.h"

#include "ButtonG.h"
#include "ButtonGS.h"
#include "ComponentDelimiter.h"
#include "ComponentGSManager.h"
#include "InterfaceManager.h"
#include "KeyEvent.h"
#include "Label.h"
#include "LabelGS.h"
#include "SheetStyle.h"
#include "input/Mouse.h"
#include "input/MouseEvent.h"
#include "main/ApplicationGeneric.h"
#include "sound/SoundManager.h"
#include "utils/Assert.h"
#include "utils/ErrorCode.h"
#include "utils/Log.h"

namespace {

constexpr Rect2i kNoMargins(0, 0, 0, 0);

InterfaceManager* Interface() {
    return getApplicationGeneric()->getInterfaceManager();
}

} // namespace

Button::Button(const int iX, const int iY, const int iWidth, const int iHeight, const StringBase<char>& iCaption,
               const int iStyle, const StringBase<char>& iInfoTipText, const int iPolice)
    : Button(Rect2i(iX, iY, iWidth, iHeight), iCaption, iStyle, iInfoTipText, iPolice) {}

Button::Button(const Rect2i& iRect, const StringBase<char>& iCaption, const int iStyle,
               const StringBase<char>& iInfoTipText, const int iPolice)
    : Container(iRect, CGS_CONTAINER_INVISIBLE, &kNoMargins), mInfoTipText(iInfoTipText) {
    if (iPolice < 0) {
        setUp(iCaption, iStyle, nullptr);
        return;
    }
    // A copy of the shared caption style takes the font, so the other buttons keep theirs.
    LabelGS caption = *getApplicationGeneric()->getComponentGSManager()->getLabelGS(CGS_LABEL_BUTTON_DEFAULT);
    caption.setPolice(iPolice);
    setUp(iCaption, iStyle, &caption);
}

Button::Button(const Rect2i& iRect, const StringBase<char>& iCaption, const SheetStyle& iStyle,
               const StringBase<char>& iInfoTipText)
    : Container(iRect, CGS_CONTAINER_INVISIBLE, &kNoMargins), mInfoTipText(iInfoTipText) {
    setUp(iCaption, iStyle.getKind(), &iStyle.getLabelStyle());
}

Button::~Button() {
    delete mButtonG;
}

// The order matters. The automatic caption flag is set before the graphics are created because
// their constructors may overwrite it, and the label must exist before the first refresh of the
// graphics, which may restyle it.
void Button::setUp(const StringBase<char>& iCaption, const int iStyle, const LabelGS* const iLabelStyle) {
    mAutoLabelStyle = iLabelStyle == nullptr;
    ButtonGS* const style = getApplicationGeneric()->getComponentGSManager()->getButtonGS(iStyle);
    mLabel = new LabelEx(Rect2i(style->getMargins().getPosition(), getCaptionSize(*style)), iCaption,
                         iLabelStyle != nullptr ? *iLabelStyle : style->getLabelStyle(BUTTON_STATE_RELEASED));
    mLabel->setAcceptsRollOver(false);
    addComponent(mLabel);
    mButtonG = style->createG(this);
    KIT_ASSERT(mButtonG);
    ReportRefreshFailure(mButtonG->refresh());
    installDelimiter();
}

// The margins' width and height serve as the right and bottom insets. A client area of 100 by 30
// with margins 5, 4, 5, 4 leaves 90 by 22.
Point2i Button::getCaptionSize(const ButtonGS& iStyle) const {
    const Rect2i& margins = iStyle.getMargins();
    return {getClientWidth() - margins.x - margins.w, getClientHeight() - margins.y - margins.h};
}

ButtonGS* Button::getStyle() const {
    return mButtonG->getStyle();
}

void Button::installDelimiter() {
    ComponentDelimiter* const delimiter = getStyle()->getDelimiter();
    if (delimiter != nullptr) {
        setComponentDelimiter(delimiter);
    }
}

void Button::setEnabled(const bool iEnabled) {
    mEnabled = iEnabled;
    refresh();
}

void Button::setText(const StringBase<char>& iText) {
    mLabel->setText(iText);
    refresh();
}

int Button::getState() const {
    if (!mEnabled) {
        return BUTTON_STATE_DISABLED;
    }
    if (!mRolledOver) {
        return BUTTON_STATE_RELEASED;
    }
    return isMouseReceiver() ? BUTTON_STATE_PRESSED : BUTTON_STATE_ROLLED_OVER;
}

void Button::applyLabelStyle(const LabelGS& iStyle) {
    mLabel->setStyle(iStyle);
    const Color color = getColor();
    mLabel->setColor(color * iStyle.getColor());
    mLabel->setShadowColor(color * iStyle.getShadowColor());
}

// The graphics are drawn before the children, so the caption lies over them. If they fail, the
// caption is not drawn either.
int Button::render() {
    const int err = mButtonG->render();
    if (err != ERROR_OK) {
        KIT_LOG_FAILED_CALL(LOG_KIND_WARNING, err, "Button::render");
        return err;
    }
    return Container::render();
}

// The graphics come last, so those that style the caption themselves, as ButtonGTextDynamic does,
// have the final say over it.
void Button::refresh() {
    Container::refresh();
    const Point2i captionSize = getCaptionSize(*getStyle());
    mLabel->setSize(captionSize.x, captionSize.y, true);
    if (mAutoLabelStyle) {
        applyLabelStyle(getStyle()->getLabelStyle(getState()));
    }
    mButtonG->refresh();
}

void Button::refreshDelimiter() {
    Container::refreshDelimiter();
    installDelimiter();
}

void Button::update() {
    Container::update();
    // The test for a positive delay also keeps the division below from a zero divisor when there
    // is no repeat.
    if (mRepeatDelay > Time(0) && mEnabled && isMouseReceiver()) {
        if (contains(getApplicationGeneric()->getMouse().getCursor(0).mPosition)) {
            // Late frames are merged: with a delay of 100 ms and 250 ms on the timer, the count is
            // 2, the callback fires once and 50 ms stay on the timer.
            const std::int32_t periods = mRepeatTimer.getTime().getMilliseconds() / mRepeatDelay.getMilliseconds();
            mRepeatCount = periods;
            if (periods != 0) {
                // The part of a period already held counts towards the next.
                mRepeatTimer.setTime(mRepeatTimer.getTime() - periods * mRepeatDelay);
                mCallback.fire(this);
            }
        } else {
            // Time spent off the button does not count, so coming back starts a whole new period.
            mRepeatTimer.restart();
        }
    }
    mButtonG->update();
}

// The graphics are not a child component, so the clip group has to be handed to them separately.
void Button::setClipGroup(ClipGroup2D* const iClipGroup) {
    Container::setClipGroup(iClipGroup);
    mButtonG->setClipGroup(iClipGroup);
}

void Button::click() {
    getApplicationGeneric()->getSoundManager()->playSound(getStyle()->getSound(), -1, false);
    if (mRepeatDelay == Time(0)) {
        mCallback.fire(this);
    }
}

// The children get the event first, and one they handle never reaches the button.
int Button::onMouseEvent(const MouseEvent& iEvent) {
    const int result = Container::onMouseEvent(iEvent);
    if (result != 0) {
        return result;
    }
    if (iEvent.isPrimary(MOUSEEVENT_BUTTON_PRESSED)) {
        if (!mEnabled || (isMouseReceiver() && !contains(getEventPosition(iEvent)))) {
            return 0;
        }
        // The capture is taken before the refresh, because the pressed state is read from it.
        Interface()->setMouseReceiver(this);
        refresh();
        if (mRepeatDelay > Time(0)) {
            mRepeatTimer.restart();
            mRepeatCount = 0;
            mCallback.fire(this);
        }
        return 1;
    }
    if (iEvent.isPrimary(MOUSEEVENT_BUTTON_RELEASED) && isMouseReceiver()) {
        // A release outside the button gives up the capture without a click, which lets the user
        // cancel a press. On a click, the callback runs while the capture is still held.
        if (mEnabled && contains(getEventPosition(iEvent))) {
            click();
        }
        Interface()->removeMouseReceiver(this);
        return 1;
    }
    return 0;
}

int Button::onKeyEvent(const KeyEvent& iEvent) {
    const int result = Container::onKeyEvent(iEvent);
    if (result != 0) {
        return result;
    }
    if (iEvent.getKind() != 0 || !mEnabled) {
        return 0;
    }
    // The first match ends the search, so a key added twice still clicks once.
    for (const int key : mHotKeys) {
        if (key == iEvent.getKey()) {
            click();
            return 1;
        }
    }
    return 0;
}
