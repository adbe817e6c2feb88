/*
 * Carries an arena through its life: load reads the level file and requests the scene and sound,
 * after_load puts the scene into the world and sets the camera, and unload gives everything back.
 * In between, avatar bodies are built at the level's start places and the camera follows the intro
 * animation or the free yaw and pitch. These steps share mLevel and mArenaScene, so after_load
 * relies on load having run, and bodies are created after both. Scene, bodies and animation are
 * reference counted, which makes the order of release matter.
 */
#include "QD_SceneManager.h"

#include "avatar/QD_Avatar.h"
#include "avatar/QD_AvatarBodies.h"
#include "avatar/QD_AvatarManager.h"
#include "data/QD_DataReport.h"
#include "data/QD_GameTables.h"
#include "projectile/QD_Projectile.h"
#include "projectile/QD_ProjectileManager.h"

#include "KR_Exception.h"
#include "KR_TickManager.h"
#include "kr_sound/KR_SoundManager.h"

#include "body/BodyCap.h"
#include "body/RhBody.h"
#include "camera/RhCamera.h"
#include "core/TsCore_Math.h"
#include "frame/RhFrame.h"
#include "kernel/TsInterface.h"
#include "load/RhLoader.h"
#include "resources/TsAnim.h"
#include "scene/RhScene.h"
#include "system/SystemTarsel.h"
#include "utils/Log.h"
#include "world/RhWorld.h"

#include <cmath>
#include <string>

namespace {

using ts::math::Vec3;

// The sound is loaded, locked and released under this one name, so the three calls must agree on
// it.
const char* const kBackgroundSound = "bg_music";
constexpr int kBackgroundChannel = 2;
const Vec3 kBackgroundPosition(2.0f, 0.0f, 1.0f);
constexpr float kBackgroundGain = 1.0f;
constexpr float kBackgroundRange = 15.0f;
constexpr int kLevelEmitterKind = 0; // "FIRE"

// (0, -1, 0) turned by the pitch about (1, 0, 0), then by the yaw about (0, 1, 0).
Vec3 ViewDirection(const float yaw, const float pitch) {
    // Pitch 0 looks straight down and a quarter turn looks level: with that pitch, yaw 0 gives (0,
    // 0, -1) and a yaw of 90 degrees gives (-1, 0, 0).
    const float sinPitch = std::sin(pitch);
    return {-sinPitch * std::sin(yaw), -std::cos(pitch), -sinPitch * std::cos(yaw)};
}

Vec3 Normalized(const Vec3& v) {
    Vec3 out;
    return *ts::math::Vec3Normalize(&out, &v);
}

} // namespace

QD_SceneManager& QD_SceneManager::getSingleton() {
    static QD_SceneManager manager;
    return manager;
}

bool QD_SceneManager::load() {
    // Checked before the index reaches the level file and scene tables, which therefore both need
    // an entry for every index below QD_CLASS_COUNT.
    if (mArena < 0 || mArena >= QD_CLASS_COUNT) {
        QD_report_data_error("QD_SceneManager::load", "no arena " + std::to_string(mArena));
        return false;
    }
    mLevel.load_level(QD_LEVEL_FILES[mArena]);
    mPrefetch.clear();
    mSceneUID = SystemTarsel::resolveUID(QD_ARENA_SCENES[mArena], true);
    mPrefetch.push_back(mSceneUID);
    SystemTarsel::loadUIDs(mPrefetch);
    Korrin::KR_SoundManager::getSingleton()->load_3d_sound(kBackgroundSound, mLevel.snd_background, kBackgroundChannel,
                                                           kBackgroundPosition, kBackgroundGain, kBackgroundRange,
                                                           false);
    mDummyTime = 0.0f;
    // Tested only after the background sound was requested, so even a failed load leaves something
    // for unload to release.
    if (mSceneUID == 0) {
        QD_report_data_error("QD_SceneManager::load", std::string("no arena scene ") + QD_ARENA_SCENES[mArena]);
        return false;
    }
    return true;
}

