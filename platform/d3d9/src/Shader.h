#pragma once
// The device's vertex and pixel shaders: a compiled stage each.

#include "ShaderStage.h"
#include "Unknown.h"

namespace d3d9 {

class Device;

template <typename Interface, bool kVertex> class Shader final : public Unknown<Interface> {
public:
    // Null when the code does not compile.
    static Shader* Create(Device& device, const DWORD* function);
    ~Shader() override;

    const ShaderStage& Stage() const { return mStage; }

private:
    explicit Shader(Device& device);

    Device& mDevice;
    ShaderStage mStage;
};

using VertexShader = Shader<IDirect3DVertexShader9, true>;
using PixelShader = Shader<IDirect3DPixelShader9, false>;

} // namespace d3d9
