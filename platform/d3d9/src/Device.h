#pragma once
// The device over one OpenGL 3.3 core context. Its files split it by concern: Device.cpp
// (creation, reset, scene), DeviceResources.cpp (object creation), DeviceTargets.cpp (render
// targets, viewport, clear, stretch, pixel transfers), DevicePresent.cpp, DeviceStates.cpp
// (render, stage and sampler states, textures), DeviceShaders.cpp (shaders and their constants)
// and DeviceDraw.cpp (vertex input and draws).

#include "BufferArenas.h"
#include "FixedFunction.h"
#include "FramebufferCache.h"
#include "GlContext.h"
#include "GlStateCache.h"
#include "InstancedRun.h"
#include "PassFlush.h"
#include "PendingClears.h"
#include "ProgramCache.h"
#include "RegisterFile.h"
#include "SamplerCache.h"
#include "SceneQueue.h"
#include "Shader.h"
#include "StencilPassMerge.h"
#include "Unknown.h"
#include "VertexArrayCache.h"
#include "d3d9/Device.h"

namespace d3d9 {

class Factory;
class IndexBuffer;
class Surface;
class SwapChain;
class Texture;
class VertexBuffer;
class VertexDeclaration;

constexpr int kStages = kTextureUnits;

class Device final : public Unknown<IDirect3DDevice9> {
public:
    static HRESULT Create(Factory& factory, UINT adapter, HWND focusWindow, DWORD behaviorFlags,
                          D3DPRESENT_PARAMETERS& parameters, IDirect3DDevice9** device);
    ~Device() override;

    HRESULT TestCooperativeLevel() override;
    HRESULT Reset(D3DPRESENT_PARAMETERS* parameters) override;
    HRESULT Present(const RECT* sourceRect, const RECT* destRect, HWND destWindow, const RGNDATA* dirtyRegion) override;
    HRESULT GetBackBuffer(UINT swapChain, UINT backBuffer, D3DBACKBUFFER_TYPE type,
                          IDirect3DSurface9** surface) override;
    BOOL ShowCursor(BOOL show) override;

    HRESULT CreateAdditionalSwapChain(D3DPRESENT_PARAMETERS* parameters, IDirect3DSwapChain9** swapChain) override;
    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture9** texture, HANDLE* sharedHandle) override;
    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer9** buffer,
                               HANDLE* sharedHandle) override;
    HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool, IDirect3DIndexBuffer9** buffer,
                              HANDLE* sharedHandle) override;
    HRESULT CreateRenderTarget(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                               DWORD quality, BOOL lockable, IDirect3DSurface9** surface,
                               HANDLE* sharedHandle) override;
    HRESULT CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                                      DWORD quality, BOOL discard, IDirect3DSurface9** surface,
                                      HANDLE* sharedHandle) override;
    HRESULT StretchRect(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* dest,
                        const RECT* destRect, D3DTEXTUREFILTERTYPE filter) override;

    HRESULT SetRenderTarget(DWORD index, IDirect3DSurface9* surface) override;
    HRESULT SetDepthStencilSurface(IDirect3DSurface9* surface) override;
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) override;
    HRESULT SetViewport(const D3DVIEWPORT9* viewport) override;
    HRESULT SetScissorRect(const RECT* rect) override;
    HRESULT GetScissorRect(RECT* rect) override;

    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD value) override;
    HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE state, DWORD value) override;
    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;
    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD* value) override;
    HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE state, DWORD* value) override;
    HRESULT SetPaletteEntries(UINT paletteNumber, const PALETTEENTRY* entries) override;
    HRESULT SetCurrentTexturePalette(UINT paletteNumber) override;

    HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                    IDirect3DVertexDeclaration9** declaration) override;
    HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) override;
    HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) override;
    HRESULT SetIndices(IDirect3DIndexBuffer9* buffer) override;
    HRESULT CreateVertexShader(const DWORD* function, IDirect3DVertexShader9** shader) override;
    HRESULT CreatePixelShader(const DWORD* function, IDirect3DPixelShader9** shader) override;
    HRESULT SetVertexShader(IDirect3DVertexShader9* shader) override;
    HRESULT SetPixelShader(IDirect3DPixelShader9* shader) override;
    HRESULT SetVertexShaderConstantF(UINT startRegister, const float* data, UINT vector4fCount) override;
    HRESULT SetVertexShaderConstantI(UINT startRegister, const int* data, UINT vector4iCount) override;
    HRESULT SetVertexShaderConstantB(UINT startRegister, const BOOL* data, UINT boolCount) override;
    HRESULT SetPixelShaderConstantF(UINT startRegister, const float* data, UINT vector4fCount) override;
    HRESULT SetPixelShaderConstantI(UINT startRegister, const int* data, UINT vector4iCount) override;
    HRESULT SetPixelShaderConstantB(UINT startRegister, const BOOL* data, UINT boolCount) override;
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) override;
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertexIndex, UINT minIndex, UINT numVertices,
                                 UINT startIndex, UINT primitiveCount) override;

    // For the device's objects: whatever they change comes after the held draw.
    GlStateCache& Gl() {
        SendHeldDraw();
        return mGl;
    }
    // Vertex stages read the slot each draw names.
    bool DrawsNameRegisterSlots() const { return mRegisterRing.On(); }
    // Before any call that a held draw must precede, or that may part it from its pair.
    void SendHeldDraw() {
        SendHeldPass();
        if (mRun.Holding()) {
            mRun.Send();
        }
    }
    // Every object but the device's own swap chain holds a reference on the device; the ones
    // that block a reset (default pool, render targets, depth-stencil surfaces, additional swap
    // chains) are counted.
    void AttachObject(bool blocksReset);
    void DetachObject(bool blocksReset);
    // A destroyed object is unbound from wherever it was set.
    void OnSurfaceDestroyed(const Surface& surface);
    void OnTextureDestroyed(const Texture& texture);
    void OnVertexBufferDestroyed(const VertexBuffer& buffer);
    void OnIndexBufferDestroyed(const IndexBuffer& buffer);
    void OnDeclarationDestroyed(const VertexDeclaration& declaration);
    void OnShaderDestroyed(const ShaderStage& stage);
    // Pixels of a colour surface's rectangle, rows packed top first.
    void ReadColour(const Surface& surface, const RECT& rect, void* pixels);
    void WriteColour(const Surface& surface, const RECT& rect, const void* pixels);
    // Shows the back buffer in the window, stretched to its drawable size.
    HRESULT PresentSurface(const Surface& backBuffer, HWND window, UINT interval);

