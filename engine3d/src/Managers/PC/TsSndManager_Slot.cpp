/*
 * Manages the sound slots from allocation to release. SdAlloc takes a slot off the free list,
 * SdLock copies the sound's properties into it and queues the first read, and SdUnlock and SdFree
 * only mark it, leaving its buffers in place. Two states run side by side: stateI tells who owns
 * the slot, state how far its sound has got. Streams read their data in chunks through OpenSegment
 * and QueueNextChunk, which the playing side calls again as the ring empties.
 */
#include "managers/TsSndManager.h"

#include "TsSndManager_State.h"

#include "core/TsCore_Assert.h"
#include "core/TsCore_File.h"
#include "core/TsCore_Mem.h"
#include "core/TsCore_Param.h"
#include "resources/TsSound.h"
#include "resources/TsSoundImage.h"

#include <cmath>

namespace SndManager {

using namespace detail;

namespace {

// The buffer flags when parameter 53 cannot be read.
constexpr DWORD kFallbackBufferFlags = DSBCAPS_CTRL3D | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLVOLUME |
                                       DSBCAPS_STICKYFOCUS | DSBCAPS_GLOBALFOCUS | DSBCAPS_GETCURRENTPOSITION2 |
                                       DSBCAPS_LOCDEFER;
// A multiple of 64 keeps half the buffer, the size of later chunks, a whole number of 32-byte
// stereo frame pairs.
constexpr std::uint32_t kAdpcmRounding = 64;
constexpr std::uint32_t kAdpcmAlignment = 16;

bool IsSlotId(const int inSoundId) {
    return inSoundId >= 0 && inSoundId < NB_SOUND_MAX;
}

// Joins the neighbours so that a slot can leave from anywhere in the list, as SdAlloc with a given
// id needs. If it was the head, a neighbour takes over, or kNoSlot when the list is now empty.
void Unlink(const int inSoundId) {
    Slot& slot = g.slots[inSoundId];
    if (slot.prev != kNoSlot) {
        g.slots[slot.prev].next = slot.next;
    }
    if (slot.next != kNoSlot) {
        g.slots[slot.next].prev = slot.prev;
    }
    if (g.freeHead == inSoundId) {
        g.freeHead = slot.prev != kNoSlot ? slot.prev : slot.next;
    }
    slot.prev = kNoSlot;
    slot.next = kNoSlot;
}

void CopySound(Slot& ioSlot, TsSound* const inSound) {
    const TsSoundData* const data = inSound->GetSoundData();
    // Only loaded mono sounds loop by themselves; a stream goes on through the segment callback
    // instead.
    ioSlot.looped = data->GetLayout() == ts::rsc::SOUND_LOADED_MONO && data->IsLooped();
    ioSlot.streamed = data->IsStreamed();
    ioSlot.stereo = data->IsStereo();
    ioSlot.rate = data->GetSampleRate();
    ioSlot.samples = data->GetNbSamples();
    ioSlot.duration = data->GetDuration();
    data->GetDataRange(&ioSlot.dataOffset, &ioSlot.dataBSize);
    const WORD channels = ioSlot.stereo ? 2 : 1;
    std::uint32_t flags = kFallbackBufferFlags;
    ts::core::GetUInt32Param(ts::core::PR_SOUND_BUFFER_FLAGS, &flags);
    // Average bytes per second and block size follow from 16-bit samples: 22050 Hz stereo gives
    // 88200 and 4. desc points at this member, and ChPlay uses desc again later, so the format
    // must stay in the slot.
    ioSlot.format = {
        WAVE_FORMAT_PCM, channels, ioSlot.rate, ioSlot.rate * channels * 2u, static_cast<WORD>(channels * 2), 16, 0};
    // The resource checked that samples x channels x 2 stays far below 32 bits.
    ioSlot.desc = {sizeof(DSBUFFERDESC), flags, ioSlot.samples * channels * 2u, 0, &ioSlot.format, GUID_NULL};
}

// The resource made sure the samples of its header fit in 32 bits.
bool AllocAdpcm(Slot& ioSlot, const std::uint64_t inBSize) {
    // A size of zero counts as failure. Pointer and size are set together, so a null buffer has
    // size 0.
    ioSlot.adpcm = inBSize > 0
                       ? static_cast<std::uint8_t*>(ts::mem::AllocA(inBSize, kAdpcmAlignment, ts::mem::ALLOC_FLAGS_2))
                       : nullptr;
    ioSlot.adpcmBSize = ioSlot.adpcm != nullptr ? static_cast<std::uint32_t>(inBSize) : 0;
    return ioSlot.adpcm != nullptr;
}

// Reads the whole sound in one request. loading is set only once the read is queued; on failure
// both buffers are released again. SdLock moves the slot to SD_LOADING either way.
void LockLoaded(Slot& ioSlot) {
    const HRESULT made = g.device->CreateSoundBuffer(&ioSlot.desc, &ioSlot.buffer, nullptr);
    if (FAILED(made)) {
        LogDirectSoundError(made);
        ioSlot.buffer = nullptr;
        return;
    }
    if (AllocAdpcm(ioSlot, ts::snd::VagBSize(ioSlot.samples)) &&
        ioSlot.rr.Setup(ioSlot.adpcm, ioSlot.adpcmBSize, ioSlot.dataOffset) &&
        ts::file::AddReadRequest(&ioSlot.rr, kReadPriority)) {
        ioSlot.loading = true;
        return;
    }
    FreeAdpcm(ioSlot);
    ioSlot.buffer->Release();
    ioSlot.buffer = nullptr;
}

bool LockStreamed(Slot& ioSlot, const float inStart, const float inLength) {
    std::uint32_t streamMs = 0;
    ts::core::GetUInt32Param(ts::core::PR_SOUND_STREAM_MS, &streamMs);
    // Worked out in 64 bits, as rate times milliseconds can pass 32. At 44100 Hz stereo, 500 ms
    // make 44100 values.
    const std::uint64_t values = std::uint64_t{ioSlot.rate} * (ioSlot.stereo ? 2u : 1u) * streamMs / 1000u;
    const std::uint64_t bytes = ts::snd::VagBSize(values);
    // Rounds up: 25200 bytes become 25216, whose ring is 25216 / 16 * 56 = 88256 bytes.
    const std::uint64_t rounded = (bytes + kAdpcmRounding - 1) / kAdpcmRounding * kAdpcmRounding;
    // The ring holds 3.5 times the ADPCM bytes and must stay a valid buffer size.
    if (rounded / ts::snd::kVagFrameBSize * 56 > DSBSIZE_MAX || !AllocAdpcm(ioSlot, rounded)) {
        return false;
    }
    const float start = inStart > 0.0f ? inStart : 0.0f;
    // A length of zero or less means up to the end of the sound.
    const float end = inLength > 0.0f ? start + inLength : ioSlot.duration;
    if (!OpenSegment(ioSlot, start, end, true)) {
        FreeAdpcm(ioSlot);
        return false;
    }
    return true;
}

} // namespace

namespace detail {

void FreeAdpcm(Slot& ioSlot) {
    ts::mem::Free(ioSlot.adpcm);
    ioSlot.adpcm = nullptr;
    ioSlot.adpcmBSize = 0;
}

// Links the slot in at the head, so the slot freed last is the next one SdAny offers. It must not
// be in the list already.
void PushFree(const int inSoundId) {
    Slot& slot = g.slots[inSoundId];
    slot.state = SD_UNUSED;
    slot.stateI = SDI_UNALLOCATED;
    slot.prev = kNoSlot;
    slot.next = g.freeHead;
    if (g.freeHead != kNoSlot) {
        g.slots[g.freeHead].prev = static_cast<std::uint8_t>(inSoundId);
    }
    g.freeHead = static_cast<std::uint8_t>(inSoundId);
}

bool QueueNextChunk(Slot& ioSlot, const bool inFirst) {
    // The first read may fill the whole buffer, later ones half of it, because UpdateStream waits
    // until the ring has room for a full decoded chunk. With 25216 bytes and 40000 to read, the
    // chunks are 25216, 12608 and 2176.
    const std::uint32_t most = inFirst ? ioSlot.adpcmBSize : ioSlot.adpcmBSize / 2;
    const std::uint32_t chunk = ioSlot.remaining < most ? ioSlot.remaining : most;
    // The read is rounded up to the file alignment, but the offsets below advance by the chunk
    // alone, so the extra bytes are not taken for audio.
    const std::uint32_t readBSize =
        (chunk + ts::file::TSHW_FILE_BALIGN - 1) / ts::file::TSHW_FILE_BALIGN * ts::file::TSHW_FILE_BALIGN;
    if (chunk == 0 || !ioSlot.rr.Setup(ioSlot.adpcm, readBSize, ioSlot.nextOffset) ||
        !ts::file::AddReadRequest(&ioSlot.rr, kReadPriority)) {
        return false;
    }
    // Moved on only after the read is queued: on failure the segment's position is unchanged.
    ioSlot.nextOffset += chunk;
    ioSlot.remaining -= chunk;
    ioSlot.reading = chunk;
    return true;
}

bool OpenSegment(Slot& ioSlot, const float inStart, const float inEnd, const bool inFirst) {
    const std::uint64_t frameBSize = ts::snd::kVagFrameBSize * (ioSlot.stereo ? 2u : 1u);
    const auto offsetAt = [&](const float seconds) {
        const double sample = std::trunc(static_cast<double>(seconds) * ioSlot.rate);
        // Rounds up to a whole frame, since decoding cannot start inside one. At 22050 Hz, 0.5 s
        // is sample 11025, or 393.75 frames, so 394: 6304 bytes in for mono, 12608 for stereo. A
        // segment that starts where another ended gets the same offset, without gap or overlap.
        const double frames = std::ceil((sample > 0.0 ? sample : 0.0) / ts::snd::kVagFrameSamples);
        return ioSlot.dataOffset +
               static_cast<std::uint64_t>(frames < 4294967296.0 ? frames : 4294967296.0) * frameBSize;
    };
    // The duration rounds to the last frame: never past the samples.
    const std::uint64_t samplesEnd = ioSlot.dataOffset + ts::snd::VagBSize(ioSlot.samples) * (ioSlot.stereo ? 2u : 1u);
    const std::uint64_t begin = offsetAt(inStart);
    const std::uint64_t wanted = offsetAt(inEnd);
    const std::uint64_t end = wanted < samplesEnd ? wanted : samplesEnd;
    // Also catches a start beyond the sound, because the end has been cut to the last sample.
    if (begin >= end) {
        return false;
    }
    TS_ASSERT(((end - begin) % 16) == 0);
    ioSlot.nextOffset = static_cast<std::uint32_t>(begin);
    ioSlot.remaining = static_cast<std::uint32_t>(end - begin);
    // A new segment does not continue the previous one's samples, so the decoder history and the
    // count of padding silence start over.
    ioSlot.silence = 0;
    ioSlot.left = {};
    ioSlot.right = {};
    return QueueNextChunk(ioSlot, inFirst);
}

bool OpenNextSegment(const int inSoundId, Slot& ioSlot) {
    // Values the callback leaves alone select the whole sound: start goes to 0 and the end to the
    // duration.
    float start = -1.0f;
    float length = -1.0f;
    if (g.callback == nullptr || !g.callback(inSoundId, &start, &length)) {
        return false;
    }
    start = start > 0.0f ? start : 0.0f;
    // Not a first read: the ring is already playing, so the chunk is limited to half the buffer.
    return OpenSegment(ioSlot, start, length > 0.0f ? start + length : ioSlot.duration, false);
}

} // namespace detail

// Only looks at the head: until SdAlloc unlinks the slot, a second call returns the same one.
int SdAny() {
    if (g.freeHead == kNoSlot) {
        static bool ignored = false;
        if (!ignored) {
            ts::core::AssertFailed("Not Enouth Sound buffer\n", __FILE__, __PRETTY_FUNCTION__, __LINE__, ignored);
        }
        return -1;
    }
    return g.freeHead;
}

// A given id may be anywhere in the free list, but must still be unallocated; otherwise the result
// is -1.
int SdAlloc(const int inSoundId) {
    const int id = inSoundId == SD_ANY ? SdAny() : inSoundId;
    if (id < 0 && inSoundId == SD_ANY) {
        return -1;
    }
    TS_ASSERT((inSoundId >= 0 && inSoundId < NB_SOUND_MAX) || inSoundId == SD_ANY);
    if (!IsSlotId(id) || g.slots[id].stateI != SDI_UNALLOCATED) {
        return -1;
    }
    Slot& slot = g.slots[id];
    TS_ASSERT(slot.state == SD_UNUSED);
    slot.state = SD_IDLE;
    slot.stateI = SDI_ALLOCATED;
    Unlink(id);
    return id;
}

int SdLock(const int inSoundId, TsSound* const inSound, const float inStart, const float inLength) {
    TS_ASSERT(inSound);
    // Only one stereo sound may be locked at a time. These tests run before SdAlloc, so a refusal
    // here takes no slot.
    if (inSound == nullptr || g.device == nullptr || (inSound->IsStereo() && g.stereoInUse)) {
        return -1;
    }
    const int id = inSoundId == SD_ANY ? SdAlloc(SD_ANY) : inSoundId;
    if (!IsSlotId(id)) {
        return -1;
    }
    Slot& slot = g.slots[id];
    if (slot.stateI != SDI_ALLOCATED || slot.state != SD_IDLE) {
        return -1;
    }
    CopySound(slot, inSound);
    if (!slot.streamed) {
        LockLoaded(slot);
    } else if (!LockStreamed(slot, inStart, inLength)) {
        // A stream that cannot start would stay loading for ever: its slot goes back at once.
        PushFree(id);
        return -1;
    }
    slot.state = SD_LOADING;
    g.stereoInUse = g.stereoInUse || slot.stereo;
    return id;
}

// Returns true for any valid id, even when the slot is idle or already unlocking and nothing
// changes.
bool SdUnlock(const int inSoundId) {
    TS_ASSERT(inSoundId >= 0 && inSoundId < NB_SOUND_MAX);
    if (!IsSlotId(inSoundId)) {
        return false;
    }
    Slot& slot = g.slots[inSoundId];
    if (slot.state == SD_LOADING || slot.state == SD_READY) {
        slot.state = SD_UNLOCKING;
    }
    return true;
}

bool SdFree(const int inSoundId) {
    TS_ASSERT(inSoundId >= 0 && inSoundId < NB_SOUND_MAX);
    if (!IsSlotId(inSoundId)) {
        return false;
    }
    Slot& slot = g.slots[inSoundId];
    TS_ASSERT(slot.stateI != SDI_UNALLOCATED);
    if (slot.stateI == SDI_UNALLOCATED) {
        return false;
    }
    // From here on SdLock refuses the slot, and SdAlloc does too until PushFree makes it
    // unallocated.
    slot.stateI = SDI_FREE_REQUESTED;
    // An idle slot holds no locked sound, so it has nothing to unlock and keeps its state.
    if (slot.state != SD_IDLE) {
        slot.state = SD_UNLOCKING;
    }
    return true;
}

int SdGetState(const int inSoundId) {
    TS_ASSERT(inSoundId >= 0 && inSoundId < NB_SOUND_MAX);
    return IsSlotId(inSoundId) ? g.slots[inSoundId].state : SD_UNUSED;
}

// Asks a playing stream to leave its segment early. UpdateStream acts on it after decoding the
// data already read: it opens the next segment instead of reading on, or stops the channel if
// there is none.
bool SdBreak(const int inSoundId) {
    if (!IsSlotId(inSoundId)) {
        return false;
    }
    const Slot& slot = g.slots[inSoundId];
    if (!slot.streamed || slot.state != SD_READY || slot.usedVoice == 0) {
        return false;
    }
    for (int channel = 0; channel <= NB_CHANNEL; ++channel) {
        if ((slot.usedVoice & ChannelBit(channel)) != 0) {
            // A stream plays on one channel at most, so the first bit found is the only one.
            g.channels[channel].breakRequest = true;
            return true;
        }
    }
    return false;
}

} // namespace SndManager
