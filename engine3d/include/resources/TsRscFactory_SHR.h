#pragma once
// The factory of the engine's own resource types. It keeps the loaded images in a table sorted by
// UID and makes instances from them in the sharing mode each image asks for. Each type derives
// its factory from RscFactory_SHR and its instance from RscInstance over the type's interface.

#include "TsResource.h"
#include "TsRscFactory.h"
#include "core/TsCore_Mem_I.h"
#include "core/TsCore_STL_I.h"

#include <cstdint>

class RscFactory_SHR;

// The common part of every instance, behind its primary interface: the image it reads (the
// shared image or its private copy), its reference count and its place in its image's list.
class RscInstHeader : public TsInterface {
public:
    struct Links {
        RscInstHeader* prev;
        RscInstHeader* next; // older instances
    };

    RscFactory_SHR* factory;
    void* data;
    std::uint32_t size;
    RscUID uid;
    std::int32_t refCpt;
    Links inst;

protected:
    RscInstHeader() = default;
    ~RscInstHeader() = default;

    // The last reference hands the instance to its factory's FreeInstance.
    std::uint32_t ReleaseReference();
};

// An instance answering the type's interface with the same reference count as its primary one.
template <typename Interface> class RscInstance : public RscInstHeader, public Interface {
public:
    TsInterface* GetInstance() override { return static_cast<RscInstHeader*>(this); }
    std::uint32_t AddRef() override { return static_cast<std::uint32_t>(++refCpt); }
    std::uint32_t GetRefCount() const override { return static_cast<std::uint32_t>(refCpt); }
    std::uint32_t Release() override { return ReleaseReference(); }
    RscClassUID GetClassUID() const override { return Interface::kClassUID; }
    RscUID GetUID() const override { return uid; }
};

class RscFactory_SHR : public RscFactory {
public:
    enum InstanceMode : std::uint32_t {
        MODE_SHARED = 0,     // one instance, more references
        MODE_PER_CALL = 1,   // a new instance over the same image on every call
        MODE_FIRST_OWNS = 2, // the first instance takes the image, later ones get a private copy
        MODE_COPY = 3,       // always a private copy; the image stays loaded
        MODE_NO_IMAGE = 4,   // instances without an image
    };

    struct Desc {
        void* ptr; // null once an instance owns the image
        std::uint32_t bsize;
        RscUID uid;
        std::uint32_t mode;
        RscInstHeader* head; // newest instance
    };

    RscFactory_SHR();
    ~RscFactory_SHR() override;
    RscFactory_SHR(const RscFactory_SHR&) = delete;
    RscFactory_SHR& operator=(const RscFactory_SHR&) = delete;

    bool Init() override;
    void Shut() override;
    bool GetDescInfo(std::uint32_t inIndex, RscUID* outUID, std::uint32_t* outInstances, std::uint32_t* outRefCount,
                     std::uint32_t* outBSize) const override;
    bool HasRsc(RscUID inUID) const override;
    void* Alloc(std::uint32_t inBSize) override;
    void Free(void* inPtr, std::uint32_t inBSize) override;
    std::uint32_t GetLoadBSize(RscUID inUID, std::uint32_t inDatBSize) const override;
    bool PrefetchRsc(RscUID inUID, void* inImage, std::uint32_t inBSize) override;
    bool FreeRsc(RscUID inUID) override;
    TsResource* CreateInstance(RscUID inUID) override;
    void FreeInstance(TsResource* inItf) override;

    std::uint32_t GetNbDescs() const { return mDescs.size(); }
    // A zeroed descriptor inserted at its sorted place; null for UID 0 or one already present.
    virtual Desc* AddDesc(RscUID inUID, std::uint32_t* outIndex);
    virtual Desc* FindDesc(RscUID inUID, std::uint32_t* outIndex) const;
    // Checks the offsets stored in an image that passed CheckFormat (they stay offsets; see
    // RscFactory::TranslatePointer); false refuses the image.
    virtual bool TranslateRsc(void* inImage, std::uint32_t inBSize);
    virtual std::uint32_t GetInstanceMode(const void* inImage, std::uint32_t inBSize) const = 0;
    virtual TsResource* GetInterface(RscInstHeader* inInst) const = 0;
    virtual void InitInstanceObject(RscInstHeader* inInst, const Desc* inDesc, void* inImage, std::uint32_t inBSize);
    virtual RscInstHeader* CreateInstanceObject(const Desc* inDesc, void* inImage, std::uint32_t inBSize) = 0;
    virtual void DestroyInstanceObject(const Desc* inDesc, RscInstHeader* inInst) = 0;

protected:
    // The usual bodies of CreateInstanceObject and DestroyInstanceObject for an instance type.
    template <typename Instance>
    RscInstHeader* NewInstanceObject(const Desc* const inDesc, void* const inImage, const std::uint32_t inBSize) {
        void* const block = ts::mem::AllocA(sizeof(Instance), 16, ts::mem::ALLOC_FLAGS_10);
        if (block == nullptr) {
            return nullptr;
        }
        Instance* const instance = ts::ConstructInPlace<Instance>(block);
        InitInstanceObject(instance, inDesc, inImage, inBSize);
        return instance;
    }
    template <typename Instance> static void DeleteInstanceObject(RscInstHeader* const inInst) {
        ts::mem::Free(ts::DestructInPlace(static_cast<Instance*>(inInst)));
    }

private:
    // A private copy of bsize bytes of the image, or null.
    void* CopyImage(const void* inImage, std::uint32_t inBSize);
    RscInstHeader* CreateAndLink(std::uint32_t inIndex, void* inImage, std::uint32_t inBSize);
    void RemoveDesc(std::uint32_t inIndex);

    ts::sysvector<Desc> mDescs;
};
