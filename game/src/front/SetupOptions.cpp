/*
 * Binds each key to its field once in transfer, so load and save work on the same list and differ
 * only in the flag.
 */
#include "SetupOptions.h"

#include "io/IniReader.h"
#include "main/ApplicationGeneric.h"

namespace {

constexpr const char* kSetupPath = "data\\setup.ini";

} // namespace

int SetupOptions::load() {
    return transfer(true);
}

int SetupOptions::save() {
    return transfer(false);
}

int SetupOptions::transfer(const bool iLoad) {
    IniReader reader(kSetupPath);
    reader.add("TutorialIntro", &mTutorialIntro);
    reader.add("LogoIntro", &mLogoIntro);
    reader.add("Infotip", &mInfotip);
    reader.add("SystemCursor", &mSystemCursor);
    reader.add("SkinName", &mSkinName);
    // A save skips the lookup and goes straight to the write.
    if (iLoad && getApplicationGeneric()->fileExists(kSetupPath)) {
        return reader.read();
    }
    return reader.write();
}
