/*
 * Plays the far end of a network match over a raw loopback socket, and cuts the bytes that peer
 * receives into packets. The lobby methods only queue steps on the application's script, so their
 * lambdas run later and share state through the fixture's peer and mListen. To host, HostLobby is
 * enough; to join, the ListenAsServer step has to run before those of JoinLobby, because it writes
 * the port the client connects to.
 */
#include "PeerMatchFixture.h"

#include "avatar/QD_AvatarManager.h"
#include "match/QD_GameManager.h"
#include "net/QD_PacketLayout.h"

#include "KR_MessageType.h"
#include "kr_network/KR_Session.h"

#include "core/TsCore_Net.h"
#include "enginetesting/LoopbackPort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

using Korrin::KR_Session;

std::vector<Bytes> SplitPackets(const Bytes& iBytes) {
    std::vector<Bytes> packets;
    std::size_t at = 0;
    // Each round loads a fresh session with the bytes from the current offset, so the layout's
    // reads start at the packet's own first byte.
    while (iBytes.size() - at >= 2) {
        KR_Session session;
        const std::size_t chunk = std::min<std::size_t>(iBytes.size() - at, KR_Session::RDATA_MAX);
        Receive(session, Bytes(iBytes.begin() + std::ptrdiff_t(at), iBytes.begin() + std::ptrdiff_t(at + chunk)));
        const QD_PacketLayout* const layout = find_packet_layout(session.get_rdata_uint16(0));
        // The whole header must be present before the size is computed from the session.
        if (layout == nullptr || session.get_rfifo_rest() < layout->header) {
            ADD_FAILURE() << "no whole packet at byte " << at;
            break;
        }
        const std::uint32_t size = get_packet_size(*layout, session);
        // A packet cut off at the end is dropped without a failure, unlike an unknown id or a
        // short header.
        if (size > chunk) {
            break;
        }
        packets.emplace_back(iBytes.begin() + std::ptrdiff_t(at), iBytes.begin() + std::ptrdiff_t(at + size));
        at += size;
    }
    return packets;
}

std::vector<Bytes> PacketsWithId(const Bytes& iBytes, const std::uint8_t iId) {
    std::vector<Bytes> found;
    for (Bytes& packet : SplitPackets(iBytes)) {
        // The id's low byte comes first: 0x24 matches a packet that starts 24 00, not 24 01.
        if (packet[0] == iId && packet[1] == 0) {
            found.push_back(std::move(packet));
        }
    }
    return found;
}

void PeerMatchTest::TearDown() {
    peer.reset();
    if (mListen >= 0) {
        ts::net::Destroy(mListen);
    }
    GameTest::TearDown();
}

void PeerMatchTest::WriteNetworkConf(const char* const iMode, const std::uint16_t iPort) const {
    WriteFile("network.conf", std::string("ip: 127.0.0.1\nport: ") + std::to_string(iPort) + "\nmode: " + iMode + "\n");
}

void PeerMatchTest::HostLobby(GameTestApplication& ioApp) {
    // Shared ownership keeps the port alive for the steps, which run after this method has
    // returned.
    auto port = std::make_shared<std::uint16_t>(0);
    ioApp
        .then([this, port](GameTestApplication&) {
            *port = tstest::FreeLoopbackPort();
            WriteNetworkConf("server", *port);
        })
        .then(GameTestApplication::command(Korrin::KR_MSG_CHANGE_GAME_MODE, QD_GAME_MODE_NETWORK))
        .wait(2)
        .then([this, port](GameTestApplication&) { peer = RawPeer::connect(*port); })
        .waitUntil([] { return QD_AvatarManager::getSingleton().get_count() == 2; }, "the peer's avatar");
}

GameTestApplication::Step PeerMatchTest::ListenAsServer() {
    return [this](GameTestApplication&) {
        // Port 0 lets the system pick a free port, which is read back below for the configuration.
        mListen = ts::net::Create(0);
        ASSERT_TRUE(ts::net::Bind(mListen, 0, "127.0.0.1") && ts::net::Listen(mListen, 4));
        std::uint16_t port = 0;
        ASSERT_TRUE(ts::net::GetSockAddr(mListen, nullptr, &port));
        WriteNetworkConf("client", port);
    };
}

void PeerMatchTest::JoinLobby(GameTestApplication& ioApp) {
    ioApp.then(GameTestApplication::command(Korrin::KR_MSG_CHANGE_GAME_MODE, QD_GAME_MODE_NETWORK))
        .waitUntil(
            [this] {
                int handle = -1;
                // Polled until a connection is pending, so the accept does not hold up the
                // application's loop.
                if (ts::net::IsAcceptPending(mListen) && ts::net::Accept(mListen, &handle)) {
                    peer = std::make_unique<RawPeer>(handle);
                }
                return peer != nullptr;
            },
            "the connection")
        .then([this](GameTestApplication&) {
            peer->send(AvatarListBytes({{1, 0, 0, 0, 0}, {2, 0, 1, 1, 1}}) + Bytes{0x24, 0x00, 0x01});
        })
        .wait(2);
}

GameTestApplication::Step PeerMatchTest::StopListening() {
    return [this](GameTestApplication&) {
        ts::net::Destroy(mListen);
        // Keeps TearDown from destroying the same handle again; the accepted connection has its
        // own handle and stays open.
        mListen = -1;
    };
}

GameTestApplication::Step PeerMatchTest::Drain() {
    return [this](GameTestApplication&) { peer->drain(); };
}
