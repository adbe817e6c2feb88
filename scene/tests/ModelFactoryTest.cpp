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

namespace {

using rh::mdl::BodyMdlGeom;
using rh::mdl::BodyMdlHeader;

// A body model of two animations and one geometry.
std::vector<std::uint8_t> BodyImage() {
    std::vector<std::uint8_t> image = BytesOf(BodyMdlHeader{UID("mage.skl"), 2, 1});
    for (const RscUID uid : {UID("idle.ska"), UID("walk.ska")}) {
        const auto bytes = BytesOf(uid);
        image.insert(image.end(), bytes.begin(), bytes.end());
    }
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
    std::uint32_t instances = 9, refs = 9, bytes = 9;
    ASSERT_TRUE(factory->GetDescInfo(0, &uid, &instances, &refs, &bytes));
    EXPECT_EQ(uid, UID("mage.bdy"));
    EXPECT_EQ(instances, 0u);
    EXPECT_EQ(refs, 0u);
    EXPECT_EQ(bytes, 12u + 8 + 120);

    RhBodyMdl* const first = RhFactory<RhBodyMdl>::getInstance(UID("mage.bdy"));
    RhBodyMdl* const second = RhFactory<RhBodyMdl>::getInstance(UID("mage.bdy"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->GetRefCount(), 2u);
    EXPECT_EQ(first->GetUID(), UID("mage.bdy"));
    EXPECT_EQ(first->GetClassUID(), RhBodyMdl::kClassUID);
    ASSERT_TRUE(factory->GetDescInfo(0, &uid, &instances, &refs, &bytes));
    EXPECT_EQ(instances, 1u);
    EXPECT_EQ(refs, 2u);
    EXPECT_EQ(bytes, 140u + 20);
    EXPECT_FALSE(factory->GetDescInfo(1, &uid, &instances, &refs, &bytes));
    EXPECT_EQ(uid, 0u);
    EXPECT_EQ(bytes, 0u);

    EXPECT_FALSE(factory->FreeRsc(UID("mage.bdy"))) << "refused while an instance exists";
    EXPECT_EQ(first->Release(), 1u);
    EXPECT_TRUE(factory->HasRsc(UID("mage.bdy")));
    EXPECT_EQ(second->Release(), 0u);
    EXPECT_FALSE(factory->HasRsc(UID("mage.bdy"))) << "unloaded with its last reference";
    EXPECT_EQ(RhFactory<RhBodyMdl>::getInstance(UID("mage.bdy")), nullptr);
}

TEST_F(ModelFactoryTest, FreeRscFreesOnlyALoadedModelWithoutInstance) {
    RscFactory* const factory = RscManager::FindFactory(RhLightMdl::kClassUID);
    EXPECT_FALSE(factory->FreeRsc(UID("never.lgt")));
    ASSERT_TRUE(Prefetch(RhLightMdl::kClassUID, UID("sun.lgt"), std::vector<std::uint8_t>(36)));
    EXPECT_TRUE(factory->FreeRsc(UID("sun.lgt")));
    EXPECT_FALSE(factory->HasRsc(UID("sun.lgt")));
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
    EXPECT_EQ(body->GetAnimUID(2), 0u) << "index equal to the count";
    ASSERT_EQ(body->GetNbGeoms(), 1u);
    ASSERT_NE(body->GetGeom(0), nullptr);
    EXPECT_EQ(body->GetGeom(0)->boneNameUID, UID("head"));
    EXPECT_EQ(body->GetGeom(0)->animUID, UID("spin.anm"));
    EXPECT_EQ(body->GetGeom(1), nullptr);
    body->Release();
}

TEST_F(ModelFactoryTest, CameraControllersZeroAndOneSwapTheirWords) {
    rh::mdl::CameraMdl record = {};
    record.fov = 0.5f;
    record.aspect = 1.5f;
    record.nearPlane = 2.0f;
    record.farPlane = 90.0f;
    for (std::uint32_t slot = 0; slot < 8; ++slot) {
        record.animUIDs[slot] = 100 + slot; // offset 32 + 4 x slot
    }
    ASSERT_TRUE(Prefetch(RhCameraMdl::kClassUID, UID("view.cam"), BytesOf(record)));
    RhCameraMdl* const camera = RhFactory<RhCameraMdl>::getInstance(UID("view.cam"));
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->GetFov(), 0.5f);
    EXPECT_EQ(camera->GetAspect(), 1.5f);
    EXPECT_EQ(camera->GetNear(), 2.0f);
    EXPECT_EQ(camera->GetFar(), 90.0f);
    const RscUID expected[8] = {101, 100, 102, 103, 104, 105, 106, 107};
    for (std::uint32_t k = 0; k < 8; ++k) {
        EXPECT_EQ(camera->GetAnimUID(k), expected[k]) << "controller " << k;
    }
    EXPECT_EQ(camera->GetAnimUID(8), 0u);
    camera->Release();
}

TEST_F(ModelFactoryTest, ImagesOfTheWrongSizeAreRefusedWithTheirUID) {
    const std::vector<std::uint8_t> body = BodyImage();
    std::vector<std::uint8_t> longBody = body;
    longBody.push_back(0);
    std::vector<std::uint8_t> hugeCounts = BytesOf(BodyMdlHeader{0, 0x40000000, 0x40000000});
    std::vector<std::uint8_t> shortGeometry = BytesOf(rh::mdl::GeometryMdlHeader{1, 1, 1});
    std::vector<std::uint8_t> longGeometry = shortGeometry;
    shortGeometry.resize(16);
    longGeometry.resize(24);
    struct Case {
        const char* what;
        RscClassUID classUID;
        std::vector<std::uint8_t> image;
    };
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
        EXPECT_FALSE(Prefetch(c.classUID, 1234, c.image, &report)) << c.what;
        EXPECT_NE(report.find("Invalid rsc UID[1234]"), std::string::npos) << c.what << ": " << report;
        EXPECT_FALSE(RscManager::FindFactory(c.classUID)->HasRsc(1234)) << c.what;
    }
    EXPECT_TRUE(Prefetch(RhSceneMdl::kClassUID, 1, std::vector<std::uint8_t>(264)));
    EXPECT_TRUE(Prefetch(RhGeometryMdl::kClassUID, 1, BytesOf(rh::mdl::GeometryMdlHeader{1, 0, 0})));
    EXPECT_FALSE(Prefetch(RhSceneMdl::kClassUID, 2, {})) << "an empty image";
}
