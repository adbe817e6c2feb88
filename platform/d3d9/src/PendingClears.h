#pragma once
// Clears of whole surfaces not yet sent: each is carried out at the surface's first use after it,
// with that use's own framebuffer where it can, so that a surface cleared and then drawn to costs
// the driver no scene of its own, and one cleared again before any use costs nothing. A clear
// belongs to the surface's storage.

#include "d3d9/Types.h"

#include <vector>

namespace d3d9 {

class Surface;

class PendingClears {
public:
    // D3DCLEAR_TARGET, D3DCLEAR_ZBUFFER and D3DCLEAR_STENCIL with their values.
    struct Clear {
        DWORD flags;
        D3DCOLOR colour;
        float z;
        DWORD stencil;
    };

    bool Empty() const { return mEntries.empty(); }
    // Replaces what is pending of the same aspects; a colour surface takes the target's only, a
    // depth-stencil surface the others.
    void Record(const Surface& surface, const Clear& clear);
    // The clear pending on the surface, now no longer pending; none without.
    bool Take(const Surface& surface, Clear* clear);
    void Drop(const Surface& surface);
    void DropAll() { mEntries.clear(); }
    // The surfaces traded their storage.
    void Exchange(const Surface& a, const Surface& b);
    // The first surface with a clear pending for which `wanted` holds; null for none.
    template <typename Predicate> const Surface* Find(Predicate&& wanted) const {
        for (const Entry& entry : mEntries) {
            if (wanted(*entry.surface)) {
                return entry.surface;
            }
        }
        return nullptr;
    }

private:
    struct Entry {
        const Surface* surface;
        Clear clear;
    };

    Entry* Of(const Surface& surface);

    std::vector<Entry> mEntries;
};

} // namespace d3d9
