#pragma once
// The sound manager's module state and the helpers its files share.

#include "core/TsCore_ReadRequest.h"
#include "dsound8/DirectSound.h"
#include "managers/TsSndManager.h"
#include "resources/TsSoundVag.h"

#include <cstdint>

namespace SndManager::detail {

inline constexpr std::uint8_t kNoSlot = 255;
inline constexpr std::int32_t kNoSound = -1;
inline constexpr std::uint32_t kReadPriority = 8;

enum AllocState : std::int32_t {
    SDI_UNALLOCATED = 0,
    SDI_ALLOCATED = 1,
    SDI_FREE_REQUESTED = 4,
};

struct Slot {
    bool looped = false;
    bool streamed = false;
    bool stereo = false;
    std::int32_t state = SD_UNUSED;
    std::int32_t stateI = SDI_UNALLOCATED;
    DSBUFFERDESC desc = {};
    WAVEFORMATEX format = {};
    std::uint32_t rate = 0;
    std::uint32_t samples = 0; // per channel
    std::uint32_t dataOffset = 0;
    std::uint32_t dataBSize = 0;
    float duration = 0.0f;
    std::uint8_t next = kNoSlot;
    std::uint8_t prev = kNoSlot;
    std::uint64_t usedVoice = 0;
    ts::file::ReadRequest rr;
    std::uint8_t* adpcm = nullptr;
    std::uint32_t adpcmBSize = 0;
    // Loaded sounds.
    bool loaded = false;
    bool loading = false;
    IDirectSoundBuffer* buffer = nullptr;
    // Streamed sounds.
    std::uint32_t available = 0; // read, not yet decoded
    std::uint32_t nextOffset = 0;
    std::uint32_t remaining = 0;
    std::uint32_t writePos = 0; // bytes into the ring
    std::uint32_t reading = 0;  // bytes of the read in flight
    std::uint32_t silence = 0;  // ADPCM bytes of silence written after the end
    // Decoder history, carried from chunk to chunk of one segment (right: mono sounds too). Kept per
    // slot: shared by every sound, two streams decoded in turn would feed each other's samples into
    // their filters, and each sound would start from the tail of the one decoded before it.
    ts::snd::VagHistory left;
    ts::snd::VagHistory right;
};

struct Channel {
    std::int32_t slot = kNoSound;
    IDirectSoundBuffer* buffer = nullptr;
    float volume = 0.0f;
    float pan = 0.0f;
    float pitch = 1.0f;
    bool breakRequest = false;
};

struct State {
    IDirectSound8* device = nullptr;
    DSCAPS caps = {};
    std::uint8_t freeHead = kNoSlot;
    std::uint64_t active = 0;
    std::uint64_t paused = 0;
    float master = 1.0f;
    bool stereoInUse = false;
    std::int32_t speakerMode = 2;
    SegmentCallback callback = nullptr;
    Slot slots[NB_SOUND_MAX];
    Channel channels[NB_CHANNEL + 1];
};

extern State g;

inline std::uint64_t ChannelBit(const int inChannel) {
    return std::uint64_t{1} << inChannel;
}

// Logs "DSound error: NAME\n" for the named DirectSound results.
void LogDirectSoundError(HRESULT inResult);
// Volume and pan (or 3D position) of the channel from its settings and the master volume.
void ApplyVolPan(int inChannel);
// Opens the segment from start to end seconds and queues its first read; false when the range
// is empty or outside the sound, or the read cannot be queued.
bool OpenSegment(Slot& ioSlot, float inStart, float inEnd, bool inFirst);
// Queues the next chunk of the segment into the start of the ADPCM buffer.
bool QueueNextChunk(Slot& ioSlot, bool inFirst);
// Asks the segment callback for the next segment and opens it; false when none follows.
bool OpenNextSegment(int inSoundId, Slot& ioSlot);
// Refills the ring of a streamed slot playing on its channel.
void UpdateStream(int inSoundId, Slot& ioSlot);
// Decodes the available ADPCM bytes at the start of the ring (ChPlay's first fill).
void FillRingStart(Slot& ioSlot, void* outRing, std::uint32_t inRingBSize);
// Releases the ADPCM buffer.
void FreeAdpcm(Slot& ioSlot);
// Puts the slot back on the free list, unused.
void PushFree(int inSoundId);

} // namespace SndManager::detail
