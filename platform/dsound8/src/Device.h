#pragma once
// The DirectSound device: the mixer and its output. Its buffers hold a reference on it.

#include "Mixer.h"
#include "Output.h"
#include "dsound8/DirectSound.h"

#include <memory>

namespace dsound8 {

class Device final : public IDirectSound8 {
public:
    Device(std::uint32_t outputRate, Output output);
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT CreateSoundBuffer(LPCDSBUFFERDESC desc, LPDIRECTSOUNDBUFFER* buffer, LPUNKNOWN outer) override;
    HRESULT GetCaps(LPDSCAPS caps) override;
    HRESULT SetCooperativeLevel(HWND window, DWORD level) override;
    HRESULT GetSpeakerConfig(LPDWORD config) override;

    Mixer& GetMixer() { return mMixer; }
    OutputSink& Sink() { return *mSink; }

    // The one device that exists, or null.
    static Device* Current();

private:
    ~Device() = default;

    Mixer mMixer;
    std::unique_ptr<OutputSink> mSink;
    ULONG mRefs = 1;
    bool mCooperative = false;
};

} // namespace dsound8
