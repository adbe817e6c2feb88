#include "IntegerMath.h"

#include <bit>
#include <cstdint>

namespace {

constexpr int kLargestPowerOf2 = 1 << 30;

} // namespace

int Log2Ceil(const int iValue) {
    if (iValue <= 1) {
        return 0;
    }
    return std::bit_width(static_cast<std::uint32_t>(iValue - 1));
}

int NextPowerOf2(const int iValue) {
    if (iValue > kLargestPowerOf2) {
        return kLargestPowerOf2;
    }
    return 1 << Log2Ceil(iValue);
}

int IntPow(const int iBase, const int iExponent) {
    std::uint32_t result = 1;
    for (int i = 0; i < iExponent; ++i) {
        result *= static_cast<std::uint32_t>(iBase);
    }
    return static_cast<int>(result);
}
