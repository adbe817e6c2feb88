#pragma once
// The one definition of the game packets' bytes: which ids exist, who may send them, when they
// are read, and their fields in order. The writer and the reader both work from the same field
// lists; offsets and sizes follow from them.

#include "QD_Packet.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace Korrin {
class KR_NetStream;
class KR_Session;
} // namespace Korrin

// A tolerated packet is the server's to send; a client's copy is handed on for the server to
// consume without effect, and does not end the session.
enum class QD_PacketDirection { SERVER_TO_CLIENT, SERVER_TO_CLIENT_TOLERATED, CLIENT_TO_SERVER, BOTH };

// One member of a packet value or of a list entry on the wire, as wide as the member's type.
template <typename Record> struct QD_PacketField {
    constexpr QD_PacketField() = default;
    constexpr QD_PacketField(std::uint8_t Record::*const member) : u8(member), width(sizeof(std::uint8_t)) {}
    constexpr QD_PacketField(std::uint16_t Record::*const member) : u16(member), width(sizeof(std::uint16_t)) {}
    // A signed member travels as its two's-complement bits.
    constexpr QD_PacketField(std::int16_t Record::*const member) : i16(member), width(sizeof(std::int16_t)) {}
    constexpr QD_PacketField(std::uint32_t Record::*const member) : u32(member), width(sizeof(std::uint32_t)) {}

    std::uint32_t get(const Record& record) const {
        if (u8 != nullptr) {
            return record.*u8;
        }
        if (u16 != nullptr) {
            return record.*u16;
        }
        if (i16 != nullptr) {
            return static_cast<std::uint16_t>(record.*i16);
        }
        return record.*u32;
    }

    void set(Record& record, const std::uint32_t value) const {
        if (u8 != nullptr) {
            record.*u8 = static_cast<std::uint8_t>(value);
        } else if (u16 != nullptr) {
            record.*u16 = static_cast<std::uint16_t>(value);
        } else if (i16 != nullptr) {
            record.*i16 = static_cast<std::int16_t>(value);
        } else {
            record.*u32 = value;
        }
    }

    // The one of the member's type points at it; the others stay null.
    std::uint8_t Record::*u8 = nullptr;
    std::uint16_t Record::*u16 = nullptr;
    std::int16_t Record::*i16 = nullptr;
    std::uint32_t Record::*u32 = nullptr;
    std::uint32_t width = 0;
};

// The list that may end a packet: a count, then that many entries.
enum class QD_PacketList : std::uint8_t {
    NONE,
    AVATARS,
    REMOVED_NETIDS,
    // Bytes the reader skips.
    DATA,
};

// The most fields a packet has after its id, not counting its list.
constexpr std::size_t QD_PACKET_FIELDS_MAX = 3;

struct QD_PacketLayout {
    QD_PacketId id;
    const char* name;
    QD_PacketDirection direction;
    bool readInLobby;
    bool readInMatch;
    // In order after the id; the first fieldCount are used.
    std::array<QD_PacketField<QD_Packet>, QD_PACKET_FIELDS_MAX> fields;
    std::uint32_t fieldCount;
    QD_PacketList list;
    // Bytes needed before the packet's size is known, up to and with the list's count: its whole
    // size when that is fixed. It follows from the fields.
    std::uint32_t header;
};

// Longest lists whose packet fits a session's receive queue; a longer one could never arrive whole.
constexpr std::uint32_t QD_AVATAR_LIST_MAX = 340;
constexpr std::uint32_t QD_AI_ACTION_DATA_MAX = 2037;
constexpr std::uint32_t QD_AVATARS_REMOVED_MAX = 255;

// Ticks travel as whole milliseconds of the sender's tick in seconds; a tick below 0 or beyond 32
// bits of milliseconds is clamped.
std::uint32_t get_packet_tick(float seconds);
float get_tick_seconds(std::uint32_t milliseconds);

// Null for an id that is no packet.
const QD_PacketLayout* find_packet_layout(std::uint16_t id);
// The size the header at the front of the session's unread bytes announces; the header must be
// there. Up to 4 + 6 * 65535 bytes: the caller compares it with what a queue can hold.
std::uint32_t get_packet_size(const QD_PacketLayout& layout, const Korrin::KR_Session& session);
std::uint32_t get_packet_size(const QD_Packet& packet);

// The list sizes must be within the maxima above.
void encode_packet(const QD_Packet& packet, Korrin::KR_NetStream& stream);
// Reads the whole packet at the front of the session's unread bytes without consuming it. The
// lists are copied into the given room; a room shorter than an announced count throws.
void decode_packet(const Korrin::KR_Session& session, QD_Packet& packet, std::span<QD_AvatarListEntry> avatars,
                   std::span<std::uint16_t> removed);
