#include "KR_Entity.h"
#include "KR_Exception.h"
#include "KR_Message.h"
#include "KR_MessagePump.h"

#include "FakeClock.h"
#include "core/TsCore_Mem.h"
#include "core/TsCore_Param.h"
#include "enginetesting/CoreModules.h"
#include "testing/ReportCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace Korrin;

namespace {

// Writes "name:type:data" for every message it receives, then runs its action, if any.
class Recorder : public KR_Entity {
public:
    Recorder(const char* const name, std::vector<std::string>& log) : mName(name), mLog(log) {}

    bool receiveMessage(KR_Message* const message) override {
        mLog.push_back(mName + ":" + std::to_string(message->getMessageType()) + ":" +
                       std::to_string(message->getDatas()));
        if (mAction) {
            mAction(*message);
        }
        return false;
    }

    std::function<void(KR_Message&)> mAction;

private:
    std::string mName;
    std::vector<std::string>& mLog;
};

class MessagePumpTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mCore.Started());
        mPump->flush();
        mBaseAllocations = ts::mem::GetAllocNb();
    }
    void TearDown() override { mPump->flush(); }

    std::size_t QueuedMessages() const { return ts::mem::GetAllocNb() - mBaseAllocations; }

    KR_MessagePump* const mPump = KR_MessagePump::getSingleton();
    std::vector<std::string> mLog;
    std::size_t mBaseAllocations = 0;
    const tstest::CoreModules mCore{tstest::CORE_MEM};
};

} // namespace

TEST_F(MessagePumpTest, DeliversInLinkOrderWithAFreshCopyForEachListener) {
    Recorder first("first", mLog);
    Recorder second("second", mLog);
    Recorder mode("mode", mLog);
    first.mAction = [](KR_Message& copy) { copy.setDatasPtr(99); };
    mPump->linkForMessage(KR_MSG_CHANGE_GAME_MODE, &first);
    mPump->linkForMessage(KR_MSG_CHANGE_GAME_MODE, &second);
    mPump->linkForMessage(KR_MSG_CHANGE_GAME_MODE, &first);
    mPump->linkForMessage(KR_MSG_GAME_MODE_CHANGED, &mode);

    // A delay holds nothing back.
    ASSERT_TRUE(KR_MessagePump::sendMessage(KR_MSG_GAME_MODE_CHANGED, 1, 100.0f));
    ASSERT_TRUE(KR_MessagePump::sendMessage(KR_MSG_CHANGE_GAME_MODE, 7, 0.0f));
    EXPECT_EQ(QueuedMessages(), 2u);
    mPump->update();

    const std::vector<std::string> expected = {"mode:196:1", "first:2:7", "second:2:7", "first:2:7"};
    EXPECT_EQ(mLog, expected);
    EXPECT_EQ(QueuedMessages(), 0u);
}

TEST_F(MessagePumpTest, PointerDataKeepsAllOfItsBits) {
    Recorder hud("hud", mLog);
    std::uintptr_t received = 0;
    hud.mAction = [&](KR_Message& copy) { received = copy.getDatas(); };
    mPump->linkForMessage(KR_MSG_AVATAR_LIFE_CHANGED, &hud);
    const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(&hud);
    ASSERT_TRUE(KR_MessagePump::sendMessage(KR_MSG_AVATAR_LIFE_CHANGED, address, 0.0f));
    mPump->update();
    EXPECT_EQ(received, address);
}

TEST_F(MessagePumpTest, DeliveryTimeIsTheClockPlusTheDelay) {
    FakeClock clock;
    Recorder listener("listener", mLog);
    float deliveryTime = 0.0f;
    listener.mAction = [&](KR_Message& copy) { deliveryTime = copy.getDeliveryTime(); };
    mPump->linkForMessage(KR_MSG_START_MATCH, &listener);
    clock.AtMilliseconds(2000);
    ASSERT_TRUE(KR_MessagePump::sendMessage(KR_MSG_START_MATCH, 0, 0.5f));
    mPump->update();
    EXPECT_FLOAT_EQ(deliveryTime, 2.5f);
}

