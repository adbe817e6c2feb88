#pragma once
// A secondary buffer. Lock hands out a staging copy, so the caller writes without holding the
// mixer's lock; Unlock copies what was written into the voice under the lock.

#include "Device.h"
#include "Voice.h"

#include <vector>

namespace dsound8 {

class SoundBuffer final : public IDirectSoundBuffer, public IDirectSound3DBuffer {
public:
    SoundBuffer(Device& device, const DSBUFFERDESC& desc);
    SoundBuffer(const SoundBuffer&) = delete;
    SoundBuffer& operator=(const SoundBuffer&) = delete;

    // DS_OK, or why the description cannot make a buffer.
    static HRESULT Validate(const DSBUFFERDESC& desc);

    HRESULT QueryInterface(REFIID iid, LPVOID* object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetCurrentPosition(LPDWORD playCursor, LPDWORD writeCursor) override;
    HRESULT GetStatus(LPDWORD status) override;
    HRESULT Lock(DWORD offset, DWORD bytes, LPVOID* audio1, LPDWORD bytes1, LPVOID* audio2, LPDWORD bytes2,
                 DWORD flags) override;
    HRESULT Play(DWORD reserved, DWORD priority, DWORD flags) override;
    HRESULT SetCurrentPosition(DWORD position) override;
    HRESULT SetVolume(LONG volume) override;
    HRESULT SetPan(LONG pan) override;
    HRESULT SetFrequency(DWORD frequency) override;
    HRESULT Stop() override;
    HRESULT Unlock(LPVOID audio1, DWORD bytes1, LPVOID audio2, DWORD bytes2) override;
    HRESULT SetPosition(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD apply) override;

private:
    ~SoundBuffer();

    // The mixer's lock, with the output brought up to date.
    std::unique_lock<std::mutex> Enter();
    DWORD Bytes() const { return static_cast<DWORD>(mStaging.size()); }
    // The staging bytes of a region handed out by Lock; false for one that is not.
    bool IsStagingRegion(const void* audio, DWORD bytes) const;

    Device& mDevice;
    Voice mVoice;
    std::vector<std::uint8_t> mStaging;
    DWORD mFlags;
    DWORD mFormatRate;
    LONG mVolume = 0;
    LONG mPan = 0;
    ULONG mRefs = 1;
};

} // namespace dsound8
