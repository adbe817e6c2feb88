#pragma once
// Shared GL storage for Direct3D buffers. An arena is one GL buffer split into a lane per stream of
// a vertex layout, every lane indexed by the same vertices: the buffers of a draw placed together
// start at one vertex in their lanes, so that draws of many such buffers share one vertex array and
// tell their data apart by their first vertex. Index buffers take a lane of 4-byte units. A range
// returns to its arena when the last buffer placed in it goes; arenas last as long as the device.

#include "GlStateCache.h"
#include "Streams.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace d3d9 {

class BufferArenas {
public:
    struct Layout {
        // Bytes per vertex of each stream's lane; 0 for a stream without one.
        UINT strides[kStreams];
        bool dynamic;
        bool operator==(const Layout&) const = default;
    };

    struct Arena;
    class Range {
    public:
        Range(Arena& arena, UINT first, UINT count) : mArena(arena), mFirst(first), mCount(count) {}
        ~Range();
        Range(const Range&) = delete;
        Range& operator=(const Range&) = delete;

        GLuint Name() const;
        UINT First() const { return mFirst; }
        UINT Stride(UINT lane) const;
        // Of the range's first vertex in the lane.
        UINT Offset(UINT lane) const;

    private:
        Arena& mArena;
        const UINT mFirst;
        const UINT mCount;
    };

    BufferArenas();
    ~BufferArenas();
    BufferArenas(const BufferArenas&) = delete;
    BufferArenas& operator=(const BufferArenas&) = delete;

    // At the vertex when given, so that buffers placed apart still share a first vertex with those
    // placed before; null when no GL storage can be had.
    std::shared_ptr<Range> Allocate(GlStateCache& state, const Layout& layout, UINT vertices,
                                    std::optional<UINT> at = std::nullopt);
    // Deletes the GL buffers while the context still exists; every range must be gone.
    void Destroy(GlStateCache& state);

private:
    // With every vertex free; null when no GL storage can be had.
    Arena* NewArena(GlStateCache& state, const Layout& layout, bool atVertices, std::uint64_t vertices);

    std::vector<std::unique_ptr<Arena>> mArenas;
};

} // namespace d3d9
