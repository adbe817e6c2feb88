#pragma once
// The size checks of the model images, which carry no header: each refusal says why.

#include <cstdint>

namespace rh::mdl {

// Writes the reason and returns false.
bool Refuse(char* outReason, std::uint32_t inReasonBSize, const char* inFormat, ...)
    __attribute__((format(printf, 3, 4)));

// An image of exactly that size; the kind names the refusal.
bool CheckExactSize(std::uint32_t inBSize, std::uint64_t inExpected, const char* inKind, char* outReason,
                    std::uint32_t inReasonBSize);

} // namespace rh::mdl
