// Worlds and the frame render over the real display manager: effect bits and their lazy hand-over,
// scene and camera references, the display lights a render sets, and a dumped frame of a lit
// scene with a shadow.

#include "SceneFixture.h"

#include "camera/RhCamera.h"
#include "core/TsCore_Math.h"
#include "core/TsCore_Net.h"
#include "geometry/RhGeometry.h"
#include "kernel/TsDpyContext.h"
#include "kernel/TsDpyRaster.h"
#include "light/RhLight.h"
#include "managers/TsDpyManager.h"
#include "managers/TsProfManager.h"
#include "object/RhRef.h"
#include "objects/TsFrameClear.h"
#include "objects/TsFrameFx.h"
#include "objects/TsGeomShader.h"
#include "objects/TsShader.h"
#include "resources/TsMesh.h"
#include "scene/RhScene.h"
#include "world/RhFrameInterface.h"
#include "world/RhFrameState.h"
#include "world/RhWorld.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

using ts::math::Matrix;
using ts::math::Vec3;
using ts::math::Vec4;

// The one mesh text here with the shadow line; WorldPixelTest hangs this box between the light and
// the wall.
constexpr const char* kCaster = "lit\nshadow\n"
                                "submesh\n"
                                "colors 0x000000 0x000000 0xFFFFFF 0x000000\n"
                                "state 0x07 0 0.5 0\n"
                                "box 1 1 1\n";

class WorldTest : public SceneTest {
protected:
    // The meshes are loaded first because AddGeometry finds them by UID. The world is neither
    // given the scene nor set as the frame's world, so each test chooses how much of that it
    // needs.
    void SetUp() override {
        SceneTest::SetUp();
        OpenAndLoad({MeshResource("meshes/wall.msh", kLitUnitQuad), MeshResource("meshes/caster.msh", kCaster)});
        // The frame state is global and outlives the fixture, so every test installs its own clear
        // object and TearDown releases it again.
        rh::frame::State().mFrameClear = TsFrameClearBase::Create();
        ASSERT_NE(rh::frame::State().mFrameClear, nullptr);
        world.create();
        ASSERT_NE(world.get(), nullptr);
        scene.create();
    }
    void TearDown() override {
        // The frame's reference to the world is dropped first, so that the reset below can release
        // the last one. The frame is synced before the clear object goes, and the garbage is
        // flushed while the display still stands, ahead of the base TearDown.
        rh::frame::SetWorld(nullptr);
        world.reset();
        scene.reset();
        DpyManager::SyncFrame();
        ts::SafeRelease(&rh::frame::State().mFrameClear);
        // Also global: a colour left here would carry over into the next test.
        rh::frame::State().clearColor = 0;
        DpyManager::FlushGarbager();
        SceneTest::TearDown();
    }

    // A geometry of the mesh appended to the scene, placed at the location and scale.
    RhGeometry* AddGeometry(const char* const inMesh, const Vec3& inAt, const Vec3& inScale) {
        TsMesh* mesh = TsMesh::Create(ts::UIDFromName(inMesh));
        TsShader* shader = TsGeomShader::Create(mesh);
        RhGeometry* const geometry = RhGeometry::Create();
        geometry->SetShader(shader, mesh);
        // The geometry holds what it needs after SetShader, so the two references made here are
        // given back.
        ts::SafeRelease(&shader);
        ts::SafeRelease(&mesh);
        geometry->location = inAt;
        geometry->scale = inScale;
        // A changed transform has to be marked, or the world matrix would not follow the new
        // location and scale.
        geometry->SetDirty();
        // The list takes over the reference from Create; the returned pointer is only borrowed,
        // and a test that wants to keep it adds its own reference.
        scene->drawables.push_back(geometry);
        return geometry;
    }
    // Ownership is as in AddGeometry: the scene's list holds the only reference. The light stays
    // at its default place and direction until the caller moves it and marks it dirty.
    RhLight* AddLight(const Vec3& inColor, const float inIntensity) {
        RhLight* const light = RhLight::Create();
        light->color = inColor;
        light->intensity = inIntensity;
        scene->lights.push_back(light);
        return light;
    }
    // The light state the last draw of the frame was queued with.
    static const TsDpyContext::Light& LastDrawLights() {
        // Needs at least one queued draw, as the index is the size minus one. The tests read it
        // after Render and before EndFrame.
        const auto& lights = DpyManager::GetContext()->GetLights();
        return lights[lights.size() - 1];
    }
    // Closes a frame opened by Render, and must run before the next Render. A failed assertion
    // returns from this helper only, not from the test that called it.
    void EndFrame() {
        ASSERT_TRUE(DpyManager::EndFrame());
        ASSERT_TRUE(DpyManager::FlushFrame(false, false));
        DpyManager::SyncFrame();
    }

