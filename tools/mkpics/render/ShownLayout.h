#pragma once
// Where the game's windows show the pictures: each picture is drawn at the size of the component
// that shows it, and what a full-screen picture draws sits in the components laid over it. The
// game's tests compare these places with those of its windows.

namespace mkpics::shown {

struct Box {
    int x, y, w, h;
};

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;

// The main menu's six entries, top to bottom.
constexpr int kEntryCount = 6;
constexpr Box Entry(const int iEntry) {
    return {70, 90 + 50 * iEntry, 500, 42};
}

// The "Pas encore..." notice and the match's captions.
constexpr Box kNotice{170, 190, 300, 100};

// The player selection: a label per player slot (0 and 1 above, even slots on the left; the two
// of a row overlap in the middle), the Start button, the portraits and their slot markers.
constexpr int kSlotCount = 4;
constexpr Box Label(const int iSlot) {
    return {iSlot % 2 == 0 ? 120 : 270, iSlot < 2 ? 180 : 270, 250, 30};
}
constexpr Box kStart{277, 218, 86, 43};
constexpr int kPortraitSize = 80;
constexpr int kMarkerWidth = 27;
constexpr int kMarkerHeight = 18;

// A player cursor; the pointer's hot spot is at its top-left corner.
constexpr int kCursorSize = 80;

} // namespace mkpics::shown
