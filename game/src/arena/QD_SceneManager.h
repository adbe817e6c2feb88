#pragma once
// Stages the arena of a match: reads the arena's level file, loads the arena scene into the
// world, places and drives the camera (the level's intro animation, then the free camera), plays
// the background sound and starts the level's particle effects. It also gives the rest of the
// game the scene's drawable list.

#include "QD_Level.h"
#include "spell/QD_SpellDescription.h"

#include "core/TsCore_MathTypes.h"
#include "core/TsCore_STL_I.h"
#include "resources/TsRscUID.h"

class BodyCap;
class RhBody;
class RhCamera;
class RhDrawable;
class RhFrame;
class RhScene;
class RhWorld;
class TsAnim;

class QD_SceneManager {
public:
    static constexpr float kNearPlane = 0.1f;
    static constexpr float kFarPlane = 500.0f;

    static QD_SceneManager& getSingleton();

    QD_SceneManager(const QD_SceneManager&) = delete;
    QD_SceneManager& operator=(const QD_SceneManager&) = delete;

    void set_arena(const int arena) { mArena = arena; }
    int get_arena() const { return mArena; }

    // The level file (an unreadable one is reported and keeps the settings as they were), the
    // arena scene and the background sound. False, reported, for an arena index outside the
    // eight or an arena scene the archive does not have.
    bool load();
    // The scene becomes the world's; the camera goes to the level's free place; the level's
    // emitters start; the intro camera animation is loaded. False, reported, when the scene or
    // the camera animation cannot be had.
    bool after_load(RhWorld& world, RhCamera& camera);
    // The body of the player index in its form (class * 2 + sex): built from the form's body model
    // and clips, playing its waiting clip, put at the level's place of that index and added to
    // the world's scene. False, reported, for an index outside the four places or a form outside
    // the table, or when the body cannot be built.
    // The body is entered in the avatar body table (null when it could not be built).
    bool create_avatar_body(RhWorld& world, int playerIndex, int form);
    // A body for every avatar of the avatar manager, in net id order, at its player index in its
    // form. False when one could not be built (each is reported).
    bool create_avatar_bodies(RhWorld& world);
    // Null for an index outside the four places or without a body.
    RhBody* get_body(int playerIndex) const;

    // The intro from its start: the camera where the level's camera animation puts it at time 0,
    // at the free place without one. The window calls it before its first frame, which would
    // otherwise show the match from the load's place.
    void begin_intro(RhCamera& camera);
    // One step of the intro: true while the level's camera animation plays, then the camera goes
    // to the free place for one call (false) and the animation starts again.
    bool update_camera(RhCamera& camera);

    // The free camera's view direction from its yaw and pitch.
    void get_camera_direction(const RhCamera& camera, ts::math::Vec3& direction) const;
    void move_camera(RhCamera& camera) const;
    void move_camera_by(RhCamera& camera, float step) const;
    void rotate_camera(float yawChange, float pitchChange, RhCamera& camera);

    // The arena scene's drawables, each holding a reference; nothing without a scene.
    void add_drawable(RhDrawable* drawable);
    // The first occurrence; nothing when absent.
    void remove_drawable(RhDrawable* drawable);

    // Releases the bodies and their capsules, empties the scene, forgets the level's records and
    // releases the background sound.
    bool unload();

    RhScene* get_arena_scene() const { return mArenaScene; }
    const QD_Level& get_level() const { return mLevel; }
    float get_cam_yaw() const { return mLevel.cam_yaw; }
    float get_cam_pitch() const { return mLevel.cam_pitch; }

private:
    QD_SceneManager() = default;
    // At program exit the engine is down: what unload did not release is only forgotten.
    ~QD_SceneManager() = default;

    // The camera's rotation from the free camera's yaw and pitch.
    void orient_camera(RhCamera& camera) const;
    // The camera where the level's camera animation puts it at that time.
    void follow_camera_dummy(RhCamera& camera, float time) const;
    // The camera at the free place, looking by the free camera's yaw and pitch.
    void rest_camera(RhCamera& camera) const;
    void start_level_emitters();
    bool load_camera_dummy();

    // One reference each; a capsule outlives the body built from it.
    RhBody* mBodies[QD_Level::kPlaceCount] = {};
    BodyCap* mBodyCaps[QD_Level::kPlaceCount] = {};
    int mArena = 0;
    RscUID mSceneUID = 0;
    ts::vector<unsigned int> mPrefetch;
    // One reference each, let go by unload.
    RhScene* mArenaScene = nullptr;
    RhFrame* mDummyFrame = nullptr;
    TsAnim* mDummyAnim = nullptr;
    float mDummyTime = 0.0f;
    QD_Level mLevel;
    QD_SpellDescription mDescription;
};
