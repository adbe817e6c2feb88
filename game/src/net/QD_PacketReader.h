#pragma once
// Taking game packets from a session's received bytes, for the lobby and the match readers. Peers
// are not trusted: a packet is taken only whole, and only when its id is read in this phase, its
// sender may send it, its counts fit a receive queue and its indexes are within their tables; a
// client may speak only for the avatars and the cursors it plays. Any other packet ends that one
// session: it is logged with its bytes and the reason, the session's waiting bytes are dropped and
// the session is marked ended, for its reader to take down. An incomplete packet only makes its
// session wait. A lobby packet that arrives in the match (sent just before the start) is consumed
// and logged, not handed on; a cursor off the 640 by 480 screen is brought to its edge.

#include "QD_Packet.h"
#include "QD_PacketLayout.h"

#include <array>
#include <cstdint>

namespace Korrin {
class KR_Session;
} // namespace Korrin

enum class QD_PacketPhase { LOBBY, MATCH };
// Who is at the other end of the sessions read: a server reads its clients, a client its server.
enum class QD_PacketSource { SERVER, CLIENT };
enum class QD_PacketStatus { PACKET, WAITING, REJECTED };

// Which avatars, and so which players' cursors, play through which session; the server's game
// manager knows.
class QD_AvatarOwnership {
public:
    virtual bool owns(const Korrin::KR_Session& session, std::uint16_t netid) const = 0;
    virtual bool owns_cursor(const Korrin::KR_Session& session, std::uint8_t cursor) const = 0;

protected:
    ~QD_AvatarOwnership() = default;
};

class QD_PacketHandler {
public:
    // The packet is already consumed, so a handler that throws does not see it again.
    virtual void on_packet(Korrin::KR_Session& session, const QD_Packet& packet) = 0;

protected:
    ~QD_PacketHandler() = default;
};

class QD_PacketReader {
public:
    // Reading clients needs their avatars' ownership; it must outlive the reader.
    QD_PacketReader(QD_PacketPhase phase, QD_PacketSource source, const QD_AvatarOwnership* ownership);

    // The packet at the front of the session's unread bytes, consumed; its lists stay valid until
    // the next take. WAITING when fewer bytes than a whole packet have arrived.
    QD_PacketStatus take(Korrin::KR_Session& session, QD_Packet& packet);
    // Hands up to budget packets (0 for no limit) to the handler, in order, and stops at a packet
    // still arriving or when the session ends during the call; a session already ended (its peer
    // closed) is still read to its last whole packet. The queue is compacted before it returns, also
    // when the handler throws, so that a whole packet always has room to arrive. Answers the number
    // of packets handed over.
    int read(Korrin::KR_Session& session, int budget, QD_PacketHandler& handler);

private:
    static constexpr std::size_t REASON_SIZE = 128;

    // Null when the packet may be applied, otherwise why not, written into reason.
    const char* check(const Korrin::KR_Session& session, const QD_Packet& packet, char (&reason)[REASON_SIZE]) const;
    void reject(Korrin::KR_Session& session, const char* reason) const;

    QD_PacketPhase mPhase;
    QD_PacketSource mSource;
    const QD_AvatarOwnership* mOwnership;
    std::array<QD_AvatarListEntry, QD_AVATAR_LIST_MAX> mAvatars;
    std::array<std::uint16_t, QD_AVATARS_REMOVED_MAX> mRemoved;
};
