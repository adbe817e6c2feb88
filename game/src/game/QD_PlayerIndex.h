#pragma once
// Where an avatar is placed among the players: its controller id, or its arena slot when the
// computer plays it.

#include "avatar/QD_Avatar.h"

#include <cstdint>

inline std::uint32_t get_player_index(const QD_Avatar& avatar) {
    return avatar.get_controller_id() == QD_CONTROLLER_COMPUTER ? avatar.get_slot() : avatar.get_controller_id();
}
