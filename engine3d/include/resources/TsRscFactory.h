#pragma once
// The base of every resource factory: it serves one class, takes the images the resource manager
// loads for it and makes instances from them.

#include "TsRscUID.h"
#include "core/TsCore_Mem.h"
#include "core/TsCore_Mem_I.h"

#include <cstdint>
#include <utility>

class TsResource;

class RscFactory {
public:
    virtual ~RscFactory() = default;

    // Called once when the factory is registered; false refuses the registration.
    virtual bool Init() = 0;
    // Called at the manager's shutdown, or when another factory replaces this one.
    virtual void Shut() = 0;
    // 0 is refused at registration.
    virtual RscClassUID GetClassUID() const = 0;
    // Statistics of descriptor index: UID, instances, the sum of their reference counts, bytes.
    virtual bool GetDescInfo(std::uint32_t inIndex, RscUID* outUID, std::uint32_t* outInstances,
                             std::uint32_t* outRefCount, std::uint32_t* outBSize) const = 0;
    virtual bool HasRsc(RscUID inUID) const = 0;
    // Buffers for images of this class.
    virtual void* Alloc(std::uint32_t inBSize) = 0;
    virtual void Free(void* inPtr, std::uint32_t inBSize) = 0;
    // How many bytes of the image the manager must read; 0 refuses the resource.
    virtual std::uint32_t GetLoadBSize(RscUID inUID, std::uint32_t inDatBSize) const = 0;
    // Takes ownership of a loaded image; on false the caller keeps the buffer.
    virtual bool PrefetchRsc(RscUID inUID, void* inImage, std::uint32_t inBSize) = 0;
    virtual bool CheckFormat(const void* inImage, std::uint32_t inBSize) const;
    // Frees a loaded image that has no instance; true when none is left.
    virtual bool FreeRsc(RscUID inUID) = 0;
    // An instance of a loaded image; null when none is loaded.
    virtual TsResource* CreateInstance(RscUID inUID) = 0;
    virtual void ReleaseInstance(TsResource* inItf);
    // Destroys an instance whose last reference went.
    virtual void FreeInstance(TsResource* inItf) = 0;

    // Images keep their offsets: instead of turning them into pointers, these check them. True
    // when the 4-aligned u32 field at fieldOffset lies inside the image and holds 0 or an offset
    // inside the image; the stored value goes to outValue.
    static bool TranslatePointer(const void* inImage, std::uint32_t inBSize, std::uint32_t inFieldOffset,
                                 std::uint32_t* outValue = nullptr);
    // The table at tableOffset, {u32 N > 0; N u32 field offsets}, lies inside the image and each
    // field passes TranslatePointer. Nothing to check (true) for a null image or offset 0.
    static bool TranslateData(const void* inImage, std::uint32_t inBSize, std::uint32_t inTableOffset);
};

namespace ts {

// Factories live on the engine heap (allocation flags 10); null when there is no memory.
void DeleteRscFactory(RscFactory* inFactory);

template <typename Factory, typename... Args> RscFactory* NewRscFactory(Args&&... args) {
    void* const block = mem::AllocA(sizeof(Factory), 16, mem::ALLOC_FLAGS_10);
    return block != nullptr ? ConstructInPlace<Factory>(block, std::forward<Args>(args)...) : nullptr;
}

} // namespace ts
