#pragma once
// GL framebuffers for the sets of render targets and depth-stencil surface that draws use: one per
// set, attached and checked at its first use, so that targets switched back and forth bind a
// framebuffer instead of attaching again; blits read through the same framebuffers. A framebuffer
// goes with any of its surfaces. A depth-stencil surface alone makes one too, for clearing it.

#include "GlStateCache.h"

#include <vector>

namespace d3d9 {

class Surface;

constexpr int kRenderTargets = 2;

class FramebufferCache {
public:
    struct Attachments {
        const Surface* colour[kRenderTargets];
        const Surface* depthStencil;
        bool operator==(const Attachments&) const = default;
    };

    FramebufferCache() = default;
    FramebufferCache(const FramebufferCache&) = delete;
    FramebufferCache& operator=(const FramebufferCache&) = delete;

    // Binds the set's framebuffer as the draw framebuffer; false when it cannot be drawn to.
    bool Bind(GlStateCache& state, const Attachments& attachments);
    // Binds it as the read framebuffer, for blits and reads; false when it cannot be read.
    bool BindRead(GlStateCache& state, const Attachments& attachments);
    // For a set without a second target: the second target of the bound framebuffer when it
    // holds the set's other surfaces; null otherwise.
    const Surface* BoundSecond(const GlStateCache& state, const Attachments& attachments) const;
    void Forget(GlStateCache& state, const Surface& surface);
    // The surface's storage changed: attached again at the next binding.
    void Reattach(const Surface& surface);
    void Destroy(GlStateCache& state);

private:
    struct Entry {
        Attachments attachments;
        GLuint framebuffer;
        bool complete;
        // Colour attachments to attach again, by bit.
        unsigned stale;
    };

    // Made at its first use, bound as the draw framebuffer then.
    Entry& Find(GlStateCache& state, const Attachments& attachments);
    // On the framebuffer bound there.
    static void AttachStale(GLenum target, Entry& entry);
    static bool Attach(const Attachments& attachments);

    std::vector<Entry> mEntries;
};

} // namespace d3d9
