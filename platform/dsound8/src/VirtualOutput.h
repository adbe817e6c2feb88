#pragma once
// The tests' output: the mixer runs only when the test advances the clock, and what it mixed is
// kept for the test to read.

#include "Output.h"

#include <vector>

namespace dsound8 {

class VirtualOutput final : public OutputSink {
public:
    explicit VirtualOutput(Mixer& mixer) : mMixer(mixer) {}

    Output Kind() const override { return Output::Virtual; }

    // Called with the mixer's lock held.
    void Advance(const std::uint32_t frames) {
        const std::size_t start = mKept.size();
        mKept.resize(start + 2 * static_cast<std::size_t>(frames));
        mMixer.Mix(mKept.data() + start, frames);
    }
    std::vector<std::int16_t> Take() { return std::move(mKept); }

private:
    Mixer& mMixer;
    std::vector<std::int16_t> mKept;
};

} // namespace dsound8
