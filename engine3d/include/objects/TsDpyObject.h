#pragma once
// Display objects: what DpyManager::Draw queues and FlushFrame draws. Each one starts with its
// display record (frame stamp, chain head, draw count, reference count) and is held through an
// interface derived from TsDpyObject. Its last release is parked in the display manager's garbager
// while the display may still use it.

#include "core/TsCore_Mem.h"
#include "kernel/TsInterface.h"

#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

class TsDpyObject_PC;

// The interface of every display object.
class TsDpyObject : public TsInterface {
public:
    // The display record behind this interface.
    virtual TsDpyObject_PC* GetDpyObject() = 0;

protected:
    ~TsDpyObject() = default;
};

class TsDpyObject_PC {
public:
    // Called once per flushed frame in which the object was queued; it walks its own chain.
    virtual bool Draw() = 0;
    // Whether Draw reads the depth values that the display shaders write to a raster's second
    // target: a frame in which no queued object does leaves them unwritten.
    virtual bool ReadsDepthValues() const { return false; }

    void InitDpyObject();
    // The common body of every display object's Release: true when the caller must destroy the
    // object now. An over-release is reported and changes nothing.
    bool ShutDpyObject(TsDpyObject* inITF);
    // Runs the object's destructor and gives its memory back.
    void DestroyDpyObject();

    std::int32_t frameStamp; // frame of the last Draw, -1 when new
    std::int16_t chainHead;  // newest chain entry in the stamp's frame, -1 none
    std::int16_t drawCount;  // Draw calls in the stamp's frame
    std::uint32_t refCpt;

protected:
    TsDpyObject_PC() { InitDpyObject(); }
    virtual ~TsDpyObject_PC() = default;
};

// The reference counting and the record of a display object that offers the interface Itf.
template <typename Itf> class TsDpyObjectOf : public TsDpyObject_PC, public Itf {
    static_assert(std::is_base_of_v<TsDpyObject, Itf>, "display objects offer a display interface");

public:
    TsInterface* GetInstance() override { return this; }
    std::uint32_t AddRef() override { return ++refCpt; }
    std::uint32_t GetRefCount() const override { return refCpt; }
    std::uint32_t Release() override {
        if (!ShutDpyObject(this)) {
            return refCpt;
        }
        DestroyDpyObject();
        return 0;
    }
    TsDpyObject_PC* GetDpyObject() override { return this; }
};

namespace ts {

// Display objects live on the engine heap (allocation flags 10); null when there is no memory.
template <typename Object, typename... Args> Object* NewDpyObject(Args&&... args) {
    static_assert(std::is_base_of_v<TsDpyObject_PC, Object>, "NewDpyObject makes display objects");
    void* const block = mem::AllocA(sizeof(Object), alignof(Object) > 16 ? alignof(Object) : 16, mem::ALLOC_FLAGS_10);
    return block != nullptr ? new (block) Object(std::forward<Args>(args)...) : nullptr;
}

} // namespace ts
