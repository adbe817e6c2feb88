/*
 * Shared refusal path of the image checks: the reason is formatted into the caller's buffer and
 * false comes back, so a check can return the call directly.
 */
#include "RhModelCheck.h"

#include <cstdarg>
#include <cstdio>

namespace rh::mdl {

bool Refuse(char* const outReason, const std::uint32_t inReasonBSize, const char* const inFormat, ...) {
    va_list args;
    va_start(args, inFormat);
    std::vsnprintf(outReason, inReasonBSize, inFormat, args);
    va_end(args);
    return false;
}

bool CheckExactSize(const std::uint32_t inBSize, const std::uint64_t inExpected, const char* const inKind,
                    char* const outReason, const std::uint32_t inReasonBSize) {
    // The 32-bit size is widened for the comparison, so an expected size beyond 32 bits never
    // matches.
    if (inBSize != inExpected) {
        return Refuse(outReason, inReasonBSize, "%s of %u bytes instead of %llu", inKind, inBSize,
                      static_cast<unsigned long long>(inExpected));
    }
    return true;
}

} // namespace rh::mdl
