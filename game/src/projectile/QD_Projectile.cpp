/*
 * Steps one projectile from its creation delay to its expiry, with update calling the stages in a
 * fixed order. Both ends are worked out again in each step from the stored bodies, so a flight
 * follows bones that move. The frame is then moved with the velocity chosen in the step before,
 * and the progress reached sets the next velocity, rotation and scale. The mesh is a child of the
 * frame, while the emitter is given the frame's location by hand. The two end points, the velocity
 * and the created and launched flags are the state the stages share.
 */
#include "QD_Projectile.h"

#include "arena/QD_Heading.h"
#include "arena/QD_SceneManager.h"
#include "particle/QD_ParticleEmitterPoint.h"
#include "particle/QD_ParticleRegistry.h"
#include "QD_AnimModel.h"
#include "QD_BodyBones.h"

#include "KR_MessagePump.h"
#include "KR_TickManager.h"

#include "core/TsCore_Math.h"
#include "frame/RhFrame.h"
#include "geometry/RhGeometry.h"
#include "particle/RhParticle.h"
#include "utils/Log.h"

#include <algorithm>
#include <numbers>

namespace {

using ts::math::Quat;
using ts::math::Vec3;

// The same number as QD_SPELL_CURSE.
constexpr int kCurse = 3;
constexpr int kNoBone = -1;
// The mesh rests along x, a quarter turn short of the z axis that headings start from.
constexpr float kQuarterTurn = std::numbers::pi_v<float> / 2.0f;

float Length(const Vec3& v) {
    return ts::math::Vec3Length(&v);
}

Vec3 Normalized(const Vec3& v) {
    Vec3 out;
    return *ts::math::Vec3Normalize(&out, &v);
}

Vec3 Lerp(const Vec3& a, const Vec3& b, const float t) {
    Vec3 out;
    return *ts::math::Vec3Lerp(&out, &a, &b, t);
}

} // namespace

QD_Projectile::QD_Projectile(const QD_SpellDescription& description) {
    copy_description(description);
    mFrame.create();
    mTimer.reset();
}

void QD_Projectile::copy_description(const QD_SpellDescription& description) {
    mDescription = description;
    mEndless = description.get_ttl() < 0.0f;
    mTtl = description.get_ttl();
}

// The drawable must leave the scene before the registry drops the particle, because withdraw still
// hands over mParticle. The agent's name is rebuilt here by the same rule as in attach_agent.
QD_Projectile::~QD_Projectile() {
    withdraw();
    if (!mParticleName.empty()) {
        QD_ParticleRegistry::getSingleton().remove(mParticleName, mParticleName + "_agent");
    }
}

void QD_Projectile::attach_model(QD_AnimModel& model) {
    mHasMesh = true;
    mModel = &model;
    model.load_model();
    if (model.get_model() == nullptr || mFrame.get() == nullptr) {
        return;
    }
    mMesh.attach(RhGeometry::LoadFromModel(model.get_model()));
    if (mMesh.get() == nullptr) {
        return;
    }
    // With the frame as parent, the location, scale and rotation that pose_mesh sets are relative
    // to the flying frame, not to the world.
    mMesh->SetParent(mFrame.get());
    model.play(*mMesh.get(), 0);
}

// The number keeps projectiles with the same text apart: "fire" and 7 give the particle "fire7"
// and the agent "fire7_agent".
void QD_Projectile::attach_agent(const std::uint32_t number) {
    QD_ParticleRegistry& registry = QD_ParticleRegistry::getSingleton();
    mParticleName = mDescription.get_meshanim() + std::to_string(number);
    const std::string agentName = mParticleName + "_agent";
    mParticle = registry.get_or_create_particle(mParticleName);
    registry.setup_particle_system(mParticleName);
    // The cast gives null for an agent of another type; emit_particles then does nothing.
    mEmitter = dynamic_cast<QD_ParticleEmitterPoint*>(
        registry.get_or_create_agent(agentName, QD_ParticleRegistry::kPointEmitter));
    registry.attach_agent(mParticleName, agentName);
}

Vec3 QD_Projectile::anchor(const RhBody* const body, const int bone, const Vec3& offset) {
    if (bone == kNoBone || body == nullptr) {
        return offset;
    }
    Vec3 position;
    if (QD_body_bone_position(*body, bone, position)) {
        return position + offset;
    }
    // place runs in every update once the projectile is created, so without this flag a wrong bone
    // would be logged each frame.
    if (!mBoneReported) {
        mBoneReported = true;
        const std::string text =
            "bone " + std::to_string(bone) + " of " + mDescription.get_name() + " is not in the body; bone 0 is used";
        KIT_LOG(LOG_KIND_ERROR, "QD_Projectile::place", text.c_str());
    }
    // Without even a bone 0, the offset alone serves as a world position.
    return QD_body_bone_position(*body, 0, position) ? position + offset : offset;
}

