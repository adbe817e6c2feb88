#include "sound/SoundFade.h"

#include "FakeClock.h"
#include "SilentSound.h"
#include "utils/ErrorCode.h"

#include <gtest/gtest.h>

namespace {

using Log = std::vector<std::string>;

// Each volume it is given moves the clock on by a step, so a fade's loop sees time pass.
class SteppingChannel : public ChannelSoundEmpty {
public:
    SteppingChannel(SoundManager& iManager, FakeClock& ioClock, const std::int64_t iStepMilliseconds)
        : ChannelSoundEmpty(iManager, 0), mClock(&ioClock), mStep(iStepMilliseconds) {}

    int setVolume(const int iVolume) override {
        log.push_back("volume " + std::to_string(iVolume));
        mNow += mStep;
        mClock->AtMilliseconds(mNow);
        return ChannelSoundEmpty::setVolume(iVolume);
    }
    int stop() override {
        log.push_back("stop");
        return ChannelSoundEmpty::stop();
    }

    Log log;

private:
    FakeClock* mClock;
    const std::int64_t mStep;
    std::int64_t mNow = 0;
};

class SoundFadeTest : public testing::Test {
protected:
    FakeClock mClock;
    TestApplication mApplication;
    RecordingSoundManager& mSound = InstallSilentSound(mApplication);
};

} // namespace

TEST_F(SoundFadeTest, RunStepsTheVolumeInProportionToTheTimeThenStopsASilentChannel) {
    SteppingChannel channel(mSound, mClock, 250);
    SoundFade fade(channel, Time(1000), 255, 0);
    fade.run();
    EXPECT_EQ(channel.log, Log({"volume 255", "volume 192", "volume 128", "volume 64", "volume 0", "stop"}));
}

TEST_F(SoundFadeTest, RunToAnAudibleVolumeKeepsTheChannelPlaying) {
    SteppingChannel channel(mSound, mClock, 400);
    SoundFade fade(channel, Time(1000), 100, 200);
    fade.run();
    EXPECT_EQ(channel.log, Log({"volume 100", "volume 140", "volume 180", "volume 200"}));
}

TEST_F(SoundFadeTest, AFadeOfNoLengthSetsTheTargetAtOnce) {
    SteppingChannel channel(mSound, mClock, 250);
    SoundFade fade(channel, Time(0), 255, 0);
    EXPECT_EQ(fade.getCurrentVolume(), 0);
    fade.run();
    EXPECT_EQ(channel.log, Log({"volume 0", "stop"}));
}

TEST_F(SoundFadeTest, AStopRequestEndsTheRunWithoutTheTarget) {
    SteppingChannel channel(mSound, mClock, 250);
    SoundFade fade(channel, Time(1000), 255, 0);
    fade.requestStop();
    fade.run();
    EXPECT_EQ(channel.log, Log());
}

TEST_F(SoundFadeTest, CurrentVolumeFollowsTheClockUnclamped) {
    SoundFade fade(*mSound.getChannel(1), Time(1000), 255, 0);
    mClock.AtMilliseconds(250);
    EXPECT_EQ(fade.getCurrentVolume(), 192);
    mClock.AtMilliseconds(2000);
    EXPECT_EQ(fade.getCurrentVolume(), -255);
}

TEST_F(SoundFadeTest, FadeToStartsTheChannelAndKeepsOneFade) {
    ChannelSound* const channel = mSound.getChannel(1);
    mSound.setChannelVolume(1, 80);
    mSound.takeLog();
    EXPECT_EQ(channel->fadeTo(0, Time(500)), ERROR_OK);
    EXPECT_EQ(mSound.takeLog(), Log({"1: start"})) << "nothing runs the fade";
    SoundFade* const first = channel->getFade();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getCurrentVolume(), 80) << "from the channel's volume";

    EXPECT_EQ(channel->fadeTo(255, Time(500)), ERROR_OK);
    SoundFade* const second = channel->getFade();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    second->onFinish();
    EXPECT_EQ(channel->getFade(), nullptr) << "a fade that ends lets go of the channel";
}
