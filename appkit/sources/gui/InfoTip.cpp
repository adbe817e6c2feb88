/*
 * Runs a small cycle of hidden, waiting, shown and fading in. New data hides the panel, sizes it
 * to its text and content and restarts the delay; the regular update then waits for the delay,
 * picks a place on the screen and raises the alpha. The content component is attached and detached
 * through the interface manager's action queue, so it becomes a child only when that queue runs.
 * The text is a separate object that the tip deletes, positions and draws itself, and it may be
 * null when there is no font.
 */
#include "InfoTip.h"

#include "InterfaceManager.h"
#include "engine2d/Engine2D.h"
#include "engine2d/Police.h"
#include "engine2d/Text.h"
#include "input/InputManager.h"
#include "input/Mouse.h"
#include "main/ApplicationGeneric.h"
#include "utils/Assert.h"
#include "utils/ErrorCode.h"
#include "utils/Log.h"

#include <algorithm>

namespace {

constexpr int kTextFlags = TEXT_FLAG_ALIGN_H_CENTERED | TEXT_FLAG_MULTILINE;

} // namespace

InfoTip::InfoTip(const int iStyle) : Container(Rect2i(0, 0, kTextWidth, 10), iStyle) {
    const ApplicationGeneric* const application = getApplicationGeneric();
    if (application->getPoliceCount() > 0 && application->getPolice(0) != nullptr) {
        setPolice(application->getPolice(0));
    }
    setVisible(false);
    mDelayTimer.restart();
}

InfoTip::~InfoTip() {
    // The content component is its owner's, not one of the tip's children to delete.
    if (mData.mData != nullptr && mData.mData->getParent() == this) {
        removeComponent(mData.mData);
    }
    delete mText;
}

void InfoTip::setPolice(Police* const iPolice) {
    delete mText;
    mText = iPolice->createText(0, 0, kTextWidth, "", Color(0, 0, 0, 255), iPolice->getSize(), kTextFlags);
}

void InfoTip::setData(const InfoTipData& iData) {
    InterfaceManager* const manager = getApplicationGeneric()->getInterfaceManager();
    if (mData.mData != nullptr) {
        // Queued ahead of the add below, so content that appears in both the old and the new data
        // is taken out first and then put back.
        manager->pushAction(mData.mData, ACTION_REMOVE);
    }
    mData = iData;
    mDelayTimer.restart();
    setVisible(false);

    int width = 0;
    int height = 0;
    if (mText != nullptr) {
        mText->setText(mData.mText);
        width = mText->getTextWidth();
        height = mText->getHeight();
    }
    Component* const content = mData.mData;
    if (content != nullptr) {
        const int textHeight = height;
        // The text is stacked above the content and the wider of the two sets the width. A text
        // 100 wide over content 60 wide puts the content at x = 20.
        width = std::max(width, content->getWidth());
        height += content->getHeight();
        // Relative to the client area until the add places it.
        content->setPosition((width - content->getWidth()) / 2, textHeight, true);
        manager->pushAction(content, ACTION_ADD, this);
    }
    // Full size minus client size is the border, which is kept: a tip 210 wide with a client width
    // of 200 and a needed width of 80 becomes 90.
    setSize(getWidth() + width - getClientWidth(), getHeight() + height - getClientHeight(), true);
    setAlpha(0);
}

void InfoTip::forgetComponent(const Component* const iComponent) {
    if (mData.mData != iComponent) {
        return;
    }
    if (mData.mData->getParent() == this) {
        removeComponent(mData.mData);
    }
    // With text and component both cleared, update() returns early and the tip stays hidden until
    // setData() brings new content.
    mData.reset();
    setVisible(false);
}

int InfoTip::render() {
    int err = Container::render();
    if (err == ERROR_OK && mText != nullptr) {
        err = mText->render();
    }
    if (err != ERROR_OK) {
        KIT_LOG_FAILED_CALL(LOG_KIND_WARNING, err, "InfoTip::render");
    }
    return err;
}

