#pragma once
// A drawable showing one mesh through a display shader (the geometry or the lightmap shader),
// queued in the draw session its culling asks for, with an optional shadowing shader for the
// stencil shadow pass and morph animations whose weights drive the mesh's morph slots.

#include "core/TsCore_STL_I.h"
#include "frame/RhDrawable.h"
#include "resources/TsRscUID.h"

#include <cstdint>

class RhGeometryMdl;
class TsMesh;
class TsMorphAnim;
class TsShader;
class TsShadowingShader;

class RhGeometry : public RhDrawable {
public:
    static RhGeometry* Create();
    std::uint32_t Release() override;
    // Null for 0; a model not loaded yet is loaded synchronously.
    static RhGeometry* CreateFromUID(RscUID inUID);
    // Null without a model, its mesh or a shader for it. A mesh with a sub-mesh in the multiply
    // blend mode is shown through the lightmap shader, any other through the geometry shader.
    static RhGeometry* LoadFromModel(const RhGeometryMdl* inModel);

    float GetAnimStart() const override;
    float GetAnimEnd() const override;
    bool Draw(RhCamera* inCamera, float inT) override;
    bool CastsShadow() const override { return shadowShader != nullptr; }
    void DrawShadow(RhCamera* inCamera, RhLight* inLight, std::uint8_t inSession, RhDrawable** ioFirst,
                    RhDrawable** ioLast) override;

    // Holds a reference of the animation; false for null.
    virtual bool AddAnim(TsMorphAnim* inAnim);
    // Makes animation i current and maps its targets onto the mesh slots showing them; every
    // slot weight restarts at 0. Nothing happens without a mesh or when i is current already.
    virtual void setMorphAnim(int inIndex);
    // A negative time is ignored.
    virtual void setMorphTime(float inT);
    // Each of the two replaces (or with null releases) the one held; the shadowing shader is then
    // rebuilt for the mesh. Always true.
    virtual bool SetShader(TsShader* inShader, TsMesh* inMesh);
    virtual TsShader* GetShader() const { return shader; }
    virtual TsMesh* GetMesh() const { return mesh; }

    std::uint8_t GetDrawSession() const { return drawSession; }
    TsShadowingShader* GetShadowingShader() const { return shadowShader; }
    float GetMorphTime() const { return morphTime; }

protected:
    RhGeometry() = default;
    ~RhGeometry() override = default;
    bool Init() override;
    void Shut() override;

    // The current animation, or null when the index is outside the list.
    TsMorphAnim* CurrentMorphAnim() const;

    std::uint8_t drawSession = 2;
    TsShader* shader = nullptr;
    TsMesh* mesh = nullptr;
    TsShadowingShader* shadowShader = nullptr;
    ts::vector<TsMorphAnim*> morphAnims;
    int currentMorphAnim = -1;
    float morphTime = 0.0f;
    ts::vector<int> targetMap;
    ts::vector<float> sampledWeights;
};
