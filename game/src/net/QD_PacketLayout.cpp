/*
 * Turns packet values into bytes and back by one constant table, whose rows give a packet's fields
 * in wire order, its list and where it may be read. encode_packet walks a row to write id, fields,
 * count and entries to a stream; decode_packet walks the same row over the session's unread bytes.
 * A receiver works in steps: find the row by the id, wait for its header, ask get_packet_size for
 * the full length, and decode once that many bytes have arrived.
 */
#include "QD_PacketLayout.h"

#include "KR_Exception.h"
#include "kr_network/KR_NetStream.h"
#include "kr_network/KR_Session.h"

namespace {

using Korrin::KR_NetStream;
using Korrin::KR_Session;

using PacketField = QD_PacketField<QD_Packet>;
using PacketFields = std::array<PacketField, QD_PACKET_FIELDS_MAX>;
using EntryField = QD_PacketField<QD_AvatarListEntry>;

constexpr QD_PacketDirection TO_CLIENT = QD_PacketDirection::SERVER_TO_CLIENT;
constexpr QD_PacketDirection TOLERATED = QD_PacketDirection::SERVER_TO_CLIENT_TOLERATED;
constexpr QD_PacketDirection TO_SERVER = QD_PacketDirection::CLIENT_TO_SERVER;
constexpr QD_PacketDirection BOTH = QD_PacketDirection::BOTH;

constexpr EntryField AVATAR_ENTRY_FIELDS[] = {&QD_AvatarListEntry::netid, &QD_AvatarListEntry::avatarClass,
                                              &QD_AvatarListEntry::sex, &QD_AvatarListEntry::controller,
                                              &QD_AvatarListEntry::slot};

// Unused places of a packet's field array have width 0 and add nothing. An avatar entry comes to 2
// + 1 + 1 + 1 + 1 = 6 bytes.
template <typename Fields> constexpr std::uint32_t WidthOf(const Fields& fields) {
    std::uint32_t width = 0;
    for (const auto& field : fields) {
        width += field.width;
    }
    return width;
}

// How a packet's list travels: its count's width, and then its entries.
struct ListWire {
    // In bytes; 0 means that the packet has no list, and then no count is written or read.
    std::uint32_t countWidth;
    std::uint32_t entrySize;
};

constexpr ListWire WireOf(const QD_PacketList list) {
    switch (list) {
    case QD_PacketList::AVATARS:
        return {sizeof(std::uint16_t), WidthOf(AVATAR_ENTRY_FIELDS)};
    case QD_PacketList::REMOVED_NETIDS:
        return {sizeof(std::uint8_t), sizeof(std::uint16_t)};
    case QD_PacketList::DATA:
        return {sizeof(std::uint16_t), sizeof(std::uint8_t)};
    case QD_PacketList::NONE:
        break;
    }
    return {0, 0};
}

// The header follows from the fields: the id, the fields in order, the list's count.
constexpr QD_PacketLayout Describe(const QD_PacketId id, const char* const name, const QD_PacketDirection direction,
                                   const bool readInLobby, const bool readInMatch, const PacketFields& fields,
                                   const QD_PacketList list = QD_PacketList::NONE) {
    // The character choice has 2 + (2 + 1 + 1) + 0 = 6 bytes, which is the whole packet; the
    // computer-opponent action has 2 + (2 + 1 + 4) + 2 = 11 before its data.
    const std::uint32_t header = sizeof(QD_PacketId) + WidthOf(fields) + WireOf(list).countWidth;
    QD_PacketLayout layout{id, name, direction, readInLobby, readInMatch, fields, 0, list, header};
    for (const PacketField& field : fields) {
        // Only the used places count. They must stand first in the array, because FieldsOf takes
        // this many from its front.
        layout.fieldCount += field.width != 0 ? 1 : 0;
    }
    return layout;
}

using Packet = QD_Packet;

// The two flags are for reading in the lobby and in the match. The order of the fields in a row is
// their order on the wire, so server and clients must agree on it, and an id may have only one
// row, since the search stops at the first.
constexpr QD_PacketLayout LAYOUTS[] = {
    Describe(QD_PACKET_AVATAR_LIST, "avatar list", TO_CLIENT, true, false, {}, QD_PacketList::AVATARS),
    Describe(QD_PACKET_SERVER_FULL, "server full", TO_CLIENT, true, false, {}),
    Describe(QD_PACKET_CHARACTER_CHOICE, "character choice", BOTH, true, false,
             {&Packet::netid, &Packet::avatarClass, &Packet::sex}),
    Describe(QD_PACKET_CURSOR_POSITION, "cursor position", BOTH, true, true, {&Packet::cursor, &Packet::x, &Packet::y}),
    Describe(QD_PACKET_CONTROLLER, "controller assignment", TOLERATED, true, false, {&Packet::controller}),
    Describe(QD_PACKET_AVATARS_REMOVED, "avatars removed", TO_CLIENT, true, true, {}, QD_PacketList::REMOVED_NETIDS),
    Describe(QD_PACKET_MATCH_START, "match start", TOLERATED, true, false, {&Packet::avatarClass}),
    Describe(QD_PACKET_READY, "ready", BOTH, false, true, {}),
    // No action carries data: it is written empty and skipped when read.
    Describe(QD_PACKET_AI_ACTION, "computer-opponent action", TO_CLIENT, false, true,
             {&Packet::netid, &Packet::action, &Packet::tick}, QD_PacketList::DATA),
    Describe(QD_PACKET_SERVER_TICK, "server tick", TO_CLIENT, false, true, {&Packet::tick}),
    Describe(QD_PACKET_LIFE, "life", TO_CLIENT, false, true, {&Packet::netid, &Packet::value}),
    Describe(QD_PACKET_MANA, "mana", TO_CLIENT, false, true, {&Packet::netid, &Packet::value}),
    Describe(QD_PACKET_SPELL_ADDED, "spell added", TO_CLIENT, false, true, {&Packet::netid, &Packet::spell}),
    Describe(QD_PACKET_ADD_SPELL_REQUEST, "add spell request", TO_SERVER, false, true,
             {&Packet::netid, &Packet::spell}),
    Describe(QD_PACKET_CHANGE_TARGET, "change target", TO_CLIENT, false, true, {&Packet::netid, &Packet::target}),
    Describe(QD_PACKET_MATCH_RESULT, "match result", TO_CLIENT, false, true, {&Packet::result}),
    Describe(QD_PACKET_REMOVE_SPELL_REQUEST, "remove spell request", TO_SERVER, false, true,
             {&Packet::netid, &Packet::spell}),
    Describe(QD_PACKET_SPELL_REMOVED, "spell removed", TO_CLIENT, false, true, {&Packet::netid, &Packet::spell}),
};

constexpr const QD_PacketLayout* LayoutAt(const std::uint16_t id) {
    for (const QD_PacketLayout& layout : LAYOUTS) {
        if (layout.id == id) {
            return &layout;
        }
    }
    // The assertions below dereference this result while compiling, so taking out a row they name
    // stops the build.
    return nullptr;
}

// An avatar list of four is 4 + 6 * 4 = 28 bytes. Even the highest two-byte count, 65535, gives
// 393214, so the sum does not overflow.
constexpr std::uint32_t SizeWith(const QD_PacketLayout& layout, const std::uint32_t entries) {
    return layout.header + WireOf(layout.list).entrySize * entries;
}

// The maxima are the longest lists that fit a receive queue, so that the reader's room for them
// holds any list it lets through.
constexpr std::uint32_t QUEUE = KR_Session::RDATA_MAX;
static_assert(SizeWith(*LayoutAt(QD_PACKET_AVATAR_LIST), QD_AVATAR_LIST_MAX) <= QUEUE &&
              SizeWith(*LayoutAt(QD_PACKET_AVATAR_LIST), QD_AVATAR_LIST_MAX + 1) > QUEUE);
// Equality can be asked for here because an entry is a single byte: the longest data fills the
// queue exactly after the 11-byte header.
static_assert(SizeWith(*LayoutAt(QD_PACKET_AI_ACTION), QD_AI_ACTION_DATA_MAX) == QUEUE);
// The count of removed avatars is one byte.
static_assert(QD_AVATARS_REMOVED_MAX == 0xFF && WireOf(QD_PacketList::REMOVED_NETIDS).countWidth == 1 &&
              SizeWith(*LayoutAt(QD_PACKET_AVATARS_REMOVED), QD_AVATARS_REMOVED_MAX) <= QUEUE);

// Any width other than 1 or 2 is written as four bytes, and a value too large for its width loses
// its high bits.
void PutUint(KR_NetStream& stream, const std::uint32_t width, const std::uint32_t value) {
    switch (width) {
    case sizeof(std::uint8_t):
        stream.put_uint8(static_cast<std::uint8_t>(value));
        break;
    case sizeof(std::uint16_t):
        stream.put_uint16(static_cast<std::uint16_t>(value));
        break;
    default:
        stream.put_uint32(value);
        break;
    }
}

// Offsets count from the front of the session's unread bytes. Nothing is taken out of the queue,
// so a packet can be measured first and decoded from the same bytes afterwards.
std::uint32_t GetUint(const KR_Session& session, const std::uint32_t at, const std::uint32_t width) {
    switch (width) {
    case sizeof(std::uint8_t):
        return session.get_rdata_uint8(at);
    case sizeof(std::uint16_t):
        return session.get_rdata_uint16(at);
    default:
        return session.get_rdata_uint32(at);
    }
}

template <typename Fields, typename Record>
void PutFields(KR_NetStream& stream, const Fields& fields, const Record& record) {
    for (const QD_PacketField<Record>& field : fields) {
        PutUint(stream, field.width, field.get(record));
    }
}

// Answers the offset after the fields.
template <typename Fields, typename Record>
std::uint32_t GetFields(const KR_Session& session, std::uint32_t at, const Fields& fields, Record& record) {
    for (const QD_PacketField<Record>& field : fields) {
        field.set(record, GetUint(session, at, field.width));
        // An avatar entry at offset 4 has its fields at 4, 6, 7, 8 and 9, and the next entry
        // starts at 10.
        at += field.width;
    }
    return at;
}

// Cuts off the unused places, whose width of 0 would otherwise be written or read as four bytes by
// the default case of PutUint and GetUint.
std::span<const PacketField> FieldsOf(const QD_PacketLayout& layout) {
    return std::span(layout.fields).first(layout.fieldCount);
}

// The count that ends the header at the front of the session's unread bytes; 0 without a list.
std::uint32_t CountOf(const QD_PacketLayout& layout, const KR_Session& session) {
    const ListWire list = WireOf(layout.list);
    // The count is the last part of the header: for the computer-opponent action it lies at 11 - 2
    // = 9. The header must have arrived in full before this is called.
    return list.countWidth == 0 ? 0 : GetUint(session, layout.header - list.countWidth, list.countWidth);
}

// The room's entry i, for the decoder to fill; a room shorter than the packet's list throws.
template <typename Entry> Entry& RoomAt(const std::span<Entry> room, const std::uint32_t i) {
    // Checked before each entry is stored: with room for 8 and a count of 9, eight entries are
    // filled and the ninth throws.
    if (i >= room.size()) {
        KR_THROW("error: packet list longer than the room given for it!");
    }
    return room[i];
}

const QD_PacketLayout& LayoutOf(const QD_Packet& packet) {
    const QD_PacketLayout* const layout = find_packet_layout(packet.id);
    // A packet to be sent with an unknown id is an error of the caller's and throws, while for
    // received bytes find_packet_layout answers null and leaves the decision to its caller.
    if (layout == nullptr) {
        KR_THROW("error: no game packet has this id!");
    }
    return *layout;
}

// The entries the packet value's list holds; data is never sent.
std::uint32_t ListSizeOf(const QD_PacketLayout& layout, const QD_Packet& packet) {
    switch (layout.list) {
    case QD_PacketList::AVATARS:
        return static_cast<std::uint32_t>(packet.avatars.size());
    case QD_PacketList::REMOVED_NETIDS:
        return static_cast<std::uint32_t>(packet.removed.size());
    case QD_PacketList::DATA:
    case QD_PacketList::NONE:
        break;
    }
    return 0;
}

} // namespace