    // The fixture's own references: a count of 1 in the tests means that nobody but the fixture
    // holds the object.
    RhRef<RhWorld> world;
    RhRef<RhScene> scene;
};

// Compares each component, w included, within 1e-5, and prints both vectors on a mismatch.
testing::AssertionResult SameVec4(const Vec4& a, const Vec4& b) {
    if (std::fabs(a.x - b.x) > 1e-5f || std::fabs(a.y - b.y) > 1e-5f || std::fabs(a.z - b.z) > 1e-5f ||
        std::fabs(a.w - b.w) > 1e-5f) {
        return testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ", " << a.w << ") vs (" << b.x
                                           << ", " << b.y << ", " << b.z << ", " << b.w << ")";
    }
    return testing::AssertionSuccess();
}

TEST_F(WorldTest, EffectsAreBitsModulo32NamedZeroToThreeAndDirtyOnlyOnAChange) {
    EXPECT_STREQ(world->GetEffectName(0), "DFOG");
    EXPECT_STREQ(world->GetEffectName(1), "DOF");
    EXPECT_STREQ(world->GetEffectName(2), "BLOOM");
    EXPECT_STREQ(world->GetEffectName(3), "BLUR");
    EXPECT_EQ(world->GetEffectName(4), nullptr);
    EXPECT_EQ(world->GetEffectName(-1), nullptr);

    EXPECT_FALSE(world->IsDirty());
    // 33 modulo 32 is bit 1, which makes the mask 1 << 1 = 0x2.
    world->EnableEffect(33);
    EXPECT_TRUE(world->IsEffectEnabled(1));
    EXPECT_EQ(world->GetEffects(), 0x2u);
    EXPECT_TRUE(world->IsDirty());

    rh::frame::SetWorld(world.get());
    rh::frame::Render(0.0f, 0.0f);
    EXPECT_FALSE(world->IsDirty()) << "the render hands the mask over";
    EXPECT_EQ(static_cast<TsFrameFxBase*>(world->GetFrameFx())->GetEffects(), 0x2u);
    EXPECT_TRUE(DpyManager::IsInFrame(world->GetFrameFx()));
    EndFrame();

    world->EnableEffect(1);
    EXPECT_FALSE(world->IsDirty()) << "enabling an enabled effect changes nothing";
    // The mask goes from 0x2 to 0x3 and back to 0x2. Each step is a change and marks the world
    // dirty; the mask is not compared with the one last handed over.
    world->EnableEffect(0);
    world->DisableEffect(0);
    EXPECT_TRUE(world->IsDirty()) << "enable then disable hands the unchanged mask again";
    EXPECT_EQ(world->GetEffects(), 0x2u);
}

