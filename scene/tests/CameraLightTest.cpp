// Cameras: defaults, the projection with the display's aspect, the view under scaled parents, the
// depth range kept valid, parameter controllers. Lights: defaults, negative times, controllers.

#include "SceneFixture.h"

#include "camera/RhCamera.h"
#include "camera/RhPlayerCamera.h"
#include "core/TsCore_Math.h"
#include "light/RhLight.h"
#include "light/RhPlayerLight.h"
#include "managers/TsDpyManager.h"
#include "object/RhRef.h"
#include "resources/TsAnim.h"
#include "testing/ReportCapture.h"
#include "testing/TestText.h"

#include <cmath>
#include <limits>

namespace {

using ts::math::Matrix;
using ts::math::Quat;
using ts::math::Vec3;

constexpr float kPi = 3.14159265f;

// Each test starts with six small animations loaded, so that it can attach them as parameter
// controllers by name.
class CameraLightTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        // The keys make samples easy to check by hand. fov.anm climbs from 0.5 to 1.5 over two
        // seconds, so t = 1 gives 1.0; pair.anm climbs from 0.25 to 0.75 over four, so t = 2 gives
        // 0.5. wide.anm is a constant 7 but spans -1 to 10, which makes it the one that stretches
        // an animation range at both ends.
        OpenAndLoad({AnimResource("anims/fov.anm", "float linear\nkey 0 0.5\nkey 2 1.5\n"),
                     AnimResource("anims/wide.anm", "float linear\nkey -1 7\nkey 10 7\n"),
                     AnimResource("anims/far.anm", "float linear\nkey 0 0.5\nkey 1 0.5\n"),
                     AnimResource("anims/pair.anm", "float linear\nkey 0 0.25\nkey 4 0.75\n"),
                     AnimResource("anims/amber.anm", "rgb linear\nkey 0 1 0.5 0\nkey 1 1 0.5 0\n"),
                     AnimResource("anims/slide.anm", "loc linear\nkey 0 0 0 0\nkey 3 1 1 1\n")});
        for (const char* const name : {"anims/fov.anm", "anims/wide.anm", "anims/far.anm", "anims/pair.anm",
                                       "anims/amber.anm", "anims/slide.anm"}) {
            Keep(Anim(name));
        }
    }
    // Returns a reference that the caller must release or pass on. A fatal assertion needs a void
    // function, so a null is reported with EXPECT and still returned.
    static TsAnim* Anim(const char* const name) {
        TsAnim* const anim = TsAnim::Create(ts::UIDFromName(name));
        EXPECT_NE(anim, nullptr) << name;
        return anim;
    }
};

// Builds the expected matrix straight from the math library, so a camera's projection can be
// compared with known parameters.
Matrix Perspective(const float fov, const float aspect, const float zNear, const float zFar) {
    Matrix m;
    ts::math::MatrixPerspectiveRH(&m, fov, aspect, zNear, zFar);
    return m;
}

// Passes all sixteen elements as one run starting at m[0][0], which relies on the rows lying one
// after another in memory.
testing::AssertionResult MatrixNear(const Matrix& a, const Matrix& b, const float tolerance = 1e-5f) {
    return tstest::NearFloats(&a.m[0][0], &b.m[0][0], 16, tolerance);
}

// Vectors multiply from the left here, so rows 0 to 2 of a world matrix are the frame's axes and
// row 3 is its translation. The fourth column is left out.
Vec3 Row(const Matrix& m, const int row) {
    return Vec3(m.m[row][0], m.m[row][1], m.m[row][2]);
}

// Axes read from a world matrix carry the parent's scale; normalizing them leaves only the
// direction.
Vec3 Unit(const Vec3& v) {
    Vec3 out;
    return *ts::math::Vec3Normalize(&out, &v);
}

// Reads a as three consecutive floats from its x member. The tolerance is wider than the default
// for matrices because these vectors have gone through further multiplications.
testing::AssertionResult VecNear(const Vec3& a, const Vec3& b) {
    const float expected[3] = {b.x, b.y, b.z};
    return tstest::NearFloats(&a.x, expected, 3, 1e-4f);
}

} // namespace

