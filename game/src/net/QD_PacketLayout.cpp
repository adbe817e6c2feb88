#include "QD_PacketLayout.h"

#include "KR_Exception.h"
#include "kr_network/KR_NetStream.h"
#include "kr_network/KR_Session.h"

namespace {

using Korrin::KR_NetStream;
using Korrin::KR_Session;

constexpr QD_PacketDirection TO_CLIENT = QD_PacketDirection::SERVER_TO_CLIENT;
constexpr QD_PacketDirection TOLERATED = QD_PacketDirection::SERVER_TO_CLIENT_TOLERATED;
constexpr QD_PacketDirection TO_SERVER = QD_PacketDirection::CLIENT_TO_SERVER;
constexpr QD_PacketDirection BOTH = QD_PacketDirection::BOTH;

constexpr QD_PacketLayout LAYOUTS[] = {
    {QD_PACKET_AVATAR_LIST, "avatar list", 4, TO_CLIENT, true, false},
    {QD_PACKET_SERVER_FULL, "server full", 2, TO_CLIENT, true, false},
    {QD_PACKET_CHARACTER_CHOICE, "character choice", 6, BOTH, true, false},
    {QD_PACKET_CURSOR_POSITION, "cursor position", 7, BOTH, true, true},
    {QD_PACKET_CONTROLLER, "controller assignment", 3, TOLERATED, true, false},
    {QD_PACKET_AVATARS_REMOVED, "avatars removed", 3, TO_CLIENT, true, true},
    {QD_PACKET_MATCH_START, "match start", 3, TOLERATED, true, false},
    {QD_PACKET_READY, "ready", 2, BOTH, false, true},
    {QD_PACKET_AI_ACTION, "computer-opponent action", 11, TO_CLIENT, false, true},
    {QD_PACKET_SERVER_TICK, "server tick", 6, TO_CLIENT, false, true},
    {QD_PACKET_LIFE, "life", 6, TO_CLIENT, false, true},
    {QD_PACKET_MANA, "mana", 6, TO_CLIENT, false, true},
    {QD_PACKET_SPELL_ADDED, "spell added", 6, TO_CLIENT, false, true},
    {QD_PACKET_ADD_SPELL_REQUEST, "add spell request", 6, TO_SERVER, false, true},
    {QD_PACKET_CHANGE_TARGET, "change target", 6, TO_CLIENT, false, true},
    {QD_PACKET_MATCH_RESULT, "match result", 3, TO_CLIENT, false, true},
    {QD_PACKET_REMOVE_SPELL_REQUEST, "remove spell request", 6, TO_SERVER, false, true},
    {QD_PACKET_SPELL_REMOVED, "spell removed", 6, TO_CLIENT, false, true},
};

constexpr std::uint32_t AVATAR_ENTRY_SIZE = 6;
constexpr std::uint32_t REMOVED_ENTRY_SIZE = 2;

constexpr std::uint32_t HeaderOf(const QD_PacketId id) {
    for (const QD_PacketLayout& layout : LAYOUTS) {
        if (layout.id == id) {
            return layout.header;
        }
    }
    return 0;
}

// The maxima are the longest lists that fit a receive queue, so that the reader's room for them
// holds any list it lets through.
constexpr std::uint32_t QUEUE = KR_Session::RDATA_MAX;
static_assert(HeaderOf(QD_PACKET_AVATAR_LIST) + AVATAR_ENTRY_SIZE * QD_AVATAR_LIST_MAX <= QUEUE &&
              HeaderOf(QD_PACKET_AVATAR_LIST) + AVATAR_ENTRY_SIZE * (QD_AVATAR_LIST_MAX + 1) > QUEUE);
static_assert(HeaderOf(QD_PACKET_AI_ACTION) + QD_AI_ACTION_DATA_MAX == QUEUE);
// The count of removed avatars is one byte.
static_assert(QD_AVATARS_REMOVED_MAX == 0xFF &&
              HeaderOf(QD_PACKET_AVATARS_REMOVED) + REMOVED_ENTRY_SIZE * QD_AVATARS_REMOVED_MAX <= QUEUE);

// The room's entry i, for the decoder to fill; a room shorter than the packet's list throws.
template <typename Entry> Entry& RoomAt(const std::span<Entry> room, const std::uint32_t i) {
    if (i >= room.size()) {
        KR_THROW("error: packet list longer than the room given for it!");
    }
    return room[i];
}

const QD_PacketLayout& LayoutOf(const QD_Packet& packet) {
    const QD_PacketLayout* const layout = find_packet_layout(packet.id);
    if (layout == nullptr) {
        KR_THROW("error: no game packet has this id!");
    }
    return *layout;
}

} // namespace