void QD_Projectile::place(RhBody* const source, RhBody* const target) {
    mSourceBody = source;
    mTargetBody = target;
    // With a body absent, the two ends keep their last values, which are the origin if no earlier
    // call set them.
    if (source == nullptr || target == nullptr) {
        return;
    }
    const QD_SpellDescription& d = mDescription;
    switch (d.get_source()) {
    case QD_ANCHOR_WORLD:
        mStartPoint = d.get_sourceoffset();
        break;
    case QD_ANCHOR_SELF:
        mStartPoint = anchor(source, d.get_sourcebone(), d.get_sourceoffset());
        break;
    case QD_ANCHOR_OPPONENT:
        // A start on the opponent takes the target's bone and offset.
        mStartPoint = anchor(target, d.get_targetbone(), d.get_targetoffset());
        break;
    default:
        break;
    }
    switch (d.get_target()) {
    case QD_ANCHOR_WORLD:
        mEndPoint = d.get_targetoffset();
        break;
    case QD_ANCHOR_SELF:
        mEndPoint = anchor(source, d.get_targetbone(), d.get_targetoffset());
        break;
    case QD_ANCHOR_OPPONENT:
        mEndPoint = anchor(target, d.get_targetbone(), d.get_targetoffset());
        break;
    default:
        break;
    }
}

void QD_Projectile::set_position(const Vec3& position) {
    if (mFrame.get() != nullptr) {
        mFrame->location = position;
        mFrame->SetDirty();
    }
}

void QD_Projectile::set_type(const int type) {
    mType = type;
    if (type == kCurse) {
        mPulsing = true;
        mPulseElapsed = 0.0f;
        mPulsePeriod = kCursePulsePeriod;
    }
}

// With both ends given as world offsets, appear and launch_when_due do not move the frame to the
// start point, so a place given through set_position stands until launch.
bool QD_Projectile::is_fixed() const {
    return mDescription.get_source() == QD_ANCHOR_WORLD && mDescription.get_target() == QD_ANCHOR_WORLD;
}

// The message carries the bare address, so the object must outlive its queued messages; the
// manager's retired list sees to that.
void QD_Projectile::send(const std::uint32_t messageType) const {
    Korrin::KR_MessagePump::sendMessage(Korrin::KR_MESSAGETYPE(messageType), std::uintptr_t(this), 0.0f);
}

Vec3 QD_Projectile::direction() const {
    return Normalized(mEndPoint - mStartPoint);
}

// Can run more than once for one projectile: at expiry, when the manager retires it and again in
// the destructor.
void QD_Projectile::withdraw() {
    QD_SceneManager& scene = QD_SceneManager::getSingleton();
    if (mMesh.get() != nullptr) {
        scene.remove_drawable(mMesh.get());
    }
    if (mParticle != nullptr) {
        scene.remove_drawable(mParticle);
    }
}

// Everything runs on the game's clock, the tick manager's delta, which the creation and launch
// timer reads too.
bool QD_Projectile::update() {
    RhFrame* const frame = mFrame.get();
    if (frame == nullptr) {
        return false;
    }
    const float delta = Korrin::KR_TickManager::getSingleton()->get_delta_tick();
    mTimer.update();
    // A projectile still waiting returns true, because false would make the manager retire it. Its
    // time to live does not run during this wait either.
    if (!mCreated && !appear()) {
        return true;
    }
    place(mSourceBody, mTargetBody);
    if (!mLaunched) {
        launch_when_due();
    }
    if (!mEndless && !run_down_ttl(delta)) {
        return false;
    }
    // Measured after place and before advance, so both distances refer to the same end point and a
    // target's own movement is not taken for flying past it.
    const float distanceBefore = Length(mEndPoint - frame->location);
    const float progress = advance(*frame, delta);
    blend(*frame, progress);
    pose_mesh();
    emit_particles(*frame, delta);
    check_passed_end(distanceBefore, *frame);
    if (mPulsing) {
        pulse(delta);
    }
    return true;
}

bool QD_Projectile::appear() {
    if (!mTimer.reach(mDescription.get_tcreation())) {
        return false;
    }
    // The start point comes from an earlier call of place, since update reaches its own call only
    // after this step. The creator must therefore place the projectile before its first update.
    if (!is_fixed()) {
        set_position(mStartPoint);
    }
    QD_SceneManager& scene = QD_SceneManager::getSingleton();
    if (mMesh.get() != nullptr) {
        scene.add_drawable(mMesh.get());
    }
    if (mParticle != nullptr) {
        scene.add_drawable(mParticle);
    }
    send(Korrin::KR_MSG_PROJECTILE_CREATED);
    mCreated = true;
    return true;
}