bool QD_SceneManager::after_load(RhWorld& world, RhCamera& camera) {
    // Drops the scene of an earlier call, whose reference would otherwise be lost when the pointer
    // is overwritten.
    ts::SafeRelease(&mArenaScene);
    mArenaScene = RhScene::CreateFromUID(mSceneUID);
    if (mArenaScene == nullptr) {
        QD_report_data_error("QD_SceneManager::after_load", "arena scene loading failed");
        return false;
    }
    world.SetScene(mArenaScene);

    camera.fov = mLevel.cam_fov;
    camera.location = mLevel.cam_pos;
    orient_camera(camera);
    camera.zNear = kNearPlane;
    camera.zFar = kFarPlane;
    camera.SetDirty();

    Korrin::KR_SoundManager* const sounds = Korrin::KR_SoundManager::getSingleton();
    // The camera must be placed before this, since its location and view direction are what the
    // sounds are updated with.
    if (sounds->lock_sound(kBackgroundSound)) {
        Vec3 direction;
        get_camera_direction(camera, direction);
        sounds->update_all_3dsound(camera.location, Normalized(direction));
    }

    start_level_emitters();
    // A false from here concerns the intro animation alone: the scene, the camera and the emitters
    // are already in place.
    return load_camera_dummy();
}

// One description is loaded and shared by all emitters, each of which gives only its position. An
// emitter whose projectile cannot be created is left out without stopping the others.
void QD_SceneManager::start_level_emitters() {
    if (mLevel.emitters.empty()) {
        return;
    }
    try {
        mDescription.load(kLevelEmitterKind);
    } catch (const Korrin::Exception& error) {
        // The arena goes on without its fire.
        QD_report_data_error("QD_SceneManager::after_load", error.getFullDescription().c_str());
        // Leaving here keeps projectiles from being created out of a description whose loading
        // broke off.
        return;
    }
    for (const QD_LevelRecord& record : mLevel.emitters) {
        if (QD_Projectile* const projectile = QD_ProjectileManager::getSingleton().create(mDescription)) {
            projectile->set_position(record.position);
        }
    }
}

// The old animation goes first, so any failure below leaves mDummyAnim null, which begin_intro and
// update_camera take to mean that there is no intro.
bool QD_SceneManager::load_camera_dummy() {
    ts::SafeRelease(&mDummyAnim);
    ts::SafeRelease(&mDummyFrame);
    mDummyFrame = RhFrame::Create();
    const RscUID uid = Korrin::KR_SoundManager::getSingleton()->FindUIDByName(mLevel.cam_dummy);
    ts::vector<unsigned int> request;
    request.push_back(uid);
    // The request's own outcome: a failed read must not pass for a resource that is not an animation.
    if (uid == 0 || !rh::load::LoadUIDs(request)) {
        KIT_LOG(LOG_KIND_WARNING, "QD_SceneManager::after_load", "camera dummy loading failed");
        return false;
    }
    mDummyAnim = TsAnim::Create(uid);
    if (mDummyAnim == nullptr) {
        KIT_LOG(LOG_KIND_WARNING, "QD_SceneManager::after_load", "Cannot create camera dummy");
        return false;
    }
    // A missing frame is not a failure, because follow_camera_dummy reads the animation directly.
    if (mDummyFrame != nullptr) {
        mDummyFrame->setTsAnim(mDummyAnim);
    }
    return true;
}

bool QD_SceneManager::create_avatar_body(RhWorld& world, const int playerIndex, const int form) {
    if (playerIndex < 0 || playerIndex >= QD_Level::kPlaceCount || form < 0 || form >= QD_FORM_COUNT) {
        QD_report_data_error("QD_SceneManager::create_avatar_bodies",
                             "no place " + std::to_string(playerIndex) + " or form " + std::to_string(form));
        return false;
    }
    const std::size_t place = std::size_t(playerIndex);
    // References to the array slots, so that the assignments below replace the stored pointers
    // themselves.
    BodyCap*& cap = mBodyCaps[place];
    RhBody*& body = mBodies[place];
    // The old body first, out of the scene too: its capsule must outlive it.
    remove_drawable(body);
    ts::SafeRelease(&body);
    delete cap;
    cap = new BodyCap();
    cap->setBodyMdl(QD_BODY_MODELS[form]);
    cap->setAnimCount(QD_BODY_ANIM_COUNT);
    for (int slot = 0; slot < QD_BODY_ANIM_COUNT; ++slot) {
        cap->setAnim(std::uint32_t(slot), QD_BODY_ANIMS[form][slot]);
    }
    body = cap->createBody();
    // The table never names a released body.
    QD_AvatarBodies& table = QD_AvatarBodies::getSingleton();
    // Entered before the null test, so a failed build clears the table's entry too.
    table.set_body(playerIndex, body);
    if (body == nullptr) {
        QD_report_data_error("QD_SceneManager::create_avatar_bodies", std::string("no body ") + QD_BODY_MODELS[form]);
        return false;
    }
    // Needs the entry made above, as the clip is started by player index and not by body.
    table.play_anim(playerIndex, 0, true);
    const QD_PlayerPlace& start = mLevel.player_pos[place];
    body->location = start.position;
    body->rotation = ts::math::Quat(start.yaw, Vec3(0.0f, 1.0f, 0.0f));
    body->SetDirty();
    if (RhScene* const scene = world.GetScene()) {
        // The scene's list holds a reference of its own beside the one in mBodies. remove_drawable
        // gives back the first and SafeRelease the second.
        body->AddRef();
        scene->drawables.push_back(body);
    }
    return true;
}

