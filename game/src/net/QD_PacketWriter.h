#pragma once
// Sending game packets: each is composed once in the network manager's packet stream and queued
// in the send queue of one session or of several. A session whose peer has stopped reading is
// ended by its queue and gets nothing more.

#include "QD_Packet.h"

namespace Korrin {
class KR_Session;
} // namespace Korrin

void send_packet(Korrin::KR_Session& session, const QD_Packet& packet);
// To every session of the network manager, in list order, but the one given (null for none).
void send_packet_to_all(const QD_Packet& packet, const Korrin::KR_Session* except = nullptr);
