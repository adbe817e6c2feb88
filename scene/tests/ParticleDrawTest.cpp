// Particles drawn through the display manager: the surface gets one camera-facing quad of four
// vertices a particle, faded by age, and the frame shows them blended over the clear colour.

#include "SceneFixture.h"

#include "camera/RhCamera.h"
#include "core/TsCore_Color.h"
#include "core/TsCore_Math.h"
#include "kernel/TsDpyRaster.h"
#include "kernel/TsHrdwStream.h"
#include "managers/TsDpyManager.h"
#include "object/RhRef.h"
#include "objects/TsFrameClear.h"
#include "particle/RhParticle.h"
#include "particle/RhParticleSystem.h"
#include "resources/TsSurface.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

using ts::math::Matrix;
using ts::math::Vec3;
using ts::math::Vec4;

// Alpha, red, green and blue from the top byte down: red 0x10, green 0x20, blue 0x30. Pixels read
// back with At are compared in this layout.
constexpr std::uint32_t kClear = 0xFF102030;

// Shows the drawable's surface to the test.
class InspectedParticle final : public RhParticle {
public:
    // Goes through Initialised like the other classes here, so the caller receives one reference,
    // or null when Init fails.
    static InspectedParticle* Create() { return Initialised(new InspectedParticle()); }
    // Null until the first draw that has both a system and a camera.
    TsSurface* Surface() const { return surface; }
};

// One vertex of the particle surface's format.
struct QuadVertex {
    float position[3];
    float uv[2];
    std::uint32_t color;
};
// DrawnVertices reads the vertex buffer as an array of this struct, so its size has to be the
// stride: 12 bytes of position, 8 of uv and 4 of colour.
static_assert(sizeof(QuadVertex) == 24);

// Sets up one system with one group, a drawable showing that group and a camera. Tests fill the
// group with Place, draw with Render, then look at the vertices or the pixels.
class ParticleDrawTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        clear = TsFrameClearBase::Create();
        ASSERT_NE(clear, nullptr);
        // SetColor wants alpha in the lowest byte. The shift drops the top byte, so 0xFF102030
        // becomes 0x102030FF.
        clear->SetColor((kClear << 8) | 0xFF);
        system.create();
        camera.create();
        particles.attach(InspectedParticle::Create());
        ASSERT_NE(particles.get(), nullptr);
        group = system->CreateGroup();
        particles->setSystem(system.get(), group);
        // Looking down -z at the origin from 1.5 units.
        camera->location = Vec3(0.0f, 0.0f, 1.5f);
        // location is written directly to the field, so the camera has to be told that its
        // matrices are out of date.
        camera->SetDirty();
    }
    void TearDown() override {
        // Waits for the last frame before anything it drew with is released. The garbager is
        // flushed after the releases, so that it also gets what they leave behind.
        DpyManager::SyncFrame();
        clear->Release();
        particles.reset();
        camera.reset();
        system.reset();
        DpyManager::FlushGarbager();
        SceneTest::TearDown();
    }

    // Particles at the points, of the age and lifetime given, not moving.
    void Place(const std::vector<Vec3>& points, const float age, const float lifetime) {
        // Filled by AllocParticles with the pool index of each new particle. A second call adds to
        // the group and does not replace what is there.
        std::vector<std::uint32_t> indices(points.size());
        ASSERT_TRUE(system->AllocParticles(std::uint32_t(points.size()), group, indices.data()));
        for (std::size_t k = 0; k < points.size(); ++k) {
            RhParticleRecord& particle = system->GetParticles()[indices[k]];
            particle.position = points[k];
            particle.offset = particle.velocity = particle.acceleration = Vec3(0.0f, 0.0f, 0.0f);
            particle.age = age;
            particle.lifetime = lifetime;
        }
    }

    // One frame at t with the particles drawn through the camera; the pixels read back.
    void Render(const float t) {
        // The matrices are updated before the view is applied and the particles are drawn. Draw
        // also steps the system to t, so particles age when t is later than the system's time and
        // stay as placed when it is equal.
        BeginClearedFrame(clear);
        camera->UpdateMatrices(t);
        camera->ApplyView();
        EXPECT_TRUE(particles->Draw(camera.get(), t));
        ASSERT_TRUE(DpyManager::EndFrame());
        ASSERT_TRUE(DpyManager::FlushFrame(false, false));
        // The frame must be finished before its pixels are read.
        DpyManager::SyncFrame();
        ASSERT_TRUE(DpyManager::ReadFrame(pixels.data()));
    }

    std::vector<QuadVertex> DrawnVertices() const {
        TsSurfaceDraw* const draw = particles->Surface()->GetDrawInterface();
        const std::uint16_t n = draw->GetNbVertices(1);
        const auto* const data =
            static_cast<const QuadVertex*>(Hrdw::LockVertexBuffer(draw->GetVertexBuffer(1), 0, 0, Hrdw::LOCK_READONLY));
        // Copied while the buffer is locked, because the pointer is not valid after the unlock.
        // Just the n vertices in use are taken, not the whole room of the surface.
        std::vector<QuadVertex> vertices(data, data + n);
        Hrdw::UnlockVertexBuffer(draw->GetVertexBuffer(1));
        return vertices;
    }

    std::uint32_t At(const int x, const int y) const {
        std::uint32_t pixel = 0;
        // Rows follow one another without padding, four bytes a pixel: x 2, y 1 starts at byte
        // (kWidth + 2) * 4.
        std::memcpy(&pixel, pixels.data() + (std::size_t(y) * kWidth + std::size_t(x)) * 4, 4);
        return pixel;
    }

    // The pixel the camera puts a world point on.
    std::pair<int, int> Projected(const Vec3& world) const {
        // Points are row vectors here, so view comes before projection. The camera's matrices are
        // those of the last Render, which has to come first.
        Matrix viewProjection;
        ts::math::MatrixMultiply(&viewProjection, &camera->GetView(), &camera->GetProjection());
        Vec4 clip;
        const Vec4 point(world);
        D3DXVec4Transform(&clip, &point, &viewProjection);
        // Dividing by w gives -1 to 1 across the picture. x runs from 0 to kWidth, while y is
        // turned over because rows count downwards. The origin, straight ahead of the camera,
        // lands on kWidth / 2, kHeight / 2.
        return {int(std::floor((clip.x / clip.w + 1.0f) * 0.5f * kWidth)),
                int(std::floor((1.0f - clip.y / clip.w) * 0.5f * kHeight))};
    }

    TsFrameClear* clear = nullptr;
    RhRef<RhParticleSystem> system;
    RhRef<RhCamera> camera;
    RhRef<InspectedParticle> particles;
    std::uint32_t group = 0;
    std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(std::size_t(kWidth) * kHeight * 4);
};

} // namespace