bool QD_SceneManager::create_avatar_bodies(RhWorld& world) {
    bool all = true;
    for (const auto& [netid, avatar] : QD_AvatarManager::getSingleton().get_avatars()) {
        // The call stands left of the && so that it runs for every avatar, even after one has
        // failed. An avatar not yet placed has player index 6, which is refused and makes the
        // result false.
        all = create_avatar_body(world, int(avatar->get_player_index()), avatar->get_form()) && all;
    }
    return all;
}

RhBody* QD_SceneManager::get_body(const int playerIndex) const {
    // No reference is added for the caller; the pointer holds until the body is rebuilt or unload
    // runs.
    return playerIndex >= 0 && playerIndex < QD_Level::kPlaceCount ? mBodies[playerIndex] : nullptr;
}

void QD_SceneManager::begin_intro(RhCamera& camera) {
    mDummyTime = 0.0f;
    if (mDummyAnim != nullptr) {
        follow_camera_dummy(camera, mDummyTime);
    } else {
        rest_camera(camera);
    }
}

bool QD_SceneManager::update_camera(RhCamera& camera) {
    // The time is tested before it advances, so the last step may pass the end: with an end of
    // 5.0, a time of 4.99 and a tick of 0.02, the camera is placed for 5.01 and the next call
    // returns false.
    if (mDummyAnim != nullptr && mDummyTime < mDummyAnim->GetEndTime()) {
        mDummyTime += Korrin::KR_TickManager::getSingleton()->get_delta_tick();
        follow_camera_dummy(camera, mDummyTime);
        return true;
    }
    mDummyTime = 0.0f;
    rest_camera(camera);
    return false;
}

// The caller must have checked that mDummyAnim is not null. The field of view is left alone, so
// the intro plays with the one set before.
void QD_SceneManager::follow_camera_dummy(RhCamera& camera, const float time) const {
    ts::math::Matrix matrix;
    mDummyAnim->GetMatrix(time, &matrix);
    camera.location = matrix.translation();
    ts::math::QuatRotationMatrix(&camera.rotation, &matrix);
    camera.SetDirty();
}

void QD_SceneManager::rest_camera(RhCamera& camera) const {
    camera.fov = mLevel.cam_fov;
    // The stored z is negated here: a file place of (1, 2, 3), held as (1, 3, 2), puts the camera
    // at (1, 3, -2), the same axis change the start places get.
    camera.location = Vec3(mLevel.cam_pos.x, mLevel.cam_pos.y, -mLevel.cam_pos.z);
    orient_camera(camera);
    camera.SetDirty();
}

// Worked out from the stored yaw and pitch, not from the camera, so during the intro it does not
// tell where the picture is looking.
void QD_SceneManager::get_camera_direction(const RhCamera& /*camera*/, Vec3& direction) const {
    direction = Normalized(ViewDirection(mLevel.cam_yaw, mLevel.cam_pitch));
}

void QD_SceneManager::move_camera(RhCamera& camera) const {
    move_camera_by(camera, 10.0f);
}

