#pragma once
// How a spell's projectile looks and moves: its two ends (the world, the caster or the opponent,
// each with a bone, an offset, a velocity, a rotation and a scale), its timing, its mesh and its
// particle agent. Read from the description file of a projectile kind.

#include "core/TsCore_MathTypes.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

enum QD_ProjectileAnchor : int {
    QD_ANCHOR_WORLD = 0,
    QD_ANCHOR_SELF = 1,
    QD_ANCHOR_OPPONENT = 2,
};

enum QD_AgentType : int {
    QD_AGENT_NONE = 0,
    QD_AGENT_EMITTER_POINT = 1,
};

class QD_SpellDescription {
public:
    static constexpr std::size_t kNameSize = 32;
    static constexpr std::size_t kMeshSize = 128;
    static constexpr std::size_t kMeshAnimSize = 64;

    // Every number 0, every vector zero, every rotation the identity, every text empty, no bone;
    // a kind that is not loaded is QD_NO_PROJECTILE.
    QD_SpellDescription();

    // Reads the description file of the projectile kind over the current fields; keys the file
    // does not give keep their values. Throws Korrin::Exception when the file cannot be opened or
    // names an anchor or an agent type that does not exist; a value that is not the number it
    // should be is reported and leaves its field as it was.
    bool load(int projectileIndex);

    int get_projectile_index() const { return mProjectileIndex; }
    const char* get_name() const { return mName; }
    float get_tcreation() const { return mTCreation; }
    float get_tsource() const { return mTSource; }
    int get_source() const { return mSource; }
    int get_sourcebone() const { return mSourceBone; }
    const ts::math::Vec3& get_sourceoffset() const { return mSourceOffset; }
    const ts::math::Vec3& get_sourcevelocity() const { return mSourceVelocity; }
    const ts::math::Quat& get_sourcerot() const { return mSourceRot; }
    const ts::math::Vec3& get_sourcescale() const { return mSourceScale; }
    float get_ttl() const { return mTtl; }
    int get_target() const { return mTarget; }
    int get_targetbone() const { return mTargetBone; }
    const ts::math::Vec3& get_targetoffset() const { return mTargetOffset; }
    const ts::math::Vec3& get_targetvelocity() const { return mTargetVelocity; }
    const ts::math::Quat& get_targetrot() const { return mTargetRot; }
    const ts::math::Vec3& get_targetscale() const { return mTargetScale; }
    const char* get_mesh() const { return mMesh; }
    const char* get_meshanimfile() const { return mMeshAnimFile; }
    const char* get_meshanim() const { return mMeshAnim; }
    const ts::math::Vec3& get_meshposition() const { return mMeshPosition; }
    const ts::math::Quat& get_meshrot() const { return mMeshRot; }
    const ts::math::Vec3& get_meshscale() const { return mMeshScale; }
    int get_agent_type() const { return mAgentType; }
    const char* get_agent_name() const { return mAgentName; }
    const ts::math::Vec3& get_agentposition() const { return mAgentPosition; }
    const ts::math::Quat& get_agentrot() const { return mAgentRot; }
    const ts::math::Vec3& get_agentscale() const { return mAgentScale; }

    // The texts keep at most their size less one character.
    void set_name(std::string_view name);
    void set_tcreation(const float seconds) { mTCreation = seconds; }
    void set_tsource(const float seconds) { mTSource = seconds; }
    void set_source(const int anchor) { mSource = anchor; }
    void set_sourcebone(const int bone) { mSourceBone = bone; }
    void set_sourceoffset(const ts::math::Vec3& offset) { mSourceOffset = offset; }
    void set_sourcevelocity(const ts::math::Vec3& velocity) { mSourceVelocity = velocity; }
    void set_sourcerot(const ts::math::Quat& rotation) { mSourceRot = rotation; }
    void set_sourcescale(const ts::math::Vec3& scale) { mSourceScale = scale; }
    void set_ttl(const float seconds) { mTtl = seconds; }
    void set_target(const int anchor) { mTarget = anchor; }
    void set_targetbone(const int bone) { mTargetBone = bone; }
    void set_targetoffset(const ts::math::Vec3& offset) { mTargetOffset = offset; }
    void set_targetvelocity(const ts::math::Vec3& velocity) { mTargetVelocity = velocity; }
    void set_targetrot(const ts::math::Quat& rotation) { mTargetRot = rotation; }
    void set_targetscale(const ts::math::Vec3& scale) { mTargetScale = scale; }
    void set_mesh(std::string_view mesh);
    void set_meshanimfile(std::string_view file);
    void set_meshanim(std::string_view animation);
    void set_meshposition(const ts::math::Vec3& position) { mMeshPosition = position; }
    void set_meshrot(const ts::math::Quat& rotation) { mMeshRot = rotation; }
    void set_meshscale(const ts::math::Vec3& scale) { mMeshScale = scale; }
    void set_agent_type(const int type) { mAgentType = type; }
    void set_agent_name(std::string_view name);
    void set_agentposition(const ts::math::Vec3& position) { mAgentPosition = position; }
    void set_agentrot(const ts::math::Quat& rotation) { mAgentRot = rotation; }
    void set_agentscale(const ts::math::Vec3& scale) { mAgentScale = scale; }

private:
    void apply(std::string_view key, std::string_view value, const char* path, int lineNumber);

    int mProjectileIndex;
    char mName[kNameSize];
    float mTCreation;
    float mTSource;
    int mSource;
    int mSourceBone;
    ts::math::Vec3 mSourceOffset;
    ts::math::Vec3 mSourceVelocity;
    ts::math::Quat mSourceRot;
    ts::math::Vec3 mSourceScale;
    float mTtl;
    int mTarget;
    int mTargetBone;
    ts::math::Vec3 mTargetOffset;
    ts::math::Vec3 mTargetVelocity;
    ts::math::Quat mTargetRot;
    ts::math::Vec3 mTargetScale;
    char mMesh[kMeshSize];
    char mMeshAnimFile[kMeshSize];
    char mMeshAnim[kMeshAnimSize];
    ts::math::Vec3 mMeshPosition;
    ts::math::Quat mMeshRot;
    ts::math::Vec3 mMeshScale;
    int mAgentType;
    char mAgentName[kNameSize];
    ts::math::Vec3 mAgentPosition;
    ts::math::Quat mAgentRot;
    ts::math::Vec3 mAgentScale;
};
