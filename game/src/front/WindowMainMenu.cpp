// The main menu: six entries over full-screen pictures, a hover area each, and the menu music.

#include "WindowMain.h"

#include "QD_CursorManager.h"
#include "QD_MapComponent.h"
#include "SelectionGroup.h"

#include "KR_MessagePump.h"
#include "kr_sound/KR_SoundManager.h"

#include "gui/Button.h"
#include "gui/ComponentGSManager.h"

#include <cstdint>

namespace {

constexpr Rect2i kFullScreen(0, 0, 640, 480);
constexpr int kBackgroundStyle = 24;
// SOLO, MULTI, OPTIONS, CREDITS, ECHOPPE, GRIMOIRE.
constexpr int kFirstPictureStyle = 28;
constexpr int kEntryCount = 6;
constexpr int kEntryWidth = 500;
constexpr int kEntryHeight = 42;
constexpr int kFirstEntryY = 90;
constexpr int kEntryStep = 50;
constexpr int kCaptionFont = 0;

// The entry number rides in the callback's data.
void SendMenuEntry(Component* /*iSender*/, void* const iEntry) {
    Korrin::KR_MessagePump::sendMessage(Korrin::KR_MSG_CHANGE_GAME_MODE, reinterpret_cast<std::uintptr_t>(iEntry),
                                        0.0f);
}

} // namespace

void WindowMain::buildMainMenu() {
    mMenuBackground = new Button(kFullScreen, "", kBackgroundStyle, "", kCaptionFont);
    mMenuBackground->setEnabled(false);
    insertComponent(mMenuBackground, 0);

    const int entryX = getWidth() / 2 - kEntryWidth / 2;
    mMenuMap = new QD_MapComponent(this);
    for (int i = 0; i < kEntryCount; ++i) {
        auto* const picture = new Button(kFullScreen, "", kFirstPictureStyle + i, "");
        picture->setEnabled(false);
        mMenuMap->get_group().add(picture);
        auto* const hover = new Button(Rect2i(entryX, kFirstEntryY + kEntryStep * i, kEntryWidth, kEntryHeight), "",
                                       CGS_BUTTON_INVISIBLE, "", kCaptionFont);
        hover->getCallback().set(SendMenuEntry, reinterpret_cast<void*>(std::uintptr_t(i + 1)));
        mMenuMap->add_button(hover);
    }
    addComponent(mMenuMap);

    Korrin::KR_SoundManager& sounds = *Korrin::KR_SoundManager::getSingleton();
    // Back from another screen the music plays on: started again, its channel would refuse it.
    if (sounds.lock_sound(mMusicName) && !sounds.is_playing(mMusicName)) {
        sounds.play_sound(mMusicName, 1.0f);
    }

    QD_CursorManager& cursors = QD_CursorManager::getInstance();
    cursors.create_cursor(0);
    cursors.select(0);
    cursors.show_cursors();
}

void WindowMain::tearMainMenuDown() {
    deleteChild(mMenuBackground);
    if (mMenuMap != nullptr) {
        mMenuMap->release();
        deleteChild(mMenuMap);
    }
    QD_CursorManager::getInstance().remove_cursors();
}
