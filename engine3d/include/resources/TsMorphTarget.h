#pragma once
// Morph targets: one shape of a mesh, as a target id and a list of vertex deltas that a mesh adds
// in, scaled by the weight a morph animation gives that id. One shared instance per image.

#include "TsMorphTargetImage.h"
#include "TsResource.h"
#include "TsRscImage.h"

#include <cstdint>

class RscFactory;

class TsMorphTarget : public TsResource {
public:
    static constexpr RscClassUID kClassUID = ts::rsc::kMorphTargetFormat.classUID;

    // The shared instance of a loaded morph target; null when it is not loaded.
    static TsMorphTarget* Create(RscUID inUID);
    // Creates the morph-target factory; the resource manager registers and owns it.
    static RscFactory* CreateFactory();

    std::uint32_t GetTargetId() const;
    std::uint32_t GetNbDeltas() const;
    // GetNbDeltas records; null when there are none. Their vertex indices are not checked.
    const ts::rsc::MorphDelta* GetDeltas() const;

protected:
    virtual ~TsMorphTarget() = default;
};
