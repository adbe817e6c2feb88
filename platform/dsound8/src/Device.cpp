/*
 * Creates the single sound device and, through it, the sound buffers. DirectSoundCreate8 picks the
 * rate and output from the test state, and the Device then ties a mixer to an output that drives
 * it. A caller must set a cooperative level before creating buffers. The device lives until its
 * own references and those held by its buffers are gone, and only then can another be made.
 */
#include "Device.h"

#include "SoundBuffer.h"
#include "TestState.h"

namespace dsound8 {

namespace {

// Not an owning pointer: the constructor sets it, and the last Release clears it.
Device* gCurrent = nullptr;

std::unique_ptr<OutputSink> OpenOutput(Mixer& mixer, const Output output) {
    if (output == Output::Virtual) {
        return MakeVirtualOutput(mixer);
    }
    // Only Automatic tries SDL. When that yields null, the silent clock takes over, so this
    // function still returns an output.
    std::unique_ptr<OutputSink> sink = output == Output::Automatic ? OpenSdlOutput(mixer) : nullptr;
    return sink != nullptr ? std::move(sink) : MakeSilentOutput(mixer);
}

} // namespace

// The output keeps a reference to the mixer, so mMixer must be declared before mSink. Destruction
// then runs in reverse and ends the output while the mixer still exists.
Device::Device(const std::uint32_t outputRate, const Output output)
    : mMixer(outputRate), mSink(OpenOutput(mMixer, output)) {
    gCurrent = this;
}

Device* Device::Current() {
    return gCurrent;
}

ULONG Device::AddRef() {
    return ++mRefs;
}

ULONG Device::Release() {
    const ULONG left = --mRefs;
    if (left == 0) {
        gCurrent = nullptr;
        delete this;
    }
    return left;
}

HRESULT Device::CreateSoundBuffer(const LPCDSBUFFERDESC desc, LPDIRECTSOUNDBUFFER* const buffer,
                                  const LPUNKNOWN outer) {
    if (buffer == nullptr || desc == nullptr) {
        return DSERR_INVALIDPARAM;
    }
    *buffer = nullptr;
    if (outer != nullptr) {
        return DSERR_NOAGGREGATION;
    }
    if (!mCooperative) {
        return DSERR_PRIOLEVELNEEDED;
    }
    // DS_OK does not count as a failure, so an unset fault falls through to the real checks.
    if (FAILED(GetTestState().createBufferFailure)) {
        return GetTestState().createBufferFailure;
    }
    // Must come before the construction, which reads the format through its pointer without
    // checking it.
    const HRESULT valid = SoundBuffer::Validate(*desc);
    if (FAILED(valid)) {
        return valid;
    }
    *buffer = new SoundBuffer(*this, *desc);
    return DS_OK;
}

HRESULT Device::GetCaps(const LPDSCAPS caps) {
    if (caps == nullptr || caps->dwSize != sizeof(DSCAPS)) {
        return DSERR_INVALIDPARAM;
    }
    *caps = DSCAPS{};
    // The assignment above also zeroed dwSize, so it is put back.
    caps->dwSize = sizeof(DSCAPS);
    caps->dwMinSecondarySampleRate = DSBFREQUENCY_MIN;
    caps->dwMaxSecondarySampleRate = DSBFREQUENCY_MAX;
    caps->dwPrimaryBuffers = 1;
    return DS_OK;
}

HRESULT Device::SetCooperativeLevel(const HWND window, const DWORD level) {
    if (window == nullptr || level == 0) {
        return DSERR_INVALIDPARAM;
    }
    // Stays set for the life of the device; neither the window nor the level is kept.
    mCooperative = true;
    return DS_OK;
}

HRESULT Device::GetSpeakerConfig(const LPDWORD config) {
    if (config == nullptr) {
        return DSERR_INVALIDPARAM;
    }
    *config = DSSPEAKER_STEREO;
    return DS_OK;
}

} // namespace dsound8

HRESULT DirectSoundCreate8(const LPCGUID device, LPDIRECTSOUND8* const out, const LPUNKNOWN outer) {
    if (out == nullptr) {
        return DSERR_INVALIDPARAM;
    }
    *out = nullptr;
    if (outer != nullptr) {
        return DSERR_NOAGGREGATION;
    }
    if (device != nullptr && *device != GUID_NULL) {
        return DSERR_NODRIVER;
    }
    // One device at a time: the test hooks and the audio thread reach it as the current one.
    if (dsound8::Device::Current() != nullptr) {
        return DSERR_ALLOCATED;
    }
    const dsound8::TestState& state = dsound8::GetTestState();
    if (FAILED(state.createDeviceFailure)) {
        return state.createDeviceFailure;
    }
    const std::uint32_t rate = state.output == dsound8::Output::Virtual ? state.virtualRate : dsound8::kDeviceRate;
    *out = new dsound8::Device(rate, state.output);
    return DS_OK;
}
