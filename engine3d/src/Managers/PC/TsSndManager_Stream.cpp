#include "TsSndManager_State.h"

#include "core/TsCore_Assert.h"
#include "core/TsLibC_Memory.h"

namespace SndManager::detail {

namespace {

// Decoded bytes of ADPCM bytes: 28 16-bit samples per 16-byte frame.
constexpr std::uint32_t kDecodedPerFrame = ts::snd::kVagFrameSamples * 2;

std::uint32_t DecodedBSize(const std::uint32_t inAdpcmBSize) {
    return inAdpcmBSize / ts::snd::kVagFrameBSize * kDecodedPerFrame;
}

// Writes samples on through the one or two regions of a lock.
class RingWriter {
public:
    RingWriter(void* const inFirst, const DWORD inFirstBSize, void* const inSecond, const DWORD inSecondBSize)
        : mRegions{{static_cast<std::uint8_t*>(inFirst), inFirstBSize},
                   {static_cast<std::uint8_t*>(inSecond), inSecondBSize}} {}

    // Null samples write silence.
    void Write(const std::int16_t* const inSamples, const std::uint32_t inCount) {
        std::uint32_t done = 0;
        while (done < inCount * 2 && mRegion < 2) {
            Region& region = mRegions[mRegion];
            const std::uint32_t room = region.bsize - mAt;
            const std::uint32_t step = room < inCount * 2 - done ? room : inCount * 2 - done;
            if (inSamples != nullptr) {
                ts::libc::Memcpy(region.at + mAt, reinterpret_cast<const std::uint8_t*>(inSamples) + done, step);
            } else {
                ts::libc::Memset(region.at + mAt, 0, step);
            }
            done += step;
            mAt += step;
            if (mAt == region.bsize) {
                ++mRegion;
                mAt = 0;
            }
        }
    }

private:
    struct Region {
        std::uint8_t* at;
        std::uint32_t bsize;
    };