TEST_F(MessagePumpTest, MessagesSentDuringDeliveryArriveInTheSameUpdateAfterTheQueuedOnes) {
    Recorder manager("manager", mLog);
    Recorder menu("menu", mLog);
    manager.mAction = [](KR_Message& copy) {
        if (copy.getMessageType() == KR_MSG_APPLY_CHANGE_GAME_MODE) {
            KR_MessagePump::sendMessage(KR_MSG_GAME_MODE_CHANGED, copy.getDatas(), 0.0f);
        }
    };
    mPump->linkForMessage(KR_MSG_APPLY_CHANGE_GAME_MODE, &manager);
    mPump->linkForMessage(KR_MSG_GAME_MODE_CHANGED, &manager);
    mPump->linkForMessage(KR_MSG_GAME_MODE_CHANGED, &menu);
    mPump->linkForMessage(KR_MSG_MATCH_STARTS, &menu);

    KR_MessagePump::sendMessage(KR_MSG_APPLY_CHANGE_GAME_MODE, 2, 0.0f);
    KR_MessagePump::sendMessage(KR_MSG_MATCH_STARTS, 0, 0.0f);
    mPump->update();

    const std::vector<std::string> expected = {"manager:66:2", "menu:203:0", "manager:196:2", "menu:196:2"};
    EXPECT_EQ(mLog, expected);
    EXPECT_EQ(QueuedMessages(), 0u);
}

TEST_F(MessagePumpTest, ListenersChangedDuringTheWalk) {
    Recorder leaving("leaving", mLog);
    Recorder next("next", mLog);
    Recorder late("late", mLog);
    Recorder linker("linker", mLog);
    Recorder dropped("dropped", mLog);
    leaving.mAction = [&](KR_Message&) { mPump->unlinkForMessage(KR_MSG_GAME_MODE_CHANGED, &leaving); };
    linker.mAction = [&](KR_Message&) {
        mPump->linkForMessage(KR_MSG_GAME_MODE_CHANGED, &late);
        mPump->unlinkForMessage(KR_MSG_GAME_MODE_CHANGED, &dropped);
    };
    mPump->linkForMessage(KR_MSG_GAME_MODE_CHANGED, &leaving);
    mPump->linkForMessage(KR_MSG_GAME_MODE_CHANGED, &next);
    mPump->linkForMessage(KR_MSG_GAME_MODE_CHANGED, &linker);
    mPump->linkForMessage(KR_MSG_GAME_MODE_CHANGED, &dropped);

    // The entity that unlinks itself does not make the walk skip the one after it; one linked
    // during the walk is reached in the same walk, one unlinked before its turn is not.
    KR_MessagePump::sendMessage(KR_MSG_GAME_MODE_CHANGED, 0, 0.0f);
    mPump->update();
    EXPECT_EQ(mLog, (std::vector<std::string>{"leaving:196:0", "next:196:0", "linker:196:0", "late:196:0"}));

    mLog.clear();
    linker.mAction = nullptr;
    KR_MessagePump::sendMessage(KR_MSG_GAME_MODE_CHANGED, 1, 0.0f);
    mPump->update();
    EXPECT_EQ(mLog, (std::vector<std::string>{"next:196:1", "linker:196:1", "late:196:1"}));
}

