/*
 * Feeds hand-built binary images to the model factories and checks what the accessors read from
 * them. An image is prefetched under a class and a UID, the factory checks its size, and
 * getInstance then hands out one shared, counted object that reads the image in place. When the
 * last reference goes, the image is unloaded too. The images carry a different value in each word,
 * so an accessor that reads the wrong offset shows up by its value.
 */
#include "SceneRscFixture.h"

#include "managers/TsRscManager.h"
#include "model/RhBodyMdl.h"
#include "model/RhCameraMdl.h"
#include "model/RhFactory.h"
#include "model/RhFont.h"
#include "model/RhGeometryMdl.h"
#include "model/RhLightMdl.h"
#include "model/RhModelFactories.h"
#include "model/RhSceneMdl.h"
#include "resources/TsRscFactory.h"

#include <algorithm>

namespace {

using rh::mdl::BodyMdlGeom;
using rh::mdl::BodyMdlHeader;

// A body model of two animations and one geometry.
std::vector<std::uint8_t> BodyImage() {
    // The parts follow each other without gaps: the header with its two counts, then the animation
    // UIDs, then the geometries. The counts 2 and 1 must match what is appended below, or the
    // image is refused for its size.
    std::vector<std::uint8_t> image = BytesOf(BodyMdlHeader{UID("mage.skl"), 2, 1});
    for (const RscUID uid : {UID("idle.ska"), UID("walk.ska")}) {
        const auto bytes = BytesOf(uid);
        image.insert(image.end(), bytes.begin(), bytes.end());
    }
    // Everything not set below is zero, so the image has the same bytes on each call.
    BodyMdlGeom geom = {};
    geom.geomMdlUID = UID("hat.geo");
    geom.boneNameUID = UID("head");
    geom.animUID = UID("spin.anm");
    const auto bytes = BytesOf(geom);
    image.insert(image.end(), bytes.begin(), bytes.end());
    return image;
}

class ModelFactoryTest : public SceneRscTest {};

} // namespace

TEST_F(ModelFactoryTest, TheSixFactoriesServeTheirClasses) {
    // The class UIDs are spelled out instead of being taken from the classes, so a changed
    // constant shows up here.
    const RscClassUID classes[] = {0xD34BDF29, 0xCF5D0DB4, 0xA85E7383, 0x88432231, 0x83986B1B, 0x4BB674CF};
    for (const RscClassUID classUID : classes) {
        const RscFactory* const factory = RscManager::FindFactory(classUID);
        ASSERT_NE(factory, nullptr) << std::hex << classUID;
        EXPECT_EQ(factory->GetClassUID(), classUID);
    }
    EXPECT_TRUE(rh::model::RegisterFactories()) << "a second registration changes nothing";
}