TEST_F(ParticleDrawTest, WithoutSystemOrCameraNothingIsDrawnButTheTimeStillAdvances) {
    RhRef<RhParticle> alone;
    alone.create();
    EXPECT_EQ(alone->drawSession, 5);
    EXPECT_EQ(alone->system, nullptr);
    // A camera alone is not enough: without a system there is nothing to draw.
    EXPECT_FALSE(alone->Draw(camera.get(), 1.0f));

    system->Reset(1.0f);
    Place({Vec3(0.0f, 0.0f, 0.0f)}, 0.0f, 10.0f);
    // No camera, so no surface is made and the result is false, yet the system steps from 1 to 3
    // and the particle's age goes from 0 to 2.
    EXPECT_FALSE(particles->Draw(nullptr, 3.0f));
    EXPECT_EQ(system->GetTime(), 3.0f);
    EXPECT_EQ(particles->Surface(), nullptr);
    EXPECT_FLOAT_EQ(system->GetParticles()[0].age, 2.0f);

    // Two drawables of one system at the same time step it once.
    RhRef<RhParticle> second;
    second.create();
    second->setSystem(system.get(), group);
    // One reference is the fixture's and one belongs to each of the two drawables.
    EXPECT_EQ(system->GetRefCount(), 3u);
    ASSERT_TRUE(DpyManager::BeginFrame());
    EXPECT_TRUE(particles->Draw(camera.get(), 4.0f));
    EXPECT_TRUE(second->Draw(camera.get(), 4.0f));
    ASSERT_TRUE(DpyManager::EndFrame());
    // The age is 2 + 1. Had the second Draw stepped the system again, it would be 4.
    EXPECT_FLOAT_EQ(system->GetParticles()[0].age, 3.0f);
    second->setSystem(nullptr, 0);
    EXPECT_EQ(system->GetRefCount(), 2u);
    EXPECT_EQ(second->system, nullptr);
}

