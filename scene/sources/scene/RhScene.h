#pragma once
// What an arena model becomes: drawables (bodies, geometry, empty nodes and whatever the owner
// appends), cameras and lights, linked by their parent frames and drawn together. The owner reads
// the public lists to find nodes and appends drawables; each entry holds one reference.

#include "core/TsCore_STL_I.h"
#include "frame/RhDrawable.h"
#include "resources/TsRscUID.h"

#include <cstdint>

class RhCamera;
class RhLight;
class RhSceneMdl;

class RhScene : public RhDrawable {
public:
    // The deepest parent chain a scene model may build: a node below it is left a root, which keeps
    // the parent checks and the updates along a chain short whatever the model holds.
    static constexpr std::uint32_t kMaxNodeDepth = 256;

    static RhScene* Create();
    std::uint32_t Release() override;
    // Null for 0; a model not loaded yet is loaded synchronously.
    static RhScene* CreateFromUID(RscUID inUID);
    // Every entry becomes a node, in entry order: geometry, a player camera or light from its
    // model, or an empty drawable for no model, another class, or a model that fails (reported).
    // Only an earlier entry is taken as parent; the scene itself parents nothing.
    static RhScene* LoadFromModel(const RhSceneMdl* inModel);

    // The minimum (maximum) over the scene's own frame and every node it holds.
    float GetAnimStart() const override;
    float GetAnimEnd() const override;
    RhScene* GetScene() const override { return const_cast<RhScene*>(this); }
    // Draws the drawables in list order; lights and cameras are not drawn.
    bool Draw(RhCamera* inCamera, float inT) override;
    bool CastsShadow() const override;
    // Every caster in list order, the first and last casters chaining through all of them.
    void DrawShadow(RhCamera* inCamera, RhLight* inLight, std::uint8_t inSession, RhDrawable** ioFirst,
                    RhDrawable** ioLast) override;

    // Releases every node and empties the lists.
    virtual void clear();

    int shadowLightIndex = 0; // in lights
    ts::vector<RhLight*> lights;
    ts::vector<RhCamera*> cameras;
    ts::vector<RhDrawable*> drawables;

protected:
    RhScene() = default;
    ~RhScene() override = default;
    bool Init() override;
    void Shut() override;
};
