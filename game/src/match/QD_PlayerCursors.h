#pragma once
// The players' cursors as the lobby and the match see them: the front end's cursor manager
// implements this and hands it to the game manager and to the match. Indexes are player numbers 0-3.

#include <cstdint>

class QD_PlayerCursors {
public:
    // The local player's cursor index.
    virtual std::uint8_t get_selected() const = 0;
    // False when the local player's cursor does not exist; x and y are then left as they are.
    virtual bool get_selected_position(std::uint16_t& x, std::uint16_t& y) const = 0;
    // Sends the cursor of that index gliding towards the position; nothing when it does not exist.
    virtual void set_target(std::uint8_t index, std::uint16_t x, std::uint16_t y) = 0;
    // Makes the cursor of that index the local player's.
    virtual void select(std::uint8_t index) = 0;
    // The cursor of a player who has gone; nothing when it does not exist.
    virtual void delete_cursor(int index) = 0;

protected:
    ~QD_PlayerCursors() = default;
};
