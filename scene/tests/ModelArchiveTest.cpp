/*
 * Builds one model of every kind from text sources, loads them through the archive and checks that
 * each value comes back as written. The models refer to each other and to skeletons, animations,
 * meshes and bitmaps, so the tests also cover how a load pulls in those parts and how long they
 * stay. Instances are taken from a factory by UID and must be released; a model holds its parts
 * until its own last reference goes. Names are compared as UIDs throughout, and UID 0 stands for
 * none.
 */
#include "SceneRscFixture.h"

#include "camera/RhPlayerCamera.h"
#include "core/TsCore.h"
#include "light/RhPlayerLight.h"
#include "load/RhLoader.h"
#include "managers/TsRscManager.h"
#include "model/RhBodyMdl.h"
#include "model/RhCameraMdl.h"
#include "model/RhFactory.h"
#include "model/RhFont.h"
#include "model/RhGeometryMdl.h"
#include "model/RhLightMdl.h"
#include "model/RhSceneMdl.h"
#include "resources/TsAnim.h"
#include "resources/TsMesh.h"
#include "resources/TsSkeleton.h"

#include <cmath>

namespace {

// A body with its skeleton, two animations and a textured geometry on its head, a camera, a
// light, a scene placing them, and a font: every model kind from its text source.
const std::vector<std::pair<std::string, std::string>> kSources = {
    {"mage.skl", "bone root - 0 0 0 0 0 0 1\nbone spine root 0 1 0 0 0 0 1\nbone head spine 0 1 0 0 0 0 1\n"},
    {"idle.ska", "rate 4\ntrack head r\nkey 0 0 0 1\nkey 0 0 0.3827 0.9239\n"},
    {"walk.ska", "rate 4\ntrack spine r\nkey 0 0 0 1\nkey 0 0.3827 0 0.9239\n"},
    {"spin.anm", "loc linear\nkey 0 0 0 0\nkey 1 1 0 0\n"},
    {"fov.anm", "float linear\nkey 0 0.5\nkey 1 1.0\n"},
    {"skin.txt", "size 8 8\nfill 0xFFFFFFFF\n"},
    {"hat.txt", "lit\nsubmesh\nbitmap textures\\skin.png\nstate 0 0 1 0\nbox 1 1 1\n"},
    {"hat.geo", "mesh bodies\\hat.msh\n"},
    {"mage.bdy", "skeleton bodies\\mage.skl\nanim bodies\\idle.ska\nanim bodies\\walk.ska\n"
                 "geom bodies\\hat.geo bone head at 0 0.5 0 rot 0 0 0 2 scale 2 2 2 anim bodies\\spin.anm\n"},
    {"view.cam",
     "fov 0.9\naspect 1.25\nnear 0.5\nfar 200\ncontroller 0 anims\\fov.anm\ncontroller 1 anims\\spin.anm\n"},
    {"sun.lgt", "color 1 0.5 0\nintensity 2\nfirst 0.25 0.75\nsecond 4 6\n"},
    {"arena.scn", "node root -\nnode view root model cameras\\view.cam at 0 2 -5\n"
                  "node mage root model bodies\\mage.bdy anim anims\\spin.anm\nnode sun late model lights\\sun.lgt\n"
                  "node late - scale 2 2 2\n"},
    {"small.fnt", "font 21 16 12 128 128\nglyph 32 0 0 1 0 0 16 3\nglyph 65 109 42 7 8 0 4 7\n"},
};

// The source spin.anm is built twice, once under bodies for the hat and once under anims for the
// camera and the scene. Those are two resources with their own UIDs, and with fov.anm they make
// three of the animation class.
constexpr const char* kManifest = "skeleton bodies\\mage.skl mage.skl\n"
                                  "skelanim bodies\\idle.ska idle.ska\n"
                                  "skelanim bodies\\walk.ska walk.ska\n"
                                  "anim bodies\\spin.anm spin.anm\n"
                                  "anim anims\\spin.anm spin.anm\n"
                                  "anim anims\\fov.anm fov.anm\n"
                                  "bitmap textures\\skin.png skin.txt\n"
                                  "mesh bodies\\hat.msh hat.txt\n"
                                  "geommdl bodies\\hat.geo hat.geo\n"
                                  "bodymdl bodies\\mage.bdy mage.bdy\n"
                                  "cameramdl cameras\\view.cam view.cam\n"
                                  "lightmdl lights\\sun.lgt sun.lgt\n"
                                  "scenemdl scenes\\arena.scn arena.scn\n"
                                  "fontmdl fonts\\small.fnt small.fnt\n";

// What loading the body model alone must bring along.
const char* const kBodyParts[] = {"bodies\\mage.skl", "bodies\\idle.ska", "bodies\\walk.ska",  "bodies\\hat.geo",
                                  "bodies\\spin.anm", "bodies\\hat.msh",  "textures\\skin.png"};

class ModelArchiveTest : public SceneRscTest {
protected:
    void SetUp() override {
        SceneRscTest::SetUp();
        OpenArchive(kSources, kManifest);
    }
};

} // namespace

