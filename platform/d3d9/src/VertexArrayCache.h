#pragma once
// GL vertex arrays for the vertex inputs that draws use: one per declaration with the buffers,
// offsets and strides of the streams it reads, set up at its first draw, so that a draw with an
// input seen before binds one vertex array. An array goes with its declaration or one of its
// buffers, or when the device resets; past a fixed number the oldest array is set up anew.

#include "GlStateCache.h"
#include "d3d9/Types.h"

#include <vector>

namespace d3d9 {

class IndexBuffer;
class VertexBuffer;
class VertexDeclaration;

constexpr UINT kStreams = 8;

class VertexArrayCache {
public:
    struct Stream {
        const VertexBuffer* buffer;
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
    void Forget(GlStateCache& state, const VertexBuffer& buffer);
    // A deleted buffer leaves the arrays that are not bound; a new one may take its name.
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