std::uint32_t get_packet_tick(const float seconds) {
    const double milliseconds = static_cast<double>(seconds) * 1000.0;
    // Written as a negation so that a NaN, which fails every comparison, also gives 0 along with
    // zero and negative times.
    if (!(milliseconds > 0.0)) {
        return 0;
    }
    // Converting a double beyond the 32-bit range is undefined, so 5000000 seconds gives the
    // highest tick instead. Within the range fractions are cut off: 0.0019 seconds is tick 1.
    return milliseconds >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(milliseconds);
}

float get_tick_seconds(const std::uint32_t milliseconds) {
    // The product is computed in double and rounded to float once. From 16384 seconds on,
    // neighbouring floats are about 2 milliseconds apart, so two neighbouring ticks can give the
    // same time.
    return static_cast<float>(milliseconds * 0.001);
}

const QD_PacketLayout* find_packet_layout(const std::uint16_t id) {
    return LayoutAt(id);
}

std::uint32_t get_packet_size(const QD_PacketLayout& layout, const KR_Session& session) {
    // The result rests on the count the sender wrote and may be more than has arrived, or more
    // than the queue can ever hold; the caller has to compare it with both.
    return SizeWith(layout, CountOf(layout, session));
}

// The number of bytes encode_packet writes for the same value: a removal of three avatars is 3 + 2
// * 3 = 9.
std::uint32_t get_packet_size(const QD_Packet& packet) {
    const QD_PacketLayout& layout = LayoutOf(packet);
    return SizeWith(layout, ListSizeOf(layout, packet));
}