    Region mRegions[2];
    std::uint32_t mRegion = 0;
    std::uint32_t mAt = 0;
};

// Decodes the ADPCM bytes at the start of the slot's buffer, frame by frame.
void DecodeInto(Slot& ioSlot, const std::uint32_t inAdpcmBSize, RingWriter& ioWriter) {
    std::int16_t samples[2 * ts::snd::kVagFrameSamples];
    const std::uint32_t step = ioSlot.stereo ? 2 * ts::snd::kVagFrameBSize : ts::snd::kVagFrameBSize;
    for (std::uint32_t at = 0; at + step <= inAdpcmBSize; at += step) {
        if (ioSlot.stereo) {
            ts::snd::DecodeVagStereo(ioSlot.adpcm + at, ts::snd::kVagFrameSamples, ioSlot.left, ioSlot.right, samples);
            ioWriter.Write(samples, 2 * ts::snd::kVagFrameSamples);
        } else {
            ts::snd::DecodeVagMono(ioSlot.adpcm + at, ts::snd::kVagFrameSamples, ioSlot.right, samples);
            ioWriter.Write(samples, ts::snd::kVagFrameSamples);
        }
    }
}

std::uint32_t RingBSize(const Slot& inSlot) {
    return DecodedBSize(inSlot.adpcmBSize);
}

// Free bytes of the ring from the last write position on to the play cursor; none while the
// write position lies between the play and write cursors.
std::uint32_t StreamRoom(const Slot& inSlot, IDirectSoundBuffer* const inRing) {
    DWORD play = 0;
    DWORD write = 0;
    if (FAILED(inRing->GetCurrentPosition(&play, &write))) {
        return 0;
    }
    TS_ASSERT((play & 1) == 0);
    TS_ASSERT((write & 1) == 0);
    const std::uint32_t at = inSlot.writePos;
    const bool between = play <= write ? (at >= play && at < write) : (at >= play || at < write);
    if (between) {
        return 0;
    }
    return at < play ? play - at : RingBSize(inSlot) + play - at;
}

// Writes at the slot's write position and moves it on; false when the ring cannot be locked.
template <typename Fill>
bool WriteAtWritePos(Slot& ioSlot, IDirectSoundBuffer* const inRing, const std::uint32_t inBSize, const Fill& inFill) {
    void* first = nullptr;
    void* second = nullptr;
    DWORD firstBSize = 0;
    DWORD secondBSize = 0;
    if (inBSize == 0 || FAILED(inRing->Lock(ioSlot.writePos, inBSize, &first, &firstBSize, &second, &secondBSize, 0))) {
        return false;
    }
    TS_ASSERT((firstBSize & 1) == 0);
    TS_ASSERT((secondBSize & 1) == 0);
    RingWriter writer(first, firstBSize, second, secondBSize);
    inFill(writer);
    inRing->Unlock(first, firstBSize, second, secondBSize);
    ioSlot.writePos = (ioSlot.writePos + inBSize) % RingBSize(ioSlot);
    return true;
}

} // namespace

void FillRingStart(Slot& ioSlot, void* const outRing, const std::uint32_t inRingBSize) {
    const std::uint32_t bsize = DecodedBSize(ioSlot.available);
    RingWriter writer(outRing, bsize < inRingBSize ? bsize : inRingBSize, nullptr, 0);
    DecodeInto(ioSlot, ioSlot.available, writer);
    ioSlot.writePos = bsize % inRingBSize;
    ioSlot.available = 0;
    ioSlot.silence = 0;
}

void UpdateStream(const int inSoundId, Slot& ioSlot) {
    int channel = 0;
    while ((ioSlot.usedVoice & ChannelBit(channel)) == 0) {
        ++channel;
    }
    Channel& voice = g.channels[channel];
    if (ioSlot.rr.state == ts::file::RR_QUEUED || voice.buffer == nullptr) {
        return;
    }
    if (ioSlot.reading > 0) {
        // A chunk that could not be read ends the segment: its buffer holds no audio of it.
        if (ioSlot.rr.state == ts::file::RR_DONE) {
            ioSlot.available += ioSlot.reading;
        } else {
            ioSlot.remaining = 0;
        }
        ioSlot.reading = 0;
    }
    const std::uint32_t room = StreamRoom(ioSlot, voice.buffer);
    TS_ASSERT(!(room & 0x1));
    const std::uint32_t values = room / 2;
    if (ioSlot.available == 0) {
        voice.breakRequest = false;
        OpenNextSegment(inSoundId, ioSlot);
        if (room == 0) {
            return;
        }
        const std::uint32_t silence = 2 * ts::snd::kVagFrameBSize * (values / (2 * ts::snd::kVagFrameSamples));
        if (ioSlot.silence + silence >= ioSlot.adpcmBSize) {
            ChStop(channel);
        } else if (silence != 0 &&
                   WriteAtWritePos(ioSlot, voice.buffer, DecodedBSize(silence),
                                   [&](RingWriter& writer) { writer.Write(nullptr, DecodedBSize(silence) / 2); })) {
            ioSlot.silence += silence;
        }
        return;
    }
    const std::uint32_t roomAdpcm = ts::snd::kVagFrameBSize * (values / ts::snd::kVagFrameSamples);
    if (roomAdpcm < ioSlot.available) {
        return;
    }
    WriteAtWritePos(ioSlot, voice.buffer, DecodedBSize(ioSlot.available),
                    [&](RingWriter& writer) { DecodeInto(ioSlot, ioSlot.available, writer); });
    ioSlot.available = 0;
    // Only the silence after the last samples counts towards the end: a segment named while the
    // ring was being padded still plays whole.
    ioSlot.silence = 0;
    if (ioSlot.remaining == 0) {
        return;
    }
    if (!voice.breakRequest) {
        if (!QueueNextChunk(ioSlot, false)) {
            ioSlot.remaining = 0;
        }
    } else {
        voice.breakRequest = false;
        if (!OpenNextSegment(inSoundId, ioSlot)) {
            ChStop(channel);
        }
    }
}

} // namespace SndManager::detail