TEST_F(WorldTest, ANewSceneClearsTheOldOneWhileItIsStillHeldAndTheCameraIsCounted) {
    AddGeometry("meshes/wall.msh", Vec3(0, 0, 0), Vec3(1, 1, 1));
    AddLight(Vec3(1, 1, 1), 1.0f);
    world->SetScene(scene.get());
    // One reference from the fixture and one from the world.
    EXPECT_EQ(scene->GetRefCount(), 2u);
    EXPECT_EQ(world->GetScene(), scene.get());
    // Setting the same scene must be caught early: handled as a change, it would clear the scene
    // that stays in use.
    world->SetScene(scene.get());
    EXPECT_EQ(scene->GetRefCount(), 2u) << "the current scene changes nothing";
    EXPECT_EQ(scene->drawables.size(), 1u);

    // Leaving a scene empties its lists even though the fixture still holds it, so a scene taken
    // out of a world cannot simply be set again with its content.
    world->SetScene(nullptr);
    EXPECT_EQ(world->GetScene(), nullptr);
    EXPECT_EQ(scene->GetRefCount(), 1u);
    EXPECT_EQ(scene->drawables.size(), 0u);
    EXPECT_EQ(scene->lights.size(), 0u);
    EXPECT_EQ(world->GetAnimStart(), 0.0f);
    EXPECT_EQ(world->GetAnimEnd(), 0.0f);

    RhCamera* const camera = RhCamera::Create();
    world->setCamera(camera);
    // Create gave one reference and setCamera added another; after this release only the world's
    // is left, so the pointer is dead once the camera is set to null below.
    camera->Release();
    ASSERT_EQ(world->GetCamera(), camera);
    EXPECT_EQ(camera->GetRefCount(), 1u) << "the world's own reference keeps the camera";
    world->setCamera(nullptr);
}

TEST_F(WorldTest, RenderWithoutAWorldOnlyClears) {
    rh::frame::SetClearColor(0x10, 0x20, 0x30);
    // The state keeps red in the top byte and leaves the lowest byte 0. The clear object gets the
    // colour 8 bits lower, so 0x10203000 becomes 0x00102030 in the check after the render.
    EXPECT_EQ(rh::frame::State().clearColor, 0x10203000u);
    rh::frame::SetWorld(world.get());
    EXPECT_EQ(rh::frame::GetWorld(), world.get());
    EXPECT_EQ(world->GetRefCount(), 2u);
    rh::frame::SetWorld(nullptr);
    EXPECT_EQ(world->GetRefCount(), 1u);

    rh::frame::Render(0.0f, 0.0f);
    EXPECT_TRUE(DpyManager::IsInFrame(rh::frame::State().mFrameClear));
    EXPECT_EQ(DpyManager::GetContext()->GetChain().size(), 1u) << "one draw: the clear";
    EXPECT_EQ(static_cast<TsFrameClearBase*>(rh::frame::State().mFrameClear)->GetColor(), 0x00102030u);
    EndFrame();
}

