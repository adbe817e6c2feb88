#include "TsGeomShader_MeshStreams.h"

#include "resources/TsBitmap.h"

#include <cstring>

namespace ts::geomshader {

void InitSubMeshState(DpyState_PC* const ioState, const ts::rsc::MeshSubMesh& inDesc, const std::uint32_t inShaderFlags,
                      const std::uint8_t inVertexFlags) {
    ioState->SetFlags(std::uint8_t(inDesc.stateFlags));
    ioState->SetChangeMask(std::uint8_t(inShaderFlags));
    ioState->SetMode(inDesc.stateMode);
    ioState->SetAlphaRef(inDesc.alphaRef);
    ioState->SetBlendFactor(inDesc.blendFactor);
    if (inDesc.bitmapUID != 0) {
        TsBitmap* const bitmap = TsBitmap::Create(inDesc.bitmapUID);
        if (bitmap != nullptr) {
            ioState->SetTexture(0, bitmap);
            bitmap->Release();
        }
    }
    ioState->SetVertexFlags(inVertexFlags);
}

void ZeroDummyStream() {
    void* const bytes = Hrdw::LockVertexBuffer(Hrdw::SD_DummyStream, 0, 16, 0);
    if (bytes != nullptr) {
        std::memset(bytes, 0, 16);
        Hrdw::UnlockVertexBuffer(Hrdw::SD_DummyStream);
    }
}

void BindMeshStreams(const Hrdw::DeclId inDecl, const TsMeshDraw::HrdwData& inData) {
    Hrdw::SetVertexDeclaration(inDecl);
    Hrdw::SetVertexBuffer(inData.vbLoc, 0, 0, 12);
    const auto bind = [](const Hrdw::VertexBufferId inVB, const std::uint32_t inStream, const std::uint32_t inStride) {
        if (inVB != 0) {
            Hrdw::SetVertexBuffer(inVB, inStream, 0, inStride);
        } else {
            Hrdw::SetVertexBuffer(Hrdw::SD_DummyStream, inStream, 0, 0);
        }
    };
    bind(inData.vbNrm, 1, 12);
    bind(inData.vbTex, 2, 8);
    bind(inData.vbCol, 3, 4);
    Hrdw::SetIndexBuffer(inData.ib);
}

void DrawStripGroup(const TsMeshDraw& inMesh, const std::uint32_t inGroup) {
    const ts::rsc::MeshStripGroup& group = inMesh.GetStripGroups()[inGroup];
    const ts::rsc::MeshStrip* const strips = inMesh.GetStrips();
    std::uint32_t s = group.first;
    for (std::uint32_t n = 0; n < group.count; ++n) {
        const ts::rsc::MeshStrip& strip = strips[s];
        Hrdw::DrawPrimitive(Hrdw::PT_TRIANGLESTRIP, strip.indexCount - 2, strip.firstIndex, strip.vertexCount,
                            int(strip.baseVertex));
        s = strip.next;
    }
}

} // namespace ts::geomshader
