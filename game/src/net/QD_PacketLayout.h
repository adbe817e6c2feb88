#pragma once
// The one definition of the game packets' bytes: which ids exist, who may send them, when they
// are read, and how their fields are placed. The writer and the reader both go through it.

#include "QD_Packet.h"

#include <cstdint>
#include <span>

namespace Korrin {
class KR_NetStream;
class KR_Session;
} // namespace Korrin

// A tolerated packet is the server's to send; a client's copy is handed on for the server to
// consume without effect, and does not end the session.
enum class QD_PacketDirection { SERVER_TO_CLIENT, SERVER_TO_CLIENT_TOLERATED, CLIENT_TO_SERVER, BOTH };

struct QD_PacketLayout {
    QD_PacketId id;
    const char* name;
    // Bytes needed before the packet's size is known: its whole size when that is fixed.
    std::uint32_t header;
    QD_PacketDirection direction;
    bool readInLobby;
    bool readInMatch;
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