std::uint32_t get_packet_tick(const float seconds) {
    const double milliseconds = static_cast<double>(seconds) * 1000.0;
    if (!(milliseconds > 0.0)) {
        return 0;
    }
    return milliseconds >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(milliseconds);
}

float get_tick_seconds(const std::uint32_t milliseconds) {
    return static_cast<float>(milliseconds * 0.001);
}

const QD_PacketLayout* find_packet_layout(const std::uint16_t id) {
    for (const QD_PacketLayout& layout : LAYOUTS) {
        if (layout.id == id) {
            return &layout;
        }
    }
    return nullptr;
}

std::uint32_t get_packet_size(const QD_PacketLayout& layout, const KR_Session& session) {
    switch (layout.id) {
    case QD_PACKET_AVATAR_LIST:
        return layout.header + AVATAR_ENTRY_SIZE * session.get_rdata_uint16(2);
    case QD_PACKET_AVATARS_REMOVED:
        return layout.header + REMOVED_ENTRY_SIZE * session.get_rdata_uint8(2);
    case QD_PACKET_AI_ACTION:
        return layout.header + session.get_rdata_uint16(9);
    default:
        return layout.header;
    }
}

std::uint32_t get_packet_size(const QD_Packet& packet) {
    const QD_PacketLayout& layout = LayoutOf(packet);
    switch (packet.id) {
    case QD_PACKET_AVATAR_LIST:
        return layout.header + AVATAR_ENTRY_SIZE * static_cast<std::uint32_t>(packet.avatars.size());
    case QD_PACKET_AVATARS_REMOVED:
        return layout.header + REMOVED_ENTRY_SIZE * static_cast<std::uint32_t>(packet.removed.size());
    default:
        return layout.header;
    }
}

void encode_packet(const QD_Packet& packet, KR_NetStream& stream) {
    LayoutOf(packet);
    stream.put_uint16(packet.id);
    switch (packet.id) {
    case QD_PACKET_AVATAR_LIST:
        if (packet.avatars.size() > QD_AVATAR_LIST_MAX) {
            KR_THROW("error: too many avatars for one avatar list!");
        }
        stream.put_uint16(static_cast<std::uint16_t>(packet.avatars.size()));
        for (const QD_AvatarListEntry& entry : packet.avatars) {
            stream.put_uint16(entry.netid)
                .put_uint8(entry.avatarClass)
                .put_uint8(entry.sex)
                .put_uint8(entry.controller)
                .put_uint8(entry.slot);
        }
        break;
    case QD_PACKET_CHARACTER_CHOICE:
        stream.put_uint16(packet.netid).put_uint8(packet.avatarClass).put_uint8(packet.sex);
        break;
    case QD_PACKET_CURSOR_POSITION:
        stream.put_uint8(packet.cursor).put_uint16(packet.x).put_uint16(packet.y);
        break;
    case QD_PACKET_CONTROLLER:
        stream.put_uint8(packet.controller);
        break;
    case QD_PACKET_AVATARS_REMOVED:
        if (packet.removed.size() > QD_AVATARS_REMOVED_MAX) {
            KR_THROW("error: too many avatars for one removal packet!");
        }
        stream.put_uint8(static_cast<std::uint8_t>(packet.removed.size()));
        for (const std::uint16_t netid : packet.removed) {
            stream.put_uint16(netid);
        }
        break;
    case QD_PACKET_MATCH_START:
        stream.put_uint8(packet.avatarClass);
        break;
    case QD_PACKET_AI_ACTION:
        // No action carries data.
        stream.put_uint16(packet.netid).put_uint8(packet.action).put_uint32(packet.tick).put_uint16(0);
        break;
    case QD_PACKET_SERVER_TICK:
        stream.put_uint32(packet.tick);
        break;
    case QD_PACKET_LIFE:
    case QD_PACKET_MANA:
        stream.put_uint16(packet.netid).put_uint16(static_cast<std::uint16_t>(packet.value));
        break;
    case QD_PACKET_SPELL_ADDED:
    case QD_PACKET_ADD_SPELL_REQUEST:
    case QD_PACKET_REMOVE_SPELL_REQUEST:
    case QD_PACKET_SPELL_REMOVED:
        stream.put_uint16(packet.netid).put_uint16(packet.spell);
        break;
    case QD_PACKET_CHANGE_TARGET:
        stream.put_uint16(packet.netid).put_uint16(packet.target);
        break;
    case QD_PACKET_MATCH_RESULT:
        stream.put_uint8(packet.result);
        break;
    case QD_PACKET_SERVER_FULL:
    case QD_PACKET_READY:
        break;
    }
}

