// Bodies over real skeletons, skeletal animations and meshes: loading from body and scene models,
// attaching geometry to bones, drawing (tracks, cross-fades, the merged pose and the bone frames),
// the merge's warnings, and capsules finding clips across a body's animations.

#include "SceneFixture.h"

#include "body/BodyCap.h"
#include "body/RhBody.h"
#include "geometry/RhGeometry.h"
#include "managers/TsDpyManager.h"
#include "object/RhRef.h"
#include "resources/TsMesh.h"
#include "resources/TsSkelAnim.h"
#include "resources/TsSkeleton.h"
#include "scene/RhScene.h"
#include "testing/ReportCapture.h"
#include "testing/TestText.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

// Four bones: root, spine one unit up, arm half a unit to the spine's side, leg below the root.
// walk turns the spine about z by 0.2 a key, two keys a second over 2 s; jump turns the arm about
// x over 1 s and holds the spine still. The body carries a skinned quad, a box on its arm and a box on a bone it lacks.
const std::vector<std::pair<std::string, std::string>> kSources = {
    {"mage.skl", "bone root - 0 0 0 0 0 0 1\nbone spine root 0 1 0 0 0 0 1\n"
                 "bone arm spine 0.5 0 0 0 0 0 1\nbone leg root 0 -1 0 0 0 0 1\n"},
    {"walk.ska", "rate 2\ntrack spine r\nkey 0 0 0 1\nkey 0 0 0.0998 0.995\nkey 0 0 0.1987 0.9801\n"
                 "key 0 0 0.2955 0.9553\nkey 0 0 0.3894 0.9211\n"
                 "note 0.5 marche.debut\nnote 2.0 marche.fin\nnote 1.0 saut.debut\n"},
    {"jump.ska", "rate 2\ntrack arm r\nkey 0 0 0 1\nkey 0.2474 0 0 0.9689\nkey 0.4794 0 0 0.8776\n"
                 "track spine r\nkey 0 0 0 1\nkey 0 0 0 1\nkey 0 0 0 1\n"
                 "note 0 saut.debut\nnote 1.0 saut.fin\n"},
    {"quad.txt", "lit\n"
                 "v -0.5 0 0 n 0 0 1 b root 1\nv 0.5 0 0 n 0 0 1 b root 1\n"
                 "v -0.5 1 0 n 0 0 1 b spine 1\nv 0.5 1 0 n 0 0 1 b spine 1\n"
                 "submesh\ncolors 0x000000 0x000000 0xFFFFFF 0x000000\nstate 0x07 0 0.5 0\n"
                 "tri 2 3 0\ntri 0 3 1\n"},
    {"box.txt", "lit\nsubmesh\ncolors 0x000000 0x000000 0xFFFFFF 0x000000\nstate 0x07 0 0.5 0\nbox 0.2 0.2 0.2\n"},
    {"quad.geo", "mesh bodies\\quad.msh\n"},
    {"box.geo", "mesh bodies\\box.msh\n"},
    {"mage.bdy", "skeleton bodies\\mage.skl\nanim bodies\\walk.ska\nanim bodies\\jump.ska\n"
                 "geom bodies\\quad.geo\ngeom bodies\\box.geo bone arm at 0 0.25 0\n"
                 "geom bodies\\box.geo bone tail at 1 2 3\n"},
    {"hero.scn", "node hero - model bodies\\mage.bdy at 1 0 0\n"},
};

constexpr const char* kManifest = "skeleton bodies\\mage.skl mage.skl\n"
                                  "skelanim bodies\\walk.ska walk.ska\n"
                                  "skelanim bodies\\jump.ska jump.ska\n"
                                  "mesh bodies\\quad.msh quad.txt dep=bodies\\mage.skl\n"
                                  "mesh bodies\\box.msh box.txt\n"
                                  "geommdl bodies\\quad.geo quad.geo\n"
                                  "geommdl bodies\\box.geo box.geo\n"
                                  "bodymdl bodies\\mage.bdy mage.bdy\n"
                                  "scenemdl scenes\\hero.scn hero.scn\n"
                                  "skeleton bodies\\big.skl big.skl\n"
                                  "skeleton bodies\\tiny.skl tiny.skl\n"
                                  "skeleton bodies\\tall.skl tall.skl\n";

