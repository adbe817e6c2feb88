#pragma once
// The player's setup in "data\setup.ini": lines "key = value" that the player may edit, read at
// start and written back at shutdown.

#include "utils/StringBase.h"

class SetupOptions {
public:
    // The working folder's file, else the archive's; a file found nowhere is written with the
    // current values instead. Kit error code; bad lines are reported and leave their values.
    int load();
    // Replaces the file with the current values.
    int save();

    bool getLogoIntro() const { return mLogoIntro; }
    bool getInfotip() const { return mInfotip; }
    const StringBase<char>& getSkinName() const { return mSkinName; }
    void setSkinName(const StringBase<char>& iSkinName) { mSkinName = iSkinName; }

private:
    int transfer(bool iLoad);

    // Kept in the file; nothing else reads it.
    bool mTutorialIntro = true;
    bool mLogoIntro = true;
    bool mInfotip = true;
    // Kept in the file; nothing else reads it.
    bool mSystemCursor = false;
    StringBase<char> mSkinName = "Default";
};