void encode_packet(const QD_Packet& packet, KR_NetStream& stream) {
    const QD_PacketLayout& layout = LayoutOf(packet);
    const ListWire list = WireOf(layout.list);
    stream.put_uint16(packet.id);
    PutFields(stream, FieldsOf(layout), packet);
    switch (layout.list) {
    case QD_PacketList::AVATARS:
        // A longer list could be written, since the count has two bytes, but it would never fit
        // the receive queue at the other end.
        if (packet.avatars.size() > QD_AVATAR_LIST_MAX) {
            KR_THROW("error: too many avatars for one avatar list!");
        }
        PutUint(stream, list.countWidth, ListSizeOf(layout, packet));
        for (const QD_AvatarListEntry& entry : packet.avatars) {
            PutFields(stream, AVATAR_ENTRY_FIELDS, entry);
        }
        break;
    case QD_PacketList::REMOVED_NETIDS:
        // The count is one byte: 256 ids would go out with a count of 0, and the receiver would
        // take the ids for the packets that follow.
        if (packet.removed.size() > QD_AVATARS_REMOVED_MAX) {
            KR_THROW("error: too many avatars for one removal packet!");
        }
        PutUint(stream, list.countWidth, ListSizeOf(layout, packet));
        for (const std::uint16_t netid : packet.removed) {
            PutUint(stream, list.entrySize, netid);
        }
        break;
    case QD_PacketList::DATA:
        // The count belongs to the header even when there is no data. Without it the receiver
        // would take the first two bytes of the next packet for the count.
        PutUint(stream, list.countWidth, 0);
        break;
    case QD_PacketList::NONE:
        break;
    }
}

