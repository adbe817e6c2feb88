#include "managers/TsSndManager.h"

#include "TsSndManager_State.h"

#include "core/TsCore_Assert.h"
#include "core/TsCore_File.h"
#include "core/TsCore_Param.h"
#include "core/TsLibC_Printf.h"

namespace SndManager {

namespace detail {

State g;

} // namespace detail

using namespace detail;

namespace {

// Shut pumps the file service and the manager this many times at most while reads end.
constexpr int kMaxShutUpdates = 100000;

HWND SoundWindow() {
    std::uintptr_t window = 0;
    ts::core::GetPointerParam(ts::core::PR_RENDER_WINDOW, &window);
    if (window == 0) {
        ts::core::GetPointerParam(ts::core::PR_MAIN_WINDOW, &window);
    }
    return reinterpret_cast<HWND>(window);
}

std::int32_t SpeakerModeOf(const DWORD inConfig) {
    switch (inConfig & 0xFF) {
    case DSSPEAKER_MONO:
        return 0;
    case DSSPEAKER_HEADPHONE:
    case DSSPEAKER_STEREO:
        return 2;
    default:
        return 3;
    }
}

// Decodes a completed load into the slot's buffer; a failed or cancelled one releases it.
void FinishLoad(Slot& ioSlot) {
    if (!ioSlot.loading || ioSlot.rr.state == ts::file::RR_QUEUED) {
        return;
    }
    ioSlot.loading = false;
    void* samples = nullptr;
    DWORD bytes = 0;
    if (ioSlot.rr.state == ts::file::RR_DONE && ioSlot.buffer != nullptr &&
        SUCCEEDED(ioSlot.buffer->Lock(0, 0, &samples, &bytes, nullptr, nullptr, DSBLOCK_ENTIREBUFFER))) {
        ioSlot.right = {};
        ts::snd::DecodeVagMono(ioSlot.adpcm, bytes / 2, ioSlot.right, static_cast<std::int16_t*>(samples));
        ioSlot.buffer->Unlock(samples, bytes, nullptr, 0);
        ioSlot.loaded = true;
    } else if (ioSlot.buffer != nullptr) {
        ioSlot.buffer->Release();
        ioSlot.buffer = nullptr;
    }
    FreeAdpcm(ioSlot);
}

void UpdateLoading(Slot& ioSlot) {
    if (!ioSlot.streamed) {
        FinishLoad(ioSlot);
        if (ioSlot.loaded) {
            ioSlot.state = SD_READY;
        } else if (!ioSlot.loading) {
            ioSlot.stateI = SDI_FREE_REQUESTED;
            ioSlot.state = SD_IDLE;
        }
        return;
    }
    if (ioSlot.rr.state == ts::file::RR_QUEUED) {
        return;
    }
    if (ioSlot.rr.state == ts::file::RR_DONE) {
        ioSlot.available = ioSlot.reading;
        ioSlot.reading = 0;
        ioSlot.state = SD_READY;
        return;
    }
    FreeAdpcm(ioSlot);
    ioSlot.reading = 0;
    g.stereoInUse = g.stereoInUse && !ioSlot.stereo;
    ioSlot.stateI = SDI_FREE_REQUESTED;
    ioSlot.state = SD_IDLE;
}

void UpdateUnlocking(Slot& ioSlot) {
    for (int channel = 0; channel <= NB_CHANNEL; ++channel) {
        if ((ioSlot.usedVoice & ChannelBit(channel)) != 0) {
            ChStop(channel);
        }
    }
    TS_ASSERT(ioSlot.usedVoice == 0);
    if (!ioSlot.streamed) {
        FinishLoad(ioSlot);
        if (ioSlot.loading) {
            return;
        }
        if (ioSlot.buffer != nullptr) {
            ioSlot.buffer->Release();
            ioSlot.buffer = nullptr;
        }
        ioSlot.loaded = false;
        ioSlot.state = SD_IDLE;
        return;
    }
    if (ioSlot.rr.state == ts::file::RR_QUEUED && !ts::file::CancelReadRequest(&ioSlot.rr)) {
        return;
    }
    // Nothing reads into the ADPCM buffer any more; a new lock makes its own.
    FreeAdpcm(ioSlot);
    g.stereoInUse = g.stereoInUse && !ioSlot.stereo;
    ioSlot.reading = 0;
    ioSlot.available = 0;
    ioSlot.state = SD_IDLE;
}

void RetireStoppedChannels() {
    for (int channel = 0; channel <= NB_CHANNEL; ++channel) {
        const std::uint64_t bit = ChannelBit(channel);
        Channel& voice = g.channels[channel];
        if ((g.active & bit) == 0 || (g.paused & bit) != 0) {
            continue;
        }
        TS_ASSERT(voice.buffer);
        DWORD status = 0;
        if (voice.buffer != nullptr && SUCCEEDED(voice.buffer->GetStatus(&status)) &&
            (status & DSBSTATUS_PLAYING) != 0) {
            continue;
        }
        if (voice.slot >= 0) {
            g.slots[voice.slot].usedVoice &= ~bit;
        }
        g.active &= ~bit;
        voice.slot = kNoSound;
        if (voice.buffer != nullptr) {
            voice.buffer->Stop();
            voice.buffer->Release();
            voice.buffer = nullptr;
        }
    }
}

} // namespace

bool Init() {
    TS_ASSERT(g.device == nullptr);
    if (g.device != nullptr) {
        return false;
    }
    const HWND window = SoundWindow();
    TS_ASSERT(window);
    if (window == nullptr) {
        return false;
    }
    IDirectSound8* device = nullptr;
    if (FAILED(DirectSoundCreate8(nullptr, &device, nullptr))) {
        return false;
    }
    DSCAPS caps = {};
    caps.dwSize = sizeof(DSCAPS);
    if (FAILED(device->SetCooperativeLevel(window, DSSCL_PRIORITY)) || FAILED(device->GetCaps(&caps))) {
        device->Release();
        return false;
    }
    g = State{};
    g.device = device;
    g.caps = caps;
    for (int i = 0; i < NB_SOUND_MAX; ++i) {
        g.slots[i].prev = i > 0 ? static_cast<std::uint8_t>(i - 1) : kNoSlot;
        g.slots[i].next = i + 1 < NB_SOUND_MAX ? static_cast<std::uint8_t>(i + 1) : kNoSlot;
    }
    g.freeHead = 0;
    DWORD config = 0;
    g.speakerMode = SUCCEEDED(device->GetSpeakerConfig(&config)) ? SpeakerModeOf(config) : 2;
    return true;
}

void Shut() {
    if (g.device == nullptr) {
        return;
    }
    for (int channel = 0; channel <= NB_CHANNEL; ++channel) {
        ChStop(channel);
    }
    for (int i = 0; i < NB_SOUND_MAX; ++i) {
        if (g.slots[i].stateI != SDI_UNALLOCATED) {
            SdFree(i);
        }
    }
    // Update does not pump the file service, so reads still in flight are driven to their end here.
    bool busy = true;
    for (int i = 0; busy && i < kMaxShutUpdates; ++i) {
        tscore_File_Update();
        Update();
        busy = g.active != 0;
        for (const Slot& slot : g.slots) {
            busy = busy || slot.stateI != SDI_UNALLOCATED;
        }
    }
    if (busy) {
        ts::libc::Printf("<Tarsel> SndManager: reads did not end at shutdown !\n");
    }
    g.device->Release();
    g = State{};
}

void Update() {
    for (int i = 0; i < NB_SOUND_MAX; ++i) {
        Slot& slot = g.slots[i];
        if (slot.state == SD_LOADING) {
            UpdateLoading(slot);
        } else if (slot.state == SD_UNLOCKING) {
            UpdateUnlocking(slot);
        }
        if (slot.stateI == SDI_FREE_REQUESTED && slot.state == SD_IDLE) {
            FreeAdpcm(slot);
            PushFree(i);
        } else if (slot.streamed && slot.state == SD_READY && slot.usedVoice != 0) {
            UpdateStream(i, slot);
        }
    }
    RetireStoppedChannels();
}

void SetMasterVolume(const float inVolume) {
    g.master = inVolume < 0.0f ? 0.0f : (inVolume > 1.0f ? 1.0f : inVolume);
    for (int channel = 0; channel <= NB_CHANNEL; ++channel) {
        if ((g.active & ChannelBit(channel)) != 0) {
            ApplyVolPan(channel);
        }
    }
}

int GetNbSounds() {
    return NB_SOUND_MAX;
}

int GetNbChannels() {
    return NB_CHANNEL;
}

SegmentCallback SetSegmentCallback(const SegmentCallback inCallback) {
    const SegmentCallback previous = g.callback;
    g.callback = inCallback;
    return previous;
}

int GetSpeakerMode() {
    return g.speakerMode;
}

} // namespace SndManager
