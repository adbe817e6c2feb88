#include "Handle.h"

#include "win32/Error.h"

#include <unordered_set>

namespace {

std::unordered_set<win32::HandleObject*>& LiveObjects() {
    static std::unordered_set<win32::HandleObject*> live;
    return live;
}

} // namespace

HANDLE win32::OpenHandle(HandleObject* const object) {
    LiveObjects().insert(object);
    return object;
}

win32::HandleObject* win32::FindHandle(const HANDLE handle, const HandleKind kind) {
    const auto found = LiveObjects().find(static_cast<HandleObject*>(handle));
    if (found == LiveObjects().end() || (*found)->kind != kind) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return *found;
}

bool win32::CloseHandleOf(const HANDLE handle, const HandleKind kind) {
    HandleObject* const object = FindHandle(handle, kind);
    if (object == nullptr) {
        return false;
    }
    LiveObjects().erase(object);
    delete object;
    return true;
}
