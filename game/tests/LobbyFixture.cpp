/*
 * Steps a game manager frame by frame on a fake clock while raw loopback sockets play the other
 * machines, and builds the packets they exchange. A test writes network.conf, sends commands
 * through the message pump and runs frames until a condition holds. Every completed frame ends by
 * draining the registered peers, so what the game sent piles up in them until take() empties it.
 * Peers are kept as bare pointers: one must be forgotten before it is destroyed if more frames
 * follow.
 */
#include "LobbyFixture.h"

#include "KR_Exception.h"
#include "KR_Message.h"
#include "KR_MessagePump.h"
#include "KR_TickManager.h"
#include "kr_network/KR_NetworkManager.h"

#include "core/TsCore_Net.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

using namespace Korrin;

namespace {

// Low byte first: 300 becomes 0x2C, 0x01. Bits above the sixteenth are lost.
void PutUint16(Bytes& bytes, const unsigned value) {
    bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

} // namespace

MessageLog::MessageLog(std::vector<KR_MESSAGETYPE> types) : mTypes(std::move(types)) {
    for (const KR_MESSAGETYPE type : mTypes) {
        KR_MessagePump::getSingleton()->linkForMessage(type, this);
    }
}

// Undoes the constructor's links one for one, so the pump keeps no pointer to a dead log.
MessageLog::~MessageLog() {
    for (const KR_MESSAGETYPE type : mTypes) {
        KR_MessagePump::getSingleton()->unlinkForMessage(type, this);
    }
}

bool MessageLog::receiveMessage(KR_Message* const message) {
    mSeen.emplace_back(static_cast<int>(message->getMessageType()), static_cast<int>(message->getDatas()));
    return true;
}

// Empties the log as it hands it over, so the next call returns only what came since this one.
std::vector<std::pair<int, int>> MessageLog::take() {
    return std::exchange(mSeen, {});
}

RawPeer::~RawPeer() {
    close();
}

std::unique_ptr<RawPeer> RawPeer::connect(const std::uint16_t port) {
    const int handle = ts::net::Create(0);
    EXPECT_TRUE(ts::net::ConnectWait(handle, 0, "127.0.0.1", port));
    return std::make_unique<RawPeer>(handle);
}

void RawPeer::send(const Bytes& bytes) const {
    ASSERT_TRUE(ts::net::SendAll(mHandle, 0, bytes.data(), static_cast<std::uint32_t>(bytes.size())));
}

bool RawPeer::drain() {
    std::uint8_t buffer[1024];
    std::uint32_t count = 0;
    while (!mClosed) {
        // A failed receive counts as the other end having closed; success with zero bytes means
        // nothing is waiting yet. Bytes read before the close stay in mReceived.
        if (!ts::net::Recv(mHandle, &count, buffer, sizeof(buffer), false)) {
            mClosed = true;
        } else if (count == 0) {
            break;
        } else {
            mReceived.insert(mReceived.end(), buffer, buffer + count);
        }
    }
    return !mClosed;
}

Bytes RawPeer::take() {
    return std::exchange(mReceived, {});
}

// The -1 makes a second close, such as the destructor's, do nothing. mClosed is left alone, as it
// tells of the other end.
void RawPeer::close() {
    if (mHandle >= 0) {
        ts::net::Destroy(mHandle);
        mHandle = -1;
    }
}

void LobbyTest::SetUp() {
    WorkingFolderTest::SetUp();
    ASSERT_TRUE(mCore.Started());
    // Both sample the fake clock from their start.
    KR_TickManager::destroy_singleton();
    KR_NetworkManager::destroy_singleton();
    game = QD_GameManager::getSingleton();
    game->set_cursors(&cursors);
}

void LobbyTest::TearDown() {
    // Back to the menu: sessions and avatars go.
    KR_MessagePump::sendMessage(KR_MSG_APPLY_CHANGE_GAME_MODE, QD_GAME_MODE_MENU, 0.0f);
    // The manager is updated directly rather than through Frame(), so the peers are not drained
    // any more.
    game->update();
    QD_GameManager::destroy_singleton();
    KR_NetworkManager::destroy_singleton();
    KR_MessagePump::getSingleton()->flush();
    KR_TickManager::destroy_singleton();
    WorkingFolderTest::TearDown();
}

void LobbyTest::WriteNetworkConf(const char* const mode, const std::uint16_t port) {
    WriteFile("network.conf", std::string("ip: 127.0.0.1\nport: ") + std::to_string(port) + "\nmode: " + mode + "\n");
}

// The default step adds 20 ms, so Frames(100) moves the game's clock by 2 seconds.
void LobbyTest::Frame(const float step) {
    mMilliseconds += static_cast<std::int64_t>(step * 1000.0f);
    mClock.AtMilliseconds(mMilliseconds);
    game->update();
    if (game->is_started()) {
        // The match's window moves the bytes from now on.
        bool accepted = false;
        KR_Session* session = nullptr;
        KR_NetworkManager::getSingleton()->update(accepted, session);
    }
    for (RawPeer* const peer : mPeers) {
        peer->drain();
    }
}

void LobbyTest::Frames(const int count, const float step) {
    for (int i = 0; i < count; ++i) {
        Frame(step);
    }
}

// The limit is in real time because socket bytes arrive in real time, whatever the fake clock
// says. The attempt runs at least once, and the short sleep lets the network catch up.
bool LobbyTest::Repeat(const std::function<bool()>& attempt) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (!attempt()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

bool LobbyTest::FramesUntil(const std::function<bool()>& condition) {
    return Repeat([&] {
        // Tested before the frame: a condition that already holds costs no frame and no clock
        // time.
        if (condition()) {
            return true;
        }
        Frame();
        return false;
    });
}

std::string LobbyTest::FramesUntilAnError() {
    std::string error;
    Repeat([&] {
        try {
            // A frame that throws has already moved the clock but skips the draining, so the peers
            // catch up in the next one.
            Frame();
        } catch (const Exception& exception) {
            error = exception.getFullDescription().c_str();
        }
        return !error.empty();
    });
    return error;
}

void LobbyTest::Command(const KR_MESSAGETYPE type, const std::uintptr_t data) {
    KR_MessagePump::sendMessage(type, data, 0.0f);
    Frame();
}

void LobbyTest::ForgetPeer(const RawPeer& peer) {
    std::erase(mPeers, &peer);
}

// Each entry needs five values: the net id in two bytes, then four single bytes. {{50, 0, 0, 1,
// 1}} gives 20 00 01 00 32 00 00 00 01 01, 4 + 6 bytes.
Bytes AvatarListBytes(const std::vector<std::vector<int>>& entries) {
    Bytes bytes = {0x20, 0x00};
    PutUint16(bytes, static_cast<unsigned>(entries.size()));
    for (const std::vector<int>& entry : entries) {
        PutUint16(bytes, static_cast<unsigned>(entry[0]));
        for (std::size_t field = 1; field < 5; ++field) {
            bytes.push_back(static_cast<std::uint8_t>(entry[field]));
        }
    }
    return bytes;
}

Bytes ChoiceBytes(const std::uint16_t netid, const std::uint8_t avatarClass, const std::uint8_t sex) {
    Bytes bytes = {0x22, 0x00};
    PutUint16(bytes, netid);
    bytes.push_back(avatarClass);
    bytes.push_back(sex);
    return bytes;
}

Bytes CursorBytes(const std::uint8_t cursor, const std::uint16_t x, const std::uint16_t y) {
    Bytes bytes = {0x23, 0x00, cursor};
    PutUint16(bytes, x);
    PutUint16(bytes, y);
    return bytes;
}

// The count is a single byte, so at most 255 ids fit. One id makes a packet of 5 bytes.
Bytes RemovedBytes(const std::vector<std::uint16_t>& netids) {
    Bytes bytes = {0x25, 0x00, static_cast<std::uint8_t>(netids.size())};
    for (const std::uint16_t netid : netids) {
        PutUint16(bytes, netid);
    }
    return bytes;
}

Bytes operator+(Bytes first, const Bytes& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}
