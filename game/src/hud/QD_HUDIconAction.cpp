#include "QD_HUDIconAction.h"

#include "gui/Button.h"

#include "KR_MessagePump.h"

namespace {

// The value and kind travel in the callback's data word itself, so a click needs no action
// alive: the icons of a panel replaced on the display outlive its actions.
void* Encode(const std::uint8_t iValue, const QD_HUDIconAction::Kind iKind) {
    return reinterpret_cast<void*>(std::uintptr_t(iKind) << 8 | iValue);
}

void SendCommand(Component*, void* const iData) {
    const auto word = reinterpret_cast<std::uintptr_t>(iData);
    const Korrin::KR_MESSAGETYPE type =
        (word >> 8) != QD_HUDIconAction::SPELL_BAR ? Korrin::KR_MSG_REMOVE_SPELL : Korrin::KR_MSG_ADD_SPELL;
    Korrin::KR_MessagePump::sendMessage(type, word & 0xFF, 0.0f);
}

} // namespace

QD_HUDIconAction::QD_HUDIconAction(Button& iButton, const std::uint8_t iValue, const Kind iKind, const bool iLive)
    : mButton(&iButton), mValue(iValue), mKind(iKind) {
    if (iLive) {
        iButton.getCallback().set(SendCommand, Encode(iValue, iKind));
    }
}
