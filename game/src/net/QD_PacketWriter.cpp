/*
 * Encodes a packet once into a stream and queues the result for one session or several, relying on
 * flush_to to leave the stream's content reusable.
 */
#include "QD_PacketWriter.h"

#include "QD_PacketLayout.h"

#include "kr_network/KR_NetStream.h"
#include "kr_network/KR_NetworkManager.h"
#include "kr_network/KR_Session.h"

using Korrin::KR_NetStream;
using Korrin::KR_NetworkManager;
using Korrin::KR_Session;

void send_packet(KR_Session& session, const QD_Packet& packet) {
    KR_NetStream stream;
    encode_packet(packet, stream);
    stream.flush_to(session);
}

void send_packet_to_all(const QD_Packet& packet, const KR_Session* const except) {
    KR_NetStream stream;
    encode_packet(packet, stream);
    for (KR_Session* const session : KR_NetworkManager::getSingleton()->get_sessions()) {
        // A null except matches no session, so none is left out.
        if (session != except) {
            stream.flush_to(*session);
        }
    }
}
