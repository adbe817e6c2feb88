/*
 * Creates and binds shaders, passes their constants on to the vertex and pixel register files, and
 * drops what refers to a shader when it is destroyed. Bound shaders are plain pointers in
 * mPipeline, read later when a draw picks its program. A setter sends the held pass before it
 * changes anything that pass may depend on, so the pass is drawn with the old values.
 */
#include "Device.h"
#include "Faults.h"

namespace d3d9 {

namespace {

// A null object here means bytecode that Create did not take, hence an invalid call and not a lack
// of memory. The caller's pointer is written on success only.
template <typename Object, typename Interface>
HRESULT HandShader(Object* const object, Interface** const out, const char* const recorded) {
    if (object == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    Record(recorded);
    *out = object;
    return D3D_OK;
}

} // namespace

HRESULT Device::CreateVertexShader(const DWORD* const function, IDirect3DVertexShader9** const shader) {
    SendHeldDraw();
    if (shader == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    return HandShader(VertexShader::Create(*this, function), shader, "CreateVertexShader");
}

HRESULT Device::CreatePixelShader(const DWORD* const function, IDirect3DPixelShader9** const shader) {
    SendHeldDraw();
    if (shader == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    return HandShader(PixelShader::Create(*this, function), shader, "CreatePixelShader");
}

// Null unbinds the shader. No reference is taken here, so OnShaderDestroyed has to clear the
// pointer before the object goes.
HRESULT Device::SetVertexShader(IDirect3DVertexShader9* const shader) {
    SendHeldPass();
    CountShaderCall();
    mPipeline.vertexShader = static_cast<VertexShader*>(shader);
    return D3D_OK;
}

HRESULT Device::SetPixelShader(IDirect3DPixelShader9* const shader) {
    SendHeldPass();
    CountShaderCall();
    mPipeline.pixelShader = static_cast<PixelShader*>(shader);
    return D3D_OK;
}

HRESULT Device::SetVertexShaderConstantF(const UINT startRegister, const float* const data, const UINT count) {
    CountShaderCall();
    // Float constants change often, so they end a held pass only when ReadsVertexRegister says so.
    // The question comes before SetF, which overwrites the old values.
    if (mStencilPasses.ReadsVertexRegister(startRegister)) {
        SendHeldPass();
    }
    return mVertexRegisters.SetF(startRegister, data, count);
}

// Integer constants, like boolean ones, send the held pass without asking whether it reads them.
HRESULT Device::SetVertexShaderConstantI(const UINT startRegister, const int* const data, const UINT count) {
    SendHeldPass();
    CountShaderCall();
    return mVertexRegisters.SetI(startRegister, data, count);
}

HRESULT Device::SetVertexShaderConstantB(const UINT startRegister, const BOOL* const data, const UINT count) {
    SendHeldPass();
    CountShaderCall();
    return mVertexRegisters.SetB(startRegister, data, count);
}

HRESULT Device::SetPixelShaderConstantF(const UINT startRegister, const float* const data, const UINT count) {
    CountShaderCall();
    if (mStencilPasses.ReadsPixelRegister(startRegister)) {
        SendHeldPass();
    }
    return mPixelRegisters.SetF(startRegister, data, count);
}

HRESULT Device::SetPixelShaderConstantI(const UINT startRegister, const int* const data, const UINT count) {
    SendHeldPass();
    CountShaderCall();
    return mPixelRegisters.SetI(startRegister, data, count);
}

HRESULT Device::SetPixelShaderConstantB(const UINT startRegister, const BOOL* const data, const UINT count) {
    SendHeldPass();
    CountShaderCall();
    return mPixelRegisters.SetB(startRegister, data, count);
}

// Takes the stage, which vertex and pixel shaders both have, and compares addresses to find out
// whether either bound shader owns it. The held draw goes first, as it may still need the shader.
void Device::OnShaderDestroyed(const ShaderStage& stage) {
    SendHeldDraw();
    if (mPipeline.vertexShader != nullptr && &mPipeline.vertexShader->Stage() == &stage) {
        mPipeline.vertexShader = nullptr;
    }
    if (mPipeline.pixelShader != nullptr && &mPipeline.pixelShader->Stage() == &stage) {
        mPipeline.pixelShader = nullptr;
    }
    // Comes last: by now no bound shader points at the stage, so the next program lookup cannot
    // ask for it again.
    mPrograms.Forget(stage);
}

} // namespace d3d9
