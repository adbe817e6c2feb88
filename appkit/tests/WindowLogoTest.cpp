// Logo windows on the test's clock: the fades of the picture and of the background colour, the
// hold, the end callback, and the press or key that ends a logo at once.

#include "FakeClock.h"
#include "GuiFixture.h"
#include "SilentSound.h"

#include "gui/KeyEvent.h"
#include "gui/WindowLogo.h"
#include "main/LogoData.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr Color kSavedBackground{255, 0, 255, 255};
constexpr Color kLogoBackground{255, 255, 0, 255};

struct Ends {
    int count = 0;
    Component* sender = nullptr;
};

void CountEnd(Component* const iSender, void* const iEnds) {
    Ends* const ends = static_cast<Ends*>(iEnds);
    ++ends->count;
    ends->sender = iSender;
}

class WindowLogoTest : public GuiTest {
protected:
    WindowLogoTest() {
        mApplication.createWhiteTextures();
        mLogo.texture = mApplication.getTexGame(1);
        mLogo.backgroundColor = kLogoBackground;
        mLogo.holdTime = 1500;
        mLogo.fadeTime = 1000;
        mEngine->setBackgroundColor(kSavedBackground);
    }

    WindowLogo* Open() {
        auto* const window = new WindowLogo(&mLogo, CountEnd, &mEnds, true);
        window->open();
        mInterface->update();
        return window;
    }
    // The picture as the next frame draws it; false when it is not drawn.
    bool Drawn(Vertex2D& oCorner) {
        mEngine->clearRecording();
        mInterface->render();
        for (const Record2D& record : mEngine->getRecording()) {
            if (record.kind == RECORD2D_IMAGE_DRAWN) {
                oCorner = record.vertices[0];
                return true;
            }
        }
        return false;
    }
    Color PictureColor() {
        Vertex2D corner;
        EXPECT_TRUE(Drawn(corner));
        return corner.color;
    }

    FakeClock mClock;
    LogoData mLogo;
    Ends mEnds;
};

// The expected alpha of the timeline fade 1000 ms, hold 1500 ms, the phase changing on the
// update that reaches its end.
int TimelineAlpha(const int iAt) {
    if (iAt <= 1000) {
        return 255 * iAt / 1000;
    }
    return iAt <= 2500 ? 255 : std::max(0, 255 - 255 * (iAt - 2500) / 1000);
}

// Each channel of the blend lies between its two ends, within the one unit that cutting the two
// products toward zero may lose.
void ExpectBlend(const Color iBackground, const int iAlpha, const int iAt) {
    const int channels[3][3] = {{iBackground.getR(), kSavedBackground.getR(), kLogoBackground.getR()},
                                {iBackground.getG(), kSavedBackground.getG(), kLogoBackground.getG()},
                                {iBackground.getB(), kSavedBackground.getB(), kLogoBackground.getB()}};
    for (const auto& [value, from, to] : channels) {
        const float exact = float(from) + float(to - from) * float(iAlpha) / 255.0f;
        EXPECT_LE(std::abs(float(value) - exact), 1.0f) << "at " << iAt << " ms";
        EXPECT_GE(value, std::min(from, to) - 1) << "at " << iAt << " ms";
        EXPECT_LE(value, std::max(from, to)) << "at " << iAt << " ms";
    }
    EXPECT_EQ(iBackground.getA(), 255) << "at " << iAt << " ms";
}

} // namespace

