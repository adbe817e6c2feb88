#include "win32/WindowClass.h"

#include "WindowState.h"

#include <cstring>

namespace {

constexpr int kMaxClasses = 8;
constexpr std::size_t kNameBSize = 64;

struct ClassRecord {
    char name[kNameBSize];
    WNDPROC procedure;
};

ClassRecord gClasses[kMaxClasses];
int gClassCount = 0;

const ClassRecord* FindClass(const LPCSTR name) {
    for (int i = 0; i < gClassCount; ++i) {
        if (std::strcmp(gClasses[i].name, name) == 0) {
            return &gClasses[i];
        }
    }
    return nullptr;
}

} // namespace

ATOM RegisterClassA(const WNDCLASSA* const windowClass) {
    if (windowClass == nullptr || windowClass->lpszClassName == nullptr || windowClass->lpfnWndProc == nullptr) {
        return 0;
    }
    const LPCSTR name = windowClass->lpszClassName;
    if (name[0] == '\0' || std::strlen(name) >= kNameBSize || FindClass(name) != nullptr ||
        gClassCount == kMaxClasses) {
        return 0;
    }
    ClassRecord& record = gClasses[gClassCount++];
    std::strcpy(record.name, name);
    record.procedure = windowClass->lpfnWndProc;
    return static_cast<ATOM>(0xC000 + gClassCount);
}

void win32::ForgetWindowClasses() {
    gClassCount = 0;
}

WNDPROC win32::FindWindowProcedure(const LPCSTR className) {
    if (className == nullptr) {
        return nullptr;
    }
    const ClassRecord* const record = FindClass(className);
    return record != nullptr ? record->procedure : nullptr;
}
