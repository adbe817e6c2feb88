#pragma once
// The game packets between the server and its clients, as values. On the wire each is a 16-bit
// id and its fields, little-endian and packed, with no other framing; QD_PacketLayout.cpp lists
// each id's fields. A packet value carries the fields of its id; the others stay 0. Controller ids,
// slots, states and invoked-spell indexes mean what they mean to the avatar (QD_Avatar.h).

#include <cstdint>
#include <span>

enum QD_PacketId : std::uint16_t {
    QD_PACKET_AVATAR_LIST = 0x20,
    QD_PACKET_SERVER_FULL = 0x21,
    QD_PACKET_CHARACTER_CHOICE = 0x22,
    QD_PACKET_CURSOR_POSITION = 0x23,
    QD_PACKET_CONTROLLER = 0x24,
    QD_PACKET_AVATARS_REMOVED = 0x25,
    QD_PACKET_MATCH_START = 0x26,
    QD_PACKET_READY = 0x27,
    QD_PACKET_AI_ACTION = 0x28,
    QD_PACKET_SERVER_TICK = 0x29,
    QD_PACKET_LIFE = 0x30,
    QD_PACKET_MANA = 0x31,
    QD_PACKET_SPELL_ADDED = 0x32,
    QD_PACKET_ADD_SPELL_REQUEST = 0x33,
    QD_PACKET_CHANGE_TARGET = 0x34,
    QD_PACKET_MATCH_RESULT = 0x35,
    QD_PACKET_REMOVE_SPELL_REQUEST = 0x36,
    QD_PACKET_SPELL_REMOVED = 0x37,
};

// The screen that cursor positions are on.
constexpr std::uint16_t QD_CURSOR_SCREEN_WIDTH = 640;
constexpr std::uint16_t QD_CURSOR_SCREEN_HEIGHT = 480;

struct QD_AvatarListEntry {
    std::uint16_t netid = 0;
    std::uint8_t avatarClass = 0;
    std::uint8_t sex = 0;
    std::uint8_t controller = 0;
    std::uint8_t slot = 0;

    bool operator==(const QD_AvatarListEntry&) const = default;
};

struct QD_Packet {
    QD_PacketId id = QD_PACKET_READY;
    // Character choice, AI action, life, mana and the four spell packets; the source of a change
    // of target.
    std::uint16_t netid = 0;
    std::uint16_t target = 0;
    // The spell number in the spell book (spell added, add request) or the index in the invoked
    // spells (remove request, spell removed).
    std::uint16_t spell = 0;
    // Life or mana.
    std::int16_t value = 0;
    // Character choice; for the match start the class whose arena is played.
    std::uint8_t avatarClass = 0;
    std::uint8_t sex = 0;
    // Cursor position: which cursor, and where on the 640 by 480 screen.
    std::uint8_t cursor = 0;
    std::uint16_t x = 0;
    std::uint16_t y = 0;
    // Controller assignment.
    std::uint8_t controller = 0;
    // AI action: the state the avatar's computer-opponent layer enters.
    std::uint8_t action = 0;
    // AI action and server tick: the sender's tick in milliseconds.
    std::uint32_t tick = 0;
    // Match result: not 0 when the receiving client's team won.
    std::uint8_t result = 0;
    std::span<const QD_AvatarListEntry> avatars = {};
    // Avatars removed: their network ids.
    std::span<const std::uint16_t> removed = {};
};
