#include "Buffer.h"
#include "Device.h"
#include "Faults.h"
#include "VertexDeclaration.h"

#include <cstdint>

namespace d3d9 {

namespace {

struct PrimitiveLayout {
    GLenum mode;
    UINT perPrimitive;
    UINT extra;
};

// By D3DPRIMITIVETYPE, from D3DPT_POINTLIST.
constexpr PrimitiveLayout kPrimitives[] = {
    {GL_POINTS, 1, 0},    {GL_LINES, 2, 0},          {GL_LINE_STRIP, 1, 1},
    {GL_TRIANGLES, 3, 0}, {GL_TRIANGLE_STRIP, 1, 2}, {GL_TRIANGLE_FAN, 1, 2},
};

const void* BufferOffset(const UINT offset) {
    return reinterpret_cast<const void*>(std::uintptr_t{offset});
}

} // namespace

HRESULT Device::SetVertexDeclaration(IDirect3DVertexDeclaration9* const declaration) {
    Record("SetVertexDeclaration");
    SendHeldDraw();
    mPipeline.declaration = static_cast<VertexDeclaration*>(declaration);
    return D3D_OK;
}

HRESULT Device::SetStreamSource(const UINT stream, IDirect3DVertexBuffer9* const buffer, const UINT offset,
                                const UINT stride) {
    if (stream >= kStreams) {
        return D3DERR_INVALIDCALL;
    }
    SendHeldDraw();
    mPipeline.streams[stream] = {static_cast<VertexBuffer*>(buffer), offset, stride};
    return D3D_OK;
}

HRESULT Device::SetIndices(IDirect3DIndexBuffer9* const buffer) {
    SendHeldDraw();
    mPipeline.indices = static_cast<IndexBuffer*>(buffer);
    return D3D_OK;
}

void Device::ApplyVertexInput() {
    mVertexArrays.Bind(mGl, *mPipeline.declaration, mPipeline.streams);
}

HRESULT Device::PrepareDraw(const D3DPRIMITIVETYPE type, const UINT primitiveCount, GLenum* const mode,
                            GLsizei* const count) {
    if (!mInScene || primitiveCount == 0 || type < D3DPT_POINTLIST || type > D3DPT_TRIANGLEFAN ||
        mPipeline.declaration == nullptr || !ApplyTargets()) {
        return D3DERR_INVALIDCALL;
    }
    const PrimitiveLayout& layout = kPrimitives[type - D3DPT_POINTLIST];
    *mode = layout.mode;
    *count = static_cast<GLsizei>(primitiveCount * layout.perPrimitive + layout.extra);
    ApplyRenderStates();
    ApplyDepthBias(type);
    ApplySamplers();
    if (!UseProgram()) {
        return D3DERR_INVALIDCALL;
    }
    ApplyVertexInput();
    return D3D_OK;
}

HRESULT Device::DrawPrimitive(const D3DPRIMITIVETYPE type, const UINT startVertex, const UINT primitiveCount) {
    const DWORD* const rs = mPipeline.renderStates;
    StencilPassMerge::Draw draw = {type, startVertex, primitiveCount, 0, 0};
    StencilPassMerge::Facing merged = {};
    if (mStencilPasses.Completes(draw, rs, &merged)) {
        // Every other state is the held draw's, applied when it was made.
        SendHeldDrawWith(merged);
        return D3D_OK;
    }
    SendHeldDraw();
    const HRESULT hr = PrepareDraw(type, primitiveCount, &draw.mode, &draw.count);
    if (FAILED(hr)) {
        return hr;
    }
    if (DrawShortcutsOn() && StencilPassMerge::CanPair(rs, type)) {
        mStencilPasses.Hold(draw, rs, mRegistersRead.vertex, mRegistersRead.pixel);
        return D3D_OK;
    }
    ApplyFacing(StencilPassMerge::FacingOf(rs));
    gl.DrawArrays(draw.mode, static_cast<GLint>(startVertex), draw.count);
    return D3D_OK;
}

void Device::SendHeldDrawWith(const StencilPassMerge::Facing& facing) {
    const StencilPassMerge::Draw& held = mStencilPasses.Held();
    ApplyFacing(facing);
    gl.DrawArrays(held.mode, static_cast<GLint>(held.startVertex), held.count);
    mStencilPasses.Release();
}

HRESULT Device::DrawIndexedPrimitive(const D3DPRIMITIVETYPE type, const INT baseVertexIndex, UINT, UINT,
                                     const UINT startIndex, const UINT primitiveCount) {
    SendHeldDraw();
    const IndexBuffer* const indices = mPipeline.indices;
    if (indices == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    GLenum mode = 0;
    GLsizei count = 0;
    const HRESULT hr = PrepareDraw(type, primitiveCount, &mode, &count);
    if (FAILED(hr)) {
        return hr;
    }
    const std::uint64_t end = (std::uint64_t{startIndex} + static_cast<std::uint64_t>(count)) * indices->IndexSize();
    if (end > indices->Length()) {
        return D3DERR_INVALIDCALL;
    }
    ApplyFacing(StencilPassMerge::FacingOf(mPipeline.renderStates));
    mVertexArrays.BindIndices(indices->Name());
    gl.DrawElementsBaseVertex(mode, count, indices->IndexType(), BufferOffset(startIndex * indices->IndexSize()),
                              baseVertexIndex);
    return D3D_OK;
}

} // namespace d3d9
