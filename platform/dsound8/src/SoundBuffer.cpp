/*
 * Implements a sound buffer as a voice in the mixer plus a staging copy that callers write to.
 * Lock hands out staging memory and Unlock copies it into the voice, so the audio thread does not
 * see half-written data. Calls that read or change the voice go through Enter, which takes the
 * mixer's lock and brings the output up to date first. Volume and pan are kept here and turned
 * into voice levels together. The buffer holds a device reference, so the mixer outlives its
 * voice.
 */
#include "SoundBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace dsound8 {

namespace {

// The write cursor runs this far ahead of the play cursor while the buffer plays.
constexpr DWORD kWriteLeadMs = 15;

} // namespace

// The description must have passed Validate. The voice is filled in before it is added, because
// the audio thread may render it as soon as the lock is released.
SoundBuffer::SoundBuffer(Device& device, const DSBUFFERDESC& desc)
    : mDevice(device), mStaging(desc.dwBufferBytes), mFlags(desc.dwFlags),
      mFormatRate(desc.lpwfxFormat->nSamplesPerSec) {
    mVoice.data.assign(desc.dwBufferBytes, 0);
    mVoice.channels = desc.lpwfxFormat->nChannels;
    mVoice.blockAlign = desc.lpwfxFormat->nBlockAlign;
    mVoice.frequency = mFormatRate;
    mDevice.AddRef();
    const std::lock_guard<std::mutex> lock(mDevice.GetMixer().Mutex());
    mDevice.GetMixer().Add(&mVoice);
}

SoundBuffer::~SoundBuffer() {
    {
        // The inner scope frees the lock before the device is released: that release may destroy
        // the device, and the mutex with it.
        const std::lock_guard<std::mutex> lock(mDevice.GetMixer().Mutex());
        mDevice.GetMixer().Remove(&mVoice);
    }
    mDevice.Release();
}

HRESULT SoundBuffer::Validate(const DSBUFFERDESC& desc) {
    const WAVEFORMATEX* const format = desc.lpwfxFormat;
    if (desc.dwSize != sizeof(DSBUFFERDESC) || (desc.dwFlags & DSBCAPS_PRIMARYBUFFER) != 0 || format == nullptr) {
        return DSERR_INVALIDPARAM;
    }
    const bool stereo = format->nChannels == 2;
    if (format->wFormatTag != WAVE_FORMAT_PCM || format->wBitsPerSample != 16 || (format->nChannels != 1 && !stereo) ||
        format->nBlockAlign != format->nChannels * 2 || format->nSamplesPerSec < DSBFREQUENCY_MIN ||
        format->nSamplesPerSec > DSBFREQUENCY_MAX) {
        return DSERR_BADFORMAT;
    }
    // The remainder cannot divide by zero, since the format check above has already fixed
    // nBlockAlign at 2 or 4.
    if (desc.dwBufferBytes == 0 || desc.dwBufferBytes > DSBSIZE_MAX || desc.dwBufferBytes % format->nBlockAlign != 0) {
        return DSERR_INVALIDPARAM;
    }
    // 3D buffers are mono and take no pan of their own.
    if ((desc.dwFlags & DSBCAPS_CTRL3D) != 0 && (stereo || (desc.dwFlags & DSBCAPS_CTRLPAN) != 0)) {
        return DSERR_INVALIDPARAM;
    }
    return DS_OK;
}

// The returned lock stays held until the caller's variable goes out of scope. Catching up first
// means a change applies from now on and not to time that has already passed.
std::unique_lock<std::mutex> SoundBuffer::Enter() {
    std::unique_lock<std::mutex> lock(mDevice.GetMixer().Mutex());
    mDevice.Sink().CatchUp();
    return lock;
}

HRESULT SoundBuffer::QueryInterface(REFIID iid, LPVOID* const object) {
    if (object == nullptr) {
        return DSERR_INVALIDPARAM;
    }
    *object = nullptr;
    if (iid != IID_IDirectSound3DBuffer || (mFlags & DSBCAPS_CTRL3D) == 0) {
        return DSERR_NOINTERFACE;
    }
    AddRef();
    *object = static_cast<IDirectSound3DBuffer*>(this);
    return DS_OK;
}

