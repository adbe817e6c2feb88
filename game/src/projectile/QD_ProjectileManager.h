#pragma once
// Drives every live projectile once a frame and owns the projectile models of a match, one per
// projectile kind. An expired or removed projectile is taken out of play at once and deleted once
// the message pump has delivered every message naming it.

#include "core/TsCore_STL_I.h"

#include <cstdint>
#include <memory>
#include <vector>

class QD_AnimModel;
class QD_Projectile;
class QD_SpellDescription;

class QD_ProjectileManager {
public:
    static QD_ProjectileManager& getSingleton();

    QD_ProjectileManager(const QD_ProjectileManager&) = delete;
    QD_ProjectileManager& operator=(const QD_ProjectileManager&) = delete;

    // A new live projectile from a copy of the description; null, reported, before the models
    // are loaded or for a projectile kind outside the table.
    QD_Projectile* create(const QD_SpellDescription& description);
    // Takes the projectile out of play and sets the caller's pointer to null; nothing when it is
    // not live.
    void remove(QD_Projectile*& projectile);
    // Deletes the projectiles no queued message names any more, then updates every live one in
    // creation order, on the game's clock; those that expire leave play.
    void update();

    // One model a projectile kind, with the UIDs to prefetch.
    void load_anim_models();
    void prefetch_models();
    void clear_prefetch();
    // Deletes every projectile and every model. At a match's end, after its last pump update.
    void clear();

    std::size_t get_live_count() const { return mLive.size(); }
    QD_Projectile* get_live(const std::size_t index) const { return mLive[index].get(); }
    // Out of play, waiting for the pump.
    std::size_t get_retired_count() const { return mRetired.size(); }
    std::size_t get_model_count() const { return mModels.size(); }
    QD_AnimModel* get_model(const std::size_t index) const { return mModels[index].get(); }

private:
    QD_ProjectileManager();
    ~QD_ProjectileManager();

    void retire(std::size_t liveIndex);
    void delete_delivered();

    std::vector<std::unique_ptr<QD_Projectile>> mLive;
    std::vector<std::unique_ptr<QD_Projectile>> mRetired;
    ts::vector<unsigned int> mPrefetch;
    std::vector<std::unique_ptr<QD_AnimModel>> mModels;
    std::uint32_t mAgentCounter = 0;
};
