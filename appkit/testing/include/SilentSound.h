#pragma once
// The silent sound manager set up as the application sets it up: eight channels, group 1 on
// channel 0 and group 0 on channels 1 to 7. Its channels write down what is asked of them.

#include "TestApplication.h"

#include "sound/ChannelSoundEmpty.h"
#include "sound/SoundManagerEmpty.h"

#include <string>
#include <vector>

class RecordingChannel : public ChannelSoundEmpty {
public:
    RecordingChannel(SoundManager& iManager, const int iIndex, std::vector<std::string>& ioLog)
        : ChannelSoundEmpty(iManager, iIndex), mLog(&ioLog) {}

    int load(const StringBase<char>& iFileName, const int iVolume, const bool iLoop, const bool iFlag) override {
        write("load " + std::string(iFileName) + " " + std::to_string(iVolume));
        return ChannelSoundEmpty::load(iFileName, iVolume, iLoop, iFlag);
    }
    int start() override {
        write("start");
        return ChannelSoundEmpty::start();
    }
    int stop() override {
        write("stop");
        return ChannelSoundEmpty::stop();
    }
    int setVolume(const int iVolume) override {
        write("volume " + std::to_string(iVolume));
        return ChannelSoundEmpty::setVolume(iVolume);
    }

private:
    // As "<channel>: <call>".
    void write(const std::string& iCall) { mLog->push_back(std::to_string(getIndex()) + ": " + iCall); }

    std::vector<std::string>* mLog;
};

class RecordingSoundManager : public SoundManagerEmpty {
public:
    std::unique_ptr<ChannelSound> createChannel(const int iIndex) override {
        return std::make_unique<RecordingChannel>(*this, iIndex, mLog);
    }
    // Every channel call since the last take.
    std::vector<std::string> takeLog() { return std::exchange(mLog, {}); }

private:
    std::vector<std::string> mLog;
};

// Installs the manager in the application and sets it up; the log starts empty.
inline RecordingSoundManager& InstallSilentSound(TestApplication& ioApplication) {
    RecordingSoundManager* const sound = new RecordingSoundManager;
    ioApplication.setManager(sound);
    sound->setChannelCount(8);
    sound->setChannelGroupCount(2);
    sound->setChannelGroup1({0, 1});
    sound->setChannelGroup0({1, 7});
    sound->setChannelGroupVolume(1, 255);
    sound->setChannelGroupVolume(0, 255);
    sound->takeLog();
    return *sound;
}
