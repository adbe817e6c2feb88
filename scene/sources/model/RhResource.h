#pragma once
// The resource object of a scene-layer model: it reads the loaded bytes, which its factory owns,
// in place. While it lives it holds an instance of each resource the model refers to, so that
// those stay loaded as long as the model does.

#include "core/TsCore_STL_I.h"
#include "resources/TsResource.h"

#include <cstdint>

class RscFactory;

class RhResource : public TsResource {
public:
    TsInterface* GetInstance() override { return this; }
    std::uint32_t AddRef() override { return ++mRefCpt; }
    std::uint32_t GetRefCount() const override { return mRefCpt; }
    // The last reference hands the object to its factory, which unloads the model.
    std::uint32_t Release() override;
    RscUID GetUID() const override { return mUID; }

    const void* GetData() const { return mData; }
    std::uint32_t GetSize() const { return mSize; }

    // Keeps the resource of that UID loaded while this object lives, when the archive lists it
    // under that class; a mesh keeps its submeshes' bitmaps too. The kinds without references
    // pin nothing.
    void Pin(RscUID inUID, RscClassUID inClassUID);
    void PinDependencies() {}
    void ReleasePins();

protected:
    RhResource(RscFactory* inFactory, const void* inData, std::uint32_t inBSize, RscUID inUID);
    ~RhResource();

    // The u32 at a byte offset; the factory checked the size.
    std::uint32_t WordAt(std::uint32_t inOffset) const;

private:
    RscFactory* mFactory;
    const void* mData;
    std::uint32_t mSize;
    RscUID mUID;
    std::uint32_t mRefCpt = 1;
    ts::sysvector<TsResource*> mPins;
};
