#pragma once
// The camera of a scene model: up to eight animation controllers re-sample its parameters at
// every UpdateMatrices, each through its float channel: 0 the fov, 2 near, 3 far, 7 the aspect;
// the others drive nothing. Every controller set widens the camera's animation range.

#include "RhCamera.h"
#include "frame/RhParamAnims.h"

#include "resources/TsRscUID.h"

#include <cstdint>

class RhCameraMdl;
class TsAnim;

class RhPlayerCamera : public RhCamera {
public:
    static constexpr std::uint32_t kParamAnimCount = 8;
    static constexpr std::uint32_t kFovAnim = 0;
    static constexpr std::uint32_t kNearAnim = 2;
    static constexpr std::uint32_t kFarAnim = 3;
    static constexpr std::uint32_t kAspectAnim = 7;

    static RhPlayerCamera* Create();
    std::uint32_t Release() override;
    // From the model of that UID, loaded synchronously when it is not loaded yet; null for 0 or
    // when the model cannot be had.
    static RhPlayerCamera* CreateFromUID(RscUID inUID);
    // Null for a null model.
    static RhPlayerCamera* LoadFromModel(const RhCameraMdl* inModel);

    void UpdateMatrices(float inT) override;
    float GetAnimStart() const override;
    float GetAnimEnd() const override;

    // Holds its own reference; the same controller changes nothing, null removes it.
    virtual void SetParamAnim(std::uint32_t inIndex, TsAnim* inAnim);
    virtual TsAnim* GetParamAnim(std::uint32_t inIndex) const;

protected:
    RhPlayerCamera() = default;
    ~RhPlayerCamera() override = default;
    void Shut() override;

private:
    RhParamAnims<kParamAnimCount> paramAnims;
};
