#pragma once
// Keeps a line that repeats from flooding the log: each line, told apart by a key (its format),
// is written at most once a period, with the count of its repeats held back since.

#include <cstdint>
#include <vector>

namespace Korrin {

class KR_LogThrottle {
public:
    static constexpr float PERIOD = 1.0f;

    // Whether the line may be written now (seconds of any steady clock); when it may, held is the
    // number of its repeats held back since it was last written.
    bool pass(const void* line, float now, std::uint32_t& held);

private:
    struct Line {
        const void* key;
        float written;
        std::uint32_t held;
    };

    std::vector<Line> mLines;
};

} // namespace Korrin
