#include "sound/SoundManager.h"

#include "AssertCatcher.h"
#include "SilentSound.h"
#include "engine2d/Engine2DRecording.h"
#include "engine2d/VolumeTarget.h"
#include "sound/ChannelSound.h"
#include "utils/ErrorCode.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Log = std::vector<std::string>;

class SoundManagerTest : public testing::Test {
protected:
    TestApplication mApplication;
    RecordingSoundManager& mSound = InstallSilentSound(mApplication);
};

} // namespace

TEST(SoundManagerCreateTest, KindOneIsTheSilentManager) {
    const std::unique_ptr<SoundManager> sound = SoundManager::create(1);
    EXPECT_EQ(sound->getKind(), 1);
    EXPECT_EQ(sound->getId(), MANAGER_SOUND);
    EXPECT_TRUE(sound->isAvailable());
    EXPECT_EQ(sound->init(), ERROR_OK);
    EXPECT_EQ(sound->init(), ERROR_ALREADY_INITIALIZED);
    ASSERT_EQ(sound->getSoundCount(), 3);
    EXPECT_EQ(sound->getSoundName(1), "erreur.wav");
    EXPECT_EQ(sound->getSoundName(2), "selectOption.wav");
    EXPECT_EQ(sound->playSound(7, -1, true), ERROR_OK);
    EXPECT_EQ(AssertionOf([] { SoundManager::create(2); }), "0");
}

TEST_F(SoundManagerTest, ChannelsKnowTheirIndexAndGroup) {
    ASSERT_EQ(mSound.getChannelCount(), 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(mSound.getChannel(i)->getIndex(), i);
        EXPECT_EQ(mSound.getChannel(i)->getChannelGroupIndex(), i == 0 ? 1 : 0) << i;
    }
    mSound.setChannelCount(3);
    EXPECT_EQ(mSound.getChannelCount(), 3);
    EXPECT_EQ(AssertionOf([&] { mSound.getChannel(3); }), "iIndex < getChannelCount()");
}

TEST_F(SoundManagerTest, GroupCountAndRanges) {
    EXPECT_EQ(AssertionOf([&] { mSound.setChannelGroupCount(1); }), "iCount >= CHANNEL_GROUP_COUNT_DEFAULT");
    mSound.setChannelGroupCount(3);
    ASSERT_EQ(mSound.getChannelGroupCount(), 3);
    const ChannelGroup& added = mSound.getChannelGroup(2);
    EXPECT_EQ(added.getRange().count, 0);
    EXPECT_EQ(added.getVolume(), 255);
    EXPECT_TRUE(added.isEnabled());
    EXPECT_EQ(AssertionOf([&] { mSound.getChannelGroup(3); }), "iIndex < getChannelGroupCount()");

    // Its own old channels are freed first; another group's are refused.
    mSound.setChannelGroup0({2, 6});
    EXPECT_EQ(mSound.getChannel(1)->getChannelGroupIndex(), -1);
    EXPECT_EQ(mSound.getChannel(2)->getChannelGroupIndex(), 0);
    EXPECT_EQ(AssertionOf([&] {
                  mSound.setChannelGroupRange(2, {7, 2});
              }),
              "iRange.first >= 0 && iRange.count >= 0 && iRange.first + iRange.count <= getChannelCount()");
    EXPECT_EQ(AssertionOf([&] {
                  mSound.setChannelGroupRange(2, {0, 2});
              }),
              "mChannels[i]->getChannelGroupIndex() == -1");
}

