#pragma once
// Meshes made by the packer's mesh writer from text, loaded through the resource manager into
// instances over the real device on SDL's offscreen driver, with their buffers read back.

#include "ImageRscTest.h"

#include "core/TsCore_MathTypes.h"
#include "kernel/TsHrdwStream.h"
#include "resources/TsMesh.h"

#include <string>
#include <vector>

class MeshFixture : public ImageRscTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Loads the resources and creates an instance of the named mesh.
    TsMesh* LoadMesh(const std::string& name, std::vector<rscpack::Resource> resources);

    // The buffer's contents as vectors of 3 floats, or as u16 indices.
    static std::vector<ts::math::Vec3> ReadVec3(Hrdw::VertexBufferId vb, std::uint32_t count);
    static std::vector<std::uint16_t> ReadIndices(Hrdw::IndexBufferId ib, std::uint32_t count);

    std::vector<std::string> mCalls;
};

// Within a float's rounding of each other, component by component.
void ExpectNear(const ts::math::Vec3& actual, const ts::math::Vec3& expected, const char* what = "");
