#include "FramebufferCache.h"

#include "Surface.h"

namespace d3d9 {

FramebufferCache::Entry& FramebufferCache::Find(GlStateCache& state, const Attachments& attachments) {
    for (Entry& entry : mEntries) {
        if (entry.attachments == attachments) {
            return entry;
        }
    }
    Entry entry = {attachments, 0, false, 0};
    gl.GenFramebuffers(1, &entry.framebuffer);
    state.BindDrawFramebuffer(entry.framebuffer);
    entry.complete = Attach(attachments);
    mEntries.push_back(entry);
    return mEntries.back();
}

bool FramebufferCache::Bind(GlStateCache& state, const Attachments& attachments) {
    Entry& entry = Find(state, attachments);
    state.BindDrawFramebuffer(entry.framebuffer);
    AttachStale(GL_DRAW_FRAMEBUFFER, entry);
    return entry.complete;
}

bool FramebufferCache::BindRead(GlStateCache& state, const Attachments& attachments) {
    Entry& entry = Find(state, attachments);
    state.BindReadFramebuffer(entry.framebuffer);
    AttachStale(GL_READ_FRAMEBUFFER, entry);
    return entry.complete;
}

void FramebufferCache::AttachStale(const GLenum target, Entry& entry) {
    for (int index = 0; index < kRenderTargets; ++index) {
        const Surface* const surface = entry.attachments.colour[index];
        if ((entry.stale & (1u << index)) != 0) {
            gl.FramebufferTexture2D(target, GLenum(GL_COLOR_ATTACHMENT0 + index), GL_TEXTURE_2D, surface->Texture(),
                                    surface->Level());
            CountGlStateChange();
        }
    }
    entry.stale = 0;
}

void FramebufferCache::Reattach(const Surface& surface) {
    for (Entry& entry : mEntries) {
        for (int index = 0; index < kRenderTargets; ++index) {
            if (entry.attachments.colour[index] == &surface) {
                entry.stale |= 1u << index;
            }
        }
    }
}

const Surface* FramebufferCache::BoundSecond(const GlStateCache& state, const Attachments& attachments) const {
    if (attachments.colour[1] != nullptr) {
        return nullptr;
    }
    for (const Entry& entry : mEntries) {
        if (entry.framebuffer == state.DrawFramebuffer()) {
            const Attachments& bound = entry.attachments;
            const bool others =
                bound.colour[0] == attachments.colour[0] && bound.depthStencil == attachments.depthStencil;
            return others && entry.complete ? bound.colour[1] : nullptr;
        }
    }
    return nullptr;
}

bool FramebufferCache::Attach(const Attachments& attachments) {
    for (int index = 0; index < kRenderTargets; ++index) {
        const Surface* const target = attachments.colour[index];
        if (target != nullptr) {
            gl.FramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + index, GL_TEXTURE_2D, target->Texture(),
                                    target->Level());
            CountGlStateChange();
        }
    }
    const Surface* const depth = attachments.depthStencil;
    if (depth != nullptr) {
        const GLenum point = depth->Format().hasStencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT;
        gl.FramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, point, GL_RENDERBUFFER, depth->Renderbuffer());
        CountGlStateChange();
    }
    const GLenum drawBuffers[kRenderTargets] = {
        attachments.colour[0] != nullptr ? GLenum{GL_COLOR_ATTACHMENT0} : GLenum{GL_NONE},
        attachments.colour[1] != nullptr ? GLenum{GL_COLOR_ATTACHMENT1} : GLenum{GL_NONE}};
    gl.DrawBuffers(kRenderTargets, drawBuffers);
    CountGlStateChange();
    return (attachments.colour[0] != nullptr || depth != nullptr) &&
           gl.CheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

void FramebufferCache::Forget(GlStateCache& state, const Surface& surface) {
    for (std::size_t i = mEntries.size(); i-- > 0;) {
        const Attachments& attachments = mEntries[i].attachments;
        if (attachments.colour[0] == &surface || attachments.colour[1] == &surface ||
            attachments.depthStencil == &surface) {
            state.DeleteFramebuffer(mEntries[i].framebuffer);
            mEntries[i] = mEntries.back();
            mEntries.pop_back();
        }
    }
}

void FramebufferCache::Destroy(GlStateCache& state) {
    for (const Entry& entry : mEntries) {
        state.DeleteFramebuffer(entry.framebuffer);
    }
    mEntries.clear();
}

} // namespace d3d9