TEST_F(ModelArchiveTest, LoadingABodyModelAloneBringsItsPartsOverSeveralUpdates) {
    // Only the body is asked for. The rest follows from what each resource refers to, several
    // levels deep: body, hat geometry, hat mesh, skin bitmap.
    rh::load::Request(UID("bodies\\mage.bdy"));
    EXPECT_FALSE(rh::load::IsIdle());
    int updates = 0;
    // The turns are counted to show that the work is spread over more than one update; the limit
    // keeps a stuck load from hanging the test.
    for (; updates < 10000 && !rh::load::IsIdle(); ++updates) {
        ts::core::Update();
        rh::load::Update();
    }
    EXPECT_GT(updates, 1);
    ASSERT_TRUE(rh::load::IsIdle());
    EXPECT_TRUE(RscManager::HasRsc(UID("bodies\\mage.bdy")));
    for (const char* const part : kBodyParts) {
        EXPECT_TRUE(RscManager::HasRsc(UID(part))) << part;
    }
}

TEST_F(ModelArchiveTest, EveryModelKindReadsBackWhatItsSourceSays) {
    Load({"bodies\\mage.bdy", "cameras\\view.cam", "lights\\sun.lgt", "scenes\\arena.scn", "fonts\\small.fnt"});

    // Each getInstance hands out a reference, and every block below gives its own back with
    // Release.
    RhBodyMdl* const body = RhFactory<RhBodyMdl>::getInstance(UID("bodies\\mage.bdy"));
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetSkeletonUID(), UID("bodies\\mage.skl"));
    ASSERT_EQ(body->GetNbAnims(), 2u);
    EXPECT_EQ(body->GetAnimUID(0), UID("bodies\\idle.ska"));
    EXPECT_EQ(body->GetAnimUID(1), UID("bodies\\walk.ska"));
    ASSERT_EQ(body->GetNbGeoms(), 1u);
    const rh::mdl::BodyMdlGeom& geom = *body->GetGeom(0);
    EXPECT_EQ(geom.geomMdlUID, UID("bodies\\hat.geo"));
    // The bone is stored by the UID of its name, not as an index into the skeleton.
    EXPECT_EQ(geom.boneNameUID, UID("head"));
    EXPECT_EQ(geom.location[1], 0.5f);
    // The source gives the rotation 0 0 0 2, which has length 2, so the stored w is 2 / 2 = 1.
    EXPECT_EQ(geom.rotation[3], 1.0f) << "normalised";
    EXPECT_EQ(geom.scale[2], 2.0f);
    EXPECT_EQ(geom.animUID, UID("bodies\\spin.anm"));

    // The geometry model was not named in the Load call; it is there because the body brought it
    // along.
    RhGeometryMdl* const geometry = RhFactory<RhGeometryMdl>::getInstance(UID("bodies\\hat.geo"));
    ASSERT_NE(geometry, nullptr);
    EXPECT_EQ(geometry->GetMeshUID(), UID("bodies\\hat.msh"));
    EXPECT_EQ(geometry->GetNbMorphTargets(), 0u);
    // Without morph targets even index 0 is past the end, and the answer is 0.
    EXPECT_EQ(geometry->GetMorphAnimUID(0), 0u);
    geometry->Release();
    body->Release();

    RhCameraMdl* const camera = RhFactory<RhCameraMdl>::getInstance(UID("cameras\\view.cam"));
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->GetFov(), 0.9f);
    EXPECT_EQ(camera->GetAspect(), 1.25f);
    EXPECT_EQ(camera->GetNear(), 0.5f);
    EXPECT_EQ(camera->GetFar(), 200.0f);
    EXPECT_EQ(camera->GetAnimUID(0), UID("anims\\fov.anm"));
    EXPECT_EQ(camera->GetAnimUID(1), UID("anims\\spin.anm"));
    EXPECT_EQ(camera->GetAnimUID(2), 0u);
    // The raw words show the crossed storage that GetAnimUID hides: controller 0 is word 36 / 4 =
    // 9 and controller 1 is word 32 / 4 = 8.
    const auto* const words = static_cast<const std::uint32_t*>(camera->GetData());
    EXPECT_EQ(words[36 / 4], UID("anims\\fov.anm")) << "controller 0 is stored at offset 36";
    EXPECT_EQ(words[32 / 4], UID("anims\\spin.anm")) << "controller 1 is stored at offset 32";
    camera->Release();

    RhLightMdl* const light = RhFactory<RhLightMdl>::getInstance(UID("lights\\sun.lgt"));
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->GetColor()[1], 0.5f);
    EXPECT_EQ(light->GetIntensity(), 2.0f);
    EXPECT_EQ(light->GetFirstPair()[1], 0.75f);
    EXPECT_EQ(light->GetSecondPair()[0], 4.0f);
    light->Release();

    RhSceneMdl* const scene = RhFactory<RhSceneMdl>::getInstance(UID("scenes\\arena.scn"));
    ASSERT_NE(scene, nullptr);
    // The entries keep the order of the source: root 0, view 1, mage 2, sun 3, late 4. FindEntry
    // and the parent fields both use these indices, with -1 for none.
    ASSERT_EQ(scene->GetNbEntries(), 5u);
    EXPECT_EQ(scene->FindEntry("mage"), 2);
    EXPECT_EQ(scene->FindEntry("MAGE"), 2) << "names compare as UIDs";
    EXPECT_EQ(scene->FindEntry("nobody"), -1);
    EXPECT_EQ(scene->FindEntry(nullptr), -1);
    const rh::mdl::SceneMdlEntry* const entries = scene->GetEntries();
    EXPECT_EQ(entries[0].parent, -1);
    EXPECT_EQ(entries[1].parent, 0);
    EXPECT_EQ(entries[1].modelUID, UID("cameras\\view.cam"));
    // Element 3 * 4 + 2 = 14 is the z of the fourth row, from "at 0 2 -5".
    EXPECT_EQ(entries[1].matrix[3 * 4 + 2], -5.0f) << "the translation row of the local matrix";
    EXPECT_EQ(entries[2].animUID, UID("anims\\spin.anm"));
    // The sun is entry 3 and its parent entry 4, so code that walks the entries must not assume
    // that a parent comes before its children.
    EXPECT_EQ(entries[3].parent, 4) << "a later node stays named as the parent";
    EXPECT_EQ(entries[4].matrix[0], 2.0f);
    // The root names no model, which is stored as UID 0.
    EXPECT_EQ(entries[0].modelUID, 0u);
    scene->Release();

    RhFont* const font = RhFactory<RhFont>::getInstance(UID("fonts\\small.fnt"));
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetHeader(), 21u);
    EXPECT_EQ(font->GetLineHeight(), 16);
    EXPECT_EQ(font->GetBaseline(), 12);
    rh::font::Glyph glyph = {};
    // The glyph is looked up by its character code, not by its position: 65 is the second one in
    // the source. Its line starts with x 109 and ends with the advance 7.
    ASSERT_TRUE(font->GetGlyph(&glyph, 65));
    EXPECT_EQ(glyph.x, 109);
    EXPECT_EQ(glyph.advance, 7);
    // Code 66 has no glyph line in the source, so the lookup reports false.
    EXPECT_FALSE(font->GetGlyph(&glyph, 66));
    font->Release();
}

