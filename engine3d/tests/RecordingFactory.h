#pragma once
// A resource factory under the test's control: it keeps the images it takes as strings, and
// refuses sizes, memory or images for the UIDs it is told. Its images go at its Shut.

#include "core/TsCore_Mem.h"
#include "resources/TsRscFactory.h"

#include <map>
#include <set>
#include <string>

class RecordingFactory : public RscFactory {
public:
    explicit RecordingFactory(const RscClassUID classUID) : mClassUID(classUID) {}

    bool Init() override {
        ++inits;
        return initSucceeds;
    }
    void Shut() override {
        ++shuts;
        for (const auto& [uid, image] : mImages) {
            ts::mem::Free(image);
        }
        mImages.clear();
    }
    RscClassUID GetClassUID() const override { return mClassUID; }
    bool GetDescInfo(std::uint32_t, RscUID*, std::uint32_t*, std::uint32_t*, std::uint32_t*) const override {
        return false;
    }
    bool HasRsc(const RscUID uid) const override { return images.count(uid) != 0; }
    void* Alloc(const std::uint32_t bsize) override {
        return refuseMemory.count(bsize) != 0 ? nullptr : ts::mem::AllocA(bsize, 16, ts::mem::ALLOC_FLAGS_2);
    }
    void Free(void* const ptr, std::uint32_t) override { ts::mem::Free(ptr); }
    std::uint32_t GetLoadBSize(const RscUID uid, const std::uint32_t datBSize) const override {
        if (refuseSize.count(uid) != 0) {
            return 0;
        }
        return askMore.count(uid) != 0 ? datBSize + 1 : datBSize;
    }
    bool PrefetchRsc(const RscUID uid, void* const image, const std::uint32_t bsize) override {
        if (refuseImage.count(uid) != 0 || HasRsc(uid)) {
            return false;
        }
        images[uid] = std::string(static_cast<const char*>(image), bsize);
        mImages[uid] = image;
        return true;
    }
    bool FreeRsc(const RscUID uid) override {
        const auto image = mImages.find(uid);
        if (image != mImages.end()) {
            ts::mem::Free(image->second);
            mImages.erase(image);
            images.erase(uid);
        }
        return true;
    }
    TsResource* CreateInstance(RscUID) override { return nullptr; }
    void FreeInstance(TsResource*) override {}

    // Set by the test.
    bool initSucceeds = true;
    std::set<RscUID> refuseSize;
    std::set<RscUID> askMore;
    std::set<std::uint32_t> refuseMemory; // sizes
    std::set<RscUID> refuseImage;

    // Recorded.
    std::map<RscUID, std::string> images;
    int inits = 0;
    int shuts = 0;

private:
    RscClassUID mClassUID;
    std::map<RscUID, void*> mImages;
};