// More bones than a bone set holds.
std::string BigSkeleton() {
    std::string text = "bone b0 - 0 0 0 0 0 0 1\n";
    for (int i = 1; i < 300; ++i) {
        text += "bone b" + std::to_string(i) + " b" + std::to_string(i - 1) + " 0 0.01 0 0 0 0 1\n";
    }
    return text;
}

// Many bones ahead of the mage's four, so that every one of them gets another index.
std::string TallSkeleton() {
    std::string text = "bone b0 - 0 0 0 0 0 0 1\n";
    for (int i = 1; i < 40; ++i) {
        text += "bone b" + std::to_string(i) + " b0 0 0 0 0 0 0 1\n";
    }
    return text + "bone root b0 0 0 0 0 0 0 1\nbone spine root 0 1 0 0 0 0 1\n"
                  "bone arm spine 0.5 0 0 0 0 0 1\nbone leg root 0 -1 0 0 0 0 1\n";
}

// The angle of a rotation about one axis, from its quaternion's component on that axis.
float AngleOf(const float inAxisComponent, const float inW) {
    return 2.0f * std::atan2(inAxisComponent, inW);
}

class BodyTest : public SceneModelTest {
protected:
    void SetUp() override {
        SceneModelTest::SetUp();
        std::vector<SourceFile> sources = kSources;
        sources.emplace_back("big.skl", BigSkeleton());
        sources.emplace_back("tiny.skl", "bone root - 0 0 0 0 0 0 1\n");
        sources.emplace_back("tall.skl", TallSkeleton());
        OpenAndLoadManifest(sources, kManifest);
        body.attach(RhBody::CreateFromUID(ts::UIDFromName("bodies\\mage.bdy")));
        ASSERT_NE(body.get(), nullptr);
        ASSERT_TRUE(DpyManager::BeginFrame());
    }
    void TearDown() override {
        DpyManager::EndFrame();
        DpyManager::FlushFrame(false, false);
        body.reset();
        SceneModelTest::TearDown();
    }

    float SpineAngle() const { return AngleOf(body->getPose()[1].rotation.z, body->getPose()[1].rotation.w); }
    float ArmAngle() const { return AngleOf(body->getPose()[2].rotation.x, body->getPose()[2].rotation.w); }

    RhRef<RhBody> body;
};

TEST_F(BodyTest, LoadsTheSkeletonAnimationsAndGeometryOnTheBodyAndOnItsBones) {
    ASSERT_NE(body->getSkeleton(), nullptr);
    EXPECT_EQ(body->getSkeleton()->GetNbBones(), 4u);
    EXPECT_EQ(body->getNbAnims(), 2u);
    EXPECT_EQ(body->getBonesGroupCount(), 1u);
    ASSERT_EQ(body->getNbGeoms(), 3u);

    const RhBody::Geom& skin = body->getGeom(0);
    EXPECT_EQ(skin.boneIndex, -1);
    EXPECT_EQ(skin.parentBoneFrame, nullptr);
    ASSERT_NE(skin.geometry->GetMesh(), nullptr);
    EXPECT_NE(skin.geometry->GetMesh()->GetProcess() & TsMesh::PROCESS_NRM_SKINNING, 0u);

    const RhBody::Geom& onArm = body->getGeom(1);
    EXPECT_EQ(onArm.boneIndex, 2);
    ASSERT_NE(onArm.parentBoneFrame, nullptr);
    EXPECT_EQ(onArm.geometry->GetParent(), onArm.parentBoneFrame);
    EXPECT_FLOAT_EQ(onArm.geometry->location.y, 0.25f);

    // A bone the skeleton lacks attaches the geometry to the body itself.
    const RhBody::Geom& onTail = body->getGeom(2);
    EXPECT_EQ(onTail.boneIndex, -1);
    EXPECT_EQ(onTail.parentBoneFrame, nullptr);
    EXPECT_FLOAT_EQ(onTail.geometry->location.z, 3.0f);

    // Durations without a capsule are the animations' end times.
    struct Duration {
        int anim;
        float seconds;
    };
    for (const Duration d : {Duration{0, 2.0f}, Duration{1, 1.0f}, Duration{2, 0.0f}, Duration{-1, 0.0f}}) {
        EXPECT_FLOAT_EQ(body->getAnimDuration(d.anim), d.seconds) << d.anim;
    }
}

