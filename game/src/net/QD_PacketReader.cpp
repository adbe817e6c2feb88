/*
 * Turns the bytes queued in a session into checked packets and hands them to a handler. A read
 * call repeats take, which peeks at the id, finds its layout, waits until the announced size has
 * arrived, then decodes, clamps and checks the packet before consuming it. The bytes stay queued
 * until the verdict, so reject can still log them. Decoded lists live in the reader's own arrays,
 * which the next decode overwrites. A rejection marks the session ended, and that also stops the
 * loop in read.
 */
#include "QD_PacketReader.h"

#include "QD_SessionLog.h"
#include "avatar/QD_Avatar.h"
#include "data/QD_GameTables.h"

#include "KR_Exception.h"
#include "KR_Log.h"
#include "kr_network/KR_Session.h"

#include <algorithm>
#include <cstdio>

using Korrin::KR_Session;

namespace {

// How many of a rejected packet's bytes the log shows.
constexpr std::uint32_t LOGGED_BYTES = 16;

bool ValidController(const std::uint8_t controller) {
    return controller <= QD_CONTROLLER_COMPUTER || controller == QD_UNASSIGNED;
}

// Whether a client may speak for the avatar the packet names.
bool NamesItsOwnAvatar(const QD_PacketId id) {
    // These ids carry a netid that check compares with the session's ownership when the sender is
    // a client.
    return id == QD_PACKET_CHARACTER_CHOICE || id == QD_PACKET_ADD_SPELL_REQUEST ||
           id == QD_PACKET_REMOVE_SPELL_REQUEST;
}

bool IsLobby(const QD_PacketPhase phase) {
    return phase == QD_PacketPhase::LOBBY;
}

// The player an avatar list entry stands for, as the avatar will answer it.
std::uint32_t PlayerOf(const QD_AvatarListEntry& entry) {
    // Computer entries share one controller value, so only the slot tells them apart.
    return entry.controller == QD_CONTROLLER_COMPUTER ? entry.slot : entry.controller;
}

// A cursor off the screen is drawn and passed on at the screen's edge.
void ClampToScreen(QD_Packet& packet) {
    if (packet.id == QD_PACKET_CURSOR_POSITION) {
        // Compared as unsigned 16-bit values, so only the far edge needs a test: an x of 700
        // becomes 639, a y of 500 becomes 479.
        packet.x = std::min<std::uint16_t>(packet.x, QD_CURSOR_SCREEN_WIDTH - 1);
        packet.y = std::min<std::uint16_t>(packet.y, QD_CURSOR_SCREEN_HEIGHT - 1);
    }
}

// Empties the session's queue of consumed bytes however the reading ends.
class Compaction {
public:
    explicit Compaction(KR_Session& session) : mSession(session) {}
    ~Compaction() { mSession.rfifo_flush(); }
    Compaction(const Compaction&) = delete;
    Compaction& operator=(const Compaction&) = delete;

private:
    KR_Session& mSession;
};

} // namespace

QD_PacketReader::QD_PacketReader(const QD_PacketPhase phase, const QD_PacketSource source,
                                 const QD_AvatarOwnership* const ownership)
    : mPhase(phase), mSource(source), mOwnership(ownership) {
    // The check of a client's packets calls through this pointer without testing it, so a missing
    // one has to fail here.
    if (source == QD_PacketSource::CLIENT && ownership == nullptr) {
        KR_THROW("error: reading clients needs to know which avatars they play!");
    }
}

