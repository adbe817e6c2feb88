// The shipped arenas staged through the engine binding over the game's own data: each arena
// loads with its level's fires and four bodies at the level's places and, seen from its resting
// camera, looks unlike the others, unloading and loading again is clean, a spell's projectile
// flies between two bodies with its particles, a protection's aura shows the mage inside it, and
// every form's body recoils from a hit and lies on the floor once dead.

#include "ArenaFixture.h"
#include "LoggedLines.h"

#include "arena/QD_SceneManager.h"
#include "avatar/QD_Avatar.h"
#include "data/QD_GameTables.h"
#include "particle/RhParticle.h"
#include "particle/RhParticleSystem.h"
#include "projectile/QD_AnimModel.h"
#include "projectile/QD_Projectile.h"
#include "projectile/QD_ProjectileManager.h"
#include "spell/QD_Spell.h"
#include "spell/QD_SpellDescription.h"

#include "kr_sound/KR_SoundManager.h"

#include "anim/AnimCap.h"
#include "body/RhBody.h"
#include "camera/RhCamera.h"
#include "core/TsCore_Math.h"
#include "core/TsCore_Param.h"
#include "frame/RhFrame.h"
#include "kernel/TsDpyRaster.h"
#include "managers/TsDpyManager.h"
#include "model/RhGeometryMdl.h"
#include "object/RhRef.h"
#include "resources/TsRscUID.h"
#include "resources/TsSkeleton.h"
#include "scene/RhScene.h"
#include "testing/BuildFolder.h"
#include "utils/Log.h"
#include "world/RhFrameInterface.h"
#include "world/RhWorld.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <vector>

namespace {

using Pixels = std::vector<std::uint8_t>;

class ArenaStagingTest : public ArenaTest {
protected:
    void SetUp() override {
        ArenaTest::SetUp();
        std::filesystem::current_path(tstest::ShippedGameData());
        ASSERT_EQ(SystemTarsel::initStatic(), 0);
        mSystem = std::make_unique<SystemTarsel>();
        ASSERT_EQ(mSystem->init(), 0);
        mWorld.create();
        mCamera.create();
        ASSERT_NE(mWorld.get(), nullptr);
        ASSERT_NE(mCamera.get(), nullptr);
        mWorld->setCamera(mCamera.get());
        rh::frame::SetWorld(mWorld.get());
    }
    void TearDown() override {
        rh::frame::SetWorld(nullptr);
        QD_ProjectileManager::getSingleton().clear();
        scene.unload();
        mWorld->SetScene(nullptr);
        mCamera.reset();
        mWorld.reset();
        Korrin::KR_SoundManager::destroy_singleton();
        ArenaTest::TearDown();
    }

    // As a match starts: the projectile models, then the arena with four mages of other forms in
    // its places.
    void Stage(const int arena) {
        testing::internal::CaptureStderr();
        QD_ProjectileManager::getSingleton().load_anim_models();
        QD_ProjectileManager::getSingleton().prefetch_models();
        scene.set_arena(arena);
        EXPECT_TRUE(scene.load());
        EXPECT_TRUE(scene.after_load(*mWorld.get(), *mCamera.get()));
        for (int place = 0; place < 4; ++place) {
            EXPECT_TRUE(scene.create_avatar_body(*mWorld.get(), place, (arena * 2 + place * 5) % QD_FORM_COUNT));
        }
        const std::string out = testing::internal::GetCapturedStderr();
        EXPECT_EQ(out.find("no files found"), std::string::npos) << out;
        EXPECT_EQ(out.find("Multiple"), std::string::npos) << out;
    }

    Pixels Render(const float t) {
        rh::frame::Render(t, 0.0f);
        EXPECT_TRUE(DpyManager::EndFrame());
        EXPECT_TRUE(DpyManager::FlushFrame(false, false));
        DpyManager::SyncFrame();
        Pixels pixels(std::size_t(DpyManager::GetRasterWidth(DPYR_IN_FRAME)) *
                      DpyManager::GetRasterHeight(DPYR_IN_FRAME) * 4);
        EXPECT_FALSE(pixels.empty());
        EXPECT_TRUE(DpyManager::ReadFrame(pixels.data()));
        return pixels;
    }

