// A right click in the main menu quits at once: the turn it comes in runs no further update, so a
// message already on its way (another window may have answered the same click) never reaches the
// emptied menu.

#include "GameTestApplication.h"

#include "front/WindowMain.h"
#include "match/QD_GameManager.h"

#include "KR_MessagePump.h"

#include "dinput8/TestHooks.h"

#include <gtest/gtest.h>

namespace {

using ApplicationQuitTest = GameTest;

constexpr int kRightButton = 1;
constexpr int kCreditsMode = 4;

TEST_F(ApplicationQuitTest, AQuitInTheMenuLeavesNoUpdateForAMessageAlreadyQueued) {
    GameTestApplication application;
    bool ranPastQuit = false;
    application.pointAt(600, 20).wait(2).then([](GameTestApplication& ioApp) {
        ASSERT_EQ(ioApp.getMainWindow()->GetState(), WindowMain::STATE_MENU);
        Korrin::KR_MessagePump::sendMessage(Korrin::KR_MSG_CHANGE_GAME_MODE, kCreditsMode, 0.0f);
        EXPECT_TRUE(dinput8::InjectMouseButton(kRightButton, true));
    });
    application.then([&](GameTestApplication&) { ranPastQuit = true; });
    EXPECT_EQ(application.runScript(), 0);
    EXPECT_FALSE(ranPastQuit);
    EXPECT_EQ(application.getMainWindow()->getComponentCount(), 0);
    EXPECT_EQ(application.getMainWindow()->GetState(), WindowMain::STATE_MENU);
    EXPECT_NE(QD_GameManager::getSingleton()->get_state(), kCreditsMode);
}

} // namespace
