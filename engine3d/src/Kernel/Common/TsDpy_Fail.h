#pragma once
// How the display layer reports a misuse: through the assertion reporter with its own text, so that
// each report site can be silenced for the rest of the run like an assertion.

#include "core/TsCore_Report.h"

#define TS_DPY_FAIL(text)                                                                                              \
    do {                                                                                                               \
        static bool tsDpySiteIgnored = false;                                                                          \
        if (!tsDpySiteIgnored) {                                                                                       \
            ::ts::core::AssertFailed(text, __FILE__, __PRETTY_FUNCTION__, __LINE__, tsDpySiteIgnored);                 \
        }                                                                                                              \
    } while (false)
