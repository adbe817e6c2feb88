#pragma once
// The front end's cursors as the lobby and the match drive them, recorded.

#include "match/QD_PlayerCursors.h"

#include <cstdint>
#include <vector>

class FakeCursors : public QD_PlayerCursors {
public:
    std::uint8_t get_selected() const override { return selected; }
    bool get_selected_position(std::uint16_t& outX, std::uint16_t& outY) const override {
        if (exists) {
            outX = x;
            outY = y;
        }
        return exists;
    }
    void set_target(const std::uint8_t index, const std::uint16_t targetX, const std::uint16_t targetY) override {
        targets.push_back({index, targetX, targetY});
    }
    void select(const std::uint8_t index) override { selected = index; }
    void delete_cursor(const int index) override { deleted.push_back(index); }

    std::uint8_t selected = 0;
    bool exists = true;
    std::uint16_t x = 0;
    std::uint16_t y = 0;
    // Index, x and y of every target set.
    std::vector<std::vector<int>> targets;
    // Every index deleted, in order.
    std::vector<int> deleted;
};
