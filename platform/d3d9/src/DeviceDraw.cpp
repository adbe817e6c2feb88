#include "Buffer.h"
#include "Device.h"
#include "Faults.h"
#include "VertexDeclaration.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>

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

// The vertex a stream starts at in its buffer's arena lane; none without a lane of its stride.
std::optional<GLint> LaneVertex(const BufferStorage::Place& place, const UINT offset, const UINT stride) {
    if (place.laneStride == 0 || place.laneStride != stride) {
        return std::nullopt;
    }
    return static_cast<GLint>(place.first + offset / stride);
}

// The one vertex that streams all start at, if they do.
class CommonVertex {
public:
    void Add(const std::optional<GLint> vertex) {
        mCommon = mCommon && vertex.has_value() && (!mVertex || *mVertex == *vertex);
        mVertex = vertex;
    }
    // None for no stream too.
    std::optional<GLint> Vertex() const { return mCommon ? mVertex : std::nullopt; }

private:
    bool mCommon = true;
    std::optional<GLint> mVertex;
};

} // namespace

HRESULT Device::SetVertexDeclaration(IDirect3DVertexDeclaration9* const declaration) {
    Record("SetVertexDeclaration");
    SendHeldPass();
    VertexDeclaration* const next = static_cast<VertexDeclaration*>(declaration);
    if (next != mPipeline.declaration) {
        mStrideFit = StrideFit::Unknown;
    }
    mPipeline.declaration = next;
    return D3D_OK;
}

HRESULT Device::SetStreamSource(const UINT stream, IDirect3DVertexBuffer9* const buffer, const UINT offset,
                                const UINT stride) {
    if (stream >= kStreams) {
        return D3DERR_INVALIDCALL;
    }
    SendHeldPass();
    if (stride != mPipeline.streams[stream].stride) {
        mStrideFit = StrideFit::Unknown;
    }
    mPipeline.streams[stream] = {static_cast<VertexBuffer*>(buffer), offset, stride};
    return D3D_OK;
}

HRESULT Device::SetIndices(IDirect3DIndexBuffer9* const buffer) {
    SendHeldPass();
    mPipeline.indices = static_cast<IndexBuffer*>(buffer);
    return D3D_OK;
}

bool Device::PlaceStreams(const VertexDeclaration& declaration) {
    const bool shared = DrawShortcutsOn();
    BufferArenas::Layout layout = {};
    BufferStorage* waiting[kStreams] = {};
    UINT vertices = 0;
    CommonVertex placed;
    CommonVertex leads;
    for (UINT stream = 0; stream < kStreams; ++stream) {
        const Stream& bound = mPipeline.streams[stream];
        if ((declaration.StreamMask() & (1u << stream)) == 0 || bound.buffer == nullptr) {
            continue;
        }
        BufferStorage& storage = bound.buffer->Storage();
        if (storage.Placed().name != 0) {
            if (bound.stride != 0) {
                placed.Add(LaneVertex(storage.Placed(), bound.offset, bound.stride));
            }
            continue;
        }
        if (std::count(waiting, waiting + stream, &storage) != 0) {
            continue;
        }
        // A repeated element has no lane of vertices.
        if (!shared || bound.stride == 0) {
            if (!storage.PlaceAlone(mGl)) {
                return false;
            }
            continue;
        }
        waiting[stream] = &storage;
        layout.strides[stream] = bound.stride;
        layout.dynamic = layout.dynamic || storage.Dynamic();
        vertices = std::max(vertices, (storage.Length() + bound.stride - 1) / bound.stride);
        leads.Add(static_cast<GLint>(bound.offset / bound.stride));
    }
    // Beside buffers placed before in lanes, the new ones start at their vertex, so that the draw's
    // streams still share one: a mesh whose positions are written to a buffer of a pair in turn.
    std::optional<UINT> at;
    if (placed.Vertex() && leads.Vertex() && *placed.Vertex() >= *leads.Vertex()) {
        at = static_cast<UINT>(*placed.Vertex() - *leads.Vertex());
    }
    const std::shared_ptr<BufferArenas::Range> range =
        vertices > 0 ? mArenas.Allocate(mGl, layout, vertices, at) : nullptr;
    for (UINT stream = 0; stream < kStreams; ++stream) {
        if (waiting[stream] == nullptr) {
            continue;
        }
        if (range != nullptr) {
            waiting[stream]->PlaceShared(mGl, range, stream);
        } else if (!waiting[stream]->PlaceAlone(mGl)) {
            return false;
        }
    }
    return true;
}

