#pragma once
// A scene model: the nodes of a scene, each with its model, parent and transform (layout in
// RhSceneMdlImage.h). The scene loads its entries' models itself, so it pins nothing.

#include "RhResource.h"
#include "RhSceneMdlImage.h"

class RhSceneMdl final : public RhResource {
public:
    static constexpr RscClassUID kClassUID = rh::mdl::kSceneMdlClassUID;

    // A whole number of entries.
    static bool CheckImage(const void* inImage, std::uint32_t inBSize, char* outReason, std::uint32_t inReasonBSize);

    RhSceneMdl(RscFactory* inFactory, const void* inData, std::uint32_t inBSize, RscUID inUID)
        : RhResource(inFactory, inData, inBSize, inUID) {}

    RscClassUID GetClassUID() const override { return kClassUID; }

    std::uint32_t GetNbEntries() const { return GetSize() / sizeof(rh::mdl::SceneMdlEntry); }
    // The first entry whose name UID is ts::UIDFromName of the name; -1 for a null name or none.
    int FindEntry(const char* inName) const;
    const rh::mdl::SceneMdlEntry* GetEntries() const { return static_cast<const rh::mdl::SceneMdlEntry*>(GetData()); }
};
