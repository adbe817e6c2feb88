#pragma once
// The display side of a mesh: its records, its hardware buffers and the per-draw deformation.

#include "TsMeshImage.h"
#include "TsResource.h"
#include "core/TsCore_MathTypes.h"
#include "kernel/TsHrdwStream.h"

#include <cstdint>

class TsMesh;

class TsMeshDraw : public TsResource {
public:
    // Streams bind as loc 0 (stride 12), nrm 1 (12), tex 2 (8), col 3 (4); 0 means none, and a
    // missing stream is fed from Hrdw::SD_DummyStream with stride 0. The DB buffers are the
    // second buffers of the deformable streams.
    struct HrdwData {
        Hrdw::IndexBufferId ib;
        Hrdw::VertexBufferId vbLoc;
        Hrdw::VertexBufferId vbNrm;
        Hrdw::VertexBufferId vbTex;
        Hrdw::VertexBufferId vbCol;
        Hrdw::VertexBufferId vbLocDB;
        Hrdw::VertexBufferId vbNrmDB;
    };

    TsMesh* GetMesh();

    bool IsLit() const;
    bool IsMorphable() const;
    bool IsSkinnable() const;
    bool IsNrmSkinned() const;
    bool IsShadowing() const;
    bool IsCullInverted() const;
    std::uint32_t GetInfo() const;
    const ts::math::Sphere3* GetBoundingSphere() const;
    std::uint32_t GetNbSubMeshes() const;
    // Copies submesh i's record; false when i is out of range.
    bool GetSubMesh(ts::rsc::MeshSubMesh* outSubMesh, std::uint32_t inIndex) const;
    // Kept for the mesh's users; not interpreted.
    std::uint32_t GetAuxCount0() const;
    const void* GetAuxTable0() const;
    const void* GetAuxTable1() const;
    std::uint32_t GetAuxCount1() const;
    const void* GetAuxTable2() const;
    const ts::rsc::MeshStrip* GetStrips() const;
    // One group per submesh.
    const ts::rsc::MeshStripGroup* GetStripGroups() const;
    void LoadSubMeshBitmaps();
    void ReleaseSubMeshBitmaps();

    // The buffers, refilled first when a device reset lost their data.
    const HrdwData* GetHrdwData();
    // False unless the mesh is shadowing; the vertices are the instance's skinned copy.
    bool GetShadowing(std::uint32_t* outVtxCpt, std::uint32_t* outFaceCpt,
                      const ts::rsc::MeshShadowVertex** outVertices, const ts::rsc::MeshShadowFace** outFaces) const;
    // Runs the requested deformation into the buffers; the display shader calls it before it
    // binds them.
    void UpdateBeforeDraw();

protected:
    ~TsMeshDraw() = default;
};
