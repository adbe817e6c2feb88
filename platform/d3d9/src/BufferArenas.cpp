#include "BufferArenas.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace d3d9 {

namespace {

// An arena of a layout holds at least this much, so that a scene's buffers share a few.
constexpr std::uint64_t kArenaBytes = std::uint64_t{1} << 20;
// No GL buffer of more.
constexpr std::uint64_t kMaxArenaBytes = std::uint64_t{1} << 30;
// Arenas of a layout made for ranges at a given vertex, past which such a range goes anywhere.
constexpr int kMaxArenasAtAVertex = 4;
// Lanes start aligned for every attribute type.
constexpr std::uint64_t kLaneAlignment = 16;

struct FreeRun {
    UINT first;
    UINT count;
};

} // namespace

struct BufferArenas::Arena {
    Layout layout;
    // For ranges at given vertices only.
    bool atVertices;
    GLuint name;
    UINT laneOffsets[kStreams];
    // Sorted, never touching.
    std::vector<FreeRun> free;

    bool TakeAt(const UINT first, const UINT count) {
        for (auto run = free.begin(); run != free.end(); ++run) {
            const std::uint64_t runEnd = std::uint64_t{run->first} + run->count;
            if (run->first <= first && first + std::uint64_t{count} <= runEnd) {
                const FreeRun after = {first + count, static_cast<UINT>(runEnd - first - count)};
                run->count = first - run->first;
                const auto next = run->count == 0 ? free.erase(run) : std::next(run);
                if (after.count != 0) {
                    free.insert(next, after);
                }
                return true;
            }
        }
        return false;
    }

    bool Take(const UINT count, UINT* const first) {
        for (const FreeRun& run : free) {
            if (run.count >= count) {
                *first = run.first;
                return TakeAt(run.first, count);
            }
        }
        return false;
    }

    void Give(const UINT first, const UINT count) {
        auto next = std::lower_bound(free.begin(), free.end(), first,
                                     [](const FreeRun& run, const UINT vertex) { return run.first < vertex; });
        const bool joinsPrevious = next != free.begin() && std::prev(next)->first + std::prev(next)->count == first;
        const bool joinsNext = next != free.end() && first + count == next->first;
        if (joinsPrevious && joinsNext) {
            std::prev(next)->count += count + next->count;
            free.erase(next);
        } else if (joinsPrevious) {
            std::prev(next)->count += count;
        } else if (joinsNext) {
            next->first = first;
            next->count += count;
        } else {
            free.insert(next, {first, count});
        }
    }
};

BufferArenas::Range::~Range() {
    mArena.Give(mFirst, mCount);
}

GLuint BufferArenas::Range::Name() const {
    return mArena.name;
}

UINT BufferArenas::Range::Stride(const UINT lane) const {
    return mArena.layout.strides[lane];
}

UINT BufferArenas::Range::Offset(const UINT lane) const {
    return mArena.laneOffsets[lane] + mFirst * Stride(lane);
}

BufferArenas::BufferArenas() = default;
BufferArenas::~BufferArenas() = default;

std::shared_ptr<BufferArenas::Range> BufferArenas::Allocate(GlStateCache& state, const Layout& layout,
                                                            const UINT vertices, const std::optional<UINT> at) {
    if (vertices == 0) {
        return nullptr;
    }
    // Ranges at given vertices keep to arenas of their own, where they mirror the vertices of
    // other arenas: one placed anywhere would take a vertex that they need.
    int ofKind = 0;
    for (const std::unique_ptr<Arena>& arena : mArenas) {
        if (arena->layout != layout || arena->atVertices != at.has_value()) {
            continue;
        }
        UINT first = at.value_or(0);
        if (at ? arena->TakeAt(first, vertices) : arena->Take(vertices, &first)) {
            return std::make_shared<Range>(*arena, first, vertices);
        }
        ++ofKind;
    }
    if (at && ofKind >= kMaxArenasAtAVertex) {
        return Allocate(state, layout, vertices, std::nullopt);
    }
    Arena* const arena = NewArena(state, layout, at.has_value(), std::uint64_t{at.value_or(0)} + vertices);
    if (arena == nullptr || !arena->TakeAt(at.value_or(0), vertices)) {
        return nullptr;
    }
    return std::make_shared<Range>(*arena, at.value_or(0), vertices);
}

BufferArenas::Arena* BufferArenas::NewArena(GlStateCache& state, const Layout& layout, const bool atVertices,
                                            const std::uint64_t vertices) {
    std::uint64_t vertexBytes = 0;
    for (const UINT stride : layout.strides) {
        vertexBytes += stride;
    }
    if (vertexBytes == 0) {
        return nullptr;
    }
    const std::uint64_t capacity = std::max(vertices, kArenaBytes / vertexBytes);
    auto arena = std::make_unique<Arena>(Arena{layout, atVertices, 0, {}, {}});
    std::uint64_t bytes = 0;
    for (UINT lane = 0; lane < kStreams; ++lane) {
        bytes = (bytes + kLaneAlignment - 1) / kLaneAlignment * kLaneAlignment;
        arena->laneOffsets[lane] = static_cast<UINT>(std::min(bytes, kMaxArenaBytes));
        bytes += capacity * layout.strides[lane];
    }
    if (bytes > kMaxArenaBytes) {
        return nullptr;
    }
    ClearGlErrors();
    gl.GenBuffers(1, &arena->name);
    state.BindUploadBuffer(arena->name);
    gl.BufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(bytes), nullptr,
                  layout.dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    if (HadGlError()) {
        state.DeleteBuffer(arena->name);
        return nullptr;
    }
    arena->free.push_back({0, static_cast<UINT>(capacity)});
    mArenas.push_back(std::move(arena));
    return mArenas.back().get();
}

void BufferArenas::Destroy(GlStateCache& state) {
    for (const std::unique_ptr<Arena>& arena : mArenas) {
        state.DeleteBuffer(arena->name);
    }
    mArenas.clear();
}

} // namespace d3d9
