// The opening effect of windows: picked at random among the 2D engine's when asked for, drawn around
// the window's rendering until its duration has passed, then dropped; none when the engine offers none.

#include "FakeClock.h"
#include "GuiFixture.h"

#include "engine2d/OpeningEffect.h"
#include "utils/ErrorCode.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// Notes the progress it is told and its end, and its deletion.
class ProbeEffect : public OpeningEffect {
public:
    ProbeEffect(CallLog* const ioLog, bool* const oDeleted) : mLog(ioLog), mDeleted(oDeleted) {}
    ~ProbeEffect() override { *mDeleted = true; }
    Time getDuration() const override { return Time(1000); }
    void beginRender(const float iProgress, Window&) override {
        mLog->push_back("begin " + std::to_string(int(iProgress * 100.0f + 0.5f)) + "%");
    }
    void endRender() override { mLog->push_back("end"); }

private:
    CallLog* mLog;
    bool* mDeleted;
};

// Offers three effects and notes the indexes asked for.
class EffectEngine : public RecordingEngine2D {
public:
    EffectEngine(CallLog* const ioLog, bool* const oDeleted) : mLog(ioLog), mDeleted(oDeleted) {}
    int getEffectCount() const override { return 3; }
    OpeningEffect* getEffect(const int iIndex) override {
        mAsked.push_back(iIndex);
        return new ProbeEffect(mLog, mDeleted);
    }

    std::vector<int> mAsked;

private:
    CallLog* mLog;
    bool* mDeleted;
};

class WindowEffectTest : public testing::Test {
protected:
    WindowEffectTest() {
        mApplication.setManager(mEngine);
        mApplication.setManager(new SkinManager);
        mApplication.setManager(mStyles);
        mStyles->createDefaultStyles();
        mApplication.setManager(mInterface);
        EXPECT_EQ(mInterface->init(), 0);
    }
    std::unique_ptr<Window> NewWindow(const bool iRandomEffect) {
        auto window = std::make_unique<Window>(Rect2i(0, 0, 100, 100), CGS_CONTAINER_INVISIBLE, iRandomEffect);
        window->addComponent(new ProbeComponent("c", Rect2i(0, 0, 10, 10), &mLog));
        return window;
    }
    CallLog Render(Window& iWindow) {
        mLog.clear();
        EXPECT_EQ(iWindow.render(), ERROR_OK);
        return mLog;
    }

    FakeClock mClock;
    CallLog mLog;
    bool mDeleted = false;
    TestApplication mApplication;
    EffectEngine* const mEngine = new EffectEngine(&mLog, &mDeleted);
    ComponentGSManager* const mStyles = new ComponentGSManager;
    InterfaceManager* const mInterface = new InterfaceManager;
};

} // namespace

TEST_F(WindowEffectTest, AnEffectFramesTheRenderingUntilItsDurationHasPassed) {
    const std::unique_ptr<Window> window = NewWindow(true);
    ASSERT_EQ(mEngine->mAsked.size(), 1u);
    EXPECT_GE(mEngine->mAsked[0], 0);
    EXPECT_LT(mEngine->mAsked[0], 3);
    EXPECT_TRUE(window->hasEffect());
    const struct {
        int at;
        CallLog drawn;
    } frames[] = {
        {0, {"begin 0%", "c:render", "end"}},
        {250, {"begin 25%", "c:render", "end"}},
        {1000, {"begin 100%", "c:render", "end"}},
        {1001, {"c:render"}},
        {1200, {"c:render"}},
    };
    for (const auto& frame : frames) {
        mClock.AtMilliseconds(frame.at);
        EXPECT_EQ(Render(*window), frame.drawn) << frame.at;
    }
    EXPECT_TRUE(mDeleted);
    EXPECT_FALSE(window->hasEffect());
}

TEST_F(WindowEffectTest, WithoutTheFlagOrWithoutEffectsTheWindowOpensPlainly) {
    const std::unique_ptr<Window> plain = NewWindow(false);
    EXPECT_TRUE(mEngine->mAsked.empty());
    EXPECT_FALSE(plain->hasEffect());
    EXPECT_EQ(Render(*plain), CallLog{"c:render"});

    mApplication.setManager(new RecordingEngine2D);
    const std::unique_ptr<Window> none = NewWindow(true);
    EXPECT_FALSE(none->hasEffect());
    EXPECT_EQ(Render(*none), CallLog{"c:render"});
}