void decode_packet(const KR_Session& session, QD_Packet& packet, const std::span<QD_AvatarListEntry> avatars,
                   const std::span<std::uint16_t> removed) {
    packet = QD_Packet{.id = static_cast<QD_PacketId>(session.get_rdata_uint16(0))};
    switch (packet.id) {
    case QD_PACKET_AVATAR_LIST: {
        const std::uint16_t count = session.get_rdata_uint16(2);
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint32_t at = 4 + AVATAR_ENTRY_SIZE * i;
            RoomAt(avatars, i) = {session.get_rdata_uint16(at), session.get_rdata_uint8(at + 2),
                                  session.get_rdata_uint8(at + 3), session.get_rdata_uint8(at + 4),
                                  session.get_rdata_uint8(at + 5)};
        }
        packet.avatars = avatars.first(count);
        break;
    }
    case QD_PACKET_CHARACTER_CHOICE:
        packet.netid = session.get_rdata_uint16(2);
        packet.avatarClass = session.get_rdata_uint8(4);
        packet.sex = session.get_rdata_uint8(5);
        break;
    case QD_PACKET_CURSOR_POSITION:
        packet.cursor = session.get_rdata_uint8(2);
        packet.x = session.get_rdata_uint16(3);
        packet.y = session.get_rdata_uint16(5);
        break;
    case QD_PACKET_CONTROLLER:
        packet.controller = session.get_rdata_uint8(2);
        break;
    case QD_PACKET_AVATARS_REMOVED: {
        const std::uint8_t count = session.get_rdata_uint8(2);
        for (std::uint32_t i = 0; i < count; ++i) {
            RoomAt(removed, i) = session.get_rdata_uint16(3 + REMOVED_ENTRY_SIZE * i);
        }
        packet.removed = removed.first(count);
        break;
    }
    case QD_PACKET_MATCH_START:
        packet.avatarClass = session.get_rdata_uint8(2);
        break;
    case QD_PACKET_AI_ACTION:
        packet.netid = session.get_rdata_uint16(2);
        packet.action = session.get_rdata_uint8(4);
        packet.tick = session.get_rdata_uint32(5);
        break;
    case QD_PACKET_SERVER_TICK:
        packet.tick = session.get_rdata_uint32(2);
        break;
    case QD_PACKET_LIFE:
    case QD_PACKET_MANA:
        packet.netid = session.get_rdata_uint16(2);
        packet.value = static_cast<std::int16_t>(session.get_rdata_uint16(4));
        break;
    case QD_PACKET_SPELL_ADDED:
    case QD_PACKET_ADD_SPELL_REQUEST:
    case QD_PACKET_REMOVE_SPELL_REQUEST:
    case QD_PACKET_SPELL_REMOVED:
        packet.netid = session.get_rdata_uint16(2);
        packet.spell = session.get_rdata_uint16(4);
        break;
    case QD_PACKET_CHANGE_TARGET:
        packet.netid = session.get_rdata_uint16(2);
        packet.target = session.get_rdata_uint16(4);
        break;
    case QD_PACKET_MATCH_RESULT:
        packet.result = session.get_rdata_uint8(2);
        break;
    case QD_PACKET_SERVER_FULL:
    case QD_PACKET_READY:
        break;
    }
}