bool Device::PlaceIndices(IndexBuffer& indices) {
    BufferStorage& storage = indices.Storage();
    if (storage.Placed().name != 0) {
        return true;
    }
    if (DrawShortcutsOn()) {
        constexpr UINT kUnit = 4;
        BufferArenas::Layout layout = {{kUnit}, storage.Dynamic()};
        std::shared_ptr<BufferArenas::Range> range =
            mArenas.Allocate(mGl, layout, (indices.Length() + kUnit - 1) / kUnit);
        if (range != nullptr) {
            storage.PlaceShared(mGl, std::move(range), 0);
            return true;
        }
    }
    return storage.PlaceAlone(mGl);
}

bool Device::ApplyVertexInput() {
    const VertexDeclaration& declaration = *mPipeline.declaration;
    if (!PlaceStreams(declaration)) {
        return false;
    }
    // Streams whose buffers sit in arena lanes at the same vertex share an array that reads each
    // lane from its start: the draw starts that many vertices further.
    VertexArrayCache::Stream input[kStreams] = {};
    CommonVertex common;
    for (UINT stream = 0; stream < kStreams; ++stream) {
        const Stream& bound = mPipeline.streams[stream];
        if ((declaration.StreamMask() & (1u << stream)) == 0 || bound.buffer == nullptr) {
            continue;
        }
        const BufferStorage::Place& place = bound.buffer->Storage().Placed();
        input[stream] = {place.name, place.offset + bound.offset, bound.stride};
        if (bound.stride != 0) {
            common.Add(LaneVertex(place, bound.offset, bound.stride));
        }
    }
    mVertexShift = DrawShortcutsOn() ? common.Vertex().value_or(0) : 0;
    for (VertexArrayCache::Stream& stream : input) {
        stream.offset -= static_cast<UINT>(mVertexShift) * stream.stride;
    }
    mVertexArrays.Bind(mGl, declaration, input);
    return true;
}

void Device::UploadStreams(const UINT firstVertex, const UINT vertices) {
    for (UINT stream = 0; stream < kStreams; ++stream) {
        const Stream& bound = mPipeline.streams[stream];
        if ((mPipeline.declaration->StreamMask() & (1u << stream)) == 0 || bound.buffer == nullptr) {
            continue;
        }
        const std::uint64_t length = bound.buffer->Length();
        const bool whole = vertices == kEveryVertex || bound.stride == 0;
        const std::uint64_t begin = whole ? 0 : bound.offset + std::uint64_t{firstVertex} * bound.stride;
        const std::uint64_t end = whole ? length : begin + std::uint64_t{vertices} * bound.stride;
        bound.buffer->Storage().UploadWritten(mGl, UINT(std::min(begin, length)), UINT(std::min(end, length)));
    }
}

// A stride of 0 repeats one value: its element reads the start of the buffer whatever it reaches.
bool Device::StridesHoldTheElements() {
    if (mStrideFit != StrideFit::Unknown) {
        return mStrideFit == StrideFit::Fits;
    }
    mStrideFit = StrideFit::Fits;
    const VertexDeclaration& declaration = *mPipeline.declaration;
    for (UINT stream = 0; stream < kStreams; ++stream) {
        const UINT stride = mPipeline.streams[stream].stride;
        if ((declaration.StreamMask() & (1u << stream)) != 0 && stride != 0 && declaration.Reach(stream) > stride) {
            std::fprintf(stderr,
                         "d3d9: the vertex declaration reads %u bytes of each vertex of stream %u, whose stride is "
                         "%u: draws are refused\n",
                         declaration.Reach(stream), stream, stride);
            mStrideFit = StrideFit::Short;
            break;
        }
    }
    return mStrideFit == StrideFit::Fits;
}

HRESULT Device::PrepareDraw(const D3DPRIMITIVETYPE type, const UINT primitiveCount, GLenum* const mode,
                            GLsizei* const count) {
    if (!mInScene || primitiveCount == 0 || type < D3DPT_POINTLIST || type > D3DPT_TRIANGLEFAN ||
        mPipeline.declaration == nullptr || !StridesHoldTheElements() || !ApplyTargets()) {
        return D3DERR_INVALIDCALL;
    }
    const PrimitiveLayout& layout = kPrimitives[type - D3DPT_POINTLIST];
    *mode = layout.mode;
    *count = static_cast<GLsizei>(primitiveCount * layout.perPrimitive + layout.extra);
    ApplyRenderStates();
    ApplyDepthBias(type);
    ApplySamplers();
    if (!UseProgram() || !ApplyVertexInput()) {
        return D3DERR_INVALIDCALL;
    }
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
    // Uploaded now: a held draw reads what the buffers hold when it is made.
    UploadStreams(startVertex, static_cast<UINT>(draw.count));
    if (DrawShortcutsOn() && StencilPassMerge::CanPair(rs, type)) {
        mStencilPasses.Hold(draw, rs, mRegistersRead.vertex, mRegistersRead.pixel);
        return D3D_OK;
    }
    ApplyFacing(StencilPassMerge::FacingOf(rs));
    SendArrays(draw.mode, static_cast<GLint>(startVertex) + mVertexShift, draw.count);
    return D3D_OK;
}