TEST_F(SoundManagerTest, GroupVolumeAndEnabledFlagReachTheirChannels) {
    mSound.setChannelGroupVolume(1, 40);
    EXPECT_EQ(mSound.takeLog(), Log({"0: volume 40"}));
    EXPECT_EQ(mSound.getChannelGroupVolume(1), 40);

    mSound.enableChannelGroup(1, false);
    EXPECT_EQ(mSound.takeLog(), Log({"0: stop"}));
    EXPECT_FALSE(mSound.isChannelGroupEnabled(1));
    EXPECT_FALSE(mSound.isChannelEnabled(0));
    EXPECT_TRUE(mSound.isChannelEnabled(1));
    mSound.enableChannelGroup(1, true);
    EXPECT_EQ(mSound.takeLog(), Log()) << "enabling starts nothing";

    mSound.setVolume(90);
    EXPECT_EQ(mSound.takeLog().size(), 7u);
    EXPECT_EQ(mSound.getChannelVolumeByGroup(3), 90);
}

// Notes each volume it is given.
class VolumeProbe : public VolumeTarget {
public:
    void setVolume(const int iVolume) override { mVolumes.push_back(iVolume); }
    std::vector<int> mVolumes;
};

TEST_F(SoundManagerTest, TheVolumeReachesTheTargetsTheEngineLists) {
    // Without a 2D engine only the channels take it.
    mSound.setVolume(10);
    auto* const engine = new Engine2DRecording;
    mApplication.setManager(engine);
    VolumeProbe first;
    VolumeProbe second;
    engine->addVolumeTarget(&first);
    engine->addVolumeTarget(&second);
    mSound.setVolume(90);
    engine->removeVolumeTarget(&first);
    mSound.setVolume(30);
    EXPECT_EQ(first.mVolumes, std::vector<int>{90});
    EXPECT_EQ(second.mVolumes, (std::vector<int>{90, 30}));
    EXPECT_EQ(mSound.getChannelGroupVolume(1), 255) << "group 1 keeps its own";
}

// A new channel has volume -1 until a volume is given to it.
TEST_F(SoundManagerTest, AChannelWithoutItsOwnVolumeTakesItsGroups) {
    mSound.setChannelGroupVolume(0, 120);
    mSound.setChannelCount(9);
    const ChannelSound* const joined = mSound.getChannel(8);
    EXPECT_EQ(joined->getVolume(), 255) << "no group";
    mSound.setChannelGroup0({1, 8});
    EXPECT_EQ(joined->getVolume(), 120);
    EXPECT_EQ(joined->getGroupVolume(), 120);
    mSound.setChannelVolume(8, 30);
    EXPECT_EQ(joined->getVolume(), 30);
    EXPECT_EQ(joined->getGroupVolume(), 120);

    mSound.setChannelGroup1({0, 0});
    EXPECT_EQ(mSound.getChannel(0)->getGroupVolume(), 255);
    EXPECT_EQ(mSound.getChannelVolumeByGroup(0), 120) << "no group: group 0's";
}

TEST_F(SoundManagerTest, PlayTakesTheFirstEnabledChannelOfTheRange) {
    mSound.setSoundCount(5);
    mSound.setSound(3, "data\\sons\\clicBouton.wav");
    EXPECT_EQ(mSound.play(1, 7, 3, 200, false, false), ERROR_OK);
    EXPECT_EQ(mSound.takeLog(), Log({"1: load data\\sons\\clicBouton.wav 200", "1: start"}));
    EXPECT_EQ(mSound.getChannel(1)->getVolume(), 200);

    EXPECT_EQ(mSound.play(0, 7, 3, 10, false, false), ERROR_OK);
    EXPECT_EQ(mSound.takeLog(), Log({"0: load data\\sons\\clicBouton.wav 10", "0: start"}));

    EXPECT_EQ(mSound.play(1, 7, 0, 10, false, false), ERROR_OK);
    EXPECT_EQ(mSound.takeLog(), Log()) << "sound 0 is no sound";

    mSound.enableChannelGroup(0, false);
    mSound.takeLog();
    EXPECT_EQ(mSound.play(1, 7, 3, 10, false, false), ERROR_OK);
    EXPECT_EQ(mSound.takeLog(), Log()) << "every channel of the range is disabled";
    EXPECT_EQ(mSound.play(0, 7, 3, 10, false, false), ERROR_OK);
    EXPECT_EQ(mSound.takeLog(), Log({"0: load data\\sons\\clicBouton.wav 10", "0: start"}));

    EXPECT_EQ(AssertionOf([&] { mSound.play(2, 1, 3, 10, false, false); }), "iChannelMin <= iChannelMax");
    EXPECT_EQ(AssertionOf([&] { mSound.play(1, 7, 5, 10, false, false); }), "iSound < getSoundCount()");
}