TEST_F(ModelFactoryTest, GettersShareOneInstanceAndTheLastReleaseUnloadsTheModel) {
    ASSERT_TRUE(Prefetch(RhBodyMdl::kClassUID, UID("mage.bdy"), BodyImage()));
    EXPECT_FALSE(Prefetch(RhBodyMdl::kClassUID, UID("mage.bdy"), BodyImage())) << "a second prefetch is refused";
    RscFactory* const factory = RscManager::FindFactory(RhBodyMdl::kClassUID);

    RscUID uid = 1;
    // The start values differ from every expected result, so a call that leaves one of them
    // untouched fails the checks.
    std::uint32_t instances = 9, refs = 9, bytes = 9;
    ASSERT_TRUE(factory->GetDescInfo(0, &uid, &instances, &refs, &bytes));
    EXPECT_EQ(uid, UID("mage.bdy"));
    EXPECT_EQ(instances, 0u);
    EXPECT_EQ(refs, 0u);
    // The size is that of the image: 12 for the header, 2 * 4 = 8 for the animation UIDs and 120
    // for the one geometry, 140 in all.
    EXPECT_EQ(bytes, 12u + 8 + 120);

    RhBodyMdl* const first = RhFactory<RhBodyMdl>::getInstance(UID("mage.bdy"));
    RhBodyMdl* const second = RhFactory<RhBodyMdl>::getInstance(UID("mage.bdy"));
    ASSERT_NE(first, nullptr);
    // A second request returns the same object and only raises its count.
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->GetRefCount(), 2u);
    EXPECT_EQ(first->GetUID(), UID("mage.bdy"));
    EXPECT_EQ(first->GetClassUID(), RhBodyMdl::kClassUID);
    ASSERT_TRUE(factory->GetDescInfo(0, &uid, &instances, &refs, &bytes));
    EXPECT_EQ(instances, 1u);
    EXPECT_EQ(refs, 2u);
    // The existing instance adds 20 to the 140 of the image. It is counted once, although there
    // are two references.
    EXPECT_EQ(bytes, 140u + 20);
    // Index 1 is just past the only model. The call fails and also clears the outputs, so no value
    // of the earlier call is left in them.
    EXPECT_FALSE(factory->GetDescInfo(1, &uid, &instances, &refs, &bytes));
    EXPECT_EQ(uid, 0u);
    EXPECT_EQ(bytes, 0u);

    EXPECT_FALSE(factory->FreeRsc(UID("mage.bdy"))) << "refused while an instance exists";
    // Release returns the references that remain: 1 keeps the model loaded, 0 unloads it.
    EXPECT_EQ(first->Release(), 1u);
    EXPECT_TRUE(factory->HasRsc(UID("mage.bdy")));
    EXPECT_EQ(second->Release(), 0u);
    EXPECT_FALSE(factory->HasRsc(UID("mage.bdy"))) << "unloaded with its last reference";
    // getInstance does not load anything, so the unloaded model now gives null.
    EXPECT_EQ(RhFactory<RhBodyMdl>::getInstance(UID("mage.bdy")), nullptr);
}

TEST_F(ModelFactoryTest, FreeRscFreesOnlyALoadedModelWithoutInstance) {
    RscFactory* const factory = RscManager::FindFactory(RhLightMdl::kClassUID);
    EXPECT_FALSE(factory->FreeRsc(UID("never.lgt")));
    // An image of zeros is accepted as a light, since only its size of 36 bytes is checked.
    ASSERT_TRUE(Prefetch(RhLightMdl::kClassUID, UID("sun.lgt"), std::vector<std::uint8_t>(36)));
    EXPECT_TRUE(factory->FreeRsc(UID("sun.lgt")));
    EXPECT_FALSE(factory->HasRsc(UID("sun.lgt")));
    // UID 0 needs no memory; for another UID the size passed in comes back unchanged.
    EXPECT_EQ(factory->GetLoadBSize(0, 36), 0u);
    EXPECT_EQ(factory->GetLoadBSize(UID("sun.lgt"), 36), 36u);
}

TEST_F(ModelFactoryTest, BodyAccessorsReadTheImageInPlaceAndStopAtTheCounts) {
    EXPECT_EQ(RhFactory<RhBodyMdl>::getInstance(UID("mage.bdy")), nullptr) << "never loaded";
    ASSERT_TRUE(Prefetch(RhBodyMdl::kClassUID, UID("mage.bdy"), BodyImage()));
    RhBodyMdl* const body = RhFactory<RhBodyMdl>::getInstance(UID("mage.bdy"));
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetSkeletonUID(), UID("mage.skl"));
    ASSERT_EQ(body->GetNbAnims(), 2u);
    EXPECT_EQ(body->GetAnimUID(1), UID("walk.ska"));
    // Past the end, the UID accessor answers 0 and the geometry accessor further down null, so
    // callers can tell both from a real entry.
    EXPECT_EQ(body->GetAnimUID(2), 0u) << "index equal to the count";
    ASSERT_EQ(body->GetNbGeoms(), 1u);
    ASSERT_NE(body->GetGeom(0), nullptr);
    EXPECT_EQ(body->GetGeom(0)->boneNameUID, UID("head"));
    EXPECT_EQ(body->GetGeom(0)->animUID, UID("spin.anm"));
    EXPECT_EQ(body->GetGeom(1), nullptr);
    body->Release();
}

