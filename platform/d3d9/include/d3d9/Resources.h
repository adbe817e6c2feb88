#pragma once
// The device's objects. Each is reference counted: the object that creates or hands out an
// interface counts one reference for the caller, and the last Release destroys it. A surface of
// a texture or a swap chain counts its references on its owner.

#include "Types.h"
#include "win32/Rect.h"

struct IUnknown {
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    ~IUnknown() = default;
};

struct IDirect3DSurface9 : IUnknown {
    virtual HRESULT GetDesc(D3DSURFACE_DESC* desc) = 0;
    // A null rectangle locks the whole surface. Rows follow each other at the returned pitch, top
    // row first. Render targets can be locked too: unless D3DLOCK_DISCARD is given, the lock reads
    // their pixels back; unless D3DLOCK_READONLY is given, the unlock writes the rectangle.
    virtual HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) = 0;
    virtual HRESULT UnlockRect() = 0;

protected:
    ~IDirect3DSurface9() = default;
};

struct IDirect3DBaseTexture9 : IUnknown {
    // An automatically mipmapped texture reports one level.
    virtual DWORD GetLevelCount() = 0;
    virtual void GenerateMipSubLevels() = 0;

protected:
    ~IDirect3DBaseTexture9() = default;
};

struct IDirect3DTexture9 : IDirect3DBaseTexture9 {
    virtual HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) = 0;
    virtual HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) = 0;
    virtual HRESULT UnlockRect(UINT level) = 0;

protected:
    ~IDirect3DTexture9() = default;
};

struct IDirect3DVertexBuffer9 : IUnknown {
    // Size 0 locks from the offset to the end.
    virtual HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) = 0;
    virtual HRESULT Unlock() = 0;

protected:
    ~IDirect3DVertexBuffer9() = default;
};

struct IDirect3DIndexBuffer9 : IUnknown {
    virtual HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) = 0;
    virtual HRESULT Unlock() = 0;

protected:
    ~IDirect3DIndexBuffer9() = default;
};

struct IDirect3DVertexDeclaration9 : IUnknown {
protected:
    ~IDirect3DVertexDeclaration9() = default;
};

// Created from the code of d3d9/ShaderCode.h.
struct IDirect3DVertexShader9 : IUnknown {
protected:
    ~IDirect3DVertexShader9() = default;
};

struct IDirect3DPixelShader9 : IUnknown {
protected:
    ~IDirect3DPixelShader9() = default;
};

struct IDirect3DSwapChain9 : IUnknown {
    // Shows the back buffer in the swap chain's window, stretched to the window's drawable size.
    virtual HRESULT Present(const RECT* sourceRect, const RECT* destRect, HWND destWindow, const RGNDATA* dirtyRegion,
                            DWORD flags) = 0;
    virtual HRESULT GetBackBuffer(UINT backBuffer, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** surface) = 0;

protected:
    ~IDirect3DSwapChain9() = default;
};
