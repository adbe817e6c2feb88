#pragma once
// The four players' cursors: the local player's follows the mouse, the others glide towards the
// positions the network reports for them. Attached cursors are children of the container, which
// deletes them with its components. A player's cursor carries over from the lobby to the match:
// the manager keeps where each cursor stood when it deleted it.

#include "match/QD_PlayerCursors.h"

#include "utils/Point2i.h"

#include <cstdint>
#include <optional>

class Container;
class QD_Cursor;

class QD_CursorManager : public QD_PlayerCursors {
public:
    static constexpr int CURSOR_COUNT = 4;

    // Lives for the whole run.
    static QD_CursorManager& getInstance();

    QD_CursorManager(const QD_CursorManager&) = delete;
    QD_CursorManager& operator=(const QD_CursorManager&) = delete;

    // Where later attaches go.
    void set_container(Container* iContainer) { mContainer = iContainer; }
    Container* get_container() const { return mContainer; }
    // The player's cursor, disabled and not attached; nothing when it exists.
    void create_cursor(int iIndex);
    // The same, standing where the last cursor of that index stood when it was deleted and gliding
    // on towards that one's target; as create_cursor when there was none.
    void recreate_cursor(int iIndex);
    void attach_cursor(int iIndex);
    void show_cursors();
    // Keeps where the cursor stood, for recreate_cursor.
    void delete_cursor(int iIndex) override;
    void remove_cursors();
    // Drops the four cursors without deleting them, once their container has.
    void forget_cursors();
    // For tests: no cursor carries over into the next one made again.
    void forget_places();
    // The local cursor jumps to the mouse.
    void select(std::uint8_t iIndex) override;
    // The local cursor to 2 pixels right of and below the mouse, a step for every other.
    void on_mouse_move(int iX, int iY);

    // Null when that player has none.
    QD_Cursor* getCursor(int iIndex) const;
    std::uint8_t get_selected() const override { return mSelected; }
    QD_Cursor* get_selected_cursor() const { return getCursor(mSelected); }
    bool get_selected_position(std::uint16_t& oX, std::uint16_t& oY) const override;
    void set_target(std::uint8_t iIndex, std::uint16_t iX, std::uint16_t iY) override;

private:
    struct Place {
        Point2i position;
        Point2i target;
        bool arrived;
    };

    QD_CursorManager() = default;
    ~QD_CursorManager() = default;

    QD_Cursor* mCursors[CURSOR_COUNT] = {};
    std::optional<Place> mPlaces[CURSOR_COUNT];
    std::uint8_t mSelected = 0;
    Container* mContainer = nullptr;
};
