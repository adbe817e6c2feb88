#pragma once
// The user's sound settings: the volume and the enabled flag of the two channel groups, pushed to
// the application's sound manager and kept in a 14-byte file: the stream code (u32), the volume of
// group 1 and of group 0 (i32 each), the enabled flag of group 1 and of group 0 (one byte each),
// all little endian.

#include "utils/StringBase.h"

class StreamGeneric;

class SettingsGeneric {
public:
    // Volumes 178, pushed at once; both groups enabled, not pushed.
    SettingsGeneric(const char* iFileName, int iStreamCode);
    virtual ~SettingsGeneric() = default;
    SettingsGeneric(const SettingsGeneric&) = delete;
    SettingsGeneric& operator=(const SettingsGeneric&) = delete;

    // Reads or writes the four values by the stream's direction; 1 when a volume lies outside
    // 0 to 255.
    virtual int serialize(StreamGeneric& ioStream);
    // Pushes both flags, then both volumes.
    virtual void apply();

    int saveToFile();
    // The working folder's file, else the archive's. On any failure the settings keep their values
    // and nothing is applied.
    int loadFromFile();

    // Each pushes its value to the sound manager.
    void setVolume1(int iVolume);
    void setVolume0(int iVolume);
    void setEnabled1(bool iEnabled);
    void setEnabled0(bool iEnabled);
    int getVolume1() const { return mVolume1; }
    int getVolume0() const { return mVolume0; }
    bool getEnabled1() const { return mEnabled1; }
    bool getEnabled0() const { return mEnabled0; }

private:
    int mVolume1 = 0;
    int mVolume0 = 0;
    bool mEnabled1 = true;
    bool mEnabled0 = true;
    const StringBase<char> mFileName;
    const int mStreamCode;
};
