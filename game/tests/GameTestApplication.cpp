#include "GameTestApplication.h"

#include "avatar/QD_AvatarManager.h"
#include "avatar/QD_AvatarTestHooks.h"
#include "data/QD_PlayerDataTestHooks.h"
#include "front/GameMain.h"
#include "front/QD_CursorManager.h"
#include "match/QD_GameManager.h"

#include "KR_LanguageTable.h"
#include "KR_MessagePump.h"
#include "KR_TickManager.h"
#include "kr_network/KR_NetworkManager.h"
#include "kr_sound/KR_SoundManager.h"

#include "system/SystemTarsel.h"

#include "core/TsCore_Param.h"
#include "dinput8/TestHooks.h"
#include "dsound8/TestHooks.h"
#include "testing/BuildFolder.h"
#include "win32/Cursor.h"
#include "win32/Window.h"
#include "win32/WindowTestHooks.h"
#include "win32/ZOrder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// The pointer in client coordinates; the cursor source turns it into screen coordinates.
POINT gPointer = {0, 0};

HWND MainWindowHandle() {
    std::uintptr_t window = 0;
    ts::core::GetPointerParam(ts::core::PR_MAIN_WINDOW, &window);
    return reinterpret_cast<HWND>(window);
}

POINT ScreenPointer(void*) {
    POINT origin = {0, 0};
    ScreenToClient(MainWindowHandle(), &origin);
    return {gPointer.x - origin.x, gPointer.y - origin.y};
}

// The game's state that outlives an application; what holds engine resources goes while the
// engine runs.
void ResetGameSingletons() {
    QD_GameManager::destroy_singleton();
    QD_AvatarManager::getSingleton().clear();
    QD_CursorManager& cursors = QD_CursorManager::getInstance();
    cursors.forget_cursors();
    cursors.forget_places();
    cursors.set_container(nullptr);
    Korrin::KR_MessagePump::getSingleton()->flush();
    // The flush dropped the avatar manager's links, which it makes only once.
    QD_ResetAvatarManagerLinks();
    QD_ResetPlayerData();
    Korrin::KR_LanguageTable::destroy_singleton();
    Korrin::KR_SoundManager::destroy_singleton();
    Korrin::KR_TickManager::destroy_singleton();
    Korrin::KR_NetworkManager::destroy_singleton();
}

} // namespace

GameTestClock::GameTestClock() {
    dsound8::SetOutput(dsound8::Output::Virtual);
}

void GameTestClock::advance(const int iMilliseconds) {
    mMilliseconds += iMilliseconds;
    mClock.AtMilliseconds(mMilliseconds);
    const std::uint64_t soundFrames = std::uint64_t(dsound8::GetOutputRate()) * std::uint64_t(mMilliseconds) / 1000u;
    dsound8::AdvanceVirtualClock(static_cast<std::uint32_t>(soundFrames - mSoundFrames));
    mSoundFrames = soundFrames;
    // Nobody listens: what was mixed goes.
    dsound8::TakeVirtualOutput();
}

GameTestApplication::GameTestApplication() {
    setFrameRateLimit(0.0f);
    gPointer = {kWidth / 2, kHeight / 2};
    win32::SetCursorSource(ScreenPointer, nullptr);
}

GameTestApplication::~GameTestApplication() {
    // The input layer would keep a button held into the next application.
    for (int button = 0; button < kButtonCount; ++button) {
        if (mHeld[button]) {
            dinput8::InjectMouseButton(button, false);
        }
    }
    win32::SetCursorSource(nullptr, nullptr);
    // The windows go first: they hold the cursors and link to the pump.
    preDestroy();
    ResetGameSingletons();
}

GameTestApplication& GameTestApplication::then(Step iStep) {
    mScript.push_back(std::move(iStep));
    return *this;
}

GameTestApplication& GameTestApplication::wait(const int iFrames) {
    for (int i = 0; i < iFrames; ++i) {
        then([](GameTestApplication&) {});
    }
    return *this;
}

GameTestApplication& GameTestApplication::waitUntil(std::function<bool()> iCondition, const std::string& iWhat,
                                                    const int iMaxFrames) {
    // One step that stays current until the condition holds.
    auto frames = std::make_shared<int>(0);
    return then([iCondition = std::move(iCondition), iWhat, iMaxFrames, frames](GameTestApplication& ioApp) {
        if (iCondition()) {
            return;
        }
        if (++*frames >= iMaxFrames) {
            ADD_FAILURE() << "never came: " << iWhat;
            return;
        }
        --ioApp.mNext;
    });
}

