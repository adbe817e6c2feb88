/*
 * Sets a bar's pixel width from a value and its maximum, working from the width and x recorded at
 * construction, so rounding does not build up over repeated updates.
 */
#include "QD_HUDGauge.h"

#include "QD_HUDLayout.h"

#include "avatar/QD_Avatar.h"

#include "gui/Button.h"

#include <algorithm>

QD_HUDGauge::QD_HUDGauge(Container& iContainer, Button* const iBar, const QD_Avatar& iAvatar)
    : mBar(iBar), mAvatar(iAvatar) {
    iContainer.addComponent(iBar);
    mFullWidth = iBar->getWidth();
    mStartX = iBar->getRelativePosition().x;
}

void QD_HUDGauge::set_horizontal_scale(const float iScale) {
    mHorizontalScale = iScale;
    const int width = static_cast<int>(iScale * float(mFullWidth));
    // One refresh, after the move where there is one.
    const bool rightHand = QD_HUDIsRightHand(mAvatar.get_slot());
    mBar->setSize(width, mBar->getHeight(), !rightHand);
    if (rightHand) {
        // With a full width of 100 at x 50, a quarter gives width 25 and x 125, so the right end
        // stays at 150.
        mBar->setRelativePosition({mStartX + mFullWidth - width, mBar->getRelativePosition().y});
    }
}

void QD_HUDGauge::set_ratio(const std::int16_t iValue, const std::int16_t iMaximum) {
    const double ratio = iMaximum > 0 ? std::clamp(double(iValue) / double(iMaximum), 0.0, 1.0) : 0.0;
    set_horizontal_scale(static_cast<float>(ratio));
}