TEST_F(ModelArchiveTest, AModelKeptLoadedKeepsWhatItRefersToLoaded) {
    Load({"bodies\\mage.bdy"});
    RhBodyMdl* const body = RhFactory<RhBodyMdl>::getInstance(UID("bodies\\mage.bdy"));
    ASSERT_NE(body, nullptr);

    // A body built from the model takes and then lets go of its parts, as a released body does.
    TsSkeleton* const skeleton = TsSkeleton::Create(body->GetSkeletonUID());
    ASSERT_NE(skeleton, nullptr);
    // This was the only skeleton instance the test took. What keeps the skeleton loaded now is the
    // reference held by the body model.
    skeleton->Release();
    TsMesh* const mesh = TsMesh::Create(UID("bodies\\hat.msh"));
    ASSERT_NE(mesh, nullptr);
    // The mesh takes its bitmaps too, so releasing it also tests whether the skin stays loaded.
    mesh->LoadSubMeshBitmaps();
    mesh->Release();
    for (const char* const part : kBodyParts) {
        EXPECT_TRUE(RscManager::HasRsc(UID(part))) << part << " stays loaded with the model";
    }

    // With the last reference to the body model gone, the release runs down the chain: the
    // geometry model lets go of its mesh, and the mesh of its bitmap.
    body->Release();
    EXPECT_FALSE(RscManager::HasRsc(UID("bodies\\mage.bdy")));
    for (const char* const part : {"bodies\\mage.skl", "bodies\\hat.geo", "bodies\\hat.msh", "textures\\skin.png"}) {
        EXPECT_FALSE(RscManager::HasRsc(UID(part))) << part << " goes with the model's last reference";
    }
}

