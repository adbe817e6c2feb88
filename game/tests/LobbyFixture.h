#pragma once
// A game manager in a fresh working folder with a network.conf, frames that move a fake engine
// clock, the messages it sends recorded, and raw loopback sockets standing for the peers.

#include "FakeCursors.h"
#include "PacketTestSupport.h"
#include "WorkingFolder.h"

#include "FakeClock.h"

#include "match/QD_GameManager.h"

#include "KR_Entity.h"
#include "KR_MessageType.h"

#include "enginetesting/CoreModules.h"
#include "testing/ReportCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Records the messages of the given types, in order, as (type, data).
class MessageLog : public Korrin::KR_Entity {
public:
    explicit MessageLog(std::vector<Korrin::KR_MESSAGETYPE> types);
    ~MessageLog() override;
    MessageLog(const MessageLog&) = delete;
    MessageLog& operator=(const MessageLog&) = delete;
    bool receiveMessage(Korrin::KR_Message* message) override;
    std::vector<std::pair<int, int>> take();

private:
    std::vector<Korrin::KR_MESSAGETYPE> mTypes;
    std::vector<std::pair<int, int>> mSeen;
};

// One end of a TCP connection held by the test.
class RawPeer {
public:
    explicit RawPeer(int handle) : mHandle(handle) {}
    ~RawPeer();
    RawPeer(const RawPeer&) = delete;
    RawPeer& operator=(const RawPeer&) = delete;

    static std::unique_ptr<RawPeer> connect(std::uint16_t port);
    void send(const Bytes& bytes) const;
    // Takes what has arrived; false once the other end has closed.
    bool drain();
    Bytes take();
    const Bytes& received() const { return mReceived; }
    bool closed() const { return mClosed; }
    void close();

private:
    int mHandle;
    Bytes mReceived;
    bool mClosed = false;
};

class LobbyTest : public WorkingFolderTest {
protected:
    void SetUp() override;
    void TearDown() override;

    void WriteNetworkConf(const char* mode, std::uint16_t port);

    // One frame of the game manager, the clock moved by step seconds first, and in a match the
    // network step; the peers drain after it.
    void Frame(float step = 0.02f);
    void Frames(int count, float step = 0.02f);
    // Frames until the condition holds, within a few seconds of real time.
    bool FramesUntil(const std::function<bool()>& condition);
    // Frames until one leaves with a Korrin::Exception, which the main menu's frame reports; its
    // description, or empty when none came within a few seconds of real time.
    std::string FramesUntilAnError();
    void Command(Korrin::KR_MESSAGETYPE type, std::uintptr_t data);

    void AddPeer(RawPeer& peer) { mPeers.push_back(&peer); }
    void ForgetPeer(const RawPeer& peer);

    QD_GameManager* game = nullptr;
    FakeCursors cursors;
    tstest::ReportCapture capture;

private:
    // Until the attempt succeeds, within a few seconds of real time.
    static bool Repeat(const std::function<bool()>& attempt);

    const tstest::CoreModules mCore{tstest::CORE_MEM | tstest::CORE_NET};
    FakeClock mClock;
    std::int64_t mMilliseconds = 0;
    std::vector<RawPeer*> mPeers;
};

// The bytes of packets as the wire carries them.
Bytes AvatarListBytes(const std::vector<std::vector<int>>& entries);
Bytes ChoiceBytes(std::uint16_t netid, std::uint8_t avatarClass, std::uint8_t sex);
Bytes CursorBytes(std::uint8_t cursor, std::uint16_t x, std::uint16_t y);
Bytes RemovedBytes(const std::vector<std::uint16_t>& netids);
Bytes operator+(Bytes first, const Bytes& second);
