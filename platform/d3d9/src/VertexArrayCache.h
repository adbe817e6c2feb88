#pragma once
// GL vertex arrays for the vertex inputs that draws use: one per declaration with the GL buffers,
// offsets and strides of the streams it reads, set up at its first draw, so that a draw with an
// input seen before binds one vertex array. An array goes with its declaration or one of its GL
// buffers, or when the device resets; past a fixed number the oldest array is set up anew.

#include "GlStateCache.h"
#include "Streams.h"

#include <vector>

namespace d3d9 {

class VertexDeclaration;

class VertexArrayCache {
public:
    struct Stream {
        // 0: the stream feeds nothing.
        GLuint buffer;
        // Of the first vertex's first byte in the GL buffer.
        UINT offset;
        UINT stride;
        bool operator==(const Stream&) const = default;
    };

    VertexArrayCache() = default;
    VertexArrayCache(const VertexArrayCache&) = delete;
    VertexArrayCache& operator=(const VertexArrayCache&) = delete;

    // Binds the vertex array that feeds the declaration from these streams.
    void Bind(GlStateCache& state, const VertexDeclaration& declaration, const Stream (&streams)[kStreams]);
    // Binds the index buffer in the bound vertex array.
    void BindIndices(GLuint indices);
    void Forget(GlStateCache& state, const VertexDeclaration& declaration);
    // Before the GL buffer is deleted: a new one may take its name.
    void Forget(GlStateCache& state, GLuint buffer);
    // The same for an index buffer, which leaves the arrays that are not bound.
    void ForgetIndices(GLuint indices);
    // Deletes every array.
    void Clear(GlStateCache& state);

private:
    struct Entry {
        const VertexDeclaration* declaration;
        Stream streams[kStreams];
        GLuint vertexArray;
        GLuint indices;
    };

    void SetUp(const Entry& entry) const;
    void Drop(GlStateCache& state, std::size_t index);

    std::vector<Entry> mEntries;
    std::size_t mBound = ~std::size_t{0};
    std::size_t mOldest = 0;
};

} // namespace d3d9
