#pragma once
// The visible, moving part of a spell: an optional animated mesh and an optional particle effect
// that appear after a creation delay, leave the caster after a launch delay and fly from a point
// on the caster to a point on the target (or between fixed points of the arena), blending speed,
// rotation and scale along the way, until their time to live runs out. Projectiles act on nothing:
// they announce their progress with messages 205 (created), 206 (launched), 207 (expired), 208
// (passed the end point) and 209 (a curse's pulse), each carrying the projectile's address.

#include "spell/QD_SpellDescription.h"

#include "KR_Timer.h"

#include "core/TsCore_MathTypes.h"
#include "object/RhRef.h"

#include <cstdint>
#include <string>

class QD_AnimModel;
class QD_ParticleEmitterPoint;
class RhBody;
class RhFrame;
class RhGeometry;
class RhParticle;

class QD_Projectile {
public:
    static constexpr float kCursePulsePeriod = 0.3f;

    explicit QD_Projectile(const QD_SpellDescription& description);
    // Leaves the arena's drawables and lets go of the mesh and the particle effect.
    ~QD_Projectile();
    QD_Projectile(const QD_Projectile&) = delete;
    QD_Projectile& operator=(const QD_Projectile&) = delete;

    // The mesh comes from the model of the projectile's kind and plays its clip 0, looped.
    void attach_model(QD_AnimModel& model);
    // The particle effect named from the description's meshanim text and the number.
    void attach_agent(std::uint32_t number);

    // Stores both bodies and recomputes the two ends; only stores them when either is null.
    void place(RhBody* source, RhBody* target);
    // Where the projectile's own frame is now (the level's fixed emitters are put in place so).
    void set_position(const ts::math::Vec3& position);

    void set_hit(const std::int16_t hit) { mHit = hit; }
    std::int16_t get_hit() const { return std::int16_t(mHit); }
    // A curse (3) also pulses every 0.3 seconds.
    void set_type(int type);
    int get_type() const { return mType; }
    RhBody* get_source_body() const { return mSourceBody; }
    RhBody* get_target_body() const { return mTargetBody; }

    // One frame of the game's clock; false once the projectile has expired (it has then left the
    // arena's drawables).
    bool update();
    // Takes the mesh and the particle effect out of the arena's drawables.
    void withdraw();

    bool is_created() const { return mCreated; }
    bool is_launched() const { return mLaunched; }
    bool is_approaching() const { return mApproaching; }
    const ts::math::Vec3& get_start_point() const { return mStartPoint; }
    const ts::math::Vec3& get_end_point() const { return mEndPoint; }
    const ts::math::Vec3& get_velocity() const { return mVelocity; }
    RhFrame* get_frame() const { return mFrame.get(); }
    RhGeometry* get_mesh() const { return mMesh.get(); }
    RhParticle* get_particle() const { return mParticle; }
    const QD_SpellDescription& get_description() const { return mDescription; }

private:
    // The projectile's own copy, with the time to live it runs down.
    void copy_description(const QD_SpellDescription& description);
    // Where the bone of the body is in the world, added to the offset; a bone index of -1 adds
    // nothing, one the body does not have is taken as bone 0 (reported once).
    ts::math::Vec3 anchor(const RhBody* body, int bone, const ts::math::Vec3& offset);
    bool is_fixed() const;
    void send(std::uint32_t messageType) const;
    // The flight direction of unit length, or zero for a flight from a point to itself.
    ts::math::Vec3 direction() const;

    // Joins the arena once the creation delay has run; false while it waits.
    bool appear();
    // Leaves the caster once the launch delay has run; until then holds still at the start point.
    void launch_when_due();
    // False once the time to live has run out: the projectile has then left the arena.
    bool run_down_ttl(float delta);
    // Moves the frame on at the velocity; returns how far along the flight it is, from 0 to 1.
    float advance(RhFrame& frame, float delta) const;
    // Speed, rotation and scale at that point of the flight.
    void blend(RhFrame& frame, float progress);
    void pose_mesh();
    // The particle effect follows the frame.
    void emit_particles(const RhFrame& frame, float delta);
    // Announced once, the first time a frame takes the projectile away from the end point.
    void check_passed_end(float distanceBefore, const RhFrame& frame);
    void pulse(float delta);

    RhBody* mSourceBody = nullptr;
    RhBody* mTargetBody = nullptr;
    RhParticle* mParticle = nullptr;             // the registry's
    QD_ParticleEmitterPoint* mEmitter = nullptr; // the registry's
    std::string mParticleName;
    ts::math::Vec3 mStartPoint{0.0f, 0.0f, 0.0f};
    ts::math::Vec3 mEndPoint{0.0f, 0.0f, 0.0f};
    ts::math::Vec3 mVelocity{0.0f, 0.0f, 0.0f};
    bool mApproaching = true;
    bool mHasMesh = false;
    QD_AnimModel* mModel = nullptr;
    RhRef<RhGeometry> mMesh;
    RhRef<RhFrame> mFrame;
    bool mPulsing = false;
    float mPulseElapsed = 0.0f;
    float mPulsePeriod = 0.0f;
    std::int32_t mHit = 0;
    std::int32_t mType = 0;
    QD_SpellDescription mDescription;
    // A negative time to live is endless; a positive one runs down to its end.
    bool mEndless = false;
    float mTtl = 0.0f;
    // The turn about (0, 1, 0) from the mesh's rest along x to the flight, kept while the flight has
    // no horizontal direction.
    float mHeading = 0.0f;
    bool mBoneReported = false;
    Korrin::KR_Timer mTimer;
    bool mLaunched = false;
    bool mCreated = false;
};