    // Whether the pixel at the byte offset differs by more than a rounding step.
    static bool Differs(const Pixels& a, const Pixels& b, const std::size_t i) {
        for (std::size_t c = 0; c < 3; ++c) {
            if (std::abs(int(a[i + c]) - int(b[i + c])) > 2) {
                return true;
            }
        }
        return false;
    }
    // A bone's place in its body at the last draw: y its height above the ground the body stands on,
    // z forward.
    static ts::math::Vec3 BonePlace(const RhBody& body, const char* const bone) {
        const std::int32_t index = body.getSkeleton()->FindBone(ts::UIDFromName(bone));
        EXPECT_GE(index, 0) << bone;
        return index >= 0 ? body.getTarget().boneTR[std::uint32_t(index)].translation() : ts::math::Vec3(0, 0, 0);
    }
    static std::size_t Differing(const Pixels& a, const Pixels& b) {
        std::size_t count = 0;
        for (std::size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4) {
            count += Differs(a, b, i) ? 1 : 0;
        }
        return count;
    }

    QD_SceneManager& scene = QD_SceneManager::getSingleton();
    RhRef<RhWorld> mWorld;
    RhRef<RhCamera> mCamera;
};

} // namespace

TEST_F(ArenaStagingTest, EachArenaStandsItsBodiesAtTheLevelsPlacesAndLooksItsOwn) {
    std::vector<Pixels> frames;
    for (int arena = 0; arena < QD_CLASS_COUNT; ++arena) {
        SCOPED_TRACE(QD_ARENA_SCENES[arena]);
        Stage(arena);
        EXPECT_EQ(QD_ProjectileManager::getSingleton().get_live_count(), 2u) << "the level's two fires";
        for (int place = 0; place < 4; ++place) {
            const RhBody* const body = scene.get_body(place);
            ASSERT_NE(body, nullptr);
            const ts::math::Vec3& at = scene.get_level().player_pos[place].position;
            EXPECT_EQ(body->location.x, at.x);
            EXPECT_EQ(body->location.z, at.z);
            EXPECT_TRUE(body->isTrackActive(0, 0)) << "waiting";
        }
        EXPECT_EQ(scene.get_body(4), nullptr);
        PlayIntro(*mCamera.get());
        frames.push_back(Render(0.5f));
        // TS_ARENA_DUMP=<path prefix> keeps each arena's frame as a picture to look at.
        if (const char* const dump = std::getenv("TS_ARENA_DUMP")) {
            DpyManager::SaveFrameTGA((std::string(dump) + std::to_string(arena) + ".tga").c_str());
        }

        // Without its bodies the frame changes where they stood.
        for (int place = 0; place < 4; ++place) {
            scene.remove_drawable(scene.get_body(place));
        }
        EXPECT_GT(Differing(frames.back(), Render(0.5f)), 100u) << "the bodies show";
        QD_ProjectileManager::getSingleton().clear();
        EXPECT_TRUE(scene.unload());
        EXPECT_EQ(scene.get_body(0), nullptr);
    }
    for (std::size_t a = 0; a < frames.size(); ++a) {
        for (std::size_t b = a + 1; b < frames.size(); ++b) {
            EXPECT_GT(Differing(frames[a], frames[b]), frames[a].size() / 40) << a << " and " << b;
        }
    }
}