TEST_F(CameraLightTest, AFreshCameraHasItsDefaultsAndProjectsWithTheDisplayAspect) {
    // The aspect of 2.0 in the projections expected below holds only for a display twice as wide
    // as it is high.
    ASSERT_FLOAT_EQ(DpyManager::GetAspectRatio(), float(kWidth) / float(kHeight));
    RhRef<RhCamera> camera;
    camera.create();
    ASSERT_NE(camera.get(), nullptr);
    EXPECT_FLOAT_EQ(camera->fov, kPi / 4.0f);
    EXPECT_FLOAT_EQ(camera->aspect, 1.0f);
    EXPECT_FLOAT_EQ(camera->zNear, 1.0f);
    EXPECT_FLOAT_EQ(camera->zFar, 500.0f);
    EXPECT_TRUE(camera->geometryFlag);
    Matrix identity;
    ts::math::MatrixIdentity(&identity);
    // Both matrices are already valid after create(), before the first UpdateMatrices.
    EXPECT_TRUE(MatrixNear(camera->GetView(), identity));
    EXPECT_TRUE(MatrixNear(camera->GetProjection(), Perspective(kPi / 4.0f, 2.0f, 1.0f, 500.0f)));
    // The same projection with the camera's own aspect of 1.0 must not match, which shows that the
    // display's ratio took part.
    EXPECT_FALSE(MatrixNear(camera->GetProjection(), Perspective(kPi / 4.0f, 1.0f, 1.0f, 500.0f)));

    camera->fov = 1.0f;
    camera->zNear = 2.0f;
    camera->zFar = 40.0f;
    // The three fields are plain data; the projection is compared only after UpdateMatrices has
    // taken them up.
    camera->UpdateMatrices(0.0f);
    EXPECT_TRUE(MatrixNear(camera->GetProjection(), Perspective(1.0f, 2.0f, 2.0f, 40.0f)));
    camera->ResetParams();
    EXPECT_FLOAT_EQ(camera->zFar, 500.0f);
}

// The view must stay rigid whatever scale the parent passes down. A plain inverse of the world
// matrix would fail: under a parent scale of 2 it would bring a point 4 units ahead of the eye to
// a distance of 2.
TEST_F(CameraLightTest, TheViewUndoesTheCamerasPlacementAlsoUnderAScaledParent) {
    // No scale, an even one and an uneven one. In the uneven case the turn about Y leaves the
    // camera's world X and Z no longer at right angles, but Y stays perpendicular to Z, so the
    // view can still reproduce both axes checked below.
    const Vec3 scales[] = {Vec3(1.0f, 1.0f, 1.0f), Vec3(2.0f, 2.0f, 2.0f), Vec3(1.0f, 3.0f, 0.5f)};
    for (const Vec3& s : scales) {
        SCOPED_TRACE(testing::Message() << "parent scale " << s.x << " " << s.y << " " << s.z);
        RhRef<RhFrame> parent;
        RhRef<RhCamera> camera;
        parent.create();
        camera.create();
        parent->location = Vec3(1.0f, 0.0f, 0.0f);
        parent->scale = s;
        parent->SetDirty();
        camera->location = Vec3(0.0f, 2.0f, 5.0f);
        camera->rotation = Quat(kPi / 6.0f, Vec3(0.0f, 1.0f, 0.0f));
        camera->SetDirty();
        camera->SetParent(parent.get());
        camera->UpdateMatrices(0.0f);

        // The camera's position is the eye, its world Y and Z directions the view's axes.
        const Matrix& world = camera->GetWorldMatrix();
        const Vec3 eye = world.translation();
        const Vec3 back = Unit(Row(world, 2));
        const Vec3 up = Unit(Row(world, 1));
        const Matrix& view = camera->GetView();
        EXPECT_TRUE(VecNear(eye * view, Vec3(0.0f, 0.0f, 0.0f)));
        // The camera looks along its negative Z, so stepping against the back axis lands in front
        // of it, at a negative view depth.
        EXPECT_TRUE(VecNear((eye - back * 4.0f) * view, Vec3(0.0f, 0.0f, -4.0f)));
        EXPECT_TRUE(VecNear((eye + up * 3.0f) * view, Vec3(0.0f, 3.0f, 0.0f)));
    }
}

