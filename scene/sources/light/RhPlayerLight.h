#pragma once
// The light of a scene model: up to four animation controllers re-sample its parameters at every
// update: 0 the colour (colour channel), 1 the intensity, 2 and 3 both values of the first and the
// second pair (float channel). Every controller set widens the light's animation range.

#include "RhLight.h"
#include "frame/RhParamAnims.h"

#include "resources/TsRscUID.h"

#include <cstdint>

class RhLightMdl;
class TsAnim;

class RhPlayerLight : public RhLight {
public:
    static constexpr std::uint32_t kParamAnimCount = 4;
    static constexpr std::uint32_t kColorAnim = 0;
    static constexpr std::uint32_t kIntensityAnim = 1;
    static constexpr std::uint32_t kFirstPairAnim = 2;
    static constexpr std::uint32_t kSecondPairAnim = 3;

    static RhPlayerLight* Create();
    std::uint32_t Release() override;
    // From the model of that UID, loaded synchronously when it is not loaded yet; null for 0 or
    // when the model cannot be had.
    static RhPlayerLight* CreateFromUID(RscUID inUID);
    // Null for a null model.
    static RhPlayerLight* LoadFromModel(const RhLightMdl* inModel);

    void update(float inT) override;
    float GetAnimStart() const override;
    float GetAnimEnd() const override;

    // Holds its own reference; the same controller changes nothing, null removes it.
    virtual void SetParamAnim(std::uint32_t inIndex, TsAnim* inAnim);
    virtual TsAnim* GetParamAnim(std::uint32_t inIndex) const;

protected:
    RhPlayerLight() = default;
    ~RhPlayerLight() override = default;
    void Shut() override;

private:
    RhParamAnims<kParamAnimCount> paramAnims;
};