// Each form's body in the first place, played by an avatar of that form through its states.
TEST_F(ArenaStagingTest, EveryFormRecoilsFromAHitAndOnceDeadLiesOnTheFloor) {
    Stage(0);
    PlayIntro(*mCamera.get());
    // A frame past a clip's end, which it holds.
    constexpr float kFrame = 0.05f;
    const char* const bones[] = {"pelvis", "chest", "head"};
    constexpr std::size_t kChest = 1;
    float t = 1.0f;
    for (int form = 0; form < QD_FORM_COUNT; ++form) {
        const int classIndex = form / QD_SEX_COUNT;
        SCOPED_TRACE(std::string(QD_CLASSES[classIndex]) + " " + QD_SEXES[form % QD_SEX_COUNT]);
        ASSERT_TRUE(scene.create_avatar_body(*mWorld.get(), 0, form));
        const RhBody& body = *scene.get_body(0);
        QD_Avatar avatar(classIndex, form % QD_SEX_COUNT);
        avatar.set_controller_id(0);
        Render(t);
        ts::math::Vec3 standing[std::size(bones)];
        for (std::size_t i = 0; i < std::size(bones); ++i) {
            standing[i] = BonePlace(body, bones[i]);
        }

        avatar.SetState(QD_STATE_HIT);
        avatar.Update();
        const float hit = body.getBonesGroupAnimDuration(0);
        if (std::string_view(QD_BODY_ANIMS[form][1]) == "hit") {
            EXPECT_FLOAT_EQ(hit, 1.0f) << "the data build's hit stops a mage for a second";
        }
        Render(t += hit / 2.0f);
        const float back = standing[kChest].z - BonePlace(body, bones[kChest]).z;
        if (classIndex == get_class_index("VODOU")) {
            EXPECT_NEAR(back, 0.0f, 0.02f) << "the Vodou's hit is its idle";
        } else {
            EXPECT_GT(back, 0.1f) << "the chest goes back";
        }
        Render(t += hit / 2.0f + kFrame);
        const ts::math::Vec3 returned = BonePlace(body, bones[kChest]) - standing[kChest];
        EXPECT_LT(ts::math::Vec3Length(&returned), 0.03f) << "and comes back";

        avatar.SetState(QD_STATE_DEAD);
        avatar.Update();
        Render(t += body.getBonesGroupAnimDuration(0) + kFrame);
        // As the figure's own fall ends: on its back, the head a little raised.
        for (std::size_t i = 0; i < std::size(bones); ++i) {
            EXPECT_LT(BonePlace(body, bones[i]).y, standing[i].y / 3.0f) << bones[i] << " on the floor";
        }
        // TS_ARENA_DUMP=<path prefix> keeps each dead form's frame as <prefix>dead<form>.tga.
        if (const char* const dump = std::getenv("TS_ARENA_DUMP")) {
            DpyManager::SaveFrameTGA((std::string(dump) + "dead" + std::to_string(form) + ".tga").c_str());
        }
    }
}

TEST_F(ArenaStagingTest, AnArenaLoadsAgainAfterItsUnload) {
    Stage(3);
    QD_ProjectileManager::getSingleton().clear();
    EXPECT_TRUE(scene.unload());
    Stage(3);
    EXPECT_NE(scene.get_body(3), nullptr);
    // A new body in a place replaces the old one, in the scene too, and the scene draws.
    const std::size_t drawn = scene.get_arena_scene()->drawables.size();
    EXPECT_TRUE(scene.create_avatar_body(*mWorld.get(), 3, 0));
    EXPECT_EQ(scene.get_arena_scene()->drawables.size(), drawn);
    Render(0.5f);
    EXPECT_FALSE(scene.create_avatar_body(*mWorld.get(), 6, 0)) << "controller 6 has no place";
    EXPECT_FALSE(scene.create_avatar_body(*mWorld.get(), 0, QD_FORM_COUNT));
}

