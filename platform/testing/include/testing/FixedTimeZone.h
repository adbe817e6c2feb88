#pragma once
// For the scope's length, local time is a zone a whole number of hours east of UTC that keeps no
// daylight saving, so that local dates can be told in advance; the zone before it comes back at
// the end.

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace tstest {

class FixedTimeZone {
public:
    explicit FixedTimeZone(const int hoursEast) {
        if (const char* const zone = std::getenv("TZ")) {
            mPrevious = zone;
        }
        // POSIX counts a zone's offset westward.
        setenv("TZ", ("UTC" + std::to_string(-hoursEast)).c_str(), 1);
        tzset();
    }
    ~FixedTimeZone() {
        if (mPrevious) {
            setenv("TZ", mPrevious->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }
    FixedTimeZone(const FixedTimeZone&) = delete;
    FixedTimeZone& operator=(const FixedTimeZone&) = delete;

private:
    std::optional<std::string> mPrevious;
};

} // namespace tstest
