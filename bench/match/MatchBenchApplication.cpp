#include "MatchBenchApplication.h"

#include "avatar/QD_Avatar.h"
#include "avatar/QD_AvatarManager.h"
#include "front/WindowInGame.h"
#include "match/QD_GameManager.h"
#include "spell/QD_Spell.h"

#include "KR_MessagePump.h"
#include "KR_MessageType.h"

#include "engine2d/Engine2DTarsel.h"

#include "BenchTimer.h"

#include "d3d9/TestHooks.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

bool MatchBenchApplication::sFinished = false;

namespace {

constexpr int kFrames = 120;
constexpr int kRuns = 5;
constexpr int kWarmFrames = 60;
// Frames the menus and the intro may take before the benchmark gives up.
constexpr int kPatience = 3000;
constexpr int kSpellPeriod = 90;
constexpr unsigned kSeed = 7;
constexpr int kWidth = 640;
constexpr int kHeight = 480;

// The opponents beside the solo one: bard and black mage, in slots 2 and 3.
struct Form {
    int avatarClass;
    int sex;
};
constexpr Form kMoreOpponents[] = {{4, 0}, {1, 1}};

void Send(const Korrin::KR_MESSAGETYPE iType, const std::uintptr_t iData) {
    Korrin::KR_MessagePump::sendMessage(iType, iData, 0.0f);
}

} // namespace

MatchBenchApplication::MatchBenchApplication() {
    setFrameRateLimit(0.0f);
}

MatchBenchApplication::~MatchBenchApplication() = default;

int MatchBenchApplication::init() {
    const int result = Application::init();
    setShowLogos(false);
    return result;
}

void MatchBenchApplication::advanceClock() {
    ++mFrame;
    mClock.AtMilliseconds(std::int64_t(mFrame) * 1000 / 60);
}

void MatchBenchApplication::update() {
    advanceClock();
    Application::update();
    if (mCapture != nullptr) {
        mCapture->endFrame();
    }
    ++mStepFrames;
    if (mStep < Step::WARMING && mStepFrames > kPatience) {
        std::fprintf(stderr, "match_bench: the match did not start\n");
        quitGame();
        return;
    }
    if (mStep >= Step::WARMING) {
        playScript();
        keepAlive();
    }
    switch (mStep) {
    case Step::MENU:
        if (mMainWindow != nullptr) {
            Send(Korrin::KR_MSG_CHANGE_GAME_MODE, QD_GAME_MODE_SOLO);
            mStep = Step::SOLO;
        }
        break;
    case Step::SOLO:
        if (QD_AvatarManager::getSingleton().get_avatars().size() >= 2) {
            setUpMatch();
            mStep = Step::STARTING;
        }
        break;
    case Step::STARTING:
        if (isPlaying()) {
            // The match window seeds the opponents' choices with the time; here they are the same
            // in every run.
            std::srand(kSeed);
            mCapture = std::make_unique<MatchCapture>(*static_cast<Engine2DTarsel*>(getEngine2D()));
            mStep = Step::WARMING;
            mStepFrames = 0;
        }
        break;
    case Step::WARMING:
        if (mStepFrames == kWarmFrames) {
            mStep = Step::ENGINE;
            mStepFrames = 0;
            mRunStart = Clock::now();
        }
        break;
    case Step::ENGINE:
        if (mStepFrames == kFrames) {
            mBestEngine = std::min(mBestEngine, bench::SecondsSince(mRunStart));
            floorTurn();
        }
        break;
    case Step::COUNTING:
        countCalls();
        break;
    case Step::TIMING:
        if (mStepFrames == kFrames) {
            timeOurs();
        }
        break;
    case Step::DONE:
        break;
    }
}

void MatchBenchApplication::setUpMatch() {
    QD_GameManager& game = *QD_GameManager::getSingleton();
    std::uint32_t slot = 2;
    for (const Form& form : kMoreOpponents) {
        game.create_avatar(form.avatarClass, form.sex, QD_CONTROLLER_COMPUTER, slot++);
    }
    Send(Korrin::KR_MSG_START_MATCH, 0);
}