namespace {

// An image whose 32-bit word at byte offset 4 x i holds inWord(i).
template <typename Word>
std::vector<std::uint8_t> WordImage(const std::uint32_t inBSize, Word (*inWord)(std::uint32_t)) {
    std::vector<std::uint8_t> image;
    // The size is in bytes and should be a multiple of 4. The index starts at 0 on each call, so a
    // second part of an image has to add its own start.
    for (std::uint32_t i = 0; i < inBSize / 4; ++i) {
        const auto bytes = BytesOf(inWord(i));
        image.insert(image.end(), bytes.begin(), bytes.end());
    }
    return image;
}

// The float stored at byte offset 4 x i of the images below.
float FloatAt(const std::uint32_t inWord) {
    // Each word gets its own value, and halves are exact in a float, so the tests can compare with
    // EXPECT_EQ. Offset 20 is word 5 and holds 5.5.
    return 0.5f + float(inWord);
}

} // namespace

TEST_F(ModelFactoryTest, CameraAccessorsReadTheirOffsetsAndControllersZeroAndOneSwapTheirWords) {
    // Floats up to offset 32, then animation UIDs 100 + word index.
    std::vector<std::uint8_t> image = WordImage<float>(32, FloatAt);
    const std::vector<std::uint8_t> anims =
        WordImage<RscUID>(32, [](const std::uint32_t i) { return RscUID(100 + 8 + i); });
    image.insert(image.end(), anims.begin(), anims.end());
    ASSERT_TRUE(Prefetch(RhCameraMdl::kClassUID, UID("view.cam"), image));
    RhCameraMdl* const camera = RhFactory<RhCameraMdl>::getInstance(UID("view.cam"));
    ASSERT_NE(camera, nullptr);
    const struct {
        const char* name;
        float value;
        std::uint32_t offset;
    } fields[] = {
        {"value 0", camera->GetValue0(), 0},
        {"fov", camera->GetFov(), 4},
        {"value 8", camera->GetValue8(), 8},
        {"aspect", camera->GetAspect(), 12},
        {"near", camera->GetNear(), 16},
        {"far", camera->GetFar(), 20},
        {"pair 24 [0]", camera->GetPair24()[0], 24},
        {"pair 24 [1]", camera->GetPair24()[1], 28},
    };
    for (const auto& field : fields) {
        EXPECT_EQ(field.value, FloatAt(field.offset / 4)) << field.name;
    }
    // Only the first two offsets are crossed. Controller 0 reads offset 36 and gives 100 + 9 =
    // 109, controller 1 reads offset 32 and gives 108, and from controller 2 on the offsets rise
    // evenly.
    const std::uint32_t animOffsets[8] = {36, 32, 40, 44, 48, 52, 56, 60};
    for (std::uint32_t k = 0; k < 8; ++k) {
        EXPECT_EQ(camera->GetAnimUID(k), 100 + animOffsets[k] / 4) << "controller " << k;
    }
    // There are eight controllers, so index 8 is the first one past the end.
    EXPECT_EQ(camera->GetAnimUID(8), 0u);
    camera->Release();
}

TEST_F(ModelFactoryTest, LightAccessorsReadTheirOffsets) {
    std::vector<std::uint8_t> image = WordImage<float>(36, FloatAt);
    // The first word is read as an integer, so its float is overwritten with a recognisable
    // number. The fields checked below start at offset 4 and are not touched.
    const auto word0 = BytesOf(std::uint32_t(0xC0FFEE));
    std::copy(word0.begin(), word0.end(), image.begin());
    ASSERT_TRUE(Prefetch(RhLightMdl::kClassUID, UID("sun.lgt"), image));
    RhLightMdl* const light = RhFactory<RhLightMdl>::getInstance(UID("sun.lgt"));
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->GetWord0(), 0xC0FFEEu);
    const struct {
        const char* name;
        float value;
        std::uint32_t offset;
    } fields[] = {
        {"red", light->GetColor()[0], 4},
        {"green", light->GetColor()[1], 8},
        {"blue", light->GetColor()[2], 12},
        {"intensity", light->GetIntensity(), 16},
        {"first pair [0]", light->GetFirstPair()[0], 20},
        {"first pair [1]", light->GetFirstPair()[1], 24},
        {"second pair [0]", light->GetSecondPair()[0], 28},
        {"second pair [1]", light->GetSecondPair()[1], 32},
    };
    for (const auto& field : fields) {
        EXPECT_EQ(field.value, FloatAt(field.offset / 4)) << field.name;
    }
    light->Release();
}