TEST_F(ArenaStagingTest, ASpellsProjectileFliesBetweenTwoBodiesWithItsParticles) {
    Stage(1);
    PlayIntro(*mCamera.get());
    QD_ProjectileManager& projectiles = QD_ProjectileManager::getSingleton();

    QD_SpellDescription fireball;
    ASSERT_TRUE(fireball.load(get_projectile_index("FIREBALL")));
    QD_Projectile* const projectile = projectiles.create(fireball);
    ASSERT_NE(projectile, nullptr);
    projectile->set_type(2);
    RhBody* const caster = scene.get_body(0);
    RhBody* const target = scene.get_body(1);
    projectile->place(caster, target);
    ASSERT_NE(projectile->get_mesh(), nullptr);
    ASSERT_NE(projectile->get_particle(), nullptr);

    // Half-way: creation and launch delays, then half the distance at the launch speed.
    const ts::math::Vec3 flight = projectile->get_end_point() - projectile->get_start_point();
    const float distance = ts::math::Vec3Length(&flight);
    const int frames = int((fireball.get_tcreation() + fireball.get_tsource() + 0.4f * distance / 8.0f) / 0.05f);
    for (int i = 0; i < frames; ++i) {
        ArenaTest::Frame(50);
        rh::frame::Render(Now(), 0.0f);
        DpyManager::EndFrame();
        DpyManager::FlushFrame(false, false);
        DpyManager::SyncFrame();
    }
    ASSERT_TRUE(projectile->is_launched());
    const ts::math::Vec3 at = projectile->get_frame()->location;
    const ts::math::Vec3 toCaster = at - caster->location;
    const ts::math::Vec3 toTarget = at - target->location;
    const ts::math::Vec3 between = target->location - caster->location;
    EXPECT_LT(ts::math::Vec3Length(&toCaster), ts::math::Vec3Length(&between));
    EXPECT_LT(ts::math::Vec3Length(&toTarget), ts::math::Vec3Length(&between));
    const RhParticle& particle = *projectile->get_particle();
    EXPECT_GT(particle.system->GetGroupCount(std::uint32_t(particle.group)), 0u);

    const Pixels withProjectile = Render(Now());
    projectile->withdraw();
    EXPECT_GT(Differing(withProjectile, Render(Now())), 20u) << "the projectile and its particles show";
}

TEST_F(ArenaStagingTest, AProtectionsAuraLetsTheMageItWrapsShowThrough) {
    Stage(1);
    PlayIntro(*mCamera.get());
    QD_SpellDescription shield;
    ASSERT_TRUE(shield.load(get_projectile_index("BLACKWALL")));
    QD_Projectile* const projectile = QD_ProjectileManager::getSingleton().create(shield);
    ASSERT_NE(projectile, nullptr);
    projectile->set_type(QD_SPELL_PROTECT);
    RhBody* const mage = scene.get_body(0);
    projectile->place(mage, scene.get_body(1));
    // Past its creation delay and its half-turn, the aura stands still around the mage.
    for (int i = 0; i < 30; ++i) {
        ArenaTest::Frame(50);
        Render(Now());
    }
    ASSERT_NE(projectile->get_mesh(), nullptr);
    const Pixels both = Render(Now());
    // TS_ARENA_DUMP=<path prefix> keeps this frame as <prefix>aura.tga.
    if (const char* const dump = std::getenv("TS_ARENA_DUMP")) {
        DpyManager::SaveFrameTGA((std::string(dump) + "aura.tga").c_str());
    }
    scene.remove_drawable(mage);
    const Pixels aura = Render(Now());
    projectile->withdraw();
    const Pixels none = Render(Now());

    // Where the aura shows, the mage inside it changes the picture.
    std::size_t covered = 0;
    std::size_t throughAura = 0;
    for (std::size_t i = 0; i + 3 < none.size(); i += 4) {
        if (Differs(aura, none, i)) {
            ++covered;
            throughAura += Differs(both, aura, i) ? 1 : 0;
        }
    }
    ASSERT_GT(covered, 400u) << "the aura shows";
    EXPECT_GT(throughAura, covered / 5) << "the mage shows through its aura";
}

