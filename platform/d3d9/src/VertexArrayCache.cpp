#include "VertexArrayCache.h"

#include "VertexDeclaration.h"

#include <cstdint>

namespace d3d9 {

namespace {

// Enough for every input of a scene; past it arrays are set up anew in turn.
constexpr std::size_t kMaxVertexArrays = 256;
constexpr std::size_t kNone = ~std::size_t{0};

const void* BufferOffset(const UINT offset) {
    return reinterpret_cast<const void*>(std::uintptr_t{offset});
}

} // namespace

void VertexArrayCache::Bind(GlStateCache& state, const VertexDeclaration& declaration,
                            const Stream (&streams)[kStreams]) {
    // Streams the declaration does not read make no difference.
    Entry key = {&declaration, {}, 0, 0};
    for (UINT stream = 0; stream < kStreams; ++stream) {
        if ((declaration.StreamMask() & (1u << stream)) != 0) {
            key.streams[stream] = streams[stream];
        }
    }
    const auto matches = [&key](const Entry& entry) {
        if (entry.declaration != key.declaration) {
            return false;
        }
        for (UINT stream = 0; stream < kStreams; ++stream) {
            if (!(entry.streams[stream] == key.streams[stream])) {
                return false;
            }
        }
        return true;
    };
    if (mBound == kNone || !matches(mEntries[mBound])) {
        mBound = kNone;
        for (std::size_t i = 0; i < mEntries.size() && mBound == kNone; ++i) {
            mBound = matches(mEntries[i]) ? i : kNone;
        }
    }
    if (mBound == kNone) {
        if (mEntries.size() < kMaxVertexArrays) {
            mBound = mEntries.size();
            mEntries.push_back(key);
        } else {
            mBound = mOldest;
            mOldest = (mOldest + 1) % kMaxVertexArrays;
            state.DeleteVertexArray(mEntries[mBound].vertexArray);
            mEntries[mBound] = key;
        }
        gl.GenVertexArrays(1, &mEntries[mBound].vertexArray);
        state.BindVertexArray(mEntries[mBound].vertexArray);
        SetUp(mEntries[mBound]);
        return;
    }
    state.BindVertexArray(mEntries[mBound].vertexArray);
}

void VertexArrayCache::SetUp(const Entry& entry) const {
    GLuint bound = 0;
    for (const VertexDeclaration::Attribute& attribute : entry.declaration->Attributes()) {
        const Stream& stream = entry.streams[attribute.stream];
        if (stream.buffer == 0) {
            continue;
        }
        const GLuint location = GLuint(attribute.location);
        if (bound != stream.buffer) {
            bound = stream.buffer;
            gl.BindBuffer(GL_ARRAY_BUFFER, bound);
            CountGlStateChange();
        }
        gl.VertexAttribPointer(location, attribute.components, attribute.type, attribute.normalized,
                               GLsizei(stream.stride), BufferOffset(stream.offset + attribute.offset));
        // A stride of 0 repeats the first element: it advances per instance, and every draw is
        // one instance.
        if (stream.stride == 0) {
            gl.VertexAttribDivisor(location, 1);
        }
        gl.EnableVertexAttribArray(location);
        CountGlStateChange();
    }
}

void VertexArrayCache::BindIndices(const GLuint indices) {
    Entry& entry = mEntries[mBound];
    if (entry.indices != indices) {
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices);
        CountGlStateChange();
        entry.indices = indices;
    }
}

void VertexArrayCache::Drop(GlStateCache& state, const std::size_t index) {
    state.DeleteVertexArray(mEntries[index].vertexArray);
    const std::size_t last = mEntries.size() - 1;
    mEntries[index] = mEntries[last];
    mEntries.pop_back();
    mBound = mBound == index ? kNone : mBound == last ? index : mBound;
    mOldest = mOldest >= mEntries.size() ? 0 : mOldest;
}

void VertexArrayCache::Forget(GlStateCache& state, const VertexDeclaration& declaration) {
    for (std::size_t i = mEntries.size(); i-- > 0;) {
        if (mEntries[i].declaration == &declaration) {
            Drop(state, i);
        }
    }
}

void VertexArrayCache::Forget(GlStateCache& state, const GLuint buffer) {
    for (std::size_t i = mEntries.size(); i-- > 0;) {
        for (const Stream& stream : mEntries[i].streams) {
            if (stream.buffer == buffer) {
                Drop(state, i);
                break;
            }
        }
    }
}

void VertexArrayCache::ForgetIndices(const GLuint indices) {
    for (Entry& entry : mEntries) {
        entry.indices = entry.indices == indices ? 0 : entry.indices;
    }
}

void VertexArrayCache::Clear(GlStateCache& state) {
    for (const Entry& entry : mEntries) {
        state.DeleteVertexArray(entry.vertexArray);
    }
    mEntries.clear();
    mBound = kNone;
    mOldest = 0;
}

} // namespace d3d9