TEST_F(ParticleDrawTest, EachParticleBecomesACameraFacingQuadFadedByItsAge) {
    system->Reset(1.0f);
    Place({Vec3(0.0f, 0.0f, 0.0f), Vec3(1.0f, 2.0f, 3.0f), Vec3(-1.0f, 0.5f, 0.0f)}, 3.0f, 4.0f);
    // The offset is added to the position for drawing, which puts this centre at z 3 + 1 = 4.
    // Rendering at the time given to Reset makes no step, and a step would have cleared the
    // offset.
    system->GetParticles()[1].offset = Vec3(0.0f, 0.0f, 1.0f);
    Render(1.0f);

    TsSurfaceDraw* const draw = particles->Surface()->GetDrawInterface();
    // Eight vertices for each of the 64, twice the four of a quad, with the surface double
    // buffered.
    EXPECT_EQ(draw->GetMaxVertices(), 512) << "room for 64 particles";
    EXPECT_TRUE(draw->IsDoubleBuffered());
    ASSERT_EQ(draw->GetNbVertices(1), 12);
    const std::vector<QuadVertex> vertices = DrawnVertices();
    const float corners[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    const float uvs[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    // The second centre lies behind the camera, which stands at z 1.5 looking down -z. It gets its
    // four vertices all the same.
    const Vec3 centres[3] = {Vec3(0, 0, 0), Vec3(1, 2, 4), Vec3(-1, 0.5f, 0)};
    for (int q = 0; q < 3; ++q) {
        for (int c = 0; c < 4; ++c) {
            SCOPED_TRACE(q * 4 + c);
            const QuadVertex& v = vertices[std::size_t(q * 4 + c)];
            EXPECT_FLOAT_EQ(v.position[0], centres[q].x + 0.05f * corners[c][0]);
            EXPECT_FLOAT_EQ(v.position[1], centres[q].y + 0.05f * corners[c][1]);
            EXPECT_FLOAT_EQ(v.position[2], centres[q].z);
            EXPECT_EQ(v.uv[0], uvs[c][0]);
            EXPECT_EQ(v.uv[1], uvs[c][1]);
            // 255 * (1 - 3 / 4) is 63.75, cut to 63, which is 0x3F in the top byte.
            EXPECT_EQ(v.color, 0x3FFF0000u) << "red, alpha 63 at age 3 of 4";
        }
    }
    // Kicks false, false, true, true per quad: the strips are joined by one repeated index.
    const std::uint16_t* const kicks = draw->GetKickIndices(1);
    EXPECT_EQ(std::vector<std::uint16_t>(kicks, kicks + 12),
              (std::vector<std::uint16_t>{0, 1, 2, 3, 5, 7, 8, 9, 11, 13, 14, 15}));
    // After the first quad, a vertex with a false kick moves the index on by two and one with a
    // true kick by one: 3, then 5, 7, 8, 9. Each of the two joins so adds two to the twelve
    // vertices, giving 16.
    EXPECT_EQ(draw->GetKickCount(1, 0, 12), 16u);

    // A turned camera turns the quads with it; more particles than the surface holds grow it.
    camera->rotation = ts::math::Quat(0.5f * 3.14159265f, Vec3(0.0f, 1.0f, 0.0f));
    camera->SetDirty();
    std::vector<Vec3> many(130, Vec3(0.0f, 0.0f, 0.0f));
    // Joins the three particles already there, hence the 133 below. Those three are 3.5 old after
    // the step to 1.5, still short of their lifetime of 4.
    Place(many, 0.0f, 4.0f);
    Render(1.5f);
    const TsSurfaceDraw* const grown = particles->Surface()->GetDrawInterface();
    EXPECT_EQ(grown->GetMaxVertices(), 8 * 133);
    EXPECT_EQ(grown->GetNbVertices(1), 4 * 133);
    const std::vector<QuadVertex> turned = DrawnVertices();
    EXPECT_NEAR(turned[0].position[0], 0.0f, 1e-6f);
    EXPECT_NEAR(std::fabs(turned[0].position[2]), 0.05f, 1e-6f) << "the camera's x axis lies along world z";
    // Vertex 12 is the first of the fourth quad, the first particle of the new batch: 255 * (1 -
    // 0.5 / 4) is 223.1, cut to 223.
    EXPECT_EQ(turned[12].color >> 24, 223u) << "aged 0.5 of 4 by the step to 1.5";
}

TEST_F(ParticleDrawTest, TheFrameShowsTheParticlesBlendedOverTheClearColour) {
    const std::vector<Vec3> points = {Vec3(-0.3f, 0.2f, 0.0f), Vec3(0.3f, -0.2f, 0.0f)};
    system->Reset(1.0f);
    Place(points, 2.0f, 4.0f);
    Render(1.0f);
    const std::uint32_t clearRed = (kClear >> 16) & 0xFF;
    for (const Vec3& point : points) {
        const auto [x, y] = Projected(point);
        SCOPED_TRACE(testing::Message() << x << "," << y);
        ASSERT_GE(x, 1);
        ASSERT_LT(x, kWidth - 1);
        const std::uint32_t pixel = At(x, y);
        EXPECT_NE(pixel, kClear);
        // Added by the particle's alpha (127 at age 2 of 4) onto the clear colour.
        const int red = int((pixel >> 16) & 0xFF);
        // 16 from the clear colour plus 127 is 143. Green and blue keep their clear values, which
        // a blend that also weakened the background would not leave alone.
        EXPECT_NEAR(red, int(clearRed) + 127, 3);
        EXPECT_NEAR(int((pixel >> 8) & 0xFF), int((kClear >> 8) & 0xFF), 2);
        EXPECT_NEAR(int(pixel & 0xFF), int(kClear & 0xFF), 2);
    }
    // The quads reach 0.05 from their centres, so neither the corner nor the middle of the picture
    // is touched.
    EXPECT_EQ(At(0, 0), kClear);
    EXPECT_EQ(At(kWidth / 2, kHeight / 2), kClear) << "nothing between the particles";
}