void InfoTip::update() {
    Container::update();
    if (mData.mText.empty() && mData.mData == nullptr) {
        return;
    }
    if (!isVisible()) {
        // The alpha is still 0 from setData() when the tip appears; the fade advances from the
        // next update on.
        if (mDelayTimer.getTime() >= mData.mDelay) {
            show();
        }
        return;
    }
    const std::int32_t elapsed = mFadeTimer.getTime().getMilliseconds();
    // 100 ms gives 255 * 100 / 250 = 102, and from 250 ms on the cap holds 255. The 64-bit product
    // keeps a tip left open for hours from overflowing.
    setAlpha(int(std::min<std::int64_t>(255, std::int64_t(255) * elapsed / kFadeMilliseconds)));
}

// For a rectangle at (100, 50) of 40x20 and a tip of 60x30, above gives (90, 20) and above right
// gives (140, 20).
Point2i InfoTip::placeAt(const int iPlacement, const Point2i& iSize) const {
    const Rect2i& r = mData.mRect;
    const int w = iSize.x;
    const int h = iSize.y;
    switch (iPlacement) {
    case INFOTIP_ABOVE:
        return {r.x + (r.w - w) / 2, r.y - h};
    case INFOTIP_LEFT:
        return {r.x - w, r.y + (r.h - h) / 2};
    case INFOTIP_RIGHT:
        return {r.x + r.w, r.y + (r.h - h) / 2};
    case INFOTIP_BELOW:
        return {r.x + (r.w - w) / 2, r.y + r.h};
    case INFOTIP_ABOVE_LEFT:
        return {r.x - w, r.y - h};
    case INFOTIP_ABOVE_RIGHT:
        return {r.x + r.w, r.y - h};
    case INFOTIP_BELOW_LEFT:
        return {r.x - w, r.y + r.h};
    case INFOTIP_BELOW_RIGHT:
        return {r.x + r.w, r.y + r.h};
    case INFOTIP_AT_CURSOR: {
        const Point2i cursor = getApplicationGeneric()->getInputManager()->getMouse().getCursor(0).mPosition;
        return {cursor.x, cursor.y - h};
    }
    default:
        KIT_ASSERT(0);
        // Off screen, so that the fallback list decides.
        return {-w, -h};
    }
}

bool InfoTip::fitsOnScreen(const Point2i& iPosition, const Point2i& iSize) const {
    const Engine2D* const engine = getApplicationGeneric()->getEngine2D();
    // A tip that ends exactly on the right or bottom edge still fits.
    return iPosition.x >= 0 && iPosition.y >= 0 && iPosition.x + iSize.x <= engine->getWidth() &&
           iPosition.y + iSize.y <= engine->getHeight();
}

// Needs the size set by setData(). The requested placement is tried first, then the fallback list;
// the cursor placement is not in that list, so it is used only on request.
void InfoTip::show() {
    const Point2i size = getSize();
    int placement = mData.mPlacement;
    if (!fitsOnScreen(placeAt(placement, size), size)) {
        const auto fitting = std::find_if(kPlacements.begin(), kPlacements.end(),
                                          [&](const int iKind) { return fitsOnScreen(placeAt(iKind, size), size); });
        placement = fitting != kPlacements.end() ? *fitting : kPlacements.back();
    }
    mPlacement = placement;
    setPosition(placeAt(placement, size));
    // In a client area 80 wide, the text of width 200 starts at (80 - 200) / 2 = -60, which brings
    // its centred lines to the middle.
    if (mText != nullptr) {
        // The lines are centred within the text's own width, so that width is what centres them in the tip.
        mText->setPosition(getClientX() + (getClientWidth() - mText->getWidth()) / 2, getClientY());
    }
    setVisible(true);
    mFadeTimer.restart();
}

void InfoTip::setAlpha(const int iAlpha) {
    // Once the fade is over, each update asks for 255 again and stops here. The text is checked
    // separately because setPolice() can replace it with one of another alpha.
    if (mColor.getA() == iAlpha && (mText == nullptr || mText->getColor().getA() == iAlpha)) {
        return;
    }
    if (mText != nullptr) {
        mText->setAlpha(static_cast<unsigned char>(iAlpha));
    }
    setColor(Color(255, 255, 255, iAlpha));
}