TEST_F(MessagePumpTest, AListenerThatLeavesAndLinksAnotherInItsPlaceHandsItTheSameMessage) {
    // A match window that, on the change of mode, leaves the message and opens the menu, which
    // links itself: the menu sees that change at once, and only once.
    Recorder manager("manager", mLog);
    Recorder menu("menu", mLog);
    Recorder match("match", mLog);
    match.mAction = [&](KR_Message&) {
        mPump->unlinkForMessage(KR_MSG_GAME_MODE_CHANGED, &match);
        mPump->linkForMessage(KR_MSG_GAME_MODE_CHANGED, &menu);
    };
    mPump->linkForMessage(KR_MSG_GAME_MODE_CHANGED, &manager);
    mPump->linkForMessage(KR_MSG_GAME_MODE_CHANGED, &match);

    KR_MessagePump::sendMessage(KR_MSG_GAME_MODE_CHANGED, 0, 0.0f);
    mPump->update();
    EXPECT_EQ(mLog, (std::vector<std::string>{"manager:196:0", "match:196:0", "menu:196:0"}));

    // A listener that unlinks an earlier one and runs the pump again inside its delivery keeps
    // the outer walk in step.
    mLog.clear();
    Recorder tail("tail", mLog);
    mPump->linkForMessage(KR_MSG_GAME_MODE_CHANGED, &tail);
    menu.mAction = [&](KR_Message& copy) {
        if (copy.getDatas() == 1) {
            mPump->unlinkForMessage(KR_MSG_GAME_MODE_CHANGED, &manager);
            KR_MessagePump::sendMessage(KR_MSG_GAME_MODE_CHANGED, 2, 0.0f);
            mPump->update();
        }
    };
    KR_MessagePump::sendMessage(KR_MSG_GAME_MODE_CHANGED, 1, 0.0f);
    mPump->update();
    EXPECT_EQ(mLog,
              (std::vector<std::string>{"manager:196:1", "menu:196:1", "menu:196:2", "tail:196:2", "tail:196:1"}));
}

TEST_F(MessagePumpTest, MessagesNobodyListensToAreReleased) {
    Recorder listener("listener", mLog);
    Recorder stranger("stranger", mLog);
    mPump->linkForMessage(KR_MSG_SLOT_FREED, &listener);
    mPump->unlinkForMessage(KR_MSG_SLOT_FREED, &listener);
    // Unlinking what is not linked changes nothing.
    mPump->linkForMessage(KR_MSG_SLOT_TAKEN, &listener);
    mPump->unlinkForMessage(KR_MSG_SLOT_TAKEN, &stranger);
    mPump->unlinkForMessage(KR_MSG_AVATAR_ADDED, &stranger);

    KR_MessagePump::sendMessage(KR_MSG_MENU_SELECTION_CHANGED, 3, 0.0f);
    KR_MessagePump::sendMessage(KR_MSG_SLOT_FREED, 2, 0.0f);
    KR_MessagePump::sendMessage(KR_MSG_FORWARD_START_MATCH, 0, 0.0f);
    KR_MessagePump::sendMessage(KR_MSG_SLOT_TAKEN, 5, 0.0f);
    mPump->update();
    EXPECT_EQ(mLog, (std::vector<std::string>{"listener:200:5"}));
    EXPECT_EQ(QueuedMessages(), 0u);
}

TEST_F(MessagePumpTest, AThrowingListenerIsNotHandedItsMessageAgain) {
    Recorder thrower("thrower", mLog);
    Recorder after("after", mLog);
    thrower.mAction = [](KR_Message&) { KR_THROW("network.conf missing"); };
    mPump->linkForMessage(KR_MSG_GAME_MODE_CHANGED, &thrower);
    mPump->linkForMessage(KR_MSG_GAME_MODE_CHANGED, &after);
    mPump->linkForMessage(KR_MSG_MATCH_STARTS, &after);

    KR_MessagePump::sendMessage(KR_MSG_GAME_MODE_CHANGED, 2, 0.0f);
    KR_MessagePump::sendMessage(KR_MSG_MATCH_STARTS, 0, 0.0f);
    EXPECT_THROW(mPump->update(), Korrin::Exception);
    EXPECT_EQ(mLog, (std::vector<std::string>{"thrower:196:2"}));
    EXPECT_EQ(QueuedMessages(), 1u);

    // The next frame goes on with the rest of the queue.
    mLog.clear();
    mPump->update();
    EXPECT_EQ(mLog, (std::vector<std::string>{"after:203:0"}));
    EXPECT_EQ(QueuedMessages(), 0u);
}