TEST_F(WindowLogoTest, TheLogoFadesInHoldsFadesOutAndThenEndsOnce) {
    const WindowLogo* const window = Open();
    Vertex2D corner;
    ASSERT_TRUE(Drawn(corner));
    EXPECT_EQ(Point2i(int(corner.x), int(corner.y)), Point2i((1024 - 32) / 2, (768 - 32) / 2));
    EXPECT_EQ(corner.color, Color(255, 255, 255, 0)) << "the first frame is faded out";

    for (int at = 0; at <= 3500; at += 5) {
        mClock.AtMilliseconds(at);
        mInterface->update();
        const int alpha = TimelineAlpha(at);
        EXPECT_EQ(PictureColor(), Color(255, 255, 255, alpha)) << "at " << at << " ms";
        ExpectBlend(mEngine->getBackgroundColor(), alpha, at);
        if (alpha == 255) {
            EXPECT_EQ(mEngine->getBackgroundColor(), kLogoBackground) << "at " << at << " ms";
        }
        ASSERT_EQ(mEnds.count, 0) << "at " << at << " ms";
    }
    EXPECT_EQ(mEngine->getBackgroundColor(), kSavedBackground) << "faded out";

    mClock.AtMilliseconds(3505);
    mInterface->update();
    EXPECT_EQ(mEnds.count, 1);
    EXPECT_EQ(mEnds.sender, window);
    EXPECT_EQ(mEngine->getBackgroundColor(), kSavedBackground);
    EXPECT_EQ(Windows()->getComponentCount(), 0) << "the window closed itself";
}

TEST_F(WindowLogoTest, AZeroFadeShowsAndHidesAtOnce) {
    mLogo.fadeTime = 0;
    Open();
    EXPECT_EQ(PictureColor(), Color(255, 255, 255, 255));
    mClock.AtMilliseconds(1500);
    mInterface->update();
    EXPECT_EQ(PictureColor(), Color(255, 255, 255, 255));
    mInterface->update();
    EXPECT_EQ(PictureColor(), Color(255, 255, 255, 0));
    mInterface->update();
    EXPECT_EQ(mEnds.count, 1);
}

TEST_F(WindowLogoTest, APressOrAKeyPressEndsTheLogoAtOnce) {
    struct Case {
        const char* name;
        void (*send)(InterfaceManager&);
    };
    const Case cases[] = {
        {"a left press", [](InterfaceManager& ioManager) { ioManager.onMouseEvent(MouseEvent(0, false, 0)); }},
        {"a right press of cursor 2",
         [](InterfaceManager& ioManager) { ioManager.onMouseEvent(MouseEvent(1, false, 2)); }},
        {"a key press", [](InterfaceManager& ioManager) { ioManager.onKeyEvent(KeyEvent(1, "a", 0)); }},
    };
    RecordingSoundManager& sound = InstallSilentSound(mApplication);
    sound.setSoundCount(2);
    sound.setSound(1, "logo.wav");
    mLogo.sound = 1;
    int at = 0;
    for (const Case& c : cases) {
        mEnds = {};
        mClock.AtMilliseconds(at += 10000);
        Open();
        EXPECT_EQ(sound.takeLog(), (std::vector<std::string>{"0: load logo.wav 255", "0: start"})) << c.name;
        mClock.AtMilliseconds(at + 300);
        mInterface->update();
        ASSERT_NE(mEngine->getBackgroundColor(), kSavedBackground);

        c.send(*mInterface);
        EXPECT_EQ(mEnds.count, 1) << c.name;
        EXPECT_EQ(mEngine->getBackgroundColor(), kSavedBackground) << c.name;
        EXPECT_EQ(sound.takeLog(), (std::vector<std::string>{"0: stop"})) << c.name;
        EXPECT_EQ(Windows()->getComponentCount(), 0) << c.name;
    }
}

TEST_F(WindowLogoTest, MovesReleasesAndKeyReleasesAreSwallowedWithoutEndingTheLogo) {
    auto* const below = new ProbeWindow("below", Rect2i(0, 0, 1024, 768), &mLog);
    below->addComponent(new KeyProbe("probe", Rect2i(0, 0, 1024, 768), &mLog));
    below->open();
    Open();
    mLog.clear();
    Move(10, 10);
    Release();
    mInterface->onKeyEvent(KeyEvent(1, "a", 1));
    EXPECT_EQ(mEnds.count, 0);
    EXPECT_EQ(mLog, CallLog{});
    EXPECT_EQ(Windows()->getComponentCount(), 2);
}

TEST_F(WindowLogoTest, TheBrightnessModeDrawsThePictureOpaqueAndDarkAtFirst) {
    mLogo.fadeAlpha = false;
    Open();
    EXPECT_EQ(PictureColor(), Color(0, 0, 0, 255));
    mClock.AtMilliseconds(500);
    mInterface->update();
    EXPECT_EQ(PictureColor(), Color(127, 127, 127, 255));
}
