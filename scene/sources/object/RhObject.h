#pragma once
// The base of every scene object: reference counted, made in two steps (a constructor that cannot
// fail, then Init, which can) by each class's Create, and destroyed by the Release that finds the
// last reference, after Shut. Objects live on the engine heap.

#include "kernel/TsInterface.h"

#include <cstddef>
#include <cstdint>

class RhObject : public TsInterface {
public:
    TsInterface* GetInstance() override { return this; }
    std::uint32_t AddRef() override { return ++refCpt; }
    std::uint32_t GetRefCount() const override { return refCpt; }
    // Every concrete class has its own, so that a release without a reference is reported under
    // the class's name and answered for that class alone; each ends in ReleaseChecked.
    std::uint32_t Release() override = 0;

    // A failed allocation gives null, so a create function never constructs into nothing.
    static void* operator new(std::size_t inBSize) noexcept;
    static void operator delete(void* inBlock) noexcept;

protected:
    RhObject() = default;
    virtual ~RhObject() = default;
    RhObject(const RhObject&) = delete;
    RhObject& operator=(const RhObject&) = delete;

    // Every override calls its base first and fails when the base fails.
    virtual bool Init();
    // Every override releases what its class holds, then calls its base.
    virtual void Shut() {}

    // The common end of every Release, after the class's own check that refCpt > 0: at the last
    // reference Shut, then destruction; without a reference nothing more.
    std::uint32_t ReleaseChecked(bool inHasReference);

    // The common end of every create function: the object after a successful Init; null for no
    // object, or after destroying one whose Init failed (without Shut).
    template <typename T> static T* Initialised(T* const inObject) {
        RhObject* const object = inObject;
        if (object == nullptr) {
            return nullptr;
        }
        if (!object->Init()) {
            delete object;
            return nullptr;
        }
        return inObject;
    }

    std::uint32_t refCpt = 0;
};
