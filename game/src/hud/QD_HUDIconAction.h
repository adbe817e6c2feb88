#pragma once
// The click action of one icon: a spell-bar icon asks for a spell of the book (message 0), an
// invoked-list icon for the removal of an invoked spell (message 1); the value is the data.

#include <cstdint>

class Button;

class QD_HUDIconAction {
public:
    enum Kind : std::uint8_t {
        SPELL_BAR = 0,
        INVOKED_LIST = 1,
    };

    // A live action becomes the button's click callback; an inert one leaves the button silent.
    QD_HUDIconAction(Button& iButton, std::uint8_t iValue, Kind iKind, bool iLive);

    Button& get_button() const { return *mButton; }
    std::uint8_t get_value() const { return mValue; }
    Kind get_kind() const { return mKind; }

private:
    Button* mButton;
    std::uint8_t mValue;
    Kind mKind;
};
