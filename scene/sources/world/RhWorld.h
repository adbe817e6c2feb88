#pragma once
// What one frame shows: a scene, the camera it is seen through, the ambient light colour and the
// full-screen frame effects. Effect changes reach the frame-effect object at the next render.

#include "core/TsCore_MathTypes.h"
#include "object/RhObject.h"
#include "object/RhRef.h"

#include <cstdint>

class RhCamera;
class RhScene;
class TsFrameFx;

class RhWorld : public RhObject {
public:
    static RhWorld* Create();
    std::uint32_t Release() override;

    // The current scene changes nothing; otherwise the old one is cleared, then released. Always
    // true.
    virtual bool SetScene(RhScene* inScene);
    // No reference added.
    virtual RhScene* GetScene() const { return scene.get(); }
    // The scene's animation range; 0 without a scene.
    virtual float GetAnimStart() const;
    virtual float GetAnimEnd() const;
    // Effect n is bit (n mod 32); a change of the mask marks the world dirty.
    virtual void EnableEffect(int inEffect);
    virtual void DisableEffect(int inEffect);
    virtual bool IsEffectEnabled(int inEffect) const;
    // "DFOG", "DOF", "BLOOM", "BLUR" for 0 to 3; null for any other number.
    virtual const char* GetEffectName(int inEffect) const;

    // The world holds a reference of its camera, so a camera released first stays valid.
    void setCamera(RhCamera* inCamera);
    RhCamera* GetCamera() const { return camera.get(); }

    TsFrameFx* GetFrameFx() const { return frameFx; }
    std::uint32_t GetEffects() const { return effects; }
    bool IsDirty() const { return dirty; }
    // Called by the render once the mask was handed to the frame-effect object.
    void ClearDirty() { dirty = false; }

    ts::math::Vec4 ambient;

protected:
    RhWorld() = default;
    ~RhWorld() override = default;
    bool Init() override;
    void Shut() override;

private:
    void SetEffects(std::uint32_t inEffects);

    std::uint32_t effects = 0;
    bool dirty = false;
    TsFrameFx* frameFx = nullptr;
    RhRef<RhScene> scene;
    RhRef<RhCamera> camera;
};
