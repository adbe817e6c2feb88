#include "TsCore_FileDevices.h"

#include "core/TsCore_Assert.h"
#include "core/TsCore_File.h"
#include "core/TsCore_FileNative.h"
#include "core/TsCore_Param.h"
#include "core/TsLibC_Printf.h"

#include <cstdio>
#include <cstring>

namespace ts::file {

namespace {

struct DeviceEntry {
    Device* device;
    char name[kMaxDeviceName + 1];
    bool enabled;
};

DeviceEntry gDevices[kMaxDevices];
int gDeviceCount = 0;
PathCallback gPathCallback = nullptr;
char gExpandedPath[kMaxExpandedPath + 1];

bool InRange(const int index) {
    return index >= 0 && index < gDeviceCount;
}

const char* StringParam(const core::ParamId id) {
    const char* value = nullptr;
    return core::GetStringParam(id, &value) && value != nullptr ? value : "";
}

} // namespace

void ClearDevices() {
    for (DeviceEntry& entry : gDevices) {
        entry = {};
    }
    gDeviceCount = 0;
    gPathCallback = nullptr;
}

void ShutDevices() {
    for (int i = 0; i < gDeviceCount; ++i) {
        Device* const afs = gDevices[i].device;
        TS_ASSERT(afs);
        if (afs != nullptr) {
            afs->Shut();
        }
    }
    ClearDevices();
}

bool RegisterDevice(Device* const device, const char* const name) {
    const char* const deviceName = name != nullptr ? name : "";
    if (device == nullptr || gDeviceCount >= kMaxDevices || std::strlen(deviceName) > kMaxDeviceName ||
        std::strchr(deviceName, ':') != nullptr) {
        return false;
    }
    DeviceEntry& entry = gDevices[gDeviceCount++];
    entry.device = device;
    std::strcpy(entry.name, deviceName);
    entry.enabled = true;
    return true;
}

int FindDevice(const char* const name) {
    const char* const wanted = name != nullptr ? name : "";
    for (int i = 0; i < gDeviceCount; ++i) {
        if (std::strcmp(gDevices[i].name, wanted) == 0) {
            return i;
        }
    }
    return -1;
}

int GetDeviceCount() {
    return gDeviceCount;
}

Device* GetDevice(const int index) {
    return InRange(index) ? gDevices[index].device : nullptr;
}

const char* GetDeviceName(const int index) {
    return InRange(index) ? gDevices[index].name : nullptr;
}

bool EnableDevice(const int index) {
    if (!InRange(index)) {
        return false;
    }
    gDevices[index].enabled = true;
    return true;
}

bool DisableDevice(const int index) {
    if (!InRange(index)) {
        return false;
    }
    gDevices[index].enabled = false;
    return true;
}

bool IsDeviceEnabled(const int index) {
    return InRange(index) && gDevices[index].enabled;
}

PathCallback SetPathCallback(const PathCallback callback) {
    const PathCallback previous = gPathCallback;
    if (callback != nullptr) {
        gPathCallback = callback;
    }
    return previous;
}

const char* ExpandPath(const char* const path) {
    if (path == nullptr || path[0] == '\0') {
        return nullptr;
    }
    // Built aside first: the path may be the previous expansion.
    char expanded[kMaxExpandedPath + 1];
    const int length = std::strchr(path, ':') != nullptr
                           ? std::snprintf(expanded, sizeof(expanded), "%s", path)
                           : std::snprintf(expanded, sizeof(expanded), "%s%s%s", StringParam(core::PR_FILE_PREFIX),
                                           path, StringParam(core::PR_FILE_SUFFIX));
    if (length < 0 || length > kMaxExpandedPath) {
        ts::libc::Printf("<Tarsel> file::ExpandPath : Path too long (%d characters) !\n", length);
        return nullptr;
    }
    std::memcpy(gExpandedPath, expanded, static_cast<std::size_t>(length) + 1);
    return gPathCallback != nullptr ? gPathCallback(gExpandedPath) : gExpandedPath;
}

bool ResolvePath(const char* const path, Device** const device, const char** const devicePath) {
    const char* const expanded = ExpandPath(path);
    if (expanded == nullptr || device == nullptr || devicePath == nullptr) {
        return false;
    }
    const char* const colon = std::strchr(expanded, ':');
    if (colon != nullptr && colon - expanded <= kMaxDeviceName) {
        char name[kMaxDeviceName + 1];
        std::memcpy(name, expanded, static_cast<std::size_t>(colon - expanded));
        name[colon - expanded] = '\0';
        const int index = FindDevice(name);
        if (index >= 1) {
            *device = gDevices[index].device;
            *devicePath = colon + 1;
            return true;
        }
    }
    // The native device even with an empty table: the memory log's last flush comes after the
    // file service has shut down.
    *device = &GetNativeDevice();
    *devicePath = expanded;
    return true;
}

bool Load(const char* const path, void** const buffer, std::uint32_t* const size) {
    Device* device = nullptr;
    const char* devicePath = nullptr;
    return ResolvePath(path, &device, &devicePath) && device->Load(devicePath, buffer, size);
}

bool Save(const char* const path, const void* const buffer, const std::uint32_t size) {
    Device* device = nullptr;
    const char* devicePath = nullptr;
    return buffer != nullptr && size != 0 && ResolvePath(path, &device, &devicePath) &&
           device->Save(devicePath, buffer, size);
}

bool Append(const char* const path, const void* const buffer, const std::uint32_t size) {
    Device* device = nullptr;
    const char* devicePath = nullptr;
    return buffer != nullptr && size != 0 && ResolvePath(path, &device, &devicePath) &&
           device->Append(devicePath, buffer, size);
}

} // namespace ts::file
