#pragma once
// The DirectSound 8 interfaces the engine calls, over one software mixer. Buffers mix on the
// audio thread; every call takes the mixer's lock, so the calls may come from any one thread.
// SetPan acts on every buffer made without 3D control, whatever its other creation flags.

#include "Results.h"
#include "Types.h"

struct IUnknown;
using LPUNKNOWN = IUnknown*;
using LPVOID = void*;
using LPDWORD = DWORD*;

// The three-dimensional controls of a buffer made with DSBCAPS_CTRL3D. The listener sits at the
// origin facing +z; a position pans the buffer by its direction's x component.
struct IDirectSound3DBuffer {
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    virtual HRESULT SetPosition(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD apply) = 0;

protected:
    ~IDirectSound3DBuffer() = default;
};
using LPDIRECTSOUND3DBUFFER = IDirectSound3DBuffer*;

inline constexpr GUID IID_IDirectSound3DBuffer = {
    0x279AFA86, 0x4981, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};

// A secondary buffer of 16-bit PCM. Its play cursor moves with the mixer in steps of the output
// chunk; the write cursor runs a little ahead of it. Stop keeps the position; a buffer played
// once stops by itself at its end and goes back to its start.
struct IDirectSoundBuffer {
    virtual HRESULT QueryInterface(REFIID iid, LPVOID* object) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    virtual HRESULT GetCurrentPosition(LPDWORD playCursor, LPDWORD writeCursor) = 0;
    virtual HRESULT GetStatus(LPDWORD status) = 0;
    // With DSBLOCK_ENTIREBUFFER one region of the whole buffer; otherwise up to two regions, the
    // second one when the range wraps past the end. What is written shows after Unlock.
    virtual HRESULT Lock(DWORD offset, DWORD bytes, LPVOID* audio1, LPDWORD bytes1, LPVOID* audio2, LPDWORD bytes2,
                         DWORD flags) = 0;
    virtual HRESULT Play(DWORD reserved, DWORD priority, DWORD flags) = 0;
    virtual HRESULT SetCurrentPosition(DWORD position) = 0;
    // Hundredths of a decibel, DSBVOLUME_MIN (silence) to DSBVOLUME_MAX.
    virtual HRESULT SetVolume(LONG volume) = 0;
    // DSBPAN_LEFT to DSBPAN_RIGHT: the opposite channel is attenuated by |pan| hundredths of a
    // decibel.
    virtual HRESULT SetPan(LONG pan) = 0;
    virtual HRESULT SetFrequency(DWORD frequency) = 0;
    virtual HRESULT Stop() = 0;
    virtual HRESULT Unlock(LPVOID audio1, DWORD bytes1, LPVOID audio2, DWORD bytes2) = 0;

protected:
    ~IDirectSoundBuffer() = default;
};
using LPDIRECTSOUNDBUFFER = IDirectSoundBuffer*;

struct IDirectSound8 {
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    virtual HRESULT CreateSoundBuffer(LPCDSBUFFERDESC desc, LPDIRECTSOUNDBUFFER* buffer, LPUNKNOWN outer) = 0;
    virtual HRESULT GetCaps(LPDSCAPS caps) = 0;
    virtual HRESULT SetCooperativeLevel(HWND window, DWORD level) = 0;
    virtual HRESULT GetSpeakerConfig(LPDWORD config) = 0;

protected:
    ~IDirectSound8() = default;
};
using LPDIRECTSOUND8 = IDirectSound8*;

// Null device: the default output. Opens SDL's audio device; when none opens, a silent device
// keeps time on the system clock, so buffers play, end and move their cursors all the same.
HRESULT DirectSoundCreate8(LPCGUID device, LPDIRECTSOUND8* out, LPUNKNOWN outer);
