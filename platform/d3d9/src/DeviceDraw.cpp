#include "AttributeLocations.h"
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
    VertexDeclaration* const recipe = static_cast<VertexDeclaration*>(declaration);
    if (mPipeline.declaration != recipe) {
        mPipeline.declaration = recipe;
        mVertexInputDirty = true;
    }
    return D3D_OK;
}

HRESULT Device::SetStreamSource(const UINT stream, IDirect3DVertexBuffer9* const buffer, const UINT offset,
                                const UINT stride) {
    if (stream >= kStreams) {
        return D3DERR_INVALIDCALL;
    }
    Stream& bound = mPipeline.streams[stream];
    VertexBuffer* const source = static_cast<VertexBuffer*>(buffer);
    if (bound.buffer != source || bound.offset != offset || bound.stride != stride) {
        bound = {source, offset, stride};
        mVertexInputDirty = true;
    }
    return D3D_OK;
}

HRESULT Device::SetIndices(IDirect3DIndexBuffer9* const buffer) {
    mPipeline.indices = static_cast<IndexBuffer*>(buffer);
    return D3D_OK;
}

bool Device::ApplyVertexInput() {
    mGl.BindVertexArray(mVertexArray);
    if (!mVertexInputDirty) {
        return true;
    }
    mVertexInputDirty = false;
    unsigned enabled = 0;
    for (const VertexDeclaration::Attribute& attribute : mPipeline.declaration->Attributes()) {
        const Stream& stream = mPipeline.streams[attribute.stream];
        if (stream.buffer == nullptr) {
            continue;
        }
        const GLuint location = static_cast<GLuint>(attribute.location);
        gl.BindBuffer(GL_ARRAY_BUFFER, stream.buffer->Name());
        gl.VertexAttribPointer(location, attribute.components, attribute.type, attribute.normalized,
                               static_cast<GLsizei>(stream.stride), BufferOffset(stream.offset + attribute.offset));
        // A stride of 0 repeats the first element: it advances per instance, and every draw is
        // one instance.
        gl.VertexAttribDivisor(location, stream.stride == 0 ? 1 : 0);
        CountGlStateChange();
        enabled |= 1u << location;
    }
    for (GLuint location = 0; location < kAttributeLocations; ++location) {
        const unsigned bit = 1u << location;
        if ((enabled & bit) != (mEnabledAttributes & bit)) {
            if ((enabled & bit) != 0) {
                gl.EnableVertexAttribArray(location);
            } else {
                gl.DisableVertexAttribArray(location);
            }
            CountGlStateChange();
        }
    }
    mEnabledAttributes = enabled;
    return true;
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
    GLenum mode = 0;
    GLsizei count = 0;
    const HRESULT hr = PrepareDraw(type, primitiveCount, &mode, &count);
    if (FAILED(hr)) {
        return hr;
    }
    gl.DrawArrays(mode, static_cast<GLint>(startVertex), count);
    return D3D_OK;
}

HRESULT Device::DrawIndexedPrimitive(const D3DPRIMITIVETYPE type, const INT baseVertexIndex, UINT, UINT,
                                     const UINT startIndex, const UINT primitiveCount) {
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
    if (mBoundIndices != indices->Name()) {
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices->Name());
        CountGlStateChange();
        mBoundIndices = indices->Name();
    }
    gl.DrawElementsBaseVertex(mode, count, indices->IndexType(), BufferOffset(startIndex * indices->IndexSize()),
                              baseVertexIndex);
    return D3D_OK;
}

} // namespace d3d9