void decode_packet(const KR_Session& session, QD_Packet& packet, const std::span<QD_AvatarListEntry> avatars,
                   const std::span<std::uint16_t> removed) {
    // Starting from a fresh value clears what an earlier packet left, so fields this id does not
    // carry read as 0. An id without a row comes back with nothing but the id set.
    packet = QD_Packet{.id = static_cast<QD_PacketId>(session.get_rdata_uint16(0))};
    const QD_PacketLayout* const layout = find_packet_layout(packet.id);
    if (layout == nullptr) {
        return;
    }
    GetFields(session, sizeof(QD_PacketId), FieldsOf(*layout), packet);
    const std::uint32_t count = CountOf(*layout, session);
    const std::uint32_t entrySize = WireOf(layout->list).entrySize;
    std::uint32_t at = layout->header;
    switch (layout->list) {
    case QD_PacketList::AVATARS:
        for (std::uint32_t i = 0; i < count; ++i) {
            at = GetFields(session, at, AVATAR_ENTRY_FIELDS, RoomAt(avatars, i));
        }
        // The loop has thrown if the room was too short, so count is within it here. The packet
        // only points into the caller's room and must be used before that room is filled again.
        packet.avatars = avatars.first(count);
        break;
    case QD_PacketList::REMOVED_NETIDS:
        for (std::uint32_t i = 0; i < count; ++i) {
            RoomAt(removed, i) = static_cast<std::uint16_t>(GetUint(session, at, entrySize));
            at += entrySize;
        }
        packet.removed = removed.first(count);
        break;
    // Data bytes are not read, but get_packet_size counts them: five of them make a packet of 11 +
    // 5 = 16 bytes to be skipped.
    case QD_PacketList::DATA:
    case QD_PacketList::NONE:
        break;
    }
}