private:
    struct Stream {
        VertexBuffer* buffer;
        UINT offset;
        UINT stride;
    };

    // Everything a reset returns to its default.
    struct Pipeline {
        DWORD renderStates[D3DRS_COUNT];
        DWORD stageStates[kStages][D3DTSS_COUNT];
        DWORD samplerStates[kStages][D3DSAMP_COUNT];
        Texture* textures[kStages];
        Surface* renderTargets[kRenderTargets];
        Surface* depthStencil;
        D3DVIEWPORT9 viewport;
        RECT scissorRect;
        VertexDeclaration* declaration;
        Stream streams[kStreams];
        IndexBuffer* indices;
        VertexShader* vertexShader;
        PixelShader* pixelShader;
    };

    Device(Factory& factory, UINT adapter, HWND focusWindow);
    HRESULT Initialise(D3DPRESENT_PARAMETERS& parameters);
    // Makes the device's own swap chain for these parameters, filling in what they leave to the
    // device, and returns every state to its default.
    HRESULT ApplyPresentation(D3DPRESENT_PARAMETERS& parameters);
    void SetDefaultPipeline();
    void SetFullscreen(bool fullscreen, const D3DPRESENT_PARAMETERS& parameters);

    // Draw-time application of the recorded state, the clears pending on what the draw samples
    // and draws to carried out first; false when nothing can be drawn.
    bool ApplyTargets();
    // The render targets and depth-stencil surface as the draw framebuffer; false when it cannot be
    // completed.
    bool BindTargets();
    // Carries out the clears pending on the bound targets, on their framebuffer where every
    // attachment has one size.
    void SendTargetClears();
    // Carries out the clear pending on the surface, on a framebuffer of that surface alone.
    void SettleClear(const Surface& surface);
    // On the bound draw framebuffer, for its draw buffer `drawBuffer` where the surface is colour.
    void SendClear(GLint drawBuffer, const Surface& surface, const PendingClears::Clear& clear);
    // Whether the viewport covers all of the surface.
    bool ViewportCovers(const Surface& surface) const;
    // Bound to a texture stage.
    bool IsSampled(const Surface& surface) const;
    // All but the facing states, which a held draw leaves to be applied when it is sent.
    void ApplyRenderStates();
    void ApplyFacing(const StencilPassMerge::Facing& facing);
    // Before a state is recorded. A held run waits for the next draw, which compares its states
    // with the run's: recording changes nothing GL draws with.
    void SendHeldPass() {
        if (mStencilPasses.Holding()) {
            SendHeldDrawWith(mStencilPasses.HeldFacing());
        }
    }
    // Then nothing is held.
    void SendHeldDrawWith(const StencilPassMerge::Facing& facing);
    // True when the draw joined the held run as its next instance.
    bool ContinuesRun(const InstancedRun::Call& call);
    // Whether a stream the declaration reads has a stride of 0, one value for every vertex, which GL
    // gives per instance.
    bool RepeatsAStream() const;
    // The slots of the vertex registers' window that the bound vertex stage reads.
    GLuint VertexRegisterSlots() const;
    // A draw is made on the bound draw framebuffer.
    void CountDraw();
    // The GL draw, naming the vertex registers' slot.
    void SendArrays(GLenum mode, GLint first, GLsizei count);
    void SendElements(const InstancedRun::Elements& elements);
    void ApplyDepthBias(D3DPRIMITIVETYPE type);
    void ApplySamplers();
    // False when a buffer it reads cannot be placed in GL.
    bool ApplyVertexInput();
    // Gives the buffers of the streams the declaration reads that have no GL place yet one: while
    // shortcuts are on, together in one arena range.
    bool PlaceStreams(const VertexDeclaration& declaration);
    bool PlaceIndices(IndexBuffer& indices);
    // Uploads what was written of the vertices a draw reads, which an indexed draw does not tell.
    static constexpr UINT kEveryVertex = ~0u;
    void UploadStreams(UINT firstVertex, UINT vertices);
    // False when the bound pair of stages does not link.
    bool UseProgram();
    // False, with a report, when an element of the declaration reaches past its stream's stride.
    bool StridesHoldTheElements();
    HRESULT PrepareDraw(D3DPRIMITIVETYPE type, UINT primitiveCount, GLenum* mode, GLsizei* count);
    bool ViewportIsWhole() const;
    void ScissorToViewport();
    void Blit(const Surface& from, const RECT& sourceRect, const Surface& to, const RECT& destRect, GLenum filter);
    // Makes the pending copy first when it involves the surface.
    void SettleCopy(const Surface& surface);

    Factory& mFactory;
    const UINT mAdapter;
    const HWND mFocusWindow;
    GlContext mContext;
    GlStateCache mGl;
    FixedFunction mFixedFunction;
    ProgramCache mPrograms;
    RegisterRing mRegisterRing;
    RegisterFile mVertexRegisters;
    RegisterFile mPixelRegisters;
    // The ring's window holds the vertex registers' binding point.
    bool mRingBound = false;
    // The slot of the vertex registers the next draw reads.
    GLuint mRegisterSlot = 0;
    PassFlush mPassFlush;

    SwapChain* mSwapChain = nullptr;
    bool mFullscreen = false;
    int mResetBlockers = 0;
    bool mInScene = false;
    BOOL mCursorShown = TRUE;

    Pipeline mPipeline = {};
    // A copy of a whole surface into a stand-alone one whose storage it could take waits for
    // the next use of either: a clear of all of the source then trades their storage instead, so
    // that a frame copied to the back buffer and then drawn again over is never copied.
    struct PendingCopy {
        Surface* source;
        Surface* dest;
    };
    PendingCopy mPendingCopy = {};
    FramebufferCache mFramebuffers;
    // What the draw framebuffer was last bound with.
    FramebufferCache::Attachments mBoundTargets = {};
    PendingClears mPendingClears;
    SceneQueue mScenes;
    BufferArenas mArenas;
    VertexArrayCache mVertexArrays;
    // Where the bound vertex array's streams start, in vertices, for the draw to add to its first
    // vertex: buffers placed in arena lanes share arrays.
    GLint mVertexShift = 0;
    SamplerCache mSamplers;
    // GL offers Direct3D's MIRRORONCE addressing (an extension before GL 4.4).
    bool mMirrorOnce = false;
    unsigned mSamplersDirty = 0;
    StencilPassMerge mStencilPasses;
    InstancedRun mRun;
    // The states the held run was made with, copied bytewise so that they compare bytewise.
    Pipeline mRunPipeline = {};
    // What the last draw's program reads.
    ProgramCache::RegistersRead mRegistersRead = {};
    // Whether the streams' strides hold what the declaration reads of them, as known since the
    // declaration or a stride last changed: most draws change neither.
    enum class StrideFit { Unknown, Fits, Short };
    StrideFit mStrideFit = StrideFit::Unknown;
};

} // namespace d3d9
