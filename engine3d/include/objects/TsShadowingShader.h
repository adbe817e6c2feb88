#pragma once
// Stencil shadow volumes of one shadow-casting mesh. The scene layer queues every caster of a
// pass in the same session: the first one (flag 0x08) clears the stencil, each one counts its
// volume into it (front faces add, back faces subtract), and the last one (flag 0x20) takes the
// shadow colour off every pixel whose count is not zero.

#include "TsDpyObject.h"
#include "core/TsCore_MathTypes.h"
#include "kernel/TsHrdwStream.h"

#include <cstdint>

class TsMeshDraw;
class TsResource;

class TsShadowingShader : public TsDpyObject {
public:
    enum Flags : std::uint32_t {
        FLAG_SIDES = 0x01,
        FLAG_NEAR_CAP = 0x02,
        FLAG_FAR_CAP = 0x04,
        FLAG_CLEAR = 0x08,
        FLAG_DARKEN = 0x20,
        FLAG_DEBUG = 0x40,
    };
    enum LightKind : int {
        LIGHT_DIRECTIONAL = 0,
        LIGHT_POINT = 1,
    };

    // The mesh's display interface, no new reference.
    virtual TsMeshDraw* GetResource() = 0;
    // World space: the direction of a directional light (normalised here), the position of a point one.
    virtual void SetLight(int inKind, const ts::math::Vec3* inVector, float inNearOffset, float inLength) = 0;
    // Bytes R, G, B, A from the top down.
    virtual void SetColor(std::uint32_t inColor) = 0;
    virtual void SetFlags(std::uint32_t inFlags) = 0;
    virtual std::uint32_t GetFlags() const = 0;

protected:
    ~TsShadowingShader() = default;
};

class TsShadowingShaderBase final : public TsDpyObjectOf<TsShadowingShader> {
public:
    // For a shadowing mesh; null for anything else or when memory or buffers run out.
    static TsShadowingShader* Create(TsResource* inRsc);

    TsMeshDraw* GetResource() override { return mesh; }
    void SetLight(int inKind, const ts::math::Vec3* inVector, float inNearOffset, float inLength) override;
    void SetColor(const std::uint32_t inColor) override { color = inColor; }
    void SetFlags(const std::uint32_t inFlags) override { flags = inFlags; }
    std::uint32_t GetFlags() const override { return flags; }
    bool Draw() override;

    // What the last Draw built, in vertices.
    std::uint32_t GetCorrectionCount() const { return correctionCpt; }
    std::uint32_t GetVolumeCount() const { return volumeCpt; }

    // On by default: a rigid caster that did not move under the same light draws the volume it
    // built before instead of building and sending it again. Off for tests that compare the two.
    static void KeepUnmovedVolumes(bool inKeep) { keepUnmoved = inKeep; }

    TsShadowingShaderBase(TsMeshDraw* inMesh, std::uint32_t inFaceCpt);
    ~TsShadowingShaderBase() override;

private:
    // What the volume in the buffers was built from.
    struct BuildKey {
        ts::math::Matrix world;
        ts::math::Vec3 light;
        int lightKind;
        float nearOffset;
        float length;
        std::uint32_t parts;
        std::uint32_t faceCpt;
    };

    static bool keepUnmoved;

    // False when nothing could be built.
    bool BuildGeometry(const ts::math::Matrix& inWorld, std::uint32_t inVtxCpt, std::uint32_t inFaceCpt,
                       const void* inVertices, const void* inFaces);
    void DrawVolume(const ts::math::Matrix& inVpm);

    TsMeshDraw* mesh;
    int lightKind;
    ts::math::Vec3 lightVector;
    float nearOffset;
    float length;
    std::uint32_t color;
    std::uint32_t flags;
    std::uint32_t faceCapacity;
    Hrdw::VertexBufferId vbVolume;
    Hrdw::VertexBufferId vbCorrection;
    std::uint32_t correctionCpt;
    std::uint32_t volumeCpt;
    ts::math::Vec4 correctionConstant;
    BuildKey built;
    bool builtValid;
};
