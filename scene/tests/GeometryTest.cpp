// Geometry over real meshes and display shaders: the shadowing shader that comes with shadow data,
// the shadow volume chain of a scene's casters, the morph time; geometry from its models: the draw
// session of inverted culling, morph weights in percent.

#include "SceneFixture.h"
#include "ScreenProjection.h"

#include "frame/RhDrawable.h"
#include "geometry/RhGeometry.h"
#include "light/RhLight.h"
#include "managers/TsDpyManager.h"
#include "object/RhRef.h"
#include "objects/TsFrameClear.h"
#include "objects/TsGeomShader.h"
#include "objects/TsShader.h"
#include "objects/TsShadowingShader.h"
#include "resources/TsMesh.h"
#include "scene/RhScene.h"
#include "world/RhFrameInterface.h"
#include "world/RhFrameState.h"
#include "world/RhWorld.h"

#include <string>
#include <vector>

namespace {

// A small lit box with the flags given, one line each.
std::string BoxMesh(const std::string& flags) {
    // Each flag must bring its own newline because the text is put straight between the lit line
    // and the submesh. With "shadow\n" the result starts "lit\nshadow\nsubmesh\n", and with an
    // empty string "lit\nsubmesh\n".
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
        // The two meshes are the same box and differ only in the shadow line, so a different
        // result between them can only come from the shadow data.
        OpenAndLoad(
            {MeshResource("meshes/plain.msh", BoxMesh("")), MeshResource("meshes/caster.msh", BoxMesh("shadow\n"))});
    }
    void TearDown() override {
        // The frame is synchronised before the garbage is flushed, and both must happen before the
        // base class takes its own setup down.
        DpyManager::SyncFrame();
        DpyManager::FlushGarbager();
        SceneTest::TearDown();
    }

    // A geometry showing the mesh through the geometry shader.
    RhGeometry* MakeGeometry(const char* const inMesh) {
        TsMesh* mesh = TsMesh::Create(ts::UIDFromName(inMesh));
        // The checks here are EXPECT because a googletest ASSERT returns without a value, which a
        // function returning a pointer cannot do.
        EXPECT_NE(mesh, nullptr);
        TsShader* shader = TsGeomShader::Create(mesh);
        EXPECT_NE(shader, nullptr);
        RhGeometry* const geometry = RhGeometry::Create();
        EXPECT_TRUE(geometry->SetShader(shader, mesh));
        // Once SetShader has been called the geometry holds the shader and the mesh itself, so the
        // local references are given back. The reference from RhGeometry::Create stays with the
        // caller, who must attach it, release it or hand it to a list.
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
        // The geometry arrives with a reference this test owns, so it is attached instead of being
        // counted a second time.
        geometry.attach(MakeGeometry(c.mesh));
        ASSERT_NE(geometry->GetMesh(), nullptr);
        ASSERT_NE(geometry->GetShader(), nullptr);
        EXPECT_EQ(geometry->CastsShadow(), c.casts);
        // The shader pointer must agree with CastsShadow in both directions: null for the plain
        // box, set for the caster.
        EXPECT_EQ(geometry->GetShadowingShader() != nullptr, c.casts);

        // Replacing the mesh by none drops the shadowing shader with it.
        geometry->SetShader(geometry->GetShader(), nullptr);
        // The call above passes the geometry its own shader, so only the mesh changes. For the
        // caster CastsShadow turns from true to false, while for the plain box it was false
        // already.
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
    // The scene's list owns one reference for each entry and gives it up on clear. The drawable is
    // also held by the RhRef, so it needs the extra AddRef first; the geometries below go in with
    // the reference they were created with.
    scene->drawables.push_back(empty.get());
    scene->drawables.push_back(MakeGeometry("meshes/plain.msh"));
    // The array keeps borrowed pointers for the comparisons below. They stay valid because the
    // scene holds the casters until the test ends.
    for (RhGeometry*& caster : casters) {
        caster = MakeGeometry("meshes/caster.msh");
        scene->drawables.push_back(caster);
    }
    RhRef<RhLight> light;
    light.create();
    // The answer must be true although the first two entries of the list cast nothing.
    EXPECT_TRUE(scene->CastsShadow());

    ASSERT_TRUE(DpyManager::BeginFrame());
    // Both ends of the chain start as null, so the checks below show that DrawShadow filled them:
    // first with the third entry of the list, last with the fifth.
    RhDrawable* first = nullptr;
    RhDrawable* last = nullptr;
    scene->DrawShadow(nullptr, light.get(), 7, &first, &last);
    EXPECT_EQ(first, casters[0]);
    EXPECT_EQ(last, casters[2]);
    // Every caster draws sides, near cap and far cap. Its place in the chain adds the rest: the
    // first also clears, the middle one adds nothing and the last also darkens. With a single pair
    // of clear and darken, the three volumes count together as one shadow.
    const std::uint32_t volume =
        TsShadowingShader::FLAG_SIDES | TsShadowingShader::FLAG_NEAR_CAP | TsShadowingShader::FLAG_FAR_CAP;
    EXPECT_EQ(casters[0]->GetShadowingShader()->GetFlags(), volume | TsShadowingShader::FLAG_CLEAR);
    EXPECT_EQ(casters[1]->GetShadowingShader()->GetFlags(), volume);
    EXPECT_EQ(casters[2]->GetShadowingShader()->GetFlags(), volume | TsShadowingShader::FLAG_DARKEN);
    for (RhGeometry* const caster : casters) {
        EXPECT_TRUE(DpyManager::IsInFrame(caster->GetShadowingShader()));
    }
    // The frame is ended and flushed inside the test, so none is left open when TearDown
    // synchronises.
    ASSERT_TRUE(DpyManager::EndFrame());
    ASSERT_TRUE(DpyManager::FlushFrame(false, false));
}

TEST_F(GeometryTest, DrawQueuesTheShaderAndSetsTheMorphTimeANegativeTimeKeepsIt) {
    RhRef<RhGeometry> geometry;
    geometry.attach(MakeGeometry("meshes/plain.msh"));
    ASSERT_TRUE(DpyManager::BeginFrame());
    // The second argument is the time: Draw stores it as the morph time besides queuing the
    // shader.
    EXPECT_TRUE(geometry->Draw(nullptr, 2.5f));
    EXPECT_TRUE(DpyManager::IsInFrame(geometry->GetShader()));
    EXPECT_FLOAT_EQ(geometry->GetMorphTime(), 2.5f);
    // A negative time means "leave it as it is", so 2.5 survives. Zero is the border case and does
    // count as a time, as the next call shows.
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
    // The extra reference lets the test look at the geometry after the clear. Created with 1 and
    // raised to 2, it falls back to 1 when the list lets go. The light follows the same count,
    // with the RhRef as its other owner.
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
    // This gives back the test's own reference, the last one after the clear.
    geometry->Release();
}

} // namespace

