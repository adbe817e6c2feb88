/*
 * Feeds mesh data to Direct3D 9: sets up a sub-mesh's display state, describes the mesh's vertex
 * buffers, binds them and draws their strips. The stream numbers and strides in BindMeshStreams
 * must match the elements that BuildMeshDeclaration declares, and the streams must be bound before
 * DrawStripGroup issues its draws.
 */
#include "TsGeomShader_MeshStreams.h"

#include "d3d9/VertexDeclaration.h"
#include "resources/TsBitmap.h"

#include <cstring>

namespace ts::geomshader {

void InitSubMeshState(DpyState_PC* const ioState, const ts::rsc::MeshSubMesh& inDesc, const std::uint32_t inShaderFlags,
                      const std::uint8_t inVertexFlags) {
    ioState->SetFlags(std::uint8_t(inDesc.stateFlags));
    // Only the low eight bits of the shader flags serve as the change mask.
    ioState->SetChangeMask(std::uint8_t(inShaderFlags));
    ioState->SetMode(inDesc.stateMode);
    ioState->SetAlphaRef(inDesc.alphaRef);
    ioState->SetBlendFactor(inDesc.blendFactor);
    if (inDesc.bitmapUID != 0) {
        TsBitmap* const bitmap = TsBitmap::Create(inDesc.bitmapUID);
        if (bitmap != nullptr) {
            ioState->SetTexture(0, bitmap);
            // Create's reference is given back once the state has the texture; a bitmap UID of 0
            // or a null result from Create sets no texture here.
            bitmap->Release();
        }
    }
    ioState->SetVertexFlags(inVertexFlags);
}

void ZeroDummyStream() {
    void* const bytes = Hrdw::LockVertexBuffer(Hrdw::SD_DummyStream, 0, 16, 0);
    if (bytes != nullptr) {
        // Sixteen bytes cover the widest element a mesh stream holds, a FLOAT3 of 12 bytes.
        std::memset(bytes, 0, 16);
        Hrdw::UnlockVertexBuffer(Hrdw::SD_DummyStream);
    }
}

Hrdw::DeclId BuildMeshDeclaration(const TsMeshDraw::HrdwData& inData, std::uint8_t* const outVertexFlags) {
    std::uint8_t flags = 0;
    Hrdw::BeginVertexDeclaration();
    Hrdw::AddToVertexDeclaration(0, 0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0);
    if (inData.vbNrm != 0) {
        Hrdw::AddToVertexDeclaration(1, 0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 0);
        flags |= DVF_NORMAL;
    }
    if (inData.vbTex != 0) {
        Hrdw::AddToVertexDeclaration(2, 0, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, 0);
        flags |= DVF_TEXCOORD;
    }
    if (inData.vbCol != 0) {
        Hrdw::AddToVertexDeclaration(3, 0, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 0);
        flags |= DVF_COLOR;
    }
    *outVertexFlags = flags;
    return Hrdw::EndVertexDeclaration();
}

void BindMeshStreams(const Hrdw::DeclId inDecl, const TsMeshDraw::HrdwData& inData) {
    Hrdw::SetVertexDeclaration(inDecl);
    Hrdw::SetVertexBuffer(inData.vbLoc, 0, 0, 12);
    const auto bind = [](const Hrdw::VertexBufferId inVB, const std::uint32_t inStream, const std::uint32_t inStride) {
        if (inVB != 0) {
            Hrdw::SetVertexBuffer(inVB, inStream, 0, inStride);
        } else {
            // Stride 0 makes every vertex read the same bytes.
            Hrdw::SetVertexBuffer(Hrdw::SD_DummyStream, inStream, 0, 0);
        }
    };
    // The strides are the element sizes: FLOAT3 is 12 bytes, FLOAT2 is 8 and D3DCOLOR is 4.
    bind(inData.vbNrm, 1, 12);
    bind(inData.vbTex, 2, 8);
    bind(inData.vbCol, 3, 4);
    Hrdw::SetIndexBuffer(inData.ib);
}

void DrawStripGroup(const TsMeshDraw& inMesh, const std::uint32_t inGroup) {
    const ts::rsc::MeshStripGroup& group = inMesh.GetStripGroups()[inGroup];
    const ts::rsc::MeshStrip* const strips = inMesh.GetStrips();
    std::uint32_t s = group.first;
    // The strips are linked by next, but count alone ends the loop.
    for (std::uint32_t n = 0; n < group.count; ++n) {
        const ts::rsc::MeshStrip& strip = strips[s];
        // A strip of n indices makes n - 2 triangles, so 6 indices give 4.
        Hrdw::DrawPrimitive(Hrdw::PT_TRIANGLESTRIP, strip.indexCount - 2, strip.firstIndex, strip.vertexCount,
                            int(strip.baseVertex));
        s = strip.next;
    }
}

} // namespace ts::geomshader
