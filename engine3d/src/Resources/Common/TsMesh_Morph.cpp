/*
 * Manages the morph slots of a mesh and keeps a cache of morphed locations up to date. Each slot
 * holds a target, the wanted weight and the weight already applied to the cache, so a pass adds
 * only the differences. Changes that cannot be undone by a difference mark the cache invalid, and
 * ProcessMorphing then rebuilds it from the source locations.
 */
#include "TsMesh_Base.h"

#include "core/TsCore_Assert.h"
#include "core/TsCore_Math.h"
#include "core/TsLibC_Printf.h"
#include "resources/TsMorphTarget.h"

using ts::math::Vec3;

namespace {

// The first location index of the target's deltas that the mesh does not have, or -1.
std::int64_t FirstBadLocation(const TsMorphTarget& inTarget, const std::uint32_t inLocCpt) {
    const auto* const deltas = inTarget.GetDeltas();
    for (std::uint32_t i = 0; i < inTarget.GetNbDeltas(); ++i) {
        if (deltas[i].index >= inLocCpt) {
            return deltas[i].index;
        }
    }
    return -1;
}

} // namespace

void TsMeshBase::FreeMorphCache() {
    morphCacheA.free();
    morphCacheValidity = false;
}

void TsMeshBase::SetNbMorphSlots(const std::uint32_t inCount) {
    if (!HasFlag(ts::rsc::MESH_MORPHABLE)) {
        return;
    }
    // Growing keeps the existing slots, their weights and the cache.
    if (inCount >= morphSlots.size()) {
        morphSlots.resize(inCount, MorphSlot{nullptr, 0.0f, 0.0f});
        return;
    }
    // Going from 5 slots to 2 empties slots 2 to 4 but keeps the array at 5.
    for (std::uint32_t i = inCount; i < morphSlots.size(); ++i) {
        ts::SafeRelease(&morphSlots[i].target);
        morphSlots[i] = MorphSlot{nullptr, 0.0f, 0.0f};
    }
    morphCacheValidity = false;
    if (inCount == 0) {
        FreeMorphCache();
        requestedMask &= ~std::uint32_t(PROCESS_MORPHING);
    }
}

void TsMeshBase::SetMorphTarget(const std::uint32_t inSlot, TsMorphTarget* const inTarget) {
    if (!HasFlag(ts::rsc::MESH_MORPHABLE) || inSlot >= morphSlots.size() || morphSlots[inSlot].target == inTarget) {
        return;
    }
    MorphSlot& slot = morphSlots[inSlot];
    ts::SafeRelease(&slot.target);
    // The old target's deltas are still in the cache and can no longer be subtracted once it is
    // released.
    if (slot.applied != 0.0f) {
        morphCacheValidity = false;
    }
    if (inTarget == nullptr) {
        return;
    }
    // Checking every index here lets ProcessMorphing write to the cache without a bounds test.
    const std::int64_t bad = FirstBadLocation(*inTarget, hdr().locCpt);
    if (bad >= 0) {
        ts::libc::Printf("<Tarsel> TsMesh: morph target 0x%08X moves location %lld of mesh 0x%08X, which has %u !\n",
                         inTarget->GetUID(), static_cast<long long>(bad), uid, hdr().locCpt);
        return;
    }
    // The slot owns this reference until its target is replaced or the slot is emptied.
    inTarget->AddRef();
    slot = MorphSlot{inTarget, 0.0f, 0.0f};
    requestedMask |= PROCESS_MORPHING;
}

// The cache follows the weights by their changes since the last pass; it goes back to the
// source locations exactly when no weight is left.
bool TsMeshBase::ProcessMorphing() {
    if (morphSlots.size() == 0) {
        if (morphCacheA.size() != 0) {
            morphCacheA.free();
        }
        morphCacheValidity = false;
        return false;
    }
    const std::uint32_t locCpt = hdr().locCpt;
    const Vec3* const src = At<const Vec3>(LocProcess()->src, locCpt);
    if (!morphCacheValidity) {
        morphCacheA.assign(src, src + locCpt);
        // The cache now holds no morph at all, so each slot's next change equals its full weight.
        for (MorphSlot& slot : morphSlots) {
            slot.applied = 0.0f;
        }
        morphCacheValidity = true;
    }
    bool inEffect = false;
    bool changed = false;
    for (MorphSlot& slot : morphSlots) {
        if (slot.target == nullptr) {
            continue;
        }
        if (slot.weight != slot.applied) {
            // Going from 0.5 to 0.75 adds 0.25 of each delta. Scaling the matrix once saves
            // scaling every delta.
            const float change = slot.weight - slot.applied;
            slot.applied = slot.weight;
            ts::math::Matrix scaled = hdr().morphTR;
            for (float(&row)[4] : scaled.m) {
                for (float& element : row) {
                    element *= change;
                }
            }
            const auto* const deltas = slot.target->GetDeltas();
            for (std::uint32_t i = 0; i < slot.target->GetNbDeltas(); ++i) {
                ts::math::Vec3TransformNormalAccumulate(&morphCacheA[deltas[i].index], &deltas[i].delta, &scaled);
            }
            changed = true;
        }
        inEffect = inEffect || slot.weight != 0.0f;
    }
    // Adding and subtracting floats can leave small rounding errors, so the source is copied back.
    if (changed && !inEffect) {
        morphCacheA.assign(src, src + locCpt);
    }
    idleCount = 0;
    // False tells UpdateBeforeDraw to ignore the cache.
    return inEffect;
}