TEST_F(ArenaStagingTest, TheCameraPlaysTheIntroThenTurnsFromTheLevelsPlace) {
    Stage(0);
    RhCamera& camera = *mCamera.get();
    const ts::math::Vec3 place = scene.get_level().cam_pos;
    EXPECT_EQ(camera.location.x, place.x);
    EXPECT_EQ(camera.location.z, place.z) << "after the load: (a, c, b)";
    EXPECT_FLOAT_EQ(camera.zNear, 0.1f);
    EXPECT_FLOAT_EQ(camera.fov, 60.0f * 3.1415925f / 180.0f);

    // The intro's start, where its first frame takes the camera on from without a jump.
    scene.begin_intro(camera);
    const ts::math::Vec3 start = camera.location;
    ArenaTest::Frame(50);
    EXPECT_TRUE(scene.update_camera(camera));
    const ts::math::Vec3 firstStep = camera.location - start;
    EXPECT_LT(ts::math::Vec3Length(&firstStep), 0.25f);
    scene.begin_intro(camera);
    const ts::math::Vec3 again = camera.location - start;
    EXPECT_EQ(ts::math::Vec3Length(&again), 0.0f) << "the intro begins again";

    int introFrames = 0;
    for (; introFrames < 200; ++introFrames) {
        ArenaTest::Frame(50);
        if (!scene.update_camera(camera)) {
            break;
        }
    }
    EXPECT_EQ(introFrames, 80) << "four seconds of intro";
    EXPECT_FLOAT_EQ(camera.location.z, -place.z) << "its end: (a, c, -b)";
    ArenaTest::Frame(50);
    EXPECT_TRUE(scene.update_camera(camera)) << "and the intro starts again";

    // A yaw step turns the view about the vertical and keeps the camera upright.
    ts::math::Vec3 before;
    scene.get_camera_direction(camera, before);
    scene.rotate_camera(0.1f, 0.0f, camera);
    ts::math::Vec3 after;
    scene.get_camera_direction(camera, after);
    EXPECT_NEAR(after.y, before.y, 1e-6f);
    const float turned = std::atan2(-after.x, -after.z) - std::atan2(-before.x, -before.z);
    EXPECT_NEAR(turned, 0.1f, 1e-4f);
    const ts::math::Vec3 cameraUp = ts::math::Vec3(0.0f, 1.0f, 0.0f) * camera.rotation;
    const ts::math::Vec3 cameraForward = ts::math::Vec3(0.0f, 0.0f, -1.0f) * camera.rotation;
    EXPECT_NEAR(cameraUp.x * after.z - cameraUp.z * after.x, 0.0f, 1e-4f) << "no roll";
    EXPECT_GT(cameraUp.y, 0.0f);
    EXPECT_NEAR(cameraForward.x, after.x, 1e-4f);
    EXPECT_NEAR(cameraForward.y, after.y, 1e-4f);
    EXPECT_NEAR(cameraForward.z, after.z, 1e-4f);
}

TEST_F(ArenaStagingTest, AnimModelsNameTheirKindsClipsAndLoadTheirModelOnce) {
    Stage(0);
    QD_ProjectileManager& projectiles = QD_ProjectileManager::getSingleton();
    ASSERT_EQ(projectiles.get_model_count(), std::size_t(QD_PROJECTILE_COUNT));
    QD_AnimModel& fire = *projectiles.get_model(0);
    QD_AnimModel& fireball = *projectiles.get_model(1);
    QD_AnimModel& demon = *projectiles.get_model(4);
    EXPECT_EQ(fire.get_anim_count(), 0) << "three empty names";
    EXPECT_EQ(fire.get_anim_cap()->getAnimCount(), 0u);
    EXPECT_EQ(fireball.get_anim_count(), 1);
    EXPECT_EQ(fireball.get_anim_cap()->getAnimDesc(0).name, "anim_01");
    EXPECT_EQ(demon.get_anim_count(), 0) << "a model without animation";

    fireball.load_model();
    ASSERT_NE(fireball.get_model(), nullptr);
    const std::uint32_t references = fireball.get_model()->GetRefCount();
    fireball.load_model();
    EXPECT_EQ(fireball.get_model()->GetRefCount(), references) << "loaded once";

    // A model without animation leaves the frame alone.
    RhRef<RhFrame> frame;
    frame.create();
    ASSERT_NE(frame.get(), nullptr);
    demon.play(*frame.get(), 0);
    demon.play(*frame.get(), 0);
    EXPECT_EQ(frame->getAnimCap(), nullptr);
    fireball.play(*frame.get(), 0);
    EXPECT_EQ(frame->getAnimCap(), fireball.get_anim_cap());
    EXPECT_GT(frame->GetAnimEnd(), 0.0f);
}

