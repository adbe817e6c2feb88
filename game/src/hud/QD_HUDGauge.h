#pragma once
// A bar whose width follows a ratio: the life or mana of one avatar. On the right-hand panels the
// bar keeps its right end, so it shrinks toward the screen's edge.

#include <cstdint>

class Button;
class Container;
class QD_Avatar;

class QD_HUDGauge {
public:
    // Adds the bar to the container; its size and place there are those of the full bar.
    QD_HUDGauge(Container& iContainer, Button* iBar, const QD_Avatar& iAvatar);

    // The bar takes that share of its full width, truncated to whole pixels.
    void set_horizontal_scale(float iScale);
    // The share value / maximum, within 0 to 1; a maximum of 0 or less gives an empty bar.
    void set_ratio(std::int16_t iValue, std::int16_t iMaximum);

    float get_horizontal_scale() const { return mHorizontalScale; }
    Button& get_bar() const { return *mBar; }

private:
    int mFullWidth;
    // The bar's x in the container when full.
    int mStartX;
    float mHorizontalScale = 1.0f;
    Button* mBar;
    const QD_Avatar& mAvatar;
};