bool MatchBenchApplication::isPlaying() const {
    return mInGameWindow != nullptr && !mInGameWindow->IsPending() &&
           mInGameWindow->GetState() == WindowInGame::STATE_PLAYING;
}

// The local mage invokes its first attack spell at a fixed pace; the computer opponents follow
// their own seeded choices.
void MatchBenchApplication::playScript() {
    const QD_Avatar* const local = QD_AvatarManager::getSingleton().get_local_avatar();
    if (local == nullptr || mFrame % kSpellPeriod != 0) {
        return;
    }
    const auto& book = local->get_spell_book();
    for (std::size_t number = 1; number < book.size(); ++number) {
        if (book[number]->get_type() == QD_SPELL_ATTACK) {
            Send(Korrin::KR_MSG_ADD_SPELL, number);
            return;
        }
    }
}

void MatchBenchApplication::keepAlive() const {
    for (const auto& [netid, avatar] : QD_AvatarManager::getSingleton().get_avatars()) {
        if (avatar->get_life() < avatar->get_life_max() / 2) {
            avatar->set_life(avatar->get_life_max());
        }
    }
}

void MatchBenchApplication::floorTurn() {
    if (mFloor == nullptr) {
        mFloor = std::make_unique<MatchFloor>();
        if (!mFloor->Create(kWidth, kHeight, {TS_ARCHIVE_MANIFEST, TS_SCENES_MANIFEST})) {
            quitGame();
            return;
        }
    }
    const MatchFloorContent content = mCapture->getContent(*mInGameWindow->get_camera());
    mBodies = content.bodies.size();
    mImages = content.images.size();
    if (!mFloor->SetContent(content)) {
        quitGame();
        return;
    }
    mFloor->Frames(1);
    mBestFloor = std::min(mBestFloor, bench::Seconds([&] { mFloor->Frames(kFrames); }));
    mStepFrames = 0;
    if (++mRuns == kRuns) {
        mStep = Step::COUNTING;
        mCounter.Start();
        return;
    }
    mRunStart = Clock::now();
}

// Started after the last floor turn, the count covers one whole engine frame.
void MatchBenchApplication::countCalls() {
    mEngineCalls = mCounter.Stop();
    mFloor->Frames(1);
    mCounter.Start();
    mFloor->Frames(1);
    mFloorCalls = mCounter.Stop();
    // The driver's calls are timed while they are counted.
    mCounter.Start();
    mDriverStart = d3d9::GetGlDriverSeconds();
    mRunStart = Clock::now();
    mStepFrames = 0;
    mStep = Step::TIMING;
}

void MatchBenchApplication::timeOurs() {
    mTimedFrame = bench::SecondsSince(mRunStart) / kFrames;
    mDriverFrame = (d3d9::GetGlDriverSeconds() - mDriverStart) / kFrames;
    mCounter.Stop();
    report();
    mStep = Step::DONE;
    sFinished = true;
    quitGame();
}

void MatchBenchApplication::report() const {
    const double engineFps = kFrames / mBestEngine;
    const double floorFps = kFrames / mBestFloor;
    std::printf("match_bench: a four-mage match, %d frames a run, best of %d, taking turns with the raw OpenGL floor\n",
                kFrames, kRuns);
    std::printf("  %zu bodies and %zu 2D images drawn\n", mBodies, mImages);
    std::printf("  engine %8.1f fps, floor %8.1f fps, ratio %.3f\n", engineFps, floorFps, engineFps / floorFps);
    mEngineCalls.Print("engine");
    mFloorCalls.Print("floor ");
    std::printf("  GL calls ratio %.3f\n", mEngineCalls.CallsRatio(mFloorCalls));
    mEngineCalls.PrintScenes("engine");
    const double ours = mTimedFrame - mDriverFrame;
    std::printf("  our own code %.3f ms of a %.3f ms frame (%.1f%%), the rest in the driver's calls and swaps\n",
                ours * 1e3, mTimedFrame * 1e3, 100.0 * ours / mTimedFrame);
}
