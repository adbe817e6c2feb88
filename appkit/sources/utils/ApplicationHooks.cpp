#include "ApplicationHooks.h"

namespace {

ApplicationHooks gHooks;

} // namespace

void SetApplicationHooks(const ApplicationHooks& iHooks) {
    gHooks = iHooks;
}

const ApplicationHooks& GetApplicationHooks() {
    return gHooks;
}
