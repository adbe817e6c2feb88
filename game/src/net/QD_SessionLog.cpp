/*
 * Formats a session's log line and writes it unless the log threshold or the session's throttle
 * holds it back.
 */
#include "QD_SessionLog.h"

#include "KR_TickManager.h"
#include "kr_network/KR_Session.h"

#include "utils/Log.h"

#include <cstdarg>
#include <cstdio>

void log_session_line(Korrin::KR_Session& session, const std::uint32_t kind, const char* const function,
                      const char* const format, ...) {
    // Tested before the throttle, so lines below the threshold do not count as held back.
    if (kind > gLogThreshold) {
        return;
    }
    std::uint32_t held = 0;
    const float now = Korrin::KR_TickManager::getSingleton()->get_local_tick();
    if (!session.get_log_throttle().pass(format, now, held)) {
        return;
    }
    char line[512];
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(line, sizeof(line), format, arguments);
    va_end(arguments);
    // vsnprintf answers the length it wanted: 512 or more means the line was cut and has no room
    // for the count.
    if (held > 0 && length >= 0 && static_cast<std::size_t>(length) < sizeof(line)) {
        std::snprintf(line + length, sizeof(line) - static_cast<std::size_t>(length), " (%u more like it held back)",
                      static_cast<unsigned>(held));
    }
    KIT_LOG(kind, function, line);
}
