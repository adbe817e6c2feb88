#include "MeshFixture.h"

#include "core/TsCore_Param.h"
#include "d3d9/TestHooks.h"
#include "kernel/TsHrdw.h"
#include "win32/RegistryTestHooks.h"

#include <cstdlib>
#include <cstring>

namespace {

void Record(void* const context, const char* const call) {
    static_cast<std::vector<std::string>*>(context)->push_back(call);
}

} // namespace

void MeshFixture::SetUp() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ImageRscTest::SetUp();
    ts::core::SetUInt32Param(ts::core::PR_RUNNING_MODE, 3);
    d3d9::SetCallRecorder(Record, &mCalls);
    ASSERT_TRUE(Hrdw::Init(0, nullptr, false, 64, 64, false));
}

void MeshFixture::TearDown() {
    Hrdw::Shut();
    d3d9::ResetTestHooks();
    win32::ClearRegistry();
    ImageRscTest::TearDown();
}

TsMesh* MeshFixture::LoadMesh(const std::string& name, std::vector<rscpack::Resource> resources) {
    OpenAndLoad(std::move(resources));
    return TsMesh::Create(ts::UIDFromName(name.c_str()));
}

std::vector<ts::math::Vec3> MeshFixture::ReadVec3(const Hrdw::VertexBufferId vb, const std::uint32_t count) {
    std::vector<ts::math::Vec3> values(count, ts::math::Vec3(0.0f, 0.0f, 0.0f));
    const void* const data = Hrdw::LockVertexBuffer(vb, 0, 0, Hrdw::LOCK_READONLY);
    EXPECT_NE(data, nullptr);
    if (data != nullptr) {
        std::memcpy(values.data(), data, count * sizeof(ts::math::Vec3));
        Hrdw::UnlockVertexBuffer(vb);
    }
    return values;
}

std::vector<std::uint16_t> MeshFixture::ReadIndices(const Hrdw::IndexBufferId ib, const std::uint32_t count) {
    std::vector<std::uint16_t> values(count, 0);
    const void* const data = Hrdw::LockIndexBuffer(ib, 0, 0, Hrdw::LOCK_READONLY);
    EXPECT_NE(data, nullptr);
    if (data != nullptr) {
        std::memcpy(values.data(), data, count * sizeof(std::uint16_t));
        Hrdw::UnlockIndexBuffer(ib);
    }
    return values;
}

void ExpectNear(const ts::math::Vec3& actual, const ts::math::Vec3& expected, const char* const what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
}