TEST_F(BodyTest, GeometryGoesOnABoneOnlyWhenTheSkeletonHasIt) {
    RhRef<RhGeometry> box;
    box.attach(RhGeometry::CreateFromUID(ts::UIDFromName("bodies\\box.geo")));
    ASSERT_NE(box.get(), nullptr);
    EXPECT_FALSE(body->addGeometry(box.get(), 4));
    EXPECT_EQ(body->getNbGeoms(), 3u);
    EXPECT_TRUE(body->addGeometry(box.get(), 3));
    EXPECT_EQ(body->getNbGeoms(), 4u);

    RhRef<RhBody> bare;
    bare.create();
    EXPECT_FALSE(bare->addGeometry(box.get(), 0));
    EXPECT_FALSE(bare->addAnim(body->getAnim(0)));
    EXPECT_TRUE(bare->addGeometry(box.get(), -1));
    EXPECT_EQ(bare->getNbGeoms(), 1u);
}

TEST_F(BodyTest, ASceneEntryNamingABodyModelBecomesABody) {
    RhRef<RhScene> scene;
    scene.attach(RhScene::CreateFromUID(ts::UIDFromName("scenes\\hero.scn")));
    ASSERT_NE(scene.get(), nullptr);
    ASSERT_EQ(scene->drawables.size(), 1u);
    const RhBody* const hero = dynamic_cast<RhBody*>(scene->drawables[0]);
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->nodeId, ts::UIDFromName("hero"));
    EXPECT_NE(hero->getSkeleton(), nullptr);
    EXPECT_EQ(hero->getNbGeoms(), 3u);
    EXPECT_FLOAT_EQ(hero->location.x, 1.0f);
}

TEST_F(BodyTest, ASkeletonOfMoreBonesThanABoneSetHoldsIsRefused) {
    TsSkeleton* big = TsSkeleton::Create(ts::UIDFromName("bodies\\big.skl"));
    ASSERT_NE(big, nullptr);
    ASSERT_EQ(big->GetNbBones(), 300u);
    RhRef<RhBody> bare;
    bare.create();
    tstest::ReportCapture capture;
    bare->setSkeleton(big);
    EXPECT_EQ(bare->getSkeleton(), nullptr);
    EXPECT_EQ(tstest::CountOf(capture.Output(), "Squelette de 300 bones refus"), 1) << capture.Output();
    // The body keeps the skeleton it had.
    body->setSkeleton(big);
    EXPECT_EQ(body->getSkeleton()->GetNbBones(), 4u);
    ts::SafeRelease(&big);
}

// The draws are flushed at the end of each test, skinning the quad against the body's matrices.
TEST_F(BodyTest, ANewSkeletonRemapsTheAnimationsTheSkinnedMeshAndTheBoneFrames) {
    body->Draw(nullptr, 0.0f);
    float t = 0.5f;
    std::vector<TsSkeleton*> held = {body->getSkeleton()};
    held[0]->AddRef();
    RhRef<RhGeometry> onArm;
    onArm.reset(body->getGeom(1).geometry);
    struct Case {
        const char* skeleton;
        std::uint32_t bones;
        int spine; // walk's track and the quad's top vertices follow it
        int arm;   // the box's bone; -1 once it is on the body
    };
    for (const Case test : {Case{"bodies\\tall.skl", 44u, 41, 42}, Case{"bodies\\tiny.skl", 1u, -1, -1},
                            Case{"bodies\\mage.skl", 4u, 1, -1}}) {
        SCOPED_TRACE(test.skeleton);
        // Held until the end: a skeleton no one holds leaves the archive's loaded set.
        TsSkeleton* const skeleton = TsSkeleton::Create(ts::UIDFromName(test.skeleton));
        ASSERT_NE(skeleton, nullptr);
        held.push_back(skeleton);
        body->setSkeleton(skeleton);
        ASSERT_EQ(body->getSkeleton()->GetNbBones(), test.bones);
        EXPECT_EQ(body->getAnim(0)->GetBoneOfTrack(0), test.spine);
        const RhBody::Geom& box = body->getGeom(1);
        EXPECT_EQ(box.geometry, onArm.get());
        EXPECT_EQ(box.boneIndex, test.arm);
        EXPECT_EQ(box.parentBoneFrame != nullptr, test.arm >= 0);
        EXPECT_EQ(onArm->GetParent() == box.parentBoneFrame, test.arm >= 0);
        // Sampling walk writes only bones of the new skeleton: at 1 s, two keys of 0.2 on the spine.
        body->Draw(nullptr, t);
        body->playBonesGroupAnim(0, true, 1.0f, 0.0f, 0);
        body->Draw(nullptr, t + 1.0f);
        t += 10.0f;
        if (test.spine >= 0) {
            const ts::math::Quat& spine = body->getPose()[std::uint32_t(test.spine)].rotation;
            EXPECT_NEAR(AngleOf(spine.z, spine.w), 0.4f, 3e-3f);
        }
    }
    for (TsSkeleton* skeleton : held) {
        ts::SafeRelease(&skeleton);
    }
}