ULONG SoundBuffer::AddRef() {
    return ++mRefs;
}

ULONG SoundBuffer::Release() {
    const ULONG left = --mRefs;
    if (left == 0) {
        delete this;
    }
    return left;
}

HRESULT SoundBuffer::GetCurrentPosition(const LPDWORD playCursor, const LPDWORD writeCursor) {
    const auto lock = Enter();
    // The upper 32 bits of the position count whole frames and the lower 32 hold the fraction, so
    // the cursor falls on a frame boundary.
    const DWORD play = static_cast<DWORD>(mVoice.position >> 32) * mVoice.blockAlign;
    if (playCursor != nullptr) {
        *playCursor = play;
    }
    if (writeCursor != nullptr) {
        // Rounded up to whole frames: 44100 Hz gives (661500 + 999) / 1000 = 662 frames, or 2648
        // bytes in stereo. The lead is capped at one frame less than the buffer, so it cannot wrap
        // right round to the play cursor.
        const DWORD wanted = (mVoice.frequency * kWriteLeadMs + 999) / 1000 * mVoice.blockAlign;
        const DWORD lead = mVoice.playing ? std::min(wanted, Bytes() - mVoice.blockAlign) : 0;
        *writeCursor = (play + lead) % Bytes();
    }
    return DS_OK;
}

HRESULT SoundBuffer::GetStatus(const LPDWORD status) {
    if (status == nullptr) {
        return DSERR_INVALIDPARAM;
    }
    // The looping flag of the voice survives Stop, so it is reported only while the voice plays.
    const auto lock = Enter();
    *status = (mVoice.playing ? DSBSTATUS_PLAYING : 0) | (mVoice.playing && mVoice.looping ? DSBSTATUS_LOOPING : 0);
    return DS_OK;
}

HRESULT SoundBuffer::Lock(DWORD offset, DWORD bytes, LPVOID* const audio1, const LPDWORD bytes1, LPVOID* const audio2,
                          const LPDWORD bytes2, const DWORD flags) {
    if (audio1 == nullptr || bytes1 == nullptr) {
        return DSERR_INVALIDPARAM;
    }
    if ((flags & DSBLOCK_FROMWRITECURSOR) != 0) {
        DWORD write = 0;
        // Called before this method takes the lock itself; the mutex is not recursive, so the
        // reverse order would deadlock.
        GetCurrentPosition(nullptr, &write);
        offset = write;
    }
    if ((flags & DSBLOCK_ENTIREBUFFER) != 0) {
        offset = 0;
        bytes = Bytes();
    }
    if (offset >= Bytes() || bytes == 0 || bytes > Bytes()) {
        return DSERR_INVALIDPARAM;
    }
    // A range past the end is split: 300 bytes at offset 900 of a 1000-byte buffer become 100 at
    // the end and 200 at the start.
    const DWORD first = std::min(bytes, Bytes() - offset);
    const DWORD second = bytes - first;
    if (second > 0 && (audio2 == nullptr || bytes2 == nullptr)) {
        return DSERR_INVALIDPARAM;
    }
    const auto lock = Enter();
    // Staging is refreshed with the current sound, so bytes the caller leaves untouched are
    // written back unchanged by Unlock.
    std::memcpy(mStaging.data() + offset, mVoice.data.data() + offset, first);
    std::memcpy(mStaging.data(), mVoice.data.data(), second);
    *audio1 = mStaging.data() + offset;
    *bytes1 = first;
    if (audio2 != nullptr && bytes2 != nullptr) {
        *audio2 = second > 0 ? mStaging.data() : nullptr;
        *bytes2 = second;
    }
    return DS_OK;
}

bool SoundBuffer::IsStagingRegion(const void* const audio, const DWORD bytes) const {
    const auto* const at = static_cast<const std::uint8_t*>(audio);
    // Comparing with the space left accepts an empty region at the very end and refuses a length
    // that runs past it.
    return at >= mStaging.data() && at <= mStaging.data() + mStaging.size() &&
           bytes <= static_cast<DWORD>(mStaging.data() + mStaging.size() - at);
}