void QD_SceneManager::move_camera_by(RhCamera& camera, const float step) const {
    Vec3 direction;
    get_camera_direction(camera, direction);
    // With a step of 10 and a tick of 0.02 the camera moves 0.02 * 10 * 10 = 2 units; a negative
    // step moves it backwards. The level's place is not changed, so rest_camera undoes the
    // movement.
    camera.location += direction * (Korrin::KR_TickManager::getSingleton()->get_delta_tick() * 10.0f * step);
    camera.SetDirty();
}

void QD_SceneManager::rotate_camera(const float yawChange, const float pitchChange, RhCamera& camera) {
    // The angles are changed in the level settings themselves, so unlike a movement the turn
    // survives rest_camera, until a level file sets the orientation again.
    mLevel.cam_yaw += yawChange;
    mLevel.cam_pitch += pitchChange;
    orient_camera(camera);
    camera.SetDirty();
}

// Builds three perpendicular axes from the view direction and turns them into a rotation. At yaw 0
// and a pitch of 90 degrees they are (1, 0, 0), (0, 1, 0) and (0, 0, 1), which is no rotation at
// all.
void QD_SceneManager::orient_camera(RhCamera& camera) const {
    const Vec3 up(0.0f, 1.0f, 0.0f);
    const Vec3 back = -Normalized(ViewDirection(mLevel.cam_yaw, mLevel.cam_pitch));
    Vec3 right = Normalized(up.cross(back));
    // At pitch 0 the view is parallel to the vertical and the cross product vanishes. The
    // replacement is the right that a small positive pitch gives at the same yaw, so the picture
    // does not jump.
    if (right.x == 0.0f && right.y == 0.0f && right.z == 0.0f) {
        // Looking straight down or up: the yaw alone says where the right is.
        right = Vec3(std::cos(mLevel.cam_yaw), 0.0f, -std::sin(mLevel.cam_yaw));
    }
    // Taken from the other two axes because the world's vertical is not perpendicular to a tilted
    // view, and the matrix would then not be a pure rotation.
    const Vec3 cameraUp = Normalized(back.cross(right));
    ts::math::Matrix basis;
    ts::math::MatrixIdentity(&basis);
    const Vec3* const rows[3] = {&right, &cameraUp, &back};
    for (int row = 0; row < 3; ++row) {
        basis.m[row][0] = rows[row]->x;
        basis.m[row][1] = rows[row]->y;
        basis.m[row][2] = rows[row]->z;
    }
    ts::math::QuatRotationMatrix(&camera.rotation, &basis);
}

void QD_SceneManager::add_drawable(RhDrawable* const drawable) {
    if (mArenaScene == nullptr || drawable == nullptr) {
        return;
    }
    // Every add takes one reference and one list entry, so a drawable added twice has to be
    // removed twice.
    drawable->AddRef();
    mArenaScene->drawables.push_back(drawable);
}

void QD_SceneManager::remove_drawable(RhDrawable* const drawable) {
    if (mArenaScene == nullptr) {
        return;
    }
    ts::vector<RhDrawable*>& drawables = mArenaScene->drawables;
    for (std::uint32_t i = 0; i < drawables.size(); ++i) {
        if (drawables[i] == drawable) {
            // The entry leaves the list before the reference is released, as that release may
            // destroy the drawable. The search ends here because erasing shifts the later entries.
            drawables.erase(&drawables[i]);
            drawable->Release();
            return;
        }
    }
}

bool QD_SceneManager::unload() {
    mLevel.clear_records();
    // The scene's references first, then the bodies, then the capsules they were built from.
    if (mArenaScene != nullptr) {
        mArenaScene->clear();
    }
    ts::SafeRelease(&mArenaScene);
    for (int place = 0; place < QD_Level::kPlaceCount; ++place) {
        // The table lets go of the body before it is released, so no lookup by player index can
        // meet a dead one.
        QD_AvatarBodies::getSingleton().set_body(place, nullptr);
        ts::SafeRelease(&mBodies[place]);
        delete mBodyCaps[place];
        mBodyCaps[place] = nullptr;
    }
    ts::SafeRelease(&mDummyAnim);
    ts::SafeRelease(&mDummyFrame);
    mDummyTime = 0.0f;
    mPrefetch.free();
    Korrin::KR_SoundManager::getSingleton()->release_3d_sound(kBackgroundSound);
    return true;
}
