#pragma once
// The file service: named file devices, one current file read by queued requests, and whole
// files. A path "name:rest" goes to the device registered as name with rest; any other path
// goes whole to the native device. Requests are served one at a time by tscore_File_Update,
// priority level 15 first.

#include "TsCore_FileDevice.h"
#include "TsCore_ReadRequest.h"

#include <cstdint>

namespace ts::file {

inline constexpr int kMaxDevices = 16;
inline constexpr int kMaxDeviceName = 16;
inline constexpr int kMaxExpandedPath = 300;
inline constexpr int kPriorityLevels = 16;

enum Status : int {
    FS_READY = 0,
    FS_NO_FILE = 7, // no current file, or the probe file could not be opened
    FS_TIMEOUT = 8,
};

// Takes an expanded path and returns the one to use (null refuses the path).
using PathCallback = const char* (*)(const char* path);

// A null name registers the device under the empty name.
bool RegisterDevice(Device* device, const char* name);
int FindDevice(const char* name);
int GetDeviceCount();
Device* GetDevice(int index);
const char* GetDeviceName(int index);
bool EnableDevice(int index);
bool DisableDevice(int index);
bool IsDeviceEnabled(int index);

// A null callback changes nothing; returns the previous one.
PathCallback SetPathCallback(PathCallback callback);
// A path without ':' gets the file prefix and suffix parameters around it, then goes through
// the callback. The result lives in one buffer that the next expansion overwrites; null for a
// null or empty path or one longer than kMaxExpandedPath characters.
const char* ExpandPath(const char* path);
// devicePath points into the expansion buffer (see ExpandPath).
bool ResolvePath(const char* path, Device** device, const char** devicePath);

bool Open(const char* path);
// Refused while requests are queued or the file is locked. A request still being read is
// abandoned and fails.
bool Close();
std::uint32_t GetSize();
bool Lock();
bool Unlock();
int GetStatus();
// The forced status parameter; 0xFFFFFFFF when it cannot be read.
std::uint32_t GetForcedStatus();

// Levels are the low 8 bits of priority, 16 and above counting as 15.
bool AddReadRequest(ReadRequest* request, std::uint32_t priority);
// Only a queued request can be cancelled: the one being read cannot, and its buffer must stay
// valid until its state leaves RR_QUEUED.
bool CancelReadRequest(ReadRequest* request);
std::uint32_t GetQueuedCount();
std::uint32_t GetCompletedCount();
// Bit n set pauses level n.
std::uint16_t GetPauseMask();
void SetPauseMask(std::uint16_t mask);

// Probes the medium with one read; FS_TIMEOUT when it takes more than inTimeout seconds. A
// probe finished less than inTimetolive seconds ago answers at once.
int CheckStatus(float inTimeout, float inTimetolive);
// Returns when that much engine-clock time has passed.
void Wait(float seconds);

bool Load(const char* path, void** buffer, std::uint32_t* size);
bool Save(const char* path, const void* buffer, std::uint32_t size);
bool Append(const char* path, const void* buffer, std::uint32_t size);

} // namespace ts::file

// When the current device stops being ready, the current file is forgotten and every request
// queued on it or being read fails (RR_FAILED).
bool tscore_File_Init();
void tscore_File_Update();
void tscore_File_Shut();