HRESULT SoundBuffer::Unlock(const LPVOID audio1, const DWORD bytes1, const LPVOID audio2, const DWORD bytes2) {
    // Both regions are checked before either is copied, so a refused call changes nothing.
    if (audio1 == nullptr || !IsStagingRegion(audio1, bytes1) ||
        (audio2 != nullptr && !IsStagingRegion(audio2, bytes2))) {
        return DSERR_INVALIDPARAM;
    }
    const auto lock = Enter();
    for (const auto& [audio, bytes] : {std::pair{audio1, bytes1}, std::pair{audio2, bytes2}}) {
        if (audio != nullptr) {
            // Staging and voice data have the same size, so an offset in one is valid in the
            // other.
            const auto offset = static_cast<std::size_t>(static_cast<const std::uint8_t*>(audio) - mStaging.data());
            std::memcpy(mVoice.data.data() + offset, audio, bytes);
        }
    }
    return DS_OK;
}

HRESULT SoundBuffer::Play(DWORD /*reserved*/, DWORD /*priority*/, const DWORD flags) {
    const auto lock = Enter();
    // The position is left alone, so a stopped buffer resumes where it was, and a playing one only
    // takes the new looping mode.
    mVoice.looping = (flags & DSBPLAY_LOOPING) != 0;
    mVoice.playing = true;
    return DS_OK;
}

HRESULT SoundBuffer::SetCurrentPosition(const DWORD position) {
    if (position >= Bytes()) {
        return DSERR_INVALIDPARAM;
    }
    const auto lock = Enter();
    // Rounds down to a whole frame and clears the fraction: byte 10 of a stereo buffer becomes
    // frame 2, which reads back as byte 8.
    mVoice.position = static_cast<std::uint64_t>(position / mVoice.blockAlign) << 32;
    return DS_OK;
}

HRESULT SoundBuffer::SetVolume(const LONG volume) {
    if ((mFlags & DSBCAPS_CTRLVOLUME) == 0) {
        return DSERR_CONTROLUNAVAIL;
    }
    if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX) {
        return DSERR_INVALIDPARAM;
    }
    const auto lock = Enter();
    mVolume = volume;
    mVoice.SetLevels(mVolume, mPan);
    return DS_OK;
}

HRESULT SoundBuffer::SetPan(const LONG pan) {
    // A 3D buffer's pan is set by SetPosition, which shares mPan with this method.
    if ((mFlags & DSBCAPS_CTRL3D) != 0) {
        return DSERR_CONTROLUNAVAIL;
    }
    if (pan < DSBPAN_LEFT || pan > DSBPAN_RIGHT) {
        return DSERR_INVALIDPARAM;
    }
    const auto lock = Enter();
    mPan = pan;
    mVoice.SetLevels(mVolume, mPan);
    return DS_OK;
}

HRESULT SoundBuffer::SetFrequency(const DWORD frequency) {
    if ((mFlags & DSBCAPS_CTRLFREQUENCY) == 0) {
        return DSERR_CONTROLUNAVAIL;
    }
    if (frequency != DSBFREQUENCY_ORIGINAL && (frequency < DSBFREQUENCY_MIN || frequency > DSBFREQUENCY_MAX)) {
        return DSERR_INVALIDPARAM;
    }
    const auto lock = Enter();
    mVoice.frequency = frequency == DSBFREQUENCY_ORIGINAL ? mFormatRate : frequency;
    return DS_OK;
}

HRESULT SoundBuffer::Stop() {
    const auto lock = Enter();
    mVoice.playing = false;
    return DS_OK;
}

HRESULT SoundBuffer::SetPosition(const D3DVALUE x, const D3DVALUE y, const D3DVALUE z, DWORD /*apply*/) {
    const float length = std::sqrt(x * x + y * y + z * z);
    // The point (3, 0, 4) has length 5 and side 0.6, giving a pan of 6000. Distance does not
    // change the volume, and the origin, which has no direction, is centred.
    const float side = length > 0.0f ? x / length : 0.0f;
    const auto lock = Enter();
    mPan = static_cast<LONG>(side * static_cast<float>(DSBPAN_RIGHT));
    mVoice.SetLevels(mVolume, mPan);
    return DS_OK;
}

} // namespace dsound8
