#pragma once
// The full-screen pictures of the main menu and the player selection, and the notice's back:
// drawn at the screen's size, with their words and marks inside the components laid over them.

#include "mkpics/Pictures.h"

namespace mkpics {

// The main menu's entries, top to bottom, as their pictures are named and their words read.
constexpr const char* kMenuWords[] = {"SOLO", "MULTI", "OPTIONS", "CREDITS", "ECHOPPE", "GRIMOIRE"};

// Behind the menu's entries: the skin's dark colour deepening downwards, nothing else.
void MenuField(Canvas& ioCanvas, const SkinLook& iSkin);
// Transparent but for a plate with its word in each entry, the lit one in gold.
void MenuEntries(Canvas& ioCanvas, const SkinLook& iSkin, const CaptionFont& iFont, int iLit);
// The menu's field with a name plate in each player slot's label, edged in the slot's colour.
void SelectionField(Canvas& ioCanvas, const SkinLook& iSkin);
// One light colour, so that it looks the same however far it is stretched (the credits use it
// full-screen behind their rising text).
void NoticeBack(Canvas& ioCanvas, const SkinLook& iSkin);

} // namespace mkpics