TEST_F(WorldTest, SceneLightsGoToDisplayLightsOneAndTwoWithTheAmbientInLightZero) {
    // The test never sets the world's ambient, so the 0.5 expected in light 0 is the world's
    // default.
    const Vec4 ambient(0.5f, 0.5f, 0.5f, 1.0f);
    const Vec4 black(0.0f, 0.0f, 0.0f, 0.0f);
    const Vec4 lit(2.0f, 1.0f, 0.0f, 2.0f); // (1, 0.5, 0) at intensity 2
    // White at intensity 0.25. As in the colour above, the w component carries the intensity too.
    const Vec4 second(0.25f, 0.25f, 0.25f, 0.25f);
    const Vec4 white(1.0f, 1.0f, 1.0f, 1.0f);
    struct Case {
        int lightCpt;
        Vec4 expected[3];
    };
    // With one scene light, display light 2 must be turned black, not left at the frame's white
    // default. With three, the last one finds no display light.
    const Case cases[] = {
        {0, {white, white, white}}, // no scene light: the frame's defaults, no ambient
        {1, {ambient, lit, black}},
        {3, {ambient, lit, second}},
    };
    RhGeometry* const wall = AddGeometry("meshes/wall.msh", Vec3(0, 0, 0), Vec3(1, 1, 1));
    // An extra reference keeps the wall valid over all the cases; it is given back at the end.
    wall->AddRef();
    world->SetScene(scene.get());
    rh::frame::SetWorld(world.get());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lightCpt);
        // The entries are already null here, because the pass before released its lights after its
        // frame; clearing only resets the list.
        scene->lights.clear();
        RhLight* third = nullptr;
        // One light for the case 1, two more for the case 3, none for the case 0.
        if (c.lightCpt > 0) {
            AddLight(Vec3(1.0f, 0.5f, 0.0f), 2.0f);
        }
        if (c.lightCpt > 1) {
            AddLight(Vec3(1.0f, 1.0f, 1.0f), 0.25f);
            third = AddLight(Vec3(1.0f, 1.0f, 1.0f), 1.0f);
            third->location = Vec3(0.0f, 0.0f, 5.0f);
            third->SetDirty();
        }
        rh::frame::Render(1.0f, 0.0f);
        const TsDpyContext::Light& lights = LastDrawLights();
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(SameVec4(lights.color[i], c.expected[i])) << "display light " << i;
        }
        if (c.lightCpt == 1) {
            // Directions are counted from the first real light, as the ambient has none: vector[0]
            // belongs to display light 1 and vector[1] to display light 2.
            EXPECT_EQ(lights.vector[1].x, 0.0f);
            EXPECT_EQ(lights.vector[1].z, 0.0f) << "light 2 gets a zero direction";
            EXPECT_EQ(lights.vector[0].z, -1.0f) << "along the light's negated Z axis";
        }
        if (third != nullptr) {
            // Row 3 of the matrix holds the translation. A 5 there shows that the render refreshed
            // the matrix after SetDirty.
            EXPECT_EQ(third->GetWorldMatrix().m[3][2], 5.0f) << "the third light is updated though not shown";
        }
        EndFrame();
        // Released only once the frame has ended. The loop variable is a reference to the pointer,
        // so each entry in the list becomes null and no later clean-up can release it twice.
        for (RhLight*& light : scene->lights) {
            ts::SafeRelease(&light);
        }
    }
    scene->lights.free();
    wall->Release();
}

