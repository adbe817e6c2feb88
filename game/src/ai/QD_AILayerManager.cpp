/*
 * Owns the layers and steps each one together with its avatar. on_action finds a layer by net id,
 * sets the packet's delay and then requests the state; update clears the delay after the step. The
 * other lookups compare the avatar's address, not its net id.
 */
#include "QD_AILayerManager.h"

#include "QD_AILayer.h"
#include "avatar/QD_Avatar.h"

#include "KR_Exception.h"
#include "KR_TickManager.h"

#include <algorithm>

QD_AILayerManager& QD_AILayerManager::getSingleton() {
    static QD_AILayerManager manager;
    return manager;
}

QD_AILayerManager::QD_AILayerManager() = default;
// Defined here because destroying the unique_ptrs needs the complete QD_AILayer, which the header
// only declares.
QD_AILayerManager::~QD_AILayerManager() = default;

// One layer an avatar: two would both step it, thinking and queuing spells twice as often, and
// find_layer could answer for only one of them.
QD_AILayer& QD_AILayerManager::add_layer(QD_Avatar& avatar) {
    remove_layer(avatar);
    auto layer = std::make_unique<QD_AILayer>(avatar);
    // Uses the configuration as it stands now, so it must be read before the layers are added.
    layer->compute_action_period(mConfig);
    layer->SetState(QD_STATE_THINK);
    mLayers.push_back(std::move(layer));
    return *mLayers.back();
}

QD_AILayer* QD_AILayerManager::find_layer(const QD_Avatar& avatar) const {
    const auto found =
        std::find_if(mLayers.begin(), mLayers.end(),
                     [&avatar](const std::unique_ptr<QD_AILayer>& layer) { return &layer->get_avatar() == &avatar; });
    return found != mLayers.end() ? found->get() : nullptr;
}

void QD_AILayerManager::remove_layer(const QD_Avatar& avatar) {
    std::erase_if(mLayers,
                  [&avatar](const std::unique_ptr<QD_AILayer>& layer) { return &layer->get_avatar() == &avatar; });
}

void QD_AILayerManager::update() {
    // No layer may be added or removed during these calls, as that would invalidate the loop's
    // iterators.
    for (const std::unique_ptr<QD_AILayer>& layer : mLayers) {
        layer->Update();
        layer->get_avatar().Update();
        // Otherwise a later attack would be shortened by this old delay.
        layer->set_lag_tick(0.0f);
    }
}

void QD_AILayerManager::clear() {
    mLayers.clear();
}

void QD_AILayerManager::on_action(const std::uint16_t netid, const std::uint8_t action, const float tick) {
    if (action >= QD_AVATAR_STATE_COUNT) {
        KR_THROW("QD_AILayerManager::on_action: no such action state");
    }
    const auto found = std::find_if(mLayers.begin(), mLayers.end(), [netid](const std::unique_ptr<QD_AILayer>& layer) {
        return layer->get_avatar().get_net_id() == netid;
    });
    if (found == mLayers.end()) {
        return;
    }
    (*found)->set_lag_tick(Korrin::KR_TickManager::getSingleton()->get_server_tick() - tick);
    (*found)->SetState(action);
}