// Looks only at the front of the queue and returns at the first packet that is whole, incomplete
// or refused. It goes round again only after skipping a late lobby packet.
QD_PacketStatus QD_PacketReader::take(KR_Session& session, QD_Packet& packet) {
    char reason[REASON_SIZE];
    const QD_PacketLayout* layout = nullptr;
    std::uint32_t size = 0;
    for (;;) {
        const std::uint32_t rest = session.get_rfifo_rest();
        // The id takes two bytes; nothing can be looked up before both are there.
        if (rest < 2) {
            return QD_PacketStatus::WAITING;
        }
        const std::uint16_t id = session.get_rdata_uint16(0);
        layout = find_packet_layout(id);
        const bool readHere = layout != nullptr && (IsLobby(mPhase) ? layout->readInLobby : layout->readInMatch);
        // Sent in the lobby, it may still be on its way when the match starts.
        const bool late = layout != nullptr && !IsLobby(mPhase) && layout->readInLobby && !layout->readInMatch;
        // An unknown id has no layout and so no length, which leaves no way to find where the next
        // packet begins.
        if (!readHere && !late) {
            std::snprintf(reason, sizeof(reason), "unknown packet 0x%x", id);
            reject(session, reason);
            return QD_PacketStatus::REJECTED;
        }
        // Decided from the id alone, before waiting for the body. SERVER_TO_CLIENT_TOLERATED
        // passes on purpose, as only the strict direction is compared.
        if (mSource == QD_PacketSource::CLIENT && layout->direction == QD_PacketDirection::SERVER_TO_CLIENT) {
            std::snprintf(reason, sizeof(reason), "packet 0x%x (%s) is the server's to send", id, layout->name);
            reject(session, reason);
            return QD_PacketStatus::REJECTED;
        }
        // The size may depend on the list's count, which is the last thing in the header, so the
        // header must be complete before get_packet_size reads it.
        if (rest < layout->header) {
            return QD_PacketStatus::WAITING;
        }
        size = get_packet_size(*layout, session);
        // Waiting for such a packet would stall the session for good. An avatar list takes 4 + 6
        // bytes an entry: 340 entries make 2044 bytes and fit, 341 make 2050 and do not. Passing
        // this test also means the lists fit mAvatars and mRemoved, so decode_packet does not
        // throw for lack of room.
        if (size > KR_Session::RDATA_MAX) {
            std::snprintf(reason, sizeof(reason), "packet 0x%x (%s) of %u bytes can never fit a receive queue", id,
                          layout->name, size);
            reject(session, reason);
            return QD_PacketStatus::REJECTED;
        }
        // Nothing has been consumed, so the next call starts again from the same id.
        if (rest < size) {
            return QD_PacketStatus::WAITING;
        }
        if (readHere) {
            break;
        }
        // Goes through the throttled log because a peer can repeat such packets at will.
        log_session_line(session, LOG_KIND_INFO, "QD_PacketReader::take",
                         "packet 0x%x (%s) ignored in a match on socket #%d: it belongs to the lobby", id, layout->name,
                         session.get_sid());
        session.rfifo_skip(size);
    }
    // Decoding leaves the bytes in the queue; they are skipped only once the packet has passed.
    decode_packet(session, packet, mAvatars, mRemoved);
    ClampToScreen(packet);
    if (const char* const fault = check(session, packet, reason); fault != nullptr) {
        // A second buffer is needed because fault points into reason, and snprintf must not read
        // from the buffer it writes. The extra 64 characters make room for the id and name.
        char described[REASON_SIZE + 64];
        std::snprintf(described, sizeof(described), "%s in packet 0x%x (%s)", fault, layout->id, layout->name);
        reject(session, described);
        return QD_PacketStatus::REJECTED;
    }
    session.rfifo_skip(size);
    return QD_PacketStatus::PACKET;
}

int QD_PacketReader::read(KR_Session& session, const int budget, QD_PacketHandler& handler) {
    // Declared before the loop so that its destructor compacts the queue once a call, not once a
    // packet.
    const Compaction compaction(session);
    QD_Packet packet;
    int handed = 0;
    // A peer that closed is still read to its last whole packet; a session ended by this call stops it.
    const bool closedBefore = session.is_eof();
    // The budget is tested before take, since a packet taken beyond it would be consumed and lost.
    // With a budget of 3 and five packets waiting, three are handed over and two stay queued. Late
    // lobby packets skipped inside take do not count.
    while ((closedBefore || !session.is_eof()) && (budget == 0 || handed < budget) &&
           take(session, packet) == QD_PacketStatus::PACKET) {
        ++handed;
        handler.on_packet(session, packet);
    }
    return handed;
}