// The summoned creatures' models have no animation in the table and stand still without a word;
// an animation the table names that cannot be had, or a clip it does not name, is a warning, once.
TEST_F(ArenaStagingTest, AModelWithoutAnimationStandsStillQuietlyAndAMissingAnimationIsAWarning) {
    Stage(0);
    QD_ProjectileManager& projectiles = QD_ProjectileManager::getSingleton();
    QD_AnimModel* const fireball = projectiles.get_model(1);
    QD_AnimModel unreadable(fireball->get_uid());
    unreadable.set_animation("*Objects\\nowhere\\Box01_TR.TsAnim");
    unreadable.add_anim_name("anim_01");
    const struct {
        const char* why;
        QD_AnimModel* model;
        std::uint32_t clip;
        bool plays;
        int warnings;
    } cases[] = {
        {"the demon", projectiles.get_model(4), 0, false, 0},
        {"the bear", projectiles.get_model(7), 0, false, 0},
        {"the fireball", fireball, 0, true, 0},
        {"a clip the fireball does not name", fireball, 1, false, 1},
        {"an animation that cannot be had", &unreadable, 0, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        RhRef<RhFrame> frame;
        frame.create();
        ASSERT_NE(frame.get(), nullptr);
        testing::internal::CaptureStderr();
        c.model->play(*frame.get(), c.clip);
        c.model->play(*frame.get(), c.clip);
        const std::string output = testing::internal::GetCapturedStderr();
        EXPECT_EQ(CountLogged(output, LOG_KIND_WARNING, "has no clip"), c.warnings) << output;
        EXPECT_EQ(frame->getAnimCap() != nullptr, c.plays);
    }
}

// A camera animation that cannot be had leaves the arena without its intro: a read that fails and
// a resource that is no animation each say so as a warning in the log, never a box in a match.
TEST_F(ArenaStagingTest, ACameraAnimationThatCannotBeHadIsAWarningOfItsOwn) {
    const std::filesystem::path shipped = std::filesystem::current_path();
    const std::string fire = "DefaultClasses/DefaultSpells/Projectiles/FIRE.txt";
    QD_Level level;
    ASSERT_TRUE(level.load_level(QD_LEVEL_FILES[0]));
    // The shipped level with other values for the two keys.
    const auto levelWith = [&](const std::string& dummy, const std::string& sound) {
        std::ifstream file(shipped / QD_LEVEL_FILES[0], std::ios::binary);
        std::stringstream text;
        for (std::string line; std::getline(file, line);) {
            text << (line.starts_with("cam_dummy:")        ? "cam_dummy: " + dummy
                     : line.starts_with("snd_background:") ? "snd_background: " + sound
                                                           : line)
                 << "\n";
        }
        return text.str();
    };
    const struct {
        const char* why;
        // The background sound's samples would fail to read too: that level goes without.
        std::string level;
        std::uint32_t forcedStatus;
        const char* warning;
    } cases[] = {
        {"its read fails", levelWith(level.cam_dummy, "none"), 5, "camera dummy loading failed"},
        {"it is a sound", levelWith(level.snd_background, level.snd_background), 0, "Cannot create camera dummy"},
    };
    // The level file and the fires' description are read from the working folder.
    std::filesystem::current_path(mFolder.Path());
    WriteFile(fire, (std::stringstream() << std::ifstream(shipped / fire).rdbuf()).str());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        QD_ProjectileManager::getSingleton().load_anim_models();
        QD_ProjectileManager::getSingleton().prefetch_models();
        WriteFile(QD_LEVEL_FILES[0], c.level);
        scene.set_arena(0);
        testing::internal::CaptureStderr();
        EXPECT_TRUE(scene.load());
        ts::core::SetUInt32Param(ts::core::PR_FILE_FORCED_STATUS, c.forcedStatus);
        EXPECT_FALSE(scene.after_load(*mWorld.get(), *mCamera.get()));
        ts::core::SetUInt32Param(ts::core::PR_FILE_FORCED_STATUS, 0);
        const std::string output = testing::internal::GetCapturedStderr();
        EXPECT_EQ(CountLogged(output, LOG_KIND_WARNING, c.warning), 1) << output;
        EXPECT_EQ(CountLogged(output, LOG_KIND_ERROR, ""), 0) << output;
        scene.begin_intro(*mCamera.get());
        EXPECT_FLOAT_EQ(mCamera->location.z, -scene.get_level().cam_pos.z) << "the intro begins at rest";
        EXPECT_FALSE(scene.update_camera(*mCamera.get())) << "no intro";
        QD_ProjectileManager::getSingleton().clear();
        EXPECT_TRUE(scene.unload());
    }
}
