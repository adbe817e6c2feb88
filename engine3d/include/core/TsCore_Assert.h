#pragma once
// The engine's assertion. A failing condition is reported at the error level as
// "Assert has failed on <condition>" with its file, function and line, then the user is asked:
// ignore silences this one site for the rest of the run, exit ends the process.
// Execution goes on after the assertion; the site's own code provides the fallback.

#include "TsCore_Report.h"

#define TS_ASSERT(condition)                                                                                   \
    do {                                                                                                       \
        static bool tsAssertSiteIgnored = false;                                                               \
        if (!(condition) && !tsAssertSiteIgnored) {                                                            \
            ::ts::core::AssertFailed("Assert has failed on " #condition, __FILE__, __PRETTY_FUNCTION__, __LINE__, \
                                     tsAssertSiteIgnored);                                                     \
        }                                                                                                      \
    } while (false)

// The assertion as an expression giving the condition's value, for a guard that reports and falls
// back in one: `if (!TS_CHECK(inId < count)) { return false; }`. Reported like TS_ASSERT, per site.
#define TS_CHECK(condition)                                                                                    \
    [&, tsAssertFunction = __PRETTY_FUNCTION__]() -> bool {                                                    \
        static bool tsAssertSiteIgnored = false;                                                               \
        const bool tsAssertHolds = static_cast<bool>(condition);                                               \
        if (!tsAssertHolds && !tsAssertSiteIgnored) {                                                          \
            ::ts::core::AssertFailed("Assert has failed on " #condition, __FILE__, tsAssertFunction, __LINE__,  \
                                     tsAssertSiteIgnored);                                                     \
        }                                                                                                      \
        return tsAssertHolds;                                                                                  \
    }()