TEST_F(SoundManagerTest, FreeChannelsOfAGroup) {
    EXPECT_EQ(mSound.getChannelGroup(0).findFreeChannel(), 1);
    mSound.enableChannelGroup(0, false);
    EXPECT_EQ(mSound.getChannelGroup(0).findFreeChannel(), -1);
    mSound.setChannelGroupCount(3);
    EXPECT_EQ(mSound.getChannelGroup(2).findFreeChannel(), -1) << "an empty group";
}

TEST_F(SoundManagerTest, ThreeDValuesNeedAThreeDGroup) {
    ChannelSound* const channel = mSound.getChannel(2);
    EXPECT_EQ(AssertionOf([&] { channel->set3DVector1(1, 2, 3); }), "mIs3D");
    EXPECT_EQ(AssertionOf([&] { channel->set3DSecond(1); }), "mIs3D");
    mSound.setChannelGroup3D(0, true);
    EXPECT_TRUE(mSound.getChannelGroup(0).is3D());
    EXPECT_TRUE(channel->is3D());
    EXPECT_FALSE(mSound.getChannel(0)->is3D());
    EXPECT_EQ(channel->set3DVector1(1, 2, 3), ERROR_OK);
    EXPECT_EQ(channel->set3DPair(1, 2), ERROR_OK);
}

TEST_F(SoundManagerTest, NegativeIndicesAreRefusedBeforeAnyTableIsRead) {
    const struct {
        const char* call;
        std::function<void()> run;
        const char* condition;
    } cases[] = {
        {"getChannel", [&] { mSound.getChannel(-1); }, "iIndex >= 0"},
        {"stopChannel", [&] { mSound.stopChannel(-1); }, "iIndex >= 0"},
        {"play from channel -1", [&] { mSound.play(-1, 0, 1, 255, false, false); }, "iIndex >= 0"},
        {"getChannelGroup", [&] { mSound.getChannelGroup(-1); }, "iIndex >= 0"},
        {"setChannelGroupVolume", [&] { mSound.setChannelGroupVolume(-1, 10); }, "iIndex >= 0"},
        {"enableChannelGroup", [&] { mSound.enableChannelGroup(-1, false); }, "iIndex >= 0"},
        {"setChannelGroupRange",
         [&] {
             mSound.setChannelGroupRange(-1, {0, 1});
         },
         "iIndex >= 0"},
        {"a range from channel -1",
         [&] {
             mSound.setChannelGroupRange(0, {-1, 2});
         },
         "iRange.first >= 0 && iRange.count >= 0 && iRange.first + iRange.count <= getChannelCount()"},
        {"setSound", [&] { mSound.setSound(-1, "x.wav"); }, "iSound >= 0"},
        {"getSoundName", [&] { mSound.getSoundName(-1); }, "iSound >= 0"},
        {"play sound -1", [&] { mSound.play(0, 7, -1, 255, false, false); }, "iSound >= 0"},
        {"setChannelCount", [&] { mSound.setChannelCount(-1); }, "iCount >= 0"},
        {"setSoundCount", [&] { mSound.setSoundCount(-1); }, "iCount >= 0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AssertionOf(c.run), c.condition) << c.call;
    }
    EXPECT_EQ(mSound.getChannelCount(), 8);
    EXPECT_EQ(mSound.getSoundCount(), 3);
}
