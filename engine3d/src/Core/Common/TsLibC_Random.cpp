#include "core/TsLibC_Random.h"

#include "core/TsLibC_String.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace ts::libc {

namespace {

constexpr int kStateWords = 5;
constexpr float kTwoToMinus32 = 0x1p-32f;

// x0..x3, then the carry.
std::uint32_t gState[kStateWords] = {4002576854u, 3733863077u, 3750272681u, 3762340723u, 1728061494u};

std::uint32_t ToWord(const unsigned long value) {
    constexpr unsigned long kMax = std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(value < kMax ? value : kMax);
}

} // namespace

std::uint32_t Rand() {
    const std::uint64_t sum =
        2111111111ull * gState[3] + 1492ull * gState[2] + 1776ull * gState[1] + 5115ull * gState[0] + gState[4];
    gState[3] = gState[2];
    gState[2] = gState[1];
    gState[1] = gState[0];
    gState[4] = static_cast<std::uint32_t>(sum >> 32);
    gState[0] = static_cast<std::uint32_t>(sum);
    return gState[0];
}

float RandUnit() {
    return static_cast<float>(Rand()) * kTwoToMinus32;
}

void RandUnit(float* const out) {
    *out = RandUnit();
}

float RandSigned() {
    return 2.0f * RandUnit() - 1.0f;
}

std::int32_t RandRange(const std::int32_t min, const std::int32_t max) {
    if (min == max) {
        return min;
    }
    if (min > max) {
        return std::numeric_limits<std::int32_t>::min();
    }
    const std::int64_t span = std::int64_t{max} - min + 1;
    const float u = RandUnit();
    const std::int64_t drawn = min + static_cast<std::int64_t>(std::floor(u * static_cast<float>(span)));
    return static_cast<std::int32_t>(drawn < max ? drawn : max);
}

std::uint32_t RandRange(const std::uint32_t min, const std::uint32_t max) {
    return static_cast<std::uint32_t>(RandRange(static_cast<std::int32_t>(min), static_cast<std::int32_t>(max)));
}

bool RandSeed(const char* const text) {
    if (text == nullptr || *text == '\0') {
        return false;
    }
    const char* p = text;
    for (int i = 0; i < kStateWords; ++i) {
        char* next = nullptr;
        const unsigned long value = Strtoul(p, &next, 10);
        // Where no number can be read (the end, trailing blanks or other text) the text has ended.
        gState[i] = next != p ? ToWord(value) : static_cast<std::uint32_t>(i);
        p = next;
    }
    return true;
}

void RandSetState(const std::uint32_t x0, const std::uint32_t x1, const std::uint32_t x2, const std::uint32_t x3,
                  const std::uint32_t x4) {
    gState[0] = x0;
    gState[1] = x1;
    gState[2] = x2;
    gState[3] = x3;
    gState[4] = x4;
}

bool RandGetState(char* const buffer, const std::size_t bsize) {
    if (buffer == nullptr) {
        return false;
    }
    char text[kRandStateBSize];
    const int length =
        std::snprintf(text, sizeof(text), "%u %u %u %u %u", gState[0], gState[1], gState[2], gState[3], gState[4]);
    if (length < 0 || static_cast<std::size_t>(length) >= bsize) {
        return false;
    }
    std::memcpy(buffer, text, static_cast<std::size_t>(length) + 1);
    return true;
}

} // namespace ts::libc
