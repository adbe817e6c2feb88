// Reads the setup file "data\setup.ini" in the working folder's game data as the kit does (the
// working folder's copy when there is one, else the archive's), prints each setting as KEY=VALUE,
// and with arguments KEY=VALUE sets those and writes the file back. Exit code 1 on any failure.

#include "TestArchive.h"

#include "io/IniReader.h"
#include "utils/ErrorCode.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kSetupPath = "data\\setup.ini";

struct Setup {
    bool tutorialIntro = false;
    bool logoIntro = false;
    bool infotip = false;
    bool systemCursor = false;
    StringBase<char> skinName;
};

void Register(IniReader& ioReader, Setup& ioSetup) {
    ioReader.add("TutorialIntro", &ioSetup.tutorialIntro);
    ioReader.add("LogoIntro", &ioSetup.logoIntro);
    ioReader.add("Infotip", &ioSetup.infotip);
    ioReader.add("SystemCursor", &ioSetup.systemCursor);
    ioReader.add("SkinName", &ioSetup.skinName);
}

bool Set(Setup& ioSetup, const char* const iAssignment) {
    const char* const equal = std::strchr(iAssignment, '=');
    if (equal == nullptr) {
        return false;
    }
    const StringBase<char> key = StringBase<char>(iAssignment).substr(0, equal - iAssignment).c_str();
    const bool on = std::strcmp(equal + 1, "1") == 0;
    if (key == "TutorialIntro") {
        ioSetup.tutorialIntro = on;
    } else if (key == "LogoIntro") {
        ioSetup.logoIntro = on;
    } else if (key == "Infotip") {
        ioSetup.infotip = on;
    } else if (key == "SystemCursor") {
        ioSetup.systemCursor = on;
    } else if (key == "SkinName") {
        ioSetup.skinName = equal + 1;
    } else {
        return false;
    }
    return true;
}

int Run(const int iCount, char** const iArguments) {
    Setup setup;
    IniReader reader(kSetupPath);
    Register(reader, setup);
    if (reader.read() != ERROR_OK) {
        return 1;
    }
    for (int i = 1; i < iCount; ++i) {
        if (!Set(setup, iArguments[i])) {
            std::fprintf(stderr, "setup_probe: cannot set %s\n", iArguments[i]);
            return 1;
        }
    }
    if (iCount > 1 && reader.write() != ERROR_OK) {
        return 1;
    }
    std::printf("TutorialIntro=%d\nLogoIntro=%d\nInfotip=%d\nSystemCursor=%d\nSkinName=%s\n", setup.tutorialIntro,
                setup.logoIntro, setup.infotip, setup.systemCursor, setup.skinName.c_str());
    return 0;
}

} // namespace

int main(const int iCount, char** const iArguments) {
    return kittest::RunOverTestArchive("setup_probe", iCount, iArguments, Run);
}