TEST_F(WorldTest, AConnectedProfilerForcesRedIntoTheClear) {
    // A colour without red, so that any red in the clear can only come from the profiler.
    rh::frame::SetClearColor(0, 0x20, 0);
    const auto clearColor = [] { return static_cast<TsFrameClearBase*>(rh::frame::State().mFrameClear)->GetColor(); };
    rh::frame::Render(0.0f, 0.0f);
    EXPECT_EQ(clearColor(), 0x00002000u) << "device order 0xAARRGGBB";
    EndFrame();

    ASSERT_TRUE(tscore_Net_Init());
    // Comes after the network start, and GetPort below tells which port to connect to.
    ASSERT_TRUE(ProfManager::Init(0));
    const int tool = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(tool, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(ProfManager::GetPort());
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(connect(tool, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    // The connection is taken up inside Update, so it is polled: up to 1000 tries with a pause of
    // 1 ms, about a second, before the assertion gives up.
    for (int i = 0; i < 1000 && !ProfManager::IsConnected(); ++i) {
        ProfManager::Update();
        usleep(1000);
    }
    ASSERT_TRUE(ProfManager::IsConnected());
    rh::frame::Render(0.0f, 0.0f);
    // The 0x00002000 from before with its red byte forced to 0xFF; green and blue stay as they
    // were.
    EXPECT_EQ(clearColor(), 0x00FF2000u);
    EndFrame();
    // The tool's end closes first, then the profiler and the network shut in the reverse order of
    // their start.
    close(tool);
    ProfManager::Shut();
    tscore_Net_Shut();
}

// The camera on +z looks at a wall across z = 0; a box between them, lit by a light over the
// camera's left, throws its shadow onto the wall right of the box.
class WorldPixelTest : public WorldTest {
protected:
    // The clear colour keeps its alpha byte 0.
    static constexpr std::uint32_t kClear = 0x00102030;

    struct Pixel {
        int x;
        int y;
    };
    // Takes the point through view and projection, divides by w and maps -1 to 1 onto the frame.
    // Rows count downwards, so y is flipped: a point in the centre of the view gives (kWidth / 2,
    // kHeight / 2).
    Pixel Projected(const RhCamera& inCamera, const Vec3& inWorld) const {
        Matrix viewProjection;
        ts::math::MatrixMultiply(&viewProjection, &inCamera.GetView(), &inCamera.GetProjection());
        Vec4 clip;
        const Vec4 point(inWorld);
        D3DXVec4Transform(&clip, &point, &viewProjection);
        return {int(std::floor((clip.x / clip.w + 1.0f) * 0.5f * kWidth)),
                int(std::floor((1.0f - clip.y / clip.w) * 0.5f * kHeight))};
    }
    // The pixel must lie inside the frame, as nothing checks the offset. Rows lie one after the
    // other from the top, 4 bytes a pixel.
    std::uint32_t At(const Pixel p) const {
        std::uint32_t pixel = 0;
        std::memcpy(&pixel, pixels.data() + (std::size_t(p.y) * kWidth + std::size_t(p.x)) * 4, 4);
        return pixel;
    }
    // The sum of the three colour channels, from 0 to 765; the alpha byte is left out.
    static int Brightness(const std::uint32_t inPixel) {
        return int((inPixel >> 16) & 0xFF) + int((inPixel >> 8) & 0xFF) + int(inPixel & 0xFF);
    }

    std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(std::size_t(kWidth) * kHeight * 4);
};

TEST_F(WorldPixelTest, TheDumpedFrameShowsTheLitSceneItsShadowAndTheClearColour) {
    // Scaled to 6 wide round x = 0, the wall ends at x = 3, so the point at x = 3.2 further down
    // just misses it.
    AddGeometry("meshes/wall.msh", Vec3(0.0f, 0.0f, 0.0f), Vec3(6.0f, 6.0f, 1.0f));
    AddGeometry("meshes/caster.msh", Vec3(0.0f, 0.0f, 1.5f), Vec3(1.0f, 1.0f, 1.0f));
    RhLight* const light = AddLight(Vec3(1.0f, 1.0f, 1.0f), 0.5f);
    light->location = Vec3(-3.0f, 0.0f, 4.0f);
    light->SetDirty();
    // A weak ambient keeps the shadowed wall distinct from the clear colour, yet well below the
    // part the light reaches.
    world->ambient = Vec4(0.25f, 0.25f, 0.25f, 1.0f);
    RhRef<RhCamera> camera;
    camera.create();
    camera->location = Vec3(0.0f, 0.0f, 8.0f);
    camera->SetDirty();
    world->setCamera(camera.get());
    world->SetScene(scene.get());
    rh::frame::SetWorld(world.get());
    rh::frame::SetClearColor(0x10, 0x20, 0x30);

    rh::frame::Render(0.5f, 0.0f);
    EndFrame();
    // Reads the frame back only after EndFrame has flushed and synced it.
    ASSERT_TRUE(DpyManager::ReadFrame(pixels.data()));

    // From the light through the box's centre onto the wall: x = -3 + 3 * 4 / 2.5 = 1.8.
    const Pixel shadowed = Projected(*camera.get(), Vec3(1.8f, 0.0f, 0.0f));
    const Pixel lit = Projected(*camera.get(), Vec3(-2.0f, 0.0f, 0.0f));
    const Pixel outside = Projected(*camera.get(), Vec3(3.2f, 0.0f, 0.0f));
    // Guards the read below: a point beyond the right edge would land in the next row.
    ASSERT_LT(outside.x, kWidth);
    EXPECT_NE(At(lit), kClear);
    EXPECT_NE(At(shadowed), kClear);
    // The margin of 30 is spread over three channels, so about 10 levels each.
    EXPECT_GT(Brightness(At(lit)), Brightness(At(shadowed)) + 30) << std::hex << At(lit) << " " << At(shadowed);
    EXPECT_EQ(At(outside), kClear);
    EXPECT_EQ(At({0, 0}), kClear);
}

} // namespace