GameTestApplication& GameTestApplication::pointAt(const int iX, const int iY) {
    return then([iX, iY](GameTestApplication&) { movePointer(iX, iY); });
}

void GameTestApplication::movePointer(const int iX, const int iY) {
    gPointer = {iX, iY};
}

GameTestApplication& GameTestApplication::pointAt(std::function<Point2i()> iWhere) {
    return then([iWhere = std::move(iWhere)](GameTestApplication&) {
        const Point2i at = iWhere();
        gPointer = {at.x, at.y};
    });
}

GameTestApplication& GameTestApplication::press(const int iButton, const bool iDown) {
    return then([iButton, iDown](GameTestApplication& ioApp) {
        EXPECT_TRUE(dinput8::InjectMouseButton(iButton, iDown));
        ioApp.mHeld[iButton] = iDown;
    });
}

GameTestApplication& GameTestApplication::click(const int iX, const int iY, const int iButton) {
    return pointAt(iX, iY).press(iButton, true).press(iButton, false);
}

int GameTestApplication::runScript() {
    return RunGameApplication(*this);
}

void GameTestApplication::update() {
    advance(mFrameMilliseconds);
    if (mFrame == 0) {
        // The engine never destroys its window: those of earlier applications in this process
        // stay above this one and may keep the input focus.
        for (HWND above = GetWindow(MainWindowHandle(), GW_HWNDPREV); above != nullptr;
             above = GetWindow(above, GW_HWNDPREV)) {
            ShowWindow(above, SW_MINIMIZE);
        }
        EXPECT_TRUE(win32::InjectWindowEvent(MainWindowHandle(), win32::WindowEvent::FocusGained));
    }
    Application::update();
    ++mFrame;
    if (mNext < mScript.size()) {
        // A step may take itself back to run again next frame.
        mScript[mNext++](*this);
    } else {
        quit();
    }
    if (mFrame >= kMaxFrames) {
        ADD_FAILURE() << "the script did not end within " << kMaxFrames << " frames";
        quit();
    }
}

void GameTestApplication::showInGameWindow() {
    ++mInGameShows;
    Application::showInGameWindow();
}

std::vector<std::uint32_t> GameTestApplication::dumpFrame() {
    FrameCapture frame;
    frame.ReadBack();
    return frame.Pixels();
}

GameTestApplication::Step GameTestApplication::command(const Korrin::KR_MESSAGETYPE iType, const std::uintptr_t iData) {
    return [iType, iData](GameTestApplication&) { Korrin::KR_MessagePump::sendMessage(iType, iData, 0.0f); };
}

void GameTestApplication::keepFrame(const char* const iVariable, const std::string& iName) {
    if (const char* const prefix = std::getenv(iVariable)) {
        // The file the frame's read-back wrote.
        std::filesystem::copy_file("frame.tga", prefix + iName + ".tga",
                                   std::filesystem::copy_options::overwrite_existing);
    }
}

std::uint32_t GameTestApplication::Rgb(const std::vector<std::uint32_t>& iFrame, const int iX, const int iY) {
    const std::size_t at = std::size_t(iY) * kWidth + std::size_t(iX);
    return at < iFrame.size() ? iFrame[at] & 0xFFFFFF : 0;
}

void GameTest::SetUp() {
    SceneEngineTest::SetUp();
    SetGameScreenParams();

    const std::filesystem::path shipped = tstest::ShippedGameData();
    ASSERT_TRUE(std::filesystem::is_directory(shipped)) << shipped;
    // The program writes its setup and settings under "data": that folder is the test's own.
    for (const auto& entry : std::filesystem::directory_iterator(shipped)) {
        if (entry.path().filename() != "data") {
            std::filesystem::create_symlink(entry.path(), mFolder.Path(entry.path().filename().string()));
        }
    }
    mPrevious = std::filesystem::current_path().string();
    std::filesystem::current_path(mFolder.Path());
    WriteFile("data/setup.ini", "LogoIntro = 0\n");
    ResetGameSingletons();
}

void GameTest::TearDown() {
    ResetGameSingletons();
    if (!mPrevious.empty()) {
        std::filesystem::current_path(mPrevious);
    }
    SceneEngineTest::TearDown();
}

void GameTest::WriteFile(const std::string& iPath, const std::string& iText) const {
    RemoveFile(iPath);
    const std::filesystem::path file(iPath);
    if (file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path());
    }
    std::ofstream(file, std::ios::binary) << iText;
}

void GameTest::RemoveFile(const std::string& iPath) const {
    std::error_code ignored;
    std::filesystem::remove(iPath, ignored);
}

std::string GameTest::ReadFile(const std::string& iPath) {
    std::ifstream file(iPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}
