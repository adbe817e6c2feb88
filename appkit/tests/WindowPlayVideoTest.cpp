// The video window: other windows hidden while it exists, its background colour, and the
// unsupported playback that logs an error and ends as a finished video would.

#include "GuiFixture.h"

#include "gui/WindowPlayVideo.h"
#include "testing/ReportCapture.h"

namespace {

constexpr Color kBackground{10, 20, 30, 255};

void CountEnd(Component* const iSender, void* const iSenders) {
    static_cast<std::vector<Component*>*>(iSenders)->push_back(iSender);
}

class WindowPlayVideoTest : public GuiTest {
protected:
    ProbeWindow* Open(const char* const iName) {
        auto* const window = new ProbeWindow(iName, Rect2i(0, 0, 100, 100), &mLog);
        window->open();
        return window;
    }
};

} // namespace

TEST_F(WindowPlayVideoTest, PlaybackIsUnsupported) {
    ProbeWindow* const shown = Open("shown");
    ProbeWindow* const hidden = Open("hidden");
    mInterface->update();
    hidden->setVisible(false);
    mEngine->setBackgroundColor(kBackground);

    std::vector<Component*> ends;
    auto* const video = new WindowPlayVideo("intro.avi", CountEnd, &ends, false, gColorBlack);
    EXPECT_FALSE(shown->isVisible());
    EXPECT_EQ(mEngine->getBackgroundColor(), gColorBlack);
    video->open();
    mInterface->update();
    EXPECT_FALSE(shown->isVisible()) << "hidden while the video window exists";
    EXPECT_TRUE(video->isVisible());
    EXPECT_EQ(ends, std::vector<Component*>{}) << "the first update comes after the opening";

    const tstest::ReportCapture capture;
    mInterface->update();
    EXPECT_EQ(ends, std::vector<Component*>{video});
    EXPECT_NE(capture.Output().find("[EROR]"), std::string::npos) << capture.Output();
    EXPECT_NE(capture.Output().find("Lecture vidéo non supportée : intro.avi"), std::string::npos) << capture.Output();
    EXPECT_EQ(capture.Questions(), 0) << "reported without an assertion";
    EXPECT_TRUE(mApplication.getUpdateFlag());
    EXPECT_EQ(mEngine->getBackgroundColor(), kBackground);
    EXPECT_EQ(Stack(), (std::vector<std::string>{"shown", "hidden"}));
    EXPECT_TRUE(shown->isVisible());
    EXPECT_TRUE(hidden->isVisible()) << "every window is shown again";
}

TEST_F(WindowPlayVideoTest, AVideoWindowStillWaitingToOpenGoesWithTheInterfaceManager) {
    ProbeWindow* const other = Open("other");
    mInterface->update();
    (new WindowPlayVideo("intro.avi", CountEnd, nullptr, false, gColorBlack))->open();
    EXPECT_FALSE(other->isVisible());
    mApplication.deleteManagers();
    EXPECT_EQ(mLog.back(), "other:deleted");
}
