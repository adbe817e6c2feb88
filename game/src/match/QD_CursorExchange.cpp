/*
 * Sends the local cursor on a timer and applies the positions received, which a server also
 * relays, because clients are connected to the server and not to each other.
 */
#include "QD_CursorExchange.h"

#include "QD_PlayerCursors.h"
#include "net/QD_Packet.h"
#include "net/QD_PacketWriter.h"

#include "kr_network/KR_NetworkManager.h"

void QD_CursorExchange::update(const QD_PlayerCursors* const cursors) {
    mTimer.update();
    if (!mTimer.reach(PERIOD)) {
        return;
    }
    QD_Packet packet{.id = QD_PACKET_CURSOR_POSITION};
    if (cursors == nullptr || !cursors->get_selected_position(packet.x, packet.y)) {
        return;
    }
    packet.cursor = cursors->get_selected();
    // A client's only session is its server's.
    send_packet_to_all(packet);
}

void QD_CursorExchange::on_cursor(QD_PlayerCursors* const cursors, const Korrin::KR_Session& session,
                                  const QD_Packet& packet) {
    // Without cursors the position is not shown here, yet a server still relays it.
    if (cursors != nullptr) {
        cursors->set_target(packet.cursor, packet.x, packet.y);
    }
    if (Korrin::KR_NetworkManager::getSingleton()->get_mode() == E_MODE_SERVER) {
        send_packet_to_all(packet, &session);
    }
}
