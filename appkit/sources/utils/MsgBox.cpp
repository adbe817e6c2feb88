#include "MsgBox.h"

#include "ApplicationHooks.h"
#include "Format.h"
#include "Log.h"

#include <cstdarg>

namespace {

constexpr int kMessageBSize = 256;

} // namespace

void MsgBox(const char* const iFormat, ...) {
    if (GetApplicationHooks().prepareMessageBox != nullptr) {
        GetApplicationHooks().prepareMessageBox();
    }
    char text[kMessageBSize];
    va_list arguments;
    va_start(arguments, iFormat);
    Avsnprintf(text, kMessageBSize, iFormat, arguments);
    va_end(arguments);
    KIT_LOG(LOG_KIND_ERROR, "MsgBox", text);
}
