#include "QD_SessionLog.h"

#include "KR_TickManager.h"
#include "kr_network/KR_Session.h"

#include "core/TsLibC_Printf.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

void log_session_line(Korrin::KR_Session& session, const char* const format, ...) {
    std::uint32_t held = 0;
    const float now = Korrin::KR_TickManager::getSingleton()->get_local_tick();
    if (!session.get_log_throttle().pass(format, now, held)) {
        return;
    }
    char line[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof(line), format, arguments);
    va_end(arguments);
    if (held == 0) {
        ts::libc::Printf("%s", line);
        return;
    }
    const std::size_t length = std::strlen(line);
    const bool newline = length > 0 && line[length - 1] == '\n';
    ts::libc::Printf("%.*s (%u more like it held back)%s", static_cast<int>(newline ? length - 1 : length), line,
                     static_cast<unsigned>(held), newline ? "\n" : "");
}