namespace {

// A quad from y = -1 to 0, lit by the ambient light alone, whose target raises the top edge by 2, with a morph
// animation holding the target's weight at 50 percent; and a box whose culling is inverted.
const std::vector<SceneModelTest::SourceFile> kModelSources = {
    {"raise.txt", "lit\nmorphable\n"
                  "v -0.5 -1 0 n 0 0 1\nv -0.5 0 0 n 0 0 1\nv 0.5 0 0 n 0 0 1\nv 0.5 -1 0 n 0 0 1\n"
                  "submesh\ncolors 0x000000 0xFFFFFF 0xFFFFFF 0x000000\nstate 0x07 0 0.5 0\n"
                  "tri 1 2 0\ntri 0 2 3\n"},
    {"raise.mtg", "id 1\ndelta 1 0 2 0\ndelta 2 0 2 0\n"},
    {"half.man", "target 1 linear\nkey 0 50\nkey 10 50\n"},
    {"raise.geo", "mesh meshes\\raise.msh\nmorphtarget meshes\\raise.mtg\nmorphanim meshes\\half.man\n"},
    {"inside.txt", BoxMesh("cull-inverted\n")},
    {"inside.geo", "mesh meshes\\inside.msh\n"},
    {"outside.txt", BoxMesh("")},
    {"outside.geo", "mesh meshes\\outside.msh\n"},
};

// Each line names the kind, the name in the archive and the source. The quad's mesh also declares
// its morph target as a dependency, and the target stands on the line before it.
constexpr const char* kModelManifest = "morphtarget meshes\\raise.mtg raise.mtg\n"
                                       "mesh meshes\\raise.msh raise.txt dep=meshes\\raise.mtg\n"
                                       "morphanim meshes\\half.man half.man\n"
                                       "geommdl meshes\\raise.geo raise.geo\n"
                                       "mesh meshes\\inside.msh inside.txt\n"
                                       "geommdl meshes\\inside.geo inside.geo\n"
                                       "mesh meshes\\outside.msh outside.txt\n"
                                       "geommdl meshes\\outside.geo outside.geo\n";

class GeometryModelTest : public SceneModelTest {
protected:
    void SetUp() override {
        SceneModelTest::SetUp();
        OpenAndLoadManifest(kModelSources, kModelManifest);
    }
};

} // namespace