// The vertex input and its shift are still the held draw's: whatever changes them sends it first.
void Device::SendHeldDrawWith(const StencilPassMerge::Facing& facing) {
    const StencilPassMerge::Draw& held = mStencilPasses.Held();
    ApplyFacing(facing);
    SendArrays(held.mode, static_cast<GLint>(held.startVertex) + mVertexShift, held.count);
    mStencilPasses.Release();
}

HRESULT Device::DrawIndexedPrimitive(const D3DPRIMITIVETYPE type, const INT baseVertexIndex, UINT, UINT,
                                     const UINT startIndex, const UINT primitiveCount) {
    const InstancedRun::Call call = {type, baseVertexIndex, startIndex, primitiveCount};
    if (ContinuesRun(call)) {
        return D3D_OK;
    }
    SendHeldDraw();
    IndexBuffer* const indices = mPipeline.indices;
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
    if (end > indices->Length() || !PlaceIndices(*indices)) {
        return D3DERR_INVALIDCALL;
    }
    ApplyFacing(StencilPassMerge::FacingOf(mPipeline.renderStates));
    UploadStreams(0, kEveryVertex);
    indices->Storage().UploadWritten(mGl, 0, indices->Length());
    const BufferStorage::Place& place = indices->Storage().Placed();
    mVertexArrays.BindIndices(place.name);
    const InstancedRun::Elements elements = {mode, count, indices->IndexType(),
                                             BufferOffset(place.offset + startIndex * indices->IndexSize()),
                                             baseVertexIndex + mVertexShift};
    if (mRingBound && !RepeatsAStream()) {
        CountDraw();
        mRun.Hold(call, elements, mRegisterSlot);
        std::memcpy(&mRunPipeline, &mPipeline, sizeof(Pipeline));
        return D3D_OK;
    }
    SendElements(elements);
    return D3D_OK;
}

bool Device::ContinuesRun(const InstancedRun::Call& call) {
    if (!mRun.Holding() || call != mRun.HeldCall() || !DrawShortcutsOn() ||
        std::memcmp(&mPipeline, &mRunPipeline, sizeof(Pipeline)) != 0 || mPixelRegisters.Changed(mRegistersRead.pixel)) {
        return false;
    }
    // A window that moves on is bound in place of the run's.
    const UINT read = mRegistersRead.vertex;
    const GLuint slots = VertexRegisterSlots();
    if (!mVertexRegisters.FitsNextSnapshot(mRegisterRing, read, slots) ||
        mVertexRegisters.SnapshotAnew(mRegisterRing, read, slots) != mRun.NextSlot()) {
        return false;
    }
    mRun.Add();
    return true;
}

bool Device::RepeatsAStream() const {
    for (UINT stream = 0; stream < kStreams; ++stream) {
        const Stream& bound = mPipeline.streams[stream];
        if ((mPipeline.declaration->StreamMask() & (1u << stream)) != 0 && bound.buffer != nullptr &&
            bound.stride == 0) {
            return true;
        }
    }
    return false;
}

GLuint Device::VertexRegisterSlots() const {
    return mPipeline.vertexShader != nullptr ? mPipeline.vertexShader->Stage().RegisterSlots() : 1;
}

void Device::CountDraw() {
    mPassFlush.Drawn();
    mScenes.Work(mGl.DrawFramebuffer());
}

// The register slot is the draw's base instance; slot 0 is any draw's.
void Device::SendArrays(const GLenum mode, const GLint first, const GLsizei count) {
    CountDraw();
    if (mRegisterSlot == 0) {
        gl.DrawArrays(mode, first, count);
    } else {
        gl.DrawArraysInstancedBaseInstance(mode, first, count, 1, mRegisterSlot);
    }
}

void Device::SendElements(const InstancedRun::Elements& e) {
    CountDraw();
    if (mRegisterSlot == 0) {
        gl.DrawElementsBaseVertex(e.mode, e.count, e.type, e.indices, e.baseVertex);
    } else {
        gl.DrawElementsInstancedBaseVertexBaseInstance(e.mode, e.count, e.type, e.indices, 1, e.baseVertex,
                                                       mRegisterSlot);
    }
}

} // namespace d3d9