// Returns at the first fault found. The text is written into the caller's buffer, so the returned
// pointer lives as long as that buffer.
const char* QD_PacketReader::check(const KR_Session& session, const QD_Packet& packet,
                                   char (&reason)[REASON_SIZE]) const {
    const auto fault = [&reason](const char* const what, const unsigned value) {
        std::snprintf(reason, sizeof(reason), "%s %u out of range", what, value);
        return reason;
    };
    switch (packet.id) {
    case QD_PACKET_AVATAR_LIST:
        // Much tighter than the size test in take, which only asks whether the list fits the
        // queue. It also keeps the pairwise comparison below short.
        if (packet.avatars.size() > QD_PLAYER_COUNT) {
            std::snprintf(reason, sizeof(reason), "%zu avatars for %d places", packet.avatars.size(), QD_PLAYER_COUNT);
            return reason;
        }
        for (std::size_t i = 0; i < packet.avatars.size(); ++i) {
            const QD_AvatarListEntry& entry = packet.avatars[i];
            if (entry.avatarClass >= QD_CLASS_COUNT) {
                return fault("class", entry.avatarClass);
            }
            if (entry.sex >= QD_SEX_COUNT) {
                return fault("sex", entry.sex);
            }
            if (!ValidController(entry.controller)) {
                return fault("controller", entry.controller);
            }
            if (entry.slot >= QD_PLAYER_COUNT) {
                return fault("slot", entry.slot);
            }
            // Two bodies in one place, or one avatar twice, would leave a body drawn after its release.
            for (const QD_AvatarListEntry& earlier : packet.avatars.first(i)) {
                if (earlier.netid == entry.netid) {
                    std::snprintf(reason, sizeof(reason), "avatar #%u listed twice", unsigned(entry.netid));
                    return reason;
                }
                // A computer entry in slot 1 and an entry with controller 1 both stand for player
                // 1, so the second is refused. Values from QD_PLAYER_COUNT up name no player and
                // may repeat.
                if (PlayerOf(earlier) == PlayerOf(entry) && PlayerOf(entry) < QD_PLAYER_COUNT) {
                    std::snprintf(reason, sizeof(reason), "player %u listed twice", unsigned(PlayerOf(entry)));
                    return reason;
                }
            }
        }
        break;
    case QD_PACKET_CHARACTER_CHOICE:
        if (packet.avatarClass >= QD_CLASS_COUNT) {
            return fault("class", packet.avatarClass);
        }
        if (packet.sex >= QD_SEX_COUNT) {
            return fault("sex", packet.sex);
        }
        break;
    case QD_PACKET_CURSOR_POSITION:
        if (packet.cursor >= QD_PLAYER_COUNT) {
            return fault("cursor", packet.cursor);
        }
        break;
    case QD_PACKET_CONTROLLER:
        // A client is given one of the players after the server's own.
        if (packet.controller == 0 || packet.controller >= QD_PLAYER_COUNT) {
            return fault("controller", packet.controller);
        }
        break;
    case QD_PACKET_MATCH_START:
        if (packet.avatarClass >= QD_CLASS_COUNT) {
            return fault("class", packet.avatarClass);
        }
        break;
    case QD_PACKET_AI_ACTION:
        if (packet.action >= QD_AVATAR_STATE_COUNT) {
            return fault("action", packet.action);
        }
        break;
    case QD_PACKET_SPELL_ADDED:
    case QD_PACKET_ADD_SPELL_REQUEST:
        if (packet.spell >= QD_SPELL_COUNT) {
            return fault("spell", packet.spell);
        }
        break;
    case QD_PACKET_REMOVE_SPELL_REQUEST:
    case QD_PACKET_SPELL_REMOVED:
        // In the removal packets the spell field is an index into the invoked spells, not a spell
        // id, hence the different limit.
        if (packet.spell >= QD_MAX_INVOKED_SPELLS) {
            return fault("invoked-spell index", packet.spell);
        }
        break;
    default:
        break;
    }
    // Ownership comes after the ranges, and only for packets from clients; the constructor has
    // made sure that mOwnership is set in that case.
    if (mSource == QD_PacketSource::CLIENT && NamesItsOwnAvatar(packet.id) &&
        !mOwnership->owns(session, packet.netid)) {
        std::snprintf(reason, sizeof(reason), "avatar #%u is not played through this session",
                      static_cast<unsigned>(packet.netid));
        return reason;
    }
    // A cursor packet names a player's cursor instead of a netid, so it has its own ownership
    // question.
    if (mSource == QD_PacketSource::CLIENT && packet.id == QD_PACKET_CURSOR_POSITION &&
        !mOwnership->owns_cursor(session, packet.cursor)) {
        std::snprintf(reason, sizeof(reason), "cursor %u is not played through this session",
                      static_cast<unsigned>(packet.cursor));
        return reason;
    }
    return nullptr;
}

void QD_PacketReader::reject(KR_Session& session, const char* const reason) const {
    // Three characters a byte, a space and two hex digits, plus the terminator: 49 for 16 bytes.
    // It starts empty so that the log line is valid with no bytes to show.
    char bytes[3 * LOGGED_BYTES + 1] = "";
    const std::uint32_t shown = std::min(session.get_rfifo_rest(), LOGGED_BYTES);
    for (std::uint32_t i = 0; i < shown; ++i) {
        std::snprintf(bytes + 3 * i, sizeof(bytes) - 3 * i, " %02x", session.get_rdata_uint8(i));
    }
    KR_LOG(LOG_KIND_ERROR, "QD_PacketReader::reject", "abnormal end of connection on socket #%d: %s! packet bytes:%s%s",
           session.get_sid(), reason, bytes, session.get_rfifo_rest() > shown ? " ..." : "");
    // Comes after the logging, which still needs the bytes. The whole queue goes, not just this
    // packet, because the next packet's start may be unknown.
    session.rfifo_skip(session.get_rfifo_rest());
    session.set_eof();
}
