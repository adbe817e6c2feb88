#pragma once
// Owns one computer-opponent and replication layer for every avatar of a match and steps them
// once a frame; holds the computer opponents' configuration.

#include "QD_AIConfig.h"

#include <cstdint>
#include <memory>
#include <vector>

class QD_AILayer;
class QD_Avatar;

class QD_AILayerManager {
public:
    static QD_AILayerManager& getSingleton();

    QD_AILayerManager(const QD_AILayerManager&) = delete;
    QD_AILayerManager& operator=(const QD_AILayerManager&) = delete;

    // A new layer for the avatar, in place of the one it had, with its action period, asked to
    // think. The avatar must outlive its layer (remove_layer, clear).
    QD_AILayer& add_layer(QD_Avatar& avatar);
    QD_AILayer* find_layer(const QD_Avatar& avatar) const;
    // Nothing when the avatar has no layer.
    void remove_layer(const QD_Avatar& avatar);
    // Each layer in creation order, then its avatar; the delay of a packet's action lasts one step.
    void update();
    void clear();
    std::size_t get_layer_count() const { return mLayers.size(); }

    // The layer of the avatar with that net id enters the state the action names, shortened by the
    // delay since the tick (server seconds); nothing when no layer serves the id. Throws
    // Korrin::Exception, changing nothing, for an action outside the avatar's states.
    void on_action(std::uint16_t netid, std::uint8_t action, float tick);

    QD_AIConfig& get_config() { return mConfig; }
    const QD_AIConfig& get_config() const { return mConfig; }
    void set_default_config() { mConfig.set_default_config(); }
    void parse_config(const char* const fileName) { mConfig.parse_config(fileName); }
    float evaluate_action(const QD_Avatar& avatar, const QD_AIProfile profile, const QD_AIAction action) const {
        return mConfig.evaluate_action(avatar, profile, action);
    }

private:
    QD_AILayerManager();
    ~QD_AILayerManager();

    std::vector<std::unique_ptr<QD_AILayer>> mLayers;
    QD_AIConfig mConfig;
};
