// Geometry over real meshes and display shaders: the shadowing shader that comes with shadow data,
// the shadow volume chain of a scene's casters, and the morph time.

#include "SceneFixture.h"

#include "frame/RhDrawable.h"
#include "geometry/RhGeometry.h"
#include "light/RhLight.h"
#include "managers/TsDpyManager.h"
#include "object/RhRef.h"
#include "objects/TsGeomShader.h"
#include "objects/TsShader.h"
#include "objects/TsShadowingShader.h"
#include "resources/TsMesh.h"
#include "scene/RhScene.h"

#include <string>

namespace {

// A small lit box with the flags given, one line each.
std::string BoxMesh(const std::string& flags) {
    return "lit\n" + flags +
           "submesh\n"
           "colors 0x000000 0x000000 0xFFFFFF 0x000000\n"
           "state 0x07 0 0.5 0\n"
           "box 1 2 1\n";
}

class GeometryTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        OpenAndLoad(
            {MeshResource("meshes/plain.msh", BoxMesh("")), MeshResource("meshes/caster.msh", BoxMesh("shadow\n"))});
    }
    void TearDown() override {
        DpyManager::SyncFrame();
        DpyManager::FlushGarbager();
        SceneTest::TearDown();
    }

    // A geometry showing the mesh through the geometry shader.
    RhGeometry* MakeGeometry(const char* const inMesh) {
        TsMesh* mesh = TsMesh::Create(ts::UIDFromName(inMesh));
        EXPECT_NE(mesh, nullptr);
        TsShader* shader = TsGeomShader::Create(mesh);
        EXPECT_NE(shader, nullptr);
        RhGeometry* const geometry = RhGeometry::Create();
        EXPECT_TRUE(geometry->SetShader(shader, mesh));
        ts::SafeRelease(&shader);
        ts::SafeRelease(&mesh);
        return geometry;
    }
};

TEST_F(GeometryTest, ShaderAndMeshAreHeldAndAShadowingShaderComesOnlyWithShadowData) {
    struct Case {
        const char* mesh;
        bool casts;
    };
    for (const Case c : {Case{"meshes/plain.msh", false}, Case{"meshes/caster.msh", true}}) {
        SCOPED_TRACE(c.mesh);
        RhRef<RhGeometry> geometry;
        geometry.attach(MakeGeometry(c.mesh));
        ASSERT_NE(geometry->GetMesh(), nullptr);
        ASSERT_NE(geometry->GetShader(), nullptr);
        EXPECT_EQ(geometry->CastsShadow(), c.casts);
        EXPECT_EQ(geometry->GetShadowingShader() != nullptr, c.casts);

        // Replacing the mesh by none drops the shadowing shader with it.
        geometry->SetShader(geometry->GetShader(), nullptr);
        EXPECT_EQ(geometry->GetMesh(), nullptr);
        EXPECT_FALSE(geometry->CastsShadow());
    }
}

TEST_F(GeometryTest, ThreeCastersChainSoTheFirstClearsAndOnlyTheLastDarkens) {
    RhRef<RhScene> scene;
    scene.create();
    RhRef<RhDrawable> empty;
    empty.create();
    RhGeometry* casters[3] = {};
    // A plain drawable and a geometry without shadow data in the list are skipped by the chain.
    empty->AddRef();
    scene->drawables.push_back(empty.get());
    scene->drawables.push_back(MakeGeometry("meshes/plain.msh"));
    for (RhGeometry*& caster : casters) {
        caster = MakeGeometry("meshes/caster.msh");
        scene->drawables.push_back(caster);
    }
    RhRef<RhLight> light;
    light.create();
    EXPECT_TRUE(scene->CastsShadow());

    ASSERT_TRUE(DpyManager::BeginFrame());
    RhDrawable* first = nullptr;
    RhDrawable* last = nullptr;
    scene->DrawShadow(nullptr, light.get(), 7, &first, &last);
    EXPECT_EQ(first, casters[0]);
    EXPECT_EQ(last, casters[2]);
    const std::uint32_t volume =
        TsShadowingShader::FLAG_SIDES | TsShadowingShader::FLAG_NEAR_CAP | TsShadowingShader::FLAG_FAR_CAP;
    EXPECT_EQ(casters[0]->GetShadowingShader()->GetFlags(), volume | TsShadowingShader::FLAG_CLEAR);
    EXPECT_EQ(casters[1]->GetShadowingShader()->GetFlags(), volume);
    EXPECT_EQ(casters[2]->GetShadowingShader()->GetFlags(), volume | TsShadowingShader::FLAG_DARKEN);
    for (RhGeometry* const caster : casters) {
        EXPECT_TRUE(DpyManager::IsInFrame(caster->GetShadowingShader()));
    }
    ASSERT_TRUE(DpyManager::EndFrame());
    ASSERT_TRUE(DpyManager::FlushFrame(false, false));
}

TEST_F(GeometryTest, DrawQueuesTheShaderAndSetsTheMorphTimeANegativeTimeKeepsIt) {
    RhRef<RhGeometry> geometry;
    geometry.attach(MakeGeometry("meshes/plain.msh"));
    ASSERT_TRUE(DpyManager::BeginFrame());
    EXPECT_TRUE(geometry->Draw(nullptr, 2.5f));
    EXPECT_TRUE(DpyManager::IsInFrame(geometry->GetShader()));
    EXPECT_FLOAT_EQ(geometry->GetMorphTime(), 2.5f);
    geometry->setMorphTime(-1.0f);
    EXPECT_FLOAT_EQ(geometry->GetMorphTime(), 2.5f);
    geometry->setMorphTime(0.0f);
    EXPECT_FLOAT_EQ(geometry->GetMorphTime(), 0.0f);
    ASSERT_TRUE(DpyManager::EndFrame());
    ASSERT_TRUE(DpyManager::FlushFrame(false, false));
}

TEST_F(GeometryTest, SceneClearReleasesEveryNode) {
    RhRef<RhScene> scene;
    scene.create();
    RhRef<RhLight> light;
    light.create();
    RhGeometry* const geometry = MakeGeometry("meshes/plain.msh");
    geometry->AddRef();
    scene->drawables.push_back(geometry);
    light->AddRef();
    scene->lights.push_back(light.get());
    EXPECT_EQ(scene->GetScene(), scene.get());
    EXPECT_EQ(geometry->GetRefCount(), 2u);
    EXPECT_EQ(light->GetRefCount(), 2u);
    scene->clear();
    EXPECT_EQ(scene->drawables.size(), 0u);
    EXPECT_EQ(scene->lights.size(), 0u);
    EXPECT_EQ(geometry->GetRefCount(), 1u);
    EXPECT_EQ(light->GetRefCount(), 1u);
    geometry->Release();
}

} // namespace
