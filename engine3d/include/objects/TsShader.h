#pragma once
// The interface every shader display object offers: what it draws, its shader flags, which of its
// parts are hidden, the state of each part, and the colours and vertex run of kinds that have them.
// Kinds without an operation answer false, 0 or null.

#include "TsDpyObject.h"
#include "core/TsCore_MathTypes.h"

#include <cstdint>

class DpyState_PC;
class TsResource;

// Shader flags: the low five bits are the change mask of the shader's states (DpyStateFlags).
enum ShaderFlags : std::uint32_t {
    SHF_PIXEL_ORTHO = 0x100, // draws in pixels of the viewport, (0, 0) at the top left
    SHF_DEFAULT = 0xFFFFFE77,
};

class TsShader : public TsDpyObject {
public:
    virtual TsResource* GetResource() { return nullptr; }
    // These four give the resulting shader flags.
    virtual std::uint32_t EnableFlags(std::uint32_t inBits) = 0;
    virtual std::uint32_t DisableFlags(std::uint32_t inBits) = 0;
    virtual std::uint32_t SetFlags(std::uint32_t inBits) = 0;
    virtual std::uint32_t GetFlags() const = 0;
    virtual bool Hide(std::uint32_t) { return false; }
    virtual bool Show(std::uint32_t) { return false; }
    virtual bool HideAll() { return false; }
    virtual bool ShowAll() { return false; }
    virtual DpyState_PC* GetDpyState(std::uint32_t) { return nullptr; }
    virtual bool SetColorB(std::uint32_t, const ts::math::Vec4*) { return false; }
    virtual bool SetColorC(std::uint32_t, const ts::math::Vec4*) { return false; }
    virtual bool HasKickRange() const { return false; }
    virtual bool SetFirstKick(std::uint16_t) { return false; }
    virtual bool SetKickCount(std::uint16_t) { return false; }

protected:
    ~TsShader() = default;
};
