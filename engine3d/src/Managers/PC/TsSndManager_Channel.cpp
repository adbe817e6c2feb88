/*
 * Plays locked sound slots on channels, with one DirectSound buffer per playing channel. ChPlay
 * checks slot and channel, then builds that buffer: a copy of the samples for a loaded sound, or a
 * looping ring for a stream, which UpdateStream refills later. The setters store the value in the
 * channel and push it to the buffer through ApplyVolPan or ApplyPitch. The bits in g.active decide
 * whether a channel can be used and slot.usedVoice mirrors them for the slot, so ChPlay and ChStop
 * must change both together.
 */
#include "managers/TsSndManager.h"

#include "TsSndManager_State.h"

#include "core/TsCore_Assert.h"
#include "core/TsCore_File.h"
#include "core/TsCore_MathFast.h"
#include "core/TsLibC_Memory.h"

#include <cmath>

namespace SndManager {

using namespace detail;

namespace {

// GetFreeChannel and ChPlay (SD_ANY) pick among these.
constexpr int kAnyChannels = 32;

// NB_CHANNEL itself is a valid number: the channel array has NB_CHANNEL + 1 entries.
bool IsChannel(const int inChannel) {
    return inChannel >= 0 && inChannel <= NB_CHANNEL;
}

// The range test comes first because ChannelBit must not shift by a negative count.
bool IsActive(const int inChannel) {
    return IsChannel(inChannel) && (g.active & ChannelBit(inChannel)) != 0;
}

// The slot's sample rate times the pitch, cut to whole hertz and held within DirectSound's limits:
// 22050 Hz at pitch 1.5 plays at 33075 Hz. A channel that has a slot must already have its buffer
// here.
void ApplyPitch(const int inChannel) {
    const Channel& voice = g.channels[inChannel];
    if (voice.slot < 0 || voice.pitch <= 0.0f) {
        return;
    }
    const double wanted = std::trunc(static_cast<double>(g.slots[voice.slot].rate) * voice.pitch);
    const double frequency =
        wanted < DSBFREQUENCY_MIN ? DSBFREQUENCY_MIN : (wanted > DSBFREQUENCY_MAX ? DSBFREQUENCY_MAX : wanted);
    voice.buffer->SetFrequency(static_cast<DWORD>(frequency));
}

// The channel's buffer holding a copy of the slot's decoded samples.
bool MakeLoadedBuffer(Channel& ioVoice, const Slot& inSlot) {
    // A buffer per play lets one loaded sound run on several channels at once, each with its own
    // volume, pan and pitch.
    if (FAILED(g.device->CreateSoundBuffer(&inSlot.desc, &ioVoice.buffer, nullptr))) {
        ioVoice.buffer = nullptr;
        return false;
    }
    void* from = nullptr;
    void* to = nullptr;
    DWORD fromBytes = 0;
    DWORD toBytes = 0;
    if (SUCCEEDED(inSlot.buffer->Lock(0, 0, &from, &fromBytes, nullptr, nullptr, DSBLOCK_ENTIREBUFFER))) {
        if (SUCCEEDED(ioVoice.buffer->Lock(0, 0, &to, &toBytes, nullptr, nullptr, DSBLOCK_ENTIREBUFFER))) {
            TS_ASSERT(toBytes == fromBytes);
            ts::libc::Memcpy(to, from, toBytes < fromBytes ? toBytes : fromBytes);
            ioVoice.buffer->Unlock(to, toBytes, nullptr, 0);
        }
        inSlot.buffer->Unlock(from, fromBytes, nullptr, 0);
    }
    return true;
}

// The ring of a stream: as long as its ADPCM buffer, filled with the first chunk.
bool MakeRing(Channel& ioVoice, Slot& ioSlot) {
    DSBUFFERDESC desc = ioSlot.desc;
    // A 16-byte frame decodes to 28 16-bit samples, 56 bytes: 4096 ADPCM bytes need a ring of
    // 14336 bytes.
    desc.dwBufferBytes = ioSlot.adpcmBSize / ts::snd::kVagFrameBSize * 56;
    if (ioSlot.stereo) {
        // DirectSound allows 3D control on mono buffers only. desc is a copy, so the slot keeps
        // its own flags.
        desc.dwFlags &= ~DSBCAPS_CTRL3D;
    }
    if (FAILED(g.device->CreateSoundBuffer(&desc, &ioVoice.buffer, nullptr))) {
        ioVoice.buffer = nullptr;
        return false;
    }
    void* ring = nullptr;
    DWORD ringBytes = 0;
    if (SUCCEEDED(ioVoice.buffer->Lock(0, 0, &ring, &ringBytes, nullptr, nullptr, DSBLOCK_ENTIREBUFFER))) {
        // The first chunk can be shorter than the ring; the rest must be silent until UpdateStream
        // writes there.
        ts::libc::Memset(ring, 0, ringBytes);
        FillRingStart(ioSlot, ring, ringBytes);
        ioVoice.buffer->Unlock(ring, ringBytes, nullptr, 0);
    }
    // Must follow FillRingStart: the next read lands at the start of the same ADPCM buffer and
    // would overwrite bytes not yet decoded.
    if (ioSlot.remaining > 0 && !QueueNextChunk(ioSlot, false)) {
        // The rest cannot be read: what was decoded plays out, then silence.
        ioSlot.remaining = 0;
    }
    return true;
}

} // namespace

namespace detail {

void ApplyVolPan(const int inChannel) {
    const Channel& voice = g.channels[inChannel];
    if (voice.buffer == nullptr) {
        return;
    }
    // Both levels are stored as the caller gave them, so they are clamped here before they are
    // multiplied.
    const float master = g.master < 0.0f ? 0.0f : (g.master > 1.0f ? 1.0f : g.master);
    const float volume = voice.volume < 0.0f ? 0.0f : (voice.volume > 1.0f ? 1.0f : voice.volume);
    // The pan is an angle: 0 gives x 0 and z 1, straight ahead, and a quarter turn gives x 1,
    // fully right.
    const float side = ts::math::Sin(voice.pan);
    void* spatial = nullptr;
    if (SUCCEEDED(voice.buffer->QueryInterface(IID_IDirectSound3DBuffer, &spatial))) {
        auto* const position = static_cast<IDirectSound3DBuffer*>(spatial);
        position->SetPosition(side, 0.0f, ts::math::Cos(voice.pan), DS3D_IMMEDIATE);
        position->Release();
    } else {
        // Without a 3D interface only the sideways part of the angle counts, so front and back
        // sound the same.
        voice.buffer->SetPan(PositionToPan(side));
    }
    const HRESULT hr = voice.buffer->SetVolume(LevelToVolume(master * volume));
    TS_ASSERT(hr == DS_OK);
}

} // namespace detail

std::int32_t LevelToVolume(const float inLevel) {
    // Written as a negation so that NaN ends up at the minimum too, and the logarithm never sees
    // zero.
    if (!(inLevel > 0.0f)) {
        return DSBVOLUME_MIN;
    }
    // Hundredths of a decibel: a level of 0.5 has a logarithm near -0.301 and gives about -602; 1
    // gives 0.
    const float volume = std::trunc(ts::math::FastLog10(inLevel) * 2000.0f);
    return volume < DSBVOLUME_MIN ? DSBVOLUME_MIN
                                  : (volume > DSBVOLUME_MAX ? DSBVOLUME_MAX : static_cast<std::int32_t>(volume));
}

std::int32_t PositionToPan(const float inPosition) {
    const float away = std::fabs(inPosition) < 1.0f ? std::fabs(inPosition) : 1.0f;
    // Far over near gain of the constant-power law, in DirectSound's hundredths of a decibel.
    const double ratio = std::tan(M_PI / 4.0 * (1.0 - away));
    // At position 0.5 the ratio is tan(22.5 degrees), about 0.414, which gives a pan of 765. At 1
    // or beyond the ratio is 0, whose logarithm does not exist, so the full pan is used.
    const double attenuation = ratio > 0.0 ? -2000.0 * std::log10(ratio) : DSBPAN_RIGHT;
    const auto pan = static_cast<std::int32_t>(attenuation < DSBPAN_RIGHT ? attenuation : DSBPAN_RIGHT);
    return inPosition < 0.0f ? -pan : pan;
}

// Returns the lowest free channel without reserving it: the channel counts as taken only once
// ChPlay sets its active bit.
int GetFreeChannel() {
    for (int channel = 0; channel < kAnyChannels; ++channel) {
        if ((g.active & ChannelBit(channel)) == 0) {
            return channel;
        }
    }
    return -1;
}

// Returns the channel played on, or -1. With SD_ANY and no free channel, the -1 from
// GetFreeChannel fails the range test. A busy channel is refused, not cut off.
int ChPlay(const int inChannel, const int inSoundId, const float inVolume, const float inPan,
           const float inPitchFactor) {
    const int channel = inChannel == SD_ANY ? GetFreeChannel() : inChannel;
    if (!IsChannel(channel) || IsActive(channel) || inSoundId < 0 || inSoundId >= NB_SOUND_MAX || g.device == nullptr) {
        return -1;
    }
    Slot& slot = g.slots[inSoundId];
    // A stream takes one channel at a time because its ADPCM buffer, write position and decoder
    // history live in the slot. Loaded mono sounds have no such limit.
    if (slot.state != SD_READY || (slot.stereo && channel != STREAM_CHANNEL) ||
        (slot.streamed && slot.usedVoice != 0)) {
        return -1;
    }
    // The slot has a single read request, which MakeRing may queue again, so it must not still be
    // in the queue.
    if (slot.rr.state == ts::file::RR_QUEUED && !ts::file::CancelReadRequest(&slot.rr)) {
        return -1;
    }
    Channel& voice = g.channels[channel];
    voice = {inSoundId, nullptr, inVolume, inPan, inPitchFactor, false};
    if (!(slot.streamed ? MakeRing(voice, slot) : MakeLoadedBuffer(voice, slot))) {
        voice.slot = kNoSound;
        return -1;
    }
    // The bits are set only after the buffer exists, so the failure path above has none to undo.
    g.active |= ChannelBit(channel);
    g.paused &= ~ChannelBit(channel);
    slot.usedVoice |= ChannelBit(channel);
    // Levels and rate go in before Play, so the first samples are already heard with them.
    ApplyVolPan(channel);
    ApplyPitch(channel);
    // A ring has no end of its own and must loop; UpdateStream calls ChStop once the stream has
    // run out.
    const HRESULT hr = voice.buffer->Play(0, 0, slot.streamed || slot.looped ? DSBPLAY_LOOPING : 0);
    TS_ASSERT(hr == DS_OK);
    return channel;
}

bool ChStop(const int inChannel) {
    if (!IsActive(inChannel)) {
        return false;
    }
    Channel& voice = g.channels[inChannel];
    TS_ASSERT(voice.buffer);
    if (voice.buffer != nullptr) {
        voice.buffer->Stop();
    }
    if (voice.slot >= 0) {
        Slot& slot = g.slots[voice.slot];
        // A stopped stream has used up its data, so its slot is unlocked too and must be locked
        // again to play. A loaded slot stays ready for other channels.
        if (slot.streamed) {
            SdUnlock(voice.slot);
        }
        slot.usedVoice &= ~ChannelBit(inChannel);
    }
    g.active &= ~ChannelBit(inChannel);
    g.paused &= ~ChannelBit(inChannel);
    voice.slot = kNoSound;
    if (voice.buffer != nullptr) {
        voice.buffer->Release();
        voice.buffer = nullptr;
    }
    return true;
}

// Stopping a DirectSound buffer keeps its play position. The active bit stays set, so the channel
// is not handed out while paused.
bool ChPause(const int inChannel) {
    if (!IsActive(inChannel) || g.channels[inChannel].buffer == nullptr) {
        return false;
    }
    g.channels[inChannel].buffer->Stop();
    g.paused |= ChannelBit(inChannel);
    return true;
}

bool ChResume(const int inChannel) {
    if (!IsActive(inChannel) || (g.paused & ChannelBit(inChannel)) == 0 || g.channels[inChannel].buffer == nullptr) {
        return false;
    }
    const Slot& slot = g.slots[g.channels[inChannel].slot];
    // Goes on from the kept position; the looping flag must be given again, as in ChPlay, or a
    // ring would stop at its end.
    g.channels[inChannel].buffer->Play(0, 0, slot.streamed || slot.looped ? DSBPLAY_LOOPING : 0);
    g.paused &= ~ChannelBit(inChannel);
    return true;
}

bool ChSetVolume(const int inChannel, const float inVolume) {
    if (!IsActive(inChannel)) {
        return false;
    }
    g.channels[inChannel].volume = inVolume;
    ApplyVolPan(inChannel);
    return true;
}

bool ChSetPanning(const int inChannel, const float inPan) {
    if (inChannel == STREAM_CHANNEL || !IsActive(inChannel)) {
        return false;
    }
    g.channels[inChannel].pan = inPan;
    ApplyVolPan(inChannel);
    return true;
}

bool ChSetPitchFactor(const int inChannel, const float inFactor) {
    TS_ASSERT(inFactor > 0.0f);
    // The negated comparison also refuses NaN. The stream channel keeps the pitch it was started
    // with.
    if (inChannel == STREAM_CHANNEL || !IsActive(inChannel) || !(inFactor > 0.0f)) {
        return false;
    }
    g.channels[inChannel].pitch = inFactor;
    ApplyPitch(inChannel);
    return true;
}

bool ChIsActive(const int inChannel) {
    return IsActive(inChannel);
}

// Accepts only stereo streams that are ready, though ChPlay would also let other sounds use this
// channel.
bool StreamPlay(const int inSoundId, const float inVolume) {
    if (inSoundId < 0 || inSoundId >= NB_SOUND_MAX) {
        return false;
    }
    const Slot& slot = g.slots[inSoundId];
    return slot.state == SD_READY && slot.streamed && slot.stereo &&
           ChPlay(STREAM_CHANNEL, inSoundId, inVolume, 0.0f, 1.0f) == STREAM_CHANNEL;
}

bool StreamStop() {
    return ChStop(STREAM_CHANNEL);
}

bool StreamPause() {
    return ChPause(STREAM_CHANNEL);
}

bool StreamResume() {
    return ChResume(STREAM_CHANNEL);
}

bool StreamSetVolume(const float inVolume) {
    return ChSetVolume(STREAM_CHANNEL, inVolume);
}

bool StreamBreak() {
    return IsActive(STREAM_CHANNEL) && SdBreak(g.channels[STREAM_CHANNEL].slot);
}

bool IsStreamActive() {
    return IsActive(STREAM_CHANNEL);
}

} // namespace SndManager