TEST_F(CameraLightTest, ADepthRangeThatIsNotPositiveAndIncreasingKeepsTheLastGoodOne) {
    RhRef<RhCamera> camera;
    camera.create();
    camera->zNear = 2.0f;
    camera->zFar = 50.0f;
    camera->UpdateMatrices(0.0f);
    // Copied by value, so later updates of the camera cannot change what they are compared with.
    const Matrix good = camera->GetProjection();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Near of zero, near below zero, an empty range, a reversed one, then the two special values.
    // NaN makes every ordered comparison false, so a check that only looks for bad order would let
    // it through; infinity does satisfy 1 < far and has to be refused for not being finite.
    const float pairs[][2] = {{0.0f, 10.0f}, {-1.0f, 10.0f}, {5.0f, 5.0f}, {10.0f, 5.0f}, {nan, 10.0f}, {1.0f, inf}};
    for (const auto& pair : pairs) {
        SCOPED_TRACE(testing::Message() << pair[0] << ".." << pair[1]);
        // A new capture for each pair, so the count of one below belongs to this pair alone.
        tstest::ReportCapture capture;
        camera->zNear = pair[0];
        camera->zFar = pair[1];
        camera->UpdateMatrices(1.0f);
        // The fields themselves are written back to 2 and 50, so the next update starts from a
        // valid range.
        EXPECT_FLOAT_EQ(camera->zNear, 2.0f);
        EXPECT_FLOAT_EQ(camera->zFar, 50.0f);
        EXPECT_TRUE(MatrixNear(camera->GetProjection(), good));
        EXPECT_EQ(capture.Questions(), 0) << "outside data, not an assertion";
        EXPECT_EQ(tstest::CountOf(capture.Output(), "refused, 2..50 kept"), 1) << capture.Output();
        // Kept, then good again: a later bad pair is reported anew.
        camera->UpdateMatrices(2.0f);
    }
}

TEST_F(CameraLightTest, PlayerCameraControllersDriveTheirParametersAndWidenTheRange) {
    RhRef<RhPlayerCamera> camera;
    camera.create();
    ASSERT_NE(camera.get(), nullptr);
    for (std::uint32_t k = 0; k < RhPlayerCamera::kParamAnimCount; ++k) {
        EXPECT_EQ(camera->GetParamAnim(k), nullptr);
    }
    TsAnim* const wide = Anim("anims/wide.anm");
    camera->SetParamAnim(1, wide);
    // One reference is the test's own, the other the camera's. Setting the same controller again
    // must leave the count at 2.
    EXPECT_EQ(wide->GetRefCount(), 2u);
    camera->SetParamAnim(1, wide);
    EXPECT_EQ(wide->GetRefCount(), 2u) << "the same controller again";
    camera->UpdateMatrices(1.0f);
    EXPECT_FLOAT_EQ(camera->fov, kPi / 4.0f) << "controller 1 drives nothing";
    // The range takes in the keys of a controller even if it drives no parameter.
    EXPECT_FLOAT_EQ(camera->GetAnimStart(), -1.0f);
    EXPECT_FLOAT_EQ(camera->GetAnimEnd(), 10.0f);

    struct Case {
        std::uint32_t index;
        const char* anim;
        // A pointer to member lets one loop check a different parameter in each case.
        float RhCamera::*field;
        float expected; // at t = 1
    };
    const Case cases[] = {
        {RhPlayerCamera::kFovAnim, "anims/fov.anm", &RhCamera::fov, 1.0f},
        {RhPlayerCamera::kNearAnim, "anims/fov.anm", &RhCamera::zNear, 1.0f},
        {RhPlayerCamera::kFarAnim, "anims/wide.anm", &RhCamera::zFar, 7.0f},
        {RhPlayerCamera::kAspectAnim, "anims/far.anm", &RhCamera::aspect, 0.5f},
        // No float channel: the parameter stays.
        {RhPlayerCamera::kFovAnim, "anims/slide.anm", &RhCamera::fov, kPi / 4.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.anim);
        // A new camera for each case, so no controller of an earlier case is still attached.
        RhRef<RhPlayerCamera> driven;
        driven.create();
        TsAnim* const anim = Anim(c.anim);
        driven->SetParamAnim(c.index, anim);
        // The camera holds its own reference, so the animation outlives this release and can be
        // sampled in the update.
        anim->Release();
        driven->UpdateMatrices(1.0f);
        EXPECT_FLOAT_EQ(driven.get()->*c.field, c.expected);
    }

    // A null controller empties the slot: the camera's reference goes and the range shrinks back
    // to end at 0.
    camera->SetParamAnim(1, nullptr);
    EXPECT_EQ(wide->GetRefCount(), 1u);
    EXPECT_FLOAT_EQ(camera->GetAnimEnd(), 0.0f);
    wide->Release();
}

