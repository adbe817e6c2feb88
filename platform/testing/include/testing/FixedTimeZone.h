#pragma once
// For the scope's length, local time is a zone a whole number of hours east of UTC that keeps no
// daylight saving, so that local dates can be told in advance; the zone before it comes back at
// the end.

#include "testing/ScopedEnvironment.h"

#include <ctime>
#include <string>

namespace tstest {

class FixedTimeZone {
public:
    // POSIX counts a zone's offset westward.
    explicit FixedTimeZone(const int hoursEast) : mZone("TZ", "UTC" + std::to_string(-hoursEast)) { tzset(); }

private:
    // Ends after mZone: the C library reads again the zone that came back.
    struct ZoneReload {
        ~ZoneReload() { tzset(); }
    } mReload;
    ScopedEnvironment mZone;
};

} // namespace tstest
