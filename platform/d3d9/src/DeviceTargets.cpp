/*
 * Binds render targets and carries out clears and copies between surfaces, putting both off where
 * it can. A clear over whole surfaces is recorded in mPendingClears, and a full copy between
 * exchangeable surfaces waits in mPendingCopy. ApplyTargets sends what a draw needs before it
 * starts, while SettleClear and SettleCopy do so for a single surface before it is read or
 * written. Both may bind other framebuffers, so callers settle first and bind their own
 * afterwards. Surfaces keep their top row first, so coordinates pass to GL without a flip.
 */
#include "Device.h"
#include "Faults.h"
#include "Surface.h"
#include "SwapChain.h"
#include "Texture.h"

namespace d3d9 {

namespace {

// Right and bottom are exclusive: on a 640 by 480 surface {0, 0, 640, 480} is inside and {0, 0,
// 641, 480} is not. Empty and reversed rectangles fail as well.
bool Inside(const RECT& rect, const D3DSURFACE_DESC& desc) {
    return rect.left >= 0 && rect.top >= 0 && rect.left < rect.right && rect.top < rect.bottom &&
           rect.right <= static_cast<LONG>(desc.Width) && rect.bottom <= static_cast<LONG>(desc.Height);
}

RECT Whole(const D3DSURFACE_DESC& desc) {
    return {0, 0, static_cast<LONG>(desc.Width), static_cast<LONG>(desc.Height)};
}

float Channel(const D3DCOLOR colour, const int shift) {
    return static_cast<float>((colour >> shift) & 0xFF) / 255.0f;
}

} // namespace

HRESULT Device::GetBackBuffer(const UINT swapChain, const UINT backBuffer, const D3DBACKBUFFER_TYPE type,
                              IDirect3DSurface9** const surface) {
    // Only the device's own swap chain is reached by number; additional ones are asked directly.
    if (swapChain != 0) {
        return D3DERR_INVALIDCALL;
    }
    return mSwapChain->GetBackBuffer(backBuffer, type, surface);
}

HRESULT Device::SetRenderTarget(const DWORD index, IDirect3DSurface9* const surface) {
    SendHeldPass();
    Surface* const target = static_cast<Surface*>(surface);
    // Target 0 cannot be unbound, while the others can be set to null. A surface has to be made as
    // a render target.
    if (index >= kRenderTargets || (index == 0 && target == nullptr) ||
        (target != nullptr && (target->Desc().Usage & D3DUSAGE_RENDERTARGET) == 0)) {
        return D3DERR_INVALIDCALL;
    }
    // As Direct3D demands, a new target 0 resets the viewport and scissor to its full size, so an
    // application sets its own afterwards.
    if (index == 0) {
        mPipeline.viewport = {0, 0, target->Desc().Width, target->Desc().Height, 0.0f, 1.0f};
        mPipeline.scissorRect = Whole(target->Desc());
    }
    mPipeline.renderTargets[index] = target;
    return D3D_OK;
}

HRESULT Device::SetDepthStencilSurface(IDirect3DSurface9* const surface) {
    SendHeldPass();
    Surface* const depth = static_cast<Surface*>(surface);
    // Null is allowed and leaves drawing without depth and stencil.
    if (depth != nullptr && !depth->IsDepthStencil()) {
        return D3DERR_INVALIDCALL;
    }
    mPipeline.depthStencil = depth;
    return D3D_OK;
}

HRESULT Device::SetViewport(const D3DVIEWPORT9* const viewport) {
    SendHeldPass();
    // The limits come from target 0, so without one no viewport is accepted.
    const Surface* const target = mPipeline.renderTargets[0];
    if (viewport == nullptr || target == nullptr || viewport->Width == 0 || viewport->Height == 0 ||
        viewport->X + viewport->Width > target->Desc().Width ||
        viewport->Y + viewport->Height > target->Desc().Height) {
        return D3DERR_INVALIDCALL;
    }
    mPipeline.viewport = *viewport;
    return D3D_OK;
}

HRESULT Device::SetScissorRect(const RECT* const rect) {
    SendHeldPass();
    const Surface* const target = mPipeline.renderTargets[0];
    // Checked against target 0 even if the scissor test is off, since the rectangle is kept for
    // when it is turned on.
    if (rect == nullptr || target == nullptr || !Inside(*rect, target->Desc())) {
        return D3DERR_INVALIDCALL;
    }
    mPipeline.scissorRect = *rect;
    return D3D_OK;
}

HRESULT Device::GetScissorRect(RECT* const rect) {
    if (rect == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *rect = mPipeline.scissorRect;
    return D3D_OK;
}

// Prepares the targets for a draw in three steps: clears of surfaces the draw samples, the
// framebuffer, then clears of the targets themselves. The first step binds framebuffers of its own
// and so cannot follow the second.
bool Device::ApplyTargets() {
    if (!mPendingClears.Empty()) {
        const auto sampled = [this](const Surface& surface) { return IsSampled(surface); };
        // SettleClear takes the surface's clear out of the list, so the search finds another one
        // each time and ends.
        while (const Surface* const surface = mPendingClears.Find(sampled)) {
            SettleClear(*surface);
        }
    }
    if (!BindTargets()) {
        return false;
    }
    if (!mPendingClears.Empty()) {
        SendTargetClears();
    }
    return true;
}

// Returns false if target 0 is missing or the framebuffer cannot be bound. Pending clears are left
// alone, so Clear can bind without sending them.
bool Device::BindTargets() {
    const Surface* const* const targets = mPipeline.renderTargets;
    if (targets[0] == nullptr) {
        return false;
    }
    for (const Surface* const target : {targets[0], targets[1]}) {
        if (target != nullptr) {
            // Settling a copy blits through other framebuffers, so it has to happen before the
            // bind below.
            SettleCopy(*target);
        }
    }
    FramebufferCache::Attachments attachments = {{targets[0], targets[1]}, mPipeline.depthStencil};
    // Without render target 1, a bound framebuffer that differs only by one stays, its writes
    // masked: the driver starts a new batch of work at each framebuffer switch. Not when that
    // target is sampled, which would be a feedback loop.
    const Surface* const kept = mFramebuffers.BoundSecond(mGl, attachments);
    const bool keep = kept != nullptr && !IsSampled(*kept);
    mGl.MaskSecondDrawBuffer(keep);
    if (keep) {
        // With the kept surface filled in, the attachments describe the framebuffer already bound.
        attachments.colour[1] = kept;
    }
    // Remembers the real attachments, a kept second one included, because SendTargetClears has to
    // compare their sizes.
    mBoundTargets = attachments;
    return mFramebuffers.Bind(mGl, attachments);
}

// Sends the clears pending on the current targets through the framebuffer BindTargets has bound,
// which saves a framebuffer switch for each surface. Call it only after BindTargets.
void Device::SendTargetClears() {
    const Surface* const* const targets = mPipeline.renderTargets;
    const Surface* const drawn[] = {targets[0], targets[1], mPipeline.depthStencil};
    const auto isDrawn = [&drawn](const Surface& surface) {
        return &surface == drawn[0] || &surface == drawn[1] || &surface == drawn[2];
    };
    if (mPendingClears.Find(isDrawn) == nullptr) {
        return;
    }
    // A framebuffer is as large as its smallest attachment.
    const D3DSURFACE_DESC& size = targets[0]->Desc();
    bool uniform = true;
    for (const Surface* const attached :
         {mBoundTargets.colour[0], mBoundTargets.colour[1], mBoundTargets.depthStencil}) {
        // With an 800 by 600 colour target and a 1024 by 1024 depth surface, a clear here would
        // reach only 800 by 600 of the depth.
        uniform = uniform && (attached == nullptr ||
                              (attached->Desc().Width == size.Width && attached->Desc().Height == size.Height));
    }
    // Sizes differ, so each surface is cleared in a framebuffer of its own. That leaves another
    // framebuffer bound, hence the second BindTargets.
    if (!uniform) {
        for (const Surface* const surface : drawn) {
            if (surface != nullptr) {
                SettleClear(*surface);
            }
        }
        BindTargets();
        return;
    }
    for (int index = 0; index < 3; ++index) {
        PendingClears::Clear clear;
        if (drawn[index] != nullptr && mPendingClears.Take(*drawn[index], &clear)) {
            // The colour targets use their own index as the draw buffer. Index 2 is the depth
            // surface, for which GL wants draw buffer 0.
            SendClear(index < kRenderTargets ? index : 0, *drawn[index], clear);
        }
    }
}

// Carries out the clear pending on one surface, if there is one, in a framebuffer that holds only
// that surface. It stays bound afterwards, so the caller has to bind what it needs next.
void Device::SettleClear(const Surface& surface) {
    PendingClears::Clear clear;
    if (!mPendingClears.Take(surface, &clear)) {
        return;
    }
    const FramebufferCache::Attachments alone = surface.IsDepthStencil()
                                                    ? FramebufferCache::Attachments{{nullptr, nullptr}, &surface}
                                                    : FramebufferCache::Attachments{{&surface, nullptr}, nullptr};
    if (mFramebuffers.Bind(mGl, alone)) {
        SendClear(0, surface, clear);
    }
}

// Clears the whole surface in the framebuffer now bound. The masks and the scissor limit GL's
// clears, so both are opened first, through mGl so that its record stays right.
void Device::SendClear(const GLint drawBuffer, const Surface& surface, const PendingClears::Clear& clear) {
    mScenes.Work(mGl.DrawFramebuffer());
    mGl.Enable(GL_SCISSOR_TEST, false);
    if (!surface.IsDepthStencil()) {
        mGl.SetColorMask(true, true, true, true);
        const GLfloat colour[4] = {Channel(clear.colour, 16), Channel(clear.colour, 8), Channel(clear.colour, 0),
                                   Channel(clear.colour, 24)};
        gl.ClearBufferfv(GL_COLOR, drawBuffer, colour);
        return;
    }
    // A depth surface's clear is recorded with at least one of these flags, so the last branch
    // below means stencil alone.
    const bool depth = (clear.flags & D3DCLEAR_ZBUFFER) != 0;
    const bool stencil = (clear.flags & D3DCLEAR_STENCIL) != 0;
    const GLint stencilValue = static_cast<GLint>(clear.stencil);
    if (depth) {
        mGl.SetDepthMask(true);
    }
    if (stencil) {
        mGl.SetStencilWriteMask(~0u);
    }
    // One call clears both parts of a combined buffer, where two would touch it twice.
    if (depth && stencil) {
        gl.ClearBufferfi(GL_DEPTH_STENCIL, 0, clear.z, stencilValue);
    } else if (depth) {
        gl.ClearBufferfv(GL_DEPTH, 0, &clear.z);
    } else {
        gl.ClearBufferiv(GL_STENCIL, 0, &stencilValue);
    }
}

// Compares texture names and not surfaces, so a surface counts as sampled if any level of its
// texture is bound to a stage.
bool Device::IsSampled(const Surface& surface) const {
    for (const Texture* const texture : mPipeline.textures) {
        if (texture != nullptr && texture->Name() == surface.Texture()) {
            return true;
        }
    }
    return false;
}

// At least as large is enough: the viewport is bounded by target 0, and another target may be
// smaller. A viewport of 800 by 600 covers a surface of 640 by 480.
bool Device::ViewportCovers(const Surface& surface) const {
    const D3DVIEWPORT9& viewport = mPipeline.viewport;
    return viewport.X == 0 && viewport.Y == 0 && viewport.Width >= surface.Desc().Width &&
           viewport.Height >= surface.Desc().Height;
}

// Target 0 must be bound. Unlike ViewportCovers this asks for the exact size of that target.
bool Device::ViewportIsWhole() const {
    const D3DVIEWPORT9& viewport = mPipeline.viewport;
    const D3DSURFACE_DESC& target = mPipeline.renderTargets[0]->Desc();
    return viewport.X == 0 && viewport.Y == 0 && viewport.Width == target.Width && viewport.Height == target.Height;
}

// GL's clears ignore the viewport but obey the scissor, so the scissor stands in for it.
void Device::ScissorToViewport() {
    const D3DVIEWPORT9& viewport = mPipeline.viewport;
    // A viewport over the whole target needs no scissor, and draws mostly leave it off.
    const bool whole = ViewportIsWhole();
    mGl.Enable(GL_SCISSOR_TEST, !whole);
    if (whole) {
        return;
    }
    mGl.SetScissor({static_cast<GLint>(viewport.X), static_cast<GLint>(viewport.Y),
                    static_cast<GLsizei>(viewport.Width), static_cast<GLsizei>(viewport.Height)});
}

// Clears the viewport's part of the targets. A clear that covers every surface it touches is
// recorded for later; a smaller one is sent at once.
HRESULT Device::Clear(const DWORD count, const D3DRECT* const rects, const DWORD flags, const D3DCOLOR color,
                      const float z, const DWORD stencil) {
    SendHeldDraw();
    const Surface* const depth = mPipeline.depthStencil;
    const bool depthMissing = (flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) != 0 && depth == nullptr;
    const bool stencilMissing = (flags & D3DCLEAR_STENCIL) != 0 && depth != nullptr && !depth->Format().hasStencil;
    // Rectangles are not supported. Depth or stencil flags need a depth surface, and the stencil
    // flag one with stencil bits.
    if (count != 0 || rects != nullptr || depthMissing || stencilMissing) {
        return D3DERR_INVALIDCALL;
    }
    Surface* const source = mPendingCopy.source;
    const Surface* const* const targets = mPipeline.renderTargets;
    // The full viewport is required because pixels outside it would survive the clear and still be
    // needed in the source.
    if (source != nullptr && (flags & D3DCLEAR_TARGET) != 0 && ViewportIsWhole() &&
        (targets[0] == source || targets[1] == source)) {
        // None of the source's pixels outlive the clear: the destination takes them as they are.
        Surface* const dest = mPendingCopy.dest;
        // Forgotten before BindTargets runs below, which would otherwise settle the copy with a
        // blit.
        mPendingCopy = {};
        source->ExchangeStorage(*dest);
        // Pending clears move along with the storage, and the framebuffers that hold either
        // surface have to attach its new storage.
        mPendingClears.Exchange(*source, *dest);
        mFramebuffers.Reattach(*source);
        mFramebuffers.Reattach(*dest);
    }
    if (mPassFlush.BeforeClear(DrawShortcutsOn())) {
        mScenes.Ended();
    }
    const bool colour = (flags & D3DCLEAR_TARGET) != 0;
    const Surface* const cleared[] = {colour ? targets[0] : nullptr, colour ? targets[1] : nullptr,
                                      (flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) != 0 ? depth : nullptr};
    // One surface the viewport does not cover is enough to send the clear for all of them now.
    bool whole = DrawShortcutsOn();
    for (const Surface* const surface : cleared) {
        whole = whole && (surface == nullptr || ViewportCovers(*surface));
    }
    // Done even if the clear is only recorded: it settles a pending copy that involves the targets
    // and refuses targets that cannot be bound.
    if (!BindTargets()) {
        return D3DERR_INVALIDCALL;
    }
    if (whole) {
        for (const Surface* const surface : cleared) {
            if (surface != nullptr) {
                mPendingClears.Record(*surface, {flags, color, z, stencil});
            }
        }
        return D3D_OK;
    }
    // Part of a surface: what is pending on the targets comes first.
    if (!mPendingClears.Empty()) {
        // Leaves the current targets bound, also where it had to clear them one by one.
        SendTargetClears();
    }
    mScenes.Work(mGl.DrawFramebuffer());
    // Direct3D clears the viewport only, whatever the write masks say.
    ScissorToViewport();
    // Gathers the parts so that a single GL call clears them together.
    GLbitfield mask = 0;
    if ((flags & D3DCLEAR_TARGET) != 0) {
        mGl.SetColorMask(true, true, true, true);
        gl.ClearColor(Channel(color, 16), Channel(color, 8), Channel(color, 0), Channel(color, 24));
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if ((flags & D3DCLEAR_ZBUFFER) != 0) {
        // With depth writes off, GL would skip the depth clear. The next draw sets the mask from
        // its own state again.
        mGl.SetDepthMask(true);
        gl.ClearDepth(z);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if ((flags & D3DCLEAR_STENCIL) != 0) {
        // All bits, as draws have them by default, so that neither changes it back.
        mGl.SetStencilWriteMask(~0u);
        gl.ClearStencil(static_cast<GLint>(stencil));
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    gl.Clear(mask);
    return D3D_OK;
}

HRESULT Device::StretchRect(IDirect3DSurface9* const source, const RECT* const sourceRect,
                            IDirect3DSurface9* const dest, const RECT* const destRect,
                            const D3DTEXTUREFILTERTYPE filter) {
    SendHeldDraw();
    HRESULT injected = D3D_OK;
    if (TakeInjectedFailure(Call::StretchRect, &injected)) {
        return injected;
    }
    Surface* const from = static_cast<Surface*>(source);
    Surface* const to = static_cast<Surface*>(dest);
    // Only a render target takes a copy: a plain texture's level is written by locks alone.
    if (from == nullptr || to == nullptr || from == to || from->IsDepthStencil() ||
        (to->Desc().Usage & D3DUSAGE_RENDERTARGET) == 0) {
        return D3DERR_INVALIDCALL;
    }
    const RECT whole = Whole(from->Desc());
    // A missing rectangle stands for the whole surface. Both are checked afterwards, each against
    // its own surface.
    const RECT s = sourceRect != nullptr ? *sourceRect : whole;
    const RECT d = destRect != nullptr ? *destRect : Whole(to->Desc());
    if (!Inside(s, from->Desc()) || !Inside(d, to->Desc())) {
        return D3DERR_INVALIDCALL;
    }
    SettleCopy(*from);
    SettleCopy(*to);
    const auto same = [](const RECT& a, const RECT& b) {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    };
    // The copy reads the source's storage, so a clear still pending on it has to land there first.
    SettleClear(*from);
    // A copy over the whole destination overwrites what a pending clear would leave, so that clear
    // is dropped. If only part is covered, the rest still needs it.
    if (same(d, Whole(to->Desc()))) {
        mPendingClears.Drop(*to);
    } else {
        SettleClear(*to);
    }
    if (same(s, whole) && same(d, whole) && to->OwnsStorage() && from->CanExchangeStorage(*to)) {
        mPendingCopy = {from, to};
        return D3D_OK;
    }
    // Filters other than linear copy the nearest pixel.
    Blit(*from, s, *to, d, filter == D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST);
    return D3D_OK;
}

void Device::Blit(const Surface& from, const RECT& s, const Surface& to, const RECT& d, const GLenum filter) {
    // The driver may still be drawing into the source on its own threads, and its copy does not
    // always wait for that drawing: on a loaded machine a frame read back this way came out as the
    // frame before.
    if ((from.Desc().Usage & D3DUSAGE_RENDERTARGET) != 0) {
        gl.Finish();
        mScenes.Ended();
    }
    mFramebuffers.BindRead(mGl, {{&from, nullptr}, nullptr});
    mFramebuffers.Bind(mGl, {{&to, nullptr}, nullptr});
    mScenes.Work(mGl.DrawFramebuffer());
    // GL's blits obey the scissor, so one left on by a draw would cut the copy short.
    mGl.Enable(GL_SCISSOR_TEST, false);
    mGl.SetColorMask(true, true, true, true);
    // Both surfaces keep their top row first, so the copy needs no flip.
    gl.BlitFramebuffer(s.left, s.top, s.right, s.bottom, d.left, d.top, d.right, d.bottom, GL_COLOR_BUFFER_BIT, filter);
}

// Carries out the pending copy if the surface is either end of it: the source may be about to
// change, or the destination about to be used.
void Device::SettleCopy(const Surface& surface) {
    if (mPendingCopy.source != &surface && mPendingCopy.dest != &surface) {
        return;
    }
    const PendingCopy copy = mPendingCopy;
    mPendingCopy = {};
    const RECT whole = Whole(copy.source->Desc());
    // One rectangle serves both ends, as StretchRect leaves a copy pending only between areas of
    // equal size. Nothing is scaled, so the nearest filter is exact.
    Blit(*copy.source, whole, *copy.dest, whole, GL_NEAREST);
}

void Device::ReadColour(const Surface& surface, const RECT& rect, void* const pixels) {
    SendHeldDraw();
    // What is pending has to reach the storage before it is read. Both calls may bind
    // framebuffers, so the read binding comes after them.
    SettleCopy(surface);
    SettleClear(surface);
    mFramebuffers.BindRead(mGl, {{&surface, nullptr}, nullptr});
    // The driver may still be drawing into a target's storage on its own threads, and once a later
    // draw sampled it (a present does), a read no longer waits for that drawing: it would see older
    // pixels. A read into memory stalls anyway. GL draws into render targets only.
    if ((surface.Desc().Usage & D3DUSAGE_RENDERTARGET) != 0) {
        gl.Finish();
        mScenes.Ended();
    }
    const FormatInfo& format = surface.Format();
    // The rows arrive top first, as the surface stores them.
    gl.ReadPixels(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, format.pixelFormat,
                  format.pixelType, pixels);
}

void Device::WriteColour(const Surface& surface, const RECT& rect, const void* const pixels) {
    SendHeldDraw();
    SettleCopy(surface);
    // Needed even if the write covers the whole surface: a clear sent later would wipe out the new
    // pixels.
    SettleClear(surface);
    // Takes the place of stage 0's texture. ApplyRenderStates binds the stages again for the next
    // draw, so nothing is restored here.
    mGl.BindTexture(0, surface.Texture());
    const FormatInfo& format = surface.Format();
    gl.TexSubImage2D(GL_TEXTURE_2D, surface.Level(), rect.left, rect.top, rect.right - rect.left,
                     rect.bottom - rect.top, format.pixelFormat, format.pixelType, pixels);
}

} // namespace d3d9