TEST_F(MessagePumpTest, AnObjectIsNamedUntilItsLastMessageIsDelivered) {
    int object = 0;
    const auto address = reinterpret_cast<std::uintptr_t>(&object);
    Recorder listener("listener", mLog);
    // The listener of the first message sends another naming the object.
    listener.mAction = [&](KR_Message& message) {
        if (message.getMessageType() == KR_MSG_PROJECTILE_CREATED) {
            EXPECT_FALSE(mPump->is_queued(address)) << "taken off the queue before its listeners run";
            KR_MessagePump::sendMessage(KR_MSG_PROJECTILE_EXPIRED, address, 0.0f);
            EXPECT_TRUE(mPump->is_queued(address));
        }
    };
    mPump->linkForMessage(KR_MSG_PROJECTILE_CREATED, &listener);
    mPump->linkForMessage(KR_MSG_PROJECTILE_EXPIRED, &listener);
    EXPECT_FALSE(mPump->is_queued(address));
    KR_MessagePump::sendMessage(KR_MSG_PROJECTILE_CREATED, address, 0.0f);
    KR_MessagePump::sendMessage(KR_MSG_AVATAR_ADDED, 7, 0.0f);
    EXPECT_TRUE(mPump->is_queued(address));
    EXPECT_FALSE(mPump->is_queued(address + 1));
    mPump->update();
    EXPECT_FALSE(mPump->is_queued(address));
    EXPECT_EQ(mLog.size(), 2u);
}

TEST_F(MessagePumpTest, FlushDropsListenersAndQueuedMessages) {
    Recorder listener("listener", mLog);
    mPump->linkForMessage(KR_MSG_AVATAR_ADDED, &listener);
    KR_MessagePump::sendMessage(KR_MSG_AVATAR_ADDED, 1, 0.0f);
    KR_MessagePump::sendMessage(KR_MSG_AVATAR_ADDED, 2, 0.0f);
    mPump->flush();
    EXPECT_EQ(QueuedMessages(), 0u);

    KR_MessagePump::sendMessage(KR_MSG_AVATAR_ADDED, 3, 0.0f);
    mPump->update();
    EXPECT_TRUE(mLog.empty());

    mPump->linkForMessage(KR_MSG_AVATAR_ADDED, &listener);
    KR_MessagePump::sendMessage(KR_MSG_AVATAR_ADDED, 4, 0.0f);
    mPump->unload();
    mPump->update();
    EXPECT_TRUE(mLog.empty());
    EXPECT_EQ(QueuedMessages(), 0u);

    // A listener that flushes ends the walk over the list it was called from.
    Recorder flusher("flusher", mLog);
    flusher.mAction = [&](KR_Message&) { mPump->flush(); };
    mPump->linkForMessage(KR_MSG_AVATAR_REMOVED, &flusher);
    mPump->linkForMessage(KR_MSG_AVATAR_REMOVED, &listener);
    KR_MessagePump::sendMessage(KR_MSG_AVATAR_REMOVED, 1, 0.0f);
    KR_MessagePump::sendMessage(KR_MSG_AVATAR_REMOVED, 2, 0.0f);
    mPump->update();
    EXPECT_EQ(mLog, (std::vector<std::string>{"flusher:199:1"}));
    EXPECT_EQ(QueuedMessages(), 0u);
}

TEST(MessagePumpWithoutAllocatorTest, SendingFailsAndQueuesNothing) {
    tscore_Param_Init();
    tstest::ReportCapture capture;
    EXPECT_FALSE(KR_MessagePump::sendMessage(KR_MSG_START_MATCH, 0, 0.0f));
    EXPECT_EQ(capture.Questions(), 1);
    std::vector<std::string> log;
    Recorder listener("listener", log);
    KR_MessagePump::getSingleton()->linkForMessage(KR_MSG_START_MATCH, &listener);
    KR_MessagePump::getSingleton()->update();
    EXPECT_TRUE(log.empty());
    KR_MessagePump::getSingleton()->flush();
}