TEST_F(CameraLightTest, ALightIsWhiteOfIntensityOneAndIgnoresNegativeTimes) {
    RhRef<RhLight> light;
    light.create();
    ASSERT_NE(light.get(), nullptr);
    EXPECT_TRUE(VecNear(light->color, Vec3(1.0f, 1.0f, 1.0f)));
    EXPECT_FLOAT_EQ(light->intensity, 1.0f);
    EXPECT_FLOAT_EQ(light->firstPair.x, 0.0f);
    EXPECT_FLOAT_EQ(light->firstPair.y, 0.5f);
    EXPECT_FLOAT_EQ(light->secondPair.x, 8.0f);
    EXPECT_FLOAT_EQ(light->secondPair.y, 10.0f);

    light->location = Vec3(4.0f, 0.0f, 0.0f);
    light->SetDirty();
    // A negative time leaves the world matrix as it was, although the light is dirty. The pending
    // move is not lost: the update at 0, the first time accepted, carries it out.
    light->update(-1.0f);
    EXPECT_TRUE(VecNear(light->GetWorldMatrix().translation(), Vec3(0.0f, 0.0f, 0.0f)));
    light->update(0.0f);
    EXPECT_TRUE(VecNear(light->GetWorldMatrix().translation(), Vec3(4.0f, 0.0f, 0.0f)));
}

TEST_F(CameraLightTest, PlayerLightControllersDriveColourIntensityAndBothValuesOfAPair) {
    RhRef<RhPlayerLight> light;
    light.create();
    ASSERT_NE(light.get(), nullptr);
    // The position in this array is the controller's index; a null leaves that slot empty, so the
    // second pair must keep its defaults.
    const char* const names[RhPlayerLight::kParamAnimCount] = {"anims/amber.anm", "anims/wide.anm", "anims/pair.anm",
                                                               nullptr};
    for (std::uint32_t k = 0; k < RhPlayerLight::kParamAnimCount; ++k) {
        if (names[k] != nullptr) {
            TsAnim* const anim = Anim(names[k]);
            light->SetParamAnim(k, anim);
            anim->Release();
        }
    }
    light->update(2.0f);
    EXPECT_TRUE(VecNear(light->color, Vec3(1.0f, 0.5f, 0.0f)));
    EXPECT_FLOAT_EQ(light->intensity, 7.0f);
    // pair.anm at t = 2 gives 0.25 + 0.5 * 2 / 4 = 0.5, and this one float is written to both x
    // and y.
    EXPECT_FLOAT_EQ(light->firstPair.x, 0.5f);
    EXPECT_FLOAT_EQ(light->firstPair.y, 0.5f);
    EXPECT_FLOAT_EQ(light->secondPair.x, 8.0f) << "no controller";
    EXPECT_FLOAT_EQ(light->secondPair.y, 10.0f);
    // The range is the union of the three attached animations: 0 to 1, -1 to 10 and 0 to 4.
    EXPECT_FLOAT_EQ(light->GetAnimStart(), -1.0f);
    EXPECT_FLOAT_EQ(light->GetAnimEnd(), 10.0f);

    // A colour controller needs a colour channel, a pair controller a float one.
    TsAnim* const pair = Anim("anims/pair.anm");
    TsAnim* const amber = Anim("anims/amber.anm");
    // The two animations are swapped on purpose: a float channel goes to the colour and a colour
    // channel to the pair.
    light->SetParamAnim(RhPlayerLight::kColorAnim, pair);
    light->SetParamAnim(RhPlayerLight::kSecondPairAnim, amber);
    // Blue differs from the default white and from amber, so finding it after the update shows
    // that nothing was written over it.
    light->color = Vec3(0.0f, 0.0f, 1.0f);
    light->update(3.0f);
    EXPECT_TRUE(VecNear(light->color, Vec3(0.0f, 0.0f, 1.0f)));
    EXPECT_FLOAT_EQ(light->secondPair.x, 8.0f);
    pair->Release();
    amber->Release();
}