TEST_F(ModelFactoryTest, ImagesOfTheWrongSizeAreRefusedWithTheirUID) {
    const std::vector<std::uint8_t> body = BodyImage();
    std::vector<std::uint8_t> longBody = body;
    longBody.push_back(0);
    // The counts are chosen to overflow: 0x40000000 * 4 and 0x40000000 * 120 are both multiples of
    // 2^32. A size computed in 32 bits would come out as the bare 12 bytes of the header, which is
    // exactly the size of this image.
    std::vector<std::uint8_t> hugeCounts = BytesOf(BodyMdlHeader{0, 0x40000000, 0x40000000});
    // With both counts at 1, the right size is 12 + 4 + 4 = 20 bytes. The resizes below cut it to
    // 16 or extend it with zeros to 24.
    std::vector<std::uint8_t> shortGeometry = BytesOf(rh::mdl::GeometryMdlHeader{1, 1, 1});
    std::vector<std::uint8_t> longGeometry = shortGeometry;
    shortGeometry.resize(16);
    longGeometry.resize(24);
    struct Case {
        const char* what;
        RscClassUID classUID;
        std::vector<std::uint8_t> image;
    };
    // The kinds of fixed size are tried on both sides of it: 132 bytes for a scene entry, 64 for a
    // camera, 36 for a light and 3596 for a font.
    const Case cases[] = {
        {"body cut in its geometry", RhBodyMdl::kClassUID, {body.begin(), body.end() - 1}},
        {"body with a byte more", RhBodyMdl::kClassUID, longBody},
        {"body counts past any image", RhBodyMdl::kClassUID, hugeCounts},
        {"body shorter than its counts", RhBodyMdl::kClassUID, std::vector<std::uint8_t>(8)},
        {"geometry one UID short", RhGeometryMdl::kClassUID, shortGeometry},
        {"geometry one UID long", RhGeometryMdl::kClassUID, longGeometry},
        {"scene of 131 bytes", RhSceneMdl::kClassUID, std::vector<std::uint8_t>(131)},
        {"scene of 133 bytes", RhSceneMdl::kClassUID, std::vector<std::uint8_t>(133)},
        {"camera of 60 bytes", RhCameraMdl::kClassUID, std::vector<std::uint8_t>(60)},
        {"camera of 68 bytes", RhCameraMdl::kClassUID, std::vector<std::uint8_t>(68)},
        {"light of 32 bytes", RhLightMdl::kClassUID, std::vector<std::uint8_t>(32)},
        {"light of 40 bytes", RhLightMdl::kClassUID, std::vector<std::uint8_t>(40)},
        {"font of 3595 bytes", RhFont::kClassUID, std::vector<std::uint8_t>(3595)},
        {"font of 3597 bytes", RhFont::kClassUID, std::vector<std::uint8_t>(3597)},
    };
    for (const Case& c : cases) {
        std::string report;
        // The report must name the UID in decimal, so the refused resource can be found, and
        // nothing of it may stay in the factory.
        EXPECT_FALSE(Prefetch(c.classUID, 1234, c.image, &report)) << c.what;
        EXPECT_NE(report.find("Invalid rsc UID[1234]"), std::string::npos) << c.what << ": " << report;
        EXPECT_FALSE(RscManager::FindFactory(c.classUID)->HasRsc(1234)) << c.what;
    }
    // Two entries of 132 bytes make 264, so any whole number of entries from one up will do. The
    // geometry below uses the same UID 1 without a clash, since each class has its own factory.
    EXPECT_TRUE(Prefetch(RhSceneMdl::kClassUID, 1, std::vector<std::uint8_t>(264)));
    EXPECT_TRUE(Prefetch(RhGeometryMdl::kClassUID, 1, BytesOf(rh::mdl::GeometryMdlHeader{1, 0, 0})));
    // Zero is a multiple of 132 as well, so an empty scene has to be refused separately.
    EXPECT_FALSE(Prefetch(RhSceneMdl::kClassUID, 2, {})) << "an empty image";
}
