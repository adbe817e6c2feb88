/*
 * Keeps at most one pending clear per surface, merging later clears into it until Take hands it
 * out and removes it.
 */
#include "PendingClears.h"

#include "Surface.h"

namespace d3d9 {

PendingClears::Entry* PendingClears::Of(const Surface& surface) {
    for (Entry& entry : mEntries) {
        if (entry.surface == &surface) {
            return &entry;
        }
    }
    return nullptr;
}

void PendingClears::Record(const Surface& surface, const Clear& clear) {
    const DWORD aspects =
        clear.flags & (surface.IsDepthStencil() ? DWORD{D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL} : DWORD{D3DCLEAR_TARGET});
    if (aspects == 0) {
        return;
    }
    Entry* entry = Of(surface);
    if (entry == nullptr) {
        mEntries.push_back({&surface, {}});
        entry = &mEntries.back();
    }
    Clear& pending = entry->clear;
    // Aspects add up and the other values stay: a depth clear, then a stencil clear, leaves both
    // flags, each with its own value.
    pending.flags |= aspects;
    if ((aspects & D3DCLEAR_TARGET) != 0) {
        pending.colour = clear.colour;
    }
    if ((aspects & D3DCLEAR_ZBUFFER) != 0) {
        pending.z = clear.z;
    }
    if ((aspects & D3DCLEAR_STENCIL) != 0) {
        pending.stencil = clear.stencil;
    }
}

bool PendingClears::Take(const Surface& surface, Clear* const clear) {
    Entry* const entry = Of(surface);
    if (entry == nullptr) {
        return false;
    }
    *clear = entry->clear;
    *entry = mEntries.back();
    // The last entry has filled the gap, so the order of entries is not kept.
    mEntries.pop_back();
    return true;
}

void PendingClears::Drop(const Surface& surface) {
    Clear dropped;
    Take(surface, &dropped);
}

// One pass with a single choice per entry, so an entry moved from a to b is not moved back.
void PendingClears::Exchange(const Surface& a, const Surface& b) {
    for (Entry& entry : mEntries) {
        entry.surface = entry.surface == &a ? &b : entry.surface == &b ? &a : entry.surface;
    }
}

} // namespace d3d9
