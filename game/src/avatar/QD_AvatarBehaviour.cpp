#include "QD_Avatar.h"

#include "KR_Exception.h"

// The states' actions and the reactions to projectiles belong to the match rules; until they
// come, every state is accepted and no message changes the avatar.
bool QD_Avatar::StateHandler(const Korrin::StateMachineEvent, const std::uint32_t state) {
    if (state == 2 || state > 9) {
        KR_THROW("QD_Avatar: no such avatar state");
    }
    return true;
}

bool QD_Avatar::receiveMessage(Korrin::KR_Message*) {
    return true;
}
