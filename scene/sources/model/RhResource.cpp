/*
 * Reference counting and pinning shared by the models. Pin stores an instance of each resource a
 * model depends on, and the destructor releases them all.
 */
#include "RhResource.h"

#include "managers/TsRscManager.h"
#include "resources/TsMesh.h"
#include "resources/TsRscFactory.h"

#include <cstring>

RhResource::RhResource(RscFactory* const inFactory, const void* const inData, const std::uint32_t inBSize,
                       const RscUID inUID)
    : mFactory(inFactory), mData(inData), mSize(inBSize), mUID(inUID), mPins(ts::mem::ALLOC_FLAGS_VECTOR) {}

RhResource::~RhResource() {
    ReleasePins();
}

std::uint32_t RhResource::Release() {
    // The last reference is not counted down: the object goes to its factory with the count still
    // at 1, and must not be touched afterwards.
    if (mRefCpt > 1) {
        return --mRefCpt;
    }
    mFactory->FreeInstance(this);
    return 0;
}

void RhResource::Pin(const RscUID inUID, const RscClassUID inClassUID) {
    std::uint32_t info[8] = {};
    // A zero UID, an unlisted one or one of another class is skipped silently. The class match is
    // also what justifies the TsMesh cast below.
    if (inUID == 0 || !RscManager::GetRscInfo(inUID, info) || info[1] != inClassUID) {
        return;
    }
    TsResource* const resource = RscManager::CreateInstance(inUID);
    if (resource == nullptr) {
        return;
    }
    if (inClassUID == TsMesh::kClassUID) {
        static_cast<TsMesh*>(resource)->LoadSubMeshBitmaps();
    }
    mPins.push_back(resource);
}

void RhResource::ReleasePins() {
    for (TsResource* resource : mPins) {
        ts::SafeRelease(&resource);
    }
    mPins.free();
}

std::uint32_t RhResource::WordAt(const std::uint32_t inOffset) const {
    std::uint32_t word = 0;
    // memcpy reads the word without any alignment demand on the address.
    std::memcpy(&word, static_cast<const std::uint8_t*>(mData) + inOffset, sizeof(word));
    return word;
}