// Shares the timer with appear, and reach starts it again from 0 on success, so the launch delay
// counts from creation: delays of 0.5 and 1 second launch at about 1.5 seconds.
void QD_Projectile::launch_when_due() {
    if (mTimer.reach(mDescription.get_tsource())) {
        // Only x of the description's velocity is used, as the speed along the line from start to
        // end.
        mVelocity = direction() * mDescription.get_sourcevelocity().x;
        send(Korrin::KR_MSG_PROJECTILE_LAUNCHED);
        mLaunched = true;
        return;
    }
    // blend sets a flight velocity before launch too, so it has to be cleared in each waiting
    // frame or advance would move the projectile early.
    mVelocity = Vec3(0.0f, 0.0f, 0.0f);
    if (!is_fixed()) {
        set_position(mStartPoint);
    }
}

// A time to live of 1 second with frames of 0.25 expires in the fourth call. One of exactly 0 is
// not endless: it expires in the same update in which the projectile appears.
bool QD_Projectile::run_down_ttl(const float delta) {
    if (mTtl > 0.0f) {
        mTtl -= delta;
    }
    if (mTtl <= 0.0f) {
        send(Korrin::KR_MSG_PROJECTILE_EXPIRED);
        withdraw();
        return false;
    }
    return true;
}

float QD_Projectile::advance(RhFrame& frame, const float delta) const {
    frame.location += mVelocity * delta;
    const float total = Length(mEndPoint - mStartPoint);
    const float left = Length(mEndPoint - frame.location);
    // In a flight of 10 units with 2 left, progress is 1 - 2 / 10 = 0.8. The clamp holds it at 0
    // when the frame is farther from the end than the start is, and a flight of no length gives 0
    // instead of dividing by zero.
    return total > 0.0f ? std::clamp(1.0f - left / total, 0.0f, 1.0f) : 0.0f;
}

void QD_Projectile::blend(RhFrame& frame, const float progress) {
    const QD_SpellDescription& d = mDescription;
    // Takes effect in the next frame's advance, as this frame has already moved.
    mVelocity = direction() * Lerp(d.get_sourcevelocity(), d.get_targetvelocity(), progress).x;

    Quat blended;
    const Quat sourceRot = d.get_sourcerot();
    const Quat targetRot = d.get_targetrot();
    ts::math::QuatSlerp(&blended, &sourceRot, &targetRot, progress);
    Vec3 flight = mEndPoint - mStartPoint;
    // Height is dropped so that the heading turns the mesh about the vertical axis only; a
    // climbing flight does not tilt it.
    flight.y = 0.0f;
    const Vec3 horizontal = Normalized(flight);
    if (horizontal.x != 0.0f || horizontal.z != 0.0f) {
        mHeading = QD_heading_towards(horizontal) - kQuarterTurn;
    }
    // The description's rotation first, then the heading.
    frame.rotation = Quat(mHeading, Vec3(0.0f, 1.0f, 0.0f)) * blended;
    frame.scale = Lerp(d.get_sourcescale(), d.get_targetscale(), progress);
    frame.SetDirty();
}

void QD_Projectile::pose_mesh() {
    if (!mHasMesh || mMesh.get() == nullptr) {
        return;
    }
    mMesh->location = mDescription.get_meshposition();
    mMesh->scale = mDescription.get_meshscale();
    mMesh->rotation = mDescription.get_meshrot();
    mMesh->SetDirty();
}

void QD_Projectile::emit_particles(const RhFrame& frame, const float delta) {
    if (mEmitter == nullptr || mParticle == nullptr) {
        return;
    }
    // The agent's offset is added as it stands, so it does not swing round with the frame's
    // rotation.
    mEmitter->location = mDescription.get_agentposition() + frame.location;
    mEmitter->scale = mDescription.get_agentscale();
    mEmitter->rotation = mDescription.get_agentrot();
    mEmitter->SetDirty();
    if (mParticle->system != nullptr) {
        mEmitter->Emit(mParticle->system, std::uint32_t(mParticle->group), delta);
    }
}

void QD_Projectile::check_passed_end(const float distanceBefore, const RhFrame& frame) {
    // The strict comparison matters before launch: the velocity is zero, both distances are equal
    // and nothing is announced.
    if (mApproaching && distanceBefore < Length(mEndPoint - frame.location)) {
        mApproaching = false;
        send(Korrin::KR_MSG_PROJECTILE_PASSED_END);
    }
}

void QD_Projectile::pulse(const float delta) {
    mPulseElapsed += delta;
    if (mPulsePeriod < mPulseElapsed) {
        // Starts from 0 and drops the excess, so pulses fall on frames: with a period of 0.3 and
        // frames of 0.25, one is sent every second frame, 0.5 seconds apart.
        mPulseElapsed = 0.0f;
        send(Korrin::KR_MSG_PROJECTILE_PULSE);
    }
}
