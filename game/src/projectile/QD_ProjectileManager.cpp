/*
 * Keeps projectiles in two lists: create adds to the live one, and expiry or removal moves them to
 * the retired one until no queued message carries their address. load_anim_models has to run
 * before create, because a description's kind is the index into the models it builds. Each frame's
 * update clears out the retired list first and then steps the live one.
 */
#include "QD_ProjectileManager.h"

#include "data/QD_GameTables.h"
#include "QD_AnimModel.h"
#include "QD_Projectile.h"
#include "spell/QD_SpellDescription.h"

#include "KR_MessagePump.h"

#include "system/SystemTarsel.h"
#include "utils/Log.h"

#include <string>

QD_ProjectileManager& QD_ProjectileManager::getSingleton() {
    static QD_ProjectileManager manager;
    return manager;
}

QD_ProjectileManager::QD_ProjectileManager() = default;

// At program exit the engine is down: what clear did not delete is only forgotten.
QD_ProjectileManager::~QD_ProjectileManager() {
    for (auto* const list : {&mLive, &mRetired}) {
        for (std::unique_ptr<QD_Projectile>& projectile : *list) {
            (void)projectile.release();
        }
    }
    for (std::unique_ptr<QD_AnimModel>& model : mModels) {
        (void)model.release();
    }
}

QD_Projectile* QD_ProjectileManager::create(const QD_SpellDescription& description) {
    const int kind = description.get_projectile_index();
    if (kind < 0 || kind >= QD_PROJECTILE_COUNT || std::size_t(kind) >= mModels.size()) {
        const std::string text = "no projectile of kind " + std::to_string(kind) +
                                 (mModels.empty() ? ": the projectile models are not loaded" : "");
        KIT_LOG(LOG_KIND_ERROR, "QD_ProjectileManager::create", text.c_str());
        return nullptr;
    }
    auto projectile = std::make_unique<QD_Projectile>(description);
    if (description.get_mesh()[0] != '\0') {
        projectile->attach_model(*mModels[std::size_t(kind)]);
    }
    if (description.get_agent_type() != QD_AGENT_NONE) {
        // The number goes into the particle's name, so it must differ between projectiles alive
        // together; it starts again at 0 instead of using the highest value.
        ++mAgentCounter;
        if (mAgentCounter == 0xFFFFFFFFu) {
            mAgentCounter = 0;
        }
        projectile->attach_agent(mAgentCounter);
    }
    mLive.push_back(std::move(projectile));
    // The vector holds pointers, so this address stays good when the list grows or shifts.
    return mLive.back().get();
}

// Erasing keeps the creation order and moves the next projectile into this index, which is why
// update does not advance after calling it.
void QD_ProjectileManager::retire(const std::size_t liveIndex) {
    mLive[liveIndex]->withdraw();
    mRetired.push_back(std::move(mLive[liveIndex]));
    mLive.erase(mLive.begin() + std::ptrdiff_t(liveIndex));
}

void QD_ProjectileManager::remove(QD_Projectile*& projectile) {
    for (std::size_t i = 0; i < mLive.size(); ++i) {
        // Only addresses are compared, so the caller's projectile is not read during the search.
        if (mLive[i].get() == projectile) {
            retire(i);
            projectile = nullptr;
            return;
        }
    }
}

void QD_ProjectileManager::delete_delivered() {
    const Korrin::KR_MessagePump* const pump = Korrin::KR_MessagePump::getSingleton();
    for (std::size_t i = 0; i < mRetired.size();) {
        if (pump->is_queued(std::uintptr_t(mRetired[i].get()))) {
            ++i;
        } else {
            mRetired.erase(mRetired.begin() + std::ptrdiff_t(i));
        }
    }
}

void QD_ProjectileManager::update() {
    // Done before the live ones are stepped, so a projectile that expires in this call is kept at
    // least until the next one.
    delete_delivered();
    for (std::size_t i = 0; i < mLive.size();) {
        if (mLive[i]->update()) {
            ++i;
        } else {
            retire(i);
        }
    }
}

void QD_ProjectileManager::load_anim_models() {
    for (const auto& row : QD_PROJECTILE_OBJECTS) {
        // A row without a model name still gets a model, with UID 0, so that later rows keep the
        // index of their kind.
        const RscUID uid = row[0][0] != '\0' ? SystemTarsel::resolveUID(row[0], true) : 0;
        mPrefetch.push_back(uid);
        auto model = std::make_unique<QD_AnimModel>(uid);
        // The capsule has to come before the clip names, since a name added without one is
        // ignored.
        model->set_animation(row[1]);
        for (int name = 2; name < QD_PROJECTILE_OBJECT_COUNT; ++name) {
            model->add_anim_name(row[name]);
        }
        mModels.push_back(std::move(model));
    }
}

void QD_ProjectileManager::prefetch_models() {
    SystemTarsel::loadUIDs(mPrefetch);
}

void QD_ProjectileManager::clear_prefetch() {
    mPrefetch.free();
}

void QD_ProjectileManager::clear() {
    mLive.clear();
    mRetired.clear();
    mModels.clear();
    mPrefetch.free();
}
