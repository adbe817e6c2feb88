// Loads the settings file "data\settings.dat" of the working folder's game data as the game does
// (the working folder's copy when there is one, else the archive's; the defaults when it cannot
// be loaded) under a silent sound manager, prints the settings and what the sound manager holds,
// and with arguments volume1=N, volume0=N, enabled1=B or enabled0=B sets those and saves the
// file. Exit code 1 on any failure.

#include "TestArchive.h"

#include "main/ApplicationGeneric.h"
#include "main/SettingsGeneric.h"
#include "sound/SoundManager.h"
#include "utils/ErrorCode.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

class ProbeApplication : public ApplicationGeneric {
public:
    ProbeApplication() : ApplicationGeneric(WithoutManagers{}) {
        SoundManager* const sound = SoundManager::create(SOUND_MANAGER_EMPTY).release();
        mManagers[MANAGER_SOUND] = sound;
        setUpChannels(*sound);
    }
};

bool Set(SettingsGeneric& ioSettings, const char* const iAssignment) {
    const char* const equal = std::strchr(iAssignment, '=');
    if (equal == nullptr) {
        return false;
    }
    const std::size_t keyLength = static_cast<std::size_t>(equal - iAssignment);
    const int value = std::atoi(equal + 1);
    const auto is = [&](const char* const iKey) {
        return std::strlen(iKey) == keyLength && std::strncmp(iAssignment, iKey, keyLength) == 0;
    };
    if (is("volume1")) {
        ioSettings.setVolume1(value);
    } else if (is("volume0")) {
        ioSettings.setVolume0(value);
    } else if (is("enabled1")) {
        ioSettings.setEnabled1(value != 0);
    } else if (is("enabled0")) {
        ioSettings.setEnabled0(value != 0);
    } else {
        return false;
    }
    return true;
}

int Run(const int iCount, char** const iArguments) {
    const ProbeApplication application;
    std::unique_ptr<SettingsGeneric> settings = std::make_unique<SettingsGeneric>("data\\settings.dat", 0);
    if (settings->loadFromFile() != ERROR_OK) {
        std::printf("defaults\n");
        settings = std::make_unique<SettingsGeneric>("data\\settings.dat", 0);
    }
    for (int i = 1; i < iCount; ++i) {
        if (!Set(*settings, iArguments[i])) {
            std::fprintf(stderr, "settings_probe: cannot set %s\n", iArguments[i]);
            return 1;
        }
    }
    if (iCount > 1 && settings->saveToFile() != ERROR_OK) {
        return 1;
    }
    const SoundManager& sound = *application.getSoundManager();
    std::printf("volume1=%d\nvolume0=%d\nenabled1=%d\nenabled0=%d\ngroups=%d %d %d %d\n", settings->getVolume1(),
                settings->getVolume0(), settings->getEnabled1(), settings->getEnabled0(),
                sound.getChannelGroupVolume(1), sound.isChannelGroupEnabled(1), sound.getChannelGroupVolume(0),
                sound.isChannelGroupEnabled(0));
    return 0;
}

} // namespace

int main(const int iCount, char** const iArguments) {
    return kittest::RunOverTestArchive("settings_probe", iCount, iArguments, Run);
}