TEST_F(GeometryModelTest, AMeshWithInvertedCullingIsDrawnInSessionTwoOthersInThree) {
    struct Case {
        const char* model;
        std::uint8_t session;
    };
    ASSERT_TRUE(DpyManager::BeginFrame());
    for (const Case c : {Case{"meshes\\inside.geo", 2}, Case{"meshes\\outside.geo", 3}}) {
        RhRef<RhGeometry> geometry;
        geometry.attach(RhGeometry::CreateFromUID(ts::UIDFromName(c.model)));
        ASSERT_NE(geometry.get(), nullptr) << c.model;
        // Both models are the same box apart from the culling flag, so the session must follow
        // from the mesh's culling.
        EXPECT_EQ(geometry->GetDrawSession(), c.session) << c.model;
        EXPECT_TRUE(geometry->Draw(nullptr, 0.0f));
        EXPECT_TRUE(DpyManager::IsInFrame(geometry->GetShader())) << c.model;
    }
    ASSERT_TRUE(DpyManager::EndFrame());
    ASSERT_TRUE(DpyManager::FlushFrame(false, false));
}

TEST_F(GeometryModelTest, AMorphWeightOfFiftyMovesTheTargetHalfway) {
    // The frame state is shared by the whole program, so the clear object and the world put into
    // it here are taken out again before the test ends.
    rh::frame::State().mFrameClear = TsFrameClearBase::Create();
    ASSERT_NE(rh::frame::State().mFrameClear, nullptr);
    RhRef<RhScene> scene;
    scene.create();
    RhGeometry* const quad = RhGeometry::CreateFromUID(ts::UIDFromName("meshes\\raise.geo"));
    ASSERT_NE(quad, nullptr);
    // The list takes over the reference from CreateFromUID, which is why the quad is not released
    // here.
    scene->drawables.push_back(quad);
    RhRef<RhCamera> camera;
    camera.create();
    camera->location = ts::math::Vec3(0.0f, 0.0f, 6.0f);
    // The location is written straight into a public field, so the camera has to be told that it
    // changed.
    camera->SetDirty();
    RhRef<RhWorld> world;
    world.create();
    world->ambient = ts::math::Vec4(1.0f, 1.0f, 1.0f, 1.0f);
    world->setCamera(camera.get());
    world->SetScene(scene.get());
    rh::frame::SetWorld(world.get());
    // With a black background, a pixel other than zero means that the quad was drawn there.
    rh::frame::SetClearColor(0, 0, 0);

    // Both keys of the animation hold 50, so the weight does not depend on the exact time reached
    // between them. Render is called without a BeginFrame, and the test ends the frame afterwards.
    rh::frame::Render(1.0f, 0.0f);
    ASSERT_TRUE(DpyManager::EndFrame());
    ASSERT_TRUE(DpyManager::FlushFrame(false, false));
    // Synchronising comes before the read so that the pixels are those of the finished frame.
    DpyManager::SyncFrame();
    std::vector<std::uint32_t> pixels(std::size_t(kWidth) * kHeight);
    ASSERT_TRUE(DpyManager::ReadFrame(pixels.data()));
    // The world is taken out of the frame state before the test drops its own reference.
    rh::frame::SetWorld(nullptr);
    world.reset();
    ts::SafeRelease(&rh::frame::State().mFrameClear);

    // The top edge goes from 0 to 1: drawn just below y = 1, not above it.
    const auto at = [&](const float inY) {
        // The point is projected with the camera that drew the frame, then looked up row by row.
        // The mask drops the top byte, so only the colour is compared.
        const ScreenPoint p = ProjectToPixels(*camera.get(), ts::math::Vec3(0.0f, inY, 0.0f), kWidth, kHeight);
        return pixels[std::size_t(p.y) * kWidth + std::size_t(p.x)] & 0xFFFFFFu;
    };
    // The height -0.5 lies in the quad with or without the morph. At 0.8 a pixel is drawn only if
    // the edge rose, and at 1.2 only if it rose too far: the full weight would put it at 0 + 2 =
    // 2, half of it at 1.
    EXPECT_NE(at(-0.5f), 0u);
    EXPECT_NE(at(0.8f), 0u);
    EXPECT_EQ(at(1.2f), 0u);
}