TEST_F(ModelArchiveTest, TheLoaderListsTheUIDsOfAClassInTableOrder) {
    ts::vector<unsigned int> uids;
    // The 7 is put in to show that the list is emptied before it is filled: afterwards it holds
    // one UID, not two.
    uids.push_back(7);
    rh::load::ListUIDsOfClass(uids, RhGeometryMdl::kClassUID);
    ASSERT_EQ(uids.size(), 1u);
    EXPECT_EQ(uids[0], UID("bodies\\hat.geo"));
    rh::load::ListUIDsOfClass(uids, TsSkeleton::kClassUID);
    EXPECT_EQ(uids.size(), 1u);
    // A class that is not in the archive also empties the list; the UID from the call before must
    // not remain.
    rh::load::ListUIDsOfClass(uids, 0x12345678);
    EXPECT_EQ(uids.size(), 0u);
    // Table order means ascending UIDs. Starting at 0 works for the first comparison because 0 is
    // never the UID of a resource.
    std::uint32_t previous = 0;
    rh::load::ListUIDsOfClass(uids, ts::rsc::kAnimFormat.classUID);
    ASSERT_EQ(uids.size(), 3u);
    for (const unsigned int uid : uids) {
        EXPECT_GT(uid, previous);
        previous = uid;
    }
    uids.free();
}

TEST_F(ModelArchiveTest, PlayerCamerasAndLightsComeFromTheirModels) {
    // Nothing was loaded before in this test, so CreateFromUID has to load the model itself.
    RhPlayerCamera* const camera = RhPlayerCamera::CreateFromUID(UID("cameras\\view.cam"));
    ASSERT_NE(camera, nullptr) << "loaded on the way";
    EXPECT_EQ(camera->fov, 0.9f);
    EXPECT_EQ(camera->aspect, 1.25f);
    EXPECT_EQ(camera->zNear, 0.5f);
    EXPECT_EQ(camera->zFar, 200.0f);
    ASSERT_NE(camera->GetParamAnim(0), nullptr);
    ASSERT_NE(camera->GetParamAnim(1), nullptr);
    // The indices here are those of the controllers in the source, so the crossed storage of the
    // first two is already resolved: index 0 is the animation of the fov.
    EXPECT_EQ(camera->GetParamAnim(0)->GetUID(), UID("anims\\fov.anm")) << "offset 36 drives the fov";
    EXPECT_EQ(camera->GetParamAnim(1)->GetUID(), UID("anims\\spin.anm")) << "offset 32 drives nothing";
    EXPECT_EQ(camera->GetParamAnim(2), nullptr);
    // The camera held the only reference to its model, so the model is unloaded together with it.
    camera->Release();
    EXPECT_FALSE(RscManager::HasRsc(UID("cameras\\view.cam"))) << "the model goes with its last reference";

    RhPlayerLight* const light = RhPlayerLight::CreateFromUID(UID("lights\\sun.lgt"));
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->color.y, 0.5f);
    EXPECT_EQ(light->intensity, 2.0f);
    EXPECT_EQ(light->firstPair.y, 0.75f);
    EXPECT_EQ(light->secondPair.x, 4.0f);
    light->Release();
    // UID 0 and a null model both give null instead of an object with default values.
    EXPECT_EQ(RhPlayerLight::CreateFromUID(0), nullptr);
    EXPECT_EQ(RhPlayerCamera::LoadFromModel(nullptr), nullptr);
}