TEST_F(BodyTest, AGeometryLetGoByItsBodyIsNoLongerSkinnedByIt) {
    RhRef<RhGeometry> skin;
    skin.reset(body->getGeom(0).geometry);
    body->releaseGeometries();
    EXPECT_EQ(body->getNbGeoms(), 0u);
    body.reset();
    // Drawn alone, the quad must not read the matrices of the body that is gone.
    skin->Draw(nullptr, 0.0f);
}

TEST_F(BodyTest, TheFirstDrawAdvancesNothingAndBoneFramesFollowThePose) {
    body->playBonesGroupAnim(0, false, 1.0f, 0.0f, 0);
    // (draw time, track time, spine angle): keys every 0.5 s, 0.2 rad apart.
    struct Step {
        float t;
        float time;
        float angle;
    };
    for (const Step step : {Step{100.0f, 0.0f, 0.0f}, Step{100.0f, 0.0f, 0.0f}, Step{100.75f, 0.75f, 0.2f},
                            Step{100.75f, 0.75f, 0.2f}, Step{105.0f, 2.0f, 0.8f}}) {
        body->Draw(nullptr, step.t);
        EXPECT_FLOAT_EQ(body->getBonesGroupAnimTime(0), step.time) << step.t;
        EXPECT_NEAR(SpineAngle(), step.angle, 2e-3f) << step.t;
    }
    // The arm bone's frame sits where the turned spine carries it.
    const RhFrame* const armFrame = body->getGeom(1).parentBoneFrame;
    EXPECT_NEAR(armFrame->location.x, 0.5f * std::cos(0.8f), 2e-3f);
    EXPECT_NEAR(armFrame->location.y, 1.0f + 0.5f * std::sin(0.8f), 2e-3f);
}

TEST_F(BodyTest, ACrossFadeBlendsTheOutgoingClipFromWhereItWasAndEndsAtFullWeight) {
    body->playBonesGroupAnim(0, true, 1.0f, 0.0f, 0);
    body->Draw(nullptr, 0.0f);
    body->Draw(nullptr, 1.0f);
    body->playBonesGroupAnim(1, true, 1.0f, 0.5f, 0);
    EXPECT_TRUE(body->isTrackActive(0, 1));
    // Halfway: walk has gone on to 1.25 s (0.4 rad), jump holds the spine at rest.
    body->Draw(nullptr, 1.25f);
    EXPECT_NEAR(SpineAngle(), 0.2f, 3e-3f);
    body->Draw(nullptr, 1.5f);
    EXPECT_FALSE(body->isTrackActive(0, 1));
    EXPECT_EQ(body->getBonesGroupAnim(0), 1);
    EXPECT_NEAR(SpineAngle(), 0.0f, 1e-4f);
    EXPECT_NEAR(ArmAngle(), 0.5f, 3e-3f);
}

