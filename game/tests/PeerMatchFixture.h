#pragma once
// The game's application in a network lobby against a peer that the test plays over a raw
// loopback socket, as the application's client or as its server, up to the start of the match.

#include "GameTestApplication.h"
#include "LobbyFixture.h"

#include <cstdint>
#include <memory>
#include <vector>

// The packets a peer received, split by their ids' layouts.
std::vector<Bytes> SplitPackets(const Bytes& iBytes);
std::vector<Bytes> PacketsWithId(const Bytes& iBytes, std::uint8_t iId);

class PeerMatchTest : public GameTest {
protected:
    void TearDown() override;

    void WriteNetworkConf(const char* iMode, std::uint16_t iPort) const;
    // The application as the server of a network lobby, until the peer has joined it.
    void HostLobby(GameTestApplication& ioApp);
    // The test listens as the server the network setup names; the sockets work once the
    // application runs.
    GameTestApplication::Step ListenAsServer();
    // The application joins the peer as its client, which lists both players of the arena of
    // class 0 and makes this machine the second.
    void JoinLobby(GameTestApplication& ioApp);
    // While the application still runs its sockets.
    GameTestApplication::Step StopListening();
    // The peer drains what arrived.
    GameTestApplication::Step Drain();

    std::unique_ptr<RawPeer> peer;
    int mListen = -1;
};
