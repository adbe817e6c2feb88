#include "BufferArenas.h"

#include <algorithm>
#include <cstdint>

namespace d3d9 {

namespace {

// An arena of a layout holds at least this much, so that a scene's buffers share a few.
constexpr std::uint64_t kArenaBytes = std::uint64_t{1} << 20;
// No GL buffer of more.
constexpr std::uint64_t kMaxArenaBytes = std::uint64_t{1} << 30;
// Lanes start aligned for every attribute type.
constexpr std::uint64_t kLaneAlignment = 16;

struct FreeRun {
    UINT first;
    UINT count;
};

} // namespace

struct BufferArenas::Arena {
    Layout layout;
    GLuint name;
    UINT laneOffsets[kStreams];
    // Sorted, never touching.
    std::vector<FreeRun> free;

    bool Take(const UINT count, UINT* const first) {
        for (auto run = free.begin(); run != free.end(); ++run) {
            if (run->count >= count) {
                *first = run->first;
                run->first += count;
                run->count -= count;
                if (run->count == 0) {
                    free.erase(run);
                }
                return true;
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
                                                            const UINT vertices) {
    UINT first = 0;
    for (const std::unique_ptr<Arena>& arena : mArenas) {
        if (arena->layout == layout && arena->Take(vertices, &first)) {
            return std::make_shared<Range>(*arena, first, vertices);
        }
    }
    std::uint64_t vertexBytes = 0;
    for (const UINT stride : layout.strides) {
        vertexBytes += stride;
    }
    if (vertexBytes == 0 || vertices == 0) {
        return nullptr;
    }
    const std::uint64_t capacity = std::max<std::uint64_t>(vertices, kArenaBytes / vertexBytes);
    auto arena = std::make_unique<Arena>(Arena{layout, 0, {}, {}});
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
    arena->free.push_back({vertices, static_cast<UINT>(capacity) - vertices});
    if (arena->free.back().count == 0) {
        arena->free.clear();
    }
    mArenas.push_back(std::move(arena));
    return std::make_shared<Range>(*mArenas.back(), 0, vertices);
}

void BufferArenas::Destroy(GlStateCache& state) {
    for (const std::unique_ptr<Arena>& arena : mArenas) {
        state.DeleteBuffer(arena->name);
    }
    mArenas.clear();
}

} // namespace d3d9