TEST_F(BodyTest, MergeWarningsAndMissingClipsAreLoggedOnceNotEveryFrame) {
    tstest::ReportCapture capture;
    body->setBonesGroupCount(2);
    body->setBonesOfBonesGroup(1, std::vector<std::string>{"arm", "nothing"});
    EXPECT_EQ(tstest::CountOf(capture.Output(), "Nom de bones introuvable nothing"), 1) << capture.Output();

    // Both groups write the arm.
    body->playBonesGroupAnim(0, true, 1.0f, 0.0f, 0);
    body->playBonesGroupAnim(1, true, 1.0f, 0.0f, 1);
    for (const float t : {0.0f, 0.5f, 1.0f}) {
        body->Draw(nullptr, t);
    }
    EXPECT_EQ(tstest::CountOf(capture.Output(), "settés deux fois"), 1) << capture.Output();
    EXPECT_EQ(tstest::CountOf(capture.Output(), "pas été settés"), 0) << capture.Output();

    // Group 1 alone covers only the arm; a clip the body lacks writes nothing.
    body->playBonesGroupAnim(-1, true, 1.0f, 0.0f, 0);
    body->playBonesGroupAnim(7, true, 1.0f, 0.0f, 1);
    for (const float t : {1.5f, 2.0f, 2.5f}) {
        body->Draw(nullptr, t);
    }
    EXPECT_EQ(tstest::CountOf(capture.Output(), "pas été settés"), 1) << capture.Output();
    EXPECT_EQ(tstest::CountOf(capture.Output(), "Animation introuvable"), 1) << capture.Output();
    EXPECT_TRUE(body->isTrackActive(1, 0));
}

TEST_F(BodyTest, ACapsuleFindsClipsAcrossTheAnimationsAndNamesTheBoneGroups) {
    BodyCap cap;
    cap.setAnimCount(3);
    cap.setAnim(0, "marche");
    cap.setAnim(1, "saut");
    cap.setAnim(2, "vol");
    cap.mBonesNames.resize(2);
    cap.mBonesNames[1].names = {"arm", "leg"};
    tstest::ReportCapture capture;
    cap.refreshAnimData(body.get());
    body->setBodyCap(&cap);

    // (slot, start, end): saut's first animation has no end note, the second holds both.
    struct Clip {
        int slot;
        float start;
        float end;
    };
    const Clip clips[] = {{0, 0.5f, 2.0f}, {1, 0.0f, 1.0f}, {0, 0.0f, 0.0f}};
    for (std::uint32_t i = 0; i < 3; ++i) {
        const BodyCap::AnimDesc& desc = cap.getAnimDesc(i);
        EXPECT_EQ(desc.slot, clips[i].slot) << desc.name;
        EXPECT_FLOAT_EQ(desc.start, clips[i].start) << desc.name;
        EXPECT_FLOAT_EQ(desc.end, clips[i].end) << desc.name;
        EXPECT_FLOAT_EQ(body->getAnimDuration(int(i)), clips[i].end - clips[i].start) << desc.name;
    }
    const std::string& log = capture.Output();
    EXPECT_EQ(tstest::CountOf(log, "Note de fin manquante\n"), 1) << log;
    EXPECT_EQ(tstest::CountOf(log, "Impossible de trouver l'animation vol"), 1) << log;
    EXPECT_EQ(tstest::CountOf(log, "Impossible"), 1) << log;
    EXPECT_EQ(tstest::CountOf(log, "\n\n"), 0) << "no blank line: " << log;
    EXPECT_EQ(body->getAnimDuration(3), 0.0f);

    ASSERT_EQ(body->getBonesGroupCount(), 2u);
    EXPECT_EQ(cap.getBonesGroupDesc(1).bones.count(), 2u);
    EXPECT_TRUE(cap.getBonesGroupDesc(1).bones.test(2));
    EXPECT_TRUE(cap.getBonesGroupDesc(1).bones.test(3));

    // A clip plays from its start note: marche at 0 s samples walk at 0.5 s.
    body->playBonesGroupAnim(0, true, 1.0f, 0.0f, 0);
    body->Draw(nullptr, 3.0f);
    EXPECT_NEAR(SpineAngle(), 0.2f, 2e-3f);
}

} // namespace
