/*
 * Stands in for an audio device by advancing the mixer's voices to match the steady clock,
 * whenever CatchUp is called.
 */
#include "Output.h"

#include <chrono>

namespace dsound8 {

namespace {

class SilentOutput final : public OutputSink {
public:
    explicit SilentOutput(Mixer& mixer) : mMixer(mixer), mStart(Clock::now()) {}

    Output Kind() const override { return Output::Silent; }

    void CatchUp() override {
        const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - mStart);
        // Counted from the start so that rounding does not build up: at 44100 Hz, 1 ms gives 44
        // frames, yet 10 ms gives 441, not 440.
        const auto due = static_cast<std::uint64_t>(elapsed.count()) * mMixer.OutputRate() / 1000000u;
        if (due > mFramesDone) {
            mMixer.Skip(static_cast<std::uint32_t>(due - mFramesDone));
            mFramesDone = due;
        }
    }

private:
    using Clock = std::chrono::steady_clock;

    Mixer& mMixer;
    Clock::time_point mStart;
    std::uint64_t mFramesDone = 0;
};

} // namespace

std::unique_ptr<OutputSink> MakeSilentOutput(Mixer& mixer) {
    return std::make_unique<SilentOutput>(mixer);
}

} // namespace dsound8
