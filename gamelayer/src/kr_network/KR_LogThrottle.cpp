#include "kr_network/KR_LogThrottle.h"

#include <algorithm>

namespace Korrin {

bool KR_LogThrottle::pass(const void* const line, const float now, std::uint32_t& held) {
    const auto found = std::ranges::find(mLines, line, &Line::key);
    if (found == mLines.end()) {
        mLines.push_back({line, now, 0});
        held = 0;
        return true;
    }
    if (now - found->written < PERIOD) {
        ++found->held;
        return false;
    }
    held = found->held;
    found->written = now;
    found->held = 0;
    return true;
}

} // namespace Korrin
