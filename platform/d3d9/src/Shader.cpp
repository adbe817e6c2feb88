/*
 * Ties a compiled stage to the lifetime of a Direct3D shader object. The constructor attaches to
 * the device and the destructor detaches, also for a shader whose code failed to compile.
 */
#include "Shader.h"

#include "Device.h"
#include "Faults.h"

namespace d3d9 {

template <typename Interface, bool kVertex> Shader<Interface, kVertex>::Shader(Device& device) : mDevice(device) {
    mDevice.AttachObject(false);
}

template <typename Interface, bool kVertex>
Shader<Interface, kVertex>* Shader<Interface, kVertex>::Create(Device& device, const DWORD* const function) {
    Shader* const shader = new Shader(device);
    if (!shader->mStage.Compile(function, kVertex, device.DrawsNameRegisterSlots())) {
        shader->Release();
        return nullptr;
    }
    return shader;
}

template <typename Interface, bool kVertex> Shader<Interface, kVertex>::~Shader() {
    // A name of 0 means compilation failed. Otherwise the device is told while the GL names still
    // exist, before Destroy clears them.
    if (mStage.Name() != 0) {
        mDevice.OnShaderDestroyed(mStage);
        Record("ReleaseShader");
    }
    mStage.Destroy();
    mDevice.DetachObject(false);
}

// The member definitions are in this source file, so other files can link only to the kinds
// instantiated here.
template class Shader<IDirect3DVertexShader9, true>;
template class Shader<IDirect3DPixelShader9, false>;

} // namespace d3d9
